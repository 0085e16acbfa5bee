// The operation-log viewer's rows: the day range, the order, the filters, emptying the log and
// the texts of its print and export.
#include "SystemLog.h"

#include "TestEnv.h"

using vmtest::DbTest;

// Five rows probe the edges of one day: three lie inside 2024-03-15, at its first second, at 12:30
// and at its last second, and one lies a single second outside on either side.
class SystemLogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp leaves only that function, so this one has to stop by itself
        // before it touches env.
        if (IsSkipped())
            return;
        // The tests expect exact counts of 5, 3 and 4 rows, so entries written while the account
        // set was prepared must not remain.
        env->db().exec("delete from GG_LOG");
        // IDs out of time order: the viewer shows the order in which the rows were written.
        add("20240315090000002", "2024-03-15 00:00:00", "0101", "张三", "进入[后台]", "FRONT-01", "192.168.1.20");
        // By ID this row comes first although its time is 12:30; sorted by SJ, the midnight row
        // would lead instead, so the two orders cannot be confused.
        add("20240315090000001", "2024-03-15 12:30:00", "1001", "李四", "保存销售出库单", "BACK", "10.0.0.5");
        add("20240315090000003", "2024-03-15 23:59:59", "0203", "王五", "退出[后台]", "pc-01", "172.16.0.1");
        add("20240314090000000", "2024-03-14 23:59:59", "0101", "张三", "前一天", "FRONT-01", "192.168.1.20");
        add("20240316090000000", "2024-03-16 00:00:00", "0101", "张三", "后一天", "FRONT-01", "192.168.1.20");
        // A fixed work date keeps anything derived from it independent of the day on which the
        // tests run.
        env->dm().WorkDate = QDate(2024, 3, 15);
    }
    void add(const char *id, const char *sj, const char *bm, const char *mc, const char *content, const char *computer,
             const char *ip)
    {
        env->db().exec("insert into GG_LOG(ID,SJ,BM,MC,CONTENT,COMPUTER_NAME,COMPUTER_IP) values(?,?,?,?,?,?,?)",
                       {id, sj, bm, mc, content, computer, ip});
    }
    // Reads through the model's own index and data, so the result holds the rows left by the
    // filter, in the order shown.
    QStringList column(const SystemLog &log, int c)
    {
        QStringList out;
        for (int r = 0; r < log.rowCount(); ++r)
            out << log.data(log.index(r, c), Qt::DisplayRole).toString();
        return out;
    }
};

TEST_P(SystemLogTest, ADayRangeFromMidnightToTheLastSecondInWritingOrder)
{
    SystemLog log(env->dm());
    // Not loaded and loaded without rows both give a row count of 0; isLoaded tells them apart, as
    // the empty range further down shows.
    EXPECT_FALSE(log.isLoaded());
    EXPECT_EQ(log.rowCount(), 0);
    log.load(QDate(2024, 3, 15), QDate(2024, 3, 15));
    EXPECT_TRUE(log.isLoaded());
    // Both ends of the range count: 00:00:00 and 23:59:59 are in, while the neighbours of 14 and
    // 16 March are out.
    EXPECT_EQ(column(log, SystemLog::CONTENT), QStringList({"保存销售出库单", "进入[后台]", "退出[后台]"}));
    EXPECT_EQ(column(log, SystemLog::SJ),
              QStringList({"2024-03-15 12:30:00", "2024-03-15 00:00:00", "2024-03-15 23:59:59"}));
    EXPECT_EQ(log.data(log.index(0, SystemLog::SJ), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // One row of the 14th, three of the 15th and one of the 16th make five.
    log.load(QDate(2024, 3, 14), QDate(2024, 3, 16));
    EXPECT_EQ(log.rowCount(), 5);
    log.load(QDate(2024, 3, 17), QDate(2024, 3, 20));
    EXPECT_EQ(log.rowCount(), 0);
    EXPECT_TRUE(log.isLoaded());

    // The titles are indexed by column number, so a new or moved column in SystemLog needs its
    // title at the same place here.
    const QStringList titles{"员工编码", "员工名称", "操作时间", "操作内容", "计算机名称", "计算机IP"};
    for (int c = 0; c < SystemLog::ColumnCount; ++c)
        EXPECT_EQ(log.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
}

TEST_P(SystemLogTest, FiltersOnTheLoadedRows)
{
    SystemLog log(env->dm());
    log.load(QDate(2024, 3, 15), QDate(2024, 3, 15));
    env->db().exec("delete from GG_LOG"); // filtering runs no new query
    using F = SystemLog::FilterField;
    struct Case {
        F field;
        const char *text;
        QStringList codes;
    };
    // With F::All, "01" finds 0203 only through its computer pc-01, and "10" leaves out 0101,
    // where those digits stand inside the code. The quote and the percent sign are plain
    // characters: a wildcard % would have matched all three rows.
    const Case cases[] = {
        // The code must start with the text (1001 does not); the other columns may contain it.
        {F::All, "01", {"0101", "0203"}},
        {F::All, "10", {"1001"}},
        {F::All, "", {"1001", "0101", "0203"}},
        {F::All, "front", {"0101"}}, // letters without regard to case
        {F::OperatorCode, "01", {"0101"}},
        {F::OperatorCode, "1", {"1001"}},
        {F::OperatorName, "李", {"1001"}},
        {F::Content, "[后台]", {"0101", "0203"}},
        {F::ComputerName, "PC-0", {"0203"}},
        {F::ComputerAddress, "10.0", {"1001"}},
        {F::ComputerAddress, "'", {}},
        {F::Content, "%", {}},
    };
    // One model serves all cases, so each filter must start again from the loaded rows and not
    // narrow the previous result.
    for (const Case &c : cases) {
        log.setFilter(c.field, c.text);
        EXPECT_EQ(column(log, SystemLog::BM), c.codes) << int(c.field) << " " << c.text;
    }
    // The last case left no rows; an empty text brings all three back.
    log.setFilter(F::Content, "");
    EXPECT_EQ(log.rowCount(), 3);
}

TEST_P(SystemLogTest, OnlyTheAdministratorEmptiesTheLogAfterTheQuestion)
{
    // The whole name is compared without regard to case, so admin2 is refused although it begins
    // with admin.
    for (const char *name : {"admin", "ADMIN", "Admin"})
        EXPECT_TRUE(SystemLog::mayClear(name)) << name;
    for (const char *name : {"zhang", "admin2", ""})
        EXPECT_FALSE(SystemLog::mayClear(name)) << name;

    SystemLog log(env->dm());
    log.load(QDate(2024, 3, 15), QDate(2024, 3, 15));
    env->dm().SessionOperator.LoginName = "zhang";
    EXPECT_FALSE(log.clearLog(QDate(2024, 3, 15), QDate(2024, 3, 15)));
    // The right is checked before anything is asked, so a refused operator sees no question.
    EXPECT_TRUE(env->prompter().empty());

    env->dm().SessionOperator.LoginName = "Admin";
    // The answer has to be queued before the call, because clearLog asks while it runs.
    env->prompter().answer(PromptButton::No);
    EXPECT_FALSE(log.clearLog(QDate(2024, 3, 15), QDate(2024, 3, 15)));
    const PromptRecord question = *env->prompter().lastRecord();
    EXPECT_EQ(question.text, "您确信要清空日志吗(日志被清空后将不能再恢复)?");
    EXPECT_EQ(question.caption, "提示：");
    EXPECT_EQ(question.defaultButton, PromptButton::No);
    EXPECT_EQ(env->db().scalar("select count(*) from GG_LOG").toInt(), 5);

    env->prompter().answer(PromptButton::Yes);
    // The emptied range is wider than the loaded one and covers all five rows; it must not replace
    // the range that the viewer remembers.
    EXPECT_TRUE(log.clearLog(QDate(2024, 3, 1), QDate(2024, 3, 31)));
    EXPECT_EQ(env->db().scalar("select count(*) from GG_LOG").toInt(), 0);
    EXPECT_EQ(log.rowCount(), 0);
    EXPECT_EQ(log.fromText(), "2024-03-15"); // the remembered range is loaded again
}

TEST_P(SystemLogTest, PrintAndExportTextsAndAReadOnlyGrid)
{
    SystemLog log(env->dm());
    log.load(QDate(2024, 3, 15), QDate(2024, 3, 16));
    // The title carries only the first day, without hyphens, while the page header carries both
    // ends of the range.
    EXPECT_EQ(log.printTitle(), "系统日志-20240315");
    EXPECT_EQ(log.printPageHeader(), "日期范围:2024-03-15至2024-03-16");
    EXPECT_EQ(log.printPageFooter(), "制表日期：2024-03-15");

    const QModelIndex cell = log.index(0, SystemLog::CONTENT);
    EXPECT_FALSE(log.flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(log.setData(cell, "改写", Qt::EditRole));
    // The test looks at the value before and after, not at a result of setValue, to show that the
    // write had no effect.
    const QVariant before = log.value(0, "CONTENT");
    log.setValue(0, "CONTENT", "改写"); // the dataset's own interface is refused too
    EXPECT_EQ(log.value(0, "CONTENT"), before);
    EXPECT_FALSE(log.insertRows(0, 1));
    EXPECT_FALSE(log.removeRows(0, 1));
    // Three rows of the 15th and the midnight row of the 16th.
    EXPECT_EQ(log.rowCount(), 4);
}

// Without an instantiation the TEST_P bodies above would have no parameters to run with.
VM_INSTANTIATE_DB_TEST(SystemLogTest);
