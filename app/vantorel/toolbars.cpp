/*
 * Builds each of the main window's toolbars: its actions and menus are owned by the bar or menu
 * they sit on, and their triggered or toggled signals are connected to Vantorel's slots. Some
 * actions carry a data string beside their text. addDockTool connects its own raise handler before
 * the caller connects the tool's slot, and Qt calls slots in the order they were connected. So a
 * dock that is already shown comes to the front before the tool runs.
 */
#include "vantorel/toolbars.h"

#include "graphview/graphview.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"

#include <QMenu>

namespace {

// None of the toolbar pictures ships with the program: a missing one leaves
// the icon empty and the button shows its text instead.
QAction* addToolAction(QWidget* owner, const QString& text, const char* icon = nullptr, const QString& data = QString())
{
    // Owned by owner, so it is deleted with the bar or menu it sits on.
    auto* action = new QAction(text, owner);
    if (icon)
        action->setIcon(QIcon(QPixmap(QString::fromLatin1(icon))));
    // With empty data, data() stays an invalid QVariant.
    if (!data.isEmpty())
        action->setData(data);
    owner->addAction(action);
    return action;
}

// The action of a tool whose result shows in a dock: a dock open behind a
// tab comes to the front first, so that what the tool shows, a message
// included, is seen.
QAction* addDockTool(QWidget* owner, Vantorel* window, const QString& text, GraphView* Vantorel::*dock,
                     const char* icon, const QString& data = QString())
{
    QAction* action = addToolAction(owner, text, icon, data);
    // Reads window->*dock when triggered, not when built, so the dock the window holds at that
    // moment is the one raised. The window is the context, so the connection ends with it.
    QObject::connect(action, &QAction::triggered, window, [window, dock] {
        if (Vantorel::isShown(window->*dock))
            (window->*dock)->raise();
    });
    return action;
}

QMenu* addToolMenu(ToolBar* toolbar, const QString& title, const QString& data = QString())
{
    // The menu is owned by the toolbar, which shows it through its menuAction; the data goes on
    // that action.
    auto* menu = new QMenu(title, toolbar);
    if (!data.isEmpty())
        menu->menuAction()->setData(data);
    toolbar->addAction(menu->menuAction());
    return menu;
}

} // namespace

ToolBarFile::ToolBarFile(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    mOpenMenu = addToolMenu(this, tr("Open"));
    // Clicking the Open button itself, not only an entry of its menu, opens a file.
    connect(mOpenMenu->menuAction(), &QAction::triggered, window, &Vantorel::onFileOpen);
}

ToolBarPlayback::ToolBarPlayback(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    setStyleSheet("QToolBar{background:green;}");
    // Three buttons whose text and data are both the step string, all sent to onPlayBtn.
    for (const char* step : {"||", ">", ">>"})
        connect(addToolAction(this, step, ":/images/about.png", step), &QAction::triggered, window,
                &Vantorel::onPlayBtn);
}

ToolBarGeneric::ToolBarGeneric(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    QAction* scale = addToolAction(this, tr("Scale Picture"), ":/images/adjustsize.png");
    scale->setCheckable(true);
    // Checked before the connection exists, so this first check does not reach setResizable.
    scale->setChecked(true);
    connect(scale, &QAction::toggled, window->mVideoView, &VideoView::setResizable);
}

ToolBarPicture::ToolBarPicture(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    connect(addToolAction(this, tr("Exif"), ":/images/exif.png"), &QAction::triggered, window, &Vantorel::onShowExif);
}

ToolBarVideoQuality::ToolBarVideoQuality(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    connect(addToolAction(this, tr("Compare"), ":/images/about.png"), &QAction::triggered, window,
            qOverload<>(&Vantorel::onCompare));
    // Carries the data "Sharpness"; Compare carries none.
    connect(addToolAction(this, tr("Sharpness Analysis"), ":/images/about.png", "Sharpness"), &QAction::triggered,
            window, &Vantorel::onAnalyze);
}

ToolBarKvt::ToolBarKvt(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    // The menu's own action carries the data "OFF", and RGB and HSV carry their names. All three
    // go to onSelectComponent.
    QMenu* components = addToolMenu(this, tr("Component Selection"), "OFF");
    for (QAction* choice : {components->menuAction(), addToolAction(components, "RGB", nullptr, "RGB"),
                            addToolAction(components, "HSV", nullptr, "HSV")})
        connect(choice, &QAction::triggered, window, &Vantorel::onSelectComponent);

    connect(addDockTool(this, window, tr("Pixel Information"), &Vantorel::mPixelInfoView, ":/images/pinfo.png"),
            &QAction::triggered, window, &Vantorel::onPixelInfo);
    connect(addDockTool(this, window, tr("Histogram"), &Vantorel::mHistogramView, ":/images/hist.png"),
            &QAction::triggered, window, &Vantorel::onDoHistogram);
    connect(addDockTool(this, window, tr("Vector Scope"), &Vantorel::mVectorScopeView, ":/images/hist.png"),
            &QAction::triggered, window, &Vantorel::onDoVectorScope);

    QMenu* quality = addToolMenu(this, tr("Quality Tools"));
    // Each quality tool as its text, slot and dock; the untranslated text doubles as the action's
    // data, and the actions have no icon.
    const struct {
        const char* text;
        void (Vantorel::*slot)();
        GraphView* Vantorel::*dock;
    } tools[] = {
        {"Macbeth Color Checker", &Vantorel::onDoMacbeth, &Vantorel::mMacbethView},
        {"Color Uniformity", &Vantorel::onDoColorUniformity, &Vantorel::mUniformityView},
        {"MTF", &Vantorel::onDoMTF, &Vantorel::mMtfView},
        {"Noise", &Vantorel::onDoNoise, &Vantorel::mNoiseView},
    };
    for (const auto& tool : tools)
        connect(addDockTool(quality, window, tool.text, tool.dock, nullptr, tool.text), &QAction::triggered, window,
                tool.slot);

    connect(addDockTool(this, window, tr("CCM/AWB Gain"), &Vantorel::mCcmView, ":/images/noise.png"),
            &QAction::triggered, window, &Vantorel::onDoCcm);
    connect(addDockTool(this, window, tr("Waveform"), &Vantorel::mWaveformView, ":/images/noise.png"),
            &QAction::triggered, window, &Vantorel::onDoWaveform);
}

ToolBarRaw::ToolBarRaw(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    // Uses the same slot as Pixel Information, but raises mBayerInfoView.
    connect(addDockTool(this, window, tr("Bayer Information"), &Vantorel::mBayerInfoView, ":/images/pinfo.png"),
            &QAction::triggered, window, &Vantorel::onPixelInfo);
    connect(addToolAction(this, tr("Raw Settings"), ":/images/pinfo.png"), &QAction::triggered, window,
            [window] { window->onRawSettings(); });
}

ToolBarPanel::ToolBarPanel(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    // Carries the data "Panel Selection".
    connect(addToolAction(this, tr("Panel Selection"), ":/images/about.png", "Panel Selection"), &QAction::triggered,
            window, &Vantorel::onSelectPanel);
}

ToolBarAbout::ToolBarAbout(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    connect(addToolAction(this, tr("About Vantorel"), ":/images/about.png"), &QAction::triggered, window,
            &Vantorel::onAboutMe);
}
