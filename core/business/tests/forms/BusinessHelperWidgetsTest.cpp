// The widget halves of the shared business routines and the long-text box.
#include "TestEnv.h"

#include "forms/BusinessHelperWidgets.h"
#include "forms/ShowMessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

using namespace BLL_2;

TEST(BusinessHelperWidgets, StepButtons)
{
    QPushButton prior, next;
    MapRowSet rows;
    rows.appendRow();
    rows.appendRow();
    rows.setCurrentRow(0);
    StepRecord(&prior, &next, &rows, "N");
    EXPECT_EQ(rows.currentRow(), 1);
    EXPECT_TRUE(prior.isEnabled());
    EXPECT_FALSE(next.isEnabled());

    MapRowSet one;
    one.appendRow();
    StepRecord(&prior, &next, &one, "");
    EXPECT_FALSE(prior.isEnabled());
    EXPECT_FALSE(next.isEnabled());

    StepRecord(&prior, &next, nullptr, "N");
    EXPECT_TRUE(prior.isHidden());
    EXPECT_TRUE(next.isHidden());
}

TEST(BusinessHelperWidgets, EditableLook)
{
    QLineEdit edit;
    SetDbEditEditable(&edit, false);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette(&edit).color(QPalette::Button));
    SetDbEditEditable(&edit, true);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette(&edit).color(QPalette::Base));
}

TEST(BusinessHelperWidgets, Combos)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    env.db().exec("insert into BM_TSFL(BM,MC,QY_FLAG) values(?,?,?)", {"91", "麻黄碱", "T"});
    QComboBox combo;
    FillCategoryDbCombo(&combo, "特殊药品分类");
    EXPECT_EQ(combo.itemText(0), "待定");
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_GE(combo.findText("麻黄碱"), 1);
    FillCategoryFilterCombo(&combo, "特殊药品分类");
    EXPECT_EQ(combo.currentText(), "全部");

    MapRowSet names;
    for (const char *n : {"甲", "乙"}) {
        names.appendRow();
        names.setValue("MC", n);
    }
    FillComboFromNames(names, &combo);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "乙");
}

TEST(ShowMessageForm, ShowsTheThreeTexts)
{
    TFormShowMessage box(nullptr, "导入结果", "以下行未导入：", "第3行\n第9行");
    EXPECT_EQ(box.windowTitle(), "导入结果");
    EXPECT_EQ(box.Label1->text(), "以下行未导入：");
    EXPECT_EQ(box.RichEdit1->toPlainText(), "第3行\n第9行");
    EXPECT_EQ(box.btOK->text(), "确定[&O]");
    EXPECT_TRUE(box.btOK->isDefault());
    EXPECT_EQ(box.findChild<QPushButton *>("btOK"), box.btOK);

    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TFormShowMessage *>(QApplication::activeModalWidget())) {
            shown = true;
            d->btOK->click();
        }
    });
    ShowTextDialog("导入结果", "提示：", "正文");
    EXPECT_TRUE(shown);
}
