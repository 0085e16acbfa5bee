// Data-modification requests: what a request needs before it is saved, what an agreed request
// writes (one catalogue column of one master row, in the transaction that marks it), that the
// asker may decide his own request, that a request is decided once, and the lists of requests and
// of undecided ones.
#include "GspTestBase.h"

#include "DataChangeRequests.h"
#include "GspList.h"

namespace {

// 张三 is the operator at the start and also the default asker, so a test that wants someone else to
// decide must call asReviewer first. The two drugs share one name but not one code, so a change
// that reaches too many rows shows up in the other drug.
class DataChangeRequestsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        env->dm().SessionOperator.Name = "张三";
        insert("BM_YP", "BM,MC,JP,QY_FLAG,LB", {"Y1", "阿莫西林", "AMXL", "T", "01"});
        insert("BM_YP", "BM,MC,JP,QY_FLAG,LB", {"Y2", "阿莫西林", "AMXL2", "T", "01"});
    }
    // Saves a request and returns its id. The kind has to be chosen before the code and the item
    // are set, because choosing a kind clears both.
    qint64 request(const char *kind, const char *code, const char *item, const QString &content, const char *asker = "张三")
    {
        Gsp::ChangeRequest r = Gsp::ChangeRequest::fresh(db());
        r.chooseKind(QString::fromUtf8(kind));
        r.setValue("BM", code);
        r.setValue("MC", "名称");
        r.setValue("XM", QString::fromUtf8(item));
        // The old content is a fixed text that does not match the drug's real name; agreeing still
        // writes the new content, so the two are not compared.
        r.setValue("YNR", "旧");
        r.setValue("XNR", content);
        r.setValue("SQR", QString::fromUtf8(asker));
        // This day lies in March 2024, the period the lists are later asked for.
        r.save(db(), QDate(2024, 3, 5));
        return r.id();
    }
    void asReviewer() { env->dm().SessionOperator.Name = "李四"; }
};

TEST_P(DataChangeRequestsTest, AnAgreedRequestChangesTheOneColumnOfTheOneRowItNamesAndIsMarked)
{
    // The apostrophe would end the text early if the content were pasted into the SQL statement.
    const qint64 id = request("药品资料", "Y1", "药品名称", "阿莫西林'胶囊");
    QString refusal;
    asReviewer();
    ASSERT_TRUE(Gsp::AgreeChange(db(), id, refusal));
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林'胶囊") << "stored literally";
    // Y2 had the same name as Y1, so this fails if the row is picked by name instead of by code.
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y2'").toString(), "阿莫西林");
    const Db::Rows marked = db().select("select YJ,SHR,SHRQ from GSP_SJXGJL where ID=?", {id});
    EXPECT_EQ(marked.front().text("YJ"), "同意");
    EXPECT_EQ(marked.front().text("SHR"), "李四");
    EXPECT_FALSE(marked.front().isNull("SHRQ"));
}

// The operator who asked decides his own request like any other; a decided request is decided
// no more, whichever way the second decision goes, and a request gone is said to be gone.
TEST_P(DataChangeRequestsTest, TheAskerDecidesHisOwnRequestAndARequestIsDecidedOnce)
{
    // The session is still 张三, who is also the asker.
    const qint64 own = request("药品资料", "Y1", "药品名称", "阿莫西林片");
    QString refusal;
    ASSERT_TRUE(Gsp::AgreeChange(db(), own, refusal)) << refusal.toStdString();
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林片");
    EXPECT_EQ(db().scalar("select SHR from GSP_SJXGJL where ID=?", {own}).toString(), "张三");

    const qint64 other = request("药品资料", "Y2", "药品名称", "新名", "王五");
    asReviewer();
    ASSERT_TRUE(Gsp::RefuseChange(db(), other, refusal));
    // Both decided requests are tried again both ways. The opinion and the name are those the
    // first decision left. For example, agreeing to the refused request must not put 新名 on Y2,
    // which stays 阿莫西林, and its opinion stays 不同意.
    const struct {
        qint64 id;
        bool agree;
        const char *opinion, *name;
    } seconds[] = {{own, true, "同意", "阿莫西林片"}, {own, false, "同意", "阿莫西林片"}, {other, true, "不同意", "阿莫西林"},
                   {other, false, "不同意", "阿莫西林"}};
    for (const auto &c : seconds) {
        SCOPED_TRACE(std::to_string(c.id) + (c.agree ? " agree" : " refuse"));
        // The name is set again before each try, so a wrong write in one case can't carry over
        // into the next.
        db().exec("update BM_YP set MC=? where BM=?", {QString::fromUtf8(c.name), c.id == own ? "Y1" : "Y2"});
        // The text is shared by all the tries; emptied here, it can only hold what this one
        // reports.
        refusal.clear();
        EXPECT_FALSE(c.agree ? Gsp::AgreeChange(db(), c.id, refusal) : Gsp::RefuseChange(db(), c.id, refusal));
        EXPECT_EQ(refusal, "该数据修改申请已经审批过了，不能再次审批！");
        const Db::Rows marked = db().select("select YJ,SHR from GSP_SJXGJL where ID=?", {c.id});
        EXPECT_EQ(marked.front().text("YJ"), QString::fromUtf8(c.opinion));
        // 李四 makes all these tries, so finding 张三 on the first request proves that the earlier
        // decider was not overwritten.
        EXPECT_EQ(marked.front().text("SHR"), c.id == own ? "张三" : "李四");
        EXPECT_EQ(db().scalar("select MC from BM_YP where BM=?", {c.id == own ? "Y1" : "Y2"}).toString(), QString::fromUtf8(c.name));
    }
    EXPECT_FALSE(Gsp::AgreeChange(db(), 999999, refusal));
    EXPECT_EQ(refusal, "该数据修改申请已不存在！");
}

TEST_P(DataChangeRequestsTest, KeysAuditColumnsUnknownItemsAndBillsWriteNothingButAreDecided)
{
    const Gsp::ChangeKind &drugs = *Gsp::ChangeKindNamed("药品资料");
    // The items are the labels the user sees; ChangeItemColumn turns a label into the column to
    // write, and gives an empty text for one that may not be changed.
    const QStringList items = Gsp::ChangeItems(db(), drugs);
    EXPECT_TRUE(items.contains("药品名称"));
    EXPECT_FALSE(items.contains("药品编码")) << "the key is no item";
    EXPECT_TRUE(Gsp::ChangeItemColumn(db(), drugs, "药品编码").isEmpty());
    EXPECT_EQ(Gsp::ChangeItemColumn(db(), drugs, "药品名称"), "MC");

    asReviewer();
    // Three ways to have no column to write: the key itself, a label that doesn't exist, and a
    // bill, whose item is a type of bill and not a catalogue column.
    const struct {
        const char *kind, *code, *item;
    } cases[] = {{"药品资料", "Y1", "药品编码"}, {"药品资料", "Y1", "没有的项目"}, {"业务数据", "T1", "采购退货单"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // The new content is Y9, so if the key were written after all, no row with the code Y1
        // would be left and the count below would be 0.
        const qint64 id = request(c.kind, c.code, c.item, "Y9", "王五");
        QString refusal;
        // Agreeing succeeds although there is nothing to write, and the request is marked as
        // decided like any other.
        ASSERT_TRUE(Gsp::AgreeChange(db(), id, refusal));
        EXPECT_EQ(db().scalar("select count(*) from BM_YP where BM='Y1'").toInt(), 1);
        EXPECT_EQ(db().scalar("select YJ from GSP_SJXGJL where ID=?", {id}).toString(), "同意");
    }
    const qint64 refused = request("药品资料", "Y1", "药品名称", "新名", "王五");
    QString refusal;
    ASSERT_TRUE(Gsp::RefuseChange(db(), refused, refusal));
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林");
    EXPECT_EQ(db().scalar("select YJ from GSP_SJXGJL where ID=?", {refused}).toString(), "不同意");
}

TEST_P(DataChangeRequestsTest, ARequestNamesWhatItLacksInOrderAndTheKindChangeClearsTheTarget)
{
    Gsp::ChangeRequest r = Gsp::ChangeRequest::fresh(db());
    EXPECT_EQ(r.text("BGYY"), "前期录入错误");
    EXPECT_EQ(r.text("SQR"), "张三");
    EXPECT_EQ(r.text("BMBM"), "01");
    QString focus;
    // The message and the focus are checked before the value is set, so each row names the column
    // that is missing at that moment and then fills it. The last row leaves the reason empty on
    // purpose; it is filled after the loop.
    const struct {
        const char *column, *value, *message;
    } steps[] = {{"BM", "Y1", "请先选择[药品资料]！"},
                 {"XM", "药品名称", "请先选择[变更项目]！"},
                 {"YNR", "旧", "请先填写[原内容]！"},
                 {"XNR", "新", "请先填写[新内容]！"},
                 {"BGYY", "", "请先填写[变更原因]！"}};
    // A fresh request already has a reason, which has to be emptied for the last check to be
    // reached.
    r.setValue("BGYY", "");
    for (const auto &s : steps) {
        EXPECT_EQ(r.missing(focus), QString::fromUtf8(s.message));
        EXPECT_EQ(focus, s.column);
        r.setValue(s.column, QString::fromUtf8(s.value));
    }
    r.setValue("BGYY", "录错");
    EXPECT_TRUE(r.missing(focus).isEmpty());
    r.chooseKind("业务数据");
    EXPECT_TRUE(r.text("BM").isEmpty());
    EXPECT_TRUE(r.text("XM").isEmpty());
    // For a bill the type is asked for before the number, the reverse of the order for a drug,
    // where the code comes before the item.
    EXPECT_EQ(r.missing(focus), "请先选择[单据类型]！");
    r.setValue("XM", "采购退货单");
    EXPECT_EQ(r.missing(focus), "请先填写[单据编号]！");
}

TEST_P(DataChangeRequestsTest, ABillNumberIsLookedUpInTheHeaderOfItsKind)
{
    insert("THD_ZB", "ID,RQ,SH", {"T1", "2024-03-01 00:00:00", "T"});
    insert("XDD_ZB", "ID,RQ", {"X1", "2024-03-02 00:00:00"});
    const Gsp::ChangeKind &bills = *Gsp::ChangeKindNamed("业务数据");
    EXPECT_EQ(Gsp::FindChangeTargets(db(), bills, "T1", false, "采购退货单").size(), 1u);
    // T1 exists, but only in the header table of the returns: the bill type decides which table is
    // searched.
    EXPECT_TRUE(Gsp::FindChangeTargets(db(), bills, "T1", false, "销售订货单").empty());
    EXPECT_EQ(Gsp::FindChangeTargets(db(), bills, "X1", false, "销售订货单").size(), 1u);
    // AMXL finds AMXL and AMXL2, so the initials need not match in full.
    EXPECT_EQ(Gsp::FindChangeTargets(db(), *Gsp::ChangeKindNamed("药品资料"), "AMXL", false).size(), 2u);
}

TEST_P(DataChangeRequestsTest, TheListsShowTheOpinionChosenAndTheUndecidedRequests)
{
    // All three requests concern the same drug and item; only the new content tells them apart,
    // and 丙 is the one left undecided.
    const qint64 agreed = request("药品资料", "Y1", "药品名称", "甲", "王五");
    const qint64 refused = request("药品资料", "Y1", "药品名称", "乙", "王五");
    request("药品资料", "Y1", "药品名称", "丙", "王五");
    QString refusal;
    ASSERT_TRUE(Gsp::AgreeChange(db(), agreed, refusal));
    ASSERT_TRUE(Gsp::RefuseChange(db(), refused, refusal));

    GspList requests(Gsp::ChangeRequestList(), db());
    // 全部 also counts the undecided request, hence three rows, while each opinion matches one.
    const struct {
        const char *opinion;
        int rows;
    } cases[] = {{"全部", 3}, {"同意", 1}, {"不同意", 1}};
    for (const auto &c : cases) {
        // The filter has to be set before summary, which reads the rows with it.
        requests.setFilterValue("RB", QString::fromUtf8(c.opinion));
        requests.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
        EXPECT_EQ(requests.rows().rowCount(), c.rows) << c.opinion;
    }
    GspList undecided(Gsp::ChangeApprovalList(), db());
    undecided.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    ASSERT_EQ(undecided.rows().rowCount(), 1);
    EXPECT_EQ(undecided.rows().value(0, "XNR").toString(), "丙");

    // An agreed request stays: only the administrator deletes it.
    const Gsp::Record list = Gsp::ChangeRequestList();
    // Narrowed to the agreed request, the list has it as row 0, the row the hook is asked about.
    requests.setFilterValue("RB", "同意");
    requests.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    // The right to delete hangs on the login name; the operator's display name is the same in both
    // calls.
    env->dm().SessionOperator.LoginName = "zhang";
    EXPECT_FALSE(list.hooks.removable(requests.rows(), 0, refusal));
    EXPECT_EQ(refusal, "该记录已审核，不能删除！");
    env->dm().SessionOperator.LoginName = "admin";
    EXPECT_TRUE(list.hooks.removable(requests.rows(), 0, refusal));
}

VM_INSTANTIATE_DB_TEST(DataChangeRequestsTest);

} // namespace
