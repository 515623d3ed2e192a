/*
 * Implements the dock by handing each slot to its ThumbnailList. insertone decides under the mutex
 * whether a frame updates an existing cell or appends a new one. It moves focus only after
 * releasing the lock. While locked, insertone drops every frame. The display mode is static, so
 * all windows share it.
 */
#include "thumbnail/thumbnailwindow.h"

#include <QMutexLocker>

#include "thumbnail/thumbnaillist.h"

ThumbnailView* ThumbnailView::getThumbnailView(const QString& title, QWidget* parent, Qt::WindowFlags flags)
{
    return new ThumbnailWindow(title, parent, flags);
}

// The list gets the main window as its frame sink, so clicked cells reach its showFrame slot.
ThumbnailWindow::ThumbnailWindow(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : ThumbnailView(parent, flags)
    , mpList(new ThumbnailList(parent, this))
{
    setObjectName(title);
    setWindowTitle(objectName());
    mpList->setFrameStyle(QFrame::Box | QFrame::Sunken);
    mpList->setMinimumSize(80, 170);
    setWidget(mpList);
}

void ThumbnailWindow::insertone(const QImage& img, int item_nr, ViewID view_id)
{
    // A negative frame number, or any frame while locked, is dropped without a cell or an update.
    if (item_nr < 0 || mLocked)
        return;

    const QString key = view_id.getID();
    bool appended = false;
    {
        // Released before focusing: focusing the first cell reaches the main
        // window, which may open a dialog whose event loop delivers the next
        // queued insertone.
        QMutexLocker locker(&mMutex);
        if (mpList->getThumbnail(key, item_nr)) {
            // For an existing cell, -1 makes updateInfo copy only state and keep the bars. img
            // replaces the picture only when it is not null.
            view_id.barScale = -1;
            mpList->updateCell(key, item_nr, view_id, img);
        } else {
            mpList->append(img, item_nr, new ViewID(view_id));
            appended = true;
        }
    }
    // Only a newly appended cell may take the focus.
    if (appended)
        mpList->focusArrivedCell(key, item_nr);
}

void ThumbnailWindow::clearAll()
{
    mpList->clearAll();
}

void ThumbnailWindow::clearView(const QString& view_id)
{
    mpList->clearRow(view_id);
}

void ThumbnailWindow::disableView(const QString& view_id)
{
    mpList->disableRow(view_id, true);
}

void ThumbnailWindow::enableView(const QString& view_id)
{
    mpList->disableRow(view_id, false);
}

void ThumbnailWindow::focusOn(const QString& view_id, int item_nr)
{
    // Not a quiet focus: the list records the frame as shown even before its cell exists, so the
    // cell is highlighted when it arrives.
    mpList->focusedThumb(item_nr, view_id, 0);
}

void ThumbnailWindow::setColumnMode(bool set)
{
    mpList->setColumnMode(set);
}

void ThumbnailWindow::lock(bool islock)
{
    mLocked = islock;
}

int ThumbnailWindow::getFrameCount(const QString& view_id)
{
    return mpList->getFrameCount(view_id);
}

QStringList ThumbnailWindow::getViewList() const
{
    return mpList->getViewList();
}

void ThumbnailWindow::setDispMode(ThumbnailView::ChartMode mode)
{
    mpList->setDispMode(mode);
}

int ThumbnailWindow::getDispMode() const
{
    // Reads the static shared by every cell, not anything held per window.
    return Thumbnail::mChartType;
}

bool ThumbnailWindow::updateCell(const QString& view_id, int item_nr, const ViewID& vid, const QImage& img)
{
    return mpList->updateCell(view_id, item_nr, vid, img);
}

bool ThumbnailWindow::getCellVid(const QString& view_id, int item_nr, ViewID& vid)
{
    return mpList->getCellVid(view_id, item_nr, vid);
}
