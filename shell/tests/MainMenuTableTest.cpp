// The menu table: the eleven menus with their captions and order, the items with their shapes,
// windows and follow-ups, the navigator's link numbers, the tool bar and the hot keys.
#include "MainMenuTable.h"
#include "MainWindowState.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>

namespace {

// Counts the items with a handler under a top menu, including those in submenus at any depth.
int handlerItems(const QString &topMenu)
{
    int n = 0;
    // The walk calls itself for submenus, which a lambda held in auto could not do by name; hence
    // the std::function captured by reference.
    std::function<void(const QString &)> walk = [&](const QString &parent) {
        for (const TMenuRow *r : MainMenuTable::Children(parent)) {
            n += r->hasHandler() ? 1 : 0;
            if (r->Shape == TMenuShape::SubMenu)
                walk(r->Name);
        }
    };
    walk(topMenu);
    return n;
}

} // namespace

TEST(MainMenuTableTest, TheElevenMenusInOrder)
{
    struct Top {
        const char *name, *caption;
        int handlers;
    };
    // The last number of each entry is the count of items with a handler, submenus included. The
    // eleven numbers add up to the 258 checked below, so adding an item means changing both.
    const Top tops[] = {{"XT", "系统维护(&X)", 22},  {"ZL", "基础资料(&J)", 27},  {"YW", "业务管理(&Y)", 29},
                        {"SP", "审批管理", 6},       {"BB", "业务报表(&B)", 42},  {"FA", "固定资产(&A)", 7},
                        {"ZW", "账务管理(&Z)", 10},  {"GSP", "GSP管理(&G)", 71},  {"WB", "外部数据(&W)", 19},
                        {"FZ", "辅助功能(&F)", 21},  {"Help", "帮助(&H)", 4}};
    std::vector<const TMenuRow *> found;
    for (const TMenuRow &r : MainMenuTable::Rows())
        if (r.Shape == TMenuShape::TopMenu)
            found.push_back(&r);
    // This has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(found.size(), std::size(tops));
    int total = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i]->Name, tops[i].name);
        EXPECT_EQ(found[i]->Caption, tops[i].caption) << tops[i].name;
        // Top menus are numbered from 1 in the order they stand in the table, so the row at index
        // 0 must have Order 1.
        EXPECT_EQ(found[i]->Order, int(i) + 1);
        EXPECT_EQ(handlerItems(found[i]->Name), tops[i].handlers) << tops[i].name;
        total += handlerItems(found[i]->Name);
    }
    EXPECT_EQ(total, 258);

    // Counts over all rows of the table, so a new separator or submenu changes a number here.
    // Single and Modal are not counted; the next test checks them on chosen rows.
    std::map<TMenuShape, int> shapes;
    for (const TMenuRow &r : MainMenuTable::Rows())
        ++shapes[r.Shape];
    EXPECT_EQ(shapes[TMenuShape::Separator], 41);
    EXPECT_EQ(shapes[TMenuShape::SubMenu], 12);
    EXPECT_EQ(shapes[TMenuShape::Inert], 3);
    EXPECT_EQ(shapes[TMenuShape::Special], 7);
}

TEST(MainMenuTableTest, ItemsOfEveryMenuWithCaptionPlaceAndWindow)
{
    using S = TMenuShape;
    struct Case {
        const char *name, *caption, *parent;
        int order;
        S shape;
        const char *target;
    };
    // Single and Modal rows name what they open, mostly a window class; YB_Ljxxcx names a method
    // instead. Separator, Inert and Special rows have an empty target. Separators take a place in
    // the order like any item: SP_1 is the third entry of SP. The parent may be a submenu, as
    // XT_QCJZ is for ZT_KMYE.
    const Case cases[] = {
        {"XT_Option", "账套选项", "XT", 1, S::Modal, "TFormZT_Option"},
        {"ZT_KMYE", "期初科目余额", "XT_QCJZ", 4, S::Single, "TFormQC_KMD"},
        {"XT_Backup", "数据备份", "XT", 6, S::Modal, "TFormZT_Backup"},
        {"XT_PrinterSetup", "打印设置", "XT", 18, S::Special, ""},
        {"XT_MENU3", "禁用", "XT_MENU", 3, S::Inert, ""},
        {"ZL_BM", "部门资料", "ZL", 1, S::Single, "TFormZL_BM"},
        {"ZQ_TCLE", "提成率(额)设置", "ZL_GLSX", 7, S::Single, "TFormYP_Relation"},
        {"ZL_PY", "拼音首字", "ZL", 25, S::Modal, "TFormZL_PY"},
        {"CG_RKD", "采购入库单(&R)", "YW", 4, S::Single, "TFormCG_RKD"},
        {"JS_ZZD", "转帐单", "YW", 32, S::Modal, "TFormJS_ZZD"},
        {"JS_TXD", "待摊费用摊销单", "YW", 34, S::Single, "TFormJS_TXD"},
        {"SP_1", "-", "SP", 3, S::Separator, ""},
        {"SP_XTD", "销售退货验收", "SP", 8, S::Single, "TFormCheckCenter"},
        {"CX_LSZ_CG", "药品采购流水帐", "BB_CG", 6, S::Single, "TFormCX_LSZ_CG"},
        {"KC_TZ", "药品进销存台帐", "BB_KC", 15, S::Single, "TFormCX_TZ"},
        {"CX_WJQDJQC", "未结清业务单据清册", "BB", 7, S::Single, "TFormJS108"},
        {"FA_Edit", "固定资产修改", "FA", 3, S::Modal, "TFormFA_Change"},
        {"FA_Changes", "固定资产变动情况", "FA", 9, S::Single, "TFormFA_Changes"},
        {"ZW_JZPZ", "登记记账凭证(&D)", "ZW", 1, S::Single, "TFormZW_Jzpz"},
        {"ZW_ZCFZBCX", "资产负债表(&F)", "ZW", 12, S::Single, "TFormZW_ZCFZB"},
        {"GSP_FirstEnterprise_List", "首营企业审批记录", "GSP_GXGL", 1, S::Single, "TFormGSP_FirstEnterPrise_List"},
        {"GSP_YPBLFYBG", "药品不良反应/事件报告", "GSP_ZLGL1", 19, S::Single, "TFormGSP_YPBLFYBG_List"},
        {"GSP_SJXGJL_Audit", "数据修改审批", "GSP_ZLGL2", 21, S::Single, "TFormGSP_SJXGJL_Audit"},
        {"GSP_YSD_List", "药品运输记录", "GSP_YSGL", 4, S::Single, "TFormGSP_YSD_List"},
        {"GSP_YJJK", "药监局数据上报接口", "GSP", 10, S::Special, ""},
        {"YB_Yinhai_Summary", "医保结算汇总表", "WB", 1, S::Single, "TFormYB_Yinhai_Summary"},
        {"YB_Ljxxcx", "人员累计信息查询", "YB_Ybfwcx", 6, S::Modal, "TYB_Nation.ShowAccumulationQuery"},
        {"SK_YPXX", "时空软件药品信息表", "WB", 15, S::Single, "TFormSK_YPXX"},
        {"FZ_XS", "前台销售(&X)", "FZ", 1, S::Modal, "TFormXS_XSD_POS"},
        {"FZ_MSG", "公告信息(&N)", "FZ", 23, S::Modal, "TFormMsg"},
        {"FZ_LOG", "系统日志(&L)", "FZ", 24, S::Single, "TFormSystemLog"},
        {"FZ_FXQ", "迷你分析器(&F)", "FZ", 27, S::Single, "TFormFxq"},
        {"Help_Help", "操作手册(&H)", "Help", 1, S::Special, ""},
        {"Help_About", "关于软件(&A)", "Help", 5, S::Modal, "TFormAbout"},
    };
    for (const Case &c : cases) {
        const TMenuRow *r = MainMenuTable::Find(c.name);
        // Stops the test at an unknown name, as the lines below read through the pointer.
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->Caption, c.caption) << c.name;
        EXPECT_EQ(r->Parent, c.parent) << c.name;
        EXPECT_EQ(r->Order, c.order) << c.name;
        EXPECT_EQ(r->Shape, c.shape) << c.name;
        EXPECT_EQ(r->Target, c.target) << c.name;
    }
    // A name that is not in the table gives a null pointer, so callers have to check before use.
    EXPECT_EQ(MainMenuTable::Find("XT_QXX"), nullptr);
}

TEST(MainMenuTableTest, NamesAreUniqueAndEveryMenuCountsFromOne)
{
    // Rows are looked up and linked to their parents by name, so a second row with the same name
    // could not be told from the first.
    QSet<QString> names;
    for (const TMenuRow &r : MainMenuTable::Rows()) {
        EXPECT_FALSE(names.contains(r.Name)) << r.Name.toStdString();
        names.insert(r.Name);
        if (r.Shape == TMenuShape::TopMenu)
            continue;
        const TMenuRow *parent = MainMenuTable::Find(r.Parent);
        ASSERT_NE(parent, nullptr) << r.Name.toStdString();
        // Just these two shapes can hold children. A row hung under any other shape would not be
        // reached by a walk that descends through submenus.
        EXPECT_TRUE(parent->Shape == TMenuShape::TopMenu || parent->Shape == TMenuShape::SubMenu);
    }
    for (const TMenuRow &r : MainMenuTable::Rows()) {
        if (r.Shape != TMenuShape::TopMenu && r.Shape != TMenuShape::SubMenu)
            continue;
        // Children must come back numbered 1, 2, 3 without gaps or repeats. Three children leave
        // expected at 4; a value still at 1 means an empty menu, which is refused below.
        int expected = 1;
        for (const TMenuRow *child : MainMenuTable::Children(r.Name))
            EXPECT_EQ(child->Order, expected++) << child->Name.toStdString();
        EXPECT_GT(expected, 1) << r.Name.toStdString();
    }
}

TEST(MainMenuTableTest, CreationArgumentsAndFollowUps)
{
    // Arguments are compared whole and in order, since windows receive them by position. SP_THD
    // and SP_DHD pass a bill kind, a title and a button caption; an item without arguments has an
    // empty list, not a list with an empty text.
    EXPECT_EQ(MainMenuTable::Find("SP_THD")->Arguments, QStringList({"THD", "采购退货复核", "复核[F]"}));
    EXPECT_EQ(MainMenuTable::Find("SP_DHD")->Arguments, QStringList({"DHD", "采购订货审核", "审核[S]"}));
    EXPECT_EQ(MainMenuTable::Find("ZQ_TCLE")->Arguments, QStringList{"提成率(额)"});
    EXPECT_EQ(MainMenuTable::Find("ZQ_YPSJ")->Arguments, QStringList{"药品售价设置"});
    EXPECT_EQ(MainMenuTable::Find("FA_Cut")->Arguments, QStringList{"减少"});
    EXPECT_EQ(MainMenuTable::Find("FZ_JB")->Arguments, QStringList{"后台"});
    EXPECT_EQ(MainMenuTable::Find("XT_UpdateDB")->Arguments, QStringList{"2"});
    EXPECT_TRUE(MainMenuTable::Find("CG_DHD")->Arguments.isEmpty());

    using F = TMenuFollowUp;
    // Lists the items that need something refreshed after their window closes. The loop goes over
    // every row, and one that is not listed must have None, so a new follow-up has to be entered
    // here as well.
    const std::map<QString, F> followUps = {
        {"XT_Option", F::OptionsRefresh},       {"XT_ChangeZT", F::AccountSetSwitch}, {"XT_Restore", F::RestoreRefresh},
        {"XT_JZ", F::CarryForwardRefresh},      {"XT_ReLogin", F::OperatorRefresh},   {"FZ_JB", F::OperatorRefresh},
        {"XT_ZTQY", F::CaptionAndStatus},       {"ZW_JZ", F::CaptionAndStatus},       {"XT_UpdateDB", F::SettingsReload},
    };
    for (const TMenuRow &r : MainMenuTable::Rows()) {
        const auto it = followUps.find(r.Name);
        EXPECT_EQ(r.FollowUp, it == followUps.end() ? F::None : it->second) << r.Name.toStdString();
    }
}

TEST(MainMenuTableTest, OnlyTheHarmlessItemsAreOpenToEveryOperator)
{
    QStringList open;
    // Rows of every shape are looked at, so separators and submenus too must have
    // HandlerTestsRight set, or they would turn up in this list.
    for (const TMenuRow &r : MainMenuTable::Rows())
        if (!r.HandlerTestsRight)
            open << r.Name;
    // Sorting makes the comparison independent of the menus' order in the table; the expected
    // names therefore stand in sorted order.
    open.sort();
    EXPECT_EQ(open, QStringList({"FZ_DD", "FZ_JSQ", "Help_About", "Help_Help", "Help_OperationGuide", "Help_Rjyl",
                                 "XT_PrinterSetup", "XT_Protect"}));
    // The log viewer and the national platform's items are tested like every other item.
    for (const char *item : {"FZ_LOG", "YB_Mlxz", "YB_Jzxxcx", "YB_CheckLedger", "XT_LockScreen"})
        EXPECT_TRUE(MainMenuTable::Find(item)->HandlerTestsRight) << item;
}

TEST(MainMenuTableTest, NavigatorLinkNumbers)
{
    const std::map<int, const char *> links = {
        {100, "ZL_BM"},        {101, "ZL_CK"},          {102, "ZL_YG"},       {402, "ZL_JSFS"},
        {903, "KC_KCFX"},      {999, "FZ_SendSMS"},     {1203, "CG_RKD"},     {1806, "CX_LSZ_CG"},
        {2302, "SP_XTD"},      {2810, "XS_BH_MXB"},     {3800, "KC_KCHZ"},    {3810, "KC_JRMXB"},
        {4805, "JS_YSYFKFXB"}, {5103, "JS_ZZD"},        {6807, "ZW_ZCFZBCX"}, {7101, "GSP_FirstEnterprise_List"},
        {7252, "GSP_HMHJLFFZJXSDJB"}, {7361, "GSP_YSD_List"}, {8203, "FA_List"}, {9303, "XT_ReLogin"},
    };
    for (const auto &[number, item] : links)
        EXPECT_EQ(MainMenuTable::ItemOfLink(number), item) << number;
    // Unused numbers give an empty name. Zero matters most: rows without a link hold 0, and a
    // plain search for it would return the first of them.
    for (int number : {0, -1, 12, 1234, 9999})
        EXPECT_TRUE(MainMenuTable::ItemOfLink(number).isEmpty()) << number;

    QSet<int> numbers;
    for (const TMenuRow &r : MainMenuTable::Rows()) {
        // Many rows share 0 as "no link", so they are left out before the numbers are tested for
        // repeats.
        if (r.Link == 0)
            continue;
        // A link runs its item's handler, so a number on a row without one would lead nowhere.
        EXPECT_TRUE(r.hasHandler()) << r.Name.toStdString();
        EXPECT_FALSE(numbers.contains(r.Link)) << r.Link;
        numbers.insert(r.Link);
    }
    EXPECT_EQ(numbers.size(), 158);
}

TEST(MainMenuTableTest, ToolButtonsAndHotKeysCallItemsOfTheTable)
{
    const QStringList buttons{"TB_RKD", "TB_XSD",   "TB_DB",     "TB_KCCX",      "TB_KMYE",         "TB_YPZL", "TB_HY",
                              "TB_JK",  "TB_MSG",   "TB_Calculate", "TB_Backup", "TB_PrinterSetup", "TB_Help", "TB_Exit"};
    QStringList found;
    for (const TToolButtonRow &b : MainMenuTable::ToolButtons()) {
        found << b.Name;
        // TB_Exit names itself and has no menu row, so it is the one button that is not looked up.
        if (b.HandlerItem != "TB_Exit") {
            const TMenuRow *r = MainMenuTable::Find(b.HandlerItem);
            ASSERT_NE(r, nullptr) << b.Name.toStdString();
            EXPECT_TRUE(r->hasHandler()) << b.Name.toStdString();
        }
    }
    EXPECT_EQ(found, buttons);
    // Index 4 is TB_KMYE. It runs ZW_KMYEB and not ZT_KMYE, the opening balances, although the
    // names look alike.
    EXPECT_EQ(MainMenuTable::ToolButtons()[4].HandlerItem, "ZW_KMYEB");

    int keyed = 0;
    for (const TMenuRow &r : MainMenuTable::Rows())
        keyed += r.ShortCut.isEmpty() ? 0 : 1;
    // The equal counts and the comparison below work together: a shortcut given to a menu row
    // without a hot key action shows in the count, and one that differs between the two tables
    // shows in the loop.
    EXPECT_EQ(keyed, int(MainMenuTable::HotKeyActions().size()));
    for (const THotKeyActionRow &h : MainMenuTable::HotKeyActions())
        EXPECT_EQ(MainMenuTable::Find(h.HandlerItem)->ShortCut, h.ShortCut) << h.Name.toStdString();
}

TEST(MainMenuTableTest, TheInsuranceItemsAreInTheExternalDataMenu)
{
    // Asks for the insurance items of all kinds and wants each directly under WB; one moved into a
    // submenu such as YB_Ybfwcx would fail.
    for (const QString &item : MainWindowState::InsuranceItems("all")) {
        const TMenuRow *r = MainMenuTable::Find(item);
        ASSERT_NE(r, nullptr) << item.toStdString();
        EXPECT_EQ(r->Parent, "WB") << item.toStdString();
    }
}
