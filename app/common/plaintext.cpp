#include "common/plaintext.h"

namespace {

// The invisible marks, embeddings, overrides and isolates of the
// bidirectional algorithm: each turns the text after it around, up to the
// end of the line, the rest of a message included.
bool changesDirection(char16_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

namespace PlainText {

QString oneLine(const QString& text)
{
    constexpr char16_t kControlPictures = 0x2400;
    constexpr char16_t kDeletePicture = 0x2421;
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20)
            shown += QChar(kControlPictures + code);
        else if (code == 0x7F)
            shown += QChar(kDeletePicture);
        else if ((code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029 || changesDirection(code))
            shown += QStringLiteral("<U+%1>").arg(int(code), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString toolTip(const QString& text)
{
    // Markup of its own, so that the escaped text is always read as rich
    // text and shown as written; "pre" keeps a long path on one line, as a
    // plain tip shows it.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(oneLine(text).toHtmlEscaped());
}

QString windowTitle(const QString& text)
{
    // Qt shows "[*][*]" as "[*]".
    return oneLine(text).replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

QString actionText(const QString& text)
{
    return oneLine(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace PlainText
