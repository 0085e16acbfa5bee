// The bill frame: the lifecycle of one bill over its datasets, the state guard of every change,
// and the rights of opening, on the test kind TST.
#include "LockedPrompter.h"
#include "TestEnv.h"
#include "TestBillKind.h"

#include "BillDepartment.h"
#include "BillModel.h"
#include "BillNumbers.h"
#include "BillState.h"
#include "BusinessHelpers.h"
#include "DateTexts.h"
#include "OpenDJForm.h"

#include <mutex>

using vmtest::DbTest;

namespace {

// Compared as a whole with the prompted text, so a change of its wording in the bill frame fails
// the tests that expect it.
const QString kStateChanged = "当前单据的审核状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！";


} // namespace

// Each test starts with the TST tables, an operator of department 01 and one customer C1 whose
// balances are all 0. A posting therefore shows as a change of C1's YINSYE, and a posting that was
// rolled back as none.
class BillModelTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip inside the base SetUp only leaves that function, so this one has to stop by
        // itself before it touches a database.
        if (IsSkipped())
            return;
        testbill::createTables(db());
        TGlobalSettings &g = env->dm().GlobalSettings;
        g.PriceDecimals = 2;
        g.QuantityDecimals = 2;
        g.JD = 2;
        env->dm().AuditSuccessPrompt = true;
        env->dm().SessionOperator.Department = "01";
        DMForm::ServerNow();
        db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE) values('C1','客户甲',2,0,0,0,0,0)");
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // Each call makes a separate bill over the same database, which is how the tests play a second
    // user or a second window.
    std::unique_ptr<BillModel> model(const BillKind &kind = testbill::kind())
    {
        return std::make_unique<BillModel>(kind);
    }
    // A customer and a line of `qty` at `price` with 13% tax on the current bill.
    void fill(BillModel &m, double qty = 2, double price = 10, int row = 0)
    {
        m.header().edit(0, "DWBM", "C1");
        m.header().edit(0, "DWMC", "客户甲");
        // The values go in through edit, after which the line amount and the header totals follow
        // by themselves: 2 at 10 gives HJ 20.
        BillRowSet &l = m.lines();
        l.edit(row, "YPBM", "YP1");
        l.edit(row, "RT", 13);
        l.edit(row, "DJ_HS", price);
        l.edit(row, "SL", qty);
    }
    // A stored, unaudited bill of one line 2 × 10.00.
    QString storedBill(const BillKind &kind = testbill::kind())
    {
        auto m = model(kind);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m->addNew());
        fill(*m);
        EXPECT_TRUE(m->save(true));
        // Drops whatever the setup prompted, so a test sees only the messages of its own actions.
        prompter().clear();
        return m->billId();
    }
    std::unique_ptr<BillModel> opened(const QString &id, const BillKind &kind = testbill::kind())
    {
        auto m = model(kind);
        EXPECT_TRUE(m->openNumber(id));
        return m;
    }
    // The amount C1 owes. Auditing the standard bill of 2 × 10 raises it by 20, and un-auditing
    // takes the 20 back.
    double receivable() { return db().scalar("select YINSYE from BM_WLDW where BM='C1'").toDouble(); }
    Db::Row stored(const QString &id) { return db().first("select * from TST_ZB where ID=?", {id}); }
    int count(const QString &sql, const Db::Params &params = {}) { return db().scalar(sql, params).toInt(); }
    // The last serial used up for TST. It moves when a bill is saved, not when a number is merely
    // proposed.
    int storedSerial() { return count("select LSH from GG_LSH where DJLX='TST'"); }
    // Rights are lists of quoted codes, the kind followed by a digit. As the tests below show,
    // TST1 lets the operator see a bill, TST2 add one and TST6 audit one; a right that is left out
    // is refused.
    void asOperator(const QString &qxDj, const QString &qxQt = {})
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = "YG01";
        s.Name = "张三";
        s.QX_DJ = qxDj;
        s.QX_QT = qxQt;
        s.QX_BM = "'01'";
    }
    void expectLast(const QString &text, const QString &caption = "提示：")
    {
        // The assertion leaves only this helper, which is enough to keep the next lines from
        // reading a record that does not exist.
        ASSERT_FALSE(prompter().empty());
        EXPECT_EQ(prompter().lastRecord()->text, text);
        EXPECT_EQ(prompter().lastRecord()->caption, caption);
    }
};

TEST_P(BillModelTest, ANewBillTakesTheNextNumberAndTheDefaults)
{
    auto m = model();
    // Reading the next number does not use it up, so the value taken here must be the one addNew
    // proposes right after.
    const QString expected = DMForm::NextBillNumber("TST");
    QStringList shownNumbers;
    QObject::connect(m.get(), &BillModel::numberTextChanged, [&](const QString &t) { shownNumbers << t; });
    ASSERT_TRUE(m->addNew());
    EXPECT_EQ(m->numberText(), expected);
    // Exactly one signal: an empty text in between or a repeated one would show as a further
    // entry.
    EXPECT_EQ(shownNumbers, QStringList{expected});
    EXPECT_EQ(m->state(), BillModel::State::New);
    BillRowSet &h = m->header();
    EXPECT_EQ(h.text("ID"), expected);
    EXPECT_EQ(h.text("ZDR"), "管理员");
    EXPECT_EQ(h.text("SH"), "F");
    EXPECT_EQ(h.text("BMBM"), "01");
    EXPECT_EQ(h.text("BMMC"), "总部");
    EXPECT_EQ(h.text("JBRBM"), "0000");
    EXPECT_EQ(h.value(0, "ZDZK").toInt(), 100);
    EXPECT_EQ(h.value(0, "FS").toInt(), 1);
    EXPECT_EQ(Db::toDateTime(h.value(0, "RQ")).date(), env->dm().WorkDate);
    ASSERT_EQ(m->lines().rowCount(), 1);
    EXPECT_EQ(m->lines().value(0, "NB").toInt(), 1);
    EXPECT_EQ(m->lines().value(0, "ID").toString(), expected);
    // XH is part of the key of a line, so it must be filled even on the blank line; its value is
    // left open here.
    EXPECT_FALSE(m->lines().value(0, "XH").isNull());
    const BillControls c = m->controls();
    EXPECT_TRUE(c.audit);
    EXPECT_TRUE(c.editable);
    EXPECT_FALSE(c.unaudit);
    // Nothing is stored until the save, so an abandoned bill leaves its number free.
    EXPECT_EQ(count("select count(*) from TST_ZB"), 0);
    EXPECT_EQ(storedSerial(), 0);
    // Closing without a save must give the same number again, which holds only because addNew
    // reserved nothing.
    m->close();
    EXPECT_EQ(DMForm::NextBillNumber("TST"), expected);
}

TEST_P(BillModelTest, AKindThatMakesItsOwnLinesGetsNoBlankOne)
{
    BillKind k = testbill::kind();
    // The hook appends both lines itself. Three lines below would mean that the frame had added
    // its blank one as well.
    k.newBillLines = [](BillModel &bill) {
        for (const char *drug : {"Y1", "Y2"})
            bill.lines().setValue(bill.appendLine(), "YPBM", drug);
    };
    auto m = model(k);
    ASSERT_TRUE(m->addNew());
    ASSERT_EQ(m->lines().rowCount(), 2) << "the hook runs once the line set is open";
    EXPECT_EQ(m->lines().value(1, "YPBM").toString(), "Y2");
    // Lines appended by the hook get the bill's ID from appendLine, without the hook setting it.
    EXPECT_EQ(m->lines().value(1, "ID").toString(), m->billId());
}

TEST_P(BillModelTest, ASaveWritesEveryDatasetInOneTransaction)
{
    auto m = model();
    ASSERT_TRUE(m->addNew());
    const QString id = m->billId();
    fill(*m);
    EXPECT_DOUBLE_EQ(m->lines().value(0, "HJ").toDouble(), 20);
    EXPECT_DOUBLE_EQ(m->header().value(0, "YJS").toDouble(), 20); // the totals followed the chain
    // Only BM and JSJE are set here; the query below finds the row with ID and XH 1, so the save
    // has supplied the key.
    const int js = m->settlements().appendRow();
    m->settlements().setValue(js, "BM", "1");
    m->settlements().setValue(js, "JSJE", 20);
    // The code row belongs to its line through UID, which the query on JG_JGDTB below checks with
    // the line's own UID.
    BLL_2::AddTraceCodeRow(m->lines(), m->traceCodes(), "TST", id, "01", "81234567890123456789", 2);
    const int yb = m->insurance().appendRow();
    m->insurance().setValue(yb, "PersonName", "李四");

    ASSERT_TRUE(m->save());
    expectLast("保存成功！");
    EXPECT_EQ(m->state(), BillModel::State::Stored);
    // A successful save has to leave the datasets clean, or closing the bill would ask about
    // unsaved data.
    EXPECT_FALSE(m->header().hasPendingChanges());
    const Db::Row h = stored(id);
    EXPECT_DOUBLE_EQ(h.number("ZHJ"), 20);
    EXPECT_EQ(h.text("SH"), "F");
    EXPECT_FALSE(h.isNull("ZY")); // an empty summary, not NULL
    EXPECT_EQ(count("select count(*) from TST_MX where ID=? and HJ=20", {id}), 1);
    EXPECT_EQ(count("select count(*) from TST_JS where ID=? and XH=1 and JSJE=20", {id}), 1);
    EXPECT_EQ(count("select count(*) from JG_JGDTB where DJLX='TST' and DJID=? and UID=?",
                    {id, m->lines().value(0, "UID")}),
              1);
    EXPECT_EQ(count("select count(*) from YB_JSXX where DJLX='TST' and DJID=?", {id}), 1);
    // The serial moves with the save, from 0 to 1.
    EXPECT_EQ(storedSerial(), 1);
}

// Inserted rows are written in runs of the same fields, each run split where its values would
// pass what the file kind binds in one statement: a row without a field still takes the table's
// default, one with it keeps its value, and every row arrives once.
// The test table of the row-set tests, with the frame's defaults for the rest.
static BillTable testTable()
{
    BillTable table;
    table.name = QStringLiteral("TST_ROWS");
    return table;
}

TEST_P(BillModelTest, InsertedRowsKeepTheirFieldsAndTheDefaultsOfTheOthers)
{
    db().exec("create table TST_ROWS(ID varchar(16) not null,XH int not null,A varchar(10) default 'D',"
              "B numeric(18,2),C varchar(10),D varchar(10),E varchar(10),F varchar(10),G varchar(10),"
              "H varchar(10),primary key(ID,XH))");
    BillRowSet rows;
    rows.setTable(testTable());
    rows.openEmpty(db());
    constexpr int kRows = 260; // 10 values each: more than one statement's worth
    for (int i = 1; i <= kRows; ++i) {
        const int row = rows.appendRow();
        // ID is not set on any row; write receives "R1" and the queries below find the rows under
        // it.
        rows.setValue(row, "XH", i);
        // Rows 3, 10, 17 and so on leave A out, which changes the set of fields and so breaks the
        // runs of rows that can share a statement.
        if (i % 7 != 3)
            rows.setValue(row, "A", QString("A%1").arg(i));
        // Quarters fit the two decimals of column B exactly, so the comparison below needs no
        // tolerance for rounding.
        rows.setValue(row, "B", i / 4.0);
        for (const char *field : {"C", "D", "E", "F", "G", "H"})
            rows.setValue(row, field, QString(field) + QString::number(i));
    }
    {
        Db::Transaction tx(db());
        rows.write(db(), {}, "R1");
        tx.commit();
    }
    EXPECT_EQ(count("select count(*) from TST_ROWS where ID='R1'"), kRows);
    // Rows 3, 10, ... 255 have no A: (260 - 3) / 7 + 1 = 36 + 1 = 37 rows with the default.
    EXPECT_EQ(count("select count(*) from TST_ROWS where A='D'"), (kRows - 3) / 7 + 1);
    // Of these, 3, 10, 101 and 199 leave A out and the others set it; 1 and 260 are the ends of
    // the set.
    for (int i : {1, 3, 10, 99, 100, 101, 199, 200, 260}) {
        const Db::Row r = db().first("select A,B,C,H from TST_ROWS where ID='R1' and XH=?", {i});
        ASSERT_EQ(r.count(), 4) << i;
        EXPECT_EQ(r.text("A"), i % 7 == 3 ? QString("D") : QString("A%1").arg(i)) << i;
        EXPECT_DOUBLE_EQ(r.number("B"), i / 4.0) << i;
        EXPECT_EQ(r.text("C"), QString("C%1").arg(i)) << i;
        EXPECT_EQ(r.text("H"), QString("H%1").arg(i)) << i;
    }
}

// The columns of a bill table are kept for the session: a column the session adds to it is seen
// by the next row set opened on it, in the same transaction or after.
TEST_P(BillModelTest, AColumnAddedInTheSessionIsWrittenByTheNextRowSet)
{
    db().exec("create table TST_ROWS(ID varchar(16) not null,XH int not null,A varchar(10),primary key(ID,XH))");
    // Opens a fresh row set, since the columns are taken when it is opened, and stores one row
    // with a value in the added column.
    const auto written = [this](const QString &id, const char *added) {
        BillRowSet rows;
        rows.setTable(testTable());
        rows.openEmpty(db());
        EXPECT_TRUE(rows.hasColumn(added)) << added;
        const int row = rows.appendRow();
        rows.setValue(row, "XH", 1);
        rows.setValue(row, added, QString(added) + id);
        rows.write(db(), {}, id);
    };
    {
        // Opened before the column exists so that the session already keeps the old list of
        // columns. Without this step the test could pass although the kept list was never renewed.
        BillRowSet before;
        before.setTable(testTable());
        before.openEmpty(db());
        EXPECT_FALSE(before.hasColumn("Z1"));
    }
    db().exec("alter table TST_ROWS add Z1 varchar(10) null");
    written("R1", "Z1");
    {
        // The column is added and used before the commit, so the next row set has to see it within
        // the open transaction.
        Db::Transaction tx(db());
        db().exec("alter table TST_ROWS add Z2 varchar(10) null");
        written("R2", "Z2");
        tx.commit();
    }
    EXPECT_EQ(db().scalar("select Z1 from TST_ROWS where ID='R1'").toString(), "Z1R1");
    EXPECT_EQ(db().scalar("select Z2 from TST_ROWS where ID='R2'").toString(), "Z2R2");
}

// The department a bill names and the one whose stock it moves: a clinic's is its FL, any other
// department's its own; with the stock, that one's name and business scope.
TEST_P(BillModelTest, TheBillsDepartmentNamesTheDepartmentWhoseStockItMoves)
{
    // S1 is a shop with its own stock. K1 is a clinic served by S1, K2 a clinic without an FL, and
    // K3 one whose FL names a department that does not exist.
    db().exec("insert into BM_BM(BM,MC,LX,FL,JYFW) values('S1','一店','门店','*','中药'),('K1','内科','科室','S1','西药'),"
              "('K2','外科','科室',null,'西药'),('K3','儿科','科室','S9',null)");
    struct Case {
        QString department, name, stockCode, stockName, scope;
    };
    // K1 gets the name and scope of S1, not its own scope. K2 has no stock department, so all
    // three texts are empty. K3 keeps the code S9 without a name, and X9, which is not in the
    // table, stands for itself.
    for (const Case &c : {Case{"S1", "一店", "S1", "一店", "中药"}, Case{"K1", "内科", "S1", "一店", "中药"},
                          Case{"K2", "外科", "", "", ""}, Case{"K3", "儿科", "S9", "", ""},
                          Case{"X9", "", "X9", "", ""}}) {
        auto m = model();
        ASSERT_TRUE(m->addNew());
        m->header().setValue(0, "BMBM", c.department);
        // Emptied so that the name checked below can only come from ReadBillDepartment.
        m->header().setValue(0, "BMMC", QString());
        for (const bool withStock : {false, true}) {
            const BillDepartment d = ReadBillDepartment(*m, withStock);
            EXPECT_EQ(m->header().text("BMMC"), c.name) << c.department.toStdString();
            EXPECT_EQ(d.stockCode, c.stockCode) << c.department.toStdString();
            // Without the stock only the code is filled; name and scope stay empty even where the
            // department exists.
            EXPECT_EQ(d.stockName, withStock ? c.stockName : QString()) << c.department.toStdString();
            EXPECT_EQ(d.scope, withStock ? c.scope : QString()) << c.department.toStdString();
        }
    }
}

TEST_P(BillModelTest, ASaveAfterTheDaysSerialsAreUsedUpSaysSoAndWritesNothing)
{
    // Comes before the update, which would change nothing if GG_LSH had no row for TST yet.
    DMForm::NextBillNumber("TST");
    db().exec("update GG_LSH set LSH=9999 where DJLX='TST'");
    // Takes the number proposed at serial 9999 as well, so the save below has no free number left
    // to move on to.
    db().exec("insert into TST_ZB(ID,ZDR) values(?,'管理员')", {DMForm::NextBillNumber("TST")});
    auto m = model();
    ASSERT_TRUE(m->addNew());
    fill(*m);
    EXPECT_FALSE(m->save());
    expectLast("保存失败！原因：操作员[管理员(0000)]今天的[测试单]单据号已经用完（每人每天最多9999张），"
               "请换一个操作员登录后再保存！");
    EXPECT_EQ(m->state(), BillModel::State::New);
    // The one header is the bill inserted above; the refused save added none.
    EXPECT_EQ(count("select count(*) from TST_ZB"), 1);
    EXPECT_EQ(count("select count(*) from TST_MX"), 0);
    EXPECT_EQ(storedSerial(), 9999);
}

TEST_P(BillModelTest, AFailingLineInsertLeavesNothing)
{
    auto m = model();
    ASSERT_TRUE(m->addNew());
    const QString id = m->billId();
    fill(*m);
    BLL_2::AddTraceCodeRow(m->lines(), m->traceCodes(), "TST", id, "01", "81234567890123456789", 2);
    const int second = m->appendLine();
    fill(*m, 1, 5, second);
    // Both lines now share ID and XH, so the database refuses the second of them in the middle of
    // the save.
    m->lines().setValue(second, "XH", m->lines().value(0, "XH")); // the same key twice

    EXPECT_FALSE(m->save());
    ASSERT_FALSE(prompter().empty());
    // Only the beginning is compared, because the reason after it is the database's own text.
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因：")) << prompter().last().toStdString();
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Warn);
    EXPECT_EQ(count("select count(*) from TST_ZB"), 0);
    EXPECT_EQ(count("select count(*) from TST_MX"), 0);
    EXPECT_EQ(count("select count(*) from JG_JGDTB"), 0);
    // The serial is taken inside the same transaction, so the failed save gives it back.
    EXPECT_EQ(storedSerial(), 0);
    // The edits stay, and the bill saves once it is right.
    EXPECT_TRUE(m->isNew());
    EXPECT_EQ(m->lines().rowCount(), 2);
    m->lines().setValue(second, "XH", m->lines().value(0, "XH").toInt() + 1);
    EXPECT_TRUE(m->save(true));
    // The number was never used up, so the corrected bill keeps the one it was shown with.
    EXPECT_EQ(m->billId(), id);
    EXPECT_EQ(count("select count(*) from TST_MX where ID=?", {id}), 2);
}

TEST_P(BillModelTest, TheKindsChecksStopTheSave)
{
    auto m = model();
    ASSERT_TRUE(m->addNew());
    // The new bill has no customer yet, which is the first thing the checks of this kind ask for.
    EXPECT_FALSE(m->save());
    expectLast("请先选择[客户]！");
    EXPECT_EQ(count("select count(*) from TST_ZB"), 0);
}

TEST_P(BillModelTest, TheAuditsOwnSaveChecksRunOnlyForTheAuditAndBeforeAnythingIsWritten)
{
    BillKind kind = testbill::kind();
    int checks = 0;
    // Returning true refuses the audit; the hook itself has to tell the user why.
    kind.checkAuditSave = [&checks](BillModel &) {
        ++checks;
        FormDM->prompter().warn("不能审核", "提示：");
        return true;
    };
    const QString id = storedBill(kind);
    EXPECT_EQ(checks, 0) << "a plain save does not ask";
    auto m = opened(id, kind);
    // An audit first saves pending edits. The stored quantity must still be 2 afterwards, which
    // proves that the check ran before that save.
    m->lines().edit(0, "SL", 5);
    EXPECT_FALSE(m->audit());
    EXPECT_EQ(checks, 1);
    expectLast("不能审核");
    EXPECT_DOUBLE_EQ(db().scalar("select SL from TST_MX where ID=?", {id}).toDouble(), 2) << "the refused audit saved nothing";
    EXPECT_EQ(stored(id).text("SH"), "F");
}

TEST_P(BillModelTest, AStoredBillWritesOnlyWhatChanged)
{
    const QString id = storedBill();
    {
        // This model is gone at the end of the block, so the one opened after it reads both lines
        // from the database.
        auto m = opened(id);
        const int row = m->appendLine();
        fill(*m, 3, 4, row);
        ASSERT_TRUE(m->save(true));
    }
    auto m = opened(id);
    ASSERT_EQ(m->lines().rowCount(), 2);
    // Another user writes a remark on the first line meanwhile; a save that did not touch it keeps it.
    db().exec("update TST_MX set BZ='另一用户' where ID=? and NB=1", {id});
    // Only SL and the amounts that follow from it may be written for this line: 5 × 10 = 50.
    m->lines().edit(0, "SL", 5);
    m->removeLine(1);
    const int row = m->appendLine();
    // With the second line removed the highest NB left is 1, so the new line gets 2 again.
    EXPECT_EQ(m->lines().value(row, "NB").toInt(), 2);
    // XH is the key and must differ from that of the line that stays, or the insert would collide
    // with it.
    EXPECT_NE(m->lines().value(row, "XH"), m->lines().value(0, "XH"));
    fill(*m, 1, 7, row);
    ASSERT_TRUE(m->save(true));

    const Db::Rows lines = db().select("select NB,SL,HJ,BZ from TST_MX where ID=? order by NB", {id});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].number("SL"), 5);
    EXPECT_DOUBLE_EQ(lines[0].number("HJ"), 50);
    EXPECT_EQ(lines[0].text("BZ"), "另一用户");
    EXPECT_DOUBLE_EQ(lines[1].number("HJ"), 7);
    // 50 from the changed line and 7 from the new one; the 12 of the removed line must be gone
    // from the total.
    EXPECT_DOUBLE_EQ(stored(id).number("ZHJ"), 57);
}

TEST_P(BillModelTest, AuditRefusesDeletionUntilUnaudited)
{
    const QString id = storedBill();
    auto m = opened(id);
    ASSERT_TRUE(m->audit());
    expectLast("审核通过成功！");
    EXPECT_EQ(stored(id).text("SH"), "T");
    EXPECT_EQ(stored(id).text("SHR"), "管理员");
    EXPECT_DOUBLE_EQ(receivable(), 20);
    const BillControls c = m->controls();
    EXPECT_FALSE(c.audit);
    EXPECT_TRUE(c.unaudit);
    EXPECT_TRUE(c.settlementHistory);
    EXPECT_FALSE(c.editable);

    // An audited bill: its lines stay as they are, a second audit does nothing.
    prompter().clear();
    // On an audited bill each way of changing the lines refuses by its return value alone: -1 for
    // no row, false for no change, and no prompt.
    EXPECT_EQ(m->appendLine(), -1);
    EXPECT_FALSE(m->removeLine(0));
    EXPECT_FALSE(m->lines().removeAllRows());
    EXPECT_FALSE(m->lines().edit(0, "SL", 9));
    EXPECT_EQ(m->lines().rowCount(), 1);
    // The second audit returns false without a message, and the receivable stays at 20 instead of
    // going to 40.
    EXPECT_FALSE(m->audit());
    EXPECT_TRUE(prompter().empty());
    EXPECT_DOUBLE_EQ(receivable(), 20);

    EXPECT_FALSE(m->deleteBill());
    expectLast("该单已审核通过，不能删除！");
    EXPECT_EQ(count("select count(*) from TST_ZB where ID=?", {id}), 1);

    ASSERT_TRUE(m->unaudit());
    expectLast("取消审核成功！");
    EXPECT_EQ(stored(id).text("SH"), "F");
    // Un-auditing sets SH back to F but does not empty SHR.
    EXPECT_EQ(stored(id).text("SHR"), "管理员");
    EXPECT_DOUBLE_EQ(receivable(), 0);

    // The answer is queued before the call, because the question is asked and answered inside
    // deleteBill.
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(m->deleteBill());
    const PromptRecord &question = *prompter().lastRecord();
    EXPECT_EQ(question.text, "您确信要删除该单吗?");
    EXPECT_EQ(question.caption, "提示：");
    EXPECT_EQ(question.defaultButton, PromptButton::No);
    EXPECT_EQ(count("select count(*) from TST_ZB where ID=?", {id}), 1);

    // Gives the bill a supervision code, so that the deletion has a row in JG_JGDTB to clear as
    // well.
    BLL_2::AddTraceCodeRow(m->lines(), m->traceCodes(), "TST", id, "01", "81234567890123456789", 2);
    ASSERT_TRUE(m->save(true));
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(m->deleteBill());
    expectLast("删除成功！");
    // After the deletion the model is closed and its number is empty, so nothing can be saved
    // under the deleted ID.
    EXPECT_EQ(m->numberText(), "");
    EXPECT_FALSE(m->isOpen());
    for (const char *table : {"TST_ZB", "TST_MX", "TST_JS"})
        EXPECT_EQ(count(QString("select count(*) from %1 where ID=?").arg(table), {id}), 0) << table;
    EXPECT_EQ(count("select count(*) from JG_JGDTB where DJID=?", {id}), 0);
}

// An audited bill keeps its lines: a check that drops the lines without a drug walks past the
// one it cannot drop instead of trying it again for ever.
TEST_P(BillModelTest, ACheckThatDropsLinesEndsOnAnAuditedBill)
{
    auto m = opened(storedBill());
    ASSERT_TRUE(m->audit());
    // Uses setValue because edit refuses on an audited bill. The line now has no drug, which is
    // what the check wants to drop.
    m->lines().setValue(0, "YPBM", QVariant());
    // False means not refused. Since removeLine fails here, a check that stayed on the same row
    // would never return.
    EXPECT_FALSE(m->quantityLinesRefused("TST"));
    EXPECT_EQ(m->lines().rowCount(), 1);
}

// A booking shows in PZH and a settlement in EJS. Booked while the bill is open, it no longer
// matches the state that was loaded and gives the general message; a settlement gives the same
// message whether the bill was opened before or after it.
TEST_P(BillModelTest, UnauditIsRefusedOnceTheBillIsBookedOrSettled)
{
    struct Case {
        const char *name;
        const char *change;
        bool openAfterChange; // false: the change reaches a bill already open
        QString message;
    } cases[] = {
        {"booked, opened after", "PZH='记-1'", true, "该单已记帐，取消审核前，请先反记帐(编制)！"},
        {"booked while open", "PZH='记-1'", false, kStateChanged},
        {"settled, opened after", "EJS=5", true, "该单已有其它相关结算记录，不能取消审核！"},
        {"settled while open", "EJS=5", false, "该单已有其它相关结算记录，不能取消审核！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = storedBill();
        ASSERT_TRUE(opened(id)->audit());
        // Each case leaves one more audited bill behind, so the receivable grows by 20 from case
        // to case and has to be read anew.
        const double before = receivable();
        std::unique_ptr<BillModel> m;
        // Opened before the change, the model still holds the old values and must find out from
        // the database.
        if (!c.openAfterChange)
            m = opened(id);
        db().exec(QString("update TST_ZB set %1 where ID=?").arg(c.change), {id});
        if (c.openAfterChange)
            m = opened(id);
        prompter().clear();
        EXPECT_FALSE(m->unaudit());
        expectLast(c.message);
        EXPECT_EQ(stored(id).text("SH"), "T");
        EXPECT_DOUBLE_EQ(receivable(), before);
    }
}

TEST_P(BillModelTest, AKindNamesTheAmountsThatShowASettlement)
{
    // The purchase order compares its advance YJS with what is still open, WJS.
    BillKind kind = testbill::kind();
    // The kind replaces the test for a settlement by a comparison of these two fields: equal means
    // that nothing is settled.
    kind.settledAmounts = {"YJS", "WJS"};
    const QString id = storedBill(kind);
    ASSERT_TRUE(opened(id, kind)->audit());
    // EJS=7 would block the un-audit of an ordinary kind. Here WJS equals YJS, so it goes through.
    db().exec("update TST_ZB set WJS=YJS,EJS=7 where ID=?", {id});
    EXPECT_TRUE(opened(id, kind)->unaudit());
    ASSERT_TRUE(opened(id, kind)->audit());
    // YJS is 20 and WJS now 15, so 5 count as settled and the un-audit is refused.
    db().exec("update TST_ZB set WJS=15 where ID=?", {id});
    EXPECT_FALSE(opened(id, kind)->unaudit());
    expectLast("该单已有其它相关结算记录，不能取消审核！");
}

TEST_P(BillModelTest, ASaveAfterAnotherUserAuditedChangesNothing)
{
    const QString id = storedBill();
    auto mine = opened(id);
    ASSERT_TRUE(opened(id)->audit()); // the other user
    prompter().clear();
    mine->lines().edit(0, "SL", 5);
    EXPECT_FALSE(mine->save());
    expectLast(kStateChanged);
    // The edit to 5 must not reach the audited bill, whose posting was made for a quantity of 2.
    EXPECT_DOUBLE_EQ(db().scalar("select SL from TST_MX where ID=?", {id}).toDouble(), 2);
    prompter().clear();
    EXPECT_FALSE(mine->audit()); // its silent save stops it
    expectLast(kStateChanged);
    // 20 comes from the other user's audit alone; a second posting would make it 40.
    EXPECT_DOUBLE_EQ(receivable(), 20);
}

TEST_P(BillModelTest, TheGuardInsideTheTransactionCatchesAChangeAfterTheChecks)
{
    // Another user changes the bill between the checks and the transaction: the conditional
    // update of the header finds no row and nothing is written or posted.
    struct Case {
        const char *name;
        bool auditFirst;
        const char *change;
        std::function<bool(BillModel &)> action;
    } cases[] = {
        {"save", false, "SH='T'", [](BillModel &m) { m.header().edit(0, "BZ", "改"); return m.save(); }},
        {"audit", false, "SH='T'", [](BillModel &m) { return m.audit(); }},
        {"un-audit", true, "PZH='记-1'", [](BillModel &m) { return m.unaudit(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillKind kind = testbill::kind();
        QString id;
        // Takes id by reference, since it gets its value only further down, before a hook can run.
        const auto otherUser = [&] { db().exec(QString("update TST_ZB set %1 where ID=?").arg(c.change), {id}); };
        // The hooks are the last point before the transaction, so a change made in them slips past
        // the earlier checks. Returning false lets the action go on. The name is tested so that in
        // the other two cases the change comes from checkAudit alone.
        kind.checkSave = [&](BillModel &) { if (QString(c.name) == "save") otherUser(); return false; };
        kind.checkAudit = [&](BillModel &, bool) { otherUser(); return false; };
        // Stored with the plain kind, so that the hooks do not fire while the bill is being
        // prepared.
        id = storedBill(testbill::kind());
        if (c.auditFirst) {
            ASSERT_TRUE(opened(id)->audit());
        }
        const double before = receivable();
        auto m = opened(id, kind);
        prompter().clear();
        EXPECT_FALSE(c.action(*m));
        expectLast(kStateChanged);
        EXPECT_DOUBLE_EQ(receivable(), before);
        EXPECT_TRUE(stored(id).isNull("BZ") || stored(id).text("BZ").isEmpty());
        // SHR shows who audited: still empty where the audit was refused, unchanged where the bill
        // had been audited before.
        EXPECT_EQ(stored(id).text("SHR"), c.auditFirst ? "管理员" : "");
    }
}

TEST_P(BillModelTest, TwoConnectionsAuditingOneBillAtOncePostItOnce)
{
    const QString id = storedBill();
    // Both models load the bill while it is unaudited, so both believe they may audit it and only
    // the database can decide between them.
    auto first = opened(id);
    auto second = opened(id);
    BillModel *models[2] = {first.get(), second.get()};
    // Both threads prompt at the same time, so the scripted prompter is wrapped in one that locks.
    env->dm().setPrompter(std::make_shared<vmtest::LockedPrompter>(prompter()));
    std::atomic<int> audited{0};
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 2, [&](Db::Connection &conn, int i) {
        // Each thread gives its model a connection of its own; on a shared one the two audits
        // could not compete.
        models[i]->setConnection(conn);
        if (models[i]->audit())
            ++audited;
    });
    // One text for each thread, empty when it ended without a failure.
    EXPECT_EQ(failures, QStringList({"", ""}));
    EXPECT_EQ(audited.load(), 1);
    const QStringList texts = prompter().texts();
    EXPECT_EQ(texts.size(), 2);
    // Which thread comes first is open, so the two messages are looked for without regard to their
    // order.
    EXPECT_TRUE(texts.contains("审核通过成功！"));
    EXPECT_TRUE(texts.contains(kStateChanged));
    EXPECT_DOUBLE_EQ(receivable(), 20);
    EXPECT_EQ(stored(id).text("SH"), "T");
}

TEST_P(BillModelTest, APostingFailureRollsBackAndReopensTheBill)
{
    BillKind kind = testbill::kind();
    // Copied before kind.post is replaced, so that the new function can still call the kind's own
    // posting.
    const auto post = kind.post;
    kind.post = [post](const BillPosting &p) {
        // The balance is really posted before the error is thrown, so a receivable of 0 below
        // proves the rollback and not just an early stop.
        post(p);
        throw Db::Error("库存不足");
    };
    const QString id = storedBill(kind);
    auto m = opened(id, kind);
    EXPECT_FALSE(m->audit());
    expectLast("审核通过失败！原因：库存不足");
    EXPECT_EQ(stored(id).text("SH"), "F");
    EXPECT_DOUBLE_EQ(receivable(), 0);
    // After the failure the bill is read again: open, not audited and without pending changes.
    EXPECT_TRUE(m->isOpen());
    EXPECT_FALSE(m->isAudited());
    EXPECT_FALSE(m->header().hasPendingChanges());
}

TEST_P(BillModelTest, QuestionsAreAskedBeforeThePostingsTransaction)
{
    BillKind kind = testbill::kind();
    // -1 means never reached, which no real transaction depth can be.
    int depthAtQuestion = -1, depthAtPosting = -1;
    QVariant noteAtPosting;
    kind.checkAudit = [&](BillModel &m, bool audit) {
        depthAtQuestion = m.connection().transactionDepth();
        if (!FormDM->prompter().askYesNo(audit ? "确定审核吗？" : "确定取消吗？"))
            return true;
        // The note carries the answer from the check to the posting, which must not ask again
        // inside its transaction.
        m.actionNotes().insert("confirmed", true);
        return false;
    };
    const auto post = kind.post;
    kind.post = [&, post](const BillPosting &p) {
        depthAtPosting = p.db.transactionDepth();
        noteAtPosting = p.bill.actionNotes().value("confirmed");
        post(p);
    };
    const QString id = storedBill(kind);
    auto m = opened(id, kind);
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(m->audit());
    EXPECT_EQ(stored(id).text("SH"), "F");
    // After No the posting was never called.
    EXPECT_EQ(depthAtPosting, -1);

    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(m->audit());
    // Depth 0 means that no transaction is open while the user thinks, so no locks are held for
    // that time.
    EXPECT_EQ(depthAtQuestion, 0);
    EXPECT_GT(depthAtPosting, 0);
    EXPECT_EQ(noteAtPosting, QVariant(true));
    EXPECT_DOUBLE_EQ(receivable(), 20);
}

// A kind whose questions read the bill in memory writes a header-only save with its posting,
// in one transaction; whatever stops the audit after the save still leaves the bill saved.
TEST_P(BillModelTest, AKindAskingBeforeItsSaveWritesAHeaderEditWithThePosting)
{
    // A second connection sees only committed data, which tells a save that is still inside the
    // posting's transaction from one made earlier.
    Db::Connection other;
    other.open(env->database().params());
    // With only the header edited, the database still holds 旧 during the question and gets 新 with
    // the posting. An edited line forces the save ahead of the question, so 新 is there already.
    // Refusing the question or a failing posting undoes the audit but not the save.
    struct Case {
        const char *name;
        bool editLine, answerYes, postingFails, questionEdits;
        bool audited;
        QString remarkAtQuestion; // the stored remark while the question is asked
        QString remarkStored;
    } cases[] = {
        {"header edit, audited", false, true, false, false, true, "旧", "新"},
        {"header edit, question refused", false, false, false, false, false, "旧", "新"},
        {"header edit, posting failed", false, true, true, false, false, "旧", "新"},
        {"the question's own edit of a saved field", false, true, false, true, true, "旧", "答"},
        {"line edit too: saved before the question", true, true, false, false, true, "新", "新"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillKind kind = testbill::kind();
        kind.questionsBeforeSave = true;
        QString remarkAtQuestion, remarkAtPosting, remarkElsewhere;
        int transactionsBefore = 0;
        kind.checkAudit = [&](BillModel &m, bool) {
            remarkAtQuestion = stored(m.billId()).text("BZ");
            // Edits a field that is waiting to be saved. The later value must win, so 答 is stored
            // and not 新.
            if (c.questionEdits)
                m.header().setValue(0, "BZ", "答");
            // The hook returns true to stop, so Yes has to become false.
            return !FormDM->prompter().askYesNo("确定审核吗？");
        };
        const auto post = kind.post;
        kind.post = [&, post](const BillPosting &p) {
            remarkAtPosting = p.db.first("select BZ from TST_ZB where ID=?", {p.bill.billId()}).text("BZ");
            remarkElsewhere = other.first("select BZ from TST_ZB where ID=?", {p.bill.billId()}).text("BZ");
            transactionsBefore = p.db.transactionDepth();
            post(p);
            if (c.postingFails)
                throw Db::Error("库存不足");
        };
        const QString id = storedBill(kind);
        // Written straight to the table so that a known old remark is there to be told from the
        // new one.
        db().exec("update TST_ZB set BZ='旧' where ID=?", {id});
        auto m = opened(id, kind);
        m->header().edit(0, "BZ", "新");
        if (c.editLine)
            m->lines().edit(0, "SL", 3);
        prompter().answer(c.answerYes ? PromptButton::Yes : PromptButton::No);
        EXPECT_EQ(m->audit(), c.audited);
        EXPECT_EQ(remarkAtQuestion, c.remarkAtQuestion);
        if (c.answerYes) {
            EXPECT_EQ(remarkAtPosting, c.remarkStored);
            // Not committed yet when the posting runs: the save is in the posting's transaction.
            EXPECT_EQ(remarkElsewhere, c.editLine ? "新" : "旧");
            // Depth 1: the save and the posting share one transaction, with none nested inside it.
            EXPECT_EQ(transactionsBefore, 1);
        }
        if (c.postingFails)
            expectLast("审核通过失败！原因：库存不足");
        // The header shows both halves apart: BZ tells whether the save was kept, SH and SHR
        // whether the audit was.
        const Db::Row header = stored(id);
        EXPECT_EQ(header.text("BZ"), c.remarkStored);
        EXPECT_EQ(header.text("SH"), c.audited ? "T" : "F");
        EXPECT_EQ(header.text("SHR"), c.audited ? "管理员" : "");
        EXPECT_DOUBLE_EQ(db().scalar("select SL from TST_MX where ID=? and NB=1", {id}).toDouble(), c.editLine ? 3 : 2);
        EXPECT_EQ(m->isAudited(), c.audited);
        EXPECT_FALSE(m->header().hasPendingChanges());
        EXPECT_EQ(m->header().text("BZ"), c.remarkStored);
        prompter().clear();
    }
}

// The save's fields refused by the database in the posting's first statement: the save failed,
// as its own statement would have; nothing is posted and the bill keeps its edits. The same
// where the guard goes in one round trip with the posting's first statement.
TEST_P(BillModelTest, AHeaderSaveTheDatabaseRefusesInThePostingsStatementKeepsTheEdits)
{
    // A trigger makes the database itself refuse the remark 坏, so the error arises in the update
    // of the header and not in a check before it.
    if (GetParam() == Db::Kind::SQLite) {
        db().exec("create trigger TST_ZB_BAD before update on TST_ZB when new.BZ='坏' "
                  "begin select raise(abort,'备注不能保存'); end");
    } else {
        db().exec("create function tst_zb_bad() returns trigger language plpgsql as "
                  "$$ begin if new.BZ='坏' then raise exception '备注不能保存'; end if; return new; end $$");
        db().exec("create trigger TST_ZB_BAD before update on TST_ZB for each row execute function tst_zb_bad()");
    }
    for (const bool withPosting : {false, true}) {
        SCOPED_TRACE(withPosting ? "guard with the posting" : "guard alone");
        BillKind kind = testbill::kind();
        kind.questionsBeforeSave = true;
        kind.guardWithPosting = withPosting;
        bool posted = false;
        const auto post = kind.post;
        kind.post = [&, post](const BillPosting &p) {
            posted = true;
            post(p);
        };
        const QString id = storedBill(kind);
        auto m = opened(id, kind);
        m->header().edit(0, "BZ", "坏");
        prompter().clear();
        EXPECT_FALSE(m->audit());
        // Sent with the guard, the posting ran up to its first statement: it left nothing.
        EXPECT_EQ(posted, withPosting && GetParam() == Db::Kind::PostgreSQL);
        // A single message, about the save: the user must not be told of a failed audit as well.
        ASSERT_EQ(prompter().texts().size(), 1);
        EXPECT_TRUE(prompter().lastRecord()->text.startsWith("保存失败！")) << prompter().lastRecord()->text.toStdString();
        EXPECT_TRUE(prompter().lastRecord()->text.contains("备注不能保存")) << prompter().lastRecord()->text.toStdString();
        EXPECT_EQ(stored(id).text("SH"), "F");
        EXPECT_EQ(stored(id).text("BZ"), "");
        EXPECT_FALSE(m->isAudited());
        EXPECT_EQ(m->header().text("SH"), "F");
        // Unlike after a failed posting, the bill is not read again, so the rejected remark is
        // still there to be corrected.
        EXPECT_EQ(m->header().changedFields(0), QStringList{"BZ"});
        EXPECT_EQ(m->header().text("BZ"), "坏");
        EXPECT_DOUBLE_EQ(receivable(), 0);
        // Once the field is one the database takes, the same bill audits.
        m->header().edit(0, "BZ", "好");
        EXPECT_TRUE(m->audit()) << prompter().last().toStdString();
        EXPECT_EQ(stored(id).text("BZ"), "好");
        EXPECT_EQ(stored(id).text("SH"), "T");
        // The second round expects a receivable of 0 again, but the audit just made has posted 20.
        db().exec("update BM_WLDW set YINSYE=0,WLYE=0");
    }
}

// A kind whose guard goes with the posting's first statement: a bill another user changed
// between the checks and the transaction is refused with the state's message alone, whatever
// the posting does before or after its first statement, and nothing of it is left.
TEST_P(BillModelTest, TheGuardSentWithThePostingRefusesBeforeAnythingThePostingDoes)
{
    struct Case {
        const char *name;
        std::function<void(const BillPosting &)> post;
    };
    // The posting of the bill's total to C1; p.audit tells UpdatePartnerBalance whether it is an
    // audit or an un-audit.
    const auto balance = [](const BillPosting &p) {
        DMForm::UpdatePartnerBalance(p.db, p.bill.header().text("DWBM"), "YINSYE", p.audit,
                                     p.bill.header().value(0, "YJS").toDouble());
    };
    // The cases differ in how far the posting gets before it fails: before any statement, with a
    // write still queued, after a statement, in a failing statement, inside a nested transaction,
    // or not at all. The outcome must be the same for each of them.
    const Case cases[] = {
        {"refusal before any statement", [](const BillPosting &) { throw Db::Error("库存不足"); }},
        {"queued write then a refusal",
         [](const BillPosting &p) {
             p.db.execDeferred("update BM_WLDW set YUSYE=1 where BM=?", {"C1"});
             throw Db::Error("库存不足");
         }},
        {"statement then a refusal",
         [balance](const BillPosting &p) {
             balance(p);
             throw Db::Error("库存不足");
         }},
        {"failing statement", [](const BillPosting &p) { p.db.exec("update NO_SUCH_TABLE set A=1"); }},
        {"nested transaction",
         [balance](const BillPosting &p) {
             p.db.execDeferred("update BM_WLDW set YUSYE=1 where BM=?", {"C1"});
             Db::Transaction inner(p.db);
             balance(p);
             inner.commit();
         }},
        {"posting", balance},
    };
    for (const bool unaudit : {false, true})
        for (const bool withSave : {false, true})
            for (const Case &c : cases) {
                // The combined save is tried only with an audit, so this pair is left out.
                if (unaudit && withSave)
                    continue;
                SCOPED_TRACE(std::string(c.name) + (unaudit ? " un-audit" : withSave ? " audit with its save" : " audit"));
                BillKind kind = testbill::kind();
                kind.guardWithPosting = true;
                kind.questionsBeforeSave = withSave;
                QString id;
                // The other user books the bill after the checks have passed. The guard then finds
                // a PZH that differs from the loaded one.
                kind.checkAudit = [&](BillModel &, bool) {
                    db().exec("update TST_ZB set PZH=? where ID=?", {"记-1", id});
                    return false;
                };
                kind.post = c.post;
                id = storedBill(testbill::kind());
                if (unaudit) {
                    ASSERT_TRUE(opened(id)->audit());
                }
                const double before = receivable();
                auto m = opened(id, kind);
                if (withSave)
                    m->header().edit(0, "BZ", "改");
                // Holds BZ when the audit carries a save and is empty otherwise; the refusal must
                // leave exactly these edits pending.
                const QStringList changed = m->header().changedFields(0);
                prompter().clear();
                EXPECT_FALSE(unaudit ? m->unaudit() : m->audit());
                // The posting's own error, such as 库存不足 or the missing table, must not appear,
                // because the changed state is the real reason.
                EXPECT_EQ(prompter().texts(), QStringList{kStateChanged});
                EXPECT_DOUBLE_EQ(receivable(), before);
                // YUSYE is touched only by the queued writes, so 0 proves that none of them was
                // sent and kept.
                EXPECT_DOUBLE_EQ(db().scalar("select YUSYE from BM_WLDW where BM='C1'").toDouble(), 0);
                EXPECT_EQ(stored(id).text("SH"), unaudit ? "T" : "F");
                EXPECT_EQ(stored(id).text("PZH"), "记-1");
                EXPECT_TRUE(stored(id).isNull("BZ") || stored(id).text("BZ").isEmpty());
                EXPECT_EQ(m->isAudited(), unaudit);
                EXPECT_EQ(m->header().text("SH"), unaudit ? "T" : "F");
                EXPECT_EQ(m->header().changedFields(0), changed);
                // The connection is shared by all cases: an open transaction or a statement left
                // in the queue would leak into the next one.
                EXPECT_EQ(db().transactionDepth(), 0);
                EXPECT_EQ(db().deferredStatements(), 0);
                // The same bill read again audits or un-audits.
                db().exec("update TST_ZB set PZH=null where ID=?", {id});
                auto again = opened(id, testbill::kind());
                EXPECT_TRUE(unaudit ? again->unaudit() : again->audit()) << prompter().last().toStdString();
                // Clears what the successful action posted, so that the next case starts from 0.
                db().exec("update BM_WLDW set YINSYE=0,WLYE=0,YUSYE=0");
            }
}

TEST_P(BillModelTest, OpeningANumberNeedsTheSeeAddAndSeeAllRights)
{
    const QString others = storedBill(); // made by 管理员
    // Deleted first so that exactly one row describes this right, whether or not the catalogue
    // brought one along.
    db().exec("delete from GG_QX where ZJF='SEE_ALL_DJ'");
    db().exec("insert into GG_QX(BM,MC,XZ,ZJF) values('9Z','查看所有单据权','F','SEE_ALL_DJ')");
    // No bill has this number. Opening it means starting a new bill under it, which takes the Add
    // right instead of the See right alone.
    const QString unknown = "2401010000009999";
    struct Case {
        const char *name;
        QString qxDj, qxQt, number;
        bool opens;
        BillModel::State state;
        QString message; // empty: none
    } cases[] = {
        {"no See right", "'TST2'", "'SEE_ALL_DJ'", others, false, BillModel::State::Empty,
         "对不起，您没有该单据的[查看权]！\r\r请在[系统维护->权限设置->单据]中设置！"},
        {"another maker's bill", "'TST1'", "", others, false, BillModel::State::Empty,
         "对不起，您没有[查看所有单据权]！\r\r请在[系统维护->权限设置->其它]中设置！"},
        {"another maker's bill with SEE_ALL_DJ", "'TST1'", "'SEE_ALL_DJ'", others, true, BillModel::State::Stored, ""},
        {"no such bill, no Add right", "'TST1'", "", unknown, false, BillModel::State::Empty,
         "对不起，您没有该单据的[新增权]！\r\r请在[系统维护->权限设置->单据]中设置！"},
        {"no such bill, with the Add right", "'TST1','TST2'", "", unknown, true, BillModel::State::New, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asOperator(c.qxDj, c.qxQt);
        prompter().clear();
        auto m = model();
        EXPECT_EQ(m->openNumber(c.number), c.opens);
        EXPECT_EQ(m->state(), c.state);
        // A refused opening also leaves the number box empty, so the model does not show a bill
        // that it has not loaded.
        EXPECT_EQ(m->numberText(), c.opens ? c.number : "");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompter().empty()) << prompter().last().toStdString();
        } else {
            expectLast(c.message);
        }
    }
}

TEST_P(BillModelTest, AuditAndUnauditNeedTheirRights)
{
    const QString id = storedBill();
    asOperator("'TST1'", "'SEE_ALL_DJ'");
    auto m = opened(id);
    EXPECT_FALSE(m->audit());
    expectLast("对不起，您没有该单据的[审核权]！\r\r请在[系统维护->权限设置->单据]中设置！");
    EXPECT_EQ(stored(id).text("SH"), "F");
    // The bill stays open while the operator's rights change: they are read at each action, not
    // when the bill is opened.
    asOperator("'TST1','TST6'", "'SEE_ALL_DJ'");
    ASSERT_TRUE(m->audit());
    EXPECT_EQ(stored(id).text("SHR"), "张三");
    EXPECT_FALSE(m->unaudit());
    expectLast("对不起，您没有该单据的[反审权(取消审核权)]！\r\r请在[系统维护->权限设置->单据]中设置！");
    EXPECT_EQ(stored(id).text("SH"), "T");
    // The bill is audited as well, yet the missing right is what gets reported, so rights are
    // checked before the state.
    EXPECT_FALSE(m->deleteBill());
    expectLast("对不起，您没有该单据的[删除权]！\r\r请在[系统维护->权限设置->单据]中设置！");
}

TEST_P(BillModelTest, KindsOfTheApprovalCentreAreAuditedOnlyThereWhileGspCheckIsOn)
{
    BillKind kind = testbill::kind();
    kind.approvalCentre = true;
    // While GspCheck is on, the audit is possible only in review mode; with it off, the bill's own
    // window may audit as usual.
    struct Case {
        bool gspCheck, review, audits;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "GspCheck " << c.gspCheck << " review " << c.review);
        env->dm().GlobalSettings.GspCheck = c.gspCheck;
        const QString id = storedBill(kind);
        auto m = opened(id, kind);
        m->setReviewMode(c.review);
        // The button's state and the action itself must agree, so that a disabled audit cannot be
        // run in another way.
        EXPECT_EQ(m->controls().audit, c.audits);
        EXPECT_EQ(m->audit(), c.audits);
        EXPECT_EQ(stored(id).text("SH"), c.audits ? "T" : "F");
        if (!c.audits) {
            expectLast(kApprovalCentreOnly);
        }
    }
}

TEST_P(BillModelTest, ClosingAsksOnlyBeforeLosingEditsOfAnUnauditedBill)
{
    const QString id = storedBill();
    // A new bill asks even when nothing was typed, a stored one only after an edit. Review mode
    // and an empty model close without asking.
    struct Case {
        const char *name;
        std::function<void(BillModel &)> prepare;
        bool asks;
    } cases[] = {
        {"new bill", [](BillModel &m) { m.addNew(); }, true},
        {"stored, unchanged", [&](BillModel &m) { m.openNumber(id); }, false},
        {"stored, a line edited", [&](BillModel &m) { m.openNumber(id); m.lines().edit(0, "SL", 3); }, true},
        {"review mode", [&](BillModel &m) { m.openNumber(id); m.setReviewMode(true); m.lines().edit(0, "SL", 3); },
         false},
        {"nothing open", [](BillModel &) {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model();
        c.prepare(*m);
        prompter().clear();
        // closeQuery returns true when the window may close. With no answer queued the question
        // counts as No, so asking means staying open.
        EXPECT_EQ(m->closeQuery(), !c.asks); // unanswered: No
        if (c.asks) {
            expectLast("数据还没有保存，您确信要退出吗？", "提示");
            EXPECT_EQ(prompter().lastRecord()->defaultButton, PromptButton::No);
        } else {
            EXPECT_TRUE(prompter().empty());
        }
    }
    auto m = opened(id);
    m->lines().edit(0, "SL", 3);
    ASSERT_TRUE(m->audit()); // saves the edit first
    prompter().clear();
    EXPECT_TRUE(m->closeQuery()); // an audited bill never asks
    EXPECT_TRUE(prompter().empty());
}

TEST_P(BillModelTest, RemovingALineRemovesItsSupervisionCodes)
{
    auto m = model();
    ASSERT_TRUE(m->addNew());
    fill(*m);
    const int second = m->appendLine();
    fill(*m, 1, 5, second);
    for (int row : {0, 1}) {
        // AddTraceCodeRow takes no row number and works on the current line, so the line must be
        // made current first.
        m->lines().setCurrentRow(row);
        BLL_2::AddTraceCodeRow(m->lines(), m->traceCodes(), "TST", m->billId(), "01",
                               QString("8123456789012345678%1").arg(row), 2);
    }
    ASSERT_TRUE(m->save(true));
    auto reopened = opened(m->billId());
    ASSERT_EQ(reopened->traceCodes().rowCount(), 2);
    // Remembers the line that stays by its UID, since its row index moves from 1 to 0 with the
    // removal.
    const QVariant keptUid = reopened->lines().value(1, "UID");
    reopened->removeLine(0);
    ASSERT_EQ(reopened->traceCodes().rowCount(), 1);
    EXPECT_EQ(reopened->traceCodes().value(0, "UID"), keptUid);
    // The 20 of the first line is gone and 1 × 5 remains, without a save in between.
    EXPECT_DOUBLE_EQ(reopened->header().value(0, "ZHJ").toDouble(), 5);
    // The line now numbered 2 keeps its number: a new line follows it instead of repeating it.
    const int added = reopened->appendLine();
    EXPECT_EQ(reopened->lines().value(added, "NB").toInt(), 3);
    ASSERT_TRUE(reopened->save(true));
    // The code of the removed line must be deleted from the table too, not only from the dataset
    // in memory.
    EXPECT_EQ(count("select count(*) from JG_JGDTB where DJID=?", {m->billId()}), 1);
    EXPECT_EQ(count("select count(*) from TST_MX where ID=?", {m->billId()}), 2);
}

TEST_P(BillModelTest, OpeningTheShownNumberAgainKeepsItsEdits)
{
    const QString id = storedBill();
    auto m = opened(id);
    m->lines().edit(0, "SL", 7);
    // Setting the same number is no change, so the bill stays open and openNumber must not load it
    // again over the edit.
    m->setNumberText(id);
    EXPECT_TRUE(m->openNumber());
    EXPECT_DOUBLE_EQ(m->lines().value(0, "SL").toDouble(), 7);
    m->setNumberText(id + "X"); // any change closes the bill until the number is opened
    EXPECT_FALSE(m->isOpen());
}

TEST_P(BillModelTest, PriorAndNextStepThroughTheKindsBills)
{
    const QString a = storedBill();
    const QString b = storedBill();
    // Stepping goes by number, so the test depends on the bill stored later having the higher one.
    ASSERT_LT(a, b);
    auto m = opened(a);
    EXPECT_TRUE(m->next());
    EXPECT_EQ(m->numberText(), b);
    EXPECT_EQ(m->state(), BillModel::State::Stored);
    EXPECT_TRUE(m->prior());
    EXPECT_EQ(m->billId(), a);
}

TEST_P(BillModelTest, ANumberTakenMeanwhileIsSavedUnderTheNextFreeOne)
{
    auto first = model();
    auto second = model();
    ASSERT_TRUE(first->addNew());
    ASSERT_TRUE(second->addNew());
    // Both get the same number because a proposal reserves nothing; the conflict shows only when
    // the second one is saved.
    ASSERT_EQ(first->billId(), second->billId());
    fill(*first);
    fill(*second, 4, 1);
    BLL_2::AddTraceCodeRow(second->lines(), second->traceCodes(), "TST", second->billId(), "01",
                           "81234567890123456789", 2);
    ASSERT_TRUE(first->save(true));
    QString shown;
    QObject::connect(second.get(), &BillModel::numberTextChanged, [&](const QString &t) { shown = t; });
    ASSERT_TRUE(second->save(true));
    const QString taken = second->billId();
    EXPECT_NE(taken, first->billId());
    // The first bill used serial 1, so the second moves on to 2 instead of failing.
    EXPECT_EQ(taken.right(4), "0002");
    EXPECT_EQ(shown, taken);
    // The new number has to reach each dataset that carries the ID: the lines here, and the
    // supervision codes in the query below.
    EXPECT_EQ(second->lines().value(0, "ID").toString(), taken);
    EXPECT_DOUBLE_EQ(db().scalar("select HJ from TST_MX where ID=?", {taken}).toDouble(), 4);
    EXPECT_EQ(count("select count(*) from JG_JGDTB where DJID=?", {taken}), 1);
    EXPECT_EQ(storedSerial(), 2);
}

TEST_P(BillModelTest, ANewBillNeverOpensTheBillAnotherComputerSavedUnderItsProposedNumber)
{
    // Another computer of the operator saved a bill under the number this one proposes: this
    // computer read the serial just before that save, and opens the number just after it.
    const QString id = storedBill();
    // Puts the serial back by one, so addNew proposes the number of a bill that is already stored;
    // the update after it restores the serial.
    db().exec("update GG_LSH set LSH=LSH-1 where DJLX='TST'");
    auto m = model();
    ASSERT_TRUE(m->addNew());
    db().exec("update GG_LSH set LSH=LSH+1 where DJLX='TST'");
    EXPECT_EQ(m->billId(), id);
    // The number exists in the database, but the model must treat the bill as new and not load the
    // stored one.
    EXPECT_EQ(m->state(), BillModel::State::New);
    EXPECT_EQ(m->lines().rowCount(), 1); // the blank first line of a new bill, not the stored one
    EXPECT_TRUE(m->lines().value(0, "YPBM").isNull());
    fill(*m, 3, 1);
    ASSERT_TRUE(m->audit()) << prompter().last().toStdString();
    // The audit saves first, and that save moves the bill to a free number before anything is
    // posted.
    EXPECT_NE(m->billId(), id);
    // the other computer's bill is as it saved it and still its own to commit
    EXPECT_EQ(stored(id).text("SH"), "F");
    // Still 2 × 10 = 20: the line of 3 × 1 did not end up under the other computer's number.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(HJ) from TST_MX where ID=?", {id}).toDouble(), 20);
    EXPECT_TRUE(opened(id)->audit()) << prompter().last().toStdString();
}

TEST_P(BillModelTest, EveryKindOfTheOpenerStandsOnTheFrame)
{
    // Each kind's own tables as the catalogue creates them: a bill with a line and a settlement
    // row goes through save, audit, un-audit and delete.
    for (const OpenDJForm::BillKindEntry &e : OpenDJForm::BillKindTable()) {
        SCOPED_TRACE(e.Kind.toStdString());
        BillKind kind;
        kind.code = e.Kind;
        // Whether a kind has lines or settlements is read from the tables that exist, so the loop
        // needs no list of exceptions.
        kind.hasLines = db().tableExists(e.Kind + "_MX");
        kind.hasSettlement = db().tableExists(e.Kind + "_JS");
        BillModel m(kind);
        ASSERT_TRUE(m.addNew());
        const QString id = m.billId();
        // Gives each key column that is still empty the row's number plus one, enough for a unique
        // key in a table whose columns the test does not know.
        const auto fillKeys = [](BillRowSet &rows, int row) {
            for (const QString &key : rows.keyColumns())
                if (rows.value(row, key).isNull())
                    rows.setValue(row, key, row + 1);
        };
        if (kind.hasLines)
            fillKeys(m.lines(), 0);
        if (kind.hasSettlement)
            fillKeys(m.settlements(), m.settlements().appendRow());
        // The voucher header of this catalogue has neither remark nor summary.
        const QString remark = m.header().hasColumn("BZ") ? "BZ" : m.header().hasColumn("ZY") ? "ZY" : "ZDR";
        ASSERT_TRUE(m.header().edit(0, remark, "备注"));
        ASSERT_TRUE(m.save(true)) << prompter().last().toStdString();
        // Changing the number closes the bill. Without this, opening the same number would keep
        // the edited rows and prove nothing about what was stored.
        m.setNumberText({});
        ASSERT_TRUE(m.openNumber(id));
        EXPECT_EQ(m.state(), BillModel::State::Stored);
        EXPECT_EQ(m.header().text(remark), "备注");
        EXPECT_EQ(m.lines().rowCount(), kind.hasLines ? 1 : 0);
        EXPECT_EQ(m.settlements().rowCount(), kind.hasSettlement ? 1 : 0);
        ASSERT_TRUE(m.audit()) << prompter().last().toStdString();
        ASSERT_TRUE(m.unaudit()) << prompter().last().toStdString();
        // Deleting asks first, and an unanswered question counts as No.
        prompter().answer(PromptButton::Yes);
        ASSERT_TRUE(m.deleteBill()) << prompter().last().toStdString();
        EXPECT_EQ(count("select count(*) from " + kind.headerTable() + " where ID=?", {id}), 0);
        if (kind.hasLines) {
            EXPECT_EQ(count("select count(*) from " + kind.lineTable() + " where ID=?", {id}), 0);
        }
    }
}

VM_INSTANTIATE_DB_TEST(BillModelTest);

// ---- the state re-check on the kinds' own tables --------------------------------------------

class BillStateTest : public DbTest {};

TEST_P(BillStateTest, TheStateColumnsOfEachKindAreCompared)
{
    Db::Connection &db = env->db();
    struct Case {
        const char *kind;
        const char *change; // applied after loading; empty: none
        QString message;    // empty: unchanged
    } cases[] = {
        {"XSD", "", ""},
        {"XSD", "SH='T'", BLL_2::kAuditStateChanged},
        {"XSD", "PZH='记-9'", BLL_2::kAuditStateChanged},
        {"SHD", "SH='T'", BLL_2::kAuditStateChanged},
        {"DBD", "QR='T'", "当前单据的调入收货状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！"},
        {"DBD", "YS='T'", "当前单据的调入验收状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！"},
        {"DBD", "SH='T',QR='T'", BLL_2::kAuditStateChanged},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.change);
        // Fourteen fixed characters and a counter of two digits, so the first ID is
        // 2401010000000001 and no two cases share a bill.
        const QString id = QString("24010100000000%1").arg(++n, 2, 10, QChar('0'));
        const QString table = QString(c.kind) + "_ZB";
        db.exec("insert into " + table + "(ID,SH) values(?,'F')", {id});
        // A copy of the row as it is now; the update after it changes only the table, which is the
        // difference the check has to find.
        MapRowSet loaded = MapRowSet::fromRows(db.select("select * from " + table + " where ID=?", {id}));
        if (*c.change)
            db.exec("update " + table + " set " + c.change + " where ID=?", {id});
        env->prompter().clear();
        // True means that the state has changed and the caller must stop; without a change there
        // is no prompt, and last() is empty.
        EXPECT_EQ(BLL_2::CheckBillStateUnchanged(loaded, c.kind), !c.message.isEmpty());
        EXPECT_EQ(env->prompter().last(), c.message);
    }
    // Kinds that are never booked do not read PZH (SHD_ZB has none); a bill not stored compares nothing.
    EXPECT_FALSE(BLL_2::BillGuardColumns("SHD").contains("PZH"));
    MapRowSet absent;
    absent.setValue(absent.appendRow(), "ID", "2401019999999999");
    EXPECT_FALSE(BLL_2::CheckBillStateUnchanged(absent, "XSD"));
}

VM_INSTANTIATE_DB_TEST(BillStateTest);
