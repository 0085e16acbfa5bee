// The product title and what the main window shows: caption, status panels, menu rights and the
// insurance items.
#include "IniFile.h"
#include "MainWindowState.h"
#include "ProductTitle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// Holds the texts and yes/no answers of the main window against tables of cases. The title test
// writes an ini file for each case and reads it back through IniFile, while the other tests pass
// plain values and need no file, window or database. The rights tests build on each other: first
// the bare look-up of a name in a quoted list, then the check that adds the transfer option to it.
// Titles reappear as literals in the caption and insurance tests, so a changed title has to be
// followed there as well.
TEST(ProductTitle, BrandWordAndProductName)
{
    QTemporaryDir dir;
    // An empty file counts as type 2, and an unknown type such as 3 gives -1 with an empty title.
    // SoftName1 replaces the words after the brand for type 1, while SoftName0 has no effect on
    // type 2.
    struct Case {
        const char *ini;
        int softType;
        const char *title;
    } cases[] = {
        {"", 2, "Tavrin医药管理系统"},
        {"[Public]\nSoftType=0\n", 0, "Dravik医药管理系统"},
        {"[Public]\nSoftType=1\n", 1, "Selmont药店管理系统"},
        {"[Public]\nSoftType=1\nSoftName1=兽药管理系统\n", 1, "Selmont兽药管理系统"},
        {"[Public]\nSoftType=2\nSoftName0=别的\n", 2, "Tavrin医药管理系统"},
        {"[Public]\nSoftType=3\n", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        const QString path = dir.filePath("Default.ini");
        QFile f(path);
        // All cases share one path, so the text of the previous case must go first.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.ini);
        // Closing flushes the buffered text to disk before IniFile reads the path.
        f.close();
        IniFile ini(path);
        EXPECT_EQ(ProductTitle::SoftType(ini), c.softType);
        EXPECT_EQ(ProductTitle::Text(ini), QString::fromUtf8(c.title));
    }
}

TEST(MainWindowState, CaptionAndPanels)
{
    EXPECT_EQ(MainWindowState::Caption("Tavrin医药管理系统", "示范医药"), "Tavrin医药管理系统 Ver21.0701 \uFF0D 示范医药");
    EXPECT_EQ(MainWindowState::AccountSetPanel("演示账套"), "账套名称：演示账套");
    EXPECT_EQ(MainWindowState::OperatorPanel("张三"), "操作员：张三");
    // This text has an ASCII colon where OperatorPanel has a full-width one, so the two calls do
    // not give interchangeable strings.
    EXPECT_EQ(MainWindowState::OperatorPanelAfterChange("李四"), "操作员:李四");
    EXPECT_EQ(MainWindowState::MachinePanel("pc1"), "机器号：pc1");
    EXPECT_EQ(MainWindowState::PeriodPanel(true, 2024, 3), "会计期间：2024年3月");
    // With the first argument false, the year and month passed in are ignored.
    EXPECT_EQ(MainWindowState::PeriodPanel(false, 2024, 3), "会计期间：账套未启用");
    // The caption names what a click would do next, not the present state: true offers to cancel.
    EXPECT_EQ(MainWindowState::GoLiveCaption(true), "账套取消启用");
    EXPECT_EQ(MainWindowState::GoLiveCaption(false), "账套启用");
}

TEST(MainWindowState, MenuRightsMatchWholeQuotedNames)
{
    // A name counts only with both its quotes: 'XT_QXZ' begins with XT_QX, but no closing quote
    // follows there, so zhang is refused.
    struct Case {
        const char *login, *rights, *item;
        bool allowed;
    } cases[] = {
        {"admin", "", "XT_QX", true},
        {"ADMIN", "", "XT_QX", false}, // the login stores the administrator as "admin"
        {"zhang", "'XT_QXZ'", "XT_QX", false},
        {"zhang", "'XT_QXZ','XT_QX'", "XT_QX", true},
        {"zhang", "'JS_YSYFKFXB'", "JS_YSYFKMXB", false},
        {"zhang", "'JS_YSYFKFXB'", "JS_YSYFKFXB", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.login << " " << c.rights << " " << c.item);
        EXPECT_EQ(MainWindowState::RightsAllow(c.login, c.rights, c.item), c.allowed);
    }
    EXPECT_TRUE(MainWindowState::NeedsTransferReceipt("KC_DRSH"));
    EXPECT_TRUE(MainWindowState::NeedsTransferReceipt("KC_DRYS"));
    EXPECT_FALSE(MainWindowState::NeedsTransferReceipt("KC_DBD"));
}

TEST(MainWindowState, HandlersNeedTheRightAndTheTransferItemsTheOption)
{
    struct Case {
        const char *login, *rights, *item;
        // The option binds the administrator too: admin is refused KC_DRSH while it is off. FZ_LOG
        // does not depend on it and needs only the right.
        bool transferOption, allowed;
    } cases[] = {
        {"admin", "", "KC_DRSH", false, false}, {"admin", "", "KC_DRSH", true, true},
        {"zhang", "'KC_DRYS'", "KC_DRYS", true, true}, {"zhang", "'KC_DRYS'", "KC_DRSH", true, false},
        {"zhang", "'FZ_LOG'", "FZ_LOG", false, true},  {"zhang", "'FZ_MSG'", "FZ_LOG", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.login << " " << c.rights << " " << c.item);
        TSessionOperator session;
        session.LoginName = c.login;
        session.QX_CD = c.rights;
        TGlobalSettings settings;
        settings.QR_DBD = c.transferOption;
        EXPECT_EQ(MainWindowState::HandlerAllowed(session, settings, c.item), c.allowed);
    }
}

TEST(MainWindowState, InsuranceItemsByVendor)
{
    // A vendor without items of its own gets just these two, as does an unrecognised name.
    const QStringList common{"YB_YPXX", "WB_line_1"};
    EXPECT_EQ(MainWindowState::InsuranceItems("中软"), common);
    const QStringList yinhai = common + QStringList({"YB_Yinhai_Summary", "YB_Yinhai_Detail", "YB_Yinhai_Confirm"});
    EXPECT_EQ(MainWindowState::InsuranceItems("银海"), yinhai);
    const QStringList nation =
        common + QStringList({"YB_Mlxz", "YB_Mlcx", "YB_Zdcx", "YB_Ybfwcx", "YB_JxcUpload", "YB_CheckLedger"});
    EXPECT_EQ(MainWindowState::InsuranceItems("中国医疗保障信息平台"), nation);
    EXPECT_EQ(MainWindowState::InsuranceItems("万达"), common + QStringList("YB_UploadJXC"));
    EXPECT_EQ(MainWindowState::InsuranceItems("银海 "), common); // character for character
    const QStringList all = MainWindowState::InsuranceItems("all");
    // The sum is 14. The lists above account for 2 common items, 3, 1 and 6; the remaining 2
    // belong to none of the vendors checked here.
    EXPECT_EQ(all.size(), 2 + 3 + 2 + 1 + 6);
    EXPECT_FALSE(all.contains("SK_YPXX"));
    EXPECT_TRUE(MainWindowState::HidesOtherVendorTable("Selmont兽药管理系统"));
    EXPECT_FALSE(MainWindowState::HidesOtherVendorTable("Tavrin医药管理系统"));
}
