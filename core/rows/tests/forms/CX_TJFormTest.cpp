// The shared conditions dialog: the page of each item, entry through its widgets, the result.
#include "TestEnv.h"

#include "DataModule.h"
#include "forms/CX_TJForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// Works the dialog through its widgets as a clerk would, against the partner table of the test
// database. The row chosen in lvItems decides which field the next entry belongs to, btAdd puts
// that entry into lvKept, and btOK turns what is left there into condition text and parameters.
class TFormCX_TJTest : public vmtest::DbTest {};

TEST_P(TFormCX_TJTest, EntryThroughThePagesMakesTheCondition)
{
    Db::Connection &db = env->db();
    // Leaves G1 and G2 as the only partners, so ZZ surely matches none.
    db.exec("delete from BM_WLDW");
    db.exec("insert into BM_WLDW(BM,MC,JP,DWLX,QY_FLAG) values('G1','华康医药','HKYY',1,'T'),('G2','华康二部','HKEB',1,'T')");
    const QVector<QueryConditions::Field> fields{{"DWMC", "供货商"}, {"ZJE", "总金额"}, {"BZ", "备注"}};
    TFormCX_TJ dialog(nullptr, fields, QString());
    EXPECT_FALSE(dialog.chkAutoSave->isEnabled());
    ASSERT_EQ(dialog.lvItems->count(), 3);

    // The partner page: a code that matches no partner warns and empties the box.
    dialog.lvItems->setCurrentRow(0);
    EXPECT_EQ(dialog.lbValue->text(), "供货商：");
    dialog.edCode->setText("ZZ");
    // Called by hand, because setText moves no focus and so the box is never really left.
    dialog.edCodeExit();
    EXPECT_TRUE(dialog.edCode->text().isEmpty());
    EXPECT_EQ(env->prompter().texts().value(0), "无符合条件的往来单位！");
    dialog.edCode->setText("G1");
    dialog.edCodeExit();
    EXPECT_EQ(dialog.lbCodeName->text(), "华康医药");
    dialog.btAdd->click();

    dialog.lvItems->setCurrentRow(1);
    dialog.rbLt->setChecked(true);
    dialog.edNumber->setText("100");
    dialog.btAdd->click();
    dialog.lvItems->setCurrentRow(2);
    dialog.edText->setText("50%");
    dialog.btAdd->click();
    ASSERT_EQ(dialog.lvKept->count(), 3);
    EXPECT_EQ(dialog.lvKept->item(1)->text(), "总金额 < 100");
    dialog.lvKept->setCurrentRow(2);
    dialog.btDelete->click();
    dialog.btOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The item is offered as DWMC but compared as DWBM, and the deleted BZ entry leaves no trace.
    EXPECT_EQ(dialog.condition().text, "DWBM = ? and ZJE<?");
    // Parameters stand in the order of the question marks; the text "100" has become a number.
    EXPECT_EQ(dialog.condition().params, (Db::Params{"G1", 100.0}));
}

VM_INSTANTIATE_DB_TEST(TFormCX_TJTest);
