/*
 * Downloads one part of the insurer's reconciliation of a day and sets the matching local sale
 * beside each row. run() sends the chosen types, the date and the last serial number, then looks
 * each returned serial up in `YB_JSXX`. The status that comes back decides what the next run does:
 * it either starts over or continues from the serial left in Edit_MBLSH. That box is the only
 * paging state, so it must survive between runs. Cancelling works on the grid's current row.
 */
#include "YB_NeuSoft_CheckForm.h"

#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "NeuSoftModule.h"
#include "InsuranceWindows.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

using ReportFrame::Column;

std::vector<Column> checkColumns()
{
    auto text = [](const char *n, const char *l) { return Column{QLatin1String(n), QString::fromUtf8(l), FieldKind::Text, 20}; };
    auto amount = [](const char *n, const char *l) { return Column{QLatin1String(n), QString::fromUtf8(l), FieldKind::Bcd}; };
    return {text("VisitNumber", "门诊号"),    text("PersonNumber", "医保卡号"), text("PersonName", "姓名"),
            text("PersonSex", "性别"),        text("PersonAge", "年龄"),        amount("YBFYHJ", "医保费用合计"),
            amount("BDFYHJ", "本地费用合计"), text("SettlementNumber", "交易流水号"), text("DJID", "销售单编号")};
}

const QString kStart = QStringLiteral("开始查询[&H]");

// The tool bar shows an action's icon text.
void caption(QAction *action, const QString &text)
{
    // Both texts are set because an icon text once set no longer follows setText().
    action->setText(text);
    action->setIconText(text);
}

} // namespace

TFormYB_NeuSoft_Check::TFormYB_NeuSoft_Check(QWidget *parent) : ReportWindow(InsuranceWindows::ReportOptions("TFormYB_NeuSoft_Check", "医保对账明细下载"), parent)
{
    useSingleDate(QStringLiteral("交易日期："));
    caption(tbHZ, kStart);
    ComboBox_DZLX = new QComboBox(this);
    ComboBox_DZLX->setObjectName(QStringLiteral("ComboBox_DZLX"));
    // The order is part of the request: run() sends the index plus one, so "3.离休对账" at index 2
    // goes out as "3". Insert or reorder entries only together with that code.
    ComboBox_DZLX->addItems({QStringLiteral("1.职工对账"), QStringLiteral("2.居民对账"), QStringLiteral("3.离休对账"),
                             QStringLiteral("4.生育对账"), QStringLiteral("5.工伤对账"), QStringLiteral("6.异地职工对账"),
                             QStringLiteral("7.异地居民对账")});
    addFilter(QStringLiteral("对账类型："), ComboBox_DZLX);
    ComboBox_XZLX = new QComboBox(this);
    ComboBox_XZLX->setObjectName(QStringLiteral("ComboBox_XZLX"));
    ComboBox_XZLX->addItems({QStringLiteral("1.疑点数据下载"), QStringLiteral("2.全量下载")});
    ComboBox_XZLX->setCurrentIndex(1);
    addFilter(QStringLiteral("下载类型："), ComboBox_XZLX);
    Edit_MBLSH = new QLineEdit(this);
    Edit_MBLSH->setObjectName(QStringLiteral("Edit_MBLSH"));
    addFilter(QStringLiteral("末笔流水号："), Edit_MBLSH);
    tbCancel = addReportButton("tbCancel", QStringLiteral("取消交易[&C]"));
    connect(tbCancel, &QAction::triggered, this, &TFormYB_NeuSoft_Check::tbCancelClick);
    defineResult(checkColumns());
}

void TFormYB_NeuSoft_Check::run()
{
    RowSetModel &r = result();
    // Cleared before the checks, so an early return leaves an empty grid, and each further part
    // replaces the one before.
    r.clearRows();
    if (!DMForm::IsInsuranceConfigured())
        return;
    auto *m = dynamic_cast<TFormYB_NeuSoft *>(Vendor::ModuleOf(kNeuSoftInterface));
    if (!m)
        return;
    QString status;
    QList<TFormYB_NeuSoft::CheckRow> rows;
    m->DownloadReconciliation(QString::number(ComboBox_DZLX->currentIndex() + 1), status, rows, Edit_MBLSH->text(),
                              DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")),
                              QString::number(ComboBox_XZLX->currentIndex() + 1));
    // Leaves the serial box and the button caption as they were, so the next run asks for the same
    // part again.
    if (status == QLatin1String("error"))
        return;
    for (const TFormYB_NeuSoft::CheckRow &c : rows) {
        const int row = r.appendRow();
        r.setValue(row, QStringLiteral("SettlementNumber"), c.SettlementNumber);
        // An amount that gives no value leaves the cell unset instead of showing a zero.
        if (const auto total = Vendor::Amount(c.YBFYHJ))
            r.setValue(row, QStringLiteral("YBFYHJ"), *total);
    }
    // Completed from our settled sale of the serial, from the last row to the first.
    for (int row = r.rowCount() - 1; row >= 0; --row) {
        const Db::Row sale = FormDM->MainConnection.first(QStringLiteral("select * from YB_JSXX where DJLX='XSD' and SettlementNumber=?"),
                                                          {r.value(row, QStringLiteral("SettlementNumber")).toString()});
        // Without a local sale the row keeps just the insurer's serial and total, and its blank
        // columns show the difference.
        if (!sale.has(QStringLiteral("DJID")))
            continue;
        for (const char *c : {"VisitNumber", "PersonNumber", "PersonName", "PersonSex", "PersonAge", "DJID"})
            r.setValue(row, QLatin1String(c), sale.text(QLatin1String(c)));
        // The local total goes beside YBFYHJ under its own name, so the two can be compared.
        r.setValue(row, QStringLiteral("BDFYHJ"), sale.number(QStringLiteral("HJ")));
    }
    if (status == QLatin1String("finish")) {
        Edit_MBLSH->clear();
        caption(tbHZ, kStart);
    } else {
        // Any status other than "finish" or "error" is taken as the serial to continue after, and
        // the next run sends it back.
        Edit_MBLSH->setText(status);
        caption(tbHZ, QStringLiteral("继续查询[&H]"));
    }
    applyLayout();
}

void TFormYB_NeuSoft_Check::tbCancelClick()
{
    if (result().isOpen())
        TFormYB_NeuSoft::CancelCurrentRow(result());
}
