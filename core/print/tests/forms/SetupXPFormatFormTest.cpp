// The receipt template designer: it shows the file's settings and areas and writes them back.
#include "forms/SetupXPFormatForm.h"

#include "Gbk.h"
#include "ReceiptTemplate.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Each test starts from a freshly written template file in GBK, opens the designer on it and works
// the widgets by object name. env is declared before path because path is initialised from
// env.folder().
class TFormSetupXPFormatTest : public testing::Test {
protected:
    TFormSetupXPFormatTest()
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // KH_BT is left out to test its default, and XPPrinter is put in to show that saving drops
        // it. T0 is quoted because its leading spaces must survive reading.
        f.write(Gbk::encode("[Public]\r\nXPPort=驱动\r\nXPPrinter=TM-T88\r\nKH_BW=3\r\nQZ_Auto=1\r\n"
                            "[Title]\r\nCount=2\r\nT0=\"  欢迎光临\"\r\nT1=单号:[id]\r\n"
                            "[Data]\r\nCount=1\r\nD0=[ypmc,16][je,8]\r\n"));
    }
    template <class T>
    static T *child(TFormSetupXPFormat &d, const char *name)
    {
        // The lookup needs both the type and the object name to match, so renaming a widget in the
        // form breaks these tests.
        T *w = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    vmtest::TestEnv env{Db::Kind::SQLite};
    QString path = env.folder() + "/小票.jcf";
};

} // namespace

TEST_F(TFormSetupXPFormatTest, ShowsTheTemplate)
{
    TFormSetupXPFormat d(path);
    EXPECT_EQ(d.windowTitle(), "小票打印格式设计 - " + path);
    auto *port = child<QComboBox>(d, "cbXPPort");
    EXPECT_EQ(port->currentText(), "驱动");
    EXPECT_TRUE(port->isEditable());
    QStringList items;
    for (int i = 0; i < port->count(); ++i)
        items << port->itemText(i);
    EXPECT_EQ(items, (QStringList{"LPT1", "LPT2", "LPT3", "驱动"}));
    // The file has no KH_BT, so this is the default.
    EXPECT_EQ(child<QLineEdit>(d, "edKH_BT")->text(), "0");
    EXPECT_EQ(child<QLineEdit>(d, "edKH_BW")->text(), "3");
    EXPECT_TRUE(child<QCheckBox>(d, "chkQZ_Auto")->isChecked());
    // T0 and T1 become one line each; the quotes are gone and the two leading spaces are kept.
    EXPECT_EQ(child<QPlainTextEdit>(d, "mmTitle")->toPlainText(), "  欢迎光临\n单号:[id]");
    EXPECT_EQ(child<QPlainTextEdit>(d, "mmData")->toPlainText(), "[ypmc,16][je,8]");
    EXPECT_TRUE(child<QPlainTextEdit>(d, "mmFooter")->toPlainText().isEmpty());
    auto *help = child<QPlainTextEdit>(d, "mmHelp");
    EXPECT_TRUE(help->isReadOnly());
    EXPECT_TRUE(help->toPlainText().contains("[ypmc] 药品名称"));
    EXPECT_TRUE(help->toPlainText().contains("32列"));
}

TEST_F(TFormSetupXPFormatTest, SaveWritesTheFourPublicKeysAndTheAreas)
{
    TFormSetupXPFormat d(path);
    child<QComboBox>(d, "cbXPPort")->setCurrentText("/dev/usb/lp1");
    child<QLineEdit>(d, "edKH_BT")->setText("2");
    child<QCheckBox>(d, "chkQZ_Auto")->setChecked(false);
    // The second line's indent must survive saving, while the line break at the end must not count
    // as a third line.
    child<QPlainTextEdit>(d, "mmData")->setPlainText("[ypmc,16]\n  [sl,6][je,8]\n");
    child<QPlainTextEdit>(d, "mmFooter")->setPlainText("谢谢惠顾");
    child<QPushButton>(d, "btSave")->click();
    EXPECT_EQ(env.prompter().last(), "保存成功！");

    // Reads the file again from disk, so the checks cover what was written and not what the
    // widgets hold.
    const auto ini = ReceiptTemplate::Open(path);
    EXPECT_FALSE(ini->ValueExists("Public", "XPPrinter"));
    // The list is compared in order, so the order in which the keys are written matters too.
    EXPECT_EQ(ini->ReadSection("Public"), (QStringList{"XPPort", "KH_BT", "KH_BW", "QZ_Auto"}));
    const TReceiptTemplate t = ReceiptTemplate::Load(*ini);
    EXPECT_EQ(t.XPPort, "/dev/usb/lp1");
    EXPECT_EQ(t.KH_BT, "2");
    // Not edited above: the 3 from the file passes through the dialog unchanged.
    EXPECT_EQ(t.KH_BW, "3");
    EXPECT_FALSE(t.QZ_Auto);
    EXPECT_EQ(t.Title, (QStringList{"  欢迎光临", "单号:[id]"}));
    EXPECT_EQ(t.Data, (QStringList{"[ypmc,16]", "  [sl,6][je,8]"})); // the final line break adds no line
    EXPECT_EQ(t.Footer, QStringList{"谢谢惠顾"});
    // Count was 1 in the file and has to follow the new number of lines.
    EXPECT_EQ(ini->ReadInteger("Data", "Count"), 2);
}
