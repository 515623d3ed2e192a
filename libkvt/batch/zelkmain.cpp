#include "batch/zelkmain.h"

#include "batch/argumentfile.h"
#include "batch/normalapp.h"
#include "kvt/log.h"

#include <cstdio>

int ZelkMain(int argc, char** argv)
{
    kvtLog = std::printf;
    if (argc > 2)
        return normal_app(argc, argv);
    if (argc < 2) {
        std::puts("Wrong input");
        return 1;
    }

    ArgumentFile file(argv[1]);
    BatchRun run;
    bool ranAny = false, allRan = true;
    ArgumentFile::Line line;
    while (file.next(line)) {
        ranAny = true;
        if (line.overLimits) {
            std::puts("Wrong input");
            allRan = false;
            continue;
        }
        std::vector<char*> tokens;
        for (std::string& token : line.tokens)
            tokens.push_back(token.data());
        tokens.push_back(nullptr);
        allRan = normal_app(int(line.tokens.size()), tokens.data(), run) == 0 && allRan;
    }
    if (!ranAny) {
        std::puts("Wrong input");
        return 1;
    }
    return allRan ? 0 : 1;
}
