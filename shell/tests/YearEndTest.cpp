// The year end: the opening bills of the next year against the closing figures of the year, the
// sections, the refusals, a failed write, and the clearing of the year.
#include "YearEnd.h"

#include "BillNumbers.h"
#include "TestEnv.h"

using vmtest::DbTest;

namespace {

// Fixture for the year end. yearWithBusiness() fills 2023 with rows to be carried, each next to
// near misses that fail one condition; carry() runs YearEnd on them with the backup question
// answered; accountLine() reads a carried balance back as text. The expected figures further down
// are worked out from this one data set, so changing an amount here changes several tests.
class YearEndTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        // The base SetUp may leave env null, hence the return before this line. The name set here
        // is the one the carried bills must show as maker and auditor. The work date is 5 January
        // on purpose: the bills must be dated 1 January, so their date cannot come from it.
        env->dm().SessionOperator.Name = "张会计";
        env->dm().WorkDate = QDate(2024, 1, 5);
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Converts whatever the query yields, so a sum over no rows reads as 0 and would equal another
    // empty sum. Tests that compare two sums therefore first assert that the bill exists.
    double number(const QString &sql, const Db::Params &params = {}) { return db().scalar(sql, params).toDouble(); }
    int count(const QString &sql, const Db::Params &params = {}) { return db().scalar(sql, params).toInt(); }

    /// Stock, open items, member totals and account balances of 2023 (and some rows that must not
    /// be carried).
    void yearWithBusiness()
    {
        // Department 01 is not inserted here, though the stock and sales use it; the tests expect
        // it to be in the database already under the name 总部. 0101 is a 科室 below it, while 02 and
        // 03 are shops with bills of their own.
        db().exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('02','东门店','门店','T'),('03','西门店','门店','T'),"
                  "('0101','内科','科室','T')");
        db().exec("insert into BM_YP(BM,MC,GG,JXMC,SCCJ,JLDW,CB_FLAG,QY_FLAG) values"
                  "('Y1','阿莫西林','0.25g*24','胶囊','甲厂','盒','A','T'),('Y2','布洛芬','0.2g*20','片剂','乙厂','盒','M','T')");
        const QString stock = "insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,SCRQ,YXQX,YXQZ,KCSL,KYSL,JCSL,JRSL,KCJE,CBJJ) "
                              "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        // The four quantities differ (10, 8, 1, 2), so a column copied from the wrong source shows
        // up in the carried line. The value fits the price: 10 × 12.55 = 125.5.
        db().exec(stock, {"01", "0101", "一库", "Y1", "B1", "2023-02-01 00:00:00", 730, "2025-02-01 00:00:00", 10, 8, 1, 2,
                          125.5, 12.55});
        db().exec(stock, {"01", "0101", "一库", "Y2", "B2", QVariant(), 0, QVariant(), 3, 3, 0, 0, 30.3, 10.1});
        // No value but an available quantity: carried.
        db().exec(stock, {"01", "0101", "一库", "Y2", "B3", QVariant(), 0, QVariant(), 0, 4, 0, 0, 0, 0});
        // Neither: not carried, and 03 gets no bill at all.
        db().exec(stock, {"01", "0101", "一库", "Y1", "B4", QVariant(), 0, QVariant(), 0, 0, 0, 0, 0, 0});
        db().exec(stock, {"03", "0301", "三库", "Y1", "B1", QVariant(), 0, QVariant(), 0, 0, 0, 0, 0, 0});
        db().exec(stock, {"02", "0201", "二库", "Y2", "B2", QVariant(), 0, QVariant(), 5, 5, 0, 0, 50, 10});
        // A clinic posts under its parent: its own rows are not carried.
        db().exec(stock, {"0101", "010101", "科室库", "Y2", "B2", QVariant(), 0, QVariant(), 7, 7, 0, 0, 70, 10});

        const QString sale = "insert into XSD_ZB(ID,RQ,DWBM,DWMC,BMBM,BMMC,JBRMC,SKQZ,WJS,ZDR,SHR,ZY,BZ,SH) "
                             "values(?,?,'C1','城东诊所','01','总部','李四',?,?,'王五','赵六','销售','备注',?)";
        // Of the five sales only X1 meets all the conditions: audited, an open amount, dated
        // within 2023. X4 lies one second before the year and X5 on the first moment after it,
        // which pins both ends of the date range.
        db().exec(sale, {"X1", "2023-05-01 10:00:00", "2023-06-01 00:00:00", 120.5, "T"});
        db().exec(sale, {"X2", "2023-05-02 10:00:00", QVariant(), 0, "T"});          // settled
        db().exec(sale, {"X3", "2023-05-03 10:00:00", QVariant(), 40, "F"});         // not audited
        db().exec(sale, {"X4", "2022-12-31 23:59:59", QVariant(), 60, "T"});         // last year
        db().exec(sale, {"X5", "2024-01-01 00:00:00", QVariant(), 70, "T"});         // next year
        db().exec("insert into RKD_ZB(ID,RQ,DWBM,DWMC,FKQZ,WJS,SH) values('R1','2023-07-01 00:00:00','S1','甲供应商',"
                  "'2023-08-01 00:00:00',200,'T')");
        // Both receipts are audited and open, and only K1 is expected among the carried items, so
        // BJ='T' is what lets a receipt through.
        db().exec("insert into SKD_ZB(ID,RQ,DWBM,DWMC,WJS,BJ,SH) values('K1','2023-08-01 00:00:00','C1','城东诊所',30,'T','T'),"
                  "('K2','2023-08-02 00:00:00','C1','城东诊所',35,'F','T')");
        // The year's opening items: one still open, one settled, and a member total.
        db().exec("insert into QCWLD_ZB(ID,RQ,SH) values('W1','2023-01-01 00:00:00','T'),('W2','2023-03-01 00:00:00','F')");
        const QString item = "insert into QCWLD_MX(ID,XH,DJLX,DJID,DWBM,DWMC,KXLX,YJS,EJS,WJS,BZ) values(?,?,?,?,?,?,?,?,?,?,?)";
        // Partly settled: 50 less 20 leaves 30. The new year must start from the 30 alone, as both
        // the original and the open amount, with nothing settled yet.
        db().exec(item, {"W1", 1, "期初往来余额单", "W1", "C2", "城西药店", "应收账款", 50, 20, 30, "旧账"});
        db().exec(item, {"W1", 2, "期初往来余额单", "W1", "C3", "城南药店", "应收账款", 10, 10, 0, ""});
        // The 99 deliberately disagrees with the card balance of 200 held for H1 in BM_WLDW. If
        // the member total were copied from last year's bill instead of being rebuilt from the
        // partner, 99 would appear. The line must not turn up among the open items either.
        db().exec(item, {"W1", 3, QVariant(), QVariant(), "H1", "会员甲", "会员充值", 100, 0, 99, ""});
        db().exec(item, {"W2", 1, "期初往来余额单", "W2", "C4", "城北药店", "应付账款", 9, 0, 9, ""}); // not audited

        // H1 has all three totals, each consistent: 300 − 100 = 200 on the card and 80 − 20 = 60
        // points. H2 has earned 5 points and used 5, so nothing remains to carry. H3 has large
        // totals but is inactive, so it must be left out.
        db().exec("insert into BM_WLDW(BM,MC,DWLX,QY_FLAG,LJXF,CARD_CZ,CARD_XF,CARD_YE,LJJF,DXJF,SYJF) values"
                  "('H1','会员甲',3,'T',500,300,100,200,80,20,60),('H2','会员乙',3,'T',0,0,0,0,5,5,0),"
                  "('H3','会员丙',3,'F',900,0,0,50,0,0,0)");

        // The year's opening account balances (class lines hold their accounts' sums) and vouchers.
        db().exec("insert into QCKMD_ZB(ID,RQ,SH) values('M1','2023-01-01 00:00:00','T')");
        // FL names the line above: "*" for a class, the class for an account, the account for a
        // sub-account. A sub-account's KMID joins account and partner with a comma, as in
        // "1131,C9", while its KMBM is the partner alone. Class 1 holds 1000 + 400 = 1400.
        const QString balance = "insert into QCKMD_MX(ID,KMID,KMBM,KMMC,FL,FX,NC_JF,NC_DF,YE_JF,YE_DF,DWBM) "
                                "values('M1',?,?,?,?,?,?,?,?,?,?)";
        db().exec(balance, {"1", "1", "<<资产类>>", "*", "借", 1400, 0, 1400, 0, QVariant()});
        db().exec(balance, {"1001", "1001", "  现金", "1", "借", 1000, 0, 1000, 0, QVariant()});
        db().exec(balance, {"1131", "1131", "  应收账款", "1", "借", 400, 0, 400, 0, QVariant()});
        db().exec(balance, {"1131,C9", "C9", "    老客户", "1131", "借", 400, 0, 400, 0, "C9"});
        db().exec(balance, {"2", "2", "<<负债类>>", "*", "贷", 0, 0, 0, 0, QVariant()});
        db().exec("insert into JZPZ_ZB(ID,RQ,SH) values('P1','2023-03-01 00:00:00','T'),('P2','2023-04-01 00:00:00','F'),"
                  "('P3','2022-04-01 00:00:00','T')");
        // Only P1 counts. On top of the opening balances it gives 1001: 1000 + 500 − 200 = 1300;
        // 1131,C1: 300 − 100 = 200; 1131,C9: 400 − 150 = 250; 1131: 200 + 250 = 450; 2121: 250 on
        // the credit side, without any opening balance.
        const QString voucher = "insert into JZPZ_MX(ID,XH,KM1BM,KM2BM,KMQC,JFJE,DFJE,DWBM) values(?,?,?,?,?,?,?,?)";
        db().exec(voucher, {"P1", 1, "1001", "", "现金", 500, 0, QVariant()});
        db().exec(voucher, {"P1", 2, "1131", "C1", "应收账款-城东诊所", 300, 0, "C1"});
        db().exec(voucher, {"P1", 3, "1131", "C1", "应收账款-城东诊所", 0, 100, "C1"});
        db().exec(voucher, {"P1", 4, "1001", "", "现金", 0, 200, QVariant()});
        db().exec(voucher, {"P1", 5, "2121", "S1", "应付账款-甲供应商", 0, 250, "S1"});
        db().exec(voucher, {"P1", 6, "1131", "C9", "应收账款-老客户", 0, 150, "C9"});
        db().exec(voucher, {"P2", 1, "1001", "", "现金", 9999, 0, QVariant()}); // not audited
        db().exec(voucher, {"P3", 1, "1001", "", "现金", 8888, 0, QVariant()}); // another year
    }

    // Queues a Yes for the backup question, then runs a new YearEnd. As no object survives between
    // calls, a second call can know of the first only through the database and the data module.
    // Tests that read the prompts of a later call clear the prompter first.
    bool carry(YearEnd::Section section = YearEnd::Section::All, const QString &year = "2023")
    {
        prompter().answer(PromptButton::Yes);
        YearEnd y(env->dm());
        return y.CarryForward(year, section);
    }
    /// The carried line of account `kmid`: its four amounts, "-" for null.
    QString accountLine(const QString &kmid)
    {
        // The join on ZY leaves out last year's bill M1, which has lines under the same KMIDs but
        // no such summary. Null and zero stay distinct in the result: an account with a debit
        // balance must have null on the credit side, so "1300 0 1300 0" would fail.
        const Db::Row r = db().first("select M.* from QCKMD_MX M,QCKMD_ZB Z where M.ID=Z.ID and Z.ZY='年初结转' and M.KMID=?",
                                     {kmid});
        if (r.count() == 0)
            return "none";
        QStringList out;
        for (const char *f : {"NC_JF", "NC_DF", "YE_JF", "YE_DF"})
            out << (r.isNull(f) ? QString("-") : QString::number(r.number(f)));
        return out.join(' ');
    }
};

} // namespace

TEST_P(YearEndTest, TheOpeningBillsOfTheNextYearCarryTheClosingFigures)
{
    yearWithBusiness();
    const QString next = "2024-01-01 00:00:00";
    ASSERT_TRUE(carry());
    // The question is the first record and the success message the last. No is the default button,
    // so simply confirming the box does not start the carry.
    const PromptRecord &question = prompter().records().at(0);
    EXPECT_EQ(question.text, "为确保数据安全，在结转前应先备份[2023]年帐套，您确信已经备份了吗？");
    EXPECT_EQ(question.caption, "提示");
    EXPECT_EQ(question.defaultButton, PromptButton::No);
    EXPECT_EQ(prompter().last(), "帐套结转成功！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");

    // Every bill is audited, dated 1 January, made and audited by the operator.
    for (const char *table : {"QCKCD_ZB", "QCKMD_ZB", "QCWLD_ZB"}) {
        SCOPED_TRACE(table);
        // Counts the bills that break the rule, so 0 is the good result. A table without any new
        // bill would also give 0; that the bills exist is asserted separately below.
        EXPECT_EQ(count(QString("select count(*) from %1 where RQ=? and (SH<>'T' or ZDR<>'张会计' or SHR<>'张会计')").arg(table),
                        {next}),
                  0);
    }

    // Stock: one bill per department with stock, the header's totals those of the stock rows.
    const Db::Rows stockBills = db().select("select * from QCKCD_ZB where RQ=? order by BMBM", {next});
    // Two bills from four departments with stock rows: the only row of 03 is all zero, and 0101 is
    // passed over. The assertion is fatal because the next lines index both bills.
    ASSERT_EQ(stockBills.size(), 2u);
    EXPECT_EQ(stockBills[0].text("BMBM"), "01");
    EXPECT_EQ(stockBills[0].text("BMMC"), "总部");
    EXPECT_EQ(stockBills[0].text("ZY"), "年初结转");
    EXPECT_EQ(stockBills[1].text("BMBM"), "02");
    for (const Db::Row &bill : stockBills) {
        SCOPED_TRACE(bill.text("BMBM").toStdString());
        const Db::Params dept{bill.text("BMBM")};
        // The expected totals are summed over all rows of the department, including B4, which is
        // not carried; it is all zero and so changes nothing. For 01 that is 10 + 3 = 13 pieces
        // and 125.5 + 30.3 = 155.8 in value.
        EXPECT_DOUBLE_EQ(bill.number("ZSL"), number("select sum(KCSL) from KC_KCDTB where BMBM=?", dept));
        EXPECT_DOUBLE_EQ(bill.number("ZJE"), number("select sum(KCJE) from KC_KCDTB where BMBM=?", dept));
        EXPECT_DOUBLE_EQ(number("select sum(JE) from QCKCD_MX where ID=?", {bill.text("ID")}), bill.number("ZJE"));
    }
    const Db::Rows lines = db().select("select * from QCKCD_MX where ID=? order by XH", {stockBills[0].text("ID")});
    ASSERT_EQ(lines.size(), 3u) << "the row without value and quantity stays behind";
    EXPECT_EQ(lines[0].text("YPBM"), "Y1");
    // The stock rows were seeded without name, specification, form, maker or unit, so these and
    // the CB flag have to come from the medicine's row in BM_YP. Batch, dates and store come from
    // the stock row itself.
    EXPECT_EQ(lines[0].text("YPMC"), "阿莫西林");
    EXPECT_EQ(lines[0].text("YPGG"), "0.25g*24");
    EXPECT_EQ(lines[0].text("JXMC"), "胶囊");
    EXPECT_EQ(lines[0].text("SCCJ"), "甲厂");
    EXPECT_EQ(lines[0].text("JLDW"), "盒");
    EXPECT_EQ(lines[0].text("CB"), "A");
    EXPECT_EQ(lines[0].text("SCPH"), "B1");
    EXPECT_EQ(lines[0].dateTime("YXQZ").date(), QDate(2025, 2, 1));
    EXPECT_EQ(lines[0].integer("YXQX"), 730);
    EXPECT_EQ(lines[0].text("CKBM"), "0101");
    EXPECT_EQ(lines[0].text("CKMC"), "一库");
    // SL is the stock quantity of 10, not the available 8. The same holds for B3 below: its
    // available quantity of 4 gets it carried, yet its SL stays 0.
    EXPECT_DOUBLE_EQ(lines[0].number("SL"), 10);
    EXPECT_DOUBLE_EQ(lines[0].number("DJ"), 12.55);
    EXPECT_DOUBLE_EQ(lines[0].number("JE"), 125.5);
    EXPECT_DOUBLE_EQ(lines[0].number("JCSL"), 1);
    EXPECT_DOUBLE_EQ(lines[0].number("JRSL"), 2);
    EXPECT_EQ(lines[2].text("SCPH"), "B3");
    EXPECT_DOUBLE_EQ(lines[2].number("SL"), 0);
    EXPECT_EQ(count("select count(*) from KC_KCDTB"), 7) << "the stock rows stay as they are";

    // Open items: the audited bills of the year with an open amount, then the year's open items.
    const Db::Row openBill = db().first("select * from QCWLD_ZB where ZY='年初结转-应收应付'");
    ASSERT_GT(openBill.count(), 0);
    const Db::Rows items = db().select("select * from QCWLD_MX where ID=? order by XH", {openBill.text("ID")});
    QStringList seen;
    // One text per item lets a single comparison check order, numbering, source, kind and amount
    // together. XH runs on across the sources, purchases first, then sales, receipts and last
    // year's opening items, instead of restarting for each.
    for (const Db::Row &i : items)
        seen << QString("%1 %2 %3 %4 %5").arg(i.integer("XH")).arg(i.text("DJLX"), i.text("KXLX"), i.text("DJID")).arg(i.number("WJS"));
    EXPECT_EQ(seen, (QStringList{"1 采购入库单 应付账款 R1 200", "2 销售出库单 应收账款 X1 120.5", "3 收款单 预收账款 K1 30",
                                 "4 期初往来余额单 应收账款 W1 30"}));
    double open = 0;
    for (const Db::Row &i : items) {
        open += i.number("WJS");
        // An item starts afresh in the new year: the original amount becomes what is still open
        // and the settled amount is null. W1's 50/20/30 thus turns into 30/null/30. The four items
        // add up to 380.5.
        EXPECT_DOUBLE_EQ(i.number("YJS"), i.number("WJS"));
        EXPECT_TRUE(i.isNull("EJS"));
    }
    EXPECT_DOUBLE_EQ(open, 200 + 120.5 + 30 + 30);
    const Db::Row sale = items[1];
    EXPECT_EQ(sale.dateTime("DJRQ"), QDateTime(QDate(2023, 5, 1), QTime(10, 0)));
    // The due date comes from a different column per source: SKQZ for a sale, FKQZ for a purchase.
    // The receipt was seeded without one, so its JSQZ must stay null instead of being filled with
    // some default.
    EXPECT_EQ(sale.dateTime("JSQZ").date(), QDate(2023, 6, 1));
    EXPECT_EQ(sale.text("DWBM"), "C1");
    EXPECT_EQ(sale.text("DWMC"), "城东诊所");
    EXPECT_EQ(sale.text("BMBM"), "01");
    EXPECT_EQ(sale.text("JBRMC"), "李四");
    EXPECT_EQ(sale.text("ZDR"), "王五");
    EXPECT_EQ(sale.text("SHR"), "赵六");
    EXPECT_EQ(sale.text("BZ"), "备注");
    EXPECT_EQ(items[0].dateTime("JSQZ").date(), QDate(2023, 8, 1));
    EXPECT_TRUE(items[2].isNull("JSQZ"));
    EXPECT_EQ(items[3].text("DWMC"), "城西药店");
    EXPECT_EQ(items[3].text("BZ"), "旧账");

    // Member totals: rebuilt from the active partners.
    const struct {
        const char *summary, *kind, *column;
    } totals[] = {{"年初结转-累计消费", "累计消费", "LJXF"},
                  {"年初结转-会员充值", "会员充值", "CARD_YE"},
                  {"年初结转-会员积分", "会员积分", "SYJF"}};
    for (const auto &t : totals) {
        SCOPED_TRACE(t.summary);
        const Db::Row bill = db().first("select * from QCWLD_ZB where ZY=?", {t.summary});
        ASSERT_GT(bill.count(), 0);
        // Only active partners with a positive figure count, which leaves H1 alone: 500 spent, 200
        // on the card, 60 points. The column name is put in twice because arg() replaces each
        // occurrence of %1.
        const QString closing = QString("select sum(%1) from BM_WLDW where QY_FLAG='T' and %1>0").arg(t.column);
        EXPECT_DOUBLE_EQ(number("select sum(WJS) from QCWLD_MX where ID=?", {bill.text("ID")}), number(closing));
        EXPECT_EQ(count("select count(*) from QCWLD_MX where ID=? and KXLX<>?", {bill.text("ID"), t.kind}), 0);
    }
    const Db::Row card = db().first("select M.* from QCWLD_MX M,QCWLD_ZB Z where M.ID=Z.ID and Z.ZY='年初结转-会员充值' "
                                    "and M.DWBM='H1'");
    EXPECT_EQ(card.text("DWMC"), "会员甲");
    // The member bill, unlike the open items, keeps all three amounts: 300 paid in, 100 spent, 200
    // left.
    EXPECT_DOUBLE_EQ(card.number("YJS"), 300);
    EXPECT_DOUBLE_EQ(card.number("EJS"), 100);
    EXPECT_DOUBLE_EQ(card.number("WJS"), 200);
    EXPECT_EQ(count("select count(*) from QCWLD_MX where DWBM='H3' and ID<>'W1'"), 0) << "an inactive partner";
    EXPECT_EQ(count("select count(*) from QCWLD_MX M,QCWLD_ZB Z where M.ID=Z.ID and Z.RQ=? and M.DWBM='H2'", {next}), 0);

    // Accounts: last year's balance plus the year's audited movements, netted in the direction.
    ASSERT_EQ(count("select count(*) from QCKMD_ZB where RQ=?", {next}), 1);
    // Each balance is netted onto the side of the account's direction, the other side staying
    // null. Class lines are summed again from their accounts: class 1 is 1300 + 450 = 1750, class
    // 2 the 250 of 2121. Both 2121 and 2121,S1 had no line last year and arise from the voucher
    // alone.
    EXPECT_EQ(accountLine("1001"), "1300 - 1300 -");
    EXPECT_EQ(accountLine("1131"), "450 - 450 -");
    EXPECT_EQ(accountLine("1131,C9"), "250 - 250 -");
    EXPECT_EQ(accountLine("1131,C1"), "200 - 200 -");
    EXPECT_EQ(accountLine("1"), "1750 - 1750 -");
    EXPECT_EQ(accountLine("2121"), "- 250 - 250");
    EXPECT_EQ(accountLine("2121,S1"), "- 250 - 250");
    EXPECT_EQ(accountLine("2"), "- 250 - 250");
    const Db::Row sub = db().first("select * from QCKMD_MX where KMID='1131,C1'");
    // This sub-account is new in the year, so its name is the full one from the voucher (KMQC),
    // indented by two blanks, and its direction is that of account 1131.
    EXPECT_EQ(sub.text("KMBM"), "C1");
    EXPECT_EQ(sub.text("KMMC"), "  应收账款-城东诊所");
    EXPECT_EQ(sub.text("DWBM"), "C1");
    EXPECT_EQ(sub.text("FX"), "借");
    EXPECT_EQ(sub.text("FL"), "1131");
    EXPECT_EQ(db().first("select * from QCKMD_MX where KMID='1131,C9' and ID<>'M1'").text("DWBM"), "C9")
        << "last year's sub-account keeps its partner";
    const Db::Row account = db().first("select * from QCKMD_MX where KMID='1131' and ID<>'M1'");
    // Last year's line for 1131 held an indented name and no FZHS. Finding the plain name and FZHS
    // filled shows that these are not copied from that line.
    EXPECT_EQ(account.text("FZHS"), "DWBM");
    EXPECT_EQ(account.text("KMMC"), "应收账款") << "level 0 is not indented";
    // One line for each row of BM_KM, moved or not, plus the three sub-accounts 1131,C9, 1131,C1
    // and 2121,S1.
    EXPECT_EQ(count("select count(*) from QCKMD_MX where ID<>'M1'"), count("select count(*) from BM_KM") + 3);

    // The period: January of the next year.
    const Db::Row period = db().first("select QYND,QYYF,DQYF from GG_XTBL");
    EXPECT_EQ(period.integer("QYND"), 2024);
    EXPECT_EQ(period.integer("QYYF"), 1);
    EXPECT_EQ(period.integer("DQYF"), 1);
    // The settings held in memory must follow the table, or the running program would go on
    // working with the old year.
    EXPECT_EQ(env->dm().GlobalSettings.QYND, 2024);
}

TEST_P(YearEndTest, EachSectionCarriesOnlyItsOwnPart)
{
    yearWithBusiness();
    // Four counts in a fixed order: stock, account balances, open items, member totals. M1 is left
    // out by its number; W1 and W2 have no summary and so match neither condition on ZY.
    const auto bills = [this] {
        return QString("%1 %2 %3 %4")
            .arg(count("select count(*) from QCKCD_ZB"))
            .arg(count("select count(*) from QCKMD_ZB where ID<>'M1'"))
            .arg(count("select count(*) from QCWLD_ZB where ZY='年初结转-应收应付'"))
            .arg(count("select count(*) from QCWLD_ZB where ZY like '年初结转-%' and ZY<>'年初结转-应收应付'"));
    };
    // A year of 0 means that the section must leave the period alone; only Period is expected to
    // move it to 2024.
    const struct {
        YearEnd::Section section;
        const char *bills;
        int year;
    } cases[] = {
        {YearEnd::Section::Period, "0 0 0 0", 2024},         {YearEnd::Section::Stock, "2 0 0 0", 0},
        {YearEnd::Section::AccountBalances, "0 1 0 0", 0}, {YearEnd::Section::OpenItems, "0 0 1 0", 0},
        {YearEnd::Section::MemberTotals, "0 0 0 3", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bills);
        // The bills of the previous case have to go, or the counts would add up from case to case.
        // M1, W1 and W2 stay because the balances and open items are carried from them. Some
        // entries bring their own where clause, which simply follows "delete from".
        for (const char *t : {"QCKCD_MX", "QCKCD_ZB", "QCWLD_MX where ID<>'W1' and ID<>'W2'",
                              "QCWLD_ZB where ID<>'W1' and ID<>'W2'", "QCKMD_MX where ID<>'M1'", "QCKMD_ZB where ID<>'M1'"})
            db().exec(QString("delete from ") + t);
        // 7 and 9 are values the carry does not write, so an untouched period can be told from one
        // set to January.
        db().exec("update GG_XTBL set QYND=0,QYYF=7,DQYF=9");
        ASSERT_TRUE(carry(c.section));
        EXPECT_EQ(bills(), c.bills);
        const Db::Row period = db().first("select QYND,QYYF,DQYF from GG_XTBL");
        EXPECT_EQ(period.integer("QYND"), c.year);
        EXPECT_EQ(period.integer("QYYF"), c.year ? 1 : 7);
        EXPECT_EQ(period.integer("DQYF"), c.year ? 1 : 9);
    }
}

TEST_P(YearEndTest, NothingIsCarriedWithoutAYearOrWithoutTheBackupConfirmed)
{
    yearWithBusiness();
    // None stands for a case in which no question may appear. A year of blanks is treated like an
    // empty one.
    const struct {
        const char *year;
        PromptButton answer;
        const char *message;
    } cases[] = {
        {"", PromptButton::None, "请先填写[结转数据所属年度]!"},
        {"  ", PromptButton::None, "请先填写[结转数据所属年度]!"},
        {"2023", PromptButton::No, "为确保数据安全，在结转前应先备份[2023]年帐套，您确信已经备份了吗？"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        prompter().clear();
        if (c.answer != PromptButton::None) // only the question takes an answer
            prompter().answer(c.answer);
        YearEnd y(env->dm());
        EXPECT_FALSE(y.CarryForward(c.year, YearEnd::Section::All));
        // Exactly one prompt in each case: a missing year ends the run before the backup question,
        // and a No ends it without a further message, so the question itself is then the last
        // text.
        ASSERT_EQ(prompter().records().size(), 1u);
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(count("select count(*) from QCKCD_ZB"), 0);
        EXPECT_EQ(count("select count(*) from GG_LSH"), 0) << "no number taken";
        EXPECT_EQ(db().scalar("select QYND from GG_XTBL").toInt(), 0);
    }
}

TEST_P(YearEndTest, ASectionCarriedOnceIsRefusedTheSecondTime)
{
    yearWithBusiness();
    // Counts detail lines and the rows of GG_LSH, so a refusal that still wrote a line, or a first
    // number for some kind of bill, changes the text.
    const auto bills = [this] {
        return QString("%1 %2 %3 %4")
            .arg(count("select count(*) from QCKCD_MX"))
            .arg(count("select count(*) from QCKMD_MX where ID<>'M1'"))
            .arg(count("select count(*) from QCWLD_MX where ID<>'W1' and ID<>'W2'"))
            .arg(count("select count(*) from GG_LSH"));
    };
    ASSERT_TRUE(carry(YearEnd::Section::MemberTotals));
    const QString afterMembers = bills();
    struct Case {
        YearEnd::Section section;
        const char *message;
    } refused[] = {
        {YearEnd::Section::MemberTotals, "[2023]年的[往来余额结转]已经结转过了，不能重复结转！"},
        {YearEnd::Section::All, "[2023]年的[往来余额结转]已经结转过了，不能重复结转！"},
    };
    for (const Case &c : refused) {
        prompter().clear();
        EXPECT_FALSE(carry(c.section));
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(bills(), afterMembers) << "nothing written, no number taken";
    }

    // The other sections one by one, then each of them again, and the whole again.
    for (YearEnd::Section s : {YearEnd::Section::Stock, YearEnd::Section::AccountBalances, YearEnd::Section::OpenItems})
        ASSERT_TRUE(carry(s)) << prompter().last().toStdString();
    const QString carried = bills();
    EXPECT_EQ(count("select count(*) from QCWLD_MX M,QCWLD_ZB Z where M.ID=Z.ID and Z.ZY='年初结转-会员充值'"), 1);
    for (YearEnd::Section s : {YearEnd::Section::Stock, YearEnd::Section::AccountBalances, YearEnd::Section::OpenItems,
                               YearEnd::Section::All}) {
        prompter().clear();
        EXPECT_FALSE(carry(s));
        EXPECT_TRUE(prompter().last().endsWith("已经结转过了，不能重复结转！")) << prompter().last().toStdString();
    }
    // Relies on All being last in the loop above; its message lists all four parts that write
    // bills.
    EXPECT_EQ(prompter().last(), "[2023]年的[库存结存、科目余额结转、应收应付结转、往来余额结转]已经结转过了，不能重复结转！");
    EXPECT_EQ(bills(), carried);

    // The period alone may be set again; another year is carried as usual.
    EXPECT_TRUE(carry(YearEnd::Section::Period));
    // The repeat check goes by year. Member totals suit this call because they are rebuilt from
    // the partners and so need no business dated 2024.
    EXPECT_TRUE(carry(YearEnd::Section::MemberTotals, "2024"));
}

TEST_P(YearEndTest, AccountBalancesNeedVouchersOrBalancesToBeCarried)
{
    // Neither vouchers nor balances: no bill.
    ASSERT_TRUE(carry(YearEnd::Section::AccountBalances));
    // Having nothing to carry counts as success, but no empty bill is written. That is also why
    // the same section can be carried again below without being refused as a repeat.
    EXPECT_EQ(count("select count(*) from QCKMD_ZB"), 0);

    // Balances but no voucher of the year: the balances still reach the new year.
    db().exec("insert into QCKMD_ZB(ID,RQ,SH) values('M1','2023-01-01 00:00:00','T')");
    // Only the YE columns are filled, so the expected 80 shows that the new opening figures start
    // from last year's closing balance and not from its opening one.
    db().exec("insert into QCKMD_MX(ID,KMID,KMBM,KMMC,FL,FX,YE_JF,YE_DF) values('M1','1001','1001','现金','1','借',80,0),"
              "('M1','1','1','<<资产类>>','*','借',80,0)");
    ASSERT_TRUE(carry(YearEnd::Section::AccountBalances));
    EXPECT_EQ(count("select count(*) from QCKMD_ZB where ID<>'M1'"), 1);
    EXPECT_EQ(accountLine("1001"), "80 - 80 -");
    EXPECT_EQ(accountLine("1"), "80 - 80 -");
}

TEST_P(YearEndTest, AFailedWriteLeavesNothingButTheNumbersTaken)
{
    yearWithBusiness();
    // A line already under the number the first stock bill will take: its insert fails.
    const QString number = DMForm::NextBillNumber("QCKCD");
    // Asking for the number above does not use it up; the carry still gets the same one, and its
    // first line then clashes with this row.
    db().exec("insert into QCKCD_MX(ID,XH) values(?,1)", {number});
    ASSERT_FALSE(carry());
    EXPECT_TRUE(prompter().last().startsWith("帐套结转失败！原因：")) << prompter().last().toStdString();
    EXPECT_EQ(count("select count(*) from QCKCD_ZB"), 0);
    // What remains are the seeded bills: M1 here, W1 and W2 in the next line. The failure undoes
    // the whole run and leaves the period unchanged both in the table and in memory. Only the bill
    // number is not given back.
    EXPECT_EQ(count("select count(*) from QCKMD_ZB"), 1);
    EXPECT_EQ(count("select count(*) from QCWLD_ZB"), 2);
    EXPECT_EQ(db().scalar("select QYND from GG_XTBL").toInt(), 0);
    EXPECT_EQ(env->dm().GlobalSettings.QYND, 0);
    EXPECT_NE(DMForm::NextBillNumber("QCKCD"), number) << "the numbers taken stay used";
}

TEST_P(YearEndTest, TheClearingEmptiesTheYearAndKeepsTheNewOpeningBills)
{
    yearWithBusiness();
    // The carry has to come first, because the test is about the new opening bills surviving the
    // clearing.
    ASSERT_TRUE(carry());
    db().exec("insert into FSD_ZB(ID) values('F1'),('F2')");
    // F1 still has 100 left in WTX and F2 has nothing. F1 must keep its rows in all three FSD
    // tables while F2 loses them.
    db().exec("insert into FSD_MX(ID,XH,WTX) values('F1',1,100),('F2',1,0)");
    db().exec("insert into FSD_JS(ID,XH) values('F1',1),('F2',1)");
    db().exec("insert into GG_LOG_BF(BF_TIME,BF_FILE) values('2023-12-31 18:00:00','a.bak')");

    prompter().clear();
    prompter().answer(PromptButton::Yes);
    YearEnd y(env->dm());
    ASSERT_TRUE(y.Clear("2023"));
    EXPECT_EQ(prompter().records().at(0).text, "为确保数据安全，在清理2023年数据前，请您确认已经结转成功，继续吗？");
    EXPECT_EQ(prompter().records().at(0).defaultButton, PromptButton::No);
    EXPECT_EQ(prompter().last(), "帐套清理成功！");

    for (const char *t : {"XSD_ZB", "RKD_ZB", "SKD_ZB", "JZPZ_ZB", "JZPZ_MX"}) {
        SCOPED_TRACE(t);
        // These tables end up wholly empty. Neither date nor audit state spares a row: X4 of 2022,
        // X5 of 2024 and the unaudited P2 are gone as well.
        EXPECT_EQ(count(QString("select count(*) from ") + t), 0);
    }
    for (const char *t : {"FSD_ZB", "FSD_MX", "FSD_JS"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(db().scalar(QString("select ID from ") + t).toString(), "F1") << "still to amortise";
    }
    EXPECT_EQ(count("select count(*) from GG_LOG_BF"), 1) << "the backup made before stays restorable";
    // The old opening bills go, the new ones stay with their lines.
    EXPECT_EQ(count("select count(*) from QCWLD_ZB where ID in ('W1','W2')"), 0);
    EXPECT_EQ(count("select count(*) from QCWLD_MX where ID in ('W1','W2')"), 0);
    EXPECT_EQ(count("select count(*) from QCKMD_MX where ID='M1'"), 0);
    // One bill for the open items and one for each of the three member totals.
    EXPECT_EQ(count("select count(*) from QCWLD_ZB"), 4);
    EXPECT_EQ(count("select count(*) from QCKCD_ZB"), 2);
    EXPECT_GT(count("select count(*) from QCKMD_MX"), 0);
    EXPECT_EQ(count("select count(*) from KC_KCDTB"), 7);
    EXPECT_GT(count("select count(*) from BM_WLDW"), 0);
}

TEST_P(YearEndTest, TheClearingDeletesNothingWhenRefusedOrWhenAStatementFails)
{
    yearWithBusiness();
    const int sales = count("select count(*) from XSD_ZB");
    {
        YearEnd y(env->dm());
        EXPECT_FALSE(y.Clear(""));
        EXPECT_EQ(prompter().last(), "请先填写[结转数据所属年度]!");
        prompter().answer(PromptButton::No);
        EXPECT_FALSE(y.Clear("2023"));
        EXPECT_EQ(count("select count(*) from XSD_ZB"), sales);
    }
    // A row of the account set's catalogue naming a table the program does not know stops the
    // clearing before that name reaches a statement; what it deleted before comes back.
    db().exec("insert into GG_TB_ZB(ID,TableName,IsType,IsEnd) values(99999,'XSD_ZB; drop table BM_YP','2','T')");
    prompter().answer(PromptButton::Yes);
    YearEnd y(env->dm());
    // Unlike CarryForward, which reports a failed write in a prompt and returns false, Clear lets
    // the database error through to its caller. The deletions made up to then are still undone, as
    // the unchanged counts below show.
    EXPECT_THROW(y.Clear("2023"), Db::Error);
    EXPECT_EQ(count("select count(*) from XSD_ZB"), sales);
    EXPECT_EQ(count("select count(*) from QCWLD_ZB where ID='W1'"), 1);
    EXPECT_TRUE(db().tableExists("BM_YP"));
}

// TEST_P only defines the tests; without this line they would not be run for any database.
VM_INSTANTIATE_DB_TEST(YearEndTest);
