/*
 * Builds the window's toolbars and later chooses which of them are shown and enabled for the
 * current picture. addBar stores every bar in mToolBars under a fixed key. changeToolBarStatus
 * looks the bars up by those keys, so it must run after setupToolBar; a key changed in only one of
 * the two places would give it a null pointer.
 */
#include "vantorel/toolbars.h"
#include "vantorel/vantorel.h"

#include <QMenu>

namespace {

template <class Bar>
Bar* addBar(Vantorel* window, const QString& key, const QString& title)
{
    auto* bar = new Bar(title, window);
    window->mToolBars.insert(key, bar);
    return bar;
}

} // namespace

void Vantorel::setupToolBar()
{
    auto* file = addBar<ToolBarFile>(this, "File", tr("File Toolbar"));
    // The reference lets the loop fill mRecentFileActs itself; each slot gets a hidden action in
    // the file bar's open menu, shown later when a recent file fills it.
    for (QAction*& act : mRecentFileActs) {
        act = new QAction(this);
        act->setVisible(false);
        connect(act, &QAction::triggered, this, &Vantorel::onOpenRecentFile);
        file->mOpenMenu->addAction(act);
    }
    addToolBar(file);

    const QList<ToolBar*> hidden = {
        addBar<ToolBarPlayback>(this, "Playback", tr("Playback Toolbar")),
        addBar<ToolBarGeneric>(this, "Generic", tr("Generic Toolbar")),
        addBar<ToolBarPicture>(this, "Info", tr("Picture Information Toolbar")),
        addBar<ToolBarVideoQuality>(this, "VideoQuality", tr("Video Quality Toolbar")),
        addBar<ToolBarKvt>(this, "KVT", tr("KVT Toolbar")),
        addBar<ToolBarRaw>(this, "Raw", tr("Raw Toolbar")),
        addBar<ToolBarPanel>(this, "Panels", tr("Panels Toolbar")),
    };
    for (ToolBar* bar : hidden) {
        addToolBar(bar);
        bar->hide();
    }
    addToolBar(addBar<ToolBarAbout>(this, "About", tr("About Toolbar")));
}

void Vantorel::changeToolBarStatus()
{
    ToolBar* generic = mToolBars.value("Generic");
    ToolBar* info = mToolBars.value("Info");
    ToolBar* quality = mToolBars.value("VideoQuality");
    ToolBar* kvt = mToolBars.value("KVT");
    ToolBar* raw = mToolBars.value("Raw");
    ToolBar* panels = mToolBars.value("Panels");

    generic->show();
    info->show();

    // A Bayer raw source shows the raw bar and hides the KVT and panel bars. The quality bar is
    // disabled but left as it was shown, and the early return skips the diff settings.
    if (mFrames[SourcePanel].rawType & KVT_RAW_BAYER) {
        raw->show();
        raw->setEnabled(true);
        kvt->hide();
        kvt->setEnabled(false);
        panels->hide();
        info->setEnabled(true);
        quality->setEnabled(false);
        return;
    }

    raw->hide();
    raw->setEnabled(false);
    quality->setEnabled(true);
    quality->show();
    // In compare mode the panel bar appears, and KVT and picture info are disabled; otherwise info
    // is enabled only for image input.
    if (mCompareMode) {
        panels->show();
        kvt->setEnabled(false);
        info->setEnabled(false);
    } else {
        panels->hide();
        kvt->setEnabled(true);
        info->setEnabled(mInputType[SourcePanel] == ImageInput);
    }
    kvt->show();
    showDiffSettings(mCompareMode);
}
