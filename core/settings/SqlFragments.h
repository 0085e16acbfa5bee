#pragma once
// The SQL fragments that differ between the database kinds, and statements whose error comes
// back as text.
#include <QDate>
#include <QString>

namespace BLL_2 {

/// The expression of the database's current date and time for the account set's kind.
QString SqlNowFunction();
/// The operand of a `between` covering the whole days `from` to `to`:
/// "'yyyy-MM-dd 00:00:00' and 'yyyy-MM-dd 23:59:59'" (a text range on the file kind, where
/// date-times are stored as that text; timestamp literals on the server kind).
QString SqlDateRange(const QDate &from, const QDate &to);
/// " where " + the trimmed condition without a leading word "and" (any case); empty when nothing
/// is left.
QString WhereFromCondition(const QString &condition);
/// Runs the statement on MainConnection. On failure the database's message goes to `errorText`
/// (left untouched on success) and false is returned; inside a transaction the transaction stays
/// usable.
bool ExecSqlCatch(const QString &sql, QString &errorText);
/// The same, for statements run straight on the main connection.
bool ExecOnConnectionCatch(const QString &sql, QString &errorText);

} // namespace BLL_2
