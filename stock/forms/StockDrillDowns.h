#pragma once
// What the stock reports open for the drug of a row: the ledger (its one window, reused), and the
// sales windows, which live above the stock windows and are installed by the sales windows'
// registration (absent, the command does nothing, until then).

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

namespace StockDrillDowns {

struct SalesWindows {
    /// 预订记录: the open sales-order reservations of the drug, shown modally.
    std::function<void(QWidget *owner, const QString &department, const QString &departmentName, const QString &drug,
                       const QString &drugName, const QString &batch)>
        reservations;
    /// 补货: the replenishment list `number` (empty for a new one), shown modally; the number of
    /// the list open when it closed.
    std::function<QString(QWidget *owner, const QString &number)> replenishment;
};
void InstallSalesWindows(SalesWindows windows);
const SalesWindows &Sales();

/// The operator may open the ledger: "admin", an operator without a menu-rights list, or one
/// whose list holds its menu item.
bool LedgerAllowed();
/// The ledger for the drug: its open window brought forward, else one created for 本月; the
/// department and warehouse when not "%", the batch and the dates when given; then its summary.
void ShowLedger(const QString &department, const QString &warehouse, const QString &drug, const QString &batch = {},
                const QDate &from = {}, const QDate &to = {});

/// 补货[&B]: the replenishment list kept under XSD/ID_BHD of Default.ini, and the number of the
/// list open at its close kept there again.
void ShowReplenishment(QWidget *owner);

} // namespace StockDrillDowns
