// The password sign-off dialog and its wrapper: two employees of one name each sign with their
// own code and password; a wrong password keeps the dialog open; cancelling stops the caller.
#include "TestEnv.h"

#include "MD5.h"
#include "forms/BusinessHelperWidgets.h"
#include "forms/SignForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using vmtest::DbTest;

namespace {

class TFormSignTest : public DbTest {
protected:
    // A skip inside the base SetUp only leaves that function, so it has to be checked here before
    // the database is touched.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The two employees agree in name, BMBM and GW and differ only in code and password, so
        // nothing but the code can tell them apart. MM holds the MD5 hex text of the password, not
        // the password itself.
        for (const auto &[bm, password] : {std::pair{"001", "aaa"}, std::pair{"002", "bbb"}})
            env->db().exec("insert into BM_YG(BM,MC,BMBM,GW,MM,QY_FLAG) values(?,'张三','0101','验收员',?,'T')",
                           {bm, MD5::Md5Hex(password)});
        // The current operator is neither candidate, so the dialog has no reason to select one of
        // them beforehand.
        env->dm().SessionOperator.Code = "0000";
        env->dm().SessionOperator.Name = "管理员";
    }
    // Runs the wrapper; `act` gets the dialog once it is on screen.
    bool signOff(QString &code, QString &name, const std::function<void(TFormSign *)> &act)
    {
        // SignOff blocks in the modal dialog, so the action is queued first and runs from the
        // dialog's own event loop. It has to end by closing the dialog, or the call below does not
        // return.
        QTimer::singleShot(0, [act] { act(qobject_cast<TFormSign *>(QApplication::activeModalWidget())); });
        // True means cancelled, so a caller stops on true and goes on with code and name filled on
        // false.
        return BLL_2::SignOff(code, name, "0101", "验收员");
    }
};

} // namespace

TEST_P(TFormSignTest, TheDialogOffersEachEmployeeOnce)
{
    TFormSign d(nullptr, "0101", "验收员");
    EXPECT_EQ(d.windowTitle(), "密码签字");
    EXPECT_EQ(d.ComboBox_User->count(), 2);
    EXPECT_EQ(d.ComboBox_User->itemText(0), "张三(001)");
    EXPECT_EQ(d.ComboBox_User->itemText(1), "张三(002)");
    EXPECT_EQ(d.ComboBox_User->currentIndex(), -1) << "two candidates, neither the operator";
    EXPECT_EQ(d.Edit_Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.btSure->text(), "确定(&O)");
    EXPECT_EQ(d.btExit->text(), "取消(&C)");
    QStringList labels;
    for (QLabel *l : d.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("操作员：") && labels.contains("密  码：")) << labels.join(",").toStdString();

    d.show();
    // Neither a user nor a password is given; the missing user is what gets reported, and the
    // dialog stays open.
    d.btSure->click();
    EXPECT_EQ(env->prompter().last(), "请先填写[操作员]！");
    EXPECT_TRUE(d.isVisible());
}

TEST_P(TFormSignTest, TwoEmployeesOfOneNameSignWithTheirOwnCodes)
{
    QString code, name;
    const bool cancelled = signOff(code, name, [](TFormSign *d) {
        ASSERT_TRUE(d);
        // Index 1 is employee 002, whose password is bbb, so aaa is a real password but belongs to
        // the other entry.
        d->ComboBox_User->setCurrentIndex(1);
        d->Edit_Password->setText("aaa");
        d->btSure->click();
        EXPECT_TRUE(d->isVisible()) << "the other one's password";
        d->Edit_Password->setText("bbb");
        d->btSure->click();
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(code, "002");
    EXPECT_EQ(name, "张三");
    // The list holds exactly one message, so the second, correct attempt closed the dialog without
    // another prompt.
    EXPECT_EQ(env->prompter().texts(), QStringList{"密码错,请重新填写！"});

    // Cleared so that the 001 below must come from this second sign-off and not be left over from
    // the first.
    code.clear();
    EXPECT_FALSE(signOff(code, name, [](TFormSign *d) {
        d->ComboBox_User->setCurrentIndex(0);
        d->Edit_Password->setText("aaa");
        d->btSure->click();
    }));
    EXPECT_EQ(code, "001");
}

TEST_P(TFormSignTest, CancellingTellsTheCallerToStop)
{
    // The preset text shows that cancelling leaves the caller's code as it was instead of emptying
    // it.
    QString code = "keep", name = "keep";
    EXPECT_TRUE(signOff(code, name, [](TFormSign *d) { d->btExit->click(); }));
    EXPECT_EQ(code, "keep");
}

TEST_P(TFormSignTest, EnterMovesOnAndPressesTheButton)
{
    // With 002 gone a single candidate remains and is selected at once, so Enter can pass the user
    // box without a choice.
    env->db().exec("delete from BM_YG where BM='002'");
    TFormSign d(nullptr, "0101", "验收员");
    EXPECT_EQ(d.ComboBox_User->currentIndex(), 0) << "the only candidate";
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.ComboBox_User->setFocus();
    QTest::keyClick(d.ComboBox_User, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Edit_Password);
    // Enter in the password box only moves the focus to the button; the password is checked when
    // Enter presses that button.
    QTest::keyClicks(d.Edit_Password, "aaa");
    QTest::keyClick(d.Edit_Password, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.btSure);
    QTest::keyClick(d.btSure, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.signerCode(), "001");
}

VM_INSTANTIATE_DB_TEST(TFormSignTest);
