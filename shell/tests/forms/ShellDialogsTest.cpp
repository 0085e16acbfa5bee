// The about box, the operation guide and the tips window.
#include "forms/AboutForm.h"
#include "forms/MainForm.h"
#include "forms/OperationGuideForm.h"
#include "forms/RjylForm.h"

#include "TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using vmtest::DbTest;

namespace {
// Drives three help windows the way an operator would, finding child widgets by object name,
// clicking them or sending them events, and then checks the outcome in the widgets, in DefaultIni
// or in GG_RJYL. This runner takes the place of real process launching: the about-box test hands
// it to the data module before the click and reads the recorded command line afterwards. The
// windows and the checks work on the same env, so what a window saves can be read back through env
// after it has closed.
class FakeRunner : public ProgramRunner {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        // Program and arguments become one space-separated entry, so a launch with a single URL
        // can be compared as one string.
        started << program + " " + arguments.join(' ');
        return true;
    }
    int runAndWait(const QString &, const QStringList &) override { return 0; }
    QStringList started;
};
} // namespace

class ShellDialogsTest : public DbTest {};

TEST_P(ShellDialogsTest, AboutBox)
{
    auto runner = std::make_shared<FakeRunner>();
    env->dm().setRunner(runner);
    TFormAbout about;
    EXPECT_EQ(about.windowTitle(), "关于本软件");
    EXPECT_EQ(about.findChild<QLabel *>("lbTitle")->text(), "Tavrin医药管理系统");
    EXPECT_EQ(about.findChild<QLabel *>("lbVer")->text(), "Ver21.0701");
    EXPECT_EQ(about.findChild<QPushButton *>("btOK")->text(), "确定[&O]");
    QLabel *web = about.findChild<QLabel *>("lbWeb");
    EXPECT_EQ(web->text(), "http://www." + env->dm().InstallSettings.MakerDomain[1]);

    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once and straight to the label, so the cursor shape can be checked on
    // the next line without moving the real pointer.
    QCoreApplication::sendEvent(web, &enter);
    EXPECT_EQ(web->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(web, &leave);
    EXPECT_EQ(web->cursor().shape(), Qt::ArrowCursor);
    // A left-button release alone opens the link. The comparison with a one-element list also
    // shows that the enter and leave events before it started nothing.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(web, &click);
    EXPECT_EQ(runner->started, QStringList{"xdg-open " + web->text()});
}

TEST_P(ShellDialogsTest, OperationGuidePagesAndItsBox)
{
    {
        // The guide lives in its own block so that it is destroyed before the saved value is read
        // and a second guide is built.
        TFormOperationGuide guide;
        EXPECT_EQ(guide.windowTitle(), "操作向导(操作流程)");
        QCheckBox *box = guide.findChild<QCheckBox *>("CheckBox1");
        EXPECT_TRUE(box->isChecked()); // no key yet
        QTabWidget *pages = guide.pages();
        ASSERT_EQ(pages->count(), 10);
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(pages->tabText(0), "【1.打开软件(开始)】操作说明");

        // Step buttons count from 0 and their captions from 1: button 4 is step 5 and selects page
        // 4. The other nine tabs are hidden, not just left unselected.
        guide.stepButton(4)->click();
        EXPECT_EQ(guide.stepButton(4)->text(), "5.启用帐套");
        EXPECT_EQ(pages->currentIndex(), 4);
        EXPECT_EQ(pages->tabText(4), "【5.启用帐套】操作说明");
        for (int i = 0; i < pages->count(); ++i)
            EXPECT_EQ(pages->isTabVisible(i), i == 4) << i;
        EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(pages->widget(4))->toPlainText().startsWith(
            "操作：在软件的主窗口点击[系统维护->帐套启用]。"));

        box->setChecked(false);
        guide.findChild<QPushButton *>("btClose")->click();
    }
    // The default passed here is true, so false can only come from a value that closing the guide
    // really wrote.
    EXPECT_FALSE(env->dm().DefaultIni->ReadBool("Public", "ShowOperationGuide", true));
    TFormOperationGuide again;
    EXPECT_FALSE(again.findChild<QCheckBox *>("CheckBox1")->isChecked());
}

TEST_P(ShellDialogsTest, TipsWindowDeletesWithoutAskingAndWritesWhatWasTyped)
{
    env->db().exec("insert into GG_RJYL(ID,QUESTION,ANSWER) values('0001','问一','答一')");
    env->db().exec("insert into GG_RJYL(ID,QUESTION,ANSWER) values('0002','问二','答二')");
    TFormMain main;
    main.Help_RjylClick();
    auto *tips = qobject_cast<TFormRjyl *>(main.instance("Help_Rjyl"));
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->windowTitle(), "日积月累");
    auto *memo = tips->findChild<QPlainTextEdit *>("DBMemo1");
    EXPECT_EQ(memo->toPlainText(), "答一");
    EXPECT_EQ(tips->findChild<QTableView *>("DBGridEh1")->model()->rowCount(), 2);
    for (const char *hint : {"首行", "上行", "下行", "尾行", "插入", "删除", "编辑", "保存", "恢愎", "刷新"})
        EXPECT_NE(tips->navigatorButton(QString::fromUtf8(hint)), nullptr) << hint;

    // The first record is current, so 0001 is removed and the memo moves on to the answer of 0002.
    tips->navigatorButton("删除")->trigger();
    EXPECT_TRUE(env->prompter().empty());
    EXPECT_EQ(env->db().scalar("select count(*) from GG_RJYL").toInt(), 1);
    EXPECT_EQ(memo->toPlainText(), "答二");

    memo->setPlainText("改过的答案");
    // The new text was not saved through the navigator, so closing the window has to write it to
    // 0002.
    tips->findChild<QPushButton *>("BitBtn1")->click();
    // The closed window is deleted through a deferred event. No event loop runs here, so the event
    // is delivered by hand before instance() is expected to return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.instance("Help_Rjyl"), nullptr);
    EXPECT_EQ(env->db().scalar("select ANSWER from GG_RJYL where ID='0002'").toString(), "改过的答案");
}

VM_INSTANTIATE_DB_TEST(ShellDialogsTest);
