// The account-set set-up window: the rows in the grid, the page of each kind, the keyboard, a
// database created from a row, and the server log-in dialog's boxes.
#include "forms/SessionWindows.h"
#include "forms/ChangeZTForm.h"
#include "forms/UserManagerForm.h"
#include "forms/ZT_SetupForm.h"

#include "AccountSetCatalogue.h"
#include "TestEnv.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The catalogue starts with two account sets of different kinds: row 1 a file database and the
// default, row 2 a server database. Many checks below depend on exactly these values.
class TFormZT_SetupTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite);
        // The catalogue has to be open before the inserts, which go through its connection.
        AccountSetCatalogue::open(env->dm());
        Db::Connection &zt = env->dm().ZTConnection;
        // Default is an SQL keyword, so the column name needs its quotes. DBType 0 goes with
        // DBName1, DBType 1 with DBName2 and the server fields.
        zt.exec("insert into GG_ZT(XH,MC,RQ,DBType,DBName1,TimeOut,LineNo,\"Default\",ZTType) values(1,'文件账套','2024-03-05 00:00:00',0,'shop',15,1,1,0)");
        zt.exec("insert into GG_ZT(XH,MC,RQ,DBType,DBName2,ServerName,UserID,TimeOut,LineNo,\"Default\",ZTType) "
                "values(2,'网络账套','2024-03-06 00:00:00',1,'shopdb','10.0.0.5','sa',30,2,0,1)");
    }
    template <typename T = QWidget>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Goes by caption, because the window renames the tab of the current row. A hidden tab is
    // still counted, and the result is false both for a hidden tab and for a caption that no tab
    // has.
    static bool tabShown(QTabWidget *tabs, const QString &caption)
    {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption)
                return tabs->isTabVisible(i);
        return false;
    }
    // One string per account set in XH order, its columns joined by colons, such as 1:总店:0. It
    // reads the database rather than the grid, so it shows what has really been stored; a null
    // column comes out as nothing between two colons.
    QStringList stored(const char *columns)
    {
        QStringList out;
        for (const Db::Row &r : env->dm().ZTConnection.select(QString("select %1 from GG_ZT order by XH").arg(columns))) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                values << r.value(i).toString();
            out << values.join(":");
        }
        return out;
    }
    // Made anew by SetUp for each test, so edits to the catalogue do not carry over.
    std::unique_ptr<vmtest::TestEnv> env;
};

} // namespace

TEST_F(TFormZT_SetupTest, RegisteredItOpensFromTheAccountButtons)
{
    // The registry is shared by the whole process; an entry left by another test would let this
    // one pass without Register().
    WindowRegistry::instance().remove(SessionWindows::kAccountSetup);
    TFormZT_Setup::Register();
    EXPECT_TRUE(SessionWindows::AccountSetupAvailable());
    TFormChangeZT d(env->dm());
    EXPECT_TRUE(d.findChild<QPushButton *>("btAccount")->isEnabled());
}

TEST_F(TFormZT_SetupTest, EachRowShowsThePageOfItsKind)
{
    TFormZT_Setup d(env->dm());
    EXPECT_EQ(d.windowTitle(), "账套管理");
    auto *grid = child<QTableWidget>(&d, "DBGridEh1");
    auto *tabs = child<QTabWidget>(&d, "PageControl1");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, TFormZT_Setup::cMC)->text(), "文件账套");
    // Stored with a time, shown as the date alone.
    EXPECT_EQ(grid->item(0, TFormZT_Setup::cRQ)->text(), "2024/03/05");
    EXPECT_EQ(grid->item(0, TFormZT_Setup::cAccess)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(1, TFormZT_Setup::cServer)->checkState(), Qt::Checked);
    // ZTType 1 shows as unticked.
    EXPECT_EQ(grid->item(1, TFormZT_Setup::cZTType)->checkState(), Qt::Unchecked);

    auto *btPublic = child<QPushButton>(&d, "btPublic");
    auto *panel = child(&d, "PanelButtons");
    EXPECT_TRUE(tabShown(tabs, "请配置[文件账套]数据库"));
    EXPECT_EQ(btPublic->text(), "压缩修复数据库");
    EXPECT_EQ(child<QLineEdit>(&d, "DBEdit_DBName1")->text(), "shop");
    // There is one button panel for both pages; it is moved to the page being shown, so its parent
    // tells where it is.
    EXPECT_EQ(tabs->currentWidget(), panel->parentWidget());
    // The dialog is never shown here, so isVisible() would be false for every widget.
    // isVisibleTo() asks whether the button would appear if its page did.
    EXPECT_FALSE(child(&d, "btUserManager")->isVisibleTo(tabs->currentWidget()));

    grid->setCurrentCell(1, TFormZT_Setup::cMC);
    EXPECT_TRUE(tabShown(tabs, "请配置[网络账套]数据库"));
    // The page not in use is hidden and goes back to its plain caption.
    EXPECT_FALSE(tabShown(tabs, "Access"));
    EXPECT_EQ(btPublic->text(), "清除数据库日志");
    EXPECT_EQ(child<QLineEdit>(&d, "DBEdit_ServerName")->text(), "10.0.0.5");
    EXPECT_EQ(child<QLineEdit>(&d, "DBEdit_UserPass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(tabs->currentWidget(), panel->parentWidget());
    EXPECT_TRUE(child(&d, "btUserManager")->isVisibleTo(tabs->currentWidget()));

    // Ticking "Access" on the server row turns it into a file row.
    grid->item(1, TFormZT_Setup::cAccess)->setCheckState(Qt::Checked);
    // The two kinds exclude each other, and the change takes effect on the button and the page at
    // once, before the row is stored.
    EXPECT_EQ(grid->item(1, TFormZT_Setup::cServer)->checkState(), Qt::Unchecked);
    EXPECT_EQ(btPublic->text(), "压缩修复数据库");
    EXPECT_TRUE(tabShown(tabs, "请配置[网络账套]数据库"));
}

TEST_F(TFormZT_SetupTest, EditsAreStoredWhenTheRowChangesOrTheDialogCloses)
{
    {
        TFormZT_Setup d(env->dm());
        auto *grid = child<QTableWidget>(&d, "DBGridEh1");
        grid->item(0, TFormZT_Setup::cMC)->setText("总店");
        grid->item(0, TFormZT_Setup::cRQ)->setText("2024/13/40"); // refused: the date stays
        EXPECT_EQ(grid->item(0, TFormZT_Setup::cRQ)->text(), "2024/03/05");
        grid->item(0, TFormZT_Setup::cLineNo)->setText("7"); // the pick list ends at 5
        EXPECT_EQ(grid->item(0, TFormZT_Setup::cLineNo)->text(), "5");
        // There can be one default: ticking it on the second row takes it off the first.
        grid->item(1, TFormZT_Setup::cDefault)->setCheckState(Qt::Checked);
        EXPECT_EQ(grid->item(0, TFormZT_Setup::cDefault)->checkState(), Qt::Unchecked);
        grid->setCurrentCell(1, TFormZT_Setup::cMC);
        // Leaving the first row stores that row alone. The second is ticked in the grid but not
        // yet written, so for the moment both rows have 0 in the database.
        EXPECT_EQ(stored("XH,MC,\"Default\""), QStringList({"1:总店:0", "2:网络账套:0"}));

        child<QToolButton>(&d, "navInsert")->click();
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->currentRow(), 2);
        // A new row goes to the end, takes the next number and gets preset values.
        EXPECT_EQ(grid->item(2, TFormZT_Setup::cXH)->text(), "3");
        EXPECT_EQ(grid->item(2, TFormZT_Setup::cTimeOut)->text(), "15");
        grid->item(2, TFormZT_Setup::cMC)->setText("分店");
        auto *file = child<QLineEdit>(&d, "DBEdit_DBName1");
        EXPECT_EQ(file->text(), "MyDB18991230.db");
        file->clear();
        // Typed key by key, since setText() would not emit textEdited as a user's typing does.
        QTest::keyClicks(file, "branch");
        child<QPushButton>(&d, "BitBtn1")->click();
    }
    // Row 2 now has its default tick, and row 3 was stored by closing. Columns follow the select:
    // 3:分店:branch:15:1:0:0 is number, name, file, time-out, line, type and default. The file name
    // is kept as typed, without an ending.
    EXPECT_EQ(stored("XH,MC,DBName1,TimeOut,LineNo,DBType,\"Default\""),
              QStringList({"1:总店:shop:15:5:0:0", "2:网络账套::30:2:1:1", "3:分店:branch:15:1:0:0"}));
}

TEST_F(TFormZT_SetupTest, DeletingRenumbersAndEnterMovesToTheNextCell)
{
    // Two more sets, so that a deletion in the middle leaves rows behind it to renumber.
    env->dm().ZTConnection.exec("insert into GG_ZT(XH,MC,DBType,TimeOut,LineNo) values(3,'三',0,15,1)");
    env->dm().ZTConnection.exec("insert into GG_ZT(XH,MC,DBType,TimeOut,LineNo) values(4,'四',0,15,1)");
    TFormZT_Setup d(env->dm());
    d.show();
    auto *grid = child<QTableWidget>(&d, "DBGridEh1");
    grid->setCurrentCell(1, TFormZT_Setup::cMC);
    child<QToolButton>(&d, "navDelete")->click(); // no question
    EXPECT_TRUE(env->prompter().empty());
    // Number 2 is gone, and 3 and 4 have become 2 and 3 in the database as well as in the grid.
    EXPECT_EQ(stored("XH,MC"), QStringList({"1:文件账套", "2:三", "3:四"}));
    EXPECT_EQ(grid->item(2, TFormZT_Setup::cXH)->text(), "3");

    grid->setFocus();
    grid->setCurrentCell(0, TFormZT_Setup::cMC);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), int(TFormZT_Setup::cRQ));
    // From the last column Enter goes to the next row, and there to the name, not to the number in
    // front of it.
    grid->setCurrentCell(0, TFormZT_Setup::cDetail);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), int(TFormZT_Setup::cMC));

    // Enter in a cell's editor keeps the text and moves on too.
    grid->editItem(grid->item(1, TFormZT_Setup::cMC));
    auto *editor = grid->findChild<QLineEdit *>(); // on the frozen columns' view
    ASSERT_NE(editor, nullptr);
    editor->setText("三X");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands over its text
    QCoreApplication::processEvents(); // and the grid moves on
    EXPECT_EQ(grid->item(1, TFormZT_Setup::cMC)->text(), "三X");
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), int(TFormZT_Setup::cRQ));
}

TEST_F(TFormZT_SetupTest, TheCreateButtonBuildsTheRowsDatabase)
{
    TFormZT_Setup d(env->dm());
    // Nothing was selected by hand, so the row used is the one current at opening, the file set
    // named shop.
    child<QPushButton>(&d, "btCreate")->click();
    EXPECT_EQ(env->prompter().last(), "创建正式数据库成功！");
    const QString file = AccountSetCatalogue::databaseFile("shop", env->folder());
    EXPECT_TRUE(QFileInfo::exists(file));
    // Creating a database also leaves the main connection open on it. ASSERT, because the checks
    // below query that connection.
    ASSERT_TRUE(env->dm().MainConnection.isOpen());
    EXPECT_EQ(env->dm().MainConnection.params().file, file);
    EXPECT_EQ(env->dm().MainConnection.scalar("select count(*) from GG_XTBL").toInt(), 1);
}

TEST_F(TFormZT_SetupTest, TheLoginDialogChecksItsBoxes)
{
    TFormUserManager d(env->dm(), env->dm().MainConnection);
    EXPECT_EQ(d.windowTitle(), "SQLServer数据库登录用户维护");
    for (const char *name : {"Edit11", "Edit12", "Edit13", "Edit21", "Edit22", "Edit23", "Edit24"})
        EXPECT_EQ(child<QLineEdit>(&d, name)->maxLength(), 12) << name;
    EXPECT_EQ(child<QLineEdit>(&d, "Edit12")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(&d, "Edit11")->echoMode(), QLineEdit::Normal);
    // The boxes are checked in order and the first empty one is named. With the user name filled
    // the password is reported; the second group, with nothing filled, reports its user name.
    child<QLineEdit>(&d, "Edit11")->setText("JC_md5");
    child<QPushButton>(&d, "BitBtn11")->click();
    EXPECT_EQ(env->prompter().last(), "[密码]还没有填写呢！");
    child<QPushButton>(&d, "BitBtn21")->click();
    EXPECT_EQ(env->prompter().last(), "[用户名]还没有填写呢！");
}

TEST_F(TFormZT_SetupTest, NumberAndNameStayWhenTheGridScrollsAndTheDateIsTypedIntoItsMask)
{
    TFormZT_Setup d(env->dm());
    d.resize(420, 480); // narrower than the columns: the grid scrolls sideways
    d.show();
    // hasFocus() is true only in the active window, and the focus checks below need that.
    QApplication::setActiveWindow(&d);
    auto *grid = child<QTableWidget>(&d, "DBGridEh1");
    // A second view laid over the left edge of the grid, showing its columns up to the name.
    auto *frozen = child<QTableView>(grid, "frozenColumns");
    ASSERT_TRUE(frozen->isVisible());
    for (int c = 0; c < TFormZT_Setup::cCount; ++c)
        EXPECT_EQ(frozen->isColumnHidden(c), c > TFormZT_Setup::cMC) << c;
    const int frozenWidth = grid->columnWidth(TFormZT_Setup::cXH) + grid->columnWidth(TFormZT_Setup::cMC);
    EXPECT_EQ(frozen->width(), frozenWidth);

    grid->setFocus();
    // Going to the last column forces the grid to scroll, which the following checks need.
    grid->setCurrentCell(0, TFormZT_Setup::cDetail);
    const int scrolled = grid->horizontalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(frozen->x(), grid->frameWidth()) << "the frozen columns stay at the left";
    grid->setCurrentCell(0, TFormZT_Setup::cXH);
    // The number is in view on the frozen part already, so moving there must leave the scroll
    // position as it was.
    EXPECT_EQ(grid->horizontalScrollBar()->value(), scrolled) << "a frozen cell does not scroll the grid";
    grid->setCurrentCell(0, TFormZT_Setup::cDetail);
    // Back by keyboard: every column reached is clear of the frozen ones, then the name is.
    for (int c = TFormZT_Setup::cDetail - 1; c >= TFormZT_Setup::cRQ; --c) {
        QTest::keyClick(grid, Qt::Key_Left);
        ASSERT_EQ(grid->currentColumn(), c);
        // Coming from the right, a column could stop partly beneath the frozen view; its left edge
        // must be at or beyond that view's width.
        EXPECT_GE(grid->visualRect(grid->currentIndex()).left(), frozenWidth) << c;
    }
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->currentColumn(), int(TFormZT_Setup::cMC));
    EXPECT_TRUE(frozen->hasFocus()) << "the name is typed where it is shown";
    // Sent to the frozen view, which has the focus while the name is current.
    QTest::keyClick(frozen, Qt::Key_Right);
    EXPECT_EQ(grid->currentColumn(), int(TFormZT_Setup::cRQ));

    // Enter in the name's editor (on the frozen view) moves on to the date, which then takes the
    // keyboard.
    QTest::keyClick(grid, Qt::Key_Left);
    ASSERT_TRUE(frozen->hasFocus());
    QTest::keyClick(frozen, Qt::Key_F2);
    // The editor opens inside the view that was edited: here the frozen one, for the date further
    // down the grid itself.
    auto *name = frozen->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(name, nullptr);
    QTest::keyClick(name, Qt::Key_Return);
    // Two rounds are needed: the editor hands over its text in the first, and the grid moves on in
    // the second.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->currentColumn(), int(TFormZT_Setup::cRQ));
    EXPECT_TRUE(grid->hasFocus());

    grid->editItem(grid->item(0, TFormZT_Setup::cRQ));
    auto *date = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(date, nullptr);
    // The slashes belong to the mask, so eight typed digits fill the whole date: 20250102 becomes
    // 2025/01/02.
    EXPECT_EQ(date->inputMask(), "9999/99/99;_");
    date->selectAll();
    QTest::keyClicks(date, "20250102");
    EXPECT_EQ(date->text(), "2025/01/02");
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->item(0, TFormZT_Setup::cRQ)->text(), "2025/01/02");
    EXPECT_EQ(grid->currentColumn(), int(TFormZT_Setup::cAccess)) << "Enter moved on";
    EXPECT_TRUE(grid->hasFocus());
}
