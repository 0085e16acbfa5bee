/*
 * Decides whether a sale may go on for a customer with overdue receivables. ConfirmCustomer builds
 * the dialog, whose constructor runs the query at once, and executes it only when rows came back;
 * the button pressed is then the answer.
 */
#include "forms/CX_CQWFKJLForm.h"

#include "CustomerLookups.h"
#include "DataModule.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "Rights.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormCX_CQWFKJL::TFormCX_CQWFKJL(QWidget *owner, const QString &customerCode, const QString &customerName)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCX_CQWFKJL"));
    setWindowTitle(QStringLiteral("客户超期未付款记录-") + customerName);
    setFont(DMForm::FormFont());
    resize(820, 380);
    auto *top = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    top->addWidget(DBGridEh1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btOK = new QPushButton(QStringLiteral("继续销售(&O)"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel = new QPushButton(QStringLiteral("停止销售(&C)"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    top->addLayout(buttons);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter stops the sale unless the focus has moved to the other button.
    btCancel->setDefault(true);

    const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // Without rows the grid stays unbound, since ConfirmCustomer does not execute the dialog then.
    if (CustomerLookups::FillOverdue(FormDM->MainConnection, m_rows, customerCode, today) == 0)
        return;
    btOK->setVisible(!DMForm::LacksOtherRight(false, QStringLiteral("CQWFKKHXS")));
    DBGridEh1->setDataSet(&m_rows);
    DBGridEh1->gridLayout().setReadOnly(true);
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), {}, {});
    DMForm::SetGridFooterSums(DBGridEh1->gridLayout(), QStringLiteral("ID"), QStringLiteral("[YJS][EJS][WJS]"));
}

// As a member, m_rows is destroyed before QDialog deletes the child grid bound to it, so it is
// closed while both still exist.
TFormCX_CQWFKJL::~TFormCX_CQWFKJL() { m_rows.close(); }

bool TFormCX_CQWFKJL::ConfirmCustomer(QWidget *owner, const QString &customerCode, const QString &customerName)
{
    try {
        TFormCX_CQWFKJL dialog(owner, customerCode, customerName);
        // Esc or closing the window counts as stopping, because only Accepted gives true.
        return !dialog.HasRows() || dialog.exec() == QDialog::Accepted;
    } catch (const Db::Error &e) {
        // A failed query refuses the customer instead of letting the sale go on unchecked.
        FormDM->prompter().error(e.message());
        return false;
    }
}
