/*
 * Declares the dock that shows a ThumbnailList as its widget and implements each ThumbnailView
 * slot by delegating to it. A lock flag and a mutex are used only by insertone.
 */
#pragma once

#include <QMutex>

#include "thumbnail/thumbnailview.h"

class ThumbnailList;

// The strip's dock: forwards the interface to its ThumbnailList.
class ThumbnailWindow : public ThumbnailView {
    Q_OBJECT
public:
    ThumbnailWindow(const QString& title, QWidget* parent, Qt::WindowFlags flags);

    // The dock owns the list as its Qt child.
    ThumbnailList* list() const { return mpList; }

public slots:
    void insertone(const QImage& img, int item_nr, ViewID view_id) override;
    void clearAll() override;
    void clearView(const QString& view_id) override;
    void disableView(const QString& view_id) override;
    void enableView(const QString& view_id = QString()) override;
    void focusOn(const QString& view_id, int item_nr) override;
    void setColumnMode(bool set) override;
    void lock(bool islock) override;
    int getFrameCount(const QString& view_id) override;
    QStringList getViewList() const override;
    void setDispMode(ThumbnailView::ChartMode mode) override;
    int getDispMode() const override;
    bool updateCell(const QString& view_id, int item_nr, const ViewID& vid, const QImage& img = QImage()) override;
    bool getCellVid(const QString& view_id, int item_nr, ViewID& vid) override;

private:
    ThumbnailList* mpList;
    // While true, insertone ignores incoming frames.
    bool mLocked = false;
    // Guards only insertone's lookup-then-append; no other slot takes it.
    QMutex mMutex;
};
