/*
 * Runs the dialogs that keep a drug's rows in side tables (barcodes, shelves, department prices
 * and limits, bundles, assemblies) as well as the data check, the insurance code list and the
 * supplier history. A test builds an editor for a stored drug, opens it or selects a department,
 * edits its rows and saves, then compares the tables by SQL. Edits wait in the editor until
 * save(), except that typing a barcode removes it from another drug at once. Messages and answers
 * go through the scripted prompter, and DrugPicks() holds the shared hook for choosing among
 * several matches.
 */
#include "DrugSideTableEditors.h"

#include "TestEnv.h"

using vmtest::DbTest;

namespace {

// Fixed stock of data for the tests: three drugs, the store 0101 with one warehouse, and
// department 01 with two. The code 0101 is both a department and a warehouse of department 01, so
// the two columns must not be mixed up.
class DrugSideTablesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        addDrug("A001", "阿莫西林胶囊", "6901", "盒");
        addDrug("B002", "板蓝根颗粒", "6902", "袋");
        // No barcode here, so the data check starts without repeats. The drug shares its initials
        // with B002, which gives the bundle test a look-up with two matches.
        addDrug("B003", "布洛芬缓释胶囊", QString(), "盒");
        db().exec("insert into BM_BM (BM,MC,LX,FL,CC,QY_FLAG) values ('0101','一店','自营','01',1,'T')");
        db().exec("insert into BM_CK (BM,MC,BMBM,QY_FLAG) values ('010101','一店仓库','0101','T')");
        db().exec("insert into BM_CK (BM,MC,BMBM,QY_FLAG) values ('0101','总部一库','01','T')");
        db().exec("insert into BM_CK (BM,MC,BMBM,QY_FLAG) values ('0102','总部二库','01','T')");
        // The hooks are shared by the whole program. Clearing them keeps a choice installed by one
        // test from answering in the next.
        DrugPicks() = {};
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // The fixed values are what the editors offer as defaults in new rows: shelf A-01, selling
    // price 12.5 and a maximum stock of 50. The initials depend on the first letter of the code,
    // AMXL for A and BLG for the others.
    void addDrug(const QString &bm, const QString &mc, const QString &tm, const QString &unit)
    {
        db().exec("insert into BM_YP (BM,MC,TM,JLDW,GG,JP,LSJ,PFJ,HWBH,MIN_KC,MAX_KC,QY_FLAG,LB) "
                  "values (?,?,?,?,'0.25g*24粒',?,12.5,10,'A-01',5,50,'T','01')",
                  {bm, mc, tm.isEmpty() ? QVariant() : QVariant(tm), unit, bm.left(1) == "A" ? "AMXL" : "BLG"});
    }
    // Takes a copy of the stored row as it is now; later changes to the table do not reach it.
    // Column names are put in upper case so that the record's keys are the same on both database
    // kinds.
    DrugRecord drug(const QString &code)
    {
        const Db::Row r = db().first("select * from BM_YP where BM=?", {code});
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.columnName(i).toUpper(), r.value(i));
        return DrugRecord(m);
    }
    int count(const QString &sql, const Db::Params &p = {}) { return db().scalar(sql, p).toInt(); }
};

// Follows the main mark and the ownership of barcodes. The first row of an empty list is the main
// one and later rows are not; marking another row takes the mark from the first. After the save,
// result() is the main barcode, here X3.
TEST_P(DrugSideTablesTest, MainBarcodeMovesBetweenDrugs)
{
    db().exec("insert into YP_YPDM (YPTM,YPBM,MAIN) values ('X1','B002','T')");
    db().exec("insert into YP_YPDM (YPTM,YPBM,MAIN) values ('X2','B002','F')");

    BarcodeEditor e(drug("A001"));
    e.open();
    ASSERT_EQ(e.rows().rowCount(), 1); // an empty list starts with a new row
    EXPECT_EQ(e.rows().value(0, "MAIN").toString(), "T");

    // Typing another drug's barcode takes it away from that drug at once.
    e.enterBarcode(0, "X1");
    EXPECT_EQ(count("select count(*) from YP_YPDM where YPTM='X1'"), 0);
    // X2 is left: only the typed barcode was taken from B002, not its whole list.
    EXPECT_EQ(count("select count(*) from YP_YPDM where YPBM='B002'"), 1);

    const int second = e.insertRow(); // not at the beginning any more
    EXPECT_EQ(e.rows().value(second, "MAIN").toString(), "F");
    e.enterBarcode(second, "X3");
    e.setMain(second, true);
    EXPECT_EQ(e.rows().value(0, "MAIN").toString(), "F");

    ASSERT_TRUE(e.save());
    EXPECT_EQ(e.result(), "X3");
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(count("select count(*) from YP_YPDM where YPBM='A001'"), 2);
    EXPECT_EQ(db().scalar("select YPTM from YP_YPDM where YPBM='A001' and MAIN='T'").toString(), "X3");

    // The same drug may type its own barcode again: its rows stay.
    BarcodeEditor again(drug("A001"));
    again.open();
    ASSERT_EQ(again.rows().rowCount(), 2);
    // Row 0 already holds X1 and the barcode belongs to this very drug, so nothing is deleted and
    // nothing becomes pending.
    again.enterBarcode(0, "X1");
    EXPECT_EQ(count("select count(*) from YP_YPDM where YPBM='A001'"), 2);
    EXPECT_FALSE(again.batch().hasPendingChanges());

    // The barcode taken from the other drug stays taken although that dialog is never saved.
    BarcodeEditor other(drug("B002"));
    other.open();
    other.enterBarcode(0, "X3");
    EXPECT_EQ(count("select count(*) from YP_YPDM where YPTM='X3'"), 0);
}

// Row 0 has its barcode and row 1 has none. The save stops at row 1, makes it current and writes
// neither row, and result() stays empty.
TEST_P(DrugSideTablesTest, BarcodeSaveNeedsEveryBarcode)
{
    BarcodeEditor e(drug("A001"));
    e.open();
    e.insertRow();
    e.enterBarcode(0, "Y1");
    ASSERT_FALSE(e.save());
    EXPECT_EQ(prompter().last(), "当前行[药品条码]还没有填呢！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(e.rows().currentRow(), 1);
    EXPECT_TRUE(e.result().isEmpty());
    EXPECT_EQ(count("select count(*) from YP_YPDM"), 0);
}

// With updateStockRows on, the save also puts the shelf into the stock rows of the same drug and
// warehouse. Both batches P1 and P2 in warehouse 0101 change to B-07, while the row of B002 keeps
// OLD.
TEST_P(DrugSideTablesTest, ShelfSaveMovesStockRowsInTheSameTransaction)
{
    db().exec("insert into KC_KCDTB (BMBM,CKBM,YPBM,SCPH,HWBH,KCSL) values ('01','0101','A001','P1','OLD',5)");
    db().exec("insert into KC_KCDTB (BMBM,CKBM,YPBM,SCPH,HWBH,KCSL) values ('01','0101','A001','P2','OLD',5)");
    db().exec("insert into KC_KCDTB (BMBM,CKBM,YPBM,SCPH,HWBH,KCSL) values ('01','0102','B002','P1','OLD',5)");

    ShelfEditor e(drug("A001"));
    e.selectDepartment("01");
    ASSERT_EQ(e.rows().rowCount(), 0); // two warehouses: nothing added by itself
    // Adds a row for each warehouse of the department, filled with the drug's own shelf A-01.
    e.addAll();
    ASSERT_EQ(e.rows().rowCount(), 2);
    EXPECT_EQ(e.rows().value(0, "HWBH").toString(), "A-01");
    e.rows().setValue(0, "HWBH", "B-07");
    e.updateStockRows = true;
    ASSERT_TRUE(e.save());
    EXPECT_EQ(count("select count(*) from KC_KCDTB where YPBM='A001' and CKBM='0101' and HWBH='B-07'"), 2);
    EXPECT_EQ(count("select count(*) from KC_KCDTB where YPBM='B002' and HWBH='OLD'"), 1);
    EXPECT_EQ(count("select count(*) from YP_HWBH where YPBM='A001'"), 2);

    // A failing batch takes the stock rows' update back with it.
    e.rows().setValue(0, "HWBH", "C-09");
    e.rows().setValue(1, "HWBH", "C-10");
    e.rows().setValue(1, "CKBM", "0101"); // the key twice: the batch fails
    prompter().clear();
    ASSERT_FALSE(e.save());
    EXPECT_TRUE(prompter().last().startsWith("保存失败！"));
    // The stock rows and the shelf table both still show B-07 from the first save, not C-09. The
    // edits stay pending, so the user can correct the warehouse and save again.
    EXPECT_EQ(count("select count(*) from KC_KCDTB where YPBM='A001' and HWBH='B-07'"), 2);
    EXPECT_EQ(count("select count(*) from YP_HWBH where YPBM='A001' and HWBH='B-07'"), 1);
    EXPECT_TRUE(e.batch().hasPendingChanges());
}

// Department 0101 has a single warehouse, so selecting it prepares the row without any typing, and
// that row counts as a change to save.
TEST_P(DrugSideTablesTest, ShelfEditorRules)
{
    ShelfEditor e(drug("A001"));
    // One warehouse and no row: the row is there, with the drug's shelf, ready to save.
    e.selectDepartment("0101");
    ASSERT_EQ(e.rows().rowCount(), 1);
    EXPECT_EQ(e.rows().value(0, "CKBM").toString(), "010101");
    EXPECT_EQ(e.rows().value(0, "CKMC").toString(), "一店仓库");
    EXPECT_EQ(e.rows().value(0, "HWBH").toString(), "A-01");
    ASSERT_TRUE(e.save());
    EXPECT_EQ(count("select count(*) from KC_KCDTB"), 0); // the check box was off

    ShelfEditor none(drug("A001"));
    // A row needs a department to belong to; without one insertRow() returns -1 instead of a row
    // index.
    EXPECT_EQ(none.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "请先选择[部门]！");

    // With two warehouses there is no obvious choice, so the new row comes without one and save()
    // asks for it.
    none.selectDepartment("01");
    none.insertRow();
    ASSERT_FALSE(none.save());
    EXPECT_EQ(prompter().last(), "当前行[仓库]还没有填呢！");
    // The question is whether to leave without saving. No makes closeQuery() return false, which
    // keeps the dialog open.
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(none.closeQuery());
    EXPECT_EQ(prompter().last(), "数据没有保存，您确信要退出吗");
}

// One editor class serves both tables, chosen by its Kind. New rows start from the drug's own
// values: the price 12.5 here, and the maximum stock 50 in the limits.
TEST_P(DrugSideTablesTest, DepartmentPricesAndLimits)
{
    DepartmentSideEditor prices(DepartmentSideEditor::Kind::Prices, drug("A001"));
    prices.open();
    EXPECT_EQ(prices.caption(), "分部门药品售价设置 - 品名:阿莫西林胶囊");
    prices.addAll();
    ASSERT_EQ(prices.rows().rowCount(), 2); // the head office and the store
    EXPECT_EQ(prices.rows().value(1, "BMMC").toString(), "一店");
    EXPECT_DOUBLE_EQ(prices.rows().value(1, "LSJ").toDouble(), 12.5);
    prices.rows().setValue(1, "LSJ", 11.8);
    ASSERT_TRUE(prices.save());
    EXPECT_DOUBLE_EQ(db().scalar("select LSJ from YP_PRICE where YPBM='A001' and BMBM='0101'").toDouble(), 11.8);
    // Both departments have a row by now, so a second call adds no duplicates.
    prices.addAll(); // nothing more to add
    EXPECT_EQ(prices.rows().rowCount(), 2);

    DepartmentSideEditor limits(DepartmentSideEditor::Kind::StockLimits, drug("A001"));
    limits.open();
    limits.insertRow();
    ASSERT_FALSE(limits.save());
    EXPECT_EQ(prompter().last(), "当前行[部门]还没有填呢！");
    // The row was refused for its missing department. Filling that in is enough, as the row stayed
    // pending.
    limits.setDepartment(0, "0101");
    ASSERT_TRUE(limits.save());
    EXPECT_DOUBLE_EQ(db().scalar("select MAX_KC from YP_KCYJ where YPBM='A001' and BMBM='0101'").toDouble(), 50);
    limits.deleteAll();
    ASSERT_TRUE(limits.save());
    EXPECT_EQ(count("select count(*) from YP_KCYJ"), 0);
}

// Checks how components are looked up and that KB_FLAG on the drug follows the rows: "T" while the
// bundle has components, "F" when the last one is gone.
TEST_P(DrugSideTablesTest, BundleSaveWritesTheFlag)
{
    BundleEditor e(drug("A001"));
    e.open();
    EXPECT_EQ(e.hint(), " 提示：捆绑销售是指每销售[1]盒[阿莫西林胶囊]的同时附带销售上表所列药品。");
    int row = e.insertRow();
    EXPECT_FALSE(e.enterComponent(row, "ZZZ"));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    // "B" matches both B drugs by their initials: without a choice nothing is taken.
    EXPECT_FALSE(e.enterComponent(row, "BLG"));
    // The hook gets the matching drugs and returns the index of the chosen one. Index 1 of B002
    // and B003 is B003.
    DrugPicks().showMatches = [](const Db::Rows &rows) {
        EXPECT_EQ(rows.size(), 2u);
        return 1;
    };
    ASSERT_TRUE(e.enterComponent(row, "BLG"));
    EXPECT_EQ(e.rows().value(row, "KBBM").toString(), "B003");
    EXPECT_EQ(e.rows().value(row, "KBSL").toDouble(), 1);
    EXPECT_EQ(e.rows().value(row, "JLDW").toString(), "盒");
    e.insertRow();           // left empty: dropped at save
    row = e.insertRow();
    ASSERT_TRUE(e.enterComponent(row, "B002"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(db().scalar("select KB_FLAG from BM_YP where BM='A001'").toString(), "T");
    EXPECT_EQ(count("select count(*) from YP_KB where YPBM='A001'"), 2);
    // The empty middle row is dropped before the rows are numbered, so B002 has number 2 and not
    // 3.
    EXPECT_EQ(db().scalar("select KBBM from YP_KB where YPBM='A001' and XH=2").toString(), "B002");

    // Rows without a component are removed: none left, the flag goes back to 'F'.
    BundleEditor again(drug("A001"));
    again.open();
    again.rows().setValue(0, "KBBM", QVariant());
    again.rows().setValue(1, "KBBM", QVariant());
    ASSERT_TRUE(again.save());
    EXPECT_EQ(count("select count(*) from YP_KB"), 0);
    EXPECT_EQ(db().scalar("select KB_FLAG from BM_YP where BM='A001'").toString(), "F");
}

// Without an answer the question takes its default No and the row stays. After Yes the row leaves
// the editor, but the table keeps it until a save.
TEST_P(DrugSideTablesTest, BundleDeleteAllAsksFirst)
{
    db().exec("insert into YP_KB (YPBM,XH,KBBM) values ('A001',1,'B002')");
    BundleEditor e(drug("A001"));
    e.open();
    e.deleteAll(); // default No
    EXPECT_EQ(prompter().last(), "您确信要删除捆绑销售设置吗?");
    EXPECT_EQ(e.rows().rowCount(), 1);
    prompter().answer(PromptButton::Yes);
    e.deleteAll();
    EXPECT_EQ(e.rows().rowCount(), 0);
    EXPECT_EQ(count("select count(*) from YP_KB"), 1); // written by the save
}

// A component needs a code and a quantity above zero. Zero, a negative number and null get the
// same message, and where both items are missing the code is asked for first.
TEST_P(DrugSideTablesTest, AssemblySaveChecks)
{
    struct Case {
        const char *component;
        QVariant quantity;
        const char *message;
    };
    const Case cases[] = {
        {"", 0, "当前行的[药品编码]还没有填写呢！"}, // the code wins
        {"B002", 0, "当前行的[数量]还没有填写呢！"},
        {"B002", -1, "当前行的[数量]还没有填写呢！"},
        {"B002", QVariant(), "当前行的[数量]还没有填写呢！"},
    };
    for (const Case &c : cases) {
        AssemblyEditor e("A001");
        e.open();
        const int row = e.insertRow();
        // An empty code is not entered at all, so the row reaches save() as an untouched new row
        // would.
        if (*c.component) {
            ASSERT_EQ(e.enterComponent(row, c.component), AssemblyEditor::Entry::Taken);
        }
        e.rows().setValue(row, "ASS_NUM", c.quantity);
        // Clears what the look-up may have shown, so that last() comes from the save.
        prompter().clear();
        EXPECT_FALSE(e.save()) << c.message;
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(count("select count(*) from YP_ASS"), 0);
    }

    AssemblyEditor e("A001");
    EXPECT_EQ(e.caption(), "药品组装定义 － 品名：阿莫西林胶囊 单位：盒");
    e.open();
    int row = e.insertRow();
    // A text that finds no drug gives Back instead of Taken, and the row can be tried again.
    EXPECT_EQ(e.enterComponent(row, "nothing"), AssemblyEditor::Entry::Back);
    // The approval number or the barcode finds a drug too.
    EXPECT_EQ(e.enterComponent(row, "6902"), AssemblyEditor::Entry::Taken);
    e.rows().setValue(row, "ASS_NUM", 2);
    // The fee belongs to the drug and not to a component. The same save() writes it to FY in BM_YP
    // beside the rows in YP_ASS.
    e.setFee(3.5);
    ASSERT_TRUE(e.save());
    EXPECT_EQ(db().scalar("select ASS_NUM from YP_ASS where YPBM='A001' and ASS_YPBM='B002'").toDouble(), 2);
    EXPECT_DOUBLE_EQ(db().scalar("select FY from BM_YP where BM='A001'").toDouble(), 3.5);
    EXPECT_TRUE(e.closeQuery(false));
}

// Plants a price row and a bundle row whose drug does not exist, and a barcode that two drugs
// share. The report has a heading for each kind of finding, followed by one line per drug.
TEST_P(DrugSideTablesTest, DataCheckFindsOrphanCodes)
{
    EXPECT_TRUE(DrugDataCheck::Run().isEmpty()); // all codes exist, no barcode repeats

    db().exec("insert into YP_PRICE (YPBM,BMBM) values ('GONE1','01')");
    db().exec("insert into YP_KB (YPBM,XH,KBBM) values ('GONE2',1,'A001')");
    db().exec("update BM_YP set TM='6901' where BM='B003'");
    int last = -1, total = -1;
    const QStringList lines = DrugDataCheck::Run([&](int done, int all) {
        last = done;
        total = all;
    });
    EXPECT_EQ(last, total);
    EXPECT_TRUE(lines.contains("=>在[分部门药品售价]中有，在[药品编码表]中不存在的药品：")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("药品编码：GONE1"));
    EXPECT_TRUE(lines.contains("=>在[捆绑销售]中有，在[药品编码表]中不存在的药品："));
    EXPECT_TRUE(lines.contains("药品编码：GONE2"));
    // indexOf() gives -1 when the heading is missing. It must be above 0, because the line before
    // it is read too: an empty one that parts it from the section above.
    const int doubled = int(lines.indexOf("=>在[药品编码表]中[条码]重复的药品："));
    ASSERT_GT(doubled, 0);
    EXPECT_EQ(lines.at(doubled - 1), "");
    EXPECT_EQ(lines.at(doubled + 1), "药品编码：A001  药品名称：阿莫西林胶囊  药品条码：6901");
    EXPECT_EQ(lines.at(doubled + 2), "药品编码：B003  药品名称：布洛芬缓释胶囊  药品条码：6901");
}

// The filter is trimmed and applied by the constructor already. It matches inside the name or the
// factory, or at the start of the code without regard to case, so "y0" finds Y02.
TEST_P(DrugSideTablesTest, InsuranceCodeFilterAndChoice)
{
    db().exec("insert into YB_YPXX (ID,YbCode,YbName,YbFactory) values ('1','X01','阿莫西林胶囊','华北制药')");
    db().exec("insert into YB_YPXX (ID,YbCode,YbName,YbFactory) values ('2','Y02','板蓝根颗粒','白云山')");
    db().exec("insert into YB_YPXX (ID,YbCode,YbName,YbFactory) values ('3','Z03',NULL,'阿莫制药')");
    InsuranceCodeList list("  阿莫西林  ");
    EXPECT_EQ(list.filter(), "阿莫西林");
    EXPECT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.chosen(), "X01");
    list.setFilter("阿莫");
    // The third row matches by its factory although its name is null, so a null name must not drop
    // it.
    EXPECT_EQ(list.rows().rowCount(), 2); // name or factory
    list.setFilter("y0");
    EXPECT_EQ(list.chosen(), "Y02"); // code prefix
    list.setFilter("none");
    EXPECT_TRUE(list.chosen().isEmpty());
    list.setFilter("");
    EXPECT_EQ(list.rows().rowCount(), 3);
}

// Two receipts from the same supplier give one row, and the supplier who delivered only B002 is
// not listed for A001.
TEST_P(DrugSideTablesTest, SupplierHistory)
{
    db().exec("insert into RKD_ZB (ID,DWBM,DWMC) values ('R1','G1','甲公司')");
    db().exec("insert into RKD_ZB (ID,DWBM,DWMC) values ('R2','G1','甲公司')");
    db().exec("insert into RKD_ZB (ID,DWBM,DWMC) values ('R3','G2','乙公司')");
    db().exec("insert into RKD_MX (ID,NB,XH,YPBM) values ('R1',1,'1','A001')");
    db().exec("insert into RKD_MX (ID,NB,XH,YPBM) values ('R2',1,'2','A001')");
    db().exec("insert into RKD_MX (ID,NB,XH,YPBM) values ('R3',1,'3','B002')");
    const Db::Rows rows = DrugSuppliers("A001");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("DWMC"), "甲公司");
}

VM_INSTANTIATE_DB_TEST(DrugSideTablesTest);

} // namespace
