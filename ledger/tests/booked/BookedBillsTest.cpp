// A bill whose vouchers were generated keeps its audit: every kind the generator books refuses
// the un-audit until the vouchers are reversed, and takes it after.
#include "TestEnv.h"

#include "AssemblyBill.h"
#include "BillModel.h"
#include "DateTexts.h"
#include "MemberBills.h"
#include "PurchaseOrder.h"
#include "PurchaseReceipt.h"
#include "PurchaseReturn.h"
#include "SalesOrder.h"
#include "SalesOutbound.h"
#include "SalesReturn.h"
#include "SettlementBills.h"
#include "StockBills.h"
#include "StockTransfer.h"
#include "Stocktaking.h"
#include "VoucherGeneration.h"

using vmtest::DbTest;

// Puts a bill of each kind through one cycle: insert an audited header, generate its voucher, try
// to un-audit it through BillModel, then reverse the voucher. Generation has to come first,
// because the refusal under test depends on the bill being booked. All rounds share one database
// and one prompter, so every bill gets its own number and the prompter is emptied before each
// attempt.
class BookedBillsTest : public DbTest {};

TEST_P(BookedBillsTest, EveryBookedKindRefusesItsUnauditUntilReversed)
{
    Db::Connection &db = env->db();
    DMForm::ServerNow();
    // The text code does triple duty: it names the header table (DHD gives DHD_ZB), is passed to
    // the generator and the reversal, and is compared with GG_PZ.
    const std::vector<std::pair<QString, BillKind>> kinds{
        {"DHD", PurchaseOrder::Kind()},         {"RKD", PurchaseReceipt::Kind()},    {"THD", PurchaseReturn::Kind()},
        {"DBD", StockTransfer::Kind()},         {"BSD", StockBills::KindOf("BSD")},  {"BYD", StockBills::KindOf("BYD")},
        {"TZD", StockBills::KindOf("TZD")},     {"PDD", Stocktaking::Kind()},        {"ASS", AssemblyBill::Kind()},
        {"XDD", SalesOrder::Kind()},            {"XSD", SalesOutbound::Kind()},      {"XTD", SalesReturn::Kind()},
        {"CZD", MemberBills::TopUpKind()},      {"SKD", Settlement::KindOf("SKD")},  {"FKD", Settlement::KindOf("FKD")},
        {"HXD", Settlement::KindOf("HXD")},     {"SRD", Settlement::KindOf("SRD")},  {"ZCD", Settlement::KindOf("ZCD")},
        {"ZZD", Settlement::KindOf("ZZD")},     {"FSD", Settlement::KindOf("FSD")},  {"TXD", Settlement::KindOf("TXD")}};
    // Every kind of the generation list is one of them.
    QStringList listed;
    for (const Db::Row &r : db.select("select ShortName from GG_PZ where IsVoucher='T'"))
        listed << r.text("ShortName");
    QStringList covered;
    for (const auto &k : kinds)
        covered << k.first;
    // The query has no order and the table above has its own, so both lists are sorted to compare
    // as sets. A voucher kind added to GG_PZ but not here fails the comparison.
    listed.sort();
    covered.sort();
    EXPECT_EQ(listed, covered);

    const QDate day = FormDM->WorkDate;
    for (const auto &[code, kind] : kinds) {
        const QString id = "B" + code;
        // The row is written straight to the table with SH='T', so no audit runs. For DHD the bill
        // is BDHD in DHD_ZB.
        db.exec("insert into " + code + "_ZB(ID,RQ,SH,ZDR) values(?,?,'T',?)", {id, QDateTime(day, QTime()), FormDM->SessionOperator.Name});
        if (code == "DBD")
            db.exec("update DBD_ZB set QR='T',YS='T' where ID=?", {id});
        if (code == "HXD")
            db.exec("update HXD_ZB set LX='0' where ID=?", {id});
        VoucherGeneration::Generator run(db, VoucherGeneration::FixedAccounts::Load(db), "0000", FormDM->SessionOperator.Name);
        run.begin(day);
        // Fatal on purpose: with no voucher generated, the refusal checked below would prove
        // nothing.
        ASSERT_EQ(run.generate(code, code), 1) << code.toStdString();

        // Every kind gives the same refusal text, so a message left from the previous round could
        // satisfy the check on last().
        env->prompter().clear();
        BillModel bill(kind);
        ASSERT_TRUE(bill.openNumber(id)) << code.toStdString();
        EXPECT_FALSE(bill.unaudit()) << code.toStdString();
        EXPECT_EQ(env->prompter().last(), QString::fromUtf8("该单已记帐，取消审核前，请先反记帐(编制)！")) << code.toStdString();
        // A false return alone would not show that the stored audit mark was left untouched.
        EXPECT_EQ(db.scalar("select SH from " + code + "_ZB where ID=?", {id}).toString(), "T") << code.toStdString();

        VoucherGeneration::Reverse(db, code, day);
        EXPECT_TRUE(db.scalar("select PZH from " + code + "_ZB where ID=?", {id}).isNull()) << code.toStdString();
    }
}

VM_INSTANTIATE_DB_TEST(BookedBillsTest);
