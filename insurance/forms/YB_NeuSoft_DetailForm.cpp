/*
 * Lists the locally stored insurance settlements of a period, filtered by card number and
 * insurance type, with totals in the footer. run() fetches the rows through a static function of
 * the vendor module, so no module object is needed, and fills the table by the names in
 * detailColumns(). The same list defines the grid, which keeps columns and data in step.
 * Cancelling works on the current row of the result.
 */
#include "YB_NeuSoft_DetailForm.h"

#include "DataModule.h"
#include "GridFooter.h"
#include "forms/DataGrid.h"
#include "InsuranceSwitchboard.h"
#include "NeuSoftModule.h"
#include "InsuranceWindows.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

using ReportFrame::Column;

std::vector<Column> detailColumns()
{
    auto text = [](const char *n, const char *l) { return Column{QLatin1String(n), QString::fromUtf8(l), FieldKind::Text, 30}; };
    auto amount = [](const char *n, const char *l) { return Column{QLatin1String(n), QString::fromUtf8(l), FieldKind::Bcd}; };
    return {text("VisitNumber", "门诊号"),       text("PersonNumber", "医保卡号"), text("PersonName", "姓名"),
            text("PersonSex", "性别"),           text("PersonAge", "年龄"),        text("InsuranceType", "参保类别"),
            amount("HJ", "总金额"),              amount("TCZF", "统筹支付"),       amount("GRZF", "账户支付"),
            amount("GWYBZ", "公务员补助"),       amount("DETC", "大额理赔"),       amount("JGDZ", "机构垫支"),
            amount("ZFZF", "自费支付"),          {QStringLiteral("SettlementDate"), QStringLiteral("交易日期"), FieldKind::DateTime},
            text("SettlementNumber", "交易流水号"), text("DJID", "销售单编号")};
}

} // namespace

TFormYB_NeuSoft_Detail::TFormYB_NeuSoft_Detail(QWidget *parent) : ReportWindow(InsuranceWindows::ReportOptions("TFormYB_NeuSoft_Detail", "医保本地结算明细表"), parent)
{
    Edit_YBKH = new QLineEdit(this);
    Edit_YBKH->setObjectName(QStringLiteral("Edit_YBKH"));
    addFilter(QStringLiteral("医保卡号："), Edit_YBKH);
    ComboBox_CBLB = new QComboBox(this);
    ComboBox_CBLB->setObjectName(QStringLiteral("ComboBox_CBLB"));
    // run() passes the index unchanged, so the position is the filter value: 0 stands for all
    // types and "2.居民医保" is 2.
    ComboBox_CBLB->addItems({QStringLiteral("0.全部"), QStringLiteral("1.职工医保"), QStringLiteral("2.居民医保"),
                             QStringLiteral("3.离休干部")});
    addFilter(QStringLiteral("参保类别："), ComboBox_CBLB);
    tbCancel = addReportButton("tbCancel", QStringLiteral("取消交易[&C]"));
    connect(tbCancel, &QAction::triggered, this, &TFormYB_NeuSoft_Detail::tbCancelClick);
    defineResult(detailColumns());
}

void TFormYB_NeuSoft_Detail::run()
{
    // Emptied first, so nothing of an earlier query remains when the insurance is not configured.
    table().clear();
    if (!DMForm::IsInsuranceConfigured())
        return;
    QStringList fields;
    // Taken from the column list itself, so a column added there is also asked for here.
    for (const Column &c : detailColumns())
        fields << c.name;
    const ReportFrame::Period p = ReportFrame::Period::of(DateTimePicker1->date(), DateTimePicker2->date());
    table().append(TFormYB_NeuSoft::LocalSettlements(p.from, p.to, Edit_YBKH->text().trimmed(), ComboBox_CBLB->currentIndex()),
                   fields);
    applyLayout();
    // The summed names repeat the seven amount columns of detailColumns(); an amount column added
    // or renamed there has to be changed here too.
    DMForm::SetGridFooterSums(DBGridEh1->gridLayout(), QStringLiteral("VisitNumber"), QStringLiteral("HJ,TCZF,GRZF,GWYBZ,DETC,JGDZ,ZFZF"));
}

void TFormYB_NeuSoft_Detail::tbCancelClick()
{
    if (result().isOpen())
        TFormYB_NeuSoft::CancelCurrentRow(result());
}

// Reads the pickers at the time of the call, so a date changed after the last run appears in the
// header at once.
QString TFormYB_NeuSoft_Detail::pageHeader() const
{
    return QStringLiteral("日期范围:") + DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
           + DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
}
