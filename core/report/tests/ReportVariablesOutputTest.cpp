// A bill template naming the shared print variables, filled through the value request and
// written to PDF: the values come back out of the file.
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPrinter.h"
#include "ReportTemplate.h"
#include "ReportVariables.h"
#include "RowSet.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace Report;

namespace {

// Takes one bill from template to PDF and checks the text a reader would see. The test stores a
// partner and a product, fills a header and a line row set, and hands both to the value request
// that answers the shared variables. The template is laid out and exported, and pdfText runs the
// file through an outside text extractor, so the last comparison covers layout and export
// together.
QString pdfText(const QString &path)
{
    QProcess p;
    // The dash sends the text to standard output, and the encoding option matches the decoding
    // below. simplified() then collapses the column padding, so the expected strings need single
    // blanks only.
    p.start(QStringLiteral(VM_PDFTOTEXT), {"-layout", "-enc", "UTF-8", path, "-"});
    // EXPECT here, since gtest's ASSERT macros do not compile in a function that returns a value.
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

TEST(ReportVariablesOutput, ThePrintedBillShowsTheSharedVariables)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    env.db().exec("insert into BM_WLDW (BM, MC, WLYE) values ('K01', '仁和诊所', 1000)");
    env.db().exec("insert into BM_YP (BM, MC, MJSL) values ('P1', '阿莫西林', 10)");
    env.dm().GlobalSettings.DWJC = QStringLiteral("维尔莫拉");

    MapRowSet header;
    header.appendRow();
    header.setValue("DWBM", "K01");
    // The printed prior balance is the partner's stored 1000 less this 300, hence 700.
    header.setValue("WJS", 300);
    header.setValue("YJS", 212.5);
    MapRowSet lines;
    lines.appendRow();
    lines.setValue("YPBM", "P1");
    lines.setValue("YPMC", "阿莫西林");
    lines.setValue("YPGG", "0.25g");
    // With MJSL 10 for P1, 25 splits into 2 whole packs and 5 over, printed as 2件5盒.
    lines.setValue("SL", 25);
    lines.setValue("JLDW", "盒");

    const Template tpl = Template::fromXml(QStringLiteral(R"(<report name="销售出库单">
  <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
  <band type="title" height="30">
    <text name="title" x="0" y="0" width="190" height="8" size="14" align="center">[TITLE]</text>
    <text name="partner" x="0" y="10" width="190" height="6" size="10">客户：[BM_WLDW."MC"] 上期欠款：[QZ_PRIOR]</text>
  </band>
  <band type="masterData" dataset="MX" height="7">
    <text name="line" x="0" y="0" width="190" height="6" size="10">[PMGG] [BZSL_DW]</text>
  </band>
  <band type="summary" height="10">
    <text name="total" x="0" y="0" width="190" height="6" size="10">[DXJE]</text>
  </band>
</report>)").toUtf8());
    ReportData data;
    data.addRowSet(QStringLiteral("MX"), lines);
    data.setValueRequest(DMForm::ReportVariables(header, lines, QStringLiteral("销售出库单"), 212.5));
    const Document doc = layoutReport(tpl, data);
    EXPECT_TRUE(doc.problems.isEmpty()) << doc.problems.join(' ').toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bill.pdf"));
    QString error;
    ASSERT_TRUE(exportPdf(doc, path, &error)) << error.toStdString();
    const QString text = pdfText(path);
    for (const char *expected : {"维尔莫拉销售出库单", "客户：仁和诊所 上期欠款：700", "阿莫西林0.25g 2件5盒",
                                 "合计：贰佰壹拾贰元伍角整 ￥212.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
