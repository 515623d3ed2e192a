#include "common/modal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {
struct Recorder : ModalHandler {
    QStringList titles;
    QMessageBox::StandardButton message(QWidget*, Box, const QString& title, const QString&,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        titles << title;
        return QMessageBox::Yes;
    }
    int execDialog(QDialog*) override { return QDialog::Accepted; }
};
} // namespace

class ModalTest : public QObject {
    Q_OBJECT
private slots:
    void handlerReplacesEveryBoxAndIsRemovable()
    {
        Recorder recorder;
        Modal::setHandler(&recorder);
        Modal::warning(nullptr, "Error", "text");
        QCOMPARE(Modal::question(nullptr, "Ask", "text"), QMessageBox::Yes);
        QDialog dialog;
        QCOMPARE(Modal::execDialog(&dialog), int(QDialog::Accepted));
        QCOMPARE(recorder.titles, QStringList({"Error", "Ask"}));
        Modal::setHandler(nullptr);
        QVERIFY(&Modal::handler() != &recorder);
    }
};

QTEST_MAIN(ModalTest)
#include "modal_test.moc"
