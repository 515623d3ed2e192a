#include "common/plaintext.h"

namespace PlainText {

QString toolTip(const QString& text)
{
    // Markup of its own, so that the escaped text is always read as rich
    // text and shown as written; "pre" keeps a long path on one line, as a
    // plain tip shows it.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

QString windowTitle(const QString& text)
{
    // Qt shows "[*][*]" as "[*]".
    QString title = text;
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

QString actionText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace PlainText
