// Voucher numbers, and vouchers generated from audited bills by the rules of their kinds.
#include "TestEnv.h"

#include "VoucherGeneration.h"
#include "VoucherStore.h"

#include <tuple>

using vmtest::DbTest;
using namespace VoucherGeneration;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
}

// The tests store audited bills with bill() and cash(), generate vouchers from them and read these
// back through lines(), pzh() and balanced(). Some use a Generator directly, for one kind at a
// time; others go through MakeVouchers, which runs the ticked kinds and reports to the user. A
// bill counts as booked once its PZH holds a voucher number, and that column is the link from a
// bill to its vouchers. Generators read the fixed accounts when they are made, so chart codes must
// be set before generator() is called.
class VoucherGenerationTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    void SetUp() override
    {
        DbTest::SetUp();
        // No database for this parameter: the rest of the setup needs one.
        if (!env)
            return;
        // MakeVouchers is given only a connection. Operator and date come from this session, which
        // is why its numbers start with 240315 and 0012.
        FormDM->SessionOperator.Code = "0012";
        FormDM->SessionOperator.Name = S("张会计");
        FormDM->WorkDate = QDate(2024, 3, 15);
        // The codes the expected lines are written with, set by account name. 商品调拨收入 is not among
        // them, so a transfer's revenue line has an empty code until a test gives it one.
        const std::vector<std::pair<const char *, const char *>> codes{
            {"应收账款", "1122"},    {"应付账款", "2202"},     {"预收账款", "2203"},       {"预付账款", "1123"},
            {"库存商品", "1405"},    {"应交税金", "2221"},     {"增值税", "222101"},      {"进项税额", "22210101"},
            {"销项税额", "22210102"}, {"主营业务收入", "6001"}, {"商品销售收入", "600101"}, {"主营业务成本", "6401"},
            {"财务费用", "6603"},    {"现金折扣", "660301"},   {"待处理财产损溢", "1901"}, {"待处理流动资产损溢", "190101"}};
        for (const auto &[name, code] : codes)
            db().exec("update GG_KM set KMBM=? where KMMC=?", {QString(code), S(name)});
    }
    // A bill header of `kind` with the given columns (ID, RQ and SH 'T' always).
    void bill(const QString &kind, const QString &id, const QString &rq, const QVariantMap &columns)
    {
        QStringList names{"ID", "RQ", "SH", "ZY", "BMBM", "BMMC", "DWBM", "DWMC"};
        Db::Params values{id, rq, "T", S("摘要") + id, "01", S("门店"), "P1", S("华东医药")};
        // A column with a default is overwritten in place, any other is appended. names and values
        // must stay parallel, as they are bound by position.
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            const int at = names.indexOf(it.key());
            if (at >= 0)
                values[at] = it.value();
            else {
                names << it.key();
                values << it.value();
            }
        }
        // The tables of the kinds differ, so the columns this one lacks are dropped, defaults and
        // given ones alike. A misspelt column vanishes the same way; spell them as the table does.
        const QStringList has = db().columns(kind + "_ZB");
        // Runs backwards, so that removing an entry does not shift those still to be looked at.
        for (int i = names.size() - 1; i >= 0; --i)
            if (!has.contains(names[i], Qt::CaseInsensitive)) {
                names.removeAt(i);
                values.removeAt(i);
            }
        // Table and column names cannot be bound and are joined into the text; the values all go
        // through placeholders.
        db().exec("insert into " + kind + "_ZB(" + names.join(',') + ") values(" + QStringList(names.size(), "?").join(',') + ")",
                  values);
    }
    void cash(const QString &kind, const QString &id, double amount)
    {
        // Always row XH 1 on account 1001, so call it once per bill. The amount should be the
        // bill's XJS where it has one, or the voucher will not balance.
        db().exec("insert into " + kind + "_JS(ID,XH,KM1BM,KMBM,KMQC,JSJE) values(?,1,'1001','1001',?,?)", {id, S("现金"), amount});
    }
    // The lines of a voucher as "XH D|C KMBM KMQC amount": the side is the one amount stored, the
    // other left empty; a line with both or neither shows "?".
    QStringList lines(const QString &voucher)
    {
        QStringList out;
        for (const Db::Row &r : db().select("select * from JZPZ_MX where ID=? order by XH", {voucher})) {
            // A stored zero still counts as an amount here, since only null means that a side is
            // empty.
            const bool debit = !r.isNull("JFJE"), credit = !r.isNull("DFJE");
            const QString side = debit == credit ? " ? " : debit ? " D " : " C ";
            out << QString::number(r.integer("XH")) + side + r.text("KMBM") + " " + r.text("KMQC") + " "
                       + QString::number(debit ? r.number("JFJE") : r.number("DFJE"), 'f', 2);
        }
        return out;
    }
    void balanced(const QString &voucher)
    {
        const Db::Row sums = db().first("select sum(JFJE) as D,sum(DFJE) as C from JZPZ_MX where ID=?", {voucher});
        // Compared in whole cents: the sums arrive as doubles and may differ in the last binary
        // digits. 56.5 becomes 5650 on both sides.
        EXPECT_EQ(qRound64(sums.number("D") * 100), qRound64(sums.number("C") * 100)) << voucher.toStdString();
    }
    QString pzh(const QString &kind, const QString &id)
    {
        // A null PZH reads as empty text, which the tests take as "not booked".
        return db().scalar("select PZH from " + kind + "_ZB where ID=?", {id}).toString();
    }
    Generator generator(const QDate &date)
    {
        // begin() sets the day and the start of the serial for all kinds that follow, so it comes
        // before any generate(). A generator made later continues after the numbers stored by
        // then.
        Generator g(db(), FixedAccounts::Load(db()), "0012", S("张会计"));
        g.begin(date);
        return g;
    }
};

TEST_P(VoucherGenerationTest, MachineNumbersCarryDayOperatorKindAndAFiveDigitSerial)
{
    const QDate day(2024, 3, 15);
    // The parts are 240315, 0012, the kind digit 9 and 00001. Asking does not reserve a number:
    // the same prefix gives 00001 again two lines below, as nothing was stored in between.
    EXPECT_EQ(VoucherStore::NextMachineNumber(db(), day, "0012", VoucherStore::Generated), "2403150012900001");
    // A short operator code is not padded, so the number is shorter; of a long one the last four
    // characters are used.
    EXPECT_EQ(VoucherStore::NextMachineNumber(db(), day, "07", VoucherStore::Generated), "24031507900001");
    EXPECT_EQ(VoucherStore::NextMachineNumber(db(), day, "A10012", VoucherStore::Generated), "2403150012900001");
    // Only serial 7 is stored. The next number is 8, so the highest one counts and gaps below it
    // are not filled.
    db().exec("insert into JZPZ_ZB(ID,PZH,DJLX) values('2403150012900007','2403150012900007','XSD')");
    // Later writers continue the prefix; another kind digit numbers on its own.
    EXPECT_EQ(VoucherStore::NextMachineNumber(db(), day, "0012", VoucherStore::Generated), "2403150012900008");
    EXPECT_EQ(VoucherStore::NextMachineNumber(db(), day, "0012", VoucherStore::Depreciation), "2403150012500001");
    // 99999 is the last serial that fits. One more must throw, because a sixth digit would break
    // the fixed form of the number.
    EXPECT_EQ(VoucherStore::MachineNumber("24031500129", 99999), "2403150012999999");
    EXPECT_THROW(VoucherStore::MachineNumber("24031500129", 100000), Db::Error);
    EXPECT_EQ(VoucherStore::ClosingPeriodText(2025, 1), "20251");
    EXPECT_EQ(VoucherStore::ClosingPeriodText(2024, 12), "202412");
}

TEST_P(VoucherGenerationTest, SubAccountsAppendTheItemBelowTheDeepestLevel)
{
    using VoucherStore::Account;
    // The item code is joined to the deepest level and becomes a level of its own: 1122 with P1
    // gives 1122P1 as the second level, and km3 stays empty. The full name gets " - name(code)".
    const Account one = Account::FromPath("1122", S("应收账款")).withItem("P1", S("华东医药"));
    EXPECT_EQ(QStringList({one.km1, one.km2, one.km3, one.code, one.fullName}),
              QStringList({"1122", "1122P1", "", "1122P1", S("应收账款 - 华东医药(P1)")}));
    // With two levels in the path the item goes into the third: 660201 and 03 give 66020103.
    const Account two = Account::FromPath("6602,660201", S("销售费用 - 工资")).withItem("03", S("财务部"));
    EXPECT_EQ(QStringList({two.km2, two.km3, two.code}), QStringList({"660201", "66020103", "66020103"}));
}

TEST_P(VoucherGenerationTest, APartnerUnderTheLongestAccountCodeIsStoredWhole)
{
    // An account code of the chart's full width and a partner code of the partners' full width.
    const QString account = QString(20, '1'), partner = QString(15, 'P');
    VoucherStore::Header h;
    h.id = "V1";
    h.date = QDate(2024, 3, 1);
    VoucherStore::Line l;
    l.id = "V1";
    l.xh = 1;
    // The item lands on the third level with 20 + 15 = 35 characters, the longest code these two
    // widths can produce.
    l.account = VoucherStore::Account::FromPath("1122," + account, S("应收账款")).withItem(partner, S("华东医药"));
    l.debit = Decimal::fromInt(1);
    Db::Transaction tx(db());
    VoucherStore::Write(db(), {h}, {l});
    tx.commit();
    const Db::Row r = db().first("select KM3BM,KMBM from JZPZ_MX where ID='V1'");
    // The code is stored twice, as the line's account and as its third level, and both columns
    // have to hold all 35 characters.
    EXPECT_EQ(r.text("KMBM"), account + partner);
    EXPECT_EQ(r.text("KM3BM"), account + partner);
}

TEST_P(VoucherGenerationTest, AMonthOfBillsBooksOneBalancedVoucherPerBillByItsRule)
{
    // A receipt of 1000 + 130 tax, 500 paid in cash, 630 left, a reduction of 30 (YJS 1100).
    bill("RKD", "R1", "2024-03-02 00:00:00", {{"ZJE", 1000}, {"ZSE", 130}, {"YJS", 1100}, {"XJS", 500}, {"TJE", 30}});
    // The rule takes the account of the cash line from this settlement row, while the bill header
    // gives the part still owed.
    cash("RKD", "R1", 500);
    // A receipt without tax, settled at once.
    bill("RKD", "R2", "2024-03-03 00:00:00", {{"ZJE", 300}, {"ZSE", 0}, {"YJS", 300}, {"XJS", 300}, {"TJE", 0}});
    cash("RKD", "R2", 300);
    // A sale of 200 + 26 tax paid 226 in cash, cost 150; one with no cost; a return.
    bill("XSD", "X1", "2024-03-15 15:30:00", {{"ZJE", 200}, {"ZSE", 26}, {"YJS", 226}, {"XJS", 226}, {"TJE", 0}, {"ZCB", 150}});
    // X1 is stored before X2 but dated later. It gets the higher number below, so bills are
    // numbered by date and not in the order of their insertion.
    cash("XSD", "X1", 226);
    bill("XSD", "X2", "2024-03-10 10:00:00", {{"ZJE", 100}, {"ZSE", 0}, {"YJS", 100}, {"XJS", 0}, {"TJE", 0}, {"ZCB", 0}});
    bill("XTD", "T1", "2024-03-11 10:00:00", {{"ZJE", 50}, {"ZSE", 6.5}, {"YJS", 56.5}, {"XJS", 0}, {"TJE", 0}, {"ZCB", 40}});
    // A receipt of 300 of sales and 50 refunded on an order, and an advance.
    bill("SKD", "S1", "2024-03-12 00:00:00", {{"BJ", "F"}, {"ZJE", 350}, {"TJE", 0}, {"YSE", 300}, {"YFE", 50}});
    // With BJ 'F' the 350 is split: YSE 300 settles the receivable and YFE 50 comes back from the
    // prepayment.
    cash("SKD", "S1", 350);
    // With BJ 'T' the whole 500 is an advance; YSE and YFE are filled here to show that they are
    // ignored.
    bill("SKD", "S2", "2024-03-13 00:00:00", {{"BJ", "T"}, {"ZJE", 500}, {"TJE", 0}, {"YSE", 20}, {"YFE", 30}});
    cash("SKD", "S2", 500);
    // A stocktaking that found 80 less.
    bill("PDD", "P1", "2024-03-14 00:00:00", {{"ZJE", -80}});
    // Not booked: unaudited, booked already, and a receipt later on the generation day.
    bill("RKD", "R3", "2024-03-05 00:00:00", {{"SH", "F"}, {"ZJE", 1}});
    bill("RKD", "R4", "2024-03-05 00:00:00", {{"PZH", "X"}, {"ZJE", 1}});
    // Purchase receipts are taken up to the midnight at which the generation day begins, so 08:00
    // is too late. Sales of that day are included, as X1 at 15:30 shows.
    bill("RKD", "R5", "2024-03-15 08:00:00", {{"ZJE", 1}});

    Generator g = generator(QDate(2024, 3, 15));
    EXPECT_EQ(g.generate("RKD", S("采购入库单")), 2);
    // Bills are counted, not vouchers: X1 alone gives two vouchers and X2 one.
    EXPECT_EQ(g.generate("XSD", S("销售出库单")), 2);
    EXPECT_EQ(g.generate("XTD", S("销售退货单")), 1);
    EXPECT_EQ(g.generate("SKD", S("收款单")), 2);
    EXPECT_EQ(g.generate("PDD", S("盘点单")), 1);

    // One counter for the run, in bill order within a kind.
    EXPECT_EQ(pzh("RKD", "R1"), "2403150012900001");
    EXPECT_EQ(pzh("RKD", "R2"), "2403150012900002");
    EXPECT_EQ(pzh("XSD", "X2"), "2403150012900003");
    EXPECT_EQ(pzh("XSD", "X1"), "2403150012900004");
    EXPECT_TRUE(pzh("RKD", "R3").isEmpty());
    EXPECT_EQ(pzh("RKD", "R4"), "X");
    EXPECT_TRUE(pzh("RKD", "R5").isEmpty());

    // The payable is YJS - XJS = 1100 - 500 = 600. With 500 cash and the reduction of 30 the
    // credits reach 1130, equal to 1000 + 130 on the debit side. The stock account is 1405 with
    // the department 01 appended.
    EXPECT_EQ(lines("2403150012900001"),
              QStringList({S("1 D 140501 库存商品 - 门店(01) 1000.00"), S("2 D 22210101 应交税金 - 增值税 - 进项税额 130.00"),
                           S("3 C 2202P1 应付账款 - 华东医药(P1) 600.00"), S("4 C 1001 现金 500.00"),
                           S("5 C 660301 财务费用 - 现金折扣 30.00")}));
    // Tax, payable and reduction are zero here and get no line; the numbering of the lines closes
    // up.
    EXPECT_EQ(lines("2403150012900002"), QStringList({S("1 D 140501 库存商品 - 门店(01) 300.00"), S("2 C 1001 现金 300.00")}));
    // The sale: a revenue voucher "-1" and a cost voucher "-2" under one PZH; no cost, no "-2".
    EXPECT_EQ(lines("2403150012900004-1"), QStringList({S("1 D 1001 现金 226.00"), S("2 C 600101 主营业务收入 - 商品销售收入 200.00"),
                                                        S("3 C 22210102 应交税金 - 增值税 - 销项税额 26.00")}));
    EXPECT_EQ(lines("2403150012900004-2"), QStringList({S("1 D 6401 主营业务成本 150.00"), S("2 C 140501 库存商品 - 门店(01) 150.00")}));
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where PZH='2403150012900003'").toInt(), 1);
    // The return mirrors the sale: revenue and tax are debited, and the 56.50 not paid back in
    // cash is owed to the partner as a payable.
    EXPECT_EQ(lines("2403150012900005-1"),
              QStringList({S("1 D 600101 主营业务收入 - 商品销售收入 50.00"), S("2 D 22210102 应交税金 - 增值税 - 销项税额 6.50"),
                           S("3 C 2202P1 应付账款 - 华东医药(P1) 56.50")}));
    // The cost goes the opposite way to a sale's, back into stock.
    EXPECT_EQ(lines("2403150012900005-2"), QStringList({S("1 D 140501 库存商品 - 门店(01) 40.00"), S("2 C 6401 主营业务成本 40.00")}));
    EXPECT_EQ(lines("2403150012900006"), QStringList({S("1 D 1001 现金 350.00"), S("2 C 1122P1 应收账款 - 华东医药(P1) 300.00"),
                                                      S("3 C 1123P1 预付账款 - 华东医药(P1) 50.00")}));
    EXPECT_EQ(lines("2403150012900007"), QStringList({S("1 D 1001 现金 500.00"), S("2 C 2203P1 预收账款 - 华东医药(P1) 500.00")}));
    // The loss is stored as -80 in the bill but booked as a positive 80.00. Stock keeps XH 1
    // although it is the credit line, so the order of the lines does not tell the side.
    EXPECT_EQ(lines("2403150012900008"), QStringList({S("1 C 140501 库存商品 - 门店(01) 80.00"),
                                                      S("2 D 190101 待处理财产损溢 - 待处理流动资产损溢 80.00")}));
    for (const Db::Row &r : db().select("select ID from JZPZ_ZB"))
        balanced(r.text("ID"));

    // The suffix belongs to the ID only. PZH stays the number both vouchers share, which the bill
    // carries as well.
    const Db::Row h = db().first("select * from JZPZ_ZB where ID='2403150012900004-2'");
    EXPECT_EQ(QStringList({h.text("PZZ"), h.text("ZDR"), h.text("SHR"), h.text("DJLX"), h.text("DJMC"), h.text("DJID"), h.text("PZH"),
                           h.text("SH"), QString::number(h.integer("FJS")), h.dateTime("RQ").toString("yyyy-MM-dd")}),
              QStringList({S("记帐"), S("张会计"), S("张会计"), "XSD", S("销售出库单"), "X1", "2403150012900004", "T", "1", "2024-03-15"}));
    // Money received has its own voucher word; the sale above used 记帐.
    EXPECT_EQ(db().scalar("select PZZ from JZPZ_ZB where ID='2403150012900006'").toString(), S("收"));
    // The lines carry the bill's summary and department, the partner lines the partner.
    const Db::Row payable = db().first("select * from JZPZ_MX where ID='2403150012900001' and XH=3");
    // The partner is kept in DWBM as well as inside the account code, so the line can be found by
    // either.
    EXPECT_EQ(QStringList({payable.text("ZY"), payable.text("BMBM"), payable.text("DWBM"), payable.text("KM1BM"), payable.text("KM2BM")}),
              QStringList({S("摘要R1"), "01", "P1", "2202", "2202P1"}));

    // A second run the same day continues after the stored numbers.
    bill("RKD", "R6", "2024-03-15 00:00:00", {{"ZJE", 10}, {"YJS", 10}, {"XJS", 0}});
    // The first run used serials 1 to 8, so this one starts at 9. Its only new bill is R6, dated
    // exactly at midnight and thus still in time; R5 stays out again.
    Generator again = generator(QDate(2024, 3, 15));
    EXPECT_EQ(again.generate("RKD", S("采购入库单")), 1);
    EXPECT_EQ(pzh("RKD", "R6"), "2403150012900009");
}

TEST_P(VoucherGenerationTest, APartnerNameAsLongAsTheBillHoldsStillBooksItsKind)
{
    // The bill holds 50 characters of partner name; "应收账款 - " + name + "(code)" is longer than
    // KMQC. The name is cut to the column, on the server too, instead of failing the kind.
    const QString name = QString(S("华")).repeated(50);
    // The prefix has 7 characters, the name 50 and the bracketed code 12, 69 in all.
    const QString code = "P123456789";
    bill("SKD", "S1", "2024-03-12 00:00:00", {{"BJ", "F"}, {"ZJE", 300}, {"TJE", 0}, {"YSE", 300}, {"YFE", 0}, {"DWBM", code}, {"DWMC", name}});
    cash("SKD", "S1", 300);
    // A short bill of the same kind. Were the long name to fail, this one would be lost with it,
    // as a kind is written as a whole.
    bill("SKD", "S2", "2024-03-12 00:00:00", {{"BJ", "F"}, {"ZJE", 10}, {"TJE", 0}, {"YSE", 10}, {"YFE", 0}});
    cash("SKD", "S2", 10);
    Generator g = generator(QDate(2024, 3, 15));
    EXPECT_EQ(g.generate("SKD", S("收款单")), 2);
    const Db::Row partner = db().first("select KMBM,KMQC from JZPZ_MX where ID=? and XH=2", {pzh("SKD", "S1")});
    EXPECT_EQ(partner.text("KMBM"), "1122" + code);
    // The cut falls within the name, so the bracketed code is lost from KMQC. KMBM still holds it
    // in full, which keeps the partner identifiable.
    EXPECT_EQ(partner.text("KMQC"), (S("应收账款 - ") + name).left(VoucherStore::kFullNameWidth));
    EXPECT_EQ(lines(pzh("SKD", "S2")).value(1), S("2 C 1122P1 应收账款 - 华东医药(P1) 10.00"));

    // The same cut for a sub-account chosen by hand, and a short name is kept whole.
    using VoucherStore::Account;
    EXPECT_EQ(Account::FromPath("1122", S("应收账款")).withItem(code, name).fullName.size(), VoucherStore::kFullNameWidth);
    EXPECT_EQ(VoucherStore::FittedFullName(S("现金")), S("现金"));
}

TEST_P(VoucherGenerationTest, KindsWithConditionsOfTheirOwn)
{
    // A transfer is booked once the receiving side confirmed it; write-offs of type 3 never.
    bill("DBD", "D1", "2024-03-01 00:00:00",
         {{"QR", "F"}, {"DRBMBM", "02"}, {"DRBMMC", S("二店")}, {"DCBMBM", "01"}, {"DCBMMC", S("门店")}, {"ZJE", 120}, {"ZCB", 100}, {"ZCE", 20}});
    // LX alone decides: H1 and H2 are otherwise the same, and only H2 is booked below.
    bill("HXD", "H1", "2024-03-01 00:00:00", {{"LX", "3"}, {"ZJE", 10}});
    bill("HXD", "H2", "2024-03-01 00:00:00", {{"LX", "1"}, {"ZJE", 10}});
    bill("PDD", "P0", "2024-03-01 00:00:00", {{"ZJE", 0}});
    Generator g = generator(QDate(2024, 3, 15));
    // Zero here is no failure. The transfer is audited but QR is still 'F', so it waits for a
    // later run.
    EXPECT_EQ(g.generate("DBD", S("调拨单")), 0);
    EXPECT_EQ(g.generate("HXD", S("核销单")), 1);
    EXPECT_EQ(g.generate("PDD", S("盘点单")), 1);
    EXPECT_TRUE(pzh("HXD", "H1").isEmpty());
    // A write-off sets the prepayment off against the payable of the same partner, without a cash
    // line.
    EXPECT_EQ(lines(pzh("HXD", "H2")), QStringList({S("1 C 1123P1 预付账款 - 华东医药(P1) 10.00"), S("2 D 2202P1 应付账款 - 华东医药(P1) 10.00")}));
    // A stocktaking without difference still writes its two lines, with zero amounts.
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID=?", {pzh("PDD", "P0")}).toInt(), 2);

    // The same generator picks the transfer up now, since each generate() reads the bills afresh.
    db().exec("update DBD_ZB set QR='T'");
    EXPECT_EQ(g.generate("DBD", S("调拨单")), 1);
    const QString v = pzh("DBD", "D1");
    // The receiving store takes the goods at 120.00, the sending one gives them at cost 100.00,
    // and the 20.00 between is revenue. The two blanks before the name are an empty KMBM: SetUp
    // gives that account no code.
    EXPECT_EQ(lines(v), QStringList({S("1 D 140502 库存商品 - 二店(02) 120.00"), S("2 C 140501 库存商品 - 门店(01) 100.00"),
                                     S("3 C  主营业务收入 - 商品调拨收入 20.00")}));
    QStringList departments;
    for (const Db::Row &r : db().select("select BMBM from JZPZ_MX where ID=? order by XH", {v}))
        departments << r.text("BMBM");
    // The receiving side's line carries DRBMBM, the sending side's lines DCBMBM.
    EXPECT_EQ(departments, QStringList({"02", "01", "01"}));
}

TEST_P(VoucherGenerationTest, AFailingKindWritesNothingAndTheRunGoesOn)
{
    // The account set has no table for the requisitions; the receipts still get their vouchers.
    db().exec("insert into GG_PZ(ID,ShortName,FullName,IsVoucher,IsMake) values(3,'LYD',?,'T','T')", {S("领用单")});
    // R1 belongs to a kind that works, and has to be booked although the other one fails in the
    // same run.
    bill("RKD", "R1", "2024-03-02 00:00:00", {{"ZJE", 10}, {"YJS", 10}, {"XJS", 0}});
    MakeVouchers run(db());
    QStringList statuses;
    // Collects by reference, so statuses must outlive the run.
    run.onStatus = [&](const QString &s) { statuses << s; };
    // Through a reference, as make has to change in the run's own list. The other kinds are
    // switched off to keep the first message and the numbers predictable.
    for (auto &k : run.kinds())
        k.make = k.shortName == "LYD" || k.shortName == "RKD";
    // True means the run was carried out. A kind that failed is reported through the prompter and
    // does not turn the result false.
    EXPECT_TRUE(run.generate());
    EXPECT_TRUE(env->prompter().texts().value(0).startsWith(S("根据[领用单]编制记帐凭证失败！原因：")));
    // Serial 1 shows that the failed kind used up no number.
    EXPECT_EQ(pzh("RKD", "R1"), "2403150012900001");
    EXPECT_EQ(statuses.last(), S("完成！！"));
    EXPECT_TRUE(statuses.contains(S("正在编制采购入库单...")));
    // Without a setDate() call the vouchers are dated with the session's working date, not with
    // the bill's 2 March.
    EXPECT_EQ(run.lastDate(), QDate(2024, 3, 15));
}

TEST_P(VoucherGenerationTest, ReversingRemovesOnlyTheLastGenerationDateAndFreesItsBills)
{
    bill("RKD", "R1", "2024-03-01 00:00:00", {{"ZJE", 10}, {"YJS", 10}, {"XJS", 0}});
    bill("RKD", "R2", "2024-03-04 00:00:00", {{"ZJE", 20}, {"YJS", 20}, {"XJS", 0}});
    bill("XSD", "X1", "2024-03-04 00:00:00", {{"ZJE", 5}, {"YJS", 5}, {"XJS", 0}, {"ZCB", 3}});
    // Only R1 is dated early enough for a run on 3 March; R2 is of the 4th and has to wait for the
    // next run.
    generator(QDate(2024, 3, 3)).generate("RKD", S("采购入库单"));
    Generator g = generator(QDate(2024, 3, 5));
    g.generate("RKD", S("采购入库单"));
    g.generate("XSD", S("销售出库单"));
    // Later than both runs and of a type that is not generated. If such vouchers counted,
    // lastDate() would answer 20 March and the reversal would look at the wrong day.
    db().exec("insert into JZPZ_ZB(ID,RQ,DJLX,SH) values('M1','2024-03-20 00:00:00','SG','F')");

    MakeVouchers run(db());
    EXPECT_EQ(run.lastDate(), QDate(2024, 3, 5)); // manual vouchers do not count
    for (auto &k : run.kinds())
        k.make = k.shortName == "RKD" || k.shortName == "XSD";
    // Takes back the vouchers of 5 March alone and empties the PZH of their bills, so a later run
    // can book them again. For X1 that means the revenue and the cost voucher.
    run.reverse();
    EXPECT_FALSE(pzh("RKD", "R1").isEmpty());
    EXPECT_TRUE(pzh("RKD", "R2").isEmpty());
    EXPECT_TRUE(pzh("XSD", "X1").isEmpty());
    // What remains is the voucher of R1 with its two lines; the lines of the others must be gone
    // together with their headers.
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where DJLX<>'SG'").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX").toInt(), 2);
    // The last date is worked out from the vouchers left, so a second reverse() steps back to the
    // run of 3 March.
    EXPECT_EQ(run.lastDate(), QDate(2024, 3, 3));
    run.reverse();
    EXPECT_TRUE(pzh("RKD", "R1").isEmpty());
    // Only the manual M1 is left, and with no generated voucher there is no last date: lastDate()
    // is then an invalid QDate.
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB").toInt(), 1);
    EXPECT_FALSE(run.lastDate().isValid());
}

TEST_P(VoucherGenerationTest, ALiveAccountSetBooksOnlyInsideItsCurrentMonth)
{
    // Set before MakeVouchers is made, because its starting date is fitted to the current month.
    FormDM->GlobalSettings.QYBJ = true;
    FormDM->GlobalSettings.QYND = 2024;
    FormDM->GlobalSettings.DQYF = 2;
    bill("RKD", "R1", "2024-02-02 00:00:00", {{"ZJE", 10}, {"YJS", 10}, {"XJS", 0}});
    MakeVouchers run(db());
    // 15 March lies after February 2024, so the date becomes the month's last day, the 29th in a
    // leap year.
    EXPECT_EQ(run.date(), QDate(2024, 2, 29)); // the working date moved into the month
    // setDate() takes the date as it is; the check comes in generate(), which refuses with a
    // message and writes nothing.
    run.setDate(QDate(2024, 3, 1));
    EXPECT_FALSE(run.generate());
    EXPECT_EQ(env->prompter().last(), S("当前会计期间是2024年2月。\r\r[编制日期]应该介于2024-02-01至2024-02-29之间。"));
    EXPECT_TRUE(pzh("RKD", "R1").isEmpty());
    run.setDate(QDate(2024, 2, 29));
    EXPECT_TRUE(run.generate());
    // The number begins with the date chosen for the run, 240229, and not with the session's 15
    // March.
    EXPECT_EQ(pzh("RKD", "R1"), "2402290012900001");
}

// The kinds of the purchase, stock, sales and settlement rules not booked above: each bill's
// voucher lines, their order, accounts, amounts and sides. Kinds without a bill form of their own
// get tables of the shape the rules read.
TEST_P(VoucherGenerationTest, EveryOtherKindBooksItsLinesOnTheirSides)
{
    // The further accounts these rules look up. They are set before generator() below, which reads
    // them once.
    for (const auto &[name, code] : std::vector<std::pair<const char *, const char *>>{
             {"其它应付款", "2241"}, {"组装费用", "224101"}, {"商品调拨收入", "600102"}, {"原材料", "1403"}, {"生产成本", "5001"}})
        db().exec("update GG_KM set KMBM=? where KMMC=?", {QString(code), S(name)});
    const std::vector<std::pair<const char *, const char *>> made{
        {"LYD_ZB", "select ID,RQ,SH,PZH,ZY,BMBM,CKBM,CKMC,ZJE from BSD_ZB"}, {"TKD_ZB", "select ID,RQ,SH,PZH,ZY,BMBM,CKBM,CKMC,ZJE from BSD_ZB"},
        {"LLD_ZB", "select ID,RQ,SH,PZH,ZY,BMBM,ZJE from BSD_ZB"},         {"WXD_ZB", "select * from XSD_ZB"},
        {"WXD_JS", "select * from XSD_JS"},                                  {"GBD_ZB", "select * from SRD_ZB"},
        {"GBD_JS", "select * from SRD_JS"},                                  {"GBD_MX", "select ID,BMBM,BMMC,ZJE as JE from BSD_ZB"},
        {"GFD_ZB", "select * from SRD_ZB"},                                  {"GFD_JS", "select * from SRD_JS"},
        {"KBD_ZB", "select * from SRD_ZB"},                                  {"KBD_JS", "select * from SRD_JS"},
        {"KFD_ZB", "select * from SRD_ZB"},                                  {"KFD_JS", "select * from SRD_JS"}};
    // "where 1=0" copies the columns of the query without any row. The renaming of ZJE to JE gives
    // GBD_MX the amount column its inserts below use.
    for (const auto &[table, shape] : made)
        db().exec(QString("create table ") + table + " as " + shape + " where 1=0");

    // One bill with all the vouchers it should produce. The suffix is empty for a kind with one
    // voucher; sales kinds have "-1" for revenue and "-2" for cost.
    struct Case {
        const char *kind, *id;
        QVariantMap header;
        std::vector<std::pair<const char *, QStringList>> vouchers; // ID suffix, lines
    };
    const QString day = "2024-03-10 00:00:00";
    // Some amounts are derived. A2 owes 1100 - 500 = 600, and 600 + 500 + 30 equals 1000 + 130. B7
    // pays 120 - 20 = 100 in cash and books the 20 as discount. B8 is split into 300 and 50, while
    // B9 with BJ 'T' books 500 whole and ignores its 20 and 30. Kinds that return something have
    // the same lines as their counterpart with the sides exchanged, such as GFD and KFD.
    const std::vector<Case> cases{
        {"DHD", "A1", {{"YJS", 300}}, {{"", {S("1 D 1123P1 预付账款 - 华东医药(P1) 300.00"), S("2 C 1001 现金 300.00")}}}},
        {"THD", "A2", {{"ZJE", 1000}, {"ZSE", 130}, {"YJS", 1100}, {"XJS", 500}, {"TJE", 30}},
         {{"", {S("1 D 1122P1 应收账款 - 华东医药(P1) 600.00"), S("2 D 1001 现金 500.00"), S("3 D 660301 财务费用 - 现金折扣 30.00"),
                S("4 C 140501 库存商品 - 门店(01) 1000.00"), S("5 C 22210101 应交税金 - 增值税 - 进项税额 130.00")}}}},
        {"LYD", "A3", {{"CKBM", "K1"}, {"CKMC", S("主仓")}, {"ZJE", 50}},
         {{"", {S("1 D 6401 主营业务成本 50.00"), S("2 C 1405K1 库存商品 - 主仓(K1) 50.00")}}}},
        {"TKD", "A4", {{"CKBM", "K1"}, {"CKMC", S("主仓")}, {"ZJE", 50}},
         {{"", {S("1 D 1405K1 库存商品 - 主仓(K1) 50.00"), S("2 C 6401 主营业务成本 50.00")}}}},
        {"BSD", "A5", {{"ZJE", 40}},
         {{"", {S("1 D 190101 待处理财产损溢 - 待处理流动资产损溢 40.00"), S("2 C 140501 库存商品 - 门店(01) 40.00")}}}},
        {"BYD", "A6", {{"ZJE", 40}},
         {{"", {S("1 D 140501 库存商品 - 门店(01) 40.00"), S("2 C 190101 待处理财产损溢 - 待处理流动资产损溢 40.00")}}}},
        {"LLD", "A7", {{"ZJE", 40}}, {{"", {S("1 D 5001 生产成本 40.00"), S("2 C 1403 原材料 40.00")}}}},
        {"TZD", "A8", {{"ZJE", 40}}, {{"", {S("1 D 6401 主营业务成本 40.00"), S("2 C 140501 库存商品 - 门店(01) 40.00")}}}},
        // The credit XH 1 is written after the debit XH 2.
        {"ASS", "A9", {{"FY", 12}}, {{"", {S("1 C 224101 其它应付款－组装费用 12.00"), S("2 D 140501 库存商品 - 门店(01) 12.00")}}}},
        {"XDD", "B1", {{"YJS", 200}}, {{"", {S("1 D 1001 现金 200.00"), S("2 C 2203P1 预收账款 - 华东医药(P1) 200.00")}}}},
        {"WXD", "B2", {{"ZJE", 100}, {"YJS", 100}, {"XJS", 40}, {"TJE", 0}, {"ZCB", 60}},
         {{"-1", {S("1 D 1122P1 应收账款 - 华东医药(P1) 60.00"), S("2 D 1001 现金 40.00"), S("3 C 600101 主营业务收入 - 商品销售收入 100.00")}},
          {"-2", {S("1 D 6401 主营业务成本 60.00"), S("2 C 140501 库存商品 - 门店(01) 60.00")}}}},
        {"GBD", "B3", {{"ZJE", 90}, {"XJS", 0}},
         {{"", {S("1 D 1122P1 应收账款 - 华东医药(P1) 90.00"), S("2 C 140501 库存商品 - 门店(01) 50.00"),
                S("3 C 140502 库存商品 - 二店(02) 40.00")}}}},
        {"GFD", "B4", {{"ZJE", 70}, {"XJS", 70}}, {{"", {S("1 D 1001 现金 70.00"), S("2 C 600101 主营业务收入 - 商品销售收入 70.00")}}}},
        {"KBD", "B5", {{"ZJE", 70}, {"XJS", 0}},
         {{"", {S("1 D 600101 主营业务收入 - 商品销售收入 70.00"), S("2 C 1122P1 应收账款 - 华东医药(P1) 70.00")}}}},
        {"KFD", "B6", {{"ZJE", 70}, {"XJS", 70}}, {{"", {S("1 D 600101 主营业务收入 - 商品销售收入 70.00"), S("2 C 1001 现金 70.00")}}}},
        {"CZD", "B7", {{"ZS", 20}, {"HJ", 120}},
         {{"", {S("1 D 1001 现金 100.00"), S("2 D 660301 财务费用 - 现金折扣 20.00"), S("3 C 2203P1 预收账款 - 华东医药(P1) 120.00")}}}},
        {"FKD", "B8", {{"BJ", "F"}, {"ZJE", 350}, {"TJE", 0}, {"YFE", 300}, {"YSE", 50}},
         {{"", {S("1 D 2202P1 应付账款 - 华东医药(P1) 300.00"), S("2 D 2203P1 预收账款 - 华东医药(P1) 50.00"), S("3 C 1001 现金 350.00")}}}},
        {"FKD", "B9", {{"BJ", "T"}, {"ZJE", 500}, {"TJE", 0}, {"YFE", 20}, {"YSE", 30}},
         {{"", {S("1 D 1123P1 预付账款 - 华东医药(P1) 500.00"), S("2 C 1001 现金 500.00")}}}},
        {"SRD", "C1", {{"ZJE", 80}, {"XJS", 30}},
         {{"", {S("1 D 1122P1 应收账款 - 华东医药(P1) 50.00"), S("2 D 1001 现金 30.00"), S("3 C 6051 其他业务收入 80.00")}}}},
        {"ZCD", "C2", {{"ZJE", 80}, {"XJS", 80}}, {{"", {S("1 D 6602 管理费用 80.00"), S("2 C 1001 现金 80.00")}}}},
        {"ZZD", "C3",
         {{"JE", 500}, {"ZR_KM1BM", "1002"}, {"ZR_KMBM", "1002"}, {"ZR_KMQC", S("银行存款")}, {"ZC_KM1BM", "1001"}, {"ZC_KMBM", "1001"},
          {"ZC_KMQC", S("现金")}},
         {{"", {S("1 D 1002 银行存款 500.00"), S("2 C 1001 现金 500.00")}}}},
        {"FSD", "C4", {}, {{"", {S("1 D 1301 待摊费用 600.00"), S("2 C 1001 现金 600.00")}}}},
        {"TXD", "C5", {{"KM1BM", "6602"}, {"KMBM", "6602"}, {"KMQC", S("管理费用")}, {"ZJE", 100}},
         {{"", {S("1 D 6602 管理费用 100.00"), S("2 C 1301 待摊费用 60.00"), S("3 C 1301 待摊费用 40.00")}}}},
    };
    // All bills are stored before anything is generated, so the kinds also have to keep apart from
    // each other.
    for (const Case &c : cases)
        bill(c.kind, c.id, day, c.header);
    // Settlement rows in cash, and the lines of the kinds that book their own.
    for (const auto &[kind, id, amount] : std::vector<std::tuple<const char *, const char *, double>>{
             {"DHD", "A1", 300}, {"THD", "A2", 500}, {"XDD", "B1", 200}, {"WXD", "B2", 40}, {"GFD", "B4", 70}, {"KFD", "B6", 70},
             {"CZD", "B7", 100}, {"FKD", "B8", 350}, {"FKD", "B9", 500}, {"SRD", "C1", 30}, {"ZCD", "C2", 80}, {"FSD", "C4", 600}})
        cash(kind, id, amount);
    // Two rows for department 01 become one line of 30 + 20 = 50.00, so this kind groups its rows
    // by department.
    db().exec("insert into GBD_MX(ID,BMBM,BMMC,JE) values('B3','01',?,30),('B3','01',?,20),('B3','02',?,40)",
              {S("门店"), S("门店"), S("二店")});
    // The revenue account of this kind is taken from its own rows and not from the fixed accounts.
    db().exec("insert into SRD_MX(ID,XH,KM1BM,KMBM,KMQC,JE) values('C1',1,'6051','6051',?,80)", {S("其他业务收入")});
    db().exec("insert into ZCD_MX(ID,XH,KM1BM,KMBM,KMQC,JE) values('C2',1,'6602','6602',?,80)", {S("管理费用")});
    // The header of C4 has no amount at all; its 600 comes from DTX here and from the settlement
    // row.
    db().exec("insert into FSD_MX(ID,XH,KM1BM,KMBM,KMQC,DTX) values('C4',1,'1301','1301',?,600)", {S("待摊费用")});
    // Both rows name the same account and still give two lines, 60.00 and 40.00: unlike GBD, this
    // kind does not group.
    db().exec("insert into TXD_MX(ID,XH,KM1BM,KMBM,KMQC,XTX) values('C5',1,'1301','1301',?,60),('C5',2,'1301','1301',?,40)",
              {S("待摊费用"), S("待摊费用")});

    Generator g = generator(QDate(2024, 3, 15));
    // One generate() books all bills of a kind. FKD stands in the list twice, and its first call
    // already covers B8 and B9.
    QStringList done;
    for (const Case &c : cases) {
        if (done.contains(c.kind))
            continue;
        done << c.kind;
        // EXPECT rather than ASSERT, so that a kind that throws does not keep the others from
        // being tried.
        EXPECT_NO_THROW(g.generate(c.kind, c.kind)) << c.kind;
    }
    for (const Case &c : cases) {
        // Adds kind and bill to each failure message below, which would otherwise look alike for
        // all cases.
        SCOPED_TRACE(std::string(c.kind) + " " + c.id);
        const QString number = pzh(c.kind, c.id);
        // Without a number the lines cannot be looked up. ASSERT ends the whole test here, not
        // just this case.
        ASSERT_FALSE(number.isEmpty());
        // Catches a voucher too many, which comparing the expected ones alone would miss.
        EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where PZH=?", {number}).toInt(), int(c.vouchers.size()));
        for (const auto &[suffix, expected] : c.vouchers) {
            EXPECT_EQ(lines(number + suffix), expected) << suffix;
            balanced(number + suffix);
        }
    }
    // The warehouse kinds carry the warehouse on their lines instead of a department.
    const Db::Row requisition = db().first("select CKBM,BMBM from JZPZ_MX where ID=? and XH=2", {pzh("LYD", "A3")});
    EXPECT_EQ(requisition.text("CKBM"), "K1");
    EXPECT_TRUE(requisition.isNull("BMBM"));
}

TEST_P(VoucherGenerationTest, ABillUnauditedOrBookedAfterTheReadGetsNoVoucher)
{
    for (const char *id : {"R1", "R2", "R3"})
        bill("RKD", id, "2024-03-02 00:00:00", {{"ZJE", 10}, {"YJS", 10}, {"XJS", 0}});
    Generator g = generator(QDate(2024, 3, 15));
    // generate() in two steps: read() collects the bills and write() stores their vouchers. The
    // gap between them is where another workstation can change a bill.
    const Generator::Batch batch = g.read("RKD", S("采购入库单"));
    ASSERT_EQ(batch.billIds, QStringList({"R1", "R2", "R3"}));
    // Meanwhile R2 is un-audited and R3 booked by another run.
    db().exec("update RKD_ZB set SH='F' where ID='R2'");
    // R3 now carries a number of another operator, which the write must leave as it is.
    db().exec("update RKD_ZB set PZH='2403150099900001' where ID='R3'");
    // Each bill is checked again when written. Only R1 is still audited and unbooked, and the two
    // others are passed over without failing the batch.
    EXPECT_EQ(g.write(batch), 1);
    EXPECT_EQ(pzh("RKD", "R1"), "2403150012900001");
    EXPECT_TRUE(pzh("RKD", "R2").isEmpty());
    EXPECT_EQ(pzh("RKD", "R3"), "2403150099900001");
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB").toInt(), 1);
    // No line may be left behind for a bill passed over, or it would belong to no voucher header.
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID<>'2403150012900001'").toInt(), 0);
    EXPECT_EQ(lines("2403150012900001").size(), 2);
    // Audited again, R2 is booked by the next run under a new number.
    db().exec("update RKD_ZB set SH='T' where ID='R2'");
    EXPECT_EQ(g.generate("RKD", S("采购入库单")), 1);
    // Serial 4 and not 2: the batch had given 2 and 3 to the bills it then passed over, and the
    // generator does not hand them out again. Gaps in the numbers are therefore normal.
    EXPECT_EQ(pzh("RKD", "R2"), "2403150012900004");
}

VM_INSTANTIATE_DB_TEST(VoucherGenerationTest);
