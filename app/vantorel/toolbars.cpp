#include "vantorel/toolbars.h"

#include "vantorel/vantorel.h"
#include "videoview/videoview.h"

#include <QMenu>

namespace {

// None of the toolbar pictures ships with the program: a missing one leaves
// the icon empty and the button shows its text instead.
QAction* addToolAction(QWidget* owner, const QString& text, const char* icon = nullptr, const QString& data = QString())
{
    auto* action = new QAction(text, owner);
    if (icon)
        action->setIcon(QIcon(QPixmap(QString::fromLatin1(icon))));
    if (!data.isEmpty())
        action->setData(data);
    owner->addAction(action);
    return action;
}

QMenu* addToolMenu(ToolBar* toolbar, const QString& title, const QString& data = QString())
{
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
    connect(mOpenMenu->menuAction(), &QAction::triggered, window, &Vantorel::onFileOpen);
}

ToolBarPlayback::ToolBarPlayback(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    setStyleSheet("QToolBar{background:green;}");
    for (const char* step : {"||", ">", ">>"})
        connect(addToolAction(this, step, ":/images/about.png", step), &QAction::triggered, window,
                &Vantorel::onPlayBtn);
}

ToolBarGeneric::ToolBarGeneric(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    QAction* scale = addToolAction(this, tr("Scale Picture"), ":/images/adjustsize.png");
    scale->setCheckable(true);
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
    connect(addToolAction(this, tr("Sharpness Analysis"), ":/images/about.png", "Sharpness"), &QAction::triggered,
            window, &Vantorel::onAnalyze);
}

ToolBarKvt::ToolBarKvt(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    QMenu* components = addToolMenu(this, tr("Component Selection"), "OFF");
    for (QAction* choice : {components->menuAction(), addToolAction(components, "RGB", nullptr, "RGB"),
                            addToolAction(components, "HSV", nullptr, "HSV")})
        connect(choice, &QAction::triggered, window, &Vantorel::onSelectComponent);

    connect(addToolAction(this, tr("Pixel Information"), ":/images/pinfo.png"), &QAction::triggered, window,
            &Vantorel::onPixelInfo);
    connect(addToolAction(this, tr("Histogram"), ":/images/hist.png"), &QAction::triggered, window,
            &Vantorel::onDoHistogram);
    connect(addToolAction(this, tr("Vector Scope"), ":/images/hist.png"), &QAction::triggered, window,
            &Vantorel::onDoVectorScope);

    QMenu* quality = addToolMenu(this, tr("Quality Tools"));
    const struct {
        const char* text;
        void (Vantorel::*slot)();
    } tools[] = {
        {"Macbeth Color Checker", &Vantorel::onDoMacbeth},
        {"Color Uniformity", &Vantorel::onDoColorUniformity},
        {"MTF", &Vantorel::onDoMTF},
        {"Noise", &Vantorel::onDoNoise},
    };
    for (const auto& tool : tools)
        connect(addToolAction(quality, tool.text, nullptr, tool.text), &QAction::triggered, window, tool.slot);

    connect(addToolAction(this, tr("CCM/AWB Gain"), ":/images/noise.png"), &QAction::triggered, window,
            &Vantorel::onDoCcm);
    connect(addToolAction(this, tr("Waveform"), ":/images/noise.png"), &QAction::triggered, window,
            &Vantorel::onDoWaveform);
}

ToolBarRaw::ToolBarRaw(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    connect(addToolAction(this, tr("Bayer Information"), ":/images/pinfo.png"), &QAction::triggered, window,
            &Vantorel::onPixelInfo);
    connect(addToolAction(this, tr("Raw Settings"), ":/images/pinfo.png"), &QAction::triggered, window,
            [window] { window->onRawSettings(); });
}

ToolBarPanel::ToolBarPanel(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    connect(addToolAction(this, tr("Panel Selection"), ":/images/about.png", "Panel Selection"), &QAction::triggered,
            window, &Vantorel::onSelectPanel);
}

ToolBarAbout::ToolBarAbout(const QString& title, Vantorel* window)
    : ToolBar(title, window)
{
    connect(addToolAction(this, tr("About Vantorel"), ":/images/about.png"), &QAction::triggered, window,
            &Vantorel::onAboutMe);
}
