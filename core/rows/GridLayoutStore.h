#pragma once
// The operators' stored grid layouts: the columns of GG_TB_GS and the frozen count of GG_TB_LS,
// each under (operator code, layout key).

#include "RowSet.h"
#include "Database.h"

#include <QString>

#include <optional>

namespace GridLayoutStore {

/// The GG_TB_GS rows of the operator and layout key in XH order.
Db::Rows columnRows(const QString &operatorCode, const QString &layoutKey);
/// LS of the operator's GG_TB_LS row for the key; nullopt when there is no row (a null LS is 0).
std::optional<int> frozenCount(const QString &operatorCode, const QString &layoutKey);
/// Replaces the operator's rows for the key by `columns` (fields XH, DisplayName_Old,
/// DisplayName_New, DisplayWidth, AllowDisplay) and, when `frozen` is given, the GG_TB_LS row,
/// all in one transaction on MainConnection. Throws Db::Error after rolling back.
void save(const QString &operatorCode, const QString &layoutKey, const RowSet &columns, std::optional<int> frozen);

} // namespace GridLayoutStore
