// The opening partner balances: line entry, the save's checks, the audit's duplicate check and
// its postings by item kind, and the un-audit; the opening account balances: the chart's lines,
// typing only into leaves, the roll-up to the class lines, the pulls and the trial balance.
#include "StockBillTest.h"

#include "BillModel.h"
#include "OpeningBalances.h"

using namespace OpeningPartnerBalances;

// Fixture of the partner bill, with one supplier (G01), two customers (K01, K02) and one member
// (H01). The cases drive a single BillModel and move it from one number to the next with
// openNumber() and close().
class OpeningPartnerBalancesTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().WorkDate = QDate(2024, 1, 1);
        // G01 names this employee in LLR, which is how a line for G01 gets its JBRMC. The other
        // partners have an empty LLR, so newBill() writes the employee itself.
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('001','张三','01','T')");
        // The JP codes serve the lookup case: "hygy" finds G01 alone, "k" finds both K01 and K02,
        // and "zzz" finds nobody.
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLR,QY_FLAG) values('G01','华药供应','HYGY',1,'001','T'),"
                  "('K01','康民大药房','KMDYF',2,'','T'),('K02','康宁诊所','KNZS',2,'','T'),('H01','王五','WW',3,'','T')");
        bill = std::make_unique<BillModel>(Kind());
    }
    // A new bill with one line per (partner, kind, YJS, EJS).
    void newBill(const QString &id, const std::vector<std::tuple<QString, QString, double, double>> &lines)
    {
        // An ASSERT in a void helper ends the helper alone. The calling case runs on with a partly
        // filled bill, so read the first failure before the later ones.
        ASSERT_TRUE(bill->openNumber(id));
        BillRowSet &l = bill->lines();
        for (const auto &[partner, kind, yjs, ejs] : lines) {
            int row = l.rowCount() - 1;
            // An opened bill already has one empty line, which takes the first tuple; a further
            // line is appended once the last one holds a partner. Three tuples therefore give rows
            // 0 to 2, with no empty line between them.
            if (!l.value(row, "DWBM").toString().isEmpty())
                row = bill->appendLine();
            l.setCurrentRow(row);
            // The partner goes in before the kind, because PartnerEntered() sets a default kind of
            // its own (应付账款 for a supplier) that would otherwise replace the one asked for. The
            // flag is true where a full code is passed and false where typed text is looked up.
            ASSERT_TRUE(PartnerEntered(*bill, row, partner, true));
            l.edit(row, "KXLX", kind);
            // WJS is derived from these two edits as YJS less EJS, so a case that wants another
            // WJS has to edit it after newBill().
            l.edit(row, "YJS", yjs);
            l.edit(row, "EJS", ejs);
            // The save refuses a line without department or employee, so each line gets both.
            l.setValue(row, "BMBM", "01");
            l.setValue(row, "BMMC", "总部");
            l.setValue(row, "JBRMC", "张三");
        }
    }
    double balance(const QString &partner, const QString &column)
    {
        // A placeholder can't name a column, so the column is joined into the statement as text;
        // the partner code is bound.
        return db().scalar("select " + column + " from BM_WLDW where BM=?", {partner}).toDouble();
    }
    std::unique_ptr<BillModel> bill;
};

TEST_P(OpeningPartnerBalancesTest, APartnerTakesItsKindEmployeeAndDueDate)
{
    ASSERT_TRUE(bill->openNumber("Q1"));
    BillRowSet &l = bill->lines();
    EXPECT_EQ(l.value(0, "DJLX").toString(), "期初往来余额单");
    EXPECT_EQ(l.value(0, "DJID").toString(), "Q1");
    ASSERT_TRUE(PartnerEntered(*bill, 0, "hygy", false));
    EXPECT_EQ(l.value(0, "DWBM").toString(), "G01");
    EXPECT_EQ(l.value(0, "KXLX").toString(), "应付账款") << "a supplier owes us nothing";
    EXPECT_EQ(l.value(0, "JBRMC").toString(), "张三");
    EXPECT_EQ(l.value(0, "JSQZ").toDateTime().date(), env->dm().WorkDate);

    // Several matches go to the choice; a cancelled choice changes nothing.
    EXPECT_FALSE(PartnerEntered(*bill, 0, "k", false)) << "no chooser: cancelled";
    // The hook returns the index of the chosen match. "k" finds two partners, so the last index is
    // 1, which is K02.
    entryHooks().choosePartnerAmong = [](const Db::Rows &partners) { return int(partners.size()) - 1; };
    ASSERT_TRUE(PartnerEntered(*bill, 0, "k", false));
    EXPECT_EQ(l.value(0, "DWBM").toString(), "K02");
    EXPECT_EQ(l.value(0, "KXLX").toString(), "应收账款");
    // The hooks are shared by all callers of entryHooks(), so the chooser is dropped before the
    // next lookup and the next case.
    entryHooks() = {};

    EXPECT_FALSE(PartnerEntered(*bill, 0, "zzz", false));
    EXPECT_EQ(prompter().last(), "无符合条件的往来单位！");
    // A lookup without a match empties the partner but leaves the kind that came with K02, unlike
    // a cancelled choice.
    EXPECT_TRUE(l.value(0, "DWBM").toString().isEmpty());
    EXPECT_EQ(l.value(0, "KXLX").toString(), "应收账款");

    // The kind decides the due date; YJS and EJS the open amount.
    l.edit(0, "KXLX", "预收账款");
    // An advance receipt has no due date, so changing to that kind empties JSQZ; changing back to
    // a receivable sets the work date again.
    EXPECT_TRUE(l.value(0, "JSQZ").isNull());
    l.edit(0, "KXLX", "应收账款");
    EXPECT_EQ(l.value(0, "JSQZ").toDateTime().date(), env->dm().WorkDate);
    l.edit(0, "YJS", 500);
    l.edit(0, "EJS", 120.5);
    // 500 - 120.5 = 379.5 is the open amount, and the footer shows the same sum with two decimals.
    EXPECT_DOUBLE_EQ(l.value(0, "WJS").toDouble(), 379.5);
    EXPECT_EQ(OpenFooter(l).trimmed(), "379.50");
}

// The save reports a single message. When several items are missing, the check that runs last
// names it: with department and employee both empty, the message is about the department.
TEST_P(OpeningPartnerBalancesTest, SaveNamesTheMissingItemAndDropsLinesWithoutPartner)
{
    const struct {
        const char *name;
        const char *department, *employee, *kind;
        const char *message;
    } cases[] = {
        {"no employee", "01", "", "应收账款", "当前行的[经办人]还没有填写呢！"},
        {"the later test wins", "", "", "应收账款", "当前行的[部门]还没有填写呢！"},
        {"no kind", "01", "张三", "", "当前行的[款项类型]还没有填写呢！"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(bill->openNumber(QString("S") + c.name));
        BillRowSet &l = bill->lines();
        ASSERT_TRUE(PartnerEntered(*bill, 0, "K01", true));
        // These values are written after PartnerEntered(), which already gave the line K01's kind;
        // written earlier, an empty kind would be filled again and the case would test nothing.
        l.setValue(0, "BMBM", c.department);
        l.setValue(0, "JBRMC", c.employee);
        l.setValue(0, "KXLX", c.kind);
        EXPECT_FALSE(bill->save()) << c.name;
        EXPECT_EQ(prompter().last(), c.message) << c.name;
        bill->close();
    }
    // The bill has just its own empty line. The save drops lines without a partner, nothing is
    // left, and so the message is about missing details and not about a missing item.
    ASSERT_TRUE(bill->openNumber("S2"));
    EXPECT_FALSE(bill->save());
    EXPECT_EQ(prompter().last(), "还没有填写往来余额明细呢！");
    bill->close();

    newBill("S3", {{"K01", "应收账款", 300, 0}});
    bill->appendLine(); // a line without partner goes
    ASSERT_TRUE(bill->save()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from QCWLD_MX where ID='S3'").toInt(), 1);
    EXPECT_EQ(db().scalar("select ZY from QCWLD_ZB where ID='S3'").toString(), "期初往来余额[康民大药房]");
}

// Each kind posts to its own column and, where it is a debt, to the net WLYE: receivables and
// prepayments add, payables and advance receipts subtract. K01 gets 300 - (40 - 10) = 270. The
// member's recharge leaves 500 - 200 = 300 on the card, which counts as an advance receipt and
// gives a WLYE of -300. Points go to their own columns, 90 - 30 = 60, and leave WLYE alone.
TEST_P(OpeningPartnerBalancesTest, TheAuditMovesTheBalancesOfEachKind)
{
    // A partner may appear on several lines as long as the kinds differ; the audit refuses a
    // repeated pair of partner and kind.
    newBill("A1", {{"K01", "应收账款", 300, 0},
                   {"K01", "应付账款", 40, 10},
                   {"K02", "预收账款", 50, 0},
                   {"G01", "预付账款", 70, 0},
                   {"H01", "会员充值", 500, 200},
                   {"H01", "会员积分", 90, 30},
                   {"H01", "累计消费", 0, 0}});
    // The last line has neither YJS nor EJS, so its WJS is typed directly; the audit takes LJXF
    // from it.
    bill->lines().edit(6, "WJS", 1234);
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    const struct {
        const char *partner, *column;
        double value;
    } moved[] = {{"K01", "YINSYE", 300}, {"K01", "YINFYE", 30},  {"K01", "WLYE", 270},   {"K02", "YUSYE", 50},
                 {"K02", "WLYE", -50},   {"G01", "YUFYE", 70},   {"G01", "WLYE", 70},    {"H01", "CARD_CZ", 500},
                 {"H01", "CARD_XF", 200}, {"H01", "CARD_YE", 300}, {"H01", "YUSYE", 300}, {"H01", "WLYE", -300},
                 {"H01", "LJJF", 90},    {"H01", "DXJF", 30},    {"H01", "SYJF", 60},    {"H01", "LJXF", 1234}};
    for (const auto &m : moved)
        EXPECT_DOUBLE_EQ(balance(m.partner, m.column), m.value) << m.partner << " " << m.column;

    // The partners were inserted without balances, so an exact reversal brings each column of the
    // table back to 0.
    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    for (const auto &m : moved)
        EXPECT_DOUBLE_EQ(balance(m.partner, m.column), 0) << m.partner << " " << m.column;
}

TEST_P(OpeningPartnerBalancesTest, TheAuditRefusesDuplicatesAndPartnersThatAreGone)
{
    newBill("D1", {{"K01", "应收账款", 10, 0}, {"K01", "应付账款", 10, 0}, {"K01", "应收账款", 20, 0}});
    EXPECT_FALSE(bill->audit());
    EXPECT_EQ(prompter().last(), "[康民大药房]的[应收账款]在本单中有[2]条记录!\r\r"
                                 "为了方便会计核算，请将它们分开，用[2]个[期初往来余额单]分别填写。");
    EXPECT_DOUBLE_EQ(balance("K01", "YINSYE"), 0);
    bill->close();

    newBill("D2", {{"K01", "应收账款", 10, 0}, {"K02", "应收账款", 20, 0}});
    ASSERT_TRUE(bill->save());
    // The partner is deleted after the save, so the stored line still names K02 and the audit has
    // to look the partner up again. One partner gone stops the whole bill, and K01's valid line
    // isn't posted either.
    db().exec("delete from BM_WLDW where BM='K02'");
    EXPECT_FALSE(bill->audit());
    EXPECT_TRUE(prompter().last().contains("第2行的往来单位[康宁诊所]已不存在！")) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(balance("K01", "YINSYE"), 0) << "nothing posted";
    bill->close();

    // The un-audit passes over a partner deleted after the audit.
    newBill("D3", {{"K01", "应收账款", 10, 0}, {"G01", "应付账款", 5, 0}});
    // Once G01 is deleted there is no row to take its 5 from; K01's 10 must still be taken back.
    ASSERT_TRUE(bill->audit());
    db().exec("delete from BM_WLDW where BM='G01'");
    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(balance("K01", "YINSYE"), 0);
}

TEST_P(OpeningPartnerBalancesTest, ASettledBillCannotBeUnaudited)
{
    newBill("U1", {{"K01", "应收账款", 300, 0}});
    ASSERT_TRUE(bill->audit());
    // An audited receipt settled 100 of the item.
    db().exec("update QCWLD_MX set EJS=100,WJS=200 where ID='U1'");
    // The receipt is written straight into the tables: an audited header and a line that points to
    // this bill by DJID U1 with type QCWLD-YS. Its 100 agrees with the split on the opening line,
    // 300 = 100 + 200.
    db().exec("insert into SKD_ZB(ID,RQ,DWBM,SH) values('S1',?,'K01','T')", {QDateTime(QDate(2024, 2, 1), QTime())});
    db().exec("insert into SKD_MX(ID,XH,DJLX,DJID,XJS) values('S1',1,'QCWLD-YS','U1',100)");
    EXPECT_FALSE(bill->unaudit());
    EXPECT_EQ(prompter().last(), "该单已有其它相关结算记录，不能取消审核！");
    // A refused un-audit changes neither the audit flag nor the partner's balance.
    EXPECT_EQ(db().scalar("select SH from QCWLD_ZB where ID='U1'").toString(), "T");
    EXPECT_DOUBLE_EQ(balance("K01", "YINSYE"), 300);
}

// TEST_P cases run only through an instantiation, so each suite of this kind needs this line.
VM_INSTANTIATE_DB_TEST(OpeningPartnerBalancesTest);

// Fixture of the account bill, with bill K1 already open when a case starts. The helpers find a
// line by its KMID and not by a row number, since pulls insert lines and RemoveLine() takes them
// out.
class OpeningAccountBalancesTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().WorkDate = QDate(2024, 1, 1);
        // ID is the path of codes from the top account down, FL the ID of the parent and CC the
        // depth. This adds two levels below 1002, so an amount has several parents to pass
        // through. The accounts must exist before openNumber(), which lists the chart in the new
        // bill.
        db().exec("insert into BM_KM(ID,BM,MC,FL,CC,FX,FZ_DW,FZ_BM,QY_FLAG) values"
                  "('1002,1002001','1002001','工商银行','1002',1,'借','F','F','T'),"
                  "('1002,1002001,1002001001','1002001001','基本户','1002,1002001',2,'借','F','F','T')");
        bill = std::make_unique<BillModel>(OpeningAccountBalances::Kind());
        ASSERT_TRUE(bill->openNumber("K1"));
    }
    // Searches again on each call because rows move; gives -1 when no line has this path.
    int row(const QString &kmid)
    {
        for (int r = 0; r < bill->lines().rowCount(); ++r)
            if (bill->lines().value(r, "KMID").toString() == kmid)
                return r;
        return -1;
    }
    // An empty amount also reads as 0 here, so a check that a cell is empty has to use isNull().
    double value(const QString &kmid, const char *column) { return bill->lines().value(row(kmid), column).toDouble(); }
    // Goes through edit(), so the roll-up and the refusal for parent accounts take part; false
    // means the number was not taken.
    bool typed(const QString &kmid, const char *column, double v) { return bill->lines().edit(row(kmid), column, v); }
    // Writes an already audited partner bill with one unsettled line straight into the tables,
    // where Pull() finds it. Nothing is posted to the partner's own balances.
    void auditedOpeningPartnerLine(const QString &id, const QString &partner, const QString &kind, double open)
    {
        db().exec("insert into QCWLD_ZB(ID,RQ,SH) values(?,?,'T')", {id, QDateTime(QDate(2024, 1, 1), QTime())});
        db().exec("insert into QCWLD_MX(ID,XH,NB,DJLX,DJID,DWBM,DWMC,KXLX,YJS,EJS,WJS) values(?,1,1,'期初往来余额单',?,?,?,?,?,0,?)",
                  {id, id, partner, partner == "K01" ? "康民大药房" : "康宁诊所", kind, open, open});
    }
    std::unique_ptr<BillModel> bill;
};

TEST_P(OpeningAccountBalancesTest, ANewBillListsTheChartAndTypedLeavesRollUpToTheClass)
{
    BillRowSet &l = bill->lines();
    EXPECT_EQ(l.rowCount(), db().scalar("select count(*) from BM_KM where QY_FLAG='T'").toInt());
    EXPECT_EQ(l.value(0, "KMID").toString(), "1");
    EXPECT_EQ(l.value(0, "FL").toString(), "*");
    // The name is indented by four spaces for each level of CC, so depth 2 gives eight.
    EXPECT_EQ(l.value(row("1002,1002001,1002001001"), "KMMC").toString(), "        基本户");
    EXPECT_EQ(bill->header().value(0, "ZY").toString(), "期初会计科目余额");
    // Amounts of a new bill are empty, not 0.
    for (int r = 0; r < l.rowCount(); ++r)
        EXPECT_TRUE(l.value(r, "NC_JF").isNull() && l.value(r, "YE_DF").isNull());
    EXPECT_LT(row("1002"), row("1002,1002001")) << "path order";

    ASSERT_TRUE(typed("1002,1002001,1002001001", "NC_JF", 100));
    // The leaf, its two parents and the class line all show the same 100, since no other account
    // has an amount yet.
    for (const char *kmid : {"1002,1002001,1002001001", "1002,1002001", "1002", "1"}) {
        EXPECT_DOUBLE_EQ(value(kmid, "NC_JF"), 100) << kmid;
        EXPECT_DOUBLE_EQ(value(kmid, "YE_JF"), 100) << kmid;
    }
    ASSERT_TRUE(typed("1002,1002001,1002001001", "LJ_DF", 30));
    // The balance is the year's opening less the credit turnover, 100 - 30 = 70, and the class
    // line follows it.
    EXPECT_DOUBLE_EQ(value("1", "YE_JF"), 70);
    EXPECT_DOUBLE_EQ(value("1", "LJ_DF"), 30);

    // A credit account with a debit amount shows its balance on the debit side.
    ASSERT_TRUE(typed("2151", "NC_JF", 50));
    EXPECT_DOUBLE_EQ(value("2151", "YE_JF"), 50);
    EXPECT_TRUE(l.value(row("2151"), "YE_DF").isNull());
    EXPECT_DOUBLE_EQ(value("2", "YE_JF"), 50);

    // A parent takes nothing typed; zero stores empty.
    EXPECT_FALSE(typed("1002,1002001", "NC_JF", 5));
    EXPECT_EQ(prompter().last(), "非末级科目，不能直接填写数字！");
    EXPECT_DOUBLE_EQ(value("1002,1002001", "NC_JF"), 100);
    ASSERT_TRUE(typed("2151", "NC_JF", 0));
    EXPECT_TRUE(l.value(row("2151"), "NC_JF").isNull());
    // The roll-up follows the same rule: once 2151 is empty, class 2 has nothing to add up and
    // becomes empty too.
    EXPECT_TRUE(l.value(row("2"), "YE_JF").isNull());

    // A deleted line takes its amounts out of the parents.
    ASSERT_TRUE(OpeningAccountBalances::RemoveLine(*bill, row("1002,1002001,1002001001")));
    // The deleted leaf held the only amount of class 1, so the class line is empty again and not
    // left at 100.
    EXPECT_TRUE(l.value(row("1"), "NC_JF").isNull());
    ASSERT_TRUE(bill->save()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from QCKMD_MX where ID='K1'").toInt(), l.rowCount());
}

// Three audited bills are open, but a pull of 应收账款 must take just the two receivables, 300 + 120 =
// 420, and leave the payable of 80 out.
TEST_P(OpeningAccountBalancesTest, PullingPartnerBalancesReplacesTheSubAccountLines)
{
    db().exec("insert into BM_WLDW(BM,MC,DWLX,QY_FLAG) values('K01','康民大药房',2,'T'),('K02','康宁诊所',2,'T')");
    auditedOpeningPartnerLine("Q1", "K01", "应收账款", 300);
    auditedOpeningPartnerLine("Q2", "K02", "应收账款", 120);
    auditedOpeningPartnerLine("Q3", "K01", "应付账款", 80);
    const int receivable = row("1131");
    EXPECT_EQ(OpeningAccountBalances::PullableAccount(bill->lines(), receivable), "应收账款");
    EXPECT_EQ(OpeningAccountBalances::PullCaption("应收账款"), "从[期初往来余额单]中提取期初[应收账款]");
    EXPECT_EQ(OpeningAccountBalances::PullableAccount(bill->lines(), row("1002")), "");
    // The second pass repeats the pull on a bill that already has the partner lines; adding
    // instead of replacing would give 840. A partner's line has the account's path plus account
    // code and partner code, as in 1131,1131K01.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(OpeningAccountBalances::Pull(*bill, "应收账款"));
        EXPECT_DOUBLE_EQ(value("1131,1131K01", "NC_JF"), 300) << pass;
        EXPECT_DOUBLE_EQ(value("1131,1131K02", "YE_JF"), 120) << pass;
        EXPECT_DOUBLE_EQ(value("1131", "NC_JF"), 420) << "replaced, not added: " << pass;
        EXPECT_DOUBLE_EQ(value("1", "YE_JF"), 420) << pass;
    }
    EXPECT_EQ(bill->lines().value(row("1131,1131K01"), "KMMC").toString(), "    康民大药房");
    EXPECT_EQ(bill->lines().value(row("1131,1131K01"), "DWBM").toString(), "K01");
    // The pull inserts lines, yet the current line is still the account it was started from.
    EXPECT_EQ(bill->lines().currentRow(), row("1131"));

    // An account not kept per partner, without sub-account lines: only the roll-up.
    db().exec("update BM_KM set FZ_DW='F' where BM='2121'");
    // Counted after the first pull, so the two partner lines of 1131 are included.
    const int lines = bill->lines().rowCount();
    ASSERT_TRUE(OpeningAccountBalances::Pull(*bill, "应付账款"));
    EXPECT_EQ(bill->lines().rowCount(), lines);
    // K01's payable of 80 exists, but without a per-partner account it isn't brought in and the
    // amount stays empty.
    EXPECT_TRUE(bill->lines().value(row("2121"), "NC_DF").isNull());
}

TEST_P(OpeningAccountBalancesTest, TheTrialBalanceTestsAssetsAgainstLiabilitiesAndEquity)
{
    const struct {
        double difference;
        bool balanced;
    } cases[] = {{0, true}, {0.004, true}, {-0.01, true}, {0.006, false}, {-0.02, false}};
    for (const auto &c : cases) {
        // The difference is set by hand to test balanced() apart from the sums of Trial().
        OpeningAccountBalances::TrialBalance t;
        t.difference = c.difference;
        EXPECT_EQ(t.balanced(), c.balanced) << c.difference;
    }

    ASSERT_TRUE(typed("1001", "NC_JF", 1000));
    ASSERT_TRUE(typed("2101", "NC_DF", 600));
    // FL holds the parent's ID, so this finds the first account directly below class 3 without
    // relying on its code; the search for class 4 works the same way.
    const int equity = [&] {
        for (int r = 0; r < bill->lines().rowCount(); ++r)
            if (bill->lines().value(r, "FL").toString() == "3")
                return r;
        return -1;
    }();
    ASSERT_GE(equity, 0);
    const int cost = [&] {
        for (int r = 0; r < bill->lines().rowCount(); ++r)
            if (bill->lines().value(r, "FL").toString() == "4")
                return r;
        return -1;
    }();
    ASSERT_GE(cost, 0);
    ASSERT_TRUE(bill->lines().edit(cost, "NC_JF", 77)) << "cost and profit classes take no part";
    OpeningAccountBalances::TrialBalance t = OpeningAccountBalances::Trial(bill->lines());
    EXPECT_DOUBLE_EQ(t.assets, 1000);
    EXPECT_DOUBLE_EQ(t.liabilities, 600);
    // The difference is assets less liabilities and equity: 1000 - 600 - 0 = 400. The 77 on the
    // cost account doesn't enter it.
    EXPECT_DOUBLE_EQ(t.difference, 400);
    EXPECT_FALSE(t.balanced());

    // An unbalanced bill is audited only after the question.
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(bill->audit());
    EXPECT_EQ(prompter().last(), "期初余额不平,您确信要审核通过吗?");
    // 400 of equity closes the gap, 1000 = 600 + 400, so the next audit goes through to its
    // success message.
    ASSERT_TRUE(bill->lines().edit(equity, "NC_DF", 400));
    t = OpeningAccountBalances::Trial(bill->lines());
    EXPECT_DOUBLE_EQ(t.equity, 400);
    EXPECT_TRUE(t.balanced());
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
}

VM_INSTANTIATE_DB_TEST(OpeningAccountBalancesTest);
