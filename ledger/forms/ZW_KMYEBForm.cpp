/*
 * Shows each account with six kinds of amount, each as debit and credit. run() loads the rows of
 * Books::BalanceTable for the date range; the level box and the account tree then only narrow what
 * is visible, through the filter in ComboBox_KMJBChange and without a new query. kAmounts drives
 * both the column definitions and the filling of the rows, so its order is tied to the list of
 * values in run().
 */
#include "forms/ZW_KMYEBForm.h"

#include "Books.h"

#include <QComboBox>
#include <QDateEdit>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// The twelve amounts: field stem and group title.
const std::pair<const char *, const char *> kAmounts[] = {{"NCYE", "年初余额"}, {"QCFS", "期初发生"}, {"QCYE", "期初余额"},
                                                          {"BQFS", "本期发生"}, {"QMYE", "期末余额"}, {"BNLJ", "本年累计"}};
} // namespace

TFormZW_KMYEB::TFormZW_KMYEB(QWidget *parent) : BookWindow(QStringLiteral("TFormZW_KMYEB"), S("科目余额表"), QStringLiteral("ZW201"), parent)
{
    ComboBox_KMJB = new QComboBox(this);
    ComboBox_KMJB->setObjectName(QStringLiteral("ComboBox_KMJB"));
    ComboBox_KMJB->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Starts at level 3, the deepest offered. Set before the signal is connected, so the filter
    // does not run while the window is still being built.
    ComboBox_KMJB->setCurrentIndex(2);
    addFilter(S("科目级别："), ComboBox_KMJB);
    connect(ComboBox_KMJB, &QComboBox::currentIndexChanged, this, &TFormZW_KMYEB::ComboBox_KMJBChange);
    std::vector<ReportFrame::Column> columns{{"KMBM", S("科目编码"), FieldKind::Text, 20, 12},
                                            {"KMMC", S("科目名称"), FieldKind::Text, 50, 20},
                                            {"KMFX", "KMFX", FieldKind::Text, 2, 4, false},
                                            {"KMCC", "KMCC", FieldKind::Integer, 0, 4, false}};
    // Each stem yields two fields: NCYE gives NCYE_JF under "年初余额|借方" and NCYE_DF under "年初余额|贷方".
    // run() composes the same names.
    for (const auto &[stem, title] : kAmounts)
        for (const char *side : {"JF", "DF"})
            columns.push_back({QLatin1String(stem) + QLatin1Char('_') + QLatin1String(side),
                               S(title) + QLatin1Char('|') + (side[0] == 'J' ? S("借方") : S("贷方")), FieldKind::Bcd, 0, 12});
    defineResult(columns);
    addAccountTree(true);
}

// No node means all accounts, written as "%"; otherwise the node's code serves as a prefix.
void TFormZW_KMYEB::accountChanged(QTreeWidgetItem *node)
{
    m_branch = node ? nodeCode(node) : QStringLiteral("%");
    ComboBox_KMJBChange();
}

void TFormZW_KMYEB::ComboBox_KMJBChange()
{
    // The level or branch can change before the first run, when there are no rows to filter; run()
    // applies the choice later.
    if (!result().isOpen())
        return;
    const int level = ComboBox_KMJB->currentText().toInt();
    const QString branch = m_branch;
    table().showOnly([level, branch](const RowSetModel &m, int row) {
        // KMCC counts from 0, hence the strict comparison: level 1 keeps KMCC 0, and level 3 keeps
        // 0 to 2. The branch is a prefix test, so "1001" keeps 1001 itself and 100101, but not
        // 1002.
        return m.value(row, QStringLiteral("KMCC")).toInt() < level
               && (branch == QLatin1String("%") || m.value(row, QStringLiteral("KMBM")).toString().startsWith(branch));
    });
}

void TFormZW_KMYEB::run()
{
    if (!checkOneYear())
        return;
    const std::vector<Books::BalanceRow> rows = Books::BalanceTable(DateTimePicker1->date(), DateTimePicker2->date());
    table().clear();
    RowSetModel &m = result();
    for (const Books::BalanceRow &r : rows) {
        const int row = m.appendRow();
        m.setValue(row, QStringLiteral("KMBM"), r.code);
        m.setValue(row, QStringLiteral("KMMC"), r.name);
        m.setValue(row, QStringLiteral("KMFX"), r.fx);
        m.setValue(row, QStringLiteral("KMCC"), r.level);
        // Must follow kAmounts, debit before credit, because the loop below takes the values by
        // position: index 5 is the credit side of the third stem, QCYE_DF, and receives qcyeDf. A
        // new stem needs its pair here at the same place.
        const Decimal values[] = {r.ncJf, r.ncDf, r.qcfsJf, r.qcfsDf, r.qcyeJf, r.qcyeDf,
                                  r.bqfsJf, r.bqfsDf, r.qmyeJf, r.qmyeDf, r.bnljJf, r.bnljDf};
        int i = 0;
        for (const auto &[stem, title] : kAmounts)
            for (const char *side : {"JF", "DF"})
                SetAmount(m, row, QLatin1String(stem) + QLatin1Char('_') + QLatin1String(side), values[i++]);
    }
    // The new rows have not been through the filter yet, so the chosen level and branch are
    // applied again.
    ComboBox_KMJBChange();
    applyLayout();
}
