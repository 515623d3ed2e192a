#include "vantorel/vantorel.h"

#include <QApplication>
#include <QTime>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Plot commands and data files must not follow the user's number format.
    std::setlocale(LC_NUMERIC, "C");
    std::srand(QTime::currentTime().msec());

    Vantorel* window = Vantorel::getVantorel();
    window->showMaximized();
    const int result = app.exec();
    delete window;
    return result;
}
