#pragma once
// The operation log GG_LOG: one row per logged action of an operator.

#include <QString>

namespace DMForm {

/// Inserts one GG_LOG row with `content`, the operator, this computer and the server's time
/// (which also refreshes the working date). Does nothing when MainConnection is not open. An
/// error of the insert is swallowed, and inside a transaction it leaves the transaction usable:
/// logging never stops the caller. An error asking the server's time reaches the caller.
void WriteOperationLog(const QString &content);

} // namespace DMForm
