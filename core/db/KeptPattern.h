#pragma once
// The placeholder of a LIKE pattern in a statement run often. SQLite prepares a statement again
// on every run whose LIKE takes a bare bound pattern (the pattern might let an index serve the
// LIKE); behind the unary plus, which leaves the value as it is, the statement stays prepared.
// For a LIKE that no index serves, or whose rows are already narrowed.

#include "Database.h"

#include <QString>

namespace Db {

inline QString keptPattern(const Dialect &dialect)
{
    return dialect.kind() == Kind::SQLite ? QStringLiteral("+?") : QStringLiteral("?");
}

} // namespace Db
