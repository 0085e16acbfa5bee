#pragma once
// The small database chores of the forms: the name of a code, one value of one row, whether a row
// or a code exists, the distinct values of a column, and the standard look-up lists behind the
// department, warehouse, employee, carrier, member-level and account drop-downs.
//
// Table and column names come from program code and are checked as plain identifiers (a wrong
// one throws std::invalid_argument); every value is a bound parameter.
//
// Look-up lists are the caller's RowSetModel, never written back to the database: the loaders
// append display-only rows and indent `MC`. With `allRow` "ALL" a list gets the row BM "%" /
// MC "全部" first; a condition on such a code is built with CodeLikeCondition, which takes "%" as
// "every code" and any other code as a literal prefix.

#include "RowSetModel.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace DMForm {

/// The code of the "all" row of the look-up lists, and its name.
inline const QString kAllCode = QStringLiteral("%");
inline const QString kAllName = QStringLiteral("全部");

// ---- single values ---------------------------------------------------------------------------

/// MC of the row of `table` whose BM is `code`. Empty for a null code (the database is not
/// asked), for a code without row, and on any database error.
QString LookupName(const QString &table, const QVariant &code);
/// The name of the employee `code` (MC of BM_YG); the administrator's code "0000", which has no
/// employee row, is "管理员", as at the login. Empty as LookupName otherwise.
QString EmployeeName(const QVariant &code);
/// `field` of the first row of `table` whose `keyField` equals `keyValue`; empty when none.
QString LookupValue(const QString &table, const QString &field, const QString &keyField, const QVariant &keyValue);
/// True when a row of `table` has `value` in `field`.
bool RowExists(const QString &table, const QString &field, const QVariant &value);
/// True, after the warning "该编码已存在!" (caption "提示："), when `table` has a row with BM `code`.
bool CodeExists(const QString &table, const QString &code);
/// KMBM of the first fixed account (GG_KM) whose name ends with `nameTail` ("管理费用"); empty
/// when none.
QString FindAccountCode(const QString &nameTail);

// ---- drop-down values ------------------------------------------------------------------------

/// The non-empty values of the first column of "select distinct " + `sqlTail` (such as
/// "TSYY from GSP_TSTZD"), in the order returned. `sqlTail` is program text; values it compares
/// with go in `params`.
QStringList DistinctValues(const QString &sqlTail, const Db::Params &params = {});

/// The condition a look-up code puts on `column`: `prefix` ("and" or "where") + a LIKE of the
/// code as a literal prefix, so a department code also takes its sub-departments. The code "%"
/// of the "all" row matches every non-null code. `column` may be qualified ("Z.BMBM").
SqlCondition CodeLikeCondition(const QString &column, const QString &code,
                               const QString &prefix = QStringLiteral("and"));

// ---- drugs by a typed text -------------------------------------------------------------------

/// The drugs a typed text names on `db`: its code or barcode, or pinyin initials or name that
/// contain it (with `approvalNumber` the approval number PZWH too), in category and code order;
/// `exact` (a code from the pick-list): the drug of that code. Disabled drugs are found too.
/// Throws Db::Error.
Db::Rows FindDrugsByText(Db::Connection &db, const QString &text, bool exact, bool approvalNumber = false);

// ---- look-up lists ---------------------------------------------------------------------------

/// The employees in use (BM, MC) in department and code order. With employee limiting
/// (GG_XTBL.Limit_YG) only those of departments beginning with `deptPrefix` (unless it is empty
/// or "%"); with post limiting (Limit_GW) only those whose post GW contains one of `posts` (a
/// comma text: commas and blanks separate, double quotes group).
void OpenEmployees(RowSetModel &query, const QString &deptPrefix, const QString &posts, const QString &allRow = {});
/// The departments in use (BM, MC, CC, FL, LX, XZ, MZ, DBJ) in code order, `MC` indented four
/// spaces per level and `MZ` the plain name; without clinics ("科室") when told, and only the
/// operator's own departments with `ownScope`. An empty session department becomes the first one
/// listed.
void OpenDepartments(RowSetModel &dataSet, bool noClinics, bool ownScope, const QString &allRow = {});
/// The warehouses in use of a department (BM, MC); a department without any offers its default
/// warehouse, department code + "01", "默认仓库".
void OpenWarehouses(RowSetModel &query, const QString &deptCode, const QString &allRow = {});
/// Runs the caller's statement of a code tree (with BM, MC and the level CC) and indents `MC`
/// four spaces per level.
void IndentTree(RowSetModel &query, const QString &sql, const Db::Params &params = {}, const QString &allRow = {});
/// The carriers of GSP_CYDW: ID, BM (their ID as text; DH is not used), MC, in ID order.
void OpenCarriers(RowSetModel &query, const QString &allRow = {});
/// The member levels (BM, MC) in code order.
void OpenMemberLevels(RowSetModel &query, const QString &allRow = {});
/// Runs the caller's account statement; `mode` "fc" indents `MC` two spaces per level. With a
/// `year` the audited opening-balance bill of that year is merged in: every line whose FL is not
/// "*" adds its NC_JF, NC_DF, LJ_JF and LJ_DF to the account's row (found by ID = KMID, appended
/// when missing), and the row's NC and YE become the opening balance and balance of the
/// account's lines in their direction (debit "借": JF - DF, else DF - JF), each only when not 0.
void LoadAccountTree(RowSetModel &query, const QString &sql, const Db::Params &params, const QString &mode,
                     const QString &year);

} // namespace DMForm
