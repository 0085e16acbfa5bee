#pragma once
// The department, salesman and settlement-method boxes of the wholesale bill windows beside the
// sale (order, return, replenishment list): filled from the code tables, following the header's
// codes, and writing the operator's choice into the header as an edit of the field.

#include "BillModel.h"
#include "RowSetModel.h"

#include <QObject>
#include <QHash>
#include <QString>

#include <functional>

class QComboBox;
class QGridLayout;
class QWidget;

class WholesaleHeader : public QObject {
    Q_OBJECT
public:
    /// `methodKinds` limits the settlement methods ("0,1" for the order); empty: all in use, and
    /// no method box at all when `withMethod` is false. `post` is the employees' post.
    WholesaleHeader(BillModel &bill, QWidget *owner, QGridLayout *grid, int row, const QString &personLabel,
                    const QString &post, bool withMethod, const QString &methodKinds = {});

    QComboBox *department() const { return m_department; }
    QComboBox *person() const { return m_person; }
    QComboBox *method() const { return m_method; }
    /// The settlement-method row (BM, MC, LX) of the current choice; empty when none.
    int methodKind() const;

    /// The boxes show the header's codes; enabled while the bill is editable.
    void refresh();

private:

    BillModel &m_bill;
    QString m_post;
    RowSetModel m_departments, m_people, m_methods;
    QComboBox *m_department = nullptr, *m_person = nullptr, *m_method = nullptr;
    bool m_filling = false;
};

class BillFormBase;
class DataGrid;

/// Shows the bill window as a modal window of its own until it is closed; `focus` gets the
/// focus when it is enabled.
void ShowModal(BillFormBase &form, bool maximized = false, QWidget *focus = nullptr);

/// The customer's balances in one line ("预收余额：…  应收余额：…  应付余额：…"), each left out when 0.
QString BalancesText(double advance, double receivable, double payable);
/// The lines to Excel, titled with the unit, the window and the bill's customer.
void ExportLinesOfCustomer(BillFormBase &form, BillModel &bill);

/// The settlement grid as the bills show it: number, method and amount, read-only.
void ShowSettlementColumns(DataGrid *grid);
/// The footers under the line grid: the sums of `quantities` with the quantity decimals and of
/// `amounts` with 2, "合  计" under the drug code.
QHash<QString, QString> LineFooters(const RowSet &lines, const QStringList &quantities, const QStringList &amounts);
/// Runs `refresh` whenever the lines change.
void OnLinesChanged(BillFormBase &form, const std::function<void()> &refresh);

/// The hot keys the wholesale windows share (101 number, 421 print formats, 701/702 neighbours,
/// 404 picture, 409 search, and on an unaudited bill 102 date, 111 department, 161 person,
/// 352 remark, 361 grid, 801 delete the line; 501/502 audit and un-audit while enabled). True
/// when `command` was one of them.
bool SharedBillHotKey(BillFormBase &form, int command, const QString &stockDepartment);

/// The source-bill picker ("参考单据") over `table` for the department and partner, captioned.
QString PickSourceBill(QWidget *owner, const QString &department, const QString &partner, const QString &table,
                       const QString &caption, int mode = 0);
