// Barcode labels and price tags: the in-store EAN-13 code, the list filled by hand, from stock
// and from a receipt's ticked lines, the department's prices and the list kept per operator.
#include "MasterDataTestBase.h"

#include "BarcodeLabels.h"

using namespace BarcodeLabels;

TEST(BarcodeLabelsCodes, CheckDigitAndInStoreBarcode)
{
    // Counted from the left, digits in even places weigh 3 and the others 1; the check digit
    // brings the sum up to a multiple of 10. For 400638133393 that is 20 + 3 * 23 = 89, so 1. A
    // body that is not exactly 12 digits gives an empty string.
    const struct {
        const char *body, *check;
    } digits[] = {{"400638133393", "1"}, {"590123412345", "7"}, {"208000000000", "0"}, // a sum ending in 0 gives 0
                  {"40063813339", ""},   {"4006381333931", ""}, {"40063813339A", ""}};
    for (const auto &d : digits)
        EXPECT_EQ(EanCheckDigit(d.body), d.check) << d.body;

    // The barcode is "20", ten digits of drug code and the check digit. For "123" the body is
    // 201230000000, its sum is 6 + 3 * 2 = 12, and the check digit is 8. A letter or hyphen within
    // the first ten characters returns the drug code unchanged.
    const struct {
        const char *drug, *barcode;
    } codes[] = {{"123", "2012300000008"},           // padded on the right to 10 digits
                 {"8", "2080000000000"},
                 {"123456789012", "2012345678903"},  // only the first 10 digits
                 {"12345678901A", "2012345678903"},  // what lies beyond them does not matter
                 {"12A4", "12A4"},                   // a letter keeps the drug code
                 {"0101-01", "0101-01"}};
    for (const auto &c : codes)
        EXPECT_EQ(InStoreBarcode(c.drug), c.barcode) << c.drug;
}

class BarcodeLabelsTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("delete from BM_YP");
        // Each drug stands for one case: 1001 has no barcode, 1002 one that does not begin with
        // 20, 1003 one that does, and 1004 is not in use. The categories split them into two
        // pairs.
        db().exec("insert into BM_YP(BM,TM,MC,GG,JLDW,LB,PFJ,LSJ,HYJ,JP,HWBH,QY_FLAG) values"
                  "('1001','','阿莫西林胶囊','0.25g','盒','0101',8,10,9,'AMXLJN','A-1','T'),"
                  "('1002','6901234567892','布洛芬片','0.1g','盒','0101',4,5,4.5,'BLFP','','T'),"
                  "('1003','2010030000006','维生素C','100片','瓶','0102',2,3,2.5,'WSSC','','T'),"
                  "('1004','','停用药','','盒','0102',1,1,1,'TYY','','F')");
        // 7.6 tests the cut to whole labels, 1003 has a stock row holding zero, and 1004 has stock
        // although disabled. The row of department 02 must never add to the figures of 01.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL,KYSL) values('01','0101','1001','B1',7.6,7.6),"
                  "('01','0101','1002','B1',3,3),('01','0101','1003','B1',0,0),('01','0101','1004','B1',2,2),"
                  "('02','0201','1001','B1',5,5)");
        // Saved lists are kept under this operator code, so it has to be set before a list is
        // loaded or saved.
        env->dm().SessionOperator.Code = "0001";
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    static QStringList column(RowSetModel &rows, const char *field)
    {
        // Gives one field of the rows as text in row order, so one comparison checks content,
        // order and count together.
        QStringList v;
        for (int r = 0; r < rows.rowCount(); ++r)
            v << rows.value(r, field).toString();
        return v;
    }
};

TEST_P(BarcodeLabelsTest, DrugsComeWithTheDepartmentsPricesAndTheirStockAsLabelCount)
{
    // The department's row for 1002 differs from the drug's own prices and leaves HYJ null, to
    // show whether a null falls back to the drug's 4.5.
    db().exec("insert into YP_PRICE(YPBM,BMBM,PFJ,LSJ,HYJ) values('1002','01',4.2,5.8,null)");
    PrintList labels(ListKind::Labels);
    labels.department = "01";
    labels.load();
    // For labels addDrug fills the row that appendRow has just made, so the two calls go in pairs.
    labels.appendRow();
    // The initials are matched by their beginning and without regard to case: "amx" finds AMXLJN.
    ASSERT_TRUE(labels.addDrug("amx", 2, {}));
    EXPECT_EQ(labels.rows().value(0, "YPMC").toString(), "阿莫西林胶囊");
    EXPECT_EQ(labels.rows().value(0, "SL").toInt(), 7) << "one label per whole unit in stock";
    EXPECT_DOUBLE_EQ(labels.rows().value(0, "LSJ").toDouble(), 10);
    labels.appendRow();
    ASSERT_TRUE(labels.addDrug("6901234567892", 2, {}));
    EXPECT_DOUBLE_EQ(labels.rows().value(1, "LSJ").toDouble(), 5.8) << "the department's retail price";
    EXPECT_TRUE(labels.rows().value(1, "HYJ").isNull()) << "all three prices come from the department's row";
    labels.appendRow();
    ASSERT_TRUE(labels.addDrug("1003", 1, {}));
    EXPECT_EQ(labels.rows().value(2, "SL").toInt(), 1) << "no stock: one label";
    EXPECT_FALSE(labels.addDrug("zzz", 2, {}));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    EXPECT_FALSE(labels.addDrug("1004", 1, {})) << "a drug not in use";

    // Price tags: a scanned barcode of the barcode table appends a row, one tag each.
    db().exec("insert into YP_YPDM(YPTM,YPBM) values('6900000000001','1003')");
    PrintList tags(ListKind::Tags);
    tags.department = "01";
    tags.load();
    ASSERT_TRUE(tags.barcodeScanned("6900000000001", {}));
    // The scan field also accepts initials, not just barcodes.
    ASSERT_TRUE(tags.barcodeScanned("BLFP", {}));
    EXPECT_EQ(column(tags.rows(), "YPBM"), QStringList({"1003", "1002"}));
    EXPECT_EQ(column(tags.rows(), "SL"), QStringList({"1", "1"}));
}

TEST_P(BarcodeLabelsTest, StockAndReceiptFillTheListByTheirRules)
{
    PrintList labels(ListKind::Labels);
    labels.department = "01";
    labels.load();
    labels.fillFromStock();
    // Ticked box: no barcode or one beginning "20"; the enabled flag is not tested.
    EXPECT_EQ(column(labels.rows(), "YPBM"), QStringList({"1001", "1003", "1004"}));
    // Filling from stock keeps a zero: 1003 gets 0 here, while adding it by hand gives 1.
    EXPECT_EQ(column(labels.rows(), "SL"), QStringList({"7", "0", "2"}));
    // Fills add to the rows already there, so the list is emptied before each one that is checked
    // alone.
    labels.rows().clearRows();
    labels.limited = false;
    labels.category = "0102";
    labels.fillFromStock();
    // Without the limit 1002 would qualify by its barcode too; the category is what leaves it and
    // 1001 out.
    EXPECT_EQ(column(labels.rows(), "YPBM"), QStringList({"1003", "1004"}));

    PrintList tags(ListKind::Tags);
    tags.department = "01";
    tags.load();
    tags.fillFromStock(); // only stock above zero, enabled drugs
    EXPECT_EQ(column(tags.rows(), "YPBM"), QStringList({"1001", "1002"}));
    tags.rows().clearRows();
    tags.limited = false;
    tags.fillFromStock();
    // Lifting the limit brings back 1003 with its zero stock, but not the disabled 1004: for tags
    // the enabled flag counts either way.
    EXPECT_EQ(column(tags.rows(), "YPBM"), QStringList({"1001", "1002", "1003"}));

    // A receipt: only its ticked lines, labels by the received quantity.
    db().exec("insert into RKD_MX(ID,NB,XH,YPBM,SL,FLAG) values('R1',1,1,'1002',12.5,'T'),('R1',2,2,'1001',3,null),"
              "('R1',3,3,'1003',4,'T'),('R2',1,1,'1001',6,'F')");
    labels.rows().clearRows();
    labels.fillFromReceipt("R1");
    // The line of 1001 has a null flag, which counts as not ticked. The quantity 12.5 is cut to 12
    // labels.
    EXPECT_EQ(column(labels.rows(), "YPBM"), QStringList({"1002", "1003"}));
    EXPECT_EQ(column(labels.rows(), "SL"), QStringList({"12", "4"}));
    labels.fillFromReceipt("R2");
    EXPECT_EQ(labels.rows().rowCount(), 2) << "a receipt with no ticked line adds nothing";
    tags.rows().clearRows();
    tags.fillFromReceipt("R1");
    EXPECT_EQ(column(tags.rows(), "SL"), QStringList({"1", "1"}));
}

TEST_P(BarcodeLabelsTest, TheReceiptDialogStoresItsTicksOrSaysWhyNot)
{
    db().exec("insert into RKD_MX(ID,NB,XH,YPBM,SL,FLAG) values('R1',1,1,'1002',2,null),('R1',2,2,'1001',3,'T')");
    ReceiptTicks ticks;
    ticks.load("R1");
    // A null flag is loaded as F, so the dialog has two states to show.
    EXPECT_EQ(column(ticks.rows(), "FLAG"), QStringList({"F", "T"}));
    EXPECT_EQ(ticks.rows().value(1, "TM").toString(), "");
    ticks.tickAll(true);
    EXPECT_EQ(ticks.confirm(), "R1");
    EXPECT_EQ(db().scalar("select count(*) from RKD_MX where FLAG='T'").toInt(), 2);
    ticks.tickAll(false);
    // Clearing every tick is still a successful write, so the receipt number comes back.
    EXPECT_EQ(ticks.confirm(), "R1");
    EXPECT_EQ(db().scalar("select count(*) from RKD_MX where FLAG='F'").toInt(), 2);

    // A write that fails says so and gives no number to print from.
    db().exec("alter table RKD_MX rename to RKD_MX_GONE");
    // Renaming the table away makes the update fail for real. The empty result keeps the caller
    // from printing by ticks that were not stored.
    EXPECT_EQ(ticks.confirm(), "");
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因：")) << prompter().last().toStdString();
    db().exec("alter table RKD_MX_GONE rename to RKD_MX");

    ReceiptTicks none;
    EXPECT_EQ(none.confirm(), "") << "no number, nothing happens";
}

TEST_P(BarcodeLabelsTest, TheListIsTheOperatorsAndGeneratedBarcodesGoToTheDrugs)
{
    PrintList labels(ListKind::Labels);
    labels.department = "01";
    labels.load();
    labels.fillFromStock();
    ASSERT_TRUE(labels.save(false));
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(db().scalar("select count(*) from YP_TMDY where ID='0001'").toInt(), 3);
    env->dm().SessionOperator.Code = "0002";
    PrintList other(ListKind::Labels);
    // No department is set on this list: what is loaded depends on the session's operator.
    other.load();
    EXPECT_EQ(other.rows().rowCount(), 0) << "another operator's list";
    env->dm().SessionOperator.Code = "0001";

    prompter().answer(PromptButton::No);
    EXPECT_FALSE(labels.generateBarcodes());
    EXPECT_EQ(db().scalar("select TM from BM_YP where BM='1001'").toString(), "");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(labels.generateBarcodes());
    // Drug code 1001 is padded to 1001000000; the body 201001000000 sums to 3 + 3 * 1 = 6, so the
    // check digit is 4. The code goes both to the drug and to the saved list.
    EXPECT_EQ(db().scalar("select TM from BM_YP where BM='1001'").toString(), "2010010000004");
    EXPECT_EQ(db().scalar("select YPTM from YP_TMDY where ID='0001' and YPBM='1001'").toString(), "2010010000004");

    // Row 1 is 1003. Once it is gone, 1004 moves from third to second, and the save has to store
    // XH 2 for it.
    labels.rows().setCurrentRow(1);
    labels.removeCurrentRow();
    ASSERT_TRUE(labels.save(true));
    EXPECT_EQ(db().scalar("select XH from YP_TMDY where ID='0001' and YPBM='1004'").toInt(), 2) << "renumbered";

    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(labels.deleteAll());
    EXPECT_EQ(db().scalar("select count(*) from YP_TMDY").toInt(), 0);
}

VM_INSTANTIATE_DB_TEST(BarcodeLabelsTest);
