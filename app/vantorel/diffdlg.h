#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class ThumbnailView;

// Chooses the two opened sources that comparison mode starts from: a source
// for the source panel and a reference for the destination panel. Run
// modally; after acceptance the caller reads the current items of both lists.
class DiffDlg : public QDialog {
    Q_OBJECT
public:
    DiffDlg(ThumbnailView* view, QWidget* parent = nullptr);

    // The strip's key of the source chosen in list (mSrcList or mRefList);
    // empty when none is. The lists show each name on one line.
    static QString chosenKey(const QListWidget* list);

    QListWidget* mSrcList = nullptr;
    QListWidget* mRefList = nullptr;
    QPushButton* mOkButton = nullptr;
    QLabel* mMsgLabel = nullptr;
    ThumbnailView* mThumbnails = nullptr;

private slots:
    // Refuses a source compared with itself.
    void textChanged(const QString& item);
};
