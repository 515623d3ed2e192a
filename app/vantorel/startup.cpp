#include "vantorel/startup.h"

#include "kvt/hugepages.h"
#include "vantorel/vantorel.h"

#include <QApplication>
#include <QScreen>
#include <QTime>

#include <clocale>
#include <cstdlib>

int runVantorel(QApplication& app)
{
    // Plot commands and data files must not follow the user's number format.
    std::setlocale(LC_NUMERIC, "C");
    kvtUseHugePages();
    std::srand(QTime::currentTime().msec());

    Vantorel* window = Vantorel::getVantorel();
    // Without a window manager nothing maximises the window; and with one,
    // un-maximising should not shrink it to its bare size hint.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    const int result = app.exec();
    delete window;
    return result;
}
