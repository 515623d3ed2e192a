// The program as a user starts it to look at one raw dump: the window comes
// up, the file given as the only argument is opened at once and the raw
// settings are answered as YUV 4:2:0 of 8 bits, the size taken from the name.
#include "benchanswers.h"
#include "common/modal.h"
#include "vantorel/startup.h"
#include "vantorel/vantorel.h"

#include <QApplication>
#include <QTimer>
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    BenchAnswers answers;
    Modal::setHandler(&answers);
    QString path = QString::fromLocal8Bit(argv[1]);
    // The first thing the event loop does, once the window is up.
    QTimer::singleShot(0, [&path] { Vantorel::getVantorel()->fileOpen(path, false); });
    return runVantorel(app);
}
