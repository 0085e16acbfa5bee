#pragma once
// What the in-memory table editors share about the columns of the table they write: the field
// kind of a described column, the comparison of a value with the one read, and a checked,
// quoted name.

#include "RowSetModel.h"

#include <QString>
#include <QVariant>

namespace TableColumns {

/// The field of a GG_TB_MX column type: "numeric" a number with decimals, "int" and "identity"
/// integers, "datetime" a date-time, "image" other data; anything else text.
FieldKind KindOfType(const QString &type);

/// Values read back from either database may differ in type (an integer as text, a numeric as a
/// double), so they compare as numbers when both are numbers and as texts otherwise.
bool SameValue(const QVariant &a, const QVariant &b);

} // namespace TableColumns
