/*
 * Shows a bill's settlement history in a read-only grid: the constructor fills m_rows once and
 * binds it, and the destructor closes it.
 */
#include "forms/CX_JSLCForm.h"

#include "GridRules.h"
#include "SettlementHistory.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QVBoxLayout>

TFormCX_JSLC::TFormCX_JSLC(QWidget *owner, const QString &billKind, const RowSet &header) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCX_JSLC"));
    setWindowTitle(QStringLiteral("结算历程"));
    setFont(DMForm::FormFont());
    resize(640, 360);
    m_rows.setObjectName(QStringLiteral("cdsJSLC"));
    // Not caught here: an error leaves the constructor before any widget is made, and the caller
    // handles it.
    SettlementHistory::Fill(m_rows, billKind, header);

    auto *top = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rows);
    DBGridEh1->gridLayout().setReadOnly(true);
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), {}, {});
    top->addWidget(DBGridEh1);
}

TFormCX_JSLC::~TFormCX_JSLC() { m_rows.close(); }
