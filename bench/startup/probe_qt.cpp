// The peer: a plain Qt 6 main window as a user would see one, with a
// toolbar, a label and a status line, maximised to the screen as the
// program is.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Qt peer");
    QToolBar* toolbar = window.addToolBar("File");
    for (const char* text : {"Open", "Save", "About"})
        toolbar->addAction(text);
    auto* label = new QLabel("Ostrevo Co. Limited", &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage("Ready");
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
