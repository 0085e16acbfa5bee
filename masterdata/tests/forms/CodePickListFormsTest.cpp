// The partner pick-list, the find-a-drug dialog and the drill-down windows, offscreen.
#include "MasterDataTestBase.h"
#include "WindowSnapshot.h"

#include "forms/DrugDrillDownWindows.h"
#include "forms/ChoiceWldwForm.h"
#include "forms/Kc006Form.h"
#include "forms/SearchYPForm.h"
#include "forms/DataGrid.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

// Fixture for windows driven through their public widgets and handlers, without a modal loop: a
// test calls the click and exit handlers itself and reads the result from the window or from the
// bill lines it was given.
class CodePickListFormsTest : public MasterDataTest {
protected:
    /// The lines of a bill as the find-a-drug dialog reads them, open and empty.
    static void openBillLines(RowSetModel &lines)
    {
        for (const char *f : {"YPBM", "SCPH", "FHSL"}) {
            DataField d;
            d.name = f;
            lines.addField(d);
        }
        // The fields have to be added before the row set is opened.
        lines.open();
    }
    void addPartner(const QString &bm, int dwlx, const QString &lb, const QString &mc)
    {
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,LLBM,DZ,DH,QY_FLAG) values(?,?,?,?,'01','解放路12号','0311-5550123','T')",
                  {bm, mc, dwlx, lb});
    }
};

TEST_P(CodePickListFormsTest, PartnerListOpensOnAKindTheOperatorMaySee)
{
    db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('101','药品批发',1,'*',0,'T')");
    db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('301','金卡会员',3,'*',0,'T')");
    addPartner("1010001", 1, "101", "华北医药有限公司");
    addPartner("3010001", 3, "301", "张三");
    addPartner("3010002", 3, "301", "李四");
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    // Rights are a list of quoted names. These cover partner kind 3 but not kind 1, so the window
    // cannot open on the kind it was asked for.
    s.QX_QT = "'HY_SEE','SEE_ALL_HY'";
    s.QX_BM = "'01'";

    TFormChoiceWldw w(nullptr, "GHS");
    // The index of a radio button equals the partner kind. Kind 1 is disabled, so the window falls
    // back to kind 3 and lists its two partners without the company of kind 1.
    EXPECT_FALSE(w.RadioButton[1]->isEnabled());
    EXPECT_TRUE(w.RadioButton[3]->isEnabled());
    EXPECT_TRUE(w.RadioButton[3]->isChecked());
    EXPECT_EQ(w.partnerKind(), 3);
    ASSERT_EQ(w.rows().rowCount(), 2);
    snapshot(w, "partner-pick-list");
    w.rows().setCurrentRow(1);
    w.tbChooseClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.chosenCode(), "3010002");
    EXPECT_EQ(w.chosenName(), "李四");
}

TEST_P(CodePickListFormsTest, PartnerListCreatesTheFirstCategoryOfAnEmptyKind)
{
    TFormChoiceWldw w(nullptr, "KH");
    EXPECT_EQ(w.partnerKind(), 3);
    // Opening the window is enough to write the category: kind 3 had none, so 301 is created
    // without any click.
    EXPECT_EQ(db().scalar("select MC from BM_DWLB where BM='301' and LX=3").toString(), "第一类");
}

TEST_P(CodePickListFormsTest, FindADrugMovesToEachLineOfTheDrug)
{
    db().exec("insert into BM_YP(BM,MC,JP,LB,QY_FLAG) values('0101001','感冒灵','GML','0101','T')");
    db().exec("insert into BM_YP(BM,MC,JP,LB,QY_FLAG) values('0101002','维生素C','WSSC','0101','T')");
    RowSetModel lines;
    openBillLines(lines);
    for (const char *code : {"0101002", "0101001", "0101002", "0101001"})
        lines.setValue(lines.appendRow(), "YPBM", code);
    lines.setCurrentRow(0);

    TFormSearchYP w(nullptr, 0, lines);
    w.Edit_Code->setText("gml");
    EXPECT_TRUE(w.Edit_CodeExit());
    // Leaving the box replaces the typed initials with the drug's code, which the search then
    // compares with the lines.
    EXPECT_EQ(w.Edit_Code->text(), "0101001");
    w.btSearchClick();
    EXPECT_EQ(lines.currentRow(), 1);
    EXPECT_EQ(w.btSearch->text(), "搜索下一处[&N]");
    w.btSearchClick();
    EXPECT_EQ(lines.currentRow(), 3);
    // The reply must be in place before the click, because the question is asked and answered
    // inside btSearchClick().
    env->prompter().answer(PromptButton::Yes);
    w.btSearchClick();
    EXPECT_EQ(env->prompter().last(), "已到结尾，没有搜索到该药品。是否从开始处搜索？");
    EXPECT_EQ(lines.currentRow(), 1);

    // A drug that is not on the bill, and a text that names no drug.
    db().exec("insert into BM_YP(BM,MC,JP,LB,QY_FLAG) values('0101003','板蓝根','BLG','0101','T')");
    w.Edit_Code->setText("0101003");
    // The change handler is run by hand before the exit handler, the order in which typing and
    // leaving the box would bring them.
    w.Edit_CodeChange();
    w.Edit_CodeExit();
    w.btSearchClick();
    EXPECT_EQ(env->prompter().last(), "没有搜索到该药品！");
    // A search without a hit empties the box, ready for the next code.
    EXPECT_TRUE(w.Edit_Code->text().isEmpty());
    w.Edit_Code->setText("xyz");
    w.Edit_CodeChange();
    EXPECT_FALSE(w.Edit_CodeExit());
    EXPECT_EQ(env->prompter().last(), "无符合条件的药品！");
    snapshot(w, "find-a-drug");
}

TEST_P(CodePickListFormsTest, ScanRecheckBindsTheFoundLine)
{
    db().exec("insert into BM_YP(BM,TM,MC,JP,LB,QY_FLAG) values('0101001','6901','感冒灵','GML','0101','T')");
    db().exec("insert into BM_YP(BM,TM,MC,JP,LB,QY_FLAG) values('0101002','6902','维生素C','WSSC','0101','T')");
    RowSetModel lines;
    openBillLines(lines);
    lines.setValue(lines.appendRow(), "YPBM", "0101001");
    lines.setValue(0, "SCPH", "B7");
    TFormSearchYP w(nullptr, 2, lines);
    EXPECT_EQ(w.windowTitle(), "扫码复核");
    w.Edit_Code->setText("6901");
    w.Edit_CodeExit();
    EXPECT_EQ(w.Edit_SCPH->text(), "B7");
    EXPECT_TRUE(w.Edit_FHSL->isEnabled());
    w.Edit_FHSL->setText("3");
    // setText() does not emit editingFinished, so the signal is sent by hand; its handler writes
    // the quantity to the bound line.
    emit w.Edit_FHSL->editingFinished();
    EXPECT_DOUBLE_EQ(lines.value(0, "FHSL").toDouble(), 3);
    w.Edit_Code->setText("6902");
    w.Edit_CodeChange();
    w.Edit_CodeExit();
    EXPECT_EQ(env->prompter().last(), "没有搜索到该药品！");
    // Drug 6902 exists but is not on the bill. The quantity box is locked, so a number cannot end
    // up on the line found before.
    EXPECT_FALSE(w.Edit_FHSL->isEnabled());
}

TEST_P(CodePickListFormsTest, DrillDownWindowsShowTheirRows)
{
    // Header and line are joined by ID, and the dates differ so that the order of the two receipts
    // can be seen.
    db().exec("insert into RKD_ZB(ID,RQ,BMBM,BMMC,DWMC,JBRMC,SH) values('R1','2024-03-01 10:00:00','01','总部','华北医药有限公司','王五','T')");
    db().exec("insert into RKD_MX(ID,NB,XH,YPBM,SCPH,SL,DJ,JE,SE,HJ) values('R1',1,1,'0101001','B1',10,2,20,2.6,22.6)");
    db().exec("insert into RKD_ZB(ID,RQ,BMBM,BMMC,DWMC,JBRMC,SH) values('R2','2024-05-01 10:00:00','01','总部','哈药集团','王五','T')");
    db().exec("insert into RKD_MX(ID,NB,XH,YPBM,SCPH,SL,DJ,JE,SE,HJ) values('R2',1,1,'0101001','B2',5,2,10,1.3,11.3)");
    DrugDrillDowns::DrugScope scope;
    scope.drugCode = "0101001";
    scope.drugName = "感冒灵";
    TFormCX_RKJL w(nullptr, scope);
    EXPECT_EQ(w.windowTitle(), "药品采购入库记录[部门:全部][仓库:全部][品名:感冒灵][批号:%]");
    // Two receipts give three rows. Row 0 is the later receipt, R2 of May, and row 1 the earlier
    // one of March.
    ASSERT_EQ(w.rows().rowCount(), 3);
    w.Edit_Filter->setText("哈药");
    // The filter hides rows in the view and leaves the row set alone, so row 0 with the matching
    // partner stays and row 1 disappears.
    EXPECT_TRUE(w.DBGridEh1->view()->isRowHidden(1));
    EXPECT_FALSE(w.DBGridEh1->view()->isRowHidden(0));
    w.Edit_Filter->clear();
    snapshot(w, "purchase-history");

    db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KYSL) values('01','0101','主仓库','0101001','B1',12)");
    // The drug itself is entered only now: the window above took the name from its scope, while
    // this one reads the specification from BM_YP.
    db().exec("insert into BM_YP(BM,MC,GG,LB,QY_FLAG) values('0101001','感冒灵','10g*9袋','0101','T')");
    TFormKc006 k(nullptr, "0101001", "%");
    EXPECT_EQ(k.Edit_GG->text(), "10g*9袋");
    ASSERT_EQ(k.rows().rowCount(), 1);
    EXPECT_DOUBLE_EQ(k.rows().value(0, "KCSL").toDouble(), 12);
    snapshot(k, "stock-distribution");
}

VM_INSTANTIATE_DB_TEST(CodePickListFormsTest);
