// The program's own start-up, ended at its first shown window.
#include "firstshow.h"
#include "vantorel/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstShowReporter reporter;
    app.installEventFilter(&reporter);
    return runVantorel(app);
}
