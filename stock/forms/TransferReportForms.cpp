/*
 * Four transfer report windows run on one class that is told apart by the report kind given to its
 * constructor. The constructor builds the filter controls and defines the result columns. run()
 * then copies the controls into a TransferReports::Run, lets Summarise fill the table and finishes
 * the layout. The bill number box exists for the detail kinds alone, so a null Edit_ID marks a
 * summary. reportVariable() gives the chosen departments and warehouses to the printed report, and
 * Register() ties the menu keys to the windows.
 */
#include "forms/TransferReportForms.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GridFooter.h"
#include "ReportErrors.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using TransferReports::Kind;

namespace {

// The base class is constructed before m_report is set, so the options are worked out from the
// kind alone and not from the window.
ReportWindow::Options optionsOf(Kind report)
{
    ReportWindow::Options o;
    o.objectName = TransferReports::FormName(report);
    o.caption = TransferReports::Caption(report);
    o.printKey = TransferReports::PrintKey(report);
    o.departments = false;
    o.columnSetUp = !TransferReports::IsSummary(report);
    return o;
}

} // namespace

TransferReportWindow::TransferReportWindow(Kind report, QWidget *parent)
    : ReportWindow(optionsOf(report), parent), m_report(report)
{
    const bool in = TransferReports::IsIn(report);
    // The last argument is opposite for the two department lists: an out report passes true for
    // the sending side, an in report for the receiving side. Each department list has to exist
    // before its warehouse list, which is built on it.
    DBLookupComboboxEh_DCBM = addDepartmentList("DBLookupComboboxEh_DCBM", QStringLiteral("调出部门："), !in);
    DBLookupComboboxEh_DCCK =
        addWarehouseListFor(DBLookupComboboxEh_DCBM, "DBLookupComboboxEh_DCCK", QStringLiteral("调出仓库："));
    DBLookupComboboxEh_DRBM = addDepartmentList("DBLookupComboboxEh_DRBM", QStringLiteral("调入部门："), in);
    DBLookupComboboxEh_DRCK =
        addWarehouseListFor(DBLookupComboboxEh_DRBM, "DBLookupComboboxEh_DRCK", QStringLiteral("调入仓库："));
    addFilterRow();
    addCategoryList();
    setBareDates(true);
    if (TransferReports::IsSummary(report)) {
        // The money columns depend on m_franchise, so it is looked up before defineResult. It
        // keeps its initial false if the lookup throws, and in the detail reports, which do not
        // ask for it.
        DMForm::ReportErrors([&] { m_franchise = BLL_2::IsFranchiseDepartment(FormDM->SessionOperator.Department); });
        defineResult(TransferReports::Columns(
                         report, TransferReports::MoneyColumnsShown(m_franchise, FormDM->GlobalSettings.CostsHidden)),
                     TransferReports::CostColumns(report));
    } else {
        addDrugBox();
        addManufacturerBox();
        Edit_ID = new QLineEdit(this);
        Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
        addFilter(QStringLiteral("单据号码："), Edit_ID);
        defineResult(TransferReports::Columns(report), TransferReports::CostColumns(report));
        DBGridEh1->gridLayout().setFooterShown(true);
    }
    setDrugPictureField(QStringLiteral("YPBM"));
}

void TransferReportWindow::run()
{
    TransferReports::Run r;
    r.from = DateTimePicker1->date();
    r.to = DateTimePicker2->date();
    r.sendingDepartment = codeOf(DBLookupComboboxEh_DCBM);
    r.sendingWarehouse = codeOf(DBLookupComboboxEh_DCCK);
    r.receivingDepartment = codeOf(DBLookupComboboxEh_DRBM);
    r.receivingWarehouse = codeOf(DBLookupComboboxEh_DRCK);
    r.category = categoryCode();
    // A summary has no Edit_ID, so the bill number, drug and manufacturer conditions stay at the
    // defaults of Run.
    if (Edit_ID) {
        r.billId = Edit_ID->text().trimmed();
        r.drugCode = drugCode();
        r.manufacturer = manufacturerName();
    }
    TransferReports::Summarise(m_report, table(), r);
    applyLayout();
    if (TransferReports::IsSummary(m_report)) {
        // A franchise department sees what it pays, never the sender's cost.
        if (m_franchise)
            for (const char *f : {"DBCB", "DBCE"})
                retitle(QLatin1String(f), result().field(QLatin1String(f))->label, false);
        return;
    }
    result().field(QStringLiteral("RQ"))->displayFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    result().field(QStringLiteral("YXQZ"))->displayFormat = QStringLiteral("yyyy/MM/dd");
    // The two date formats were written straight into the fields, so the change has to be
    // announced afterwards.
    result().fieldsChanged();
    DMForm::SetGridFooterSums(DBGridEh1->gridLayout(), QStringLiteral("ID"), QStringLiteral("SL,JE"));
}

// Names are matched exactly, and one that is not listed here goes on to the base class. Department
// texts are trimmed, warehouse texts are passed as displayed.
std::optional<QVariant> TransferReportWindow::reportVariable(const QString &name) const
{
    if (name == QStringLiteral("调出部门"))
        return DBLookupComboboxEh_DCBM->currentText().trimmed();
    if (name == QStringLiteral("调入部门"))
        return DBLookupComboboxEh_DRBM->currentText().trimmed();
    if (name == QStringLiteral("调出仓库"))
        return DBLookupComboboxEh_DCCK->currentText();
    if (name == QStringLiteral("调入仓库"))
        return DBLookupComboboxEh_DRCK->currentText();
    return ReportWindow::reportVariable(name);
}

namespace TransferReportWindows {

void Register()
{
    TransferReports::RegisterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("KC_DCHZB"), [] { return new TFormKc106; });
    r.registerSingle(QStringLiteral("KC_DCMXB"), [] { return new TFormKc107; });
    r.registerSingle(QStringLiteral("KC_DRHZB"), [] { return new TFormKc108; });
    r.registerSingle(QStringLiteral("KC_DRMXB"), [] { return new TFormKc109; });
}

} // namespace TransferReportWindows
