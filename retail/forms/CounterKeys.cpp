/*
 * Turns numbered key commands and the extra tool buttons of the counter's sale window into calls
 * on the form, its bill model and its sale object, or into dialogs. run() reads the state of the
 * bill afresh for each command and drops those the state forbids, while the button handlers make
 * their own checks. Paths that save the bill or hand it on commit the pending grid edits first, so
 * that the model holds what was typed. addToolButtons() also creates the balance label that
 * insuranceCard() fills later.
 */
#include "forms/CounterKeys.h"

#include "BusinessHelpers.h"
#include "CashDrawer.h"
#include "HeldSales.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "IniFile.h"
#include "Rights.h"
#include "WindowRegistry.h"
#include "forms/CX_XFJLForm.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/HeldSaleForms.h"
#include "forms/Keyboard.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/InputCardForm.h"
#include "forms/Kc006Form.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"
#include "forms/XS113Form.h"
#include "forms/XS_BHDForm.h"
#include "forms/XS_QDYHForm.h"
#include "forms/XS_XSD_POSForm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
// One key for both the print formats (421) and the hot keys, so both are kept for the same
// counter.
const QString kCounter = QStringLiteral("XSD_POS");

// Null and disabled widgets are passed over, so the result of findChild can be handed in
// unchecked.
void focus(QWidget *w)
{
    if (w && w->isEnabled())
        w->setFocus();
}

} // namespace

CounterKeys::CounterKeys(TFormXS_XSD_POS &form) : m_form(form) {}

void CounterKeys::addToolButtons()
{
    // The lambdas here hold a bare this. The context m_form ends the connections with the form,
    // not with this object, which must therefore live as long as the buttons can be clicked.
    QObject::connect(m_form.addToolButton(S("tbSZBL"), QStringLiteral("表栏[&B]")), &QToolButton::clicked, &m_form,
                     [this] { tbSZBLClick(); });
    QObject::connect(m_form.addToolButton(S("tbHotKey"), QStringLiteral("热键[&H]")), &QToolButton::clicked, &m_form,
                     [this] { tbHotKeyClick(); });
    QObject::connect(m_form.addToolButton(S("tbXF"), QStringLiteral("消费[&X]")), &QToolButton::clicked, &m_form,
                     [this] { tbXFClick(); });
    QObject::connect(m_form.addToolButton(S("tbBH"), QStringLiteral("补货[&H]")), &QToolButton::clicked, &m_form,
                     [this] { tbBHClick(); });
    QToolButton *takeOrder = m_form.addToolButton(S("tbTakeOrder"), QStringLiteral("接单[&J]"));
    QObject::connect(takeOrder, &QToolButton::clicked, &m_form, [this] { tbTakeOrderClick(); });
    // Orders come from the online store only when the account set names its enterprise.
    takeOrder->setVisible(!FormDM->GlobalSettings.marlow_ent_id.trimmed().isEmpty());
    // 提单 stands beside 挂单 among the bill's buttons.
    auto *takeBack = new QPushButton(QStringLiteral("提单(&T)"), &m_form);
    takeBack->setObjectName(S("btTD"));
    QObject::connect(takeBack, &QPushButton::clicked, &m_form, [this] { btTDClick(); });
    // The layout that holds btGD is searched for, as indexOf gives -1 in the others. With btGD at
    // index 2 the new button lands at 3.
    for (QBoxLayout *box : m_form.findChildren<QBoxLayout *>())
        if (const int at = box->indexOf(m_form.btGD); at >= 0) {
            box->insertWidget(at + 1, takeBack);
            break;
        }
    // Empty until insuranceCard() has read a person.
    m_balance = new QLabel(&m_form);
    m_balance->setObjectName(S("stGRZHYE"));
    m_form.headerPanel()->addWidget(m_balance, 6, 8);
}

// True means the number is known, not that something was done: 311 on an audited bill returns true
// and changes nothing. False is left for unknown numbers.
bool CounterKeys::run(int command)
{
    TFormXS_XSD_POS &f = m_form;
    BillModel &model = f.model();
    const bool open = model.isOpen();
    const bool editable = open && !model.isAudited();
    BillRowSet &lines = model.lines();
    const int row = lines.currentRow();
    // Empty when there is no current line, as on a bill without lines. 404 and 410 then do
    // nothing, while 435 passes the empty code on.
    const QString drug = row >= 0 && row < lines.rowCount() ? lines.value(row, S("YPBM")).toString().trimmed() : QString();
    switch (command) {
    case 101: focus(f.findChild<QLineEdit *>(S("Edit_ID"))); return true;
    case 421: DMForm::EditPrintFormats(S("DJ"), kCounter, &f); return true;
    case 490:
        if (const TWindowEntry *lock = WindowRegistry::instance().find(S("XT_LockScreen")))
            lock->Run(&f);
        return true;
    case 491: DMForm::OpenCashDrawer(); return true;
    case 701: f.PriorBillClick(); return true;
    case 702: f.NextBillClick(); return true;
    case 404:
        if (open && !drug.isEmpty())
            DMForm::ShowDrugPicture(drug, f.retail().sale().stockDepartment());
        return true;
    case 409:
        if (open)
            DMForm::SearchDrug(lines, 0);
        return true;
    case 111: if (editable) focus(f.DBLookupComboboxEh_BM); return true;
    case 121: if (editable) focus(f.Edit_DWBM); return true;
    case 162: if (editable) focus(f.DBLookupComboboxEh_JBR); return true;
    case 171: if (editable) focus(f.ComboBox_LX); return true;
    case 311: if (editable) focus(f.Edit_TJE); return true;
    case 352: if (editable) focus(f.findChild<QWidget *>(S("Edit_BZ"))); return true;
    case 361: if (editable) f.focusField(S("YPBM")); return true;
    case 401:
        if (editable) {
            // A read-only customer box only loses the focus step; btTSClick runs either way.
            if (!f.Edit_DWBM->isReadOnly())
                focus(f.Edit_DWBM);
            f.btTSClick();
        }
        return true;
    case 402:
        if (editable) {
            f.focusField(S("YPBM"));
            f.retail().sale().pickDrugs();
        }
        return true;
    case 403:
        if (editable) {
            f.focusField(S("SCPH"));
            f.retail().sale().pickBatch();
        }
        return true;
    case 408:
        if (editable) {
            QString member, card;
            if (DMForm::InputMemberCard(&f, member, card))
                f.retail().sale().memberCardEntered(member, card);
        }
        return true;
    case 410:
        // The same right that hideStockColumn() asks, so the key doesn't open the stock of a drug
        // to someone whose stock column is hidden.
        if (editable && !drug.isEmpty() && !DMForm::LacksOtherRight(false, S("POS_SEE_KCSL"))) {
            TFormKc006 dialog(&f, drug, S("%"));
            dialog.exec();
        }
        return true;
    case 430: if (editable) signOffDiscount(); return true;
    case 435:
        if (editable) {
            TFormXS113 dialog(&f, model.header().text(S("DWBM")), drug);
            dialog.exec();
        }
        return true;
    case 495: if (editable) insuranceCard(); return true;
    case 600:
        if (editable) {
            // Pending typing has to reach the model before YJS is read, or SK could take an
            // outdated amount. With YJS 37.50, SK becomes 37.50 and btLDClick goes on from there;
            // 601 is the same step without filling SK.
            f.commitEdits();
            model.header().edit(0, S("SK"), model.header().value(0, S("YJS")));
            f.btLDClick();
        }
        return true;
    case 601: if (editable) f.btLDClick(); return true;
    case 602: if (editable) f.btGDClick(); return true;
    // Stricter than the button: btTDClick() itself asks only for an open bill, here it must be
    // unaudited too.
    case 603: if (editable) btTDClick(); return true;
    case 604: if (editable) f.btDYClick(); return true;
    default: return false;
    }
}

void CounterKeys::signOffDiscount()
{
    BillModel &model = m_form.model();
    m_form.commitEdits();
    // The dialog gets only the bill's number, so the bill must be stored first; a failed save ends
    // the step.
    if (!model.save(true))
        return;
    const QString id = model.billId();
    try {
        TFormXS_QDYH dialog(&m_form, id, m_form.retail().sale().stockDepartment());
        // The result isn't looked at: the bill is reopened after a cancelled dialog too. Only a
        // database error skips the reopening.
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // What was signed is read back and totalled again.
    model.openNumber(id);
}

void CounterKeys::insuranceCard()
{
    if (!DMForm::IsInsuranceConfigured())
        return;
    BillModel &model = m_form.model();
    m_form.commitEdits();
    // The bill is handed over before the card is read, and so also when the reading then fails.
    DMForm::HandBillToInsurance(model.header(), model.lines());
    QString customer, card;
    if (!DMForm::ReadInsuredPerson(customer, card, 1))
        return;
    // A copy, because applyCustomer() empties the shared person. Of that person only PersonCode is
    // put back; the balance shown below comes from this copy.
    const TInsuredPerson person = CurrentInsuredPerson;
    // Without a customer code the bill keeps the customer it has, but the card and the balance are
    // still set.
    if (!customer.isEmpty())
        m_form.retail().sale().applyCustomer(customer, false);
    // The customer change empties the person just read: it is this customer's.
    CurrentInsuredPerson.PersonCode = person.PersonCode;
    m_form.retail().sale().setMemberCard(card);
    // Two decimals: 1234.5 shows as 1234.50.
    if (m_balance)
        m_balance->setText(QStringLiteral("个人账户余额：") + QString::number(person.Balance, 'f', 2));
}

// Only hides, and never shows the column again, so it can be repeated after each change of the
// layout.
void CounterKeys::hideStockColumn()
{
    if (!DMForm::LacksOtherRight(false, S("POS_SEE_KCSL")))
        return;
    GridLayout &grid = m_form.lineGrid()->gridLayout();
    const int column = grid.indexOfField(S("KCSL"));
    // Negative when the layout has no such field; column() must not be asked then.
    if (column < 0 || !grid.column(column).visible)
        return;
    grid.beginUpdate();
    grid.column(column).visible = false;
    grid.endUpdate();
}

void CounterKeys::tbSZBLClick()
{
    // The column editor may switch the stock column on, so the right is applied after it.
    m_form.editLineColumns();
    hideStockColumn();
}

void CounterKeys::tbHotKeyClick()
{
    // The editor works on the form's own key set, so showCashKey() has to follow it.
    DMForm::EditHotKeys(kCounter, &m_form.m_keys);
    m_form.showCashKey();
}

void CounterKeys::tbXFClick()
{
    // The right is asked before the customer, so a user without it is turned away even on an empty
    // bill.
    if (DMForm::LacksOtherRight(true, S("POS_SEE_XFJL")))
        return;
    BillModel &model = m_form.model();
    const QString customer = model.isOpen() ? model.header().text(S("DWBM")).trimmed() : QString();
    if (customer.isEmpty())
        return;
    TFormCX_XFJL dialog(&m_form, customer);
    dialog.exec();
}

void CounterKeys::tbBHClick()
{
    IniFile *ini = FormDM->DefaultIni.get();
    // The list opens at the bill it was last left on. Without an ini file it starts with an empty
    // number and nothing is kept.
    const QString kept = ini ? ini->ReadString(S("XSD"), S("ID_BHD"), QString()) : QString();
    TFormXS_BHD list(&m_form, kept, QString());
    list.exec();
    if (ini)
        ini->WriteString(S("XSD"), S("ID_BHD"), list.model().billId());
}

void CounterKeys::btTDClick()
{
    BillModel &model = m_form.model();
    if (!model.isOpen())
        return;
    // Taken back or not, the next scan goes to the barcode box, not to the button.
    const auto backToScan = qScopeGuard([this] { focus(m_form.scanBox()); });
    // Declared after the guard and so destroyed before it: the focus moves once the list is gone.
    TFormXS_TD list(&m_form);
    if (list.exec() != QDialog::Accepted || list.chosenId().isEmpty())
        return;
    HeldSales::TakeBack(model, list.chosenId());
}

void CounterKeys::tbTakeOrderClick()
{
    BillModel &model = m_form.model();
    if (!model.isOpen() || model.isAudited())
        return;
    // True means the department is still empty; the order list needs it, so the cursor goes there
    // instead.
    if (BLL_2::CheckFilled(model.header().text(S("BMBM")), QStringLiteral("部门"))) {
        focus(m_form.DBLookupComboboxEh_BM);
        return;
    }
    SalesOutbound &sale = m_form.retail().sale();
    const QString department = sale.stockDepartment();
    TFormCX_WD_XDD list(&m_form, department, model.header().text(S("BMMC")));
    if (list.exec() != QDialog::Accepted || list.orderId().isEmpty())
        return;
    // Only once an order is chosen: leaving the list without one doesn't touch a cell still being
    // typed.
    m_form.commitEdits();
    OnlineStoreOrders::TakeOver(sale, department, list.orderId(), list.platform());
}
