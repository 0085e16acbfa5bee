// The list of a GSP record: which rows a summary shows for the period, the department and the
// typed filters, the saved conditions as bound predicates, the in-memory filter box, and the
// delete that takes the database row (and its dependants) before the list row.
#include "GspTestBase.h"

#include "GspList.h"

namespace {

class GspListTest : public GspTest {
protected:
    QStringList names(const GspList &list, const char *column = "XM")
    {
        QStringList out;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            out << list.rows().value(r, column).toString();
        return out;
    }
};

TEST_P(GspListTest, ASummaryShowsThePeriodTheDepartmentScopeAndTheWholeNameOnly)
{
    const Gsp::Record record = Gsp::TrainingRecord();
    const struct {
        const char *name, *department, *day;
    } rows[] = {{"张三", "01", "2024-03-01 09:00:00"},  {"张三丰", "0101", "2024-03-31 17:30:00"},
                {"李四", "02", "2024-03-15 00:00:00"},  {"王五", "", "2024-03-10 00:00:00"},
                {"赵六", "ALL", "2024-03-10 00:00:00"}, {"钱七", "01", "2024-04-01 00:00:00"}};
    for (const auto &r : rows)
        insert("GSP_YGPXJL", "BMBM,XM,PXSJ", {r.department, r.name, r.day});
    GspList list(record, db());
    EXPECT_FALSE(list.isOpen());

    const struct {
        const char *login, *rights, *department, *name;
        QStringList shown;
    } cases[] = {
        // admin with 全部 sees every department; the last day of the period counts whatever the time.
        {"admin", "", "%", "", {"张三", "张三丰", "李四", "王五", "赵六"}},
        // A department shows the departments whose codes begin with it.
        {"admin", "", "01", "", {"张三", "张三丰"}},
        // 全部 for an operator: his departments and the rows for every department.
        {"zhang", "'02'", "%", "", {"李四", "赵六"}},
        // Without department rights only the rows without a department.
        {"zhang", "", "%", "", {"王五"}},
        // The name must be typed whole: the family name alone finds nothing.
        {"admin", "", "%", "张三", {"张三"}},
        {"admin", "", "%", "张", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.department + " " + c.name);
        env->dm().SessionOperator.LoginName = c.login;
        env->dm().SessionOperator.QX_BM = c.rights;
        list.setFilterValue("Edit_XM", QString::fromUtf8(c.name));
        list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), c.department);
        EXPECT_EQ(names(list), c.shown);
    }
    EXPECT_EQ(list.fromText(), "2024-03-01");
    EXPECT_EQ(list.toText(), "2024-03-31");
}

TEST_P(GspListTest, SavedConditionsAreBoundAndApplyAtTheNextSummary)
{
    insert("GSP_YGPXJL", "BMBM,XM,PXSJ", {"01", "O'Neil", "2024-03-05 00:00:00"});
    insert("GSP_YGPXJL", "BMBM,XM,PXSJ", {"01", "李四", "2024-03-05 00:00:00"});
    GspList list(Gsp::TrainingRecord(), db());
    list.summary(QDate(2024, 3, 5), QDate(2024, 3, 5), "%");
    ASSERT_EQ(list.rows().rowCount(), 2);
    // A value with a quote travels as a bound value and finds its row.
    list.setCondition(SqlCondition{"XM=?", {"O'Neil"}});
    EXPECT_EQ(list.rows().rowCount(), 2);
    list.summary(QDate(2024, 3, 5), QDate(2024, 3, 5), "%");
    EXPECT_EQ(names(list), QStringList{"O'Neil"});
    // An "or" inside the conditions stays inside them: the period still holds.
    list.setCondition(SqlCondition{"XM=? or XM=?", {"李四", "O'Neil"}});
    list.summary(QDate(2024, 3, 6), QDate(2024, 3, 6), "%");
    EXPECT_EQ(list.rows().rowCount(), 0);
}

TEST_P(GspListTest, DeleteTakesTheDatabaseRowFirstAndKeepsTheListRowWhenItFails)
{
    insert("GSP_YGPXJL", "BMBM,XM,PXSJ", {"01", "张三", "2024-03-05 00:00:00"});
    insert("GSP_YGPXJL", "BMBM,XM,PXSJ", {"01", "李四", "2024-03-05 00:00:00"});
    insert("GSP_YGPXJHYLB", "BMBM,PXNR,PXSJ", {"01", "GSP法规", "2024-03-05 00:00:00"});
    Gsp::Record record = Gsp::TrainingRecord();
    // A dependant that cannot be deleted: nothing goes, the row stays in the list.
    record.dependants = {{"GSP_YGPXJHYLB", "ID"}, {"GSP_NO_SUCH_TABLE", "ID"}};
    GspList failing(record, db());
    failing.summary(QDate(2024, 3, 5), QDate(2024, 3, 5), "%");
    ASSERT_EQ(failing.rows().rowCount(), 2);
    EXPECT_THROW(failing.remove(0), Db::Error);
    EXPECT_EQ(failing.rows().rowCount(), 2);
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJL").toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJHYLB").toInt(), 1);

    // The dependants go in the same transaction as the record.
    const int planId = db().scalar("select ID from GSP_YGPXJHYLB").toInt();
    db().exec("update GSP_YGPXJL set ID=? where XM='张三'", {planId});
    record.dependants = {{"GSP_YGPXJHYLB", "ID"}};
    GspList list(record, db());
    list.summary(QDate(2024, 3, 5), QDate(2024, 3, 5), "%");
    ASSERT_TRUE(list.locate(planId));
    list.remove(list.rows().currentRow());
    EXPECT_EQ(names(list), QStringList{"李四"});
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJL").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJHYLB").toInt(), 0);
    // The filter box works on the rows left, not on the deleted one.
    list.setFilterText("");
    EXPECT_EQ(list.rows().rowCount(), 1);
}

VM_INSTANTIATE_DB_TEST(GspListTest);

} // namespace
