/*
 * Lists one source's delivery bills for a date range in a modal dialog and returns the one taken.
 * TFormCX_DeliveryBills does the work; its subclasses pick the source, and one also copies more
 * columns of the row. The row set is prepared in the constructor, filled by tbHZClick, read by
 * tbChoiceClick and closed in done(), so what the caller needs must be in the Selected members
 * before accept(). ChooseDeliveryBill reads those members after exec() returns.
 */
#include "forms/CX_DeliveryForms.h"

#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/PeriodChoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
}

TFormCX_DeliveryBills::TFormCX_DeliveryBills(QWidget *owner, DeliveryTakeover::Source source, const QString &argument)
    : QDialog(owner), m_source(source), m_argument(argument)
{
    setWindowTitle(DeliveryTakeover::Caption(source));
    setFont(DMForm::FormFont());
    resize(720, 440);
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    ComboBox_sd = new QComboBox(this);
    ComboBox_sd->setObjectName(S("ComboBox_sd"));
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(S("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(this);
    DateTimePicker2->setObjectName(S("DateTimePicker2"));
    for (QDateEdit *p : {DateTimePicker1, DateTimePicker2}) {
        p->setDisplayFormat(S("yyyy-MM-dd"));
        p->setCalendarPopup(true);
        // Both pickers start on the same day, so the first range is a single day: the work date,
        // or today if that is not valid.
        p->setDate(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate());
    }
    tbHZ = new QPushButton(QStringLiteral("汇总[&H]"), this);
    tbHZ->setObjectName(S("tbHZ"));
    tbChoice = new QPushButton(QStringLiteral("选中[&O]"), this);
    tbChoice->setObjectName(S("tbChoice"));
    tbExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    tbExit->setObjectName(S("tbExit"));
    bar->addWidget(ComboBox_sd);
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addStretch();
    for (QPushButton *b : {tbHZ, tbChoice, tbExit}) {
        b->setAutoDefault(false); // Enter moves on; choosing is Ctrl+Enter or a double-click
        bar->addWidget(b);
    }
    top->addLayout(bar);
    // Has to run before the grid is bound, because addColumnsFromDataSet builds the columns from
    // the list as it is then.
    DeliveryTakeover::PrepareList(source, m_list);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(&m_list);
    DBGridEh1->gridLayout().addColumnsFromDataSet();
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->setToolTip(QStringLiteral("Ctrl+Enter 或 双击 选中"));
    top->addWidget(DBGridEh1, 1);
    DMForm::FillPeriodNames(ComboBox_sd);
    // Connected after FillPeriodNames, so filling the combo does not trigger ComboBox_sdChange and
    // the pickers keep the date set above.
    connect(ComboBox_sd, &QComboBox::currentTextChanged, this, &TFormCX_DeliveryBills::ComboBox_sdChange);
    connect(tbHZ, &QPushButton::clicked, this, &TFormCX_DeliveryBills::tbHZClick);
    connect(tbChoice, &QPushButton::clicked, this, &TFormCX_DeliveryBills::tbChoiceClick);
    connect(tbExit, &QPushButton::clicked, this, &TFormCX_DeliveryBills::tbExitClick);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormCX_DeliveryBills::tbChoiceClick);
}

void TFormCX_DeliveryBills::ComboBox_sdChange() { DMForm::ApplyPeriod(ComboBox_sd->currentText(), DateTimePicker1, DateTimePicker2); }

void TFormCX_DeliveryBills::tbHZClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DeliveryTakeover::FillList(m_source, m_argument, DateTimePicker1->date().toString(S("yyyy-MM-dd")),
                               DateTimePicker2->date().toString(S("yyyy-MM-dd")), m_list);
    QApplication::restoreOverrideCursor();
}

// The order matters: chosen() reads further columns from the row, and accept() ends in done(),
// which closes the list.
void TFormCX_DeliveryBills::tbChoiceClick()
{
    const QString id = DeliveryTakeover::ChosenId(m_list);
    if (id.isEmpty())
        return; // a row without a number keeps the dialog open
    SelectedBillNo = id;
    chosen(m_list.currentRow());
    accept();
}

void TFormCX_DeliveryBills::tbExitClick() { reject(); }

void TFormCX_DeliveryBills::keyPressEvent(QKeyEvent *event)
{
    // Tested first, since the next test ignores modifiers and would turn Ctrl+Enter outside the
    // grid into a focus move. The modifier is masked, not compared, because the keypad's Enter
    // also carries the keypad flag.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier)) {
        tbChoiceClick();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !DBGridEh1->isAncestorOf(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept(), reject(), Escape and the window's close button end here, so the list is closed on each
// of these ways out. The Selected members are the dialog's own strings and stay readable.
void TFormCX_DeliveryBills::done(int result)
{
    m_list.close();
    QDialog::done(result);
}

TFormCX_SK_CKD::TFormCX_SK_CKD(QWidget *owner, const QString &stockDepartment)
    : TFormCX_DeliveryBills(owner, DeliveryTakeover::Source::Upstream, stockDepartment)
{
    setObjectName(S("FormCX_SK_CKD"));
}

TFormCX_YY_CKD::TFormCX_YY_CKD(QWidget *owner, const QString &stockDepartment)
    : TFormCX_DeliveryBills(owner, DeliveryTakeover::Source::Yonyou, stockDepartment)
{
    setObjectName(S("FormCX_YY_CKD"));
}

TFormCX_UperBill::TFormCX_UperBill(QWidget *owner, const QString &enterpriseCode)
    : TFormCX_DeliveryBills(owner, DeliveryTakeover::Source::Supervision, enterpriseCode)
{
    setObjectName(S("FormCX_UperBill"));
}

// For this source ChooseDeliveryBill returns SelectedBillId, taken from the ID column, and not
// SelectedBillNo.
void TFormCX_UperBill::chosen(int row)
{
    SelectedBillType = m_list.value(row, S("LX")).toString();
    SelectedBillId = m_list.value(row, S("ID")).toString();
    SelectedSenderId = m_list.value(row, S("EntId")).toString();
}

namespace PurchaseDialogs {

// The result of exec() is not needed: the Selected members are filled only when a row is taken, so
// a cancelled dialog leaves id empty and the function returns false. type and sender are written
// only for the supervision source; for the other two they keep what the caller passed.
bool ChooseDeliveryBill(QWidget *owner, int source, const QString &argument, QString &type, QString &id, QString &sender)
{
    switch (DeliveryTakeover::Source(source)) {
    case DeliveryTakeover::Source::Upstream: {
        TFormCX_SK_CKD dialog(owner, argument);
        dialog.exec();
        id = dialog.SelectedBillNo;
        break;
    }
    case DeliveryTakeover::Source::Yonyou: {
        TFormCX_YY_CKD dialog(owner, argument);
        dialog.exec();
        id = dialog.SelectedBillNo;
        break;
    }
    case DeliveryTakeover::Source::Supervision: {
        TFormCX_UperBill dialog(owner, argument);
        dialog.exec();
        type = dialog.SelectedBillType;
        id = dialog.SelectedBillId;
        sender = dialog.SelectedSenderId;
        break;
    }
    }
    return !id.trimmed().isEmpty();
}

} // namespace PurchaseDialogs
