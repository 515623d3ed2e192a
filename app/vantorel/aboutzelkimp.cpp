/*
 * Builds the About dialog on a grid. Row 0 holds an optional picture and row 1 the rich text. A
 * fixed spacer follows, then a Close button centred between two expanding spacers. Each call to
 * setText or setPixmap recomputes a fixed size in updateSize. The width is capped at half the
 * screen under the pointer or 500 px; the height is then taken from the layout for that width.
 */
#include "vantorel/aboutzelkimp.h"

#include "vantorel/zelklabel.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

constexpr Qt::WindowFlags kDialogFlags
    = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint;

// Falls back to the primary screen; with no screen at all the rect is empty, and the width cap
// becomes 0.
QRect screenUnderPointer()
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

AboutZelk* AboutZelk::getAboutDlg(QWidget* parent)
{
    return new AboutZelkImp(parent);
}

AboutZelkImp::AboutZelkImp(QWidget* parent)
    : AboutZelk(parent, kDialogFlags)
    , mpLabel(new ZelkLabel(this))
    , mpCloseButton(new QPushButton(tr("&Close"), this))
    , mpGrid(new QGridLayout(this))
{
    connect(mpCloseButton, &QPushButton::clicked, this, &QDialog::close);
    // A span of -1 stretches the text across every column.
    mpGrid->addWidget(mpLabel, 1, 0, 1, -1);
    mpGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1, 1, 1);
    mpGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 0, 1, 1);
    mpGrid->addWidget(mpCloseButton, 3, 1, 1, 1);
    mpGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 2, 1, 1);
}

void AboutZelkImp::setText(const QString& text, const QByteArray& resources)
{
    mpLabel->setText(text, resources, false);
    updateSize();
}

void AboutZelkImp::setPixmap(const QPixmap& pixmap)
{
    if (!mpIconLabel) {
        // Created on the first picture only and placed in row 0, above the text.
        mpIconLabel = new QLabel;
        mpGrid->addWidget(mpIconLabel, 0, 0, 1, -1, Qt::AlignCenter);
    }
    mpIconLabel->setPixmap(pixmap);
    updateSize();
}

QString AboutZelkImp::documentTitle() const
{
    return mpLabel->documentTitle();
}

void AboutZelkImp::updateSize()
{
    // A 1920-wide screen gives min(960, 500) = 500; an 800-wide one gives 400.
    const int hardLimit = std::min(screenUnderPointer().width() / 2, 500);
    // Measure with the fonts the box will be shown with, and not with the
    // label's size hints that the layout cached before its text was final.
    ensurePolished();
    mpLabel->updateGeometry();

    mpGrid->activate();
    const int contentWidth = std::min(mpGrid->totalMinimumSize().width(), hardLimit);
    const QFontMetrics titleFont(QApplication::font("QMdiSubWindowTitleBar"));
    // The title needs room too, plus a 50 px margin, under the same cap.
    const int titleWidth = std::min(titleFont.horizontalAdvance(windowTitle()) + 50, hardLimit);
    const int width = std::max(titleWidth, contentWidth);

    mpGrid->activate();
    // Wrapped text is measured at the chosen width, so the height fits the final line breaks.
    const int height
        = mpGrid->hasHeightForWidth() ? mpGrid->totalHeightForWidth(width) : mpGrid->totalMinimumSize().height();
    setFixedSize(width + 10, height);
    // Drops layout requests queued by the steps above, so they are not processed after the fixed
    // size is set.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}
