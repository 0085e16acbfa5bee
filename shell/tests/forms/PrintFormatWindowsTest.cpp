// The company-wide print formats open from their menu items as one window each.
#include "TestEnv.h"

#include "forms/MainForm.h"
#include "forms/PrintFormat_GlobalForm.h"

#include <QTabBar>

// Opens three print format windows by menu item name and checks the class behind each name; asking
// again for an open one must give back the same widget.
TEST(PrintFormatWindows, EachItemOpensItsOneWindow)
{
    // Declared before the main window, so it is destroyed after it.
    vmtest::TestEnv env(Db::Kind::SQLite);
    TFormMain main;
    main.show();
    main.MenuItemClick("XT_DJGS");
    main.MenuItemClick("XT_BBGS");
    main.MenuItemClick("GSP_Printformat");
    EXPECT_NE(qobject_cast<TFormPrintFormat_DJ *>(main.instance("XT_DJGS")), nullptr);
    EXPECT_NE(qobject_cast<TFormPrintFormat_BB *>(main.instance("XT_BBGS")), nullptr);
    EXPECT_NE(qobject_cast<TFormPrintFormat_GSP *>(main.instance("GSP_Printformat")), nullptr);
    QWidget *bills = main.instance("XT_DJGS");
    main.MenuItemClick("XT_DJGS");
    EXPECT_EQ(main.instance("XT_DJGS"), bills);
}
