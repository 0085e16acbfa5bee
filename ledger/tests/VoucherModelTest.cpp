// The voucher as the manual voucher window and the viewer keep it: defaults, entry of summaries
// and accounts, totals, balancing, the checks before a save, audit, un-audit, delete, templates.
#include "TestEnv.h"

#include "BillNumbers.h"
#include "DateTexts.h"
#include "VoucherModel.h"

#include <memory>

using vmtest::DbTest;

namespace {
// The literals hold Chinese text as UTF-8 bytes, so they are decoded explicitly before being
// stored or compared as QString.
QString S(const char *t) { return QString::fromUtf8(t); }
}

// Fixture that seeds a small chart of accounts and puts recording lambdas in place of the
// pick-lists, so a lookup answers at once and a test can check which lookups were asked for. The
// tests drive a BillModel and the VoucherEntry attached to it, then check three places: the
// model's rows, the scripted prompter's messages and the JZPZ_ZB and JZPZ_MX tables.
class VoucherModelTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here before env is used.
        if (IsSkipped())
            return;
        // The audit test expects the success message as the last prompt, so it is switched on
        // here.
        env->dm().AuditSuccessPrompt = true;
        DMForm::ServerNow();
        db().exec("delete from BM_KM");
        // The FZ_ flags decide which extra item an account asks for: 1001 asks for none, 1122 has
        // FZ_DW set and asks for kind "DW", 660201 has FZ_BM set and asks for kind "BM". The ID of
        // 660201 lists the codes from the first level down, parted by a comma.
        db().exec("insert into BM_KM(ID,BM,MC,QC,CC,FZ_DW,FZ_BM,FZ_YG) values('1001','1001',?,?,1,'F','F','F'),"
                  "('1122','1122',?,?,1,'T','F','F'),('6602,660201','660201',?,?,2,'F','T','F')",
                  {S("现金"), S("现金"), S("应收账款"), S("应收账款"), S("工资"), S("管理费用 - 工资")});
        // The initials are chosen for the lookup test: "shk" fits one row, while "FK" fits both FK
        // and FKD.
        db().exec("insert into BM_ZY(BM,MC,JP) values('01',?,'SHK'),('02',?,'FK'),('03',?,'FKD')",
                  {S("收货款"), S("付款"), S("付快递费")});
        VoucherServices &s = voucherServices();
        // The services are reached through a reference that outlives a single test, so callbacks
        // left by an earlier one, such as the cancelled account pick-list, are cleared first. The
        // lambdas set below capture this fixture and must be set anew for each test.
        s = {};
        // Answers P1 whatever the kind, so an account with an item ends up as its own code plus
        // P1, for example 1122P1.
        s.item = [this](const QString &kind, const QString &, QString &code, QString &name) {
            askedItems << kind;
            code = "P1";
            name = S("华东医药");
            return true;
        };
        s.summary = [this](const QString &filter, QString &name) {
            askedSummaries << filter;
            name = S("付快递费");
            return true;
        };
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // The entry works on the model it was built with and must not be used after that model is
    // gone. The model lives on the heap, so its address stays the same when a Voucher is returned
    // or moved.
    struct Voucher {
        std::unique_ptr<BillModel> model;
        VoucherEntry *entry = nullptr;
    };
    // The same words go to the bill kind and to the entry, so that both speak for one kind of
    // voucher: the manual one by default, or the viewer's.
    Voucher voucher(const VoucherWords &words = VoucherWords::Manual())
    {
        Voucher v;
        v.model = std::make_unique<BillModel>(VoucherEntry::Kind(words));
        v.entry = new VoucherEntry(*v.model, words);
        return v;
    }
    // A line typed as a clerk would: summary, account code and one amount.
    void line(BillModel &m, int row, const QString &summary, const QString &account, const char *side, double amount)
    {
        // Rows are appended until the wanted one exists, so a test may fill row 0 and then row 1
        // without preparing them.
        while (m.lines().rowCount() <= row)
            m.appendLine();
        m.lines().edit(row, "ZY", summary);
        // Goes through edit rather than setValue because edit runs the lookup: typing 1122 here
        // asks for an item and changes the code that is kept.
        m.lines().edit(row, "KMBM", account);
        m.lines().edit(row, side, amount);
    }
    // Reads the saved lines back from the database, not from the model, in XH order. Each becomes
    // one text of number, summary, account code, account name and debit/credit with two decimals,
    // such as "1 收货款 1001 现金 100.00/0.00".
    QStringList stored(const QString &id)
    {
        QStringList out;
        for (const Db::Row &r : db().select("select * from JZPZ_MX where ID=? order by XH", {id}))
            out << QString::number(r.integer("XH")) + " " + r.text("ZY") + " " + r.text("KMBM") + " " + r.text("KMQC") + " "
                       + QString::number(r.number("JFJE"), 'f', 2) + "/" + QString::number(r.number("DFJE"), 'f', 2);
        return out;
    }
    QStringList askedItems, askedSummaries;
};

TEST_P(VoucherModelTest, ANewVoucherIsAManualOneAndItsNumberIsCommittedOnce)
{
    Voucher v = voucher();
    ASSERT_TRUE(v.model->addNew());
    const QString id = v.model->billId();
    BillRowSet &h = v.model->header();
    // Compared as one list, so a failure shows all five defaults together.
    EXPECT_EQ(QStringList({h.value(0, "PZZ").toString(), h.value(0, "FJS").toString(), h.value(0, "DJLX").toString(),
                           h.value(0, "SH").toString(), h.value(0, "ZDR").toString()}),
              QStringList({S("记帐"), "1", "SG", "F", FormDM->SessionOperator.Name}));
    line(*v.model, 0, S("收货款"), "1001", "JFJE", 100);
    line(*v.model, 1, S("收货款"), "1122", "DFJE", 100);
    ASSERT_TRUE(v.model->save());
    // The second save must update the stored voucher: the count below stays at 1, and the next
    // voucher's serial is only one higher.
    ASSERT_TRUE(v.model->save());
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB").toInt(), 1);
    EXPECT_TRUE(db().scalar("select PZH from JZPZ_ZB where ID=?", {id}).isNull());
    // The next new voucher takes the following serial: the first was committed once.
    Voucher next = voucher();
    next.model->addNew();
    // The last four characters of the id are the running serial, so an id ending in 0001 must be
    // followed by one ending in 0002.
    EXPECT_EQ(next.model->billId().right(4).toInt(), id.right(4).toInt() + 1);
    EXPECT_EQ(stored(id), QStringList({S("1 收货款 1001 现金 100.00/0.00"), S("2 收货款 1122P1 应收账款 - 华东医药(P1) 0.00/100.00")}));
    EXPECT_EQ(db().scalar("select DWBM from JZPZ_MX where ID=? and XH=2", {id}).toString(), "P1");
    // One entry only: account 1001 asks for no item, and neither save asks for the item of 1122
    // again.
    EXPECT_EQ(askedItems, QStringList({"DW"}));
}

TEST_P(VoucherModelTest, TheChecksBeforeASave)
{
    // One refused save: how the voucher is filled, and the exact message expected. The name labels
    // the case when an expectation fails.
    struct Case {
        const char *name;
        std::function<void(BillModel &)> fill;
        const char *message;
    };
    // The first case has no filled lines either, yet expects the message about the word, so the
    // header is checked before the lines. In the fourth case the debit of 10.01 and the credit of
    // 9.99 differ by 0.02. The last case has a debit of 3.00 without an account and is told that
    // there are no details, not that the sides differ, so such a line does not count as an entry.
    const std::vector<Case> cases{
        {"no word", [](BillModel &m) { m.header().setValue(0, "PZZ", QString()); }, "请先填写[凭证字]！"},
        {"no summary", [this](BillModel &m) { line(m, 0, "", "1001", "JFJE", 5); }, "当前行[摘要]还没有填写呢！"},
        {"no amount", [this](BillModel &m) { line(m, 0, S("付款"), "1001", "JFJE", 0); }, "当前行的借方或贷方金额还没有填写呢！"},
        {"both amounts",
         [this](BillModel &m) {
             line(m, 0, S("付款"), "1001", "JFJE", 5);
             m.lines().edit(0, "DFJE", 5.0);
         },
         "当前行的借方和贷方金额同时不为零是错误的！"},
        {"two cents apart",
         [this](BillModel &m) {
             line(m, 0, S("付款"), "1001", "JFJE", 10.01);
             line(m, 1, S("付款"), "1001", "DFJE", 9.99);
         },
         "借方和贷方金额合计不相等！"},
        {"only lines without account",
         [](BillModel &m) {
             m.appendLine();
             m.lines().setValue(0, "JFJE", 3.0);
         },
         "还没有填写记帐凭证明细呢！"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that last() cannot return the message of the case before.
        prompter().clear();
        Voucher v = voucher();
        v.model->addNew();
        c.fill(*v.model);
        EXPECT_FALSE(v.model->save()) << c.name;
        EXPECT_EQ(prompter().last(), S(c.message)) << c.name;
        EXPECT_EQ(prompter().lastRecord()->caption, S("提示：")) << c.name;
    }
    // None of the refused saves may leave a header row behind.
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB").toInt(), 0);

    // Exact to the cent: 0.1 + 0.2 on one side against 0.3 on the other passes.
    Voucher v = voucher();
    v.model->addNew();
    line(*v.model, 0, S("付款"), "1001", "JFJE", 0.1);
    line(*v.model, 1, S("付款"), "1001", "JFJE", 0.2);
    // As doubles, 0.1 + 0.2 gives 0.30000000000000004, so a plain comparison with 0.3 would refuse
    // this voucher.
    line(*v.model, 2, S("付款"), "1001", "DFJE", 0.3);
    EXPECT_TRUE(v.model->save(true));
    EXPECT_EQ(v.entry->debitFooter(), "0.30");
}

TEST_P(VoucherModelTest, BalancingFillsTheFirstEmptyLineOrAppendsOne)
{
    Voucher v = voucher();
    v.model->addNew();
    // A new voucher has nothing to balance.
    EXPECT_FALSE(v.entry->balance());
    v.entry->setRememberedSummary(S("付款"));
    line(*v.model, 0, S("付款"), "1001", "JFJE", 80);
    line(*v.model, 1, S("付款"), "1001", "JFJE", 20);
    // Debits of 80 and 20 stand against no credit, so the missing 100 goes to DFJE of a new third
    // row, with the remembered summary and no account.
    EXPECT_TRUE(v.entry->balance());
    EXPECT_EQ(v.model->lines().rowCount(), 3);
    EXPECT_EQ(v.model->lines().value(2, "DFJE").toDouble(), 100.0);
    EXPECT_EQ(v.model->lines().value(2, "ZY").toString(), S("付款"));
    EXPECT_TRUE(v.model->lines().value(2, "KMBM").toString().isEmpty());
    EXPECT_TRUE(v.entry->debitTotal() == v.entry->creditTotal());
    // Without an account the balancing line goes at the save, and the voucher is unbalanced.
    EXPECT_FALSE(v.model->save());
    EXPECT_EQ(prompter().last(), S("借方和贷方金额合计不相等！"));
    // An empty line is filled before one is appended; a credit surplus goes to the debit.
    Voucher w = voucher();
    w.model->addNew();
    line(*w.model, 0, S("付款"), "1001", "DFJE", 7.5);
    w.model->appendLine();
    EXPECT_TRUE(w.entry->balance());
    // Still two rows: the empty one took the 7.5 as a debit, and none was appended.
    EXPECT_EQ(w.model->lines().rowCount(), 2);
    EXPECT_EQ(w.model->lines().value(1, "JFJE").toDouble(), 7.5);
    // Another number leaves no trace of the totals.
    w.model->setNumberText("X");
    EXPECT_TRUE(w.entry->debitFooter().isEmpty());
}

TEST_P(VoucherModelTest, SummariesAndAccountsAreLookedUpAsTyped)
{
    Voucher v = voucher();
    v.model->addNew();
    BillRowSet &lines = v.model->lines();
    // Typed in lower case although the initials are stored as SHK, so the match ignores case.
    lines.edit(0, "ZY", "shk"); // one match of the pinyin initials
    EXPECT_EQ(lines.value(0, "ZY").toString(), S("收货款"));
    lines.edit(0, "ZY", S("自由文字")); // none: the text stays
    EXPECT_EQ(lines.value(0, "ZY").toString(), S("自由文字"));
    lines.edit(0, "ZY", "FK"); // several: the pick-list filtered by the text
    EXPECT_EQ(lines.value(0, "ZY").toString(), S("付快递费"));
    EXPECT_EQ(askedSummaries, QStringList({"FK"}));
    // A new line starts with the summary entered last.
    EXPECT_EQ(lines.value(v.model->appendLine(), "ZY").toString(), S("付快递费"));

    // A second-level account with a department item.
    askedItems.clear();
    // The department item becomes a third level below 6602 and 660201: its code is joined to the
    // account code, giving 660201P1, and its name is added to the full name. KMBM holds the
    // deepest code and BMBM the bare item code.
    lines.edit(1, "KMBM", "660201");
    EXPECT_EQ(QStringList({lines.value(1, "KM1BM").toString(), lines.value(1, "KM2BM").toString(), lines.value(1, "KM3BM").toString(),
                           lines.value(1, "KMBM").toString(), lines.value(1, "KMQC").toString(), lines.value(1, "BMBM").toString()}),
              QStringList({"6602", "660201", "660201P1", "660201P1", S("管理费用 - 工资 - 华东医药(P1)"), "P1"}));
    EXPECT_EQ(askedItems, QStringList({"BM"}));
    // A code that is no account opens the account pick-list; cancelled, nothing changes.
    voucherServices().account = [](QStringList &, QString &, QString &) { return false; };
    EXPECT_FALSE(lines.edit(1, "KMBM", "9999"));
    EXPECT_EQ(lines.value(1, "KMBM").toString(), "660201P1");
}

TEST_P(VoucherModelTest, AuditUnauditAndDeleteFollowTheVoucherKind)
{
    Voucher v = voucher();
    v.model->addNew();
    const QString id = v.model->billId();
    line(*v.model, 0, S("付款"), "1001", "JFJE", 5);
    line(*v.model, 1, S("付款"), "1001", "DFJE", 5);
    // There is no save before this call: the audit stores the voucher itself, as the row read
    // below shows.
    ASSERT_TRUE(v.model->audit());
    EXPECT_EQ(prompter().last(), S("审核通过成功！"));
    EXPECT_EQ(db().first("select SH,SHR from JZPZ_ZB where ID=?", {id}).text("SH"), "T");
    EXPECT_FALSE(v.model->deleteBill());
    EXPECT_EQ(prompter().last(), S("该单已审核通过，不能删除！"));
    ASSERT_TRUE(v.model->unaudit());
    EXPECT_EQ(prompter().last(), S("取消审核成功！"));
    // The answer has to be queued before the call that asks the question.
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(v.model->deleteBill());
    // The question is the last record but one, because deleting adds one more prompt after the
    // answer.
    EXPECT_EQ(prompter().records()[prompter().records().size() - 2].text, S("您确信要删除该单吗?"));
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX").toInt(), 0);

    // A machine voucher opens, is audited, but its audit is not withdrawn here.
    db().exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,PZH,SH) values('2403150012900001-1','2024-03-15 00:00:00',?,1,?,?,'XSD',"
              "'2403150012900001','T')",
              {S("记帐"), FormDM->SessionOperator.Name, FormDM->SessionOperator.Name});
    Voucher viewer = voucher(VoucherWords::Viewer());
    ASSERT_TRUE(viewer.model->openNumber("2403150012900001-1"));
    EXPECT_FALSE(viewer.model->unaudit());
    EXPECT_EQ(prompter().last(), S("该凭证是机制凭证,不能在此取消审核！"));
    EXPECT_FALSE(viewer.model->deleteBill());
    // The viewer's words name the voucher differently from the manual window, so the refusal reads
    // otherwise than the one for the same state above.
    EXPECT_EQ(prompter().last(), S("该记帐凭证已审核通过，不能删除！"));
    EXPECT_EQ(db().scalar("select SH from JZPZ_ZB where ID='2403150012900001-1'").toString(), "T");
}

TEST_P(VoucherModelTest, TheAuditSavesBeforeAskingForItsRightAndAMachineVoucherIsToldBeforeTheUnauditRight)
{
    // op refers to the shared operator, so the changes below take effect at once for the rights
    // checks. kept is a copy, from which the operator is put back at the end.
    TSessionOperator &op = FormDM->SessionOperator;
    const TSessionOperator kept = op;
    op.LoginName = "zhang";
    op.QX_DJ = "'JZPZ1','JZPZ2'"; // see and add, neither audit nor un-audit
    Voucher v = voucher();
    ASSERT_TRUE(v.model->addNew());
    const QString id = v.model->billId();
    line(*v.model, 0, S("付款"), "1001", "JFJE", 5);
    line(*v.model, 1, S("付款"), "1001", "DFJE", 5);
    EXPECT_FALSE(v.model->audit());
    EXPECT_TRUE(prompter().last().startsWith(S("对不起，您没有该单据的[审核权]！"))) << prompter().last().toStdString();
    // Saved first, then refused: the voucher is stored, not audited.
    EXPECT_EQ(db().scalar("select SH from JZPZ_ZB where ID=?", {id}).toString(), "F");
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID=?", {id}).toInt(), 2);

    db().exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,PZH,SH) values('2403150012900001-1','2024-03-15 00:00:00',?,1,?,?,'XSD',"
              "'2403150012900001','T')",
              {S("记帐"), op.Name, op.Name});
    Voucher viewer = voucher(VoucherWords::Viewer());
    ASSERT_TRUE(viewer.model->openNumber("2403150012900001-1"));
    // This operator also lacks the right to un-audit, so the message shows which check comes
    // first: the kind of voucher, then the right.
    EXPECT_FALSE(viewer.model->unaudit());
    EXPECT_EQ(prompter().last(), S("该凭证是机制凭证,不能在此取消审核！"));
    op = kept;
}

TEST_P(VoucherModelTest, AFailedAuditWriteIsReportedAsTheErrorAndRolledBack)
{
    Voucher v = voucher();
    v.model->addNew();
    const QString id = v.model->billId();
    line(*v.model, 0, S("付款"), "1001", "JFJE", 5);
    line(*v.model, 1, S("付款"), "1001", "DFJE", 5);
    ASSERT_TRUE(v.model->save());
    // The auditor's column is gone, so the audit's update fails after the voucher was saved.
    db().exec("alter table JZPZ_ZB rename column SHR to SHR_OLD");
    EXPECT_FALSE(v.model->audit());
    // The prompt must be of the Error kind and must not open with the usual text for a failed
    // audit.
    const PromptRecord last = prompter().records().back();
    EXPECT_EQ(last.kind, PromptKind::Error);
    EXPECT_FALSE(last.text.startsWith(S("审核通过失败！"))) << last.text.toStdString();
    // The stored flag and the model must agree that the voucher is not audited: a failed write may
    // not leave the model showing an audit the database lacks.
    EXPECT_EQ(db().scalar("select SH from JZPZ_ZB where ID=?", {id}).toString(), "F");
    EXPECT_FALSE(v.model->isAudited());
}

TEST_P(VoucherModelTest, ATemplateReplacesTheLines)
{
    // 02 is enabled but gets no lines, and 03 has QY_FLAG 'F', so the list below holds two
    // templates.
    db().exec("insert into BM_PZMB(BM,MC,ZY,QY_FLAG) values('01',?,?,'T'),('02',?,'','T'),('03',?,'','F')",
              {S("提现"), S("提取现金"), S("空模板"), S("停用")});
    // Inserted with XH 2 first, so finding 现金 in row 0 later proves that the lines are taken in XH
    // order and not as stored.
    db().exec("insert into JZPZ_MB(BM,XH,KM1BM,KMBM,KMQC,JFJE,DFJE) values('01',2,'1002','1002',?,0,300),"
              "('01',1,'1001','1001',?,300,0)",
              {S("银行存款"), S("现金")});
    const auto templates = VoucherEntry::Templates(db());
    // Stops the test if the size is wrong, since the next line reads index 1.
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[1].second, S("空模板"));

    Voucher v = voucher();
    // No voucher open: applying a template starts one.
    EXPECT_FALSE(v.entry->applyTemplate("02", S("空模板"))); // no lines: nothing
    EXPECT_TRUE(v.model->isNew());
    line(*v.model, 0, S("付款"), "1122", "JFJE", 1);
    prompter().answer(PromptButton::No);
    // Answering No keeps the line already typed, so the row count stays at 1.
    EXPECT_FALSE(v.entry->applyTemplate("01", S("提现")));
    EXPECT_EQ(v.model->lines().rowCount(), 1);
    EXPECT_EQ(prompter().last(), S("您确信要使用[提现]模板吗?"));
    prompter().answer(PromptButton::Yes);
    // After Yes, the typed line on 1122 is gone and the two template lines stand in its place,
    // each side totalling 300. The summary comes from the template's own ZY.
    ASSERT_TRUE(v.entry->applyTemplate("01", S("提现")));
    ASSERT_EQ(v.model->lines().rowCount(), 2);
    EXPECT_EQ(v.model->lines().value(0, "KMQC").toString(), S("现金"));
    EXPECT_EQ(v.model->lines().value(1, "ZY").toString(), S("提取现金"));
    EXPECT_EQ(v.entry->creditFooter(), "300.00");
    EXPECT_TRUE(v.model->save(true));
    EXPECT_EQ(stored(v.model->billId()).size(), 2);
}

// TEST_P only defines tests that take a parameter; they run for the parameters given when the
// suite is instantiated, so this line has to stay.
VM_INSTANTIATE_DB_TEST(VoucherModelTest);
