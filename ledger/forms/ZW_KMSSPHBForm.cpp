/*
 * Shows the trial balance of a date range. The constructor defines the columns, and run() copies
 * the rows of Books::TrialBalance into the result model. Values are stored by field name, so the
 * names in both places must agree.
 */
#include "forms/ZW_KMSSPHBForm.h"

#include "Books.h"

#include <QDateEdit>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormZW_KMSSPHB::TFormZW_KMSSPHB(QWidget *parent)
    : BookWindow(QStringLiteral("TFormZW_KMSSPHB"), S("科目试算平衡表"), QStringLiteral("ZW202"), parent)
{
    // The part of a title before the bar is the group heading, shared by neighbouring columns: the
    // debit and credit columns of 期初余额 stand under one heading.
    defineResult({{"KMBM", S("科目|编码"), FieldKind::Text, 20, 10},
                  {"KMMC", S("科目|名称"), FieldKind::Text, 50, 20},
                  {"FX", "FX", FieldKind::Text, 2, 4, false},
                  {"QCJFYE", S("期初余额|借方"), FieldKind::Bcd, 0, 14},
                  {"QCDFYE", S("期初余额|贷方"), FieldKind::Bcd, 0, 14},
                  {"BQJFJE", S("本期发生额|借方"), FieldKind::Bcd, 0, 14},
                  {"BQDFJE", S("本期发生额|贷方"), FieldKind::Bcd, 0, 14},
                  {"QMJFYE", S("期末余额|借方"), FieldKind::Bcd, 0, 14},
                  {"QMDFYE", S("期末余额|贷方"), FieldKind::Bcd, 0, 14}});
}

QString TFormZW_KMSSPHB::pageHeader() const { return S("日期范围:") + period().from + S("至") + period().to; }

// A range refused by checkOneYear() ends before anything is cleared, so the previous report stays.
// The same holds when the query throws, because the rows are fetched before the table is emptied.
void TFormZW_KMSSPHB::run()
{
    if (!checkOneYear())
        return;
    const std::vector<Books::TrialRow> rows = Books::TrialBalance(DateTimePicker1->date(), DateTimePicker2->date());
    table().clear();
    RowSetModel &m = result();
    for (const Books::TrialRow &r : rows) {
        const int row = m.appendRow();
        m.setValue(row, QStringLiteral("KMBM"), r.code);
        m.setValue(row, QStringLiteral("KMMC"), r.name);
        m.setValue(row, QStringLiteral("FX"), r.fx);
        SetAmount(m, row, QStringLiteral("QCJFYE"), r.qcJf);
        SetAmount(m, row, QStringLiteral("QCDFYE"), r.qcDf);
        SetAmount(m, row, QStringLiteral("BQJFJE"), r.bqJf);
        SetAmount(m, row, QStringLiteral("BQDFJE"), r.bqDf);
        SetAmount(m, row, QStringLiteral("QMJFYE"), r.qmJf);
        SetAmount(m, row, QStringLiteral("QMDFYE"), r.qmDf);
    }
    applyLayout();
}
