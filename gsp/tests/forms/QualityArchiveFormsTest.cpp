// The drug quality archive as its menu item opens it: the category tree and the list, and an
// archive entered through 新增 in its own dialog.
#include "GspFormsTestBase.h"

#include "forms/GSP_ZLDA_AddForm.h"

#include <QTreeWidget>

namespace {

class QualityArchiveFormsTest : public GspFormsTest {};

TEST_P(QualityArchiveFormsTest, AnArchiveIsEnteredThroughItsDialogAndListedUnderItsCategory)
{
    env->dm().SessionOperator.Name = "张三";
    insert("BM_YPLB", "BM,MC,CC,QY_FLAG", {"01", "西药", 0, "T"});
    insert("BM_YP", "BM,MC,TYMC,GG,JXMC,PZWH,SCCJ,CCTJ,LB,JP,QY_FLAG",
           {"Y1", "阿莫西林", "阿莫西林", "10g", "片剂", "国药准字", "华北", "常温", "01", "AMXL", "T"});
    auto list = open("GSP_ZLDA_List");
    ASSERT_TRUE(list);
    ASSERT_NE(list->tv_lb, nullptr);
    EXPECT_EQ(list->tbDelete, nullptr);
    ASSERT_NE(list->tbPrint, nullptr);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormGSP_ZLDA_Add *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_FALSE(d->btSave->isEnabled()) << "no drug yet";
        type(d->Edit_BM, "NONE");
        d->Edit_BMExit();
        EXPECT_EQ(prompter().last(), "无符合条件的药品！");
        type(d->Edit_BM, "AMXL");
        d->Edit_BMExit();
        EXPECT_EQ(d->Edit_BM->text(), "Y1");
        EXPECT_EQ(qobject_cast<QLineEdit *>(d->editor("PZLB"))->text(), "西药");
        type(d->editor("GMPZH"), "GMP-1");
        d->btSave->click();
        EXPECT_EQ(prompter().last(), "请先填写[GSP证书号]！");
        type(d->editor("GSPZH"), "GSP-1");
        d->btSave->click();
        EXPECT_EQ(prompter().last(), "保存成功！");
        // A code that matches nothing empties the dialog; closing it then asks nothing.
        type(d->Edit_BM, "NONE");
        d->Edit_BMExit();
        d->btExit->click();
        EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    });
    list->tbAdd->trigger();
    ASSERT_TRUE(seen);
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    EXPECT_EQ(list->list().rows().value(0, "YPMC").toString(), "阿莫西林");
}

// A text that matches several drugs, the list cancelled: nothing stays loaded, so 保存 cannot file
// the drug loaded before under the new text, and the archive of that drug is as it was.
TEST_P(QualityArchiveFormsTest, ACancelledChoiceLeavesNothingLoaded)
{
    env->dm().SessionOperator.Name = "张三";
    insert("BM_YPLB", "BM,MC,CC,QY_FLAG", {"01", "西药", 0, "T"});
    for (const char *code : {"Y1", "Y2", "Y3"})
        insert("BM_YP", "BM,MC,TYMC,GG,JXMC,PZWH,SCCJ,CCTJ,LB,JP,QY_FLAG",
               {code, QString("阿莫西林") + code, "阿莫西林", "10g", "片剂", "国药准字", "华北", "常温", "01",
                QString("AMXL") + code, "T"});
    auto list = open("GSP_ZLDA_List");
    ASSERT_TRUE(list);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormGSP_ZLDA_Add *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        type(d->Edit_BM, "Y1");
        d->Edit_BMExit();
        ASSERT_EQ(d->archive().code(), "Y1");
        type(d->editor("GMPZH"), "GMP-1");
        type(d->editor("GSPZH"), "GSP-1");
        d->btSave->click();
        ASSERT_EQ(prompter().last(), "保存成功！");
        type(d->editor("GSPZH"), "GSP-2"); // not saved: dropped with the next text

        bool listed = false;
        QTimer::singleShot(0, [&listed] {
            auto *matches = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(matches, nullptr);
            listed = matches->objectName() != "FormGSP_ZLDA_Add";
            matches->reject();
        });
        type(d->Edit_BM, "AMXL");
        d->Edit_BMExit();
        EXPECT_TRUE(listed) << "the several drugs are offered";
        EXPECT_FALSE(d->archive().isLoaded());
        EXPECT_FALSE(d->btSave->isEnabled());
        EXPECT_TRUE(qobject_cast<QLineEdit *>(d->editor("GSPZH"))->text().isEmpty());
        d->btSaveClick();
        d->btExit->click();
    });
    list->tbAdd->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(db().scalar("select count(*) from GSP_ZLDA").toInt(), 1);
    EXPECT_EQ(db().scalar("select GSPZH from GSP_ZLDA where YPBM='Y1'").toString(), "GSP-1");
}

VM_INSTANTIATE_DB_TEST(QualityArchiveFormsTest);

} // namespace
