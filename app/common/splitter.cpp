/*
 * Splitter whose handles set the cursor as the pointer enters: the resize cursor only while at
 * least two panes have a nonzero size, the arrow otherwise and after leaving. createHandle builds
 * each handle with a pointer back to its splitter.
 */
#include "common/splitter.h"

#include <algorithm>

MySplitter::MySplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
}

QSplitterHandle* MySplitter::createHandle()
{
    auto* handle = new MySplitHandle(orientation(), this);
    // Read only when a handle is created; changing mHandleStyle later leaves existing handles as
    // they are.
    if (!mHandleStyle.isEmpty())
        handle->setStyleSheet(mHandleStyle);
    return handle;
}

MySplitHandle::MySplitHandle(Qt::Orientation orientation, MySplitter* parent)
    : QSplitterHandle(orientation, parent)
    , mpSplitter(parent)
{
}

void MySplitHandle::enterEvent(QEnterEvent* event)
{
    const QList<int> sizes = mpSplitter->sizes();
    // A collapsed pane reports size 0 and is not counted.
    const auto shown = std::count_if(sizes.begin(), sizes.end(), [](int s) { return s > 0; });
    if (shown > 1)
        setCursor(orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    else
        setCursor(Qt::ArrowCursor);
    QSplitterHandle::enterEvent(event);
}

void MySplitHandle::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QSplitterHandle::leaveEvent(event);
}
