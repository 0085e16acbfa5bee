// The label and price-tag windows and their print: each row printed by its count through the
// shipped templates, the label's barcode read back from the painted page, the tag's department
// price and shelf, and the windows of the price and foreign-table items as they open.
#include "BarcodeLabels.h"
#include "ReportPrinter.h"
#include "TestEnv.h"
#include "forms/BarcodeLabelsForm.h"
#include "forms/DataGrid.h"
#include "forms/DrugMappingForm.h"
#include "forms/PriceMaintenanceForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <ZXing/ReadBarcode.h>

using namespace BarcodeLabels;

// Fixture with three drugs that differ in barcode: 1001 has none, 1002 has a maker's code and 1003
// has one starting with 20.
class BarcodeLabelsFormTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Starts from an empty drug table, so that the price window's count of 3 is exact.
        db().exec("delete from BM_YP");
        db().exec("insert into BM_YP(BM,TM,MC,GG,JLDW,LB,PFJ,LSJ,HYJ,JP,HWBH,QY_FLAG) values"
                  "('1001','','阿莫西林胶囊','0.25g','盒','0101',8,10,9,'AMXLJN','A-1','T'),"
                  "('1002','6901234567892','布洛芬片','0.1g','盒','0101',4,5,4.5,'BLFP','','T'),"
                  "('1003','2010030000006','维生素C','100片','瓶','0102',2,3,2.5,'WSSC','','T')");
        // Saved print lists are kept by operator: the row inserted with ID 0001 in the window test
        // shows up because of this code.
        env->dm().SessionOperator.Code = "0001";
        // The templates must be registered before resolvePrintFormat() and layout() are used.
        PrintList::RegisterStarterTemplates();
    }
    Db::Connection &db() { return env->db(); }
    static QStringList column(RowSetModel &rows, const char *field)
    {
        QStringList v;
        for (int r = 0; r < rows.rowCount(); ++r)
            v << rows.value(r, field).toString();
        return v;
    }
};

TEST_P(BarcodeLabelsFormTest, TheLabelPrintsEachRowByItsCountAsAScannableEan13)
{
    PrintList labels(ListKind::Labels);
    labels.department = "01";
    labels.load();
    labels.appendRow();
    ASSERT_TRUE(labels.addDrug("1001", 1, {}));
    // Drug 1001 has no barcode of its own, so the row gets one made from its code: 20, then 1001,
    // six zeros and the check digit. The weighted sum is 2 + 1 + 3 × 1 = 6, and 4 brings it to 10,
    // giving 2010010000004.
    labels.rows().setValue(0, "YPTM", InStoreBarcode("1001"));
    labels.rows().setValue(0, "SL", 2);
    labels.appendRow();
    ASSERT_TRUE(labels.addDrug("1002", 1, {}));
    labels.rows().setValue(1, "SL", 0);
    labels.appendRow();
    ASSERT_TRUE(labels.addDrug("1003", 1, {}));
    labels.rows().setValue(2, "SL", -1);
    // printRows() returns a separate row set with each row repeated by its count: 2 + 0 + 0 = 2
    // rows, while the list itself keeps its three.
    const std::unique_ptr<RowSetModel> rows = labels.printRows();
    EXPECT_EQ(column(*rows, "YPBM"), QStringList({"1001", "1001"})) << "nothing for a count of 0 or less";

    labels.resolvePrintFormat();
    QStringList problems;
    const Report::Document document = labels.layout(*rows, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    ASSERT_EQ(document.pageCount(), 1);
    // Index 1 is the second copy, so this also shows that the repeated row was laid out and not
    // just counted.
    const Report::PageItem *bar = document.pages[0].item("bTM", 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text, "2010010000004");
    EXPECT_FALSE(bar->symbol.isNull());

    // One byte per pixel is what the Lum format below expects. The view does not own the pixels,
    // so `page` must live as long as it does.
    const QImage page = Report::renderPage(document, 0, 300).convertToFormat(QImage::Format_Grayscale8);
    // The line length is passed on because QImage pads its scan lines; without it, widths that are
    // not a multiple of four would be read skewed.
    const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                int(page.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Limiting the reader to EAN-13 means that a symbol printed in another format fails the test.
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    const ZXing::Result read = ZXing::ReadBarcode(view, hints);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(QString::fromStdWString(read.text()), "2010010000004");

    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(Report::exportPdf(document, dir.filePath("labels.pdf"), &error)) << error.toStdString();
    // A minimum size catches a PDF that was created but left practically empty.
    EXPECT_GT(QFileInfo(dir.filePath("labels.pdf")).size(), 1000);
}

TEST_P(BarcodeLabelsFormTest, APriceTagShowsTheDepartmentsPriceAndShelf)
{
    // The department's price of 11.5 and shelf B-07 differ from the drug's own 10 and A-1, so the
    // tag shows which source won.
    db().exec("insert into YP_PRICE(YPBM,BMBM,PFJ,LSJ,HYJ) values('1001','01',7,11.5,9)");
    db().exec("insert into YP_HWBH(BMBM,CKBM,YPBM,HWBH) values('01','0101','1001','B-07')");
    PrintList tags(ListKind::Tags);
    tags.department = "01";
    tags.load();
    ASSERT_TRUE(tags.addDrug("1001", 1, {}));
    tags.appendRow();
    ASSERT_TRUE(tags.addDrug("1002", 1, {}));
    EXPECT_EQ(tags.shelfLocation("1001"), "B-07");
    EXPECT_EQ(tags.shelfLocation("1002"), "");
    // The location changes after the drug was added to the list. That C-1 still reaches the tag
    // shows it is not fixed when addDrug() runs.
    db().exec("update BM_YP set HWBH='C-1' where BM='1002'");
    EXPECT_EQ(tags.shelfLocation("1002"), "C-1") << "the drug's own location when the department has none";

    const std::unique_ptr<RowSetModel> rows = tags.printRows();
    tags.resolvePrintFormat();
    const Report::Document document = tags.layout(*rows);
    ASSERT_EQ(document.pageCount(), 1);
    // Item index 0 is the tag of the first row and 1 that of the second; the price is printed with
    // two decimals, 11.5 as 11.50.
    EXPECT_EQ(document.pages[0].item("fLSJ", 0)->text, "11.50");
    EXPECT_EQ(document.pages[0].item("tHWBH", 0)->text, "货位：B-07");
    EXPECT_EQ(document.pages[0].item("tHWBH", 1)->text, "货位：C-1");
}

TEST_P(BarcodeLabelsFormTest, TheWindowsOpenOnTheirListsAndBoxes)
{
    db().exec("insert into YP_TMDY(ID,XH,YPBM,YPMC,SL) values('0001',1,'1001','阿莫西林胶囊',3)");
    TFormPrintTM labels;
    EXPECT_EQ(labels.windowTitle(), "药品条码打印");
    EXPECT_EQ(labels.list().rows().rowCount(), 1);
    EXPECT_NE(labels.findChild<QWidget *>("tbGenerate"), nullptr);
    EXPECT_EQ(labels.findChild<QCheckBox *>("CheckBox_Limit")->text(), "仅提取没有条码(即值为空)或条码是以20开头的药品");
    TFormPrintJQ tags;
    EXPECT_EQ(tags.findChild<QCheckBox *>("CheckBox_Limit")->text(), "库存数量大于零");
    // The generate button belongs to the label window alone, as the pair of checks shows.
    EXPECT_EQ(tags.findChild<QWidget *>("tbGenerate"), nullptr);
    EXPECT_EQ(tags.findChild<QComboBox *>("DBLookupComboboxEh_LB")->currentData().toString(), "%");

    TFormPriceManager prices;
    EXPECT_EQ(prices.windowTitle(), "定价管理");
    EXPECT_EQ(prices.list().rows().rowCount(), 3) << "the root of the tree lists every enabled drug";
    EXPECT_EQ(prices.findChild<QComboBox *>("ComboBox_Base")->currentText(), "进价");

    TFormSK_YPXX mapping;
    EXPECT_EQ(mapping.windowTitle(), "时空软件药品信息表");
    EXPECT_FALSE(mapping.findChild<QPushButton *>("btStart")->isEnabled()) << "no address, no download";
}

VM_INSTANTIATE_DB_TEST(BarcodeLabelsFormTest);
