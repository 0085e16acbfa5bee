#pragma once
// Rows written with identity values of their own (a table import, a download from the head
// office) leave the server's sequence where it was: the next new row would take a number in use.

#include "Database.h"

#include <QString>

namespace ServerIdentities {

/// Sets every identity sequence of `table` past the largest value of its column, inside the
/// caller's transaction. Nothing on the file kind, which numbers from the largest row.
void MovePastRows(Db::Connection &db, const QString &table);

} // namespace ServerIdentities
