#pragma once
// Rules of the hierarchical code tables that every code-table editor shares: the next free code
// of a new row, the check that a code is still used before its row is deleted, and the default
// member level.

#include <QString>

namespace BLL_1 {

/// The next free code under Parent in Table, or an empty text when there is none (the editor then
/// lets the operator type one). Code is the caller's starting point: it wins over the largest
/// existing code when it is larger (a longer text counts as larger). Kind chooses the parent
/// scope: "" (whole table), "lx", "dwlx" (by number), "fl", "ck", "dq", "smz", "cmz", "ssks" (by
/// code), "ssbm", "bmbm", "ckbm", "lb" (codes beginning with Parent). Parent "*" is the top level.
/// The tail after Parent (or the whole code) must be digits; it is counted up keeping its width.
QString NextTableCode(const QString &Code, const QString &Parent, const QString &FirstSuffix,
                      const QString &Table, const QString &Kind);

/// True, after the warning "该[Caption]在[<table caption>]中已使用，不能删除！", when Value is
/// still held in ColumnName of any table that the account set's catalogue (GG_TB_MX) gives that
/// column; only the first table found is reported.
bool CheckCodeInUse(const QString &ColumnName, const QString &Value, const QString &Caption);

/// The default member level: the level of BM_HYJB with the highest discount rate `ZK` (the least
/// discount), ties by code. Without any level only PriceField ("零售价") and Discount ("100") are
/// set.
void TopMemberLevel(QString &Code, QString &PriceField, QString &SB_FLAG, QString &SJ_FLAG, QString &Discount);

} // namespace BLL_1
