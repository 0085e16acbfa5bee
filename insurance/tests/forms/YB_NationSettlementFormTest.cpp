// The settlement dialog "医保结算" offscreen against the fake bridge: the person's data after F1,
// the pre-settlement amounts after F3, F4 enabled only then and closing with OK, the keys of
// disabled buttons doing nothing, Esc, the entitlement window of F2, and the dialog kept for the
// same sale and emptied for a new one.
#include "NationTestBase.h"

#include "RowSetModel.h"
#include "forms/InsuranceWindows.h"
#include "forms/YB_DyjcForm.h"
#include "forms/YB_NationSettlementForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs `work` on the modal dialog of type T once it is shown.
template <typename T>
void whenShown(std::function<void(T &)> work)
{
    // Keeps starting a zero timer until the active modal window is a T, so other dialogs on top
    // are waited past. The lambda holds its own copy of `work`, as whenShown returns long before
    // the dialog opens. It must be called before the code that opens the dialog, which blocks
    // until the dialog closes.
    QTimer::singleShot(0, [work] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()))
            work(*w);
        else
            whenShown<T>(work);
    });
}

// Gives the first row whose LX is `type`, or -1 when there is none.
int rowOfType(BillRowSet &r, int type)
{
    for (int i = 0; i < r.rowCount(); ++i)
        if (r.value(i, "LX").toInt() == type)
            return i;
    return -1;
}

} // namespace

class TFormYB_NationSettlementTest : public NationTestBase {
protected:
    void prepare() override
    {
        NationTestBase::prepare();
        InsuranceWindows::Register();
        // Stored before a dialog exists, so that the preset in the category box can be checked
        // against it.
        ini().WriteString("YB", "MedicalType", "41");
    }
    void TearDown() override
    {
        // The dialog outlives a payment, so it is freed here; otherwise the next test would find
        // this one's person and amounts in it. It goes before the base class takes down its own
        // set-up.
        InsuranceWindows::FreeSettlementForm();
        NationTestBase::TearDown();
    }
    // Finds the box by its Chinese label, which is given as UTF-8 bytes and converted for the
    // lookup.
    QString text(TFormYB_NationSettlement &d, const char *box) { return d.edit(QString::fromUtf8(box))->text(); }
};

TEST_P(TFormYB_NationSettlementTest, TheCashierReadsPreSettlesAndConfirmsWithTheKeys)
{
    sale(2);
    PaymentSplit split(*model);
    split.open();
    // Set inside the callback once its checks have run. A payment that succeeded without them
    // would still fail the test.
    bool checked = false;
    whenShown<TFormYB_NationSettlement>([&](TFormYB_NationSettlement &d) {
        EXPECT_EQ(d.windowTitle(), "医保结算");
        EXPECT_FALSE(d.Button_Check->isEnabled());
        EXPECT_FALSE(d.Button_PreSettle->isEnabled());
        EXPECT_FALSE(d.Button_Settle->isEnabled());
        EXPECT_TRUE(d.Radio_Voucher[2]->isChecked()) << "the social-security card is the default";

        // Both keys are tried while their buttons are disabled. The empty trade list shows that
        // nothing went out, not merely that the dialog stayed open.
        QTest::keyClick(&d, Qt::Key_F4);
        QTest::keyClick(&d, Qt::Key_F3);
        EXPECT_TRUE(d.isVisible()) << "F3 and F4 do nothing before a read";
        EXPECT_TRUE(bridge->trades().isEmpty());

        QTest::keyClick(&d, Qt::Key_F1);
        EXPECT_EQ(text(d, "就诊凭证编号"), "612345199001011234");
        EXPECT_EQ(text(d, "卡识别码"), "610100D156000005000000000001");
        EXPECT_EQ(text(d, "人员编号"), "61000000000000001234");
        EXPECT_EQ(text(d, "姓名"), "张三");
        EXPECT_EQ(text(d, "证件类型"), "居民身份证（户口簿）");
        EXPECT_EQ(text(d, "证件号码"), "612345199001011234");
        EXPECT_EQ(text(d, "性别"), "男");
        EXPECT_EQ(text(d, "民族"), "汉族");
        EXPECT_EQ(text(d, "出生日期"), "1990-01-01");
        EXPECT_EQ(text(d, "年龄"), "36");
        RowSetModel *rows = d.insuranceRows();
        EXPECT_EQ(rows->rowCount(), 2);
        EXPECT_EQ(rows->value(0, "typeName").toString(), "职工基本医疗保险");
        EXPECT_EQ(rows->value(0, "psnTypeName").toString(), "在职");
        EXPECT_EQ(rows->value(0, "civilServant").toString(), "是");
        EXPECT_EQ(rows->value(1, "civilServant").toString(), "否");
        EXPECT_EQ(d.Combo_MedType->currentData().toString(), "41") << "preset from the settings";
        // Index 0 is the entry for no disease, so index 1 is the first filing.
        EXPECT_EQ(d.Combo_Disease->count(), 3) << "none and the two filings";
        EXPECT_TRUE(d.Button_PreSettle->isEnabled());
        // For a sale, reading the person is not enough to settle; the pre-settlement has to come
        // first.
        EXPECT_FALSE(d.Button_Settle->isEnabled());

        QTest::keyClick(&d, Qt::Key_F3);
        // The parts add up to the sale: fund 3.60 + account 1.80 + cash 0.60 = 6.00.
        EXPECT_EQ(d.amountBox("medfee_sumamt")->text(), "6.00");
        EXPECT_EQ(d.amountBox("fund_pay_sumamt")->text(), "3.60");
        EXPECT_EQ(d.amountBox("acct_pay")->text(), "1.80");
        EXPECT_EQ(d.amountBox("psn_cash_pay")->text(), "0.60");
        EXPECT_EQ(d.amountBox("cvlserv_pay")->text(), "") << "a zero amount leaves its box empty";
        EXPECT_EQ(d.fundRows()->rowCount(), 1);
        EXPECT_EQ(d.fundRows()->value(0, "fund_pay_type_name").toString(), "职工基本医疗保险统筹基金");
        EXPECT_TRUE(d.Button_Settle->isEnabled());
        checked = true;
        // F4 settles even from the medical-category drop-down, which would open its list on F4.
        d.activateWindow();
        d.Combo_MedType->setFocus();
        QTest::keyClick(d.Combo_MedType, Qt::Key_F4);
        // If the drop-down took the key, the dialog would stay open and payWithInsurance would
        // never return. Closing it by hand turns a hang into a failed test.
        if (d.isVisible()) {
            ADD_FAILURE() << "F4 on the drop-down did not settle";
            d.Combo_MedType->hidePopup();
            d.reject();
        }
    });
    ASSERT_TRUE(split.payWithInsurance()) << prompter().last().toStdString();
    ASSERT_TRUE(checked);
    BillRowSet &s = model->settlements();
    // The account's 1.8 and the cash 0.6 become settlement rows of type 3 and 0, while the fund's
    // 3.6 is read from the insurance row.
    EXPECT_DOUBLE_EQ(s.value(rowOfType(s, 3), "SK").toDouble(), 1.8);
    EXPECT_DOUBLE_EQ(s.value(rowOfType(s, 0), "SK").toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(model->insurance().value(0, "TCZF").toDouble(), 3.6);
    EXPECT_DOUBLE_EQ(model->insurance().value(0, "HJ").toDouble(), 6);
    EXPECT_EQ(model->insurance().value(0, "Status").toString(), "0");
    EXPECT_EQ(CurrentInsuredPerson.PersonCode, "61000000000000001234");
}

// Opens the dialog three times: cancelled after a pre-settlement, again for the same sale and
// settled, then for another sale.
TEST_P(TFormYB_NationSettlementTest, EscCancelsAndTheSameSaleReopensWithItsPreSettlementANewOneEmpty)
{
    sale(2);
    PaymentSplit split(*model);
    split.open();
    whenShown<TFormYB_NationSettlement>([&](TFormYB_NationSettlement &d) {
        QTest::keyClick(&d, Qt::Key_F1);
        // The account choice and the disease are set before F3, because the pre-settlement request
        // carries them.
        d.Check_Account->setChecked(false);
        d.Combo_Disease->setCurrentIndex(1);
        QTest::keyClick(&d, Qt::Key_F3);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(split.payWithInsurance());
    // Cancelling does not take back the request, so the choices can still be read from the last
    // 2101: the unticked account gives "0", and the filing gives its code and name.
    const QJsonObject drug = bridge->last("2101").envelope.value("input").toObject().value("druginfo").toObject();
    EXPECT_EQ(drug.value("acct_used_flag").toString(), "0");
    EXPECT_EQ(drug.value("dise_codg").toString(), "M03900");
    EXPECT_EQ(drug.value("dise_name").toString(), "高血压");
    EXPECT_EQ(model->insurance().rowCount(), 0) << "Cancel hands nothing over";

    // No F1 or F3 here: the name, the amounts and the enabled button must all come from the kept
    // dialog.
    whenShown<TFormYB_NationSettlement>([&](TFormYB_NationSettlement &d) {
        EXPECT_EQ(text(d, "姓名"), "张三");
        EXPECT_EQ(d.amountBox("medfee_sumamt")->text(), "6.00");
        EXPECT_TRUE(d.Button_Settle->isEnabled()) << "the same sale can be settled again with F4";
        QTest::keyClick(&d, Qt::Key_F4);
    });
    EXPECT_TRUE(split.payWithInsurance());

    sale(1);
    // Gives the next sale a number of its own, so that it does not count as the one already in the
    // dialog.
    model->header().setValue(0, "ID", "XS-NEXT");
    PaymentSplit next(*model);
    next.open();
    whenShown<TFormYB_NationSettlement>([&](TFormYB_NationSettlement &d) {
        EXPECT_EQ(text(d, "姓名"), "");
        EXPECT_EQ(d.amountBox("medfee_sumamt")->text(), "");
        EXPECT_EQ(d.insuranceRows()->rowCount(), 0);
        EXPECT_FALSE(d.Button_Settle->isEnabled());
        EXPECT_FALSE(d.Button_Check->isEnabled());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(next.payWithInsurance());
}

TEST_P(TFormYB_NationSettlementTest, F2OpensTheEntitlementWindowAndF5ChangesThePassword)
{
    sale(2);
    PaymentSplit split(*model);
    split.open();
    // Filled in the callbacks and checked after both windows are gone; -1 remains if the
    // entitlement window never came up.
    int shownRows = -1;
    QString firstType;
    bool worked = false;
    whenShown<TFormYB_NationSettlement>([&](TFormYB_NationSettlement &d) {
        QTest::keyClick(&d, Qt::Key_F2);
        EXPECT_FALSE(bridge->trades().contains("2001")) << "F2 waits for a read";
        QTest::keyClick(&d, Qt::Key_F1);
        // Set up before F2, because that key click returns only when the entitlement window
        // closes. Until then the active modal window is the settlement dialog, which the wait for
        // another type passes over.
        whenShown<TFormYB_Dyjc>([&](TFormYB_Dyjc &w) {
            EXPECT_EQ(w.windowTitle(), "人员待遇享受检查");
            shownRows = w.rows()->rowCount();
            firstType = w.rows()->value(0, "checkType").toString();
            // Without this the F2 key click would not come back, and the steps after it would not
            // run.
            w.accept();
        });
        QTest::keyClick(&d, Qt::Key_F2);
        QTest::keyClick(&d, Qt::Key_F5);

        // Enter moves on instead of closing.
        d.activateWindow();
        d.Combo_MedType->setFocus();
        EXPECT_EQ(d.focusWidget(), d.Combo_MedType);
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_NE(d.focusWidget(), d.Combo_MedType);
        EXPECT_TRUE(d.isVisible());
        worked = true;
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(split.payWithInsurance());
    ASSERT_TRUE(worked);
    EXPECT_EQ(shownRows, 2);
    EXPECT_EQ(firstType, "基金项检查");
    EXPECT_TRUE(cardLog().contains("ChangeYBPZPass(H61010000001,612345199001011234,张三,610100)")) << cardLog().toStdString();
}

// Without a sale there is nothing to pre-settle, so the read alone enables F4.
TEST_P(TFormYB_NationSettlementTest, APlainPersonReadIsConfirmedWithF4AndAFailedReadClearsTheDialog)
{
    bool worked = false;
    whenShown<TFormYB_NationSettlement>([&](TFormYB_NationSettlement &d) {
        EXPECT_FALSE(d.Button_Settle->isEnabled());
        QTest::keyClick(&d, Qt::Key_F1);
        EXPECT_TRUE(d.Button_Settle->isEnabled());
        // The second read fails with a person already on show. The name, the insurance rows and
        // both buttons must go, or F4 could still confirm the earlier person.
        failCard("ReadCardBas");
        QTest::keyClick(&d, Qt::Key_F1);
        EXPECT_EQ(text(d, "姓名"), "");
        EXPECT_EQ(d.insuranceRows()->rowCount(), 0);
        EXPECT_FALSE(d.Button_Settle->isEnabled());
        EXPECT_FALSE(d.Button_PreSettle->isEnabled());
        // Chosen just before Esc: the category is kept although the dialog is cancelled.
        d.Combo_MedType->setCurrentIndex(d.Combo_MedType->findData("14"));
        worked = true;
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QString customer, card;
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    ASSERT_TRUE(worked);

    // The program's end closes the dialog, which keeps the chosen category for the next start.
    DMForm::CloseInsuranceSessions();
    // prepare stored "41", so "14" can only come from the choice made in the dialog.
    EXPECT_EQ(ini().ReadString("YB", "MedicalType"), "14");
}

VM_INSTANTIATE_DB_TEST(TFormYB_NationSettlementTest);
