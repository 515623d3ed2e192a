// The program as a user starts it to look at one raw dump: the window comes
// up, the file given as the only argument is opened at once and the raw
// settings are answered as YUV 4:2:0 of 8 bits, the size taken from the name.
#include "common/modal.h"
#include "vantorel/rawsettings.h"
#include "vantorel/startup.h"
#include "vantorel/vantorel.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <cstdio>

namespace {

struct YuvAnswer : ModalHandler {
    int execDialog(QDialog* dialog) override
    {
        auto* raw = qobject_cast<RawSettings*>(dialog);
        if (!raw)
            return QDialog::Rejected;
        raw->mImageType->setCurrentText("YUV");
        raw->mPattern->setCurrentIndex(0);
        raw->mStorage->setCurrentIndex(0);
        return QDialog::Accepted;
    }
    QMessageBox::StandardButton message(QWidget*, Box, const QString&, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return QMessageBox::Ok;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    YuvAnswer answers;
    Modal::setHandler(&answers);
    QString path = QString::fromLocal8Bit(argv[1]);
    // The first thing the event loop does, once the window is up.
    QTimer::singleShot(0, [&path] { Vantorel::getVantorel()->fileOpen(path, false); });
    return runVantorel(app);
}
