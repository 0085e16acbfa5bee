// The options dialog, the go-live dialog and the mini analyser as windows, and their menu items.
#include "forms/AdminWindows.h"
#include "forms/DataGrid.h"
#include "forms/FxqForm.h"
#include "forms/ZT_OptionForm.h"
#include "forms/ZT_QYForm.h"

#include "TestEnv.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using vmtest::DbTest;

namespace {

// Operates the options dialog, the go-live dialog and the analyser through their named widgets,
// then compares the screen with the prompter, the table GG_XTBL, the ini file and the settings
// held in memory. The windows take their database and operator from the environment, so rows and
// the login name are set before a window is built. AccountSetOptions::services() is shared by the
// whole process and holds the callbacks for the cash drawer and the partner pick-list; tests that
// install them rely on TearDown to remove them. Tests that depend on keyboard focus call
// activate() first.
class AdminWindowsTest : public DbTest {
protected:
    // Callbacks left behind would enable buttons in a later test:
    // OptionsPagesAndASaveThatIsInForceAtOnce expects BitBtn1 and btKH to be disabled because
    // nothing is installed. They are cleared before the base class takes the environment down.
    void TearDown() override
    {
        AccountSetOptions::services() = {};
        DbTest::TearDown();
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // The failed expectation names the widget but the test goes on, so the null pointer reaches
    // the caller.
    template <typename T = QWidget>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // A hidden page still counts in count() and keeps its index, so the pages on show have to be
    // filtered out one by one. The captions come back in tab order, which the comparisons rely on.
    static QStringList visibleTabs(QTabWidget *tabs)
    {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                out << tabs->tabText(i);
        return out;
    }
    // Only a widget in the active window can hold the keyboard focus. The events are processed
    // here so that showing and activating have taken effect before a test sets or reads the focus.
    static void activate(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_P(AdminWindowsTest, TheMenuItemsOpenTheWindows)
{
    AdminWindows::Register();
    const WindowRegistry &r = WindowRegistry::instance();
    ASSERT_TRUE(r.contains("XT_Option") && r.contains("XT_ZTQY") && r.contains("FZ_FXQ"));
    EXPECT_EQ(r.find("XT_Option")->Kind, TWindowKind::Modal);
    EXPECT_EQ(r.find("XT_ZTQY")->Kind, TWindowKind::Modal);
    EXPECT_EQ(r.find("FZ_FXQ")->Kind, TWindowKind::Single);
    // The test owns the window it had created, and the pointer destroys it when the test ends.
    std::unique_ptr<QWidget> analyser(r.find("FZ_FXQ")->Create());
    EXPECT_EQ(analyser->windowTitle(), "迷你分析器");
    EXPECT_EQ(analyser->objectName(), "FormFxq");
}

TEST_P(AdminWindowsTest, OptionsPagesAndASaveThatIsInForceAtOnce)
{
    // Loaded once, before the save. No second load follows, so the values checked at the end must
    // have been put into the settings by the save itself.
    DMForm::LoadGlobalSettings();
    TFormZT_Option d(env->dm());
    EXPECT_EQ(d.windowTitle(), "账套选项");
    auto *pages = child<QTabWidget>(&d, "PageControl1");
    EXPECT_EQ(visibleTabs(pages), (QStringList{"常规", "前台", "小数位", "分页", "GSP", "微信模版消息", "医保", "其它"}));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(child<QLineEdit>(&d, "DBEdit_DWMC")->text(), "示范医药连锁有限公司");
    EXPECT_EQ(child<QLineEdit>(&d, "Edit_AppKey")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(&d, "Edit_Password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(&d, "Edit_Secret")->echoMode(), QLineEdit::Password);
    auto *vendors = child<QComboBox>(&d, "ComboBox_InterfaceType");
    EXPECT_EQ(vendors->count(), 13);
    EXPECT_EQ(vendors->currentText(), "无");
    // The count alone would not notice two vendors changing places; this pins one entry to its
    // position, the tenth of 13.
    EXPECT_EQ(vendors->itemText(9), "东软二维码");
    EXPECT_FALSE(child<QPushButton>(&d, "BitBtn1")->isEnabled()); // no drawer installed
    EXPECT_FALSE(child<QPushButton>(&d, "btKH")->isEnabled());    // no pick-list installed

    child<QCheckBox>(&d, "DBCheckBox_ALLOW_FKC")->setChecked(true);
    // The text is typed into the box rather than picked from its list, and must arrive in RT as
    // the number 13.
    child<QComboBox>(&d, "DBComboBox_RT")->setEditText("13");
    child<QLineEdit>(&d, "Edit_AppKey")->setText("k1");
    child<QPushButton>(&d, "btSave")->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_TRUE(env->dm().GlobalSettings.ALLOW_FKC);
    EXPECT_DOUBLE_EQ(env->dm().GlobalSettings.RT, 13);
    EXPECT_EQ(env->dm().GlobalSettings.AppKey, "k1");
}

TEST_P(AdminWindowsTest, TheAdvertisingColourShowsAsAColourAndOnlyFontsOfThisComputerAreOffered)
{
    // A font name that no computer should have, and a colour stored by name. Both must be in the
    // table before the dialog is built, as it shows what it finds there.
    db().exec("update GG_XTBL set Adv_Word='欢迎光临', Adv_FontName='没有这种字体', Adv_FontColor='clGreen'");
    TFormZT_Option d(env->dm());
    auto *colours = child<QComboBox>(&d, "ColorBox_FontColor");
    EXPECT_EQ(colours->currentText(), "绿色");
    // Each entry has two texts: the caption for the operator and, as item data, the name that is
    // stored. Here they are 绿色 and clGreen.
    EXPECT_EQ(colours->currentData().toString(), "clGreen");
    // The pixel at (8, 6) is the middle of a 16 by 12 swatch, so a border drawn round it would not
    // disturb the check.
    EXPECT_EQ(colours->itemIcon(colours->currentIndex()).pixmap(16, 12).toImage().pixelColor(8, 6), QColor(0, 128, 0));
    EXPECT_EQ(colours->findText("clRed"), -1); // no stored names on show
    EXPECT_GE(colours->findText("红色"), 0);

    auto *fonts = child<QComboBox>(&d, "ComboBox_FontName");
    const QStringList installed = QFontDatabase::families();
    EXPECT_EQ(fonts->findText("没有这种字体"), -1);
    for (int i = 0; i < fonts->count(); ++i)
        EXPECT_TRUE(installed.contains(fonts->itemText(i))) << fonts->itemText(i).toStdString();
    // The font standing in for the missing one here is shown; saving other options keeps the
    // stored name, which the counter of another computer may have.
    EXPECT_EQ(fonts->currentText(), QFontInfo(QFont("没有这种字体")).family());
    child<QPushButton>(&d, "btSave")->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(db().scalar("select Adv_FontName from GG_XTBL").toString(), "没有这种字体");
    EXPECT_EQ(db().scalar("select Adv_FontColor from GG_XTBL").toString(), "clGreen");

    // A colour and a font picked by the operator are stored by their stored texts.
    colours->setCurrentIndex(colours->findText("红色"));
    fonts->setCurrentIndex(fonts->count() - 1);
    // Setting the index from code does not send activated(), which Qt keeps for a choice made by
    // the user. It is emitted by hand to stand for the operator's pick; the save before this one
    // had no such signal and kept the stored font.
    emit fonts->activated(fonts->count() - 1);
    child<QPushButton>(&d, "btSave")->click();
    EXPECT_EQ(db().scalar("select Adv_FontColor from GG_XTBL").toString(), "clRed");
    EXPECT_EQ(db().scalar("select Adv_FontName from GG_XTBL").toString(), fonts->itemText(fonts->count() - 1));
}

TEST_P(AdminWindowsTest, ARefusedDayFocusesItsBoxAndWritesNothing)
{
    TFormZT_Option d(env->dm());
    activate(&d);
    // A valid change made along with the bad one: the save must be refused as a whole, so this
    // option has to stay "F" in the table.
    child<QCheckBox>(&d, "DBCheckBox_ALLOW_FKC")->setChecked(true);
    child<QLineEdit>(&d, "Edit_CheckDays")->setText("abc");
    child<QPushButton>(&d, "btSave")->click();
    EXPECT_EQ(prompter().last(), "[陈列药品检查计划执行日期]不是合法的整数！");
    EXPECT_EQ(d.focusWidget(), child<QWidget>(&d, "Edit_CheckDays"));
    // The dialog opens on its first page, so the refusal also has to bring forward the page that
    // holds the box; otherwise the focus would be out of sight.
    EXPECT_EQ(child<QTabWidget>(&d, "PageControl1")->currentWidget()->objectName(), "TabSheet6");
    EXPECT_EQ(db().scalar("select ALLOW_FKC from GG_XTBL").toString(), "F");
    // Options are kept in two places, the table and the ini file, and a refused save may touch
    // neither.
    EXPECT_FALSE(env->dm().DefaultIni->ValueExists("GSP", "Check_Alert_Days"));
}

TEST_P(AdminWindowsTest, OptionsPagesForAnotherOperatorOfALiveAccountSet)
{
    db().exec("update GG_XTBL set QYBJ='T'");
    env->dm().SessionOperator.LoginName = "zhang";
    // Installed before the dialog is built, since the state of the buttons is checked straight
    // after.
    AccountSetOptions::services().OpenCashDrawer = [] {};
    // Stands in for the pick-list window: the choice goes back through the two references, and
    // true says that one was made.
    AccountSetOptions::services().ChoosePartner = [](const QString &, QString &code, QString &name) {
        code = "G7";
        name = "七号供货商";
        return true;
    };
    // The row that the typed code must find: the letters entered further down are its JP in lower
    // case.
    db().exec("insert into BM_WLDW(BM,MC,JP,DWLX) values('G7','七号供货商','QHGHS',1)");
    TFormZT_Option d(env->dm());
    // Compared with the pages in the first options test, 会计科目 has come in and GSP has gone. The
    // operator and the go-live mark both differ here, so this list does not show which of them
    // decides which page.
    EXPECT_EQ(visibleTabs(child<QTabWidget>(&d, "PageControl1")),
              (QStringList{"常规", "前台", "会计科目", "小数位", "分页", "微信模版消息", "医保", "其它"}));
    EXPECT_TRUE(child<QPushButton>(&d, "BitBtn1")->isEnabled());

    // A typed code is looked up when the box is left; the pick-list fills the box and the name.
    auto *supplier = child<QLineEdit>(&d, "DBEdit_GHS");
    supplier->setText("qhghs");
    // setText() clears the modified flag, so it is set again to make the text count as typed.
    // editingFinished() normally comes with Enter or on leaving the box, and is therefore emitted
    // by hand. The lookup turns "qhghs" into the code G7 and puts the name in the label.
    supplier->setModified(true);
    emit supplier->editingFinished();
    EXPECT_EQ(supplier->text(), "G7");
    EXPECT_EQ(child<QLabel>(&d, "Label_GHSMC")->text(), "七号供货商");
    child<QPushButton>(&d, "btKH")->click();
    EXPECT_EQ(child<QLineEdit>(&d, "DBEdit_KH")->text(), "G7");
    EXPECT_EQ(child<QLabel>(&d, "Label_KHMC")->text(), "七号供货商");

    // The decimals grid refuses a value out of range and keeps the old one.
    auto *grid = child<DataGrid>(&d, "DBGridEh1");
    QAbstractItemModel *m = grid->view()->model();
    // Written through the model, as an editor in the grid would do. The allowed range is 0 to 4,
    // so 5 is refused with a message and the cell still reads 2.
    m->setData(m->index(0, 1), "5", Qt::EditRole);
    EXPECT_EQ(prompter().last(), "[保留小数位位数]的值[5]超出允许范围[0 - 4]！");
    EXPECT_EQ(m->index(0, 1).data().toString(), "2");
    EXPECT_EQ(m->rowCount(), 8);
}

TEST_P(AdminWindowsTest, GoLiveAndBack)
{
    TFormZT_QY d(env->dm());
    EXPECT_EQ(d.windowTitle(), "账套启用状态设置");
    auto *pages = child<QTabWidget>(&d, "PageControl1");
    auto *button = child<QPushButton>(&d, "BitBtn1");
    auto *year = child<QLineEdit>(&d, "DBEdit_QYND");
    auto *month = child<QLineEdit>(&d, "DBEdit_QYYF");
    EXPECT_EQ(visibleTabs(pages), QStringList{"账套启用"});
    EXPECT_EQ(button->text(), "账套启用");
    // One button serves both directions, and its Tag changes with its text: 1 while it offers
    // 账套启用, 0 once it offers 账套取消启用.
    EXPECT_EQ(button->property("Tag").toInt(), 1);
    EXPECT_EQ(child<QLabel>(&d, "Label_State")->text(), "账套未启用");
    EXPECT_FALSE(year->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(&d, "DBEdit_DQYF")->isReadOnly());
    // There is one Panel1 for both pages. It has to sit on whichever page is showing, so the same
    // check is repeated after the switch.
    EXPECT_TRUE(pages->currentWidget()->isAncestorOf(child<QWidget>(&d, "Panel1")));

    year->setText("2024");
    month->setText("7");
    // The answer has to be waiting before the click, because click() returns only after the
    // question has been dealt with.
    prompter().answer(PromptButton::Yes);
    button->click();
    EXPECT_EQ(prompter().last(), "账套启用成功！");
    EXPECT_EQ(visibleTabs(pages), QStringList{"账套取消启用"});
    EXPECT_EQ(button->text(), "账套取消启用");
    EXPECT_EQ(button->property("Tag").toInt(), 0);
    EXPECT_EQ(child<QLabel>(&d, "Label_State")->text(), "账套已启用");
    // The current month starts out as the first month in use: 7 was typed as the start, and 7
    // appears here and in DQYF.
    EXPECT_EQ(child<QLineEdit>(&d, "DBEdit_DQYF")->text(), "7");
    EXPECT_TRUE(year->isReadOnly());
    EXPECT_TRUE(month->isReadOnly());
    EXPECT_TRUE(pages->currentWidget()->isAncestorOf(child<QWidget>(&d, "Panel1")));
    EXPECT_EQ(db().scalar("select DQYF from GG_XTBL").toInt(), 7);
    // The settings in memory must follow the table without being loaded again.
    EXPECT_TRUE(env->dm().GlobalSettings.QYBJ);
}

TEST_P(AdminWindowsTest, TypedYearLeftWithExitStoresNothing)
{
    {
        // The block destroys the dialog before the table is read, so a write made while closing or
        // in the destructor would be caught too.
        TFormZT_QY d(env->dm());
        child<QLineEdit>(&d, "DBEdit_QYND")->setText("2030");
        child<QPushButton>(&d, "BitBtn2")->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(db().scalar("select QYND from GG_XTBL").isNull());
    EXPECT_TRUE(prompter().empty());
}

TEST_P(AdminWindowsTest, TheAnalyserRunsOnEnterAndShowsRowsInTheGrid)
{
    TFormFxq f;
    activate(&f);
    auto *memo1 = child<QPlainTextEdit>(&f, "Memo1");
    auto *memo2 = child<QPlainTextEdit>(&f, "Memo2");
    memo1->setPlainText("12*(3+4)");
    memo1->setFocus();
    // Return has to run the line instead of adding one. Memo2 then shows the input and its value:
    // 3+4 is 7, times 12 gives 84.
    QTest::keyClick(memo1, Qt::Key_Return);
    EXPECT_EQ(memo1->toPlainText(), "12*(3+4)"); // Enter broke no line
    EXPECT_EQ(memo2->toPlainText(), "12*(3+4)\n=84");

    memo1->setPlainText("select KMMC from GG_KM where ID<3 order by ID");
    child<QPushButton>(&f, "btRun")->click();
    auto *grid = child<DataGrid>(&f, "DBGridEh1");
    // The grid has a data set only after a query has filled it; the checks below go through its
    // model, so the test stops here if there is none.
    ASSERT_NE(grid->dataSet(), nullptr);
    EXPECT_EQ(grid->view()->model()->rowCount(), 2);
    EXPECT_EQ(grid->view()->model()->index(0, 0).data().toString(), "现金");
    // The seconds depend on the machine's load; the count does not.
    EXPECT_TRUE(QRegularExpression("本次查询耗时\\d+秒,共2条记录$").match(memo2->toPlainText()).hasMatch())
        << memo2->toPlainText().toStdString();

    // "删除[&D]" clears the memo the operator is in.
    memo1->setFocus();
    ASSERT_TRUE(memo1->hasFocus());
    // click() presses the button without moving the focus, so the memo focused above is still the
    // one that btDelete acts on. Memo2 keeping its text shows that only that memo was cleared.
    child<QPushButton>(&f, "btDelete")->click();
    EXPECT_TRUE(memo1->toPlainText().isEmpty());
    EXPECT_FALSE(memo2->toPlainText().isEmpty());
    memo2->setFocus();
    child<QPushButton>(&f, "btDelete")->click();
    EXPECT_TRUE(memo2->toPlainText().isEmpty());
    // With the focus in Memo2 the rows of the last query are gone as well: two before, none now.
    EXPECT_EQ(grid->view()->model()->rowCount(), 0);

    // The key goes to the memo, yet it is the window that must close.
    QTest::keyClick(memo2, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_P(AdminWindowsTest, TheAnalyserRefusesStatementsToOtherOperators)
{
    env->dm().SessionOperator.LoginName = "zhang";
    TFormFxq f;
    auto *memo1 = child<QPlainTextEdit>(&f, "Memo1");
    memo1->setPlainText("delete from GG_KM");
    child<QPushButton>(&f, "btRun")->click();
    EXPECT_EQ(prompter().last(), "您不是[系统管理员]，不能执行此项操作！");
    // All 32 accounts are still there, so the refusal came before the statement was run.
    EXPECT_EQ(db().scalar("select count(*) from GG_KM").toInt(), 32);
    // Arithmetic remains open to this operator; only the statement was refused.
    memo1->setPlainText("1+1");
    child<QPushButton>(&f, "btRun")->click();
    EXPECT_EQ(child<QPlainTextEdit>(&f, "Memo2")->toPlainText(), "1+1\n=2");
}

TEST_P(AdminWindowsTest, TheSecondSaveNeedsNoDialog)
{
    QTemporaryDir dir;
    TFormFxq f;
    int asked = 0;
    // Replaces the file dialog and counts how often it would have opened. The argument is true
    // when asking for a file to save to.
    f.setFileChooser([&](bool save) {
        ++asked;
        EXPECT_TRUE(save);
        return dir.filePath("q.txt");
    });
    child<QPlainTextEdit>(&f, "Memo1")->setPlainText("select 1");
    child<QPushButton>(&f, "btSave")->click();
    child<QPlainTextEdit>(&f, "Memo1")->setPlainText("select 2");
    child<QPushButton>(&f, "btSave")->click();
    // The first save fixed the file name, so the second writes there without asking. The file then
    // holds "select 2" alone: it was replaced, not added to.
    EXPECT_EQ(asked, 1);
    QFile saved(dir.filePath("q.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "select 2");

    // A cancelled dialog saves nothing.
    TFormFxq other;
    // An empty path is how the chooser reports a cancelled dialog.
    other.setFileChooser([](bool) { return QString(); });
    child<QPushButton>(&other, "btSave")->click();
    EXPECT_TRUE(other.rules().fileName().isEmpty());
}

VM_INSTANTIATE_DB_TEST(AdminWindowsTest);
