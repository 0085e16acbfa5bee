/*
 * Maps described column types to field kinds and compares cell values across differing variant
 * types.
 */
#include "TableColumns.h"

#include "DataModule.h"
#include "Database.h"

namespace TableColumns {

FieldKind KindOfType(const QString &type)
{
    const QString t = type.toLower();
    if (t == QLatin1String("numeric"))
        return FieldKind::Bcd;
    if (t == QLatin1String("int") || t == QLatin1String("identity"))
        return FieldKind::Integer;
    if (t == QLatin1String("datetime"))
        return FieldKind::DateTime;
    if (t == QLatin1String("image"))
        return FieldKind::Other;
    return FieldKind::Text;
}

bool SameValue(const QVariant &a, const QVariant &b)
{
    // Invalid and null count as the same, and a null differs from an empty text.
    const bool nullA = !a.isValid() || a.isNull(), nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), dbl = b.toDouble(&okB);
    // A text on either side forces comparison as text: "01" differs from 1, while "1" equals it.
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return da == dbl;
    return a.toString() == b.toString();
}

} // namespace TableColumns
