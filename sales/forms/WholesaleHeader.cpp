/*
 * Ties the department, person and optional settlement-method boxes of a bill window to the bill's
 * header row, and adds helpers for bill windows. A user's choice is written to header row 0, then
 * refresh() reads the header back into the boxes, so the bill stays the one source of what they
 * show. The free functions keep no state of their own: they act on the form, bill or grid handed
 * to them.
 */
#include "forms/WholesaleHeader.h"
#include "BillGridDataSet.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "SourceBillList.h"
#include "Decimal.h"
#include "NumberFormat.h"
#include "forms/BillFormBase.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/CX_CKDJForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"

#include <QPushButton>

#include <QComboBox>
#include <QEventLoop>
#include <QPointer>
#include <QGridLayout>
#include <QLabel>

namespace {
// For ASCII names and SQL only: fromLatin1 turns each byte into one character, so Chinese text has
// to go through QStringLiteral.
QString S(const char *latin) { return QString::fromLatin1(latin); }
// A code that is not in the list makes findData return -1, which blanks the box instead of leaving
// the previous choice standing.
void setCombo(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }
} // namespace

// Takes columns 0 to 4 of the grid row, and 5 and 6 as well when withMethod is set. The header
// values are not read here, and the person list stays empty until refresh() runs.
WholesaleHeader::WholesaleHeader(BillModel &bill, QWidget *owner, QGridLayout *grid, int row, const QString &personLabel,
                                 const QString &post, bool withMethod, const QString &methodKinds)
    : QObject(owner), m_bill(bill), m_post(post)
{
    const auto combo = [owner](const char *name) {
        auto *box = new QComboBox(owner);
        box->setObjectName(S(name));
        return box;
    };
    m_department = combo("DBLookupComboboxEh_BM");
    grid->addWidget(new QLabel(QStringLiteral("部门"), owner), row, 0);
    grid->addWidget(m_department, row, 1, 1, 2);
    m_person = combo("DBLookupComboboxEh_JBR");
    grid->addWidget(new QLabel(personLabel, owner), row, 3);
    grid->addWidget(m_person, row, 4);
    // A failed query is reported and construction goes on, so the boxes still exist, possibly with
    // empty lists.
    try {
        DMForm::OpenDepartments(m_departments, false, true);
        if (withMethod) {
            QString sql = S("select BM,MC,LX from BM_JSFS where QY_FLAG=?");
            // Spliced in as SQL text, not bound: "1,2" gives "and LX in (1,2)". An empty string
            // leaves the filter out.
            if (!methodKinds.isEmpty())
                sql += S(" and LX in (") + methodKinds + S(")"); // a fixed list of the window's own
            m_methods.load(bill.connection().select(sql + S(" order by BM"), {S("T")}));
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    m_filling = true;
    for (int r = 0; r < m_departments.rowCount(); ++r)
        m_department->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    if (withMethod) {
        m_method = combo("DBLookupComboboxEh_JSFS");
        grid->addWidget(new QLabel(QStringLiteral("结算方式"), owner), row, 5);
        grid->addWidget(m_method, row, 6);
        // Items are added in row order without gaps; methodKind() relies on a box index being the
        // same row in m_methods.
        for (int r = 0; r < m_methods.rowCount(); ++r)
            m_method->addItem(m_methods.value(r, S("MC")).toString(), m_methods.value(r, S("BM")));
    }
    m_filling = false;
    const auto edited = [this](QComboBox *box, const char *field) {
        // activated fires only when the user picks an item, not on setCurrentIndex, so refresh()
        // filling the boxes does not write back to the bill.
        connect(box, &QComboBox::activated, this, [this, box, field] {
            if (m_filling || !m_bill.isOpen() || m_bill.isAudited())
                return;
            m_bill.header().edit(0, S(field), box->currentData());
            // Must follow the edit: refresh() takes the department from the header, and a new
            // department needs its own person list.
            refresh();
        });
    };
    edited(m_department, "BMBM");
    edited(m_person, "JBRBM");
    if (m_method)
        edited(m_method, "JSFSBM");
}

// The LX of the chosen settlement method, or -1 when the window has no method box or nothing is
// selected.
int WholesaleHeader::methodKind() const
{
    const int i = m_method ? m_method->currentIndex() : -1;
    return i >= 0 && i < m_methods.rowCount() ? m_methods.value(i, S("LX")).toInt() : -1;
}

// Shows the bill's header in the boxes and enables them only while the bill is editable. Without a
// header row the codes passed on are empty. m_filling stops a nested call from starting over.
void WholesaleHeader::refresh()
{
    if (m_filling)
        return;
    m_filling = true;
    const BillRowSet &h = m_bill.header();
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.value(0, S("BMBM")).toString() : QString();
    setCombo(m_department, department);
    DMForm::ShowEmployees(m_person, m_people, department, m_post, open ? h.value(0, S("JBRBM")).toString() : QString(),
                          open ? h.value(0, S("JBRMC")).toString() : QString(), false);
    if (m_method)
        setCombo(m_method, open ? h.value(0, S("JSFSBM")).toString() : QString());
    const bool editable = m_bill.controls().editable;
    for (QComboBox *box : {m_department, m_person, m_method})
        if (box)
            box->setEnabled(editable);
    m_filling = false;
}

// Returns the id the dialog leaves in SelectedBillId; the result of exec() is not consulted. If
// the columns cannot be loaded, the error is shown and an empty string comes back without opening
// the dialog.
QString PickSourceBill(QWidget *owner, const QString &department, const QString &partner, const QString &table,
                       const QString &caption, int mode)
{
    // Declared before the dialog, which holds a pointer to it, so that it is destroyed after the
    // dialog.
    RowSetModel list;
    try {
        SourceBillList::describeColumns(list, table,
                                        {S("ID"), S("RQ"), S("DWMC"), S("BMMC"), S("JBRMC"), S("ZSL"), S("ZJE"), S("ZSE"),
                                         S("ZHJ"), S("ZDR"), S("SHR"), S("BZ")});
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return {};
    }
    TFormCX_CKDJ dialog(owner, department, partner, table, caption, &list, mode);
    dialog.exec();
    return dialog.SelectedBillId;
}

// True means the command belongs to this function, even if the bill's state made it do nothing:
// 801 on an audited bill removes no line yet returns true. False leaves the command to the caller.
bool SharedBillHotKey(BillFormBase &form, int command, const QString &stockDepartment)
{
    BillModel &m = form.model();
    const bool open = m.isOpen();
    const bool editable = open && !m.isAudited();
    // Widgets are found by object name, so a form without that widget simply ignores the key.
    const auto focus = [&form](const char *name) {
        if (QWidget *w = form.findChild<QWidget *>(S(name)))
            w->setFocus();
    };
    const int row = m.lines().currentRow();
    switch (command) {
    case 101: focus("Edit_ID"); return true;
    case 421: DMForm::EditPrintFormats(S("DJ"), m.kind().rightsCode(), &form); return true;
    case 701: form.PriorBillClick(); return true;
    case 702: form.NextBillClick(); return true;
    case 404:
        if (open && row >= 0)
            DMForm::ShowDrugPicture(m.lines().value(row, S("YPBM")).toString().trimmed(), stockDepartment);
        return true;
    case 409: if (open) DMForm::SearchDrug(m.lines(), 0); return true;
    case 102: if (editable) focus("DateTimePicker1"); return true;
    case 111: if (editable) focus("DBLookupComboboxEh_BM"); return true;
    case 161: if (editable) focus("DBLookupComboboxEh_JBR"); return true;
    case 352: if (editable) focus("Edit_BZ"); return true;
    case 361: if (editable) form.lineGrid()->setFocus(); return true;
    // Auditing depends on the bill's own controls, not on editable, because 502 has to work on a
    // bill that is already audited.
    case 501: if (open && m.controls().audit) form.btOKClick(); return true;
    case 502: if (open && m.controls().unaudit) form.btNotOKClick(); return true;
    case 801: if (editable && row >= 0) m.removeLine(row); return true;
    default: return false;
    }
}

// Blocks in a local event loop until the form is closed or destroyed. The form is only hidden
// afterwards, never deleted, so ownership stays with the caller.
void ShowModal(BillFormBase &form, bool maximized, QWidget *focus)
{
    // Both settings come before showing: changing a window flag hides a widget, and a new modality
    // takes effect only at the next show.
    form.setWindowFlag(Qt::Window);
    form.setWindowModality(Qt::ApplicationModal);
    QPointer<BillFormBase> self(&form);
    QEventLoop loop;
    QObject::connect(&form, &BillFormBase::closed, &loop, &QEventLoop::quit);
    // Without this, a form deleted while open would leave the loop running; the QPointer then
    // keeps hide() off the dead object.
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (maximized)
        form.showMaximized();
    else
        form.show();
    if (focus && focus->isEnabled())
        focus->setFocus();
    loop.exec();
    if (self)
        form.hide();
}

// Zero balances are left out, so (120.5, 0, 30) gives "预收余额：120.50  应付余额：30.00" and three zeros
// give an empty string.
QString BalancesText(double advance, double receivable, double payable)
{
    QStringList parts;
    if (advance != 0)
        parts << QStringLiteral("预收余额：") + QString::number(advance, 'f', 2);
    if (receivable != 0)
        parts << QStringLiteral("应收余额：") + QString::number(receivable, 'f', 2);
    if (payable != 0)
        parts << QStringLiteral("应付余额：") + QString::number(payable, 'f', 2);
    return parts.join(QStringLiteral("  "));
}

void ExportLinesOfCustomer(BillFormBase &form, BillModel &bill)
{
    DMForm::ExportDataSetToExcel(form.lineData(),
                                 FormDM->GlobalSettings.DWMC + form.windowTitle() + QStringLiteral("-")
                                     + bill.header().text(QStringLiteral("DWMC")),
                                 QStringLiteral("黑体"), 18, &form);
}

// Replaces whatever columns the grid had, so repeated calls do not pile up duplicates. A null grid
// is accepted.
void ShowSettlementColumns(DataGrid *grid)
{
    if (!grid)
        return;
    GridLayout &settlement = grid->gridLayout();
    settlement.beginUpdate();
    settlement.clearColumns();
    settlement.addColumn(S("XH"), QStringLiteral("序号"), 40);
    settlement.addColumn(S("MC"), QStringLiteral("结算方式"), 120);
    settlement.addColumn(S("JSJE"), QStringLiteral("结算金额"), 90);
    for (int i = 0; i < settlement.columnCount(); ++i)
        settlement.column(i).readOnly = true;
    settlement.endUpdate();
}

// Footer texts keyed by field name. Quantities use the configured number of decimals, amounts
// always two; with no lines the sums are zero.
QHash<QString, QString> LineFooters(const RowSet &lines, const QStringList &quantities, const QStringList &amounts)
{
    const auto sumOf = [&lines](const QString &field) {
        // Summed as Decimal and converted once at the end, so binary rounding errors do not build
        // up over many rows.
        Decimal total;
        for (int row = 0; row < lines.rowCount(); ++row)
            total += Decimal::fromVariant(lines.value(row, field));
        return total.toDouble();
    };
    QHash<QString, QString> texts;
    // The XS footer shows the total of SL: lines with SL 2 and 3 put 5 under XS.
    for (const QString &f : quantities)
        texts.insert(f, DMForm::FormatNumber(12, FormDM->GlobalSettings.QuantityDecimals, false,
                                             sumOf(f == QLatin1String("XS") ? S("SL") : f)));
    for (const QString &f : amounts)
        texts.insert(f, DMForm::FormatNumber(12, 2, false, sumOf(f)));
    // Inserted last, so the label wins over a sum requested for the same column.
    texts.insert(S("YPBM"), QStringLiteral("合  计"));
    return texts;
}

// All four signals are needed, since a model reset does not announce itself as inserted or removed
// rows. The connections end with the form. refresh is not run here at once, and one that edits the
// lines would trigger itself again.
void OnLinesChanged(BillFormBase &form, const std::function<void()> &refresh)
{
    BillRowSet &lines = form.model().lines();
    QObject::connect(&lines, &QAbstractItemModel::modelReset, &form, refresh);
    QObject::connect(&lines, &QAbstractItemModel::rowsInserted, &form, refresh);
    QObject::connect(&lines, &QAbstractItemModel::rowsRemoved, &form, refresh);
    QObject::connect(&lines, &QAbstractItemModel::dataChanged, &form, refresh);
}
