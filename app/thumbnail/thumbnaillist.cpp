#include "thumbnail/thumbnaillist.h"

#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSpareColumns = 10;
constexpr int kDefaultCellWidth = Thumbnail::kMaxPictureWidth + 10;

QImage toCellPicture(const QImage& img)
{
    const QSize size = Thumbnail::pictureSize(img.size());
    if (img.isNull() || img.size() == size)
        return img;
    return img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool hasShowFrameSlot(const QObject* sink)
{
    return sink && sink->metaObject()->indexOfSlot("showFrame(int,QString,int)") >= 0;
}

} // namespace

ThumbnailList::ThumbnailList(QObject* frameSink, QWidget* parent)
    : QScrollArea(parent)
    , mpContent(new QWidget)
    , mpFrameSink(frameSink)
{
    setWidget(mpContent);
}

ThumbnailList::~ThumbnailList()
{
    qDeleteAll(mRows);
}

Thumbnail* ThumbnailList::cellOf(const Row* row, int item_nr)
{
    return row ? row->byFrame.value(item_nr, nullptr) : nullptr;
}

int ThumbnailList::cellWidth() const
{
    for (const Row* row : mRows)
        if (!row->cells.isEmpty())
            return row->cells.first()->width();
    return kDefaultCellWidth;
}

void ThumbnailList::resizeContent(int width, int height)
{
    mpContent->resize(width, height);
}

void ThumbnailList::append(const QImage& img, int item_nr, ViewID* vid)
{
    std::unique_ptr<ViewID> owned(vid);
    if (!vid || item_nr < 0)
        return;

    const QString key = vid->getID();
    bool newRow = false;
    int row = mRowIndex.value(key, -1);
    if (row < 0) {
        row = int(mRows.size());
        mRowIndex.insert(key, row);
        mRows.append(new Row);
        newRow = true;
    }

    auto* cell = new Thumbnail(toCellPicture(img), item_nr, owned.release(), mpContent);
    if (hasShowFrameSlot(mpFrameSink))
        connect(cell, SIGNAL(itemAt(int, QString, int)), mpFrameSink, SLOT(showFrame(int, QString, int)));
    connect(cell, &Thumbnail::itemAt, this, &ThumbnailList::focusedThumb);

    int top = 0;
    for (int r = 0; r < row; ++r)
        if (!mRows[r]->cells.isEmpty())
            top += mRows[r]->cells.first()->height();
    cell->setGeometry(item_nr * cell->width(), top, cell->width(), cell->height());
    cell->show();

    Row* cells = mRows[row];
    cells->cells.append(cell);
    cells->byFrame.insert(item_nr, cell);

    // The content grows ten columns at a time so that a decoding source does
    // not resize the scroll area on every frame.
    const int columns = std::max(mColumns, item_nr + 1);
    if (item_nr + 1 < columns && !newRow) {
        mColumns = columns;
        return;
    }
    mColumns = columns + kSpareColumns;
    resizeContent(std::max(viewport()->width(), cell->width() * mColumns),
                  std::max(viewport()->height(), getTotalHeight()));
}

Thumbnail* ThumbnailList::getThumbnail(const QString& view_id, int item_nr) const
{
    const int row = mRowIndex.value(view_id, -1);
    if (row < 0 || item_nr < 0)
        return nullptr;
    return cellOf(mRows[row], item_nr);
}

bool ThumbnailList::updateCell(const QString& view_id, int item_nr, const ViewID& vid, const QImage& img)
{
    Thumbnail* cell = getThumbnail(view_id, item_nr);
    if (!cell)
        return false;
    cell->updateInfo(vid, toCellPicture(img));
    return true;
}

bool ThumbnailList::getCellVid(const QString& view_id, int item_nr, ViewID& vid) const
{
    const Thumbnail* cell = getThumbnail(view_id, item_nr);
    if (!cell)
        return false;
    vid = cell->viewId();
    return true;
}

int ThumbnailList::getFrameCount(const QString& view_id) const
{
    const int row = mRowIndex.value(view_id, -1);
    return row < 0 ? 0 : int(mRows[row]->cells.size());
}

QStringList ThumbnailList::getViewList() const
{
    QStringList keys;
    for (const Row* row : mRows)
        if (!row->cells.isEmpty())
            keys << row->cells.first()->viewId().getID();
    return keys;
}

void ThumbnailList::disableRow(const QString& view_id, bool disable)
{
    const int row = mRowIndex.value(view_id, -1);
    if (row < 0)
        return;
    for (Thumbnail* cell : mRows[row]->cells) {
        // A disabled cell drops its focus so that it can be focused again
        // once the row is enabled.
        if (disable)
            cell->clearFocus();
        cell->setEnabled(!disable);
        cell->setBackground(disable ? Thumbnail::DisabledBK : Thumbnail::NormalBK);
    }
}

void ThumbnailList::clearRow(const QString& view_id)
{
    const int row = mRowIndex.value(view_id, -1);
    if (row >= 0)
        clearRow(row);
}

void ThumbnailList::clearRow(int row)
{
    if (row < 0 || row >= mRows.size())
        return;
    std::unique_ptr<Row> removed(mRows.takeAt(row));
    if (mpFocused && removed->cells.contains(mpFocused.data()))
        mpFocused = nullptr;
    // A cell may be clearing its own row from inside its click signal, so
    // it is only deleted once control is back in the event loop.
    for (Thumbnail* cell : removed->cells) {
        cell->hide();
        cell->deleteLater();
    }

    for (auto it = mRowIndex.begin(); it != mRowIndex.end();) {
        if (it.value() == row) {
            it = mRowIndex.erase(it);
            continue;
        }
        if (it.value() > row)
            --it.value();
        ++it;
    }

    mColumns = 0;
    int top = 0;
    for (const Row* r : std::as_const(mRows)) {
        for (Thumbnail* cell : r->cells) {
            cell->move(cell->itemNr() * cell->width(), top);
            mColumns = std::max(mColumns, cell->itemNr() + 1);
        }
        if (!r->cells.isEmpty())
            top += r->cells.first()->height();
    }
    if (mRows.isEmpty())
        resizeContent(0, 0);
    else
        resizeContent(cellWidth() * mColumns, getTotalHeight());
}

void ThumbnailList::clearAll()
{
    while (!mRows.isEmpty())
        clearRow(0);
    mRowIndex.clear();
    resizeContent(viewport()->width(), viewport()->height());
    mColumns = 0;
    mpFocused = nullptr;
}

int ThumbnailList::getTotalHeight() const
{
    int height = 0;
    for (const Row* row : mRows)
        if (!row->cells.isEmpty())
            height += row->cells.first()->height();
    return height;
}

void ThumbnailList::setDispMode(ThumbnailView::ChartMode mode)
{
    Thumbnail::mChartType = mode;
    for (const Row* row : std::as_const(mRows))
        for (Thumbnail* cell : row->cells)
            cell->update();
}

void ThumbnailList::focusedThumb(int index, const QString& view_id, int /*type*/)
{
    if (index < 0)
        return;
    // Whoever focuses a frame shows it: the window says so, a clicked cell
    // has it shown.
    const bool shownAlready = mQuietFocus;
    mShownRow = view_id;
    mShownItem = index;

    // Focusing frame 0 emits a signal that can reach the main window and,
    // through it, this list again; bookkeeping is done first and cells are
    // held by QPointer so that nothing dangles afterwards.
    if (mColumnMode) {
        QList<QPointer<Thumbnail>> losing;
        QList<QPointer<Thumbnail>> gaining;
        for (const Row* row : std::as_const(mRows)) {
            if (Thumbnail* cell = cellOf(row, mFocusIndex))
                losing << cell;
            if (Thumbnail* cell = cellOf(row, index))
                gaining << cell;
        }
        mFocusIndex = index;
        for (const auto& cell : losing)
            if (cell)
                cell->clearFocus();
        for (const auto& cell : gaining)
            if (cell)
                cell->setFocus(!shownAlready);
    }

    QPointer<Thumbnail> cell = getThumbnail(view_id, index);
    if (!cell)
        return;
    if (!mColumnMode && mpFocused && mpFocused != cell)
        mpFocused->clearFocus();
    mpFocused = cell;
    mFocusIndex = index;
    ensureWidgetVisible(cell, 50, 50);
    if (!mColumnMode)
        cell->setFocus(!shownAlready);
}

void ThumbnailList::focusArrivedCell(const QString& view_id, int item_nr)
{
    if (mShownRow.isEmpty()) {
        // Nothing is on screen yet: the first cell of a new row shows its frame.
        if (item_nr == 0)
            focusedThumb(0, view_id, 0);
        return;
    }
    // The window names each frame it shows, also before its cell exists. The
    // cell of that frame only takes the highlight when it arrives; any other
    // cell, such as the first of a file opened earlier whose decoder was slow
    // to start, leaves the screen as it is.
    if (view_id != mShownRow || item_nr != mShownItem)
        return;
    mQuietFocus = true;
    focusedThumb(item_nr, view_id, 0);
    mQuietFocus = false;
}
