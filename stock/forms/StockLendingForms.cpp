/*
 * Runs both lending reports through one class, whose Kind picks the caption, condition key,
 * columns and query. Each run reads the dates and filter afresh and fills the frame's table.
 */
#include "forms/StockLendingForms.h"

#include "WindowRegistry.h"

#include <QDateEdit>

using StockLending::Kind;

namespace {

// Evaluated before the base class is built, so it takes the kind as a parameter; m_report is not
// set yet at that point.
ReportWindow::Options optionsOf(Kind report)
{
    ReportWindow::Options o;
    o.objectName = StockLending::FormName(report);
    o.caption = StockLending::Caption(report);
    o.conditionKey = StockLending::ConditionKey(report);
    o.columnSetUp = false;
    return o;
}

} // namespace

StockLendingWindow::StockLendingWindow(Kind report, QWidget *parent)
    : ReportWindow(optionsOf(report), parent), m_report(report)
{
    addCategoryList();
    // The page header shows the two days; the statements bind the whole days.
    setBareDates(true);
    defineResult(StockLending::Columns(report));
    setDrugPictureField(QStringLiteral("YPBM"));
}

void StockLendingWindow::run()
{
    StockLending::Run r;
    r.from = DateTimePicker1->date();
    r.to = DateTimePicker2->date();
    // The condition names its columns through the aliases Z and Y, which the statement that
    // receives it has to define.
    r.filter = standardFilter(QStringLiteral("Z.BMBM"), QStringLiteral("Y.LB"));
    StockLending::Summarise(m_report, table(), r);
    applyLayout();
}

namespace StockLendingWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("KC_JRMXB"), [] { return new TFormKc101; });
    r.registerSingle(QStringLiteral("KC_JCMXB"), [] { return new TFormKc102; });
}

} // namespace StockLendingWindows
