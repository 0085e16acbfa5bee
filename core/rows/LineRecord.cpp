/*
 * Reads a line's loosely typed values as numbers, flags and dates through the virtual value(), so
 * every implementation shares the same fallbacks.
 */
#include "LineRecord.h"

#include <QDateTime>

double LineRecord::number(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

bool LineRecord::flag(const QString &name) const
{
    const QVariant v = value(name);
    // A numeric 1 is not a set flag: its text "1" is not "T".
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toString().compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0;
}

QDate LineRecord::date(const QString &name) const
{
    const QVariant v = value(name);
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    default: break;
    }
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    // Only ten characters are parsed, so "2024-03-05 14:30" gives 2024-03-05.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

void LineEntryField::assign(const QVariant &value)
{
    m_line.setValue(m_name, value);
}
