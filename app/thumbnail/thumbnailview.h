#pragma once

#include <QDockWidget>
#include <QImage>
#include <QString>
#include <QStringList>

#include "thumbnail/viewid.h"

// The thumbnail strip as the main window sees it: one row per opened source,
// one cell per frame.
class ThumbnailView : public QDockWidget {
    Q_OBJECT
public:
    // What every cell draws above its label; shared by all cells.
    enum ChartMode { ImageChart = 0, BarChart = 1, PieChart = 2 };

    using QDockWidget::QDockWidget;

    // The dock's parent must be the main window: cells report chosen frames
    // to its slot showFrame(int, QString, int).
    static ThumbnailView* getThumbnailView(const QString& title, QWidget* parent,
                                           Qt::WindowFlags flags = Qt::WindowFlags());

public slots:
    virtual void insertone(const QImage& img, int item_nr, ViewID view_id) = 0;
    virtual void clearAll() = 0;
    virtual void clearView(const QString& view_id) = 0;
    virtual void disableView(const QString& view_id) = 0;
    virtual void enableView(const QString& view_id = QString()) = 0;
    virtual void focusOn(const QString& view_id, int item_nr) = 0;
    virtual void setColumnMode(bool set) = 0;
    virtual void lock(bool islock) = 0;
    virtual int getFrameCount(const QString& view_id) = 0;
    virtual QStringList getViewList() const = 0;
    virtual void setDispMode(ThumbnailView::ChartMode mode) = 0;
    virtual int getDispMode() const = 0;
    virtual bool updateCell(const QString& view_id, int item_nr, const ViewID& vid, const QImage& img = QImage()) = 0;
    virtual bool getCellVid(const QString& view_id, int item_nr, ViewID& vid) = 0;
};
