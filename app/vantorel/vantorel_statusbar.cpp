#include "vantorel/vantorel.h"

#include "thumbnail/thumbnailview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

void Vantorel::setupStatusBar()
{
    QStatusBar* bar = statusBar();

    auto* thumbs = new QPushButton(tr("Show Thumbnails"), bar);
    connect(thumbs, &QPushButton::clicked, this, &Vantorel::showThumbnails);
    bar->addWidget(thumbs);

    mKindLabel = new QLabel(bar);
    bar->addWidget(mKindLabel);

    static const char* const captions[6] = {"left X:", "left Y:", "right X:", "right Y:", "W:", "H:"};
    const int editWidth = QFontMetrics(QApplication::font()).horizontalAdvance("88888");
    auto* cornerRange = new QIntValidator(0, 4096, this);
    auto* sizeRange = new QIntValidator(128, 4096, this);
    for (int i = 0; i < 6; ++i) {
        const bool isSize = i >= 4;
        mDiffLabels[i] = new QLabel(tr(captions[i]), bar);
        mDiffEdits[i] = new QLineEdit(isSize ? QString() : QStringLiteral("0"), bar);
        mDiffEdits[i]->setValidator(isSize ? sizeRange : cornerRange);
        mDiffEdits[i]->setFixedWidth(editWidth);
        connect(mDiffEdits[i], &QLineEdit::textChanged, this, &Vantorel::onDiffValidate);
        bar->addWidget(mDiffLabels[i]);
        bar->addWidget(mDiffEdits[i]);
    }

    mApplyBtn = new QPushButton(tr("Apply"), bar);
    mApplyBtn->setStyleSheet("QPushButton {color: red;}");
    connect(mApplyBtn, &QPushButton::clicked, this, &Vantorel::onDiffSettings);
    bar->addWidget(mApplyBtn);

    mDecodeLabel = new QLabel(bar);
    // It names the file being decoded.
    mDecodeLabel->setTextFormat(Qt::PlainText);
    bar->addWidget(mDecodeLabel);

    mSplitAngle = 135.0f;
    showDiffSettings(false);
    // At once, not one event-loop turn later as the window's layout would
    // show it: the opening that builds it fits its picture into the room
    // the bar leaves.
    bar->show();
}

void Vantorel::showDiffSettings(bool show)
{
    // Before the first file opening there is no status bar to change.
    if (!mApplyBtn)
        return;
    for (int i = 0; i < 6; ++i) {
        mDiffEdits[i]->setVisible(show);
        mDiffLabels[i]->setVisible(show);
    }
    mApplyBtn->setVisible(show);
}

void Vantorel::showThumbnails()
{
    mThumbnailView->show();
}
