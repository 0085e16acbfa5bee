// The pharmacist register and the on-duty service records: a new pharmacist's defaults and
// checks, the register's details brought in by the name of a service row, and the service
// period's whole days.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"

namespace {

// Drives the pharmacist register and the service records through GspEditor, then reads the stored
// rows back by query or through GspList. Both tests work on one editor from step to step, so a
// value set early still counts in the later saves. The service editor looks up the register by
// name, which is why the register rows are inserted before it is used.
class PharmacistRecordsTest : public GspTest {};

TEST_P(PharmacistRecordsTest, ANewPharmacistProposesAYearsValidityAndIsCheckedInOrder)
{
    GspEditor editor(Gsp::Pharmacists(), db());
    editor.load(0);
    EXPECT_EQ(editor.text("XB"), "男");
    EXPECT_EQ(editor.text("SFGP"), "是");
    // The leap day of 2024 is already past on 2024-03-05, so 365 days land on the same day of the
    // next year.
    EXPECT_EQ(Db::toDate(editor.value("YXQ")), QDate(2025, 3, 5)); // the working date + 365 days
    const struct {
        const char *column, *value, *message;
    } steps[] = {
        {"BMBM", "", "请先选择[部门]！"},
        {"BMBM", "01", "请先填写[姓名]！"},
        {"XM", "王芳", "请先填写[身份证号]！"},
        {"SFZH", "110101198001011234", "请先填写[职业资格]！"},
        {"ZYZG", "主管药师", ""}, // a qualification not offered may be typed
    };
    // Each step fills just one more field on the same editor, so the next save stops at the
    // following check. The empty message of the last step turns the expectation round: that save
    // must succeed.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.message);
        editor.setValue(s.column, QString::fromUtf8(s.value));
        prompter().clear();
        EXPECT_EQ(editor.save(), !*s.message);
        EXPECT_EQ(prompter().last(), *s.message ? QString::fromUtf8(s.message) : QString("保存成功！"));
    }
    const Db::Row row = db().first("select * from GSP_YSXX");
    EXPECT_EQ(row.text("ZYZG"), "主管药师");
    EXPECT_EQ(Db::toDate(row.value("YXQ")), QDate(2025, 3, 5));
}

TEST_P(PharmacistRecordsTest, AServiceRowTakesTheFirstRegisteredDetailsOfItsNameAndListsWholeDays)
{
    insert("GSP_YSXX", "BMBM,XM,XB,NL,SFZH", {"01", "王芳", "女", "35", "110101198901011234"});
    // Same name, other details: the look-up must keep to the row inserted first, 女 and 35.
    insert("GSP_YSXX", "BMBM,XM,XB,NL,SFZH", {"02", "王芳", "男", "50", "110101197401015678"});
    GspEditor service(Gsp::PharmacistService(), db());
    service.load(0);
    EXPECT_EQ(service.text("FWLX"), "到岗");
    service.setValue("XM", "王芳");
    EXPECT_EQ(service.text("XB"), "女");
    EXPECT_EQ(service.text("NL"), "35");
    EXPECT_EQ(service.text("SFZH"), "110101198901011234");
    service.setValue("XM", "王 芳"); // not in the register: the details become empty
    EXPECT_TRUE(service.text("XB").isEmpty());
    EXPECT_TRUE(service.text("SFZH").isEmpty());
    service.setValue("FWLX", "");
    EXPECT_FALSE(service.save());
    EXPECT_EQ(prompter().last(), "请先填写[服务类型]！");
    service.setValue("FWLX", "离岗");
    service.setValue("FWSJ", QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30)));
    ASSERT_TRUE(service.save(false));
    EXPECT_EQ(db().first("select * from GSP_YSZGFWJL").text("XM"), "王 芳");
    // Midnight of the next day is the first moment outside the period, while 23:59:30 on the 5th
    // still belongs to it.
    insert("GSP_YSZGFWJL", "BMBM,XM,FWSJ,FWLX", {"01", "王芳", "2024-03-06 00:00:00", "到岗"});

    GspList list(Gsp::PharmacistService(), db());
    list.summary(QDate(2024, 3, 5), QDate(2024, 3, 5), "%");
    ASSERT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.rows().value(0, "FWLX").toString(), "离岗");
    EXPECT_EQ(Db::toDateTime(list.rows().value(0, "FWSJ")).time(), QTime(23, 59, 30));
}

VM_INSTANTIATE_DB_TEST(PharmacistRecordsTest);

} // namespace
