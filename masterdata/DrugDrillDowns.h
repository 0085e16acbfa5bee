#pragma once
// What the drill-down windows of one drug read: its purchase-in and sales-out history, its
// borrowed-in and lent-out records and its stock over departments and warehouses. Plain
// routines over the main connection; every value is bound, the department scope of the operator
// comes from DMForm::DepartmentScopeClause.

#include "RowSetModel.h"
#include "Database.h"

#include <QDate>
#include <QString>

namespace DrugDrillDowns {

/// The total row's text in ID (history) or LX (borrow records): two blanks in the middle.
inline const QString kTotalText = QStringLiteral("合  计");

/// The seven strings the history windows take; "%" (codes) and "全部" (names) mean all.
struct DrugScope {
    QString deptCode = QStringLiteral("%");
    QString deptName = QStringLiteral("全部");
    QString warehouseCode = QStringLiteral("%");
    QString warehouseName = QStringLiteral("全部");
    QString drugCode;
    QString drugName;
    /// "%" for every batch, otherwise one batch number (matched as it is written).
    QString batchPattern = QStringLiteral("%");
};

/// "[部门:" ... "][仓库:" ... "][品名:" ... "][批号:" ... "]".
QString CaptionSuffix(const DrugScope &scope);

enum class HistoryKind { PurchaseIn, SalesOut };

/// The audited lines of the drug in the purchase receipts or the sales outbound bills dated
/// from `from` to `to` (both days whole), newest first, followed by the total row (ID "合  计"
/// and the sums of SL, JE, SE and HJ). The dataset's fields are the statement's columns; the
/// first row is current.
void LoadHistory(RowSetModel &dataSet, HistoryKind kind, const DrugScope &scope, const QDate &from, const QDate &to);

enum class BorrowKind { BorrowedIn, LentOut };

/// Declares the fields of a borrow record (SORT hidden, RQ, LX, ID, DWMC, the three quantities,
/// BMMC, JBRMC, BZ) and fills it: the opening-stock lines, the other bills of kind "0", the
/// other bills of kind "1" that settle them, and the total record first (it has no date), then
/// by date, source and bill number. The first row is current.
void LoadBorrowRecord(RowSetModel &dataSet, BorrowKind kind, const DrugScope &scope);

/// The available stock of the drug summed per department and warehouse (BMBM, BMMC, CKBM,
/// CKMC, KCSL). Department "%" means every department the operator may see (all with the right
/// SEE_ALL_KC); any other code exactly that department.
Db::Rows StockDistribution(const QString &drugCode, const QString &deptCode);

/// How far a typed drug text reaches.
enum class DrugMatch {
    Code,          ///< BM equal to the text
    CodeOrPinyin,  ///< BM or TM equal, or JP containing the text
    Everything,    ///< also MC and PZWH containing the text
};

/// The drugs a typed text names, ordered by LB, BM. Contained text is matched literally and
/// without regard to case. Drugs marked BJ "*" only with the right SEE_ALL_YP.
Db::Rows FindDrugs(const QString &text, DrugMatch match);

} // namespace DrugDrillDowns
