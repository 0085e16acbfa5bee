// "参数配置" by keyboard: the boxes show the saved values, a settlement method shows its name
// beside it, typed text is kept, and 保存 writes what the boxes hold.
#include "SalesTestBase.h"

#include "forms/SetupPosCSForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class SetupPosCSFormTest : public SalesTestBase {};

TEST_P(SetupPosCSFormTest, TheBoxesShowAndSaveTheSettings)
{
    IniFile &ini = *env->dm().DefaultIni;
    ini.WriteString("Public", "JSFS", "02");
    ini.WriteString("Public", "CardType", "JBC2900");
    ini.WriteBool("POS", "BX", true);
    DMForm::LoadGlobalSettings();
    TFormSetupPosCS form(env->dm());
    form.show();
    EXPECT_EQ(form.windowTitle(), "参数配置");
    EXPECT_EQ(form.DBLookupComboboxEh_JSFS->currentText(), "02");
    EXPECT_EQ(form.Label_JSFSMC->text(), "银行卡");
    EXPECT_EQ(form.ComboBox_CardType->currentText(), "JBC2900");
    EXPECT_EQ(form.ComboBox_InterfaceType->currentText(), "无");
    EXPECT_EQ(form.ComboBox_QXSTR->count(), 7);
    EXPECT_TRUE(form.CheckBox_DH->isChecked());
    EXPECT_TRUE(form.CheckBox_BX->isChecked());

    form.DBLookupComboboxEh_JSFS->setCurrentIndex(form.DBLookupComboboxEh_JSFS->findText("03"));
    EXPECT_EQ(form.Label_JSFSMC->text(), "储值卡");
    // Any box takes a value that is not in its list.
    form.ComboBox_QXFS->lineEdit()->setText("/dev/usb/lp3");
    form.ComboBox_InterfaceType->setCurrentIndex(form.ComboBox_InterfaceType->findText("银海"));
    QTest::mouseClick(form.CheckBox_DH, Qt::LeftButton);
    form.BitBtn1->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
    form.BitBtn2->click();
    EXPECT_FALSE(form.isVisible());

    const IniFile saved(env->folder() + "/Default.ini");
    EXPECT_EQ(saved.ReadString("Public", "JSFS"), "03");
    EXPECT_EQ(saved.ReadString("Public", "QXFS"), "/dev/usb/lp3");
    EXPECT_EQ(saved.ReadString("YB", "InterfaceType"), "银海");
    EXPECT_FALSE(saved.ReadBool("POS", "DH", true));
    EXPECT_EQ(env->dm().GlobalSettings.YBInterfaceType, "银海");
}

VM_INSTANTIATE_DB_TEST(SetupPosCSFormTest);
