#pragma once

#include <QDialog>
#include <QString>

class QTextEdit;

// Sends the user's text to the feedback page through the desktop browser.
class FeedbackDlg : public QDialog {
    Q_OBJECT
public:
    FeedbackDlg(const QString& url, QWidget* parent = nullptr);

    QTextEdit* mpEdit = nullptr;
    QString mUrl;

public slots:
    // Stays open, text kept, until the browser has taken the address.
    void sendFeedback();
};
