#include "thumbnail/viewid.h"

#include <QObject>
#include <QRegularExpression>

ViewID::ViewID() = default;

ViewID::ViewID(const QString& id)
{
    // The first capture is greedy, so a name that itself contains ", view N"
    // splits at the last occurrence.
    static const QRegularExpression keyPattern(QStringLiteral("(.+), view (\\d+)"));
    const QRegularExpressionMatch match = keyPattern.match(id);
    bool ok = false;
    const int parsedView = match.hasMatch() ? match.captured(2).toInt(&ok) : -1;
    if (ok) {
        name = match.captured(1);
        view = parsedView;
    } else {
        name = id;
    }
}

QString ViewID::toString() const
{
    return name;
}

QString ViewID::toLabelStr() const
{
    if (timestamp < 0)
        return QObject::tr("Hidden");
    const int hours = timestamp / 3600000;
    const int minutes = (timestamp % 3600000) / 60000;
    const int seconds = (timestamp % 60000) / 1000;
    const QString millis = QString::number(timestamp % 1000).rightJustified(3, QLatin1Char('0'));
    // Hours are printed as a plain count so that sources longer than a day
    // still get a readable label.
    if (hours > 0)
        return QStringLiteral("%1:%2:%3.%4s").arg(hours).arg(minutes).arg(seconds).arg(millis);
    if (minutes == 0)
        return QStringLiteral("%1.%2s").arg(seconds).arg(millis);
    return QStringLiteral("%1:%2.%3s").arg(minutes).arg(seconds).arg(millis);
}

QString ViewID::getID() const
{
    return getID(name, view);
}

QString ViewID::getID(const QString& name, int view)
{
    if (view < 0)
        return QObject::tr("%1").arg(name);
    return QObject::tr("%1, view %2").arg(name, QString::number(view));
}

void registerViewIdMetaType()
{
    qRegisterMetaType<ViewID>("ViewID");
}
