// The printed sale: the variables of its templates (categories and their amounts, settlement
// methods, the amounts with and without discount, the member card, insurance), the subtotal of
// each page, the bill read back from its PDF, printing by category, and the review of the lines.
#include "../SalesTestBase.h"

#include "ReportLayout.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Keeps a bill together with what it printed. The model is held on the heap, so its address stays
// the same for the SalesOutbound built on it; `sale` is a plain pointer that this struct does not
// delete. `printed` receives the documents in printing order.
struct Sale {
    std::unique_ptr<BillModel> model;
    SalesOutbound *sale = nullptr;
    std::vector<Report::Document> printed;
    BillRowSet &lines() { return model->lines(); }
};

// Runs the external pdftotext and reads the text from its standard output, waiting up to 30
// seconds. The -layout option keeps columns apart with runs of spaces, so callers collapse them
// with simplified() before searching.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral(VM_PDFTOTEXT), {"-layout", "-enc", "UTF-8", path, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The fixture replaces the settlement methods, the categories and two drugs with a small known
// set, so that exact sums and lists can be expected. newSale() opens a bill whose print service
// only records documents, sell() adds lines to it, and twoCategories() builds and saves the bill
// of 42 that most tests start from. From there the tests ask for single template variables, lay
// the bill out, or print it and look at the result.
class SalesPrintingTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        env->dm().GlobalSettings.JSFS = "1";
        // The rows already there would add further methods and categories to the printed lists.
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('1','现金',0,'T'),('2','银行存款',1,'T')");
        db().exec("delete from BM_YPLB");
        // A category with '*' in FL is a top-level one; the others name their parent there, so
        // 0101 belongs to 01. The category 03 gets no drugs and shows how an unused one is
        // treated.
        db().exec("insert into BM_YPLB(BM,MC,FL,QY_FLAG) values('01','西药','*','T'),('0101','抗感染药','01','T'),"
                  "('02','中成药','*','T'),('0201','感冒药','02','T'),('03','医疗器械','*','T')");
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JXQX,JJ,PFJ,LSJ,HYJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) values"
                  "('0101001','头孢胶囊','TBJN','0101','N',0,0,5,8,10,10,0,'T','T','T'),"
                  "('0201001','感冒灵颗粒','GMLKL','0201','N',0,0,3,5,6,6,0,'F','T','T')");
    }

    Sale newSale(const QString &customer = "K01")
    {
        Sale s;
        s.model = std::make_unique<BillModel>(SalesOutbound::Kind());
        SalesOutbound::Services services;
        auto *printed = &s.printed;
        // Returning true reports the printing as successful, so the sale carries on with the next
        // document.
        services.printDocument = [printed](const Report::Document &document, bool) {
            printed->push_back(document);
            return true;
        };
        s.sale = new SalesOutbound(*s.model, services);
        EXPECT_TRUE(s.model->addNew());
        s.model->header().edit(0, "DWBM", customer);
        return s;
    }
    int sell(Sale &s, const QString &drug, double quantity, double price)
    {
        BillRowSet &lines = s.lines();
        // A new bill starts with a blank line, which the first drug takes. Later calls append a
        // line and make it current before the look-up, because lookupDrug() fills the current
        // line.
        if (!lines.value(lines.currentRow(), "YPBM").toString().isEmpty())
            lines.setCurrentRow(s.model->appendLine());
        EXPECT_TRUE(s.sale->lookupDrug(drug, SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
        const int row = lines.currentRow();
        // Price and quantity are edited after the look-up, so they replace whatever it put on the
        // line.
        lines.edit(row, "DJ", QString::number(price));
        lines.edit(row, "XS", QString::number(quantity));
        return row;
    }
    // Two lines of two categories: 3 × 10 of 西药 (discount allowed), 2 × 6 of 中成药 (no discount).
    Sale twoCategories()
    {
        Sale s = newSale();
        sell(s, "0101001", 3, 10);
        sell(s, "0201001", 2, 6);
        // 3 × 10 + 2 × 6 = 42, so the bill is paid in full.
        s.model->header().edit(0, "SK", "42"); // paid in cash
        EXPECT_TRUE(s.model->save(true)) << prompter().last().toStdString();
        return s;
    }
};

TEST_P(SalesPrintingTest, TheVariablesOfTheTemplatesAnswerFromTheBill)
{
    Sale s = twoCategories();
    db().exec("insert into HY_CARD(CARD,KHBM,STATE) values('C900','K01','在用')");
    // Only the first drug has an insurance entry, and the type is looked up for the current line,
    // which is why row 0 is made current below.
    db().exec("insert into YB_YPXX(ID,YdCode,YbType) values('1','0101001','甲类')");
    BillRowSet &insurance = s.model->insurance();
    insurance.setValue(insurance.appendRow(), "PersonName", "张明");
    s.lines().setCurrentRow(0);
    const struct {
        const char *name;
        QVariant value;
    } cases[] = {
        {"AllRows", 7},
        {"BDZ", 12.0},
        {"KDZ", 30.0},
        {"HYKH", "C900"},
        {"HJ#01", 30.0},
        {"HJ#0201", 12.0},
        {"HJ#03", 0.0},
        {"JSFS#1", 42.0},
        {"JSFS#2", 0.0}, // a method the bill does not use
        {"SFXM", "西药 中成药 "},
        {"SFXM#HH", "西药 \n中成药 \n"},
        // Names padded to the longest top-level name ("医疗器械"), whether it has lines or not.
        {"SFXM#JE", QString("西药   ") + QString::asprintf("%12.2f", 30.0) + "\n中成药  " + QString::asprintf("%12.2f", 12.0) + "\n"},
        {"YB#FL", "甲类"},
        {"YB#PersonName", "张明"},
    };
    // AllRows simply answers the 7 passed as last argument. HJ# adds up a category with its
    // children: HJ#01 finds the 30.00 of the drug filed under 0101, and HJ#03 gives 0 rather than
    // no value.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariant> v = s.sale->printVariable(c.name, s.lines(), 7);
        ASSERT_TRUE(v.has_value());
        // Numbers are compared as doubles because the variant may hold another numeric type; the
        // rest is compared as text, including padding and line breaks.
        if (c.value.typeId() == QMetaType::Double || c.value.typeId() == QMetaType::Int)
            EXPECT_DOUBLE_EQ(v->toDouble(), c.value.toDouble());
        else
            EXPECT_EQ(v->toString(), c.value.toString());
    }
    // An empty optional means that the sale does not know the name, which is different from
    // knowing it with a value of 0.
    EXPECT_FALSE(s.sale->printVariable("DWMC", s.lines(), 7).has_value()); // left to the shared ones
    s.sale->setMemberCard("C123");
    // A card set on the sale takes precedence over C900, the one on file for the customer.
    EXPECT_EQ(s.sale->printVariable("HYKH", s.lines(), 7)->toString(), "C123");
}

TEST_P(SalesPrintingTest, ThePrintedBillShowsTheCategorySubtotalsAndTheSettlementMethods)
{
    Sale s = twoCategories();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(s.sale->printToPdf(dir.filePath("xsd.pdf"), &error)) << error.toStdString();
    const QString text = pdfText(dir.filePath("xsd.pdf")).simplified();
    EXPECT_TRUE(text.contains("分类小计： 西药 30.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("中成药 12.00")) << text.toStdString();
    EXPECT_FALSE(text.contains("医疗器械")) << text.toStdString(); // no line of that category
    EXPECT_TRUE(text.contains("现金：42.00")) << text.toStdString();
    // A settlement method the bill does not use is still printed with 0.00, unlike a category
    // without lines.
    EXPECT_TRUE(text.contains("银行存款：0.00")) << text.toStdString();
}

TEST_P(SalesPrintingTest, EachPageSubtotalsItsOwnLinesWithSevenLinesAPageWhenTheFormatSaysNone)
{
    // Zero lines per page cannot be laid out, so the sale falls back to seven.
    db().exec("update GG_PZ set AllRows=0 where ShortName='XSD'");
    Sale s = newSale();
    double first = 0, second = 0;
    for (int i = 1; i <= 10; ++i) {
        // Line i amounts to i × 10, which gives the pages different subtotals: 10 to 70 make
        // 280.00 on the first, 80 + 90 + 100 make 270.00 on the second.
        sell(s, "0101001", i, 10);
        (i <= 7 ? first : second) += i * 10;
    }
    const Report::Document document = s.sale->layout();
    ASSERT_EQ(document.pageCount(), 2);
    ASSERT_NE(document.pages[0].item("tXJ"), nullptr);
    EXPECT_EQ(document.pages[0].item("tXJ")->text, QString::number(first, 'f', 2));
    EXPECT_EQ(document.pages[1].item("tXJ")->text, QString::number(second, 'f', 2));
}

TEST_P(SalesPrintingTest, PrintingByCategoryAsksPerCategoryAndCancelStops)
{
    struct Case {
        const char *name;
        std::vector<PromptButton> answers;
        std::vector<QString> printed; // the first line's drug of each printed document
    } cases[] = {
        {"both", {PromptButton::Yes, PromptButton::Yes}, {"头孢胶囊", "感冒灵颗粒"}},
        {"skip the first", {PromptButton::No, PromptButton::Yes}, {"感冒灵颗粒"}},
        {"cancel at once", {PromptButton::Cancel}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sale s = twoCategories();
        s.sale->setClassPrint(true);
        // Drops the prompts left from building the bill, so that only those of printing are
        // examined.
        prompter().clear();
        // The answers are queued before print() and used up in the order of the categories.
        for (PromptButton b : c.answers)
            prompter().answer(b);
        s.model->print();
        QStringList questions;
        for (const auto &r : prompter().records())
            if (r.text.startsWith("您确认要打印"))
                questions << r.text;
        // The single-answer case is the cancelled one: it stops after the first question, while
        // Yes and No both lead on to the second category.
        EXPECT_EQ(questions.size(), c.answers.size() == 1 ? 1 : 2);
        EXPECT_EQ(questions.value(0), "您确认要打印【西药】类药品吗?\n\n是->打印 ; 否->打印下一类 ; 取消->退出打印");
        ASSERT_EQ(s.printed.size(), c.printed.size());
        for (size_t i = 0; i < c.printed.size(); ++i) {
            const Report::PageItem *name = s.printed[i].pages.at(0).item("fYPMC");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text, c.printed[i]);
            // The index 1 asks for the second line on the page; it must be absent or blank, or
            // lines of another category have slipped in.
            const Report::PageItem *next = s.printed[i].pages.at(0).item("fYPMC", 1);
            EXPECT_TRUE(!next || next->text.isEmpty()); // one line: one category
        }
        // Each document shows only one category's lines, but the bill itself must hold both again
        // afterwards, even after a cancel.
        EXPECT_EQ(s.lines().rowCount(), 2); // the bill's lines are whole again
    }
}

TEST_P(SalesPrintingTest, TheReviewPassesEveryLineAndTheReviewerSignsTheCurrentOne)
{
    // This has to be set before the bill is built, because it decides what new lines start with.
    env->dm().GlobalSettings.GspCheck = true; // new lines are not passed by default
    Sale s = twoCategories();
    BillRowSet &lines = s.lines();
    EXPECT_TRUE(lines.value(0, "FHJL").toString().isEmpty());
    s.sale->allPassed();
    for (int row = 0; row < lines.rowCount(); ++row) {
        for (const char *c : {"BZQK", "ZLZK", "FHJL"})
            EXPECT_EQ(lines.value(row, c).toString(), "合格");
        EXPECT_EQ(Db::toDateTime(lines.value(row, "FHRQ")).date(), env->dm().WorkDate);
    }
    QString askedPost;
    s.sale->services().signOff = [&askedPost](const QString &, const QString &post, QString &code, QString &name) {
        askedPost = post;
        code = "E01";
        name = "王复核";
        return true;
    };
    lines.setCurrentRow(1);
    EXPECT_TRUE(s.sale->signReview());
    EXPECT_EQ(askedPost, "复核岗");
    EXPECT_EQ(lines.value(1, "FHR2").toString(), "王复核");
    // Signing marks the current line only, unlike allPassed(), which goes through all of them.
    EXPECT_TRUE(lines.value(0, "FHR2").toString().isEmpty());
    s.sale->services().signOff = [](const QString &, const QString &, QString &, QString &) { return false; };
    lines.setCurrentRow(0);
    EXPECT_FALSE(s.sale->signReview());
    // A refused sign-off leaves the reviewer blank on the line that was current.
    EXPECT_TRUE(lines.value(0, "FHR2").toString().isEmpty());
}

VM_INSTANTIATE_DB_TEST(SalesPrintingTest);
