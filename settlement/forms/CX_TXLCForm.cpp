/*
 * Loads the amortisation history of the current line once, in the constructor, and shows it in a
 * read-only grid with the sum in a label below. The label text is worked out from the loaded rows,
 * so the load has to come before it.
 */
#include "forms/CX_TXLCForm.h"

#include "DataModule.h"
#include "Decimal.h"
#include "GridRules.h"
#include "SettlementBills.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QLabel>
#include <QVBoxLayout>

TFormCX_TXLC::TFormCX_TXLC(QWidget *owner, const RowSet &lines) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCX_TXLC"));
    setWindowTitle(QStringLiteral("摊销历程"));
    setFont(DMForm::FormFont());
    resize(560, 320);
    // A negative current row becomes 0, so the first line's history is asked for.
    const int row = qMax(0, lines.currentRow());
    m_rows.load(Settlement::AmortisationHistory(FormDM->MainConnection, lines, row));

    auto *top = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rows);
    GridLayout &layout = DBGridEh1->gridLayout();
    layout.setReadOnly(true);
    DMForm::ApplyGridLayout(layout, {}, {});
    {
        const GridLayout::Update update(layout);
        layout.clearColumns();
        layout.addColumn(QStringLiteral("RQ"), QStringLiteral("开单日期"), 90);
        layout.addColumn(QStringLiteral("ID"), QStringLiteral("单据编号"), 120);
        layout.addColumn(QStringLiteral("XTX"), QStringLiteral("本次摊销"), 80);
        layout.addColumn(QStringLiteral("JBRMC"), QStringLiteral("经办人"), 70);
        layout.addColumn(QStringLiteral("BZ"), QStringLiteral("备注"), 160);
    }
    top->addWidget(DBGridEh1);
    stTotal = new QLabel(QStringLiteral("合 计：") + total(), this);
    stTotal->setObjectName(QStringLiteral("stTotal"));
    top->addWidget(stTotal);
}

TFormCX_TXLC::~TFormCX_TXLC() { m_rows.close(); }

QString TFormCX_TXLC::total() const
{
    Decimal sum;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        sum += Decimal::fromVariant(m_rows.value(r, QStringLiteral("XTX")));
    // Rounds once, after the last row: 0.004 + 0.004 gives 0.01, where rounding each amount first
    // would give 0.00.
    return sum.rounded(2).toString();
}
