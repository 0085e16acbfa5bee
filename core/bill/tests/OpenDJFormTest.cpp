// The bill kinds table and the bill opener: finding the kind from a loose key, the menu right,
// the registered windows and dialogs, and the audit presses that go through the bill model.
#include "TestEnv.h"
#include "TestBillKind.h"

#include "BillModel.h"
#include "DateTexts.h"
#include "OpenDJForm.h"

using vmtest::DbTest;
using namespace OpenDJForm;

// Fixes the positions of the bill kinds, since the other tests and the lookup identify an entry by
// its number. An entry's number is its index plus one, and its match text starts with the header
// table's name and a comma.
TEST(BillKindTableTest, TheKindsInTheirOrder)
{
    const std::vector<BillKindEntry> &table = BillKindTable();
    ASSERT_EQ(table.size(), 35u);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].No, int(i) + 1);
        EXPECT_TRUE(table[i].MatchText.startsWith(table[i].Kind + "_ZB,")) << table[i].MatchText.toStdString();
    }
    EXPECT_EQ(table[3].MatchText, "YSD_ZB,采购验改单");
    EXPECT_EQ(table[32].RightCaption, "登记记账凭证");
    // The opening partner and account bills come after the older kinds, so their numbers stay.
    EXPECT_EQ(table[33].Kind, "QCWLD");
    EXPECT_EQ(table[33].RightCode, "ZT_WLYE");
    EXPECT_EQ(table[34].FormClass, "TFormQC_KMD");
    // The comparisons add 0 or 1 per entry. Five kinds are dialogs, and four entries have no menu
    // right.
    int modal = 0, withoutRight = 0;
    for (const BillKindEntry &e : table) {
        modal += e.Window == BillWindowKind::Modal;
        withoutRight += e.RightCode.isEmpty();
    }
    EXPECT_EQ(modal, 5);
    EXPECT_EQ(withoutRight, 4);
}

TEST(BillKindTableTest, AKeyFindsTheFirstEntryContainingIt)
{
    // The key is searched as a substring of the match text and the first hit wins. So 退货单 stops at
    // entry 6, before 销售退货单 at 9, and ZB already fits entry 1. Case matters, and an empty key
    // finds nothing although every text contains it.
    struct Case {
        QString key;
        int no; // 0: none
    } cases[] = {
        {"XSD_ZB", 8}, {"XSD", 8},        {"DRD", 15},      {"DCD", 15},      {"销售退货单", 9}, {"退货单", 6},
        {"入库单", 5}, {"其它入库单", 20}, {"订货单", 2},    {"ZB", 1},        {"单", 1},         {"记账凭证", 33},
        {"JZPZ_ZB", 33}, {"QCWLD", 34},   {"期初会计科目余额单", 35}, {"xsd", 0},      {"", 0},          {"NOPE", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const BillKindEntry *e = FindBillKind(c.key);
        EXPECT_EQ(e ? e->No : 0, c.no);
    }
}

TEST(BillKindTableTest, OnlyKindsOfTheTableRegisterTheirOwnWay)
{
    // The three registrations fail for different reasons: an unknown kind, a window for a dialog
    // kind, and a dialog for a window kind.
    EXPECT_THROW(RegisterBillWindow("NOPE", [] { return nullptr; }), std::invalid_argument);
    EXPECT_THROW(RegisterBillWindow("CZD", [] { return nullptr; }), std::invalid_argument); // a dialog kind
    EXPECT_THROW(RegisterBillDialog("XSD", [](const QString &) {}), std::invalid_argument);
    // TZD serves here because OpenDJFormTest registers windows for DBD and XSD only.
    EXPECT_FALSE(HasBillWindow("TZD"));
    RegisterBillWindow("TZD", [] { return nullptr; });
    EXPECT_TRUE(HasBillWindow("TZD"));
}

// Runs the opener with one BillModel of the test kind standing in for the windows of DBD and XSD.
// The tests call OpenBillByKind and then check the model, the stored SH flag and the recorded
// messages.
class OpenDJFormTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        testbill::createTables(env->db());
        // The audit test expects a success message, which needs this setting.
        env->dm().AuditSuccessPrompt = true;
        DMForm::ServerNow();
        env->db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE) values('C1','甲',2,0,0,0,0,0)");
        window = std::make_unique<BillModel>(testbill::kind());
        // The transfer and the sales outbound bill stand for any "single" kind: their window is the
        // test kind's model.
        for (const char *kind : {"DBD", "XSD"})
            RegisterBillWindow(kind, [this] {
                // The count shows how often the opener asked for a window. The pointer is read at
                // the time of the call, so a test may replace the model after registration.
                ++windowCalls;
                return window.get();
            });
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    QString storedBill()
    {
        // A separate model stores the bill, so the window under test has not loaded it yet.
        BillModel m(testbill::kind());
        EXPECT_TRUE(m.addNew());
        m.header().edit(0, "DWBM", "C1");
        m.lines().edit(0, "SL", 1);
        EXPECT_TRUE(m.save(true));
        // Messages from saving must not be taken for those of the opener.
        prompter().clear();
        return m.billId();
    }
    QString sh(const QString &id) { return env->db().scalar("select SH from TST_ZB where ID=?", {id}).toString(); }
    // A null qxCd leaves the operator without a BM_YG row, while an empty one gives a row without
    // rights. The bill rights in QX_DJ come from the session instead.
    void asOperator(const QString &qxCd)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = "YG01";
        s.Name = "张三";
        s.QX_DJ = "'TST1','TST2','TST6','TST7'";
        s.QX_QT = "'SEE_ALL_DJ'";
        // Tests call this several times with the same code, so the earlier row has to go first.
        env->db().exec("delete from BM_YG where BM='YG01'");
        if (!qxCd.isNull())
            env->db().exec("insert into BM_YG(BM,MC,DLMC,QX_CD) values('YG01','张三','zhang',?)", {qxCd});
    }

    std::unique_ptr<BillModel> window;
    int windowCalls = 0;
};

TEST_P(OpenDJFormTest, TheMenuRightIsReadAfreshFromTheOperatorsRow)
{
    const QString refusal = "对不起，您没有[销售出库单]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！";
    // The function returns true when the right is missing, so false here means that the operator
    // may go on.
    EXPECT_FALSE(CheckMenuRight("XS_XSD", "销售出库单")); // admin
    EXPECT_TRUE(prompter().empty());
    // Names count only as a whole: 'XS_XSD_X' does not grant XS_XSD. An empty list and a missing
    // row both refuse.
    struct Case {
        QString qxCd; // null: no row
        bool refused;
    } cases[] = {{"'XS_XSD','CG_RKD'", false}, {"'XS_XSD_X'", true}, {"", true}, {QString(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qxCd.isNull() ? "no row" : c.qxCd.toStdString());
        asOperator(c.qxCd);
        prompter().clear();
        EXPECT_EQ(CheckMenuRight("XS_XSD", "销售出库单"), c.refused);
        EXPECT_EQ(prompter().last(), c.refused ? refusal : QString());
        if (c.refused) {
            EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
        }
    }
}

TEST_P(OpenDJFormTest, ASingleKindOpensInItsOneWindowAndPressesItsButtons)
{
    const QString a = storedBill();
    const QString b = storedBill();
    // DRD is found in the entry of DBD, whose window is registered. Action 0 only opens, 1 also
    // presses audit and 2 un-audit.
    OpenBillByKind("DRD", a, 0);
    EXPECT_EQ(windowCalls, 1);
    EXPECT_EQ(window->billId(), a);
    EXPECT_EQ(window->state(), BillModel::State::Stored);

    // The number already shown is not reloaded: the unsaved edit stays and the press acts on it.
    window->lines().edit(0, "SL", 6);
    OpenBillByKind("XSD_ZB", a, 1);
    EXPECT_EQ(sh(a), "T");
    // The audit press stored the pending edit first, so the quantity in the table is 6 and no
    // longer 1.
    EXPECT_DOUBLE_EQ(env->db().scalar("select SL from TST_MX where ID=?", {a}).toDouble(), 6);
    EXPECT_EQ(prompter().last(), "审核通过成功！");

    OpenBillByKind("销售出库单", a, 2);
    EXPECT_EQ(sh(a), "F");

    // A second bill of the kind replaces the shown one in the same window.
    OpenBillByKind("XSD", b, 0);
    EXPECT_EQ(window->billId(), b);
    // One request for each of the four calls, also when the bill was already shown.
    EXPECT_EQ(windowCalls, 4);
}

TEST_P(OpenDJFormTest, TheOpenerLeavesTheRulesToTheBill)
{
    const QString id = storedBill();
    // Un-audit of an unaudited bill does nothing; audit without the right is refused by the model.
    OpenBillByKind("XSD", id, 2);
    EXPECT_TRUE(prompter().empty());
    // The menu right is granted, so the refusal that follows can only come from the model.
    asOperator("'XS_XSD'");
    env->dm().SessionOperator.QX_DJ = "'TST1'";
    OpenBillByKind("XSD", id, 1);
    EXPECT_EQ(prompter().last(), "对不起，您没有该单据的[审核权]！\r\r请在[系统维护->权限设置->单据]中设置！");
    EXPECT_EQ(sh(id), "F");
    // The approval centre's kinds are audited only there while GspCheck is on, also when pressed
    // through the opener.
    BillKind kind = testbill::kind();
    kind.approvalCentre = true;
    // The registered function returns the current model, so the next call gets this one.
    window = std::make_unique<BillModel>(kind);
    // The audit right is given back here. Otherwise the message about the missing right could hide
    // the one about the approval centre.
    env->dm().SessionOperator.QX_DJ = "'TST1','TST6'";
    env->dm().GlobalSettings.GspCheck = true;
    OpenBillByKind("XSD", id, 1);
    EXPECT_EQ(prompter().last(), kApprovalCentreOnly);
    EXPECT_EQ(sh(id), "F");
}

TEST_P(OpenDJFormTest, ANumberNoBillHasStartsANewBillUnderItWithTheAddRight)
{
    const QString number = "2401010000009999";
    OpenBillByKind("XSD", number, 0);
    EXPECT_EQ(window->state(), BillModel::State::New);
    EXPECT_EQ(window->numberText(), number);
    // The new bill exists only in the window. Opening it writes no row.
    EXPECT_EQ(env->db().scalar("select count(*) from TST_ZB").toInt(), 0);

    asOperator("'XS_XSD'");
    env->dm().SessionOperator.QX_DJ = "'TST1'";
    OpenBillByKind("XSD", "2401010000009998", 0);
    // The refused bill leaves the window closed and empty, so the unsaved bill from before is gone
    // too.
    EXPECT_EQ(window->numberText(), "");
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(prompter().last(), "对不起，您没有该单据的[新增权]！\r\r请在[系统维护->权限设置->单据]中设置！");
}

TEST_P(OpenDJFormTest, RefusalsOpenNothing)
{
    const QString id = storedBill();
    // Every case stops before a window is requested, so windowCalls stays 0. The last two have a
    // valid kind without a registered window or dialog. 交接班单 gets that far with an empty right
    // list because it needs no menu right.
    struct Case {
        const char *name;
        QString key, number, qxCd;
        QString message; // empty: none
    } cases[] = {
        {"empty key", "", id, "'XS_XSD'", ""},
        {"empty number", "XSD", "", "'XS_XSD'", ""},
        {"no kind", "NOPE", id, "'XS_XSD'", ""},
        {"menu right missing", "XSD", id, "'KC_DBD'",
         "对不起，您没有[销售出库单]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"},
        {"window not built", "RKD", id, "'CG_RKD'", "对不起，系统中还没有[采购入库单]的单据窗口，不能打开该单据！"},
        {"dialog not built", "交接班单", id, "", "对不起，系统中还没有[交接班单]的单据窗口，不能打开该单据！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asOperator(c.qxCd);
        prompter().clear();
        // Action 1 is used so that SH would change if a refused call still pressed audit.
        OpenBillByKind(c.key, c.number, 1);
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(windowCalls, 0);
        EXPECT_EQ(sh(id), "F");
    }
}

TEST_P(OpenDJFormTest, ModalKindsOnlyShowTheirDialog)
{
    // Four of the five dialog kinds are registered here. The fifth stays without a dialog, which
    // RefusalsOpenNothing relies on.
    QStringList shown;
    for (const char *kind : {"BHD", "CZD", "ZZD", "DFD"})
        RegisterBillDialog(kind, [&shown, kind](const QString &id) { shown << QString(kind) + ":" + id; });
    const QString id = storedBill();
    for (const char *key : {"BHD_ZB", "充值单", "转账单", "DFD"})
        OpenBillByKind(key, id, 1);
    EXPECT_EQ(shown, QStringList({"BHD:" + id, "CZD:" + id, "ZZD:" + id, "DFD:" + id}));
    // Action 1 has no effect on a dialog kind: the dialog receives the number and nothing is
    // audited.
    EXPECT_EQ(sh(id), "F");
    EXPECT_EQ(windowCalls, 0);

    // Of the dialogs only the transfer between accounts has a menu right.
    shown.clear();
    // With an empty right list 转账单 is refused with a message, while 充值单 is still shown.
    asOperator("");
    OpenBillByKind("转账单", id, 0);
    OpenBillByKind("充值单", id, 0);
    EXPECT_EQ(shown, QStringList({"CZD:" + id}));
    EXPECT_EQ(prompter().texts().filter("转账单").size(), 1);
}

TEST_P(OpenDJFormTest, ViewOnlyOpensTheKindsViewerOrItsDialog)
{
    const QString id = storedBill();
    QStringList viewed;
    // The flag passed to ViewBillByKind reaches the viewer as review. Left out, it is false.
    RegisterBillViewer("XSD", [&viewed](const QString &number, bool review) {
        viewed << number + (review ? ":review" : ":view");
    });
    EXPECT_TRUE(HasBillViewer("XSD"));
    // A dialog kind takes no viewer, because viewing it shows its dialog, as checked below.
    EXPECT_THROW(RegisterBillViewer("BHD", {}), std::invalid_argument);
    ViewBillByKind("销售出库单", id);
    ViewBillByKind("XSD_ZB", id, true);
    EXPECT_EQ(viewed, QStringList({id + ":view", id + ":review"}));
    EXPECT_EQ(windowCalls, 0); // the one window of the kind is left as it is

    QStringList shown;
    RegisterBillDialog("BHD", [&shown](const QString &number) { shown << number; });
    ViewBillByKind("BHD", id);
    EXPECT_EQ(shown, QStringList{id});

    // Viewing follows the same refusals as opening, with the same texts.
    struct Case {
        const char *name;
        QString key, number, qxCd, message;
    } cases[] = {
        {"empty number", "XSD", "", "'XS_XSD'", ""},
        {"menu right missing", "XSD", id, "'KC_DBD'",
         "对不起，您没有[销售出库单]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"},
        {"viewer not built", "RKD", id, "'CG_RKD'", "对不起，系统中还没有[采购入库单]的单据窗口，不能打开该单据！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asOperator(c.qxCd);
        prompter().clear();
        // The list still holds entries from above and has to be empty before each check.
        viewed.clear();
        ViewBillByKind(c.key, c.number);
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_TRUE(viewed.isEmpty());
    }
}

VM_INSTANTIATE_DB_TEST(OpenDJFormTest);
