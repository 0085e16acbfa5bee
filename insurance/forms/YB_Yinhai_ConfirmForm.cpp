/*
 * Lists trades of uncertain outcome and, after a yes/no question, hands their sequence numbers to
 * the vendor module for processing. The row set m_trades is the state both buttons share:
 * btHZClick refills it from the module, and btCLClick sends what it holds at that moment and then
 * lists again. Listing therefore has to come before processing.
 */
#include "YB_Yinhai_ConfirmForm.h"

#include "DataModule.h"
#include "GridRules.h"
#include "InsuranceSwitchboard.h"
#include "YinhaiModule.h"
#include "forms/DataGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Null when insurance is not configured or when the module under kYinhaiInterface is not a
// TFormYB_Yinhai, so callers test the result first.
TFormYB_Yinhai *yinhai()
{
    if (!DMForm::IsInsuranceConfigured())
        return nullptr;
    return dynamic_cast<TFormYB_Yinhai *>(Vendor::ModuleOf(kYinhaiInterface));
}

// Holds the wait cursor for the life of a scope; the destructor also runs on an exception, which
// keeps Qt's stack of override cursors balanced.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFormYB_Yinhai_Confirm::TFormYB_Yinhai_Confirm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormYB_Yinhai_Confirm"));
    setWindowTitle(QStringLiteral("不确定交易处理"));
    m_trades.setObjectName(QStringLiteral("ClientDataSet1"));
    DMForm::AddField(m_trades, QStringLiteral("BusinessSequence"), QStringLiteral("交易流水号"), FieldKind::Text, 20, 20, true);
    DMForm::AddField(m_trades, QStringLiteral("SettlementNumber"), QStringLiteral("结算编号"), FieldKind::Text, 20, 20, true);
    m_trades.open();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_trades);
    btHZ = new QPushButton(QStringLiteral("汇总[&H]"), this);
    btHZ->setObjectName(QStringLiteral("btHZ"));
    btCL = new QPushButton(QStringLiteral("处理[&C]"), this);
    btCL->setObjectName(QStringLiteral("btCL"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btHZ);
    buttons->addWidget(btCL);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh1);
    resize(520, 400);
    connect(btHZ, &QPushButton::clicked, this, &TFormYB_Yinhai_Confirm::btHZClick);
    connect(btCL, &QPushButton::clicked, this, &TFormYB_Yinhai_Confirm::btCLClick);
}

void TFormYB_Yinhai_Confirm::btHZClick()
{
    TFormYB_Yinhai *m = yinhai();
    if (!m)
        return;
    // Cleared before the query, so a failed or empty answer leaves an empty grid and not the old
    // list.
    m_trades.clearRows();
    QString list;
    if (!m->ListUncertainTrades({}, list) || list.isEmpty())
        return;
    for (const QString &entry : Vendor::Split(list, QStringLiteral(","))) {
        const int row = m_trades.appendRow();
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        // "1001|JS7" has its bar at 4 and gives "1001" and "JS7"; without a bar the index is -1,
        // left(-1) returns the whole entry and the second column stays empty.
        m_trades.setValue(row, QStringLiteral("BusinessSequence"), entry.left(bar));
        m_trades.setValue(row, QStringLiteral("SettlementNumber"), bar < 0 ? QString() : entry.mid(bar + 1));
    }
}

void TFormYB_Yinhai_Confirm::btCLClick()
{
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要处理列表中的不确定交易吗?\r请务必在营业结束时执行该操作，否则可能造成数据混乱！"),
                                     QStringLiteral("提示：")))
        return;
    TFormYB_Yinhai *m = yinhai();
    if (!m)
        return;
    QStringList sequences;
    for (int row = 0; row < m_trades.rowCount(); ++row)
        sequences << m_trades.value(row, QStringLiteral("BusinessSequence")).toString();
    {
        // The inner block ends before the message below, so the normal cursor is back when the box
        // opens.
        Hourglass wait;
        m->ProcessUncertainTrades(sequences);
    }
    FormDM->prompter().inform(QStringLiteral("不确定交易处理完成！"), QStringLiteral("提示："));
    btHZClick();
}
