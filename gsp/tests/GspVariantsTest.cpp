// The variants a record may use, on a small notice table of the test's own: the numbered record
// (a bill number as its key, committed by the first save), approval (save first, the record's
// side effects in the approval's transaction, rights, the failure rolled back), and the
// signature filled by the password sign-off.
#include "GspTestBase.h"

#include "BillNumbers.h"
#include "GspEditor.h"
#include "GspList.h"

namespace {

class GspVariantsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        record = noticeRecord();
        db().exec("create table GSP_TESTLOG (ID varchar(30), ON_OFF varchar(1))");
        record.fields = {{.name = "RQ", .label = "日期：", .kind = Gsp::FieldKind::Date},
                         {.name = "YPBM", .label = "药品编码："},
                         {.name = "YPMC", .label = "药品名称："},
                         {.name = "QZR", .label = "签字人：", .kind = Gsp::FieldKind::Signature, .post = "质管岗"}};
        record.dependants = {{"GSP_TESTLOG", "ID"}};
        record.hooks.approved = [](GspEditor &e, Db::Connection &c, bool on) {
            c.exec("insert into GSP_TESTLOG(ID,ON_OFF) values(?,?)", {e.text("ID"), on ? "T" : "F"});
            if (e.text("YPMC") == "失败")
                c.exec("insert into GSP_NO_SUCH_TABLE values(1)");
        };
    }
    Gsp::Record record;
};

TEST_P(GspVariantsTest, ANumberedRecordIsApprovedAfterItsSaveWithItsSideEffectsInOneTransaction)
{
    const QString number = DMForm::NextBillNumber("TSTZD");
    GspEditor editor(record, db());
    EXPECT_EQ(editor.load(number), GspEditor::Loaded::New);
    EXPECT_EQ(editor.text("ID"), number);
    EXPECT_EQ(editor.text("ZDR"), "管理员");
    EXPECT_FALSE(editor.isApproved());

    // Approving saves first, without its message, and stops when the save is refused.
    prompter().clear();
    EXPECT_FALSE(editor.approve(true));
    EXPECT_EQ(prompter().last(), "请先填写[药品编码]！");
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTTZ").toInt(), 0);

    editor.setValue("YPBM", "Y001");
    editor.setValue("RQ", QDateTime(QDate(2024, 3, 5), QTime()));
    ASSERT_TRUE(editor.approve(true));
    EXPECT_EQ(prompter().records().size(), 2u);
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_TRUE(editor.isApproved());
    Db::Row row = db().first("select * from GSP_TESTTZ");
    EXPECT_EQ(row.text("ID"), number);
    EXPECT_EQ(row.text("SH"), "T");
    EXPECT_EQ(row.text("SHR"), "管理员");
    EXPECT_EQ(db().scalar("select ON_OFF from GSP_TESTLOG").toString(), "T");
    // The number is taken: the next new record gets the following one.
    EXPECT_NE(DMForm::NextBillNumber("TSTZD"), number);

    // Loading the number again finds the stored row.
    GspEditor again(record, db());
    EXPECT_EQ(again.load(number), GspEditor::Loaded::Existing);
    EXPECT_TRUE(again.isApproved());

    // A side effect that fails rolls the approval back: the row stays as it was.
    again.setValue("YPMC", "失败");
    ASSERT_TRUE(again.save(false));
    prompter().clear();
    EXPECT_FALSE(again.approve(false));
    EXPECT_TRUE(prompter().last().startsWith("取消审核失败！原因："));
    EXPECT_EQ(db().scalar("select SH from GSP_TESTTZ").toString(), "T");
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTLOG").toInt(), 1);
    again.setValue("YPMC", "阿莫西林");
    ASSERT_TRUE(again.save(false));
    ASSERT_TRUE(again.approve(false));
    EXPECT_EQ(prompter().last(), "取消审核成功！");
    EXPECT_EQ(db().scalar("select SH from GSP_TESTTZ").toString(), "F");

    // The list reads it by its period and deletes it with its log rows, the number bound.
    GspList list(record, db());
    list.summary(QDate(2024, 3, 5), QDate(2024, 3, 5), "%");
    ASSERT_EQ(list.rows().rowCount(), 1);
    list.remove(0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTTZ").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTLOG").toInt(), 0);
}

TEST_P(GspVariantsTest, ApprovalRightsAreCheckedAndASignatureComesFromTheSignOff)
{
    QStringList posts;
    GspEditor editor(record, db(), {}, [&posts](const QString &department, const QString &post, QString &name) {
        posts << department + "/" + post;
        name = "质管员甲";
        return true;
    });
    editor.load(DMForm::NextBillNumber("TSTZD"));
    ASSERT_TRUE(editor.sign("QZR"));
    EXPECT_EQ(editor.text("QZR"), "质管员甲");
    EXPECT_EQ(posts, QStringList{"01/质管岗"});

    record.billRights = "TSTZD";
    GspEditor guarded(record, db());
    guarded.load(DMForm::NextBillNumber("TSTZD"));
    guarded.setValue("YPBM", "Y001");
    env->dm().SessionOperator.LoginName = "zhang";
    env->dm().SessionOperator.QX_DJ = "";
    prompter().clear();
    EXPECT_FALSE(guarded.approve(true));
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有该单据的["));
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTTZ").toInt(), 0); // refused before the save
}

TEST_P(GspVariantsTest, TheDrugLookUpWithinStockOffersEnabledDrugsInStockAndTakesTheChosenBatch)
{
    for (const char *values : {"('Y001','阿莫西林胶囊','AMXLJN','国药准字H001','01','T')", "('Y002','阿莫西林颗粒','AMXLKL','国药准字H002','01','T')",
                               "('Y003','阿莫西林片','AMXLP','国药准字H003','01','F')"})
        db().exec(QString("insert into BM_YP(BM,MC,JP,PZWH,LB,QY_FLAG) values") + values);
    const struct {
        const char *department, *drug, *batch;
        double available;
    } stock[] = {{"0101", "Y001", "B1", 5}, {"01", "Y001", "B0", 0}, {"02", "Y002", "C1", 9}, {"01", "Y003", "D1", 4}};
    for (const auto &k : stock)
        insert("KC_KCDTB", "BMBM,CKBM,YPBM,SCPH,KYSL,KCSL", {k.department, QString(k.department) + "01", k.drug, k.batch, k.available, k.available});
    record.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"}};
    record.drugInStock = true;
    record.batchColumns = {{"SCPH", "SCPH"}};
    int drugChoices = 0;
    QStringList asked;
    bool takeBatch = false;
    GspEditor editor(
        record, db(),
        [&drugChoices](const Db::Rows &drugs) {
            drugChoices = int(drugs.size());
            return 0;
        },
        {},
        [&](const QString &department, const QString &drug, QVariantMap &batch) {
            asked << department + "/" + drug;
            batch.insert("SCPH", "B1");
            return takeBatch;
        });
    editor.load(DMForm::NextBillNumber("TSTZD"));
    // The name matches three drugs; only the enabled one with stock in the department is offered.
    EXPECT_FALSE(editor.enterDrug("阿莫西林", false));
    EXPECT_EQ(drugChoices, 0);
    EXPECT_EQ(asked, QStringList{"01/Y001"});
    EXPECT_TRUE(editor.text("YPBM").isEmpty()); // the batch choice was cancelled
    takeBatch = true;
    ASSERT_TRUE(editor.enterDrug("国药准字H001", false)); // by the approval number too
    EXPECT_EQ(editor.text("YPBM"), "Y001");
    EXPECT_EQ(editor.text("SCPH"), "B1");
    prompter().clear();
    EXPECT_FALSE(editor.enterDrug("AMXLP", false));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
}

VM_INSTANTIATE_DB_TEST(GspVariantsTest);

} // namespace
