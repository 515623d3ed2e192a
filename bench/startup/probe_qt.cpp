// The peer: a minimal Qt 6 program showing an empty maximised main window.
#include "firstshow.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstShowReporter reporter;
    app.installEventFilter(&reporter);
    QMainWindow window;
    window.showMaximized();
    return app.exec();
}
