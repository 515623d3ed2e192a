#pragma once

// The application of a benchmark that builds the real window: offscreen
// unless a platform is chosen, its settings (the recent-file list) in a
// scratch folder instead of the user's, numbers in the C locale.
#include <QApplication>
#include <QDir>

#include <clocale>

class WindowBenchApp : public QApplication {
public:
    WindowBenchApp(int& argc, char** argv)
        : QApplication(prepare(argc), argv)
    {
        std::setlocale(LC_NUMERIC, "C");
    }

private:
    static int& prepare(int& argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QDir::temp().filePath("vantorel-bench/config").toLocal8Bit());
        return argc;
    }
};
