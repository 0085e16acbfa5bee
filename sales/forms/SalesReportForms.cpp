#include "forms/SalesReportForms.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "forms/CodePickLists.h"
#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using SalesReports::Kind;

namespace {

QString formNumber(Kind r)
{
    static const char *numbers[] = {"001", "002", "111", "101", "102", "108"};
    return QLatin1String(numbers[int(r)]);
}

bool isGrouped(Kind r) { return r == Kind::OrderSummary || r == Kind::SalesSummary; }

ReportWindow::Options optionsOf(Kind r)
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("FormXS") + formNumber(r);
    o.caption = SalesReports::Caption(r);
    o.conditionKey = SalesReports::ConditionKey(r);
    o.printKey = SalesReports::PrintKey(r);
    o.chart = isGrouped(r) || r == Kind::SalesByHour;
    return o;
}

} // namespace

SalesReportWindow::SalesReportWindow(Kind report, QWidget *parent)
    : ReportWindow(optionsOf(report), parent), m_report(report)
{
    setBareDates(report == Kind::OrderSummary || report == Kind::OrderDrugs || report == Kind::Replenishment);
    if (report == Kind::SalesByHour)
        useSingleDate(QStringLiteral("开单日期："));
    if (report == Kind::OrderDrugs || report == Kind::SalesDrugs || report == Kind::SalesByHour)
        addCategoryList();
    if (report == Kind::SalesDrugs) {
        DBLookupComboboxEh_HYJB = new QComboBox(this);
        DBLookupComboboxEh_HYJB->setObjectName(QStringLiteral("DBLookupComboboxEh_HYJB"));
        DMForm::ReportErrors([&] {
            DMForm::OpenMemberLevels(m_memberLevels, QStringLiteral("ALL"));
            for (int r = 0; r < m_memberLevels.rowCount(); ++r)
                DBLookupComboboxEh_HYJB->addItem(m_memberLevels.value(r, "MC").toString(), m_memberLevels.value(r, "BM"));
            DBLookupComboboxEh_HYJB->setCurrentIndex(DBLookupComboboxEh_HYJB->findData(QStringLiteral("%")));
        });
        addFilter(QStringLiteral("会员级别："), DBLookupComboboxEh_HYJB);
        addMarketingClassList();
        addManufacturerBox();
    }
    defineResult(SalesReports::Columns(report), QString(), SalesReports::Ranked(report));
    if (isGrouped(report))
        setGroupings(SalesReports::Groupings(report, FormDM->MainConnection.dialect()),
                     SalesReports::DefaultGrouping(report));
    if (SalesReports::Ranked(report))
        setRanking(SalesReports::Rankings(report), SalesReports::RankCode(report));
    if (report == Kind::OrderSummary)
        setChart(QStringLiteral("销售订货情况"), QStringLiteral("MC"), QStringLiteral("DHJE"),
                 ReportChart::excluding({QStringLiteral("BM"), QStringLiteral("MC")}, QStringLiteral("合计")));
    else if (report == Kind::SalesSummary)
        setChart(QStringLiteral("销售开单情况"), QStringLiteral("MC"), QStringLiteral("SXJE"),
                 ReportChart::only(QStringLiteral("Sort"), 1));
    else if (report == Kind::SalesByHour)
        setChart(QStringLiteral("销售开单情况"), QStringLiteral("YYSD"), QStringLiteral("SXJE"),
                 ReportChart::only(QStringLiteral("Sort"), 1));
    if (report == Kind::OrderDrugs || report == Kind::SalesDrugs || report == Kind::Replenishment)
        setDrugPictureField(QStringLiteral("YPBM"));
}

void SalesReportWindow::addManufacturerBox()
{
    Edit_SCCJ = new QLineEdit(this);
    Edit_SCCJ->setObjectName(QStringLiteral("Edit_SCCJ"));
    btChoiceSCCJ = new QToolButton(this);
    btChoiceSCCJ->setObjectName(QStringLiteral("btChoiceSCCJ"));
    btChoiceSCCJ->setText(QStringLiteral("..."));
    stSCCJ = new QLabel(this);
    stSCCJ->setObjectName(QStringLiteral("stSCCJ"));
    addFilter(QStringLiteral("生产厂家："), Edit_SCCJ);
    addFilter(QString(), btChoiceSCCJ);
    addFilter(QString(), stSCCJ);
    // The filter uses the name: a changed code has none until it is looked up again.
    connect(Edit_SCCJ, &QLineEdit::textEdited, stSCCJ, &QLabel::clear);
    connect(Edit_SCCJ, &QLineEdit::editingFinished, this, [this] { Edit_SCCJExit(true); });
    connect(btChoiceSCCJ, &QToolButton::clicked, this, &SalesReportWindow::btChoiceSCCJClick);
}

void SalesReportWindow::Edit_SCCJExit(bool fromEntry)
{
    const QString typed = Edit_SCCJ->text().trimmed();
    if (typed.isEmpty() || !stSCCJ->text().isEmpty())
        return;
    DMForm::ReportErrors([&] {
        QString sql = QStringLiteral("select BM,MC from BM_SCCJ where BM=?");
        Db::Params params{typed};
        if (fromEntry) {
            sql += QStringLiteral(" or ") + FormDM->MainConnection.dialect().likeCaseless(QStringLiteral("JP"));
            params << QStringLiteral("%") + Db::escapeLike(typed) + QStringLiteral("%");
        }
        const Db::Rows rows = FormDM->MainConnection.select(sql, params);
        if (rows.empty()) {
            FormDM->prompter().warn(QStringLiteral("无符合条件的生产厂家！"), QStringLiteral("提示："));
            return;
        }
        if (rows.size() == 1) {
            Edit_SCCJ->setText(rows.front().text("BM"));
            stSCCJ->setText(rows.front().text("MC"));
            return;
        }
        QString code, name;
        if (DMForm::ChooseManufacturer(code, name, typed)) {
            Edit_SCCJ->setText(code);
            stSCCJ->setText(name);
        }
    });
}

void SalesReportWindow::btChoiceSCCJClick()
{
    QString code, name;
    if (DMForm::ChooseManufacturer(code, name, QString())) {
        Edit_SCCJ->setText(code);
        stSCCJ->setText(name);
    }
}

void SalesReportWindow::run()
{
    SalesReports::Run r;
    r.period = period();
    r.grouping = grouping();
    r.allDepartments = departmentCode() == QLatin1String("%");
    if (m_report == Kind::SalesByHour) {
        r.filter.department(QStringLiteral("Z.BMBM"), departmentCode()).codePrefix(QStringLiteral("Y.LB"), categoryCode());
    } else {
        r.filter = standardFilter();
    }
    if (m_report == Kind::SalesDrugs) {
        r.filter.codePrefix(QStringLiteral("W.HYJB"), DBLookupComboboxEh_HYJB->currentData().toString())
            .equals(QStringLiteral("Y.YXFL"), marketingClass())
            .equals(QStringLiteral("Y.SCCJ"), stSCCJ->text());
        if (!r.allDepartments)
            r.stockDepartment = BLL_2::StockDepartment(departmentCode());
    }
    if (SalesReports::Summarise(m_report, table(), r))
        applyLayout();
}

QString SalesReportWindow::pageHeader() const
{
    switch (m_report) {
    case Kind::OrderSummary:
    case Kind::OrderDrugs:
        return ReportWindow::pageHeader();
    case Kind::SalesByHour:
        return QStringLiteral("开单日期:") + period().from;
    default:
        return QStringLiteral("开单日期:") + period().from + QStringLiteral("至") + period().to;
    }
}

QString SalesReportWindow::outputTitle() const
{
    if (isGrouped(m_report) && grouping())
        return windowTitle() + QLatin1Char('-') + grouping()->name;
    return windowTitle();
}

std::optional<QVariant> SalesReportWindow::reportVariable(const QString &name) const
{
    if (m_report == Kind::SalesByHour && name == QStringLiteral("开单日期"))
        return period().from;
    return ReportWindow::reportVariable(name);
}

void SalesReportWindow::groupingChanged()
{
    const ReportFrame::Grouping *g = grouping();
    if (g && g->name == QStringLiteral("年月"))
        choosePeriod(m_report == Kind::OrderSummary ? QStringLiteral("上旬") : QStringLiteral("今年"));
}

// ---- registration -------------------------------------------------------------------------------

namespace SalesReportWindows {

void Register()
{
    SalesReports::RegisterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("XS_DD_HZB"), [] { return new TFormXS001; });
    r.registerSingle(QStringLiteral("XS_DD_MXB"), [] { return new TFormXS002; });
    r.registerSingle(QStringLiteral("XS_BH_MXB"), [] { return new TFormXS111; });
    r.registerSingle(QStringLiteral("XS_KD_HZB"), [] { return new TFormXS101; });
    r.registerSingle(QStringLiteral("XS_KD_MXB"), [] { return new TFormXS102; });
    r.registerSingle(QStringLiteral("XS_KD_RBB"), [] { return new TFormXS108; });
}

} // namespace SalesReportWindows
