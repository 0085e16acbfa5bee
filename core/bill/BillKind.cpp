/*
 * Supplies the defaults behind two optional declarations of a kind: its guard columns and its
 * settled amounts.
 */
#include "BillKind.h"

#include "BillState.h"

QStringList BillKind::effectiveGuardColumns() const
{
    return guardColumns.isEmpty() ? BLL_2::BillGuardColumns(code) : guardColumns;
}

QStringList BillKind::effectiveSettledAmounts() const
{
    if (!settledAmounts.isEmpty() || !hasSettlement)
        return settledAmounts;
    return {QStringLiteral("EJS"), QStringLiteral("XJS")};
}
