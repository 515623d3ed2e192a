#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include "thumbnail/thumbnail.h"
#include "thumbnail/thumbnailview.h"

// The scroll area of the strip. Cells are placed by explicit geometry:
// column = frame number, one row per source.
class ThumbnailList : public QScrollArea {
    Q_OBJECT
public:
    // frameSink receives showFrame(int, QString, int) for every chosen cell.
    explicit ThumbnailList(QObject* frameSink, QWidget* parent = nullptr);
    ~ThumbnailList() override;

    // Adds a cell; takes ownership of vid.
    void append(const QImage& img, int item_nr, ViewID* vid);
    bool updateCell(const QString& view_id, int item_nr, const ViewID& vid, const QImage& img = QImage());
    Thumbnail* getThumbnail(const QString& view_id, int item_nr) const;
    bool getCellVid(const QString& view_id, int item_nr, ViewID& vid) const;
    int getFrameCount(const QString& view_id) const;
    QStringList getViewList() const;
    void disableRow(const QString& view_id, bool disable);
    void clearRow(const QString& view_id);
    void clearRow(int row);
    void clearAll();
    int getTotalHeight() const;
    void setDispMode(ThumbnailView::ChartMode mode);
    void setColumnMode(bool set) { mColumnMode = set; }
    int columns() const { return mColumns; }
    QWidget* content() const { return mpContent; }
    // A cell just appended takes the focus if it holds the frame last focused
    // (shown), without showing it again. Before anything was shown, the first
    // cell of a new row takes the focus and shows its frame.
    void focusArrivedCell(const QString& view_id, int item_nr);

    // Cells come from the producer in frame order but a row may have gaps,
    // so cells are found by frame number, never by position.
    struct Row {
        QList<Thumbnail*> cells;
        QHash<int, Thumbnail*> byFrame;
    };

public slots:
    virtual void focusedThumb(int index, const QString& view_id = QString(), int type = 0);

private:
    static Thumbnail* cellOf(const Row* row, int item_nr);
    int cellWidth() const;
    void resizeContent(int width, int height);

    QWidget* mpContent;
    QObject* mpFrameSink;
    int mColumns = 0;
    QList<Row*> mRows;
    QMap<QString, int> mRowIndex;
    QPointer<Thumbnail> mpFocused;
    int mFocusIndex = 0;
    // The frame last focused, that is shown, even before its cell existed.
    QString mShownRow;
    int mShownItem = -1;
    bool mQuietFocus = false;
    bool mColumnMode = false;
};
