// The drug transport record: a new record's defaults, the checks that depend on the receiving
// department, the carrier's drivers and plates, the receiving partner's look-up, approval and
// the delete that takes the record's state rows with it.
#include "GspTestBase.h"

#include "BillNumbers.h"
#include "GspEditor.h"
#include "GspList.h"

namespace {

// Two carriers with different drivers, and a plate for the first only, let the tests see whose
// data is offered. Each test gets its editor from record() and completes it with fill().
class DrugTransportTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        env->dm().GlobalSettings.DZ = "杭州市文一路1号";
        env->dm().SessionOperator.Name = "管理员";
        db().exec("insert into GSP_CYDW(DWMC) values('顺达物流')");
        db().exec("insert into GSP_CYDW(DWMC) values('安达运输')");
        // The database assigns the carriers' ids, so they are read back by name.
        carrier1 = db().scalar("select ID from GSP_CYDW where DWMC='顺达物流'").toLongLong();
        carrier2 = db().scalar("select ID from GSP_CYDW where DWMC='安达运输'").toLongLong();
        // The first carrier has a driver without a name, who must not turn up among the
        // suggestions.
        for (const auto &[carrier, name] : {std::pair{carrier1, "王师傅"}, {carrier1, ""}, {carrier1, "李师傅"}, {carrier2, "赵师傅"}})
            insert("GSP_SJXX", "DWID,XM", {carrier, name});
        insert("GSP_CLXX", "DWID,CLMC,CPH", {carrier1, "冷藏车", "浙A12345"});
        insert("BM_WLDW", "BM,MC,JP,DH,SJ,DZ,QY_FLAG", {"K1", "仁和药房", "RHYF", "0571-1111", "13900000001", "滨江区1号", "T"});
        insert("BM_WLDW", "BM,MC,JP,DH,SJ,DZ,QY_FLAG", {"K2", "仁心诊所", "RXZS", "0571-2222", "13900000002", "西湖区2号", "T"});
        // This partner has initials like the others but is not in use, so the look-up must not
        // find it.
        insert("BM_WLDW", "BM,MC,JP,DZ,QY_FLAG", {"K3", "停用客户", "RTY", "某地", "F"});
    }
    // Every call replaces the editor, so a reference from an earlier call is no longer valid.
    GspEditor &record()
    {
        editor = std::make_unique<GspEditor>(definition, db());
        // The record is loaded under a number not yet stored, which makes it a new one.
        editor->load(DMForm::NextBillNumber(definition.numberKind));
        return *editor;
    }
    /// Fills everything a transport to a partner needs but the fields named.
    void fill(GspEditor &e)
    {
        e.setValue("DWBM", "K1");
        e.setValue("SHDZ", "滨江区1号");
        e.setValue("DWID", carrier1);
        e.setValue("JSY", "王师傅");
        e.setValue("CPH", "浙A12345");
    }
    // Built with the fixture, before SetUp sets the address and the operator; the defaults must
    // therefore be read when a record is loaded, not when the definition is made.
    Gsp::Record definition = Gsp::DrugTransport();
    std::unique_ptr<GspEditor> editor;
    qlonglong carrier1 = 0, carrier2 = 0;
};

TEST_P(DrugTransportTest, ANewRecordStartsFromTheCompanyWithoutDepartmentAndIsNumbered)
{
    GspEditor &e = record();
    EXPECT_TRUE(e.isNew());
    EXPECT_EQ(e.text("FHDZ"), "杭州市文一路1号");
    EXPECT_EQ(e.text("CZY"), "管理员");
    // Unlike a temperature reading, a transport starts with no department, which means that the
    // goods go to a partner.
    EXPECT_EQ(e.text("BMBM"), "");
    EXPECT_EQ(e.text("SH"), "F");
    fill(e);
    ASSERT_TRUE(e.save());
    const QString id = e.text("ID");
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(db().scalar("select CZY from GSP_YSD where ID=?", {id}).toString(), "管理员");
    EXPECT_NE(DMForm::NextBillNumber("YPYSD"), id); // the number's serial was taken
}

TEST_P(DrugTransportTest, TheChecksComeInOrderAndAnOwnDepartmentNeedsNoPartner)
{
    // Each case empties one field of a complete record. An empty partner is refused when no
    // department is set, but saved when the department is 0101; the same goes for the receiving
    // address.
    const struct {
        const char *empty;
        const char *department;
        QString message;
    } cases[] = {
        {"FHDZ", "", "请先填写[发货地址]！"}, {"DWBM", "", "请先填写[收货单位]！"},
        {"SHDZ", "", "请先填写[收货地址]！"}, {"DWID", "", "请先填写[承运单位]！"},
        {"JSY", "", "请先填写[驾驶员]！"},    {"CPH", "", "请先填写[车牌号]！"},
        {"DWBM", "0101", ""},                 {"SHDZ", "0101", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.empty) + "/" + c.department);
        GspEditor &e = record();
        fill(e);
        e.setDepartment(c.department);
        // Emptied last, so that nothing set before can fill it again.
        e.setValue(c.empty, QVariant());
        prompter().clear();
        QString focus;
        EXPECT_EQ(e.save(true, &focus), c.message.isEmpty());
        EXPECT_EQ(prompter().last(), c.message.isEmpty() ? QString("保存成功！") : c.message);
        if (!c.message.isEmpty()) {
            // A refused save also hands back the column the user has to go to.
            EXPECT_EQ(focus, c.empty);
        }
    }
    // Only the department's code was set; its name was looked up and stored with it.
    EXPECT_EQ(db().scalar("select BMMC from GSP_YSD where BMBM='0101'").toString(), "一分店");
}

TEST_P(DrugTransportTest, AnotherCarrierBringsItsNameAndSuggestionsButKeepsTheTypedDriver)
{
    GspEditor &e = record();
    e.setValue("DWID", carrier1);
    EXPECT_EQ(e.text("CYDW"), "顺达物流");
    // The drivers come in the order they were entered, without the nameless one.
    EXPECT_EQ(e.choices("JSY"), QStringList({"王师傅", "李师傅"}));
    EXPECT_EQ(e.choices("CPH"), QStringList({"浙A12345"}));
    e.enter("JSY", "临时司机");
    e.setValue("DWID", carrier2);
    EXPECT_EQ(e.text("CYDW"), "安达运输");
    EXPECT_EQ(e.choices("JSY"), QStringList({"赵师傅"}));
    // The second carrier has no vehicle, so the plates of the first must disappear rather than
    // stay on offer.
    EXPECT_EQ(e.choices("CPH"), QStringList());
    EXPECT_EQ(e.text("JSY"), "临时司机");
}

TEST_P(DrugTransportTest, TheReceivingPartnerIsFoundByCodeInitialsOrPhone)
{
    GspEditor &e = record();
    // The cases run one after another on the same record, so each starts from what the last one
    // left. That is why the empty text clears the code and the name but still shows the address of
    // K2.
    const struct {
        const char *text;
        bool exact, taken;
        const char *code, *name, *address, *message;
    } cases[] = {
        {"K2", true, true, "K2", "仁心诊所", "西湖区2号", ""},
        {"rhyf", false, true, "K1", "仁和药房", "滨江区1号", ""}, // initials, in any case
        {"2222", false, true, "K2", "仁心诊所", "西湖区2号", ""}, // telephone
        {"K9", true, false, "K2", "仁心诊所", "西湖区2号", ""},   // from the pick-list: nothing changes
        {"", false, true, "", "", "西湖区2号", ""},               // the address stays
        {"RTY", false, false, "", "", "", "无符合条件的[收货单位]！"}, // a partner not in use is not found
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Gives the case a partner to keep, whatever the row before it has left.
        if (std::string(c.text) == "K9")
            e.enterPartner("DWBM", "K2", true);
        prompter().clear();
        EXPECT_EQ(e.enterPartner("DWBM", c.text, c.exact), c.taken);
        EXPECT_EQ(e.text("DWBM"), c.code);
        EXPECT_EQ(e.text("SHDW"), c.name);
        EXPECT_EQ(e.text("SHDZ"), c.address);
        EXPECT_EQ(prompter().last(), c.message);
    }
    // Several: the chooser picks; cancelled, the first is taken.
    std::vector<QString> offered;
    // The chooser holds a reference to the local list of codes, so it must be taken out again
    // before the test ends.
    Gsp::SetPartnerChooser([&](const Db::Rows &rows, bool &cancelled) {
        for (const Db::Row &r : rows)
            offered.push_back(r.text("BM"));
        cancelled = true;
        return 0;
    });
    // 0571 is part of both telephone numbers. The call returns false because the choice was
    // cancelled, yet the first partner, K1, is on the record afterwards.
    EXPECT_FALSE(e.enterPartner("DWBM", "0571", false));
    EXPECT_EQ(offered, (std::vector<QString>{"K1", "K2"}));
    EXPECT_EQ(e.text("DWBM"), "K1");
    Gsp::SetPartnerChooser({});
}

TEST_P(DrugTransportTest, ApprovingSavesFirstAndAnApprovedRecordIsDeletedWithItsStates)
{
    GspEditor &e = record();
    fill(e);
    e.setValue("CPH", QString());
    // Approving runs the same checks as saving, and a refusal leaves nothing in the table.
    EXPECT_FALSE(e.approve(true));
    EXPECT_EQ(prompter().last(), "请先填写[车牌号]！");
    EXPECT_EQ(db().scalar("select count(*) from GSP_YSD").toInt(), 0);

    e.setValue("CPH", "浙A12345");
    // Dated in March 2024 so that the list's period takes it in; the empty time stands for
    // midnight.
    e.setValue("RQ", QDateTime(QDate(2024, 3, 5), QTime()));
    ASSERT_TRUE(e.approve(true));
    const QString id = e.text("ID");
    EXPECT_EQ(db().scalar("select SH from GSP_YSD where ID=?", {id}).toString(), "T");
    EXPECT_EQ(db().scalar("select SHR from GSP_YSD where ID=?", {id}).toString(), "管理员");
    insert("GSP_YSZT", "ID,XH,ZT", {id, 1, "已发车"});
    insert("GSP_YSZT", "ID,XH,ZT", {id, 2, "已签收"});

    GspList list(definition, db());
    // The period already fits the record, so the empty list is due to the carrier alone.
    list.setFilterValue("DBLookupComboboxEh_DW", QString::number(carrier2));
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    EXPECT_EQ(list.rows().rowCount(), 0); // another carrier's records only
    list.setFilterValue("DBLookupComboboxEh_DW", QString::number(carrier1));
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    // locate makes the record the current row, which the next check and the removal both rely on.
    ASSERT_TRUE(list.locate(id));
    EXPECT_EQ(list.rows().value(list.rows().currentRow(), "CYDW").toString(), "顺达物流");
    // The answer has to be ready before remove is called, since the deletion asks for it.
    prompter().answer(PromptButton::Yes);
    list.remove(list.rows().currentRow());
    EXPECT_EQ(db().scalar("select count(*) from GSP_YSD").toInt(), 0);
    // The state rows hang on the record only by its id; left behind, they would belong to nothing.
    EXPECT_EQ(db().scalar("select count(*) from GSP_YSZT").toInt(), 0);
}

} // namespace

VM_INSTANTIATE_DB_TEST(DrugTransportTest);
