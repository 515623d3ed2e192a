#include "vantorel/zelklabel.h"

#include "common/modal.h"

#include <QDataStream>
#include <QTextDocument>

#include <memory>

ZelkLabel::ZelkLabel(QWidget* parent)
    : QTextBrowser(parent)
{
    setFrameStyle(QFrame::NoFrame);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QPalette().color(QPalette::Window));
    setPalette(pal);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &ZelkLabel::setSource);
}

void ZelkLabel::setText(const QString& text, const QByteArray& resources, bool fit)
{
    mResources.clear();
    if (!resources.isEmpty()) {
        QDataStream in(resources);
        in >> mResources;
        if (in.status() != QDataStream::Ok)
            mResources.clear();
    }
    QTextBrowser::setText(text);
    // The layout keeps the old size hints until told.
    updateGeometry();
    if (fit)
        setFixedSize(minimumSizeHint());
}

QSize ZelkLabel::minimumSizeHint() const
{
    // Sized on a copy: the shown document takes its width from the viewport,
    // and adjusting it here would make every answer depend on the last.
    const std::unique_ptr<QTextDocument> copy(document()->clone(const_cast<ZelkLabel*>(this)));
    copy->adjustSize();
    const QSizeF size = copy->size();
    return QSize(int(size.width()), int(size.height()));
}

QVariant ZelkLabel::loadResource(int type, const QUrl& name)
{
    // An empty value, not an invalid one: given an invalid value the document
    // would go and read the name from disk itself.
    const QVariant nothing = QVariant(QByteArray());
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return nothing;
    const auto it = mResources.constFind(name.toString());
    return it == mResources.constEnd() ? nothing : QVariant(it.value());
}

void ZelkLabel::setSource(const QUrl& url)
{
    if (!url.isValid())
        return;
    if (!Modal::openUrl(url))
        Modal::warning(this, tr("Warning"), tr("Unable to launch external application.\n"));
}
