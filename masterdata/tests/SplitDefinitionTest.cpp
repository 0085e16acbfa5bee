// The split-to-retail definition: the save walk that fills empty shares and refuses a total other
// than 100, the row checks, the split-drug entry by barcode, code, pinyin initials and approval
// number, and the close question.
#include "DrugSideTableEditors.h"

#include "TestEnv.h"

#include <optional>

using vmtest::DbTest;

namespace {

// Fixture with one source drug, P001, and the drugs it may be split into. Each test builds its own
// SplitDefinitionEditor on P001, fills rows through addRow or enterSplitDrug, and then compares
// the stored YP_SPLIT rows with the last message of the scripted prompter.
class SplitDefinitionTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base SetUp may mark the test as skipped, which ends only that function; without the
        // check below, the inserts would still run.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The texts are chosen to overlap in a controlled way. "AMXL" occurs in the initials of
        // S001 and S002 but not in P001's KMXL, and "H00" occurs in every approval number.
        addDrug("P001", "阿莫西林胶囊(整盒)", "6901001", "KMXL", "国药准字H001", "盒", "T");
        addDrug("S001", "阿莫西林胶囊(拆零)", "6901002", "AMXLCL", "国药准字H002", "粒", "T");
        addDrug("S002", "阿莫西林胶囊(板)", "6901003", "AMXLB", "国药准字H003", "板", "T");
        addDrug("S003", "维生素C片", "6901004", "WSSC", "国药准字H004", "片", "T");
        // S009 differs by its QY_FLAG of F, so a search for its exact code shows that disabled
        // drugs are left out.
        addDrug("S009", "停用药品", "6901009", "TYYP", "国药准字H009", "片", "F");
        // DrugPicks() outlives a test. A hook left over from an earlier one would refer to locals
        // that are gone, so each test starts with none installed.
        DrugPicks() = {};
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    void addDrug(const QString &bm, const QString &mc, const QString &tm, const QString &jp, const QString &pzwh,
                 const QString &unit, const QString &enabled)
    {
        db().exec("insert into BM_YP (BM,MC,TM,JP,PZWH,JLDW,GG,JXMC,CDMC,SCCJ,QY_FLAG,LB) "
                  "values (?,?,?,?,?,?,'0.25g*24粒','胶囊剂','河北','华北制药',?,'01')",
                  {bm, mc, tm, jp, pzwh, unit, enabled});
    }
    /// A row of the source drug P001 with a split drug, a quantity and a share (null: empty).
    int addRow(SplitDefinitionEditor &e, const QString &drug, const QVariant &number, const QVariant &share)
    {
        const int row = e.insertRow();
        if (!drug.isEmpty()) {
            EXPECT_EQ(e.enterSplitDrug(row, drug), DrugEntry::Taken);
        }
        // The number is written after the drug because taking a drug sets SPLIT_NUM to 1; the
        // other way round, the caller's number would be lost. An invalid number keeps whatever the
        // entry left there.
        if (number.isValid())
            e.rows().setValue(row, "SPLIT_NUM", number);
        // The share is written even when it is null, so a row can reach save() with an empty CBBL.
        e.rows().setValue(row, "CBBL", share);
        return row;
    }
    std::vector<double> storedShares()
    {
        std::vector<double> shares;
        // Ordering by split drug code makes the result comparable with the expected lists, whose
        // shares follow S001, S002, S003. A null share becomes -1 to tell it from a stored 0.
        for (const Db::Row &r : db().select("select CBBL from YP_SPLIT where YPBM='P001' order by SPLIT_YPBM"))
            shares.push_back(r.value("CBBL").isNull() ? -1 : r.value("CBBL").toDouble());
        return shares;
    }
};

QVariant none() { return QVariant(); }

QString cell(SplitDefinitionEditor &e, int row, const char *field) { return e.rows().value(row, field).toString(); }

// An empty or zero share gets 100 divided by the row count, rounded to two decimals, and the last
// row takes what is left. With 50 typed and two empty of three rows, the second gets 33.33 and the
// last 100 - 83.33 = 16.67. With 90 typed, 90 + 33.33 already exceeds 100 and the save is refused.
// Typed shares are not adjusted: 30 + 30 + 39.99 = 99.99 is refused too. Once the total is 100, a
// further empty share stays null.
TEST_P(SplitDefinitionTest, SaveFillsEmptySharesAndNeedsExactlyHundred)
{
    const QString refused = "[分摊成本比例]的合计不等于100！";
    // -1 in `stored` stands for a share left empty.
    const struct {
        const char *name;
        std::vector<QVariant> shares;
        std::vector<double> stored; // empty: refused, nothing written
    } cases[] = {
        {"three empty", {none(), none(), none()}, {33.33, 33.33, 33.34}},
        {"one typed, two empty", {50, none(), none()}, {50, 33.33, 16.67}},
        {"typed zero is empty", {0, 0}, {50, 50}},
        {"last takes the rest", {70, 0}, {70, 30}},
        {"typed shares stay", {60, 40}, {60, 40}},
        {"one row", {none()}, {100}},
        {"shares already full", {100, none()}, {100, -1}},
        {"sum 99.99", {99.99}, {}},
        {"typed shares short", {30, 30, 39.99}, {}},
        {"defaults overshoot", {90, none(), none()}, {}},
    };
    // Codes in ascending order, one for each share of a case, so that row order and the order of
    // storedShares() agree. A case may have at most three shares.
    const char *drugs[] = {"S001", "S002", "S003"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Rows of the case before would be loaded by open(), count
        // towards the total and clash with the same split drugs.
        db().exec("delete from YP_SPLIT");
        prompter().clear();
        SplitDefinitionEditor e("P001");
        e.open();
        for (size_t i = 0; i < c.shares.size(); ++i)
            addRow(e, drugs[i], 2, c.shares[i]);
        const bool saved = e.save();
        // An empty `stored` list doubles as the mark of a refused case, so the same list decides
        // the result, the message and the table content expected.
        EXPECT_EQ(saved, !c.stored.empty());
        EXPECT_EQ(prompter().last(), saved ? "保存成功！" : refused);
        EXPECT_EQ(storedShares(), c.stored);
    }
}

TEST_P(SplitDefinitionTest, SavedRowsBelongToTheSourceDrugAndReopen)
{
    SplitDefinitionEditor e("P001");
    // The caption is ready before open(); it is built from the source drug's name and unit, not
    // from the split rows.
    EXPECT_EQ(e.caption(), "药品拆零定义 － 品名：阿莫西林胶囊(整盒) 单位：盒");
    e.open();
    addRow(e, "S001", 24, none());
    ASSERT_TRUE(e.save());
    const Db::Row r = db().first("select * from YP_SPLIT");
    EXPECT_EQ(r.text("YPBM"), "P001");
    EXPECT_EQ(r.text("SPLIT_YPBM"), "S001");
    EXPECT_EQ(r.text("YPMC"), "阿莫西林胶囊(拆零)");
    EXPECT_EQ(r.text("JLDW"), "粒");
    EXPECT_DOUBLE_EQ(r.value("SPLIT_NUM").toDouble(), 24);
    // A successful save also clears the pending state, on which the close question depends.
    EXPECT_FALSE(e.batch().hasPendingChanges());

    // Reopened: a second split drug takes half; the first keeps its typed share.
    SplitDefinitionEditor again("P001");
    again.open();
    ASSERT_EQ(again.rows().rowCount(), 1);
    // The row comes back with the 100 that the first save filled in. Lowered to 60, it leaves 40
    // for the empty second row, which as the last one takes the rest and not an even 50.
    again.rows().setValue(0, "CBBL", 60);
    addRow(again, "S002", 2, none());
    ASSERT_TRUE(again.save());
    EXPECT_EQ(storedShares(), (std::vector<double>{60, 40}));

    // Removing a row and saving leaves the other.
    again.deleteRow(1);
    // The remaining share has to be raised from 60 to 100, since a typed share is not topped up
    // and the save would be refused.
    again.rows().setValue(0, "CBBL", 100);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(storedShares(), std::vector<double>{100});
}

TEST_P(SplitDefinitionTest, RowChecksNameTheMissingItem)
{
    const struct {
        const char *name;
        const char *drug;
        QVariant number;
        const char *item;
    } cases[] = {
        {"no split drug", "", 1, "药品编码"},
        {"quantity zero", "S001", 0, "数量"},
        {"quantity negative", "S001", -2, "数量"},
        {"quantity that rounds to zero", "S001", 0.004, "数量"},
        {"quantity empty", "S001", none(), "数量"},
        {"both missing: the code is named", "", 0, "药品编码"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter().clear();
        SplitDefinitionEditor e("P001");
        e.open();
        // A complete row comes first, so the check has to walk past it and stop on the second row.
        addRow(e, "S002", 1, 50);
        const int bad = e.insertRow();
        if (*c.drug) {
            ASSERT_EQ(e.enterSplitDrug(bad, c.drug), DrugEntry::Taken);
        }
        // This overwrites the 1 set by the drug entry. The 0.004 case is above zero yet must be
        // refused like a zero.
        e.rows().setValue(bad, "SPLIT_NUM", c.number);
        EXPECT_FALSE(e.save());
        EXPECT_EQ(prompter().last(), QString("当前行的[") + c.item + "]还没有填写呢！");
        // The message speaks of the current row, so the editor has to stand on the faulty one when
        // it is shown.
        EXPECT_EQ(e.rows().currentRow(), bad);
        // The complete first row is not written either: one bad row stops the whole save.
        EXPECT_EQ(db().scalar("select count(*) from YP_SPLIT").toInt(), 0);
    }
}

TEST_P(SplitDefinitionTest, AFailedWriteRollsBackAndSaysWhy)
{
    // The same split drug twice breaks the table's key: nothing of the batch stays.
    SplitDefinitionEditor e("P001");
    e.open();
    // All three rows pass the row checks and the empty shares add up to 100, so the refusal can
    // only come from the database.
    addRow(e, "S002", 1, none());
    addRow(e, "S001", 1, none());
    addRow(e, "S001", 1, none());
    EXPECT_FALSE(e.save());
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因：")) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from YP_SPLIT").toInt(), 0);
    // The edits stay pending after the rollback, so the rows can be corrected and saved again.
    EXPECT_TRUE(e.batch().hasPendingChanges());
}

TEST_P(SplitDefinitionTest, SplitDrugEntry)
{
    const QString noMatch = "无符合条件的药品！";
    const struct {
        const char *name;
        const char *typed;
        const char *found; // empty: nothing taken
        bool told;         // "无符合条件的药品！" was shown
    } cases[] = {
        {"by code", "S003", "S003", false},
        {"by barcode", "6901004", "S003", false},
        {"by pinyin initials in any case", "wssc", "S003", false},
        {"by approval number", "H002", "S001", false},
        {"several, the choice cancelled", "H00", "", false},
        {"a disabled drug is not found", "S009", "", true},
        {"a wildcard is a plain character", "%", "", true},
        {"unknown", "nothing", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter().clear();
        SplitDefinitionEditor e("P001");
        e.open();
        const int row = e.insertRow();
        const DrugEntry entry = e.enterSplitDrug(row, c.typed);
        // After clear() the last message is an empty string, which is what a match or a cancelled
        // choice must leave behind. For "%" the message matters: as a wildcard it would match
        // several drugs and end in a silent cancel.
        EXPECT_EQ(prompter().last(), c.told ? noMatch : QString());
        if (*c.found) {
            EXPECT_EQ(entry, DrugEntry::Taken);
            EXPECT_EQ(cell(e, row, "SPLIT_YPBM"), c.found);
            EXPECT_EQ(cell(e, row, "YPGG"), "0.25g*24粒");
            EXPECT_EQ(cell(e, row, "JXMC"), "胶囊剂");
            EXPECT_EQ(cell(e, row, "CDMC"), "河北");
            EXPECT_EQ(cell(e, row, "SCCJ"), "华北制药");
            EXPECT_DOUBLE_EQ(e.rows().value(row, "SPLIT_NUM").toDouble(), 1);
        } else {
            // Back with an empty code means that a failed entry leaves the row without a drug,
            // whether nothing matched or the choice was cancelled.
            EXPECT_EQ(entry, DrugEntry::Back);
            EXPECT_TRUE(cell(e, row, "SPLIT_YPBM").isEmpty());
        }
    }
}

TEST_P(SplitDefinitionTest, SeveralMatchesAndThePickListGoThroughTheChoice)
{
    std::vector<QString> offered;
    int answer = -1;
    // The hook captures by reference, so changing `answer` later changes the next choice. The
    // answer is an index into the offered rows, and -1 cancels.
    DrugPicks().showMatches = [&](const Db::Rows &rows) {
        offered.clear();
        for (const Db::Row &r : rows)
            offered.push_back(r.text("BM"));
        return answer;
    };
    SplitDefinitionEditor e("P001");
    e.open();
    const int row = e.insertRow();
    // "amxl" is in the initials of two enabled drugs (ordered by category and code).
    EXPECT_EQ(e.enterSplitDrug(row, "amxl"), DrugEntry::Back);
    EXPECT_EQ(offered, (std::vector<QString>{"S001", "S002"}));
    // Index 1 is the second offered drug, S002.
    answer = 1;
    EXPECT_EQ(e.enterSplitDrug(row, "amxl"), DrugEntry::Taken);
    EXPECT_EQ(cell(e, row, "SPLIT_YPBM"), "S002");

    // The pick-list's code goes through the same search.
    std::optional<QString> picked;
    // Returning false stands for a cancelled pick-list; the row must then keep the S002 it already
    // has.
    DrugPicks().chooseDrug = [&](QString &code) {
        if (!picked)
            return false;
        code = *picked;
        return true;
    };
    EXPECT_FALSE(e.chooseSplitDrug(row));
    EXPECT_EQ(cell(e, row, "SPLIT_YPBM"), "S002");
    picked = "S003";
    EXPECT_TRUE(e.chooseSplitDrug(row));
    EXPECT_EQ(cell(e, row, "SPLIT_YPBM"), "S003");
    EXPECT_EQ(cell(e, row, "YPMC"), "维生素C片");
}

TEST_P(SplitDefinitionTest, ClosingWithUnsavedRowsAsks)
{
    SplitDefinitionEditor e("P001");
    e.open();
    // An editor without changes closes without a question.
    EXPECT_TRUE(e.closeQuery(false));
    EXPECT_TRUE(prompter().empty());
    addRow(e, "S001", 1, none());
    EXPECT_FALSE(e.closeQuery(false)); // No is preselected
    // Stops the test here if no question was recorded, since the record is dereferenced below.
    ASSERT_NE(prompter().lastRecord(), nullptr);
    EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_EQ(prompter().lastRecord()->defaultButton, PromptButton::No);
    // The answer is set before the call because closeQuery asks and evaluates the reply within the
    // same call.
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(e.closeQuery(false));
}

} // namespace

VM_INSTANTIATE_DB_TEST(SplitDefinitionTest);
