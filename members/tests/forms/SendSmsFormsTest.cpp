// The message windows on the demo account set: members ticked in the bulk window reach a fake
// gateway once each, the manual entry refuses a duplicate, the account dialog stores what was
// typed (the password protected) on any close, and the phrase dialog returns the chosen text.
#include "FakeHttpServer.h"
#include "IniFile.h"
#include "Sms.h"
#include "forms/SendSMSForm.h"
#include "forms/SendSMS_OptionForm.h"

#include "TestEnv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class SendSmsFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true);
        env->dm().WorkDate = QDate(2024, 6, 1);
        // The fake gateway answers every request with status 200 and the body "1", which the
        // sender takes as success.
        server = std::make_unique<vmtest::FakeHttpServer>([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, "1"}; });
        IniFile &ini = *env->dm().DefaultIni;
        // The server must be running before this line, because its port goes into the address.
        ini.WriteString("SMS", "GatewayA", QString("http://127.0.0.1:%1").arg(server->port()));
        ini.WriteString("SMS", "UserId", "corp1");
        ini.WriteInteger("SMS", "ProviderType", 0);
    }
    void TearDown() override
    {
        // The message settings are shared state and would otherwise carry this test's account into
        // the next one.
        SMS::settings() = {};
        server.reset();
        env.reset();
    }
    std::unique_ptr<vmtest::TestEnv> env;
    std::unique_ptr<vmtest::FakeHttpServer> server;
};

TEST_F(SendSmsFormsTest, TickedMembersAreCollectedAndSentOnce)
{
    // The mobile field is emptied and the phone field holds a landline and a mobile number
    // together, so the collector has to pick the mobile one out of the text.
    env->db().exec("update BM_WLDW set SJ='',DH='0571-88886666 13912345678' where BM='3010001'");
    TFormSendSMS form;
    form.show();
    // The group is addressed by position, so its caption is checked before it is used.
    QTreeWidgetItem *members = form.TreeView1->topLevelItem(2);
    ASSERT_EQ(members->text(0), "VIP会员");
    form.TreeView1->setCurrentItem(members);
    // Setting the current item does not emit itemClicked, which is what loads the members.
    emit form.TreeView1->itemClicked(members, 0);
    ASSERT_GT(form.DBGridEh1->rowCount(), 0);
    int row = -1;
    for (int r = 0; r < form.DBGridEh1->rowCount(); ++r)
        if (form.DBGridEh1->item(r, 1)->text() == "3010001")
            row = r;
    ASSERT_GE(row, 0);
    form.DBGridEh1->item(row, 0)->setCheckState(Qt::Checked);
    form.collectMobiles();
    ASSERT_EQ(form.ListBox_Mobile->count(), 1);
    EXPECT_EQ(form.ListBox_Mobile->item(0)->text(), "13912345678");
    EXPECT_EQ(form.GroupBox_Mobile->title(), "接收短信号码(1个)");
    // The typed number is already collected, so the list must stay at one entry and the gateway
    // gets it once.
    form.Edit_Mobile->setText("13912345678");
    form.addTyped();
    EXPECT_EQ(form.ListBox_Mobile->count(), 1);

    env->prompter().clear();
    env->prompter().answer(PromptButton::Yes);
    // Without any text the sending stops at a message and no request leaves; the second attempt,
    // with text, produces exactly one.
    form.send();
    EXPECT_EQ(env->prompter().last(), "请先填写[发送内容]!");
    EXPECT_TRUE(server->requests().empty());
    form.Memo_Content->setPlainText("会员日九五折");
    env->prompter().answer(PromptButton::Yes);
    form.send();
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].params.value("MOBILE"), "13912345678");
    EXPECT_EQ(env->prompter().last(), "恭喜你第1次成功发送1条短信！");
}

TEST_F(SendSmsFormsTest, TheAccountDialogStoresEverythingOnClose)
{
    {
        TFormSendSMS_Option dialog;
        // With no stored text, the dialog offers the default template, and closing it writes that
        // template to the ini.
        EXPECT_EQ(dialog.RichEdit1->toPlainText(), SMS::DefaultTopUpTemplate());
        dialog.PwdMsk->setText("pa55");
        dialog.UserNameEdit->setText("shop");
        dialog.show();
        // The window is closed directly, with no button pressed, and must still store its fields.
        dialog.close();
    }
    IniFile &ini = *env->dm().DefaultIni;
    EXPECT_EQ(ini.ReadString("SMS", "UserName"), "shop");
    // The stored form differs from what was typed, and ReadPassword turns it back.
    EXPECT_NE(ini.ReadString("SMS", "Pwd"), "pa55");
    EXPECT_EQ(SMS::ReadPassword(ini.ReadString("SMS", "Pwd")), "pa55");
    EXPECT_EQ(ini.ReadString("SMS", "Content1"), SMS::DefaultTopUpTemplate());
}

TEST_F(SendSmsFormsTest, ThePhraseDialogReturnsTheChosenTextWithTheCompany)
{
    // These three values make up the ending that the ticked box adds to the phrase: name, address
    // and telephone.
    env->dm().GlobalSettings.DWJC = "康民";
    env->dm().GlobalSettings.DZ = "望京";
    env->dm().GlobalSettings.DH = "010-1";
    TFormSendSMS_Choice dialog;
    ASSERT_GT(dialog.TreeView1->topLevelItemCount(), 0);
    // value(0) gives null for an empty result, so a missing phrase group fails the assertion
    // below.
    QTreeWidgetItem *promo = dialog.TreeView1->findItems("促销通知", Qt::MatchExactly).value(0);
    ASSERT_NE(promo, nullptr);
    emit dialog.TreeView1->itemClicked(promo, 0);
    ASSERT_EQ(dialog.DBGridEh1->rowCount(), 1);
    dialog.CheckBox1->setChecked(true);
    // The dialog was never run with exec(); choose() alone must accept it and take the phrase from
    // the grid's one row.
    dialog.choose();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenText(), "尊敬的会员：本店会员日全场药品九五折，欢迎光临！  康民 地址：望京 电话：010-1。");
}

} // namespace
