// Random input to every parser that takes text or files from outside: typed numbers, identity
// cards, the barcode box, ini files, receipt and report templates with their expressions, imported
// workbooks and text tables, GBK text, and the replies of the web and insurance peers. Each target
// gets variants of sound inputs for a bounded time: nothing may crash, hang or throw what its
// caller does not catch, and what a parser accepts must be usable (finite numbers, fields that
// fit, conditions that keep the text out of the SQL).
#include "RandomInput.h"

#include "ApiService.h"
#include "ArmyRecords.h"
#include "BarcodeBoxEntry.h"
#include "BillModel.h"
#include "ColorText.h"
#include "CounterWork.h"
#include "CovExcel.h"
#include "DataModule.h"
#include "Decimal.h"
#include "ExcelSheet.h"
#include "ExcelTestParts.h"
#include "FakeHttpServer.h"
#include "Gbk.h"
#include "IdentityCard.h"
#include "IniFile.h"
#include "NationApi.h"
#include "NumberEntry.h"
#include "NumberFormat.h"
#include "ReceiptPrinter.h"
#include "ReceiptTemplate.h"
#include "ReportData.h"
#include "ReportExpression.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "RetailSale.h"
#include "RowSet.h"
#include "TableTransferFiles.h"
#include "TestEnv.h"
#include "TsvFile.h"
#include "VendorCommon.h"
#include "WxCard.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cmath>
#include <mutex>

using randominput::Mutator;

namespace {

// Milliseconds a target normally asks for; each passes its figure through randominput::budgetMs,
// and the vendor targets at the end name smaller ones of their own.
constexpr int kBudgetMs = 1500;

// Gives an empty array when the file cannot be opened. Tests that take seeds from files therefore
// assert that the seed is not empty, since variants of nothing would exercise little. Resource
// paths (":/...") work as well.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes that are not valid UTF-8 become replacement characters here, so the text parsers see odd
// characters but never raw bytes. Raw bytes reach the code under test through files, GBK decoding
// and server replies.
QString text(const QByteArray &b) { return QString::fromUtf8(b); }

// Returns void because ASSERT_TRUE needs that; a failure leaves only this helper, not the calling
// test. The file is closed on return, so the reader that follows finds all the bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncation matters because one path serves many inputs: the tail of a longer one must not
    // stay behind a shorter one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A numeric field of `size` decimals that keeps what it is given.
class Field : public EntryField {
public:
    explicit Field(int decimals) : m_decimals(decimals) {}
    int size() const override { return m_decimals; }
    QString displayLabel() const override { return QStringLiteral("数量"); }
    // Stores without any check of its own, so what the tests find here is exactly what the entry
    // routine let through.
    void assign(const QVariant &value) override { stored = value; }
    // Null until something is assigned, which tells an entry that stored nothing from one that
    // stored 0.
    QVariant stored;

private:
    int m_decimals;
};

// Besides plain numbers these hold forms where parsers differ: full-width and Arabic digits,
// thousands separators, hexadecimal, a bare sign pair, and "nan" and "inf". 2147483648 is one past
// the largest 32-bit int, 1e309 is above the range of a double and 1e-400 below its smallest
// value.
const QByteArrayList kNumbers = {"12.5",  "-0.001", "1e10", "１２", "+3",   "1,234.5", " 7 ",     "0x1F",
                                 "nan",   "inf",    "-inf", "1e309", ".5",  "5.",      "00012",   "99999999999999999999",
                                 "-0",    "2147483648", "+-1", "1.2.3", "٣", "1e-400", "12e", ""};

// Fixture for targets that need no account set. Messages go to a scripted prompter instead of a
// dialog, so a refusal cannot stop the run waiting for an answer.
class Quiet : public testing::Test {
protected:
    void SetUp() override
    {
        // The prompter comes first because the data module is constructed with it.
        prompter = std::make_shared<ScriptedPrompter>();
        dm = std::make_unique<TFormDM>(dir.path(), prompter);
    }
    // Declaration order counts: members are destroyed in reverse, so the data module goes before
    // the prompter and the directory it was given.
    QTemporaryDir dir;
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TFormDM> dm;
};

} // namespace

// A fake peer on 127.0.0.1 whose every answer is the body last given.
class Peer {
public:
    int port() const { return m_server.port(); }
    void answer(const QByteArray &body)
    {
        // The test sets the body while the server's handler may be reading it, so both sides take
        // the same lock.
        std::lock_guard lock(m_mutex);
        m_body = body;
    }

private:
    // The mutex and the body stand before the server, whose handler uses them: they exist before
    // it starts and are destroyed after it.
    std::mutex m_mutex;
    QByteArray m_body;
    // The status is 200 whatever the body, so each reply gets as far as the parser instead of
    // being turned away as an HTTP failure.
    vmtest::FakeHttpServer m_server{[this](const vmtest::HttpRequest &) {
        std::lock_guard lock(m_mutex);
        return vmtest::HttpAnswer{200, m_body};
    }};
};

// Gives the targets without a database a suite name of their own; those that need an account set
// belong to InputFuzzDbTest.
class InputFuzzTest : public Quiet {};

TEST_F(InputFuzzTest, NumberEntryAcceptsOnlyFiniteNumbersThatFitTheirField)
{
    // The added fragments are the ones number parsing turns on: exponents, signs, separators, a
    // full-width digit, the infinity sign and a no-break space in UTF-8.
    Mutator m(kNumbers, {"e", "E", ".", "-", "+", " ", "9", "0", ",", "\t", "１", "∞", "\xc2\xa0"});
    randominput::drive("number entry", m, kNumbers, [&](const QByteArray &input) {
        const QString t = text(input);
        double d = 0;
        // "inf" or "1e309" may be refused, but must not be accepted as an infinity that later sums
        // would carry along.
        if (DMForm::TryTextToFloat(t, d)) {
            EXPECT_TRUE(std::isfinite(d)) << input.constData();
        }
        int i = 0;
        DMForm::TryTextToInt(t, i);
        // Here a refusal must yield the fallback 0, so the result has to be finite for every
        // input, not only for accepted ones.
        EXPECT_TRUE(std::isfinite(DMForm::StrToFloatOr(t, 0))) << input.constData();
        DMForm::StrToIntOr(t, 0);
        DMForm::IsNumber(t);
        for (int decimals : {0, 2, 4}) {
            Field f(decimals);
            // Only a value that was really stored is measured; an entry that was refused or left
            // the field empty has nothing to check.
            if (!DMForm::SetFieldFromText(f, t, QString()) && !f.stored.isNull()) {
                const double v = f.stored.toDouble();
                EXPECT_TRUE(std::isfinite(v)) << input.constData();
                // Twelve digits are shared between both sides of the point: with 0 decimals the
                // value must stay below 10^12, with 2 below 10^10 and with 4 below 10^8.
                EXPECT_LT(std::abs(v), std::pow(10.0, 12 - decimals)) << input.constData();
            }
            // The integer entry is only required to return; its own field keeps it from disturbing
            // the value checked above.
            Field n(0);
            DMForm::SetIntFieldFromText(n, t, QString());
        }
        Decimal::fromVariant(t);
        DMForm::FormatNumberText(t, 10, 2, true);
        quint32 rgb = 0;
        DMForm::ColorFromText(t, rgb);
        // Drops the messages of this input, so that they do not pile up over thousands of
        // variants.
        prompter->clear();
    }, randominput::budgetMs(kBudgetMs));
}

TEST_F(InputFuzzTest, IdentityCardsAreCheckedWithoutFault)
{
    // The seeds sit at the edges of the rules. By the card standard the first 17 digits of the
    // first one have the weighted sum 126, and 126 mod 11 = 5 calls for the check digit 7, so it
    // is sound while the second, ending in X, is not. Others have the old 15-digit form, 16
    // digits, or a 29 February in 1900 or 2013, which were not leap years.
    const QByteArrayList seeds = {"110101199001011237", "11010119900101123X", "110101900101123", "11010119000229123x",
                                  "110101201302291234", "1101011990010112", ""};
    Mutator m(seeds, {"X", "x", "0", "9", "19", "20", "0229", "1231", "1301", "\xe4\xb8\x80"});
    randominput::drive("identity cards", m, seeds, [&](const QByteArray &input) {
        const QString t = text(input);
        QString message;
        BLL_1::CheckIdCardNumber(t, message);
        // The empty message is the sign of acceptance, and an accepted card must have one of the
        // two lengths in use.
        if (message.isEmpty()) {
            EXPECT_TRUE(t.size() == 15 || t.size() == 18) << input.constData();
        }
        // left(17) may be shorter than 17 characters or hold no digits at all; the routine has to
        // bear that, and a null character is then passed over below.
        const QChar check = BLL_1::IdCardCheckDigit(t.left(17));
        // Only accepted cards of 18 characters are compared, as the 15-digit form carries no check
        // digit. The length test also makes at(17) valid.
        if (!check.isNull() && t.size() == 18 && message.isEmpty()) {
            // Upper case on the card's side, because a typed "x" stands for the same check
            // character as "X".
            EXPECT_EQ(check, t.at(17).toUpper()) << input.constData();
        }
    }, randominput::budgetMs(kBudgetMs));
}

TEST_F(InputFuzzTest, TheBarcodeBoxClassifiesAnyTextAndKeepsItOutOfTheSql)
{
    const QByteArrayList seeds = {"6901234567890", "+3",  "12.50", "01", "81234567890123456789", "1234567890123456",
                                  "A1，B2-C3-D4-E5-F6", "https://x.cn/code?id=ABC/123=456", "amxl", "国药准字H10"};
    // No payment methods at all: the short-code test has to cope with an empty list and leave
    // `row` usable.
    const Db::Rows methods = {};
    // Quotes, wildcards, backslashes, comment dashes and semicolons are included because this text
    // ends in a search condition.
    Mutator m(seeds, {"+", ".", "=", "?", "/", "'", "%", "_", "\\", "，", "-", "8", "1", "--", ";"});
    randominput::drive("barcode box", m, seeds, [&](const QByteArray &input) {
        const QString t = text(input);
        int row = -1;
        DMForm::IsPaymentShortCode(t, methods, row);
        DMForm::IsPriceEntry(t);
        DMForm::IsQuantityEntry(t);
        DMForm::IsTraceCode(t);
        DMForm::IsCompositeCode(t);
        DMForm::ExtractCodeFromUrl(t);
        // Each input is tried in both dialects and for every kind of entry, whatever it looks
        // like, since a condition must hold up even when the text does not suit its kind.
        for (Db::Kind kind : {Db::Kind::SQLite, Db::Kind::PostgreSQL})
            for (DrugEntry entry : {DrugEntry::PickList, DrugEntry::Typed, DrugEntry::BarcodeText, DrugEntry::TraceCode}) {
                const SqlCondition c = DMForm::DrugEntryCondition(Db::Dialect(kind), entry, t, "Y.");
                // a typed quote never reaches the statement's text (short texts may match its own quoting)
                if (t.contains('\'') && t.size() >= 6) {
                    EXPECT_FALSE(c.text.contains(t)) << input.constData();
                }
            }
    }, randominput::budgetMs(kBudgetMs));
}

TEST_F(InputFuzzTest, IniFilesOfAnyBytesAreReadAndWrittenBack)
{
    // The seeds differ in line ends, encoding, byte order mark and blanks around the equals sign,
    // and one has a comment line.
    const QByteArrayList seeds = {"[POS]\nLJ=1\nDY=0\n[screen]\nLX=2\n", "[Public]\r\nXPPort=LPT1\r\n",
                                  Gbk::encode("[提示]\r\n名称=大药房\r\n"), "\xef\xbb\xbf[A]\nB = 3.5 \n;c\n"};
    Mutator m(seeds, {"[", "]", "=", "\n", "\r\n", ";", "\xef\xbb\xbf", "\xff", "\xc0", " "});
    const QString path = dir.filePath("fuzz.ini");
    randominput::drive("ini files", m, seeds, [&](const QByteArray &input) {
        writeFile(path, input);
        // The file is written once per input, so the Gbk pass opens what the Utf8 pass has already
        // saved. Each encoding thus has to take bytes that are foreign to it.
        for (IniFile::Encoding e : {IniFile::Encoding::Utf8, IniFile::Encoding::Gbk}) {
            IniFile ini(path, e);
            ini.ReadString("POS", "LJ");
            ini.ReadInteger("screen", "LX", 1);
            ini.ReadFloat("A", "B", 0);
            ini.ReadBool("Public", "XPPort");
            ini.WriteString("POS", "DY", "1");
            // A second object is opened while the first still exists, so the value must have come
            // through the file and not from the first object's memory.
            IniFile again(path, e);
            // The input is shown in Base64 because it may hold bytes that cannot be printed.
            EXPECT_EQ(again.ReadString("POS", "DY"), "1") << input.toBase64().constData();
        }
    }, randominput::budgetMs(kBudgetMs), 3000);
}

TEST_F(InputFuzzTest, ReceiptTemplatesOfAnyBytesLoadAndExpand)
{
    const QByteArray shipped = RetailSale::DefaultTemplate();
    // The second seed claims 99999 lines but has one, and asks for a negative and an enormous
    // column width; neither the count nor the widths may be trusted by the code that expands them.
    const QByteArrayList seeds = {shipped, "[Data]\r\nCount=99999\r\nD0=[ypmc,-5][sl,999999999]\r\n"};
    Mutator m(seeds, {"[", "]", ",", "Count=", "T0=", "D0=", "[ypmc,", "[sl,3]", "-1", "\r\n", "99999999999"});
    const QString path = dir.filePath("fuzz.jcf");
    MapRowSet header, detail;
    // appendRow gives the index of the new row, 0 here, which the next line then uses directly.
    header.setValue(header.appendRow(), "id", "XS001");
    header.setValue(0, "zhj", 12.5);
    for (int i = 0; i < 3; ++i) {
        const int r = detail.appendRow();
        detail.setValue(r, "ypmc", "阿莫西林胶囊");
        detail.setValue(r, "sl", i + 1);
        detail.setValue(r, "je", 4.5 * (i + 1));
    }
    randominput::drive("receipt templates", m, seeds, [&](const QByteArray &input) {
        writeFile(path, input);
        // No object means that the file was not taken as a template. The return ends only this
        // input, and the driver goes on with the next.
        std::unique_ptr<IniFile> ini = ReceiptTemplate::Open(path);
        if (!ini)
            return;
        ReceiptTemplate::Load(*ini);
        QStringList lines;
        // Each section's keys begin with its first letter, so "Title" is read with the prefix T
        // (T0=...) and "Data" with D (D0=...).
        for (const char *section : {"Title", "Data", "Footer"})
            lines << ReceiptTemplate::Lines(*ini, section, QString(section).left(1));
        // The start of the input is also expanded as a line by itself, so damaged placeholders
        // reach the expansion even when the section around them is no longer found. The cut at 200
        // bytes may split a two-byte character, which the decoding has to bear.
        lines << Gbk::decode(input.left(200));
        for (const QString &line : lines) {
            try {
                // Only ReceiptError is caught, per line, so one bad line does not keep the
                // following ones from being tried; any other exception ends the test as a failure.
                DMForm::ExpandReceiptLine(header, detail, line);
            } catch (const DMForm::ReceiptError &) { // told to the operator as the print's failure
            }
        }
    }, randominput::budgetMs(kBudgetMs), 3000);
}

TEST_F(InputFuzzTest, ReportTemplatesAndTheirExpressionsOfAnyTextParseLayOutOrSayWhy)
{
    // The seeds are templates from the program's own resources, so the variants start from layouts
    // with real bands and expressions.
    const QByteArrayList seeds = {fileBytes(":/retail/templates/CFD.xml"), fileBytes(":/retail/templates/JBD.xml")};
    ASSERT_FALSE(seeds.at(0).isEmpty());
    // Zero, negative and huge sizes are among the fragments because a layout that advances by a
    // band's height could otherwise loop without end or ask for endless pages.
    Mutator m(seeds, {"<band", "</band>", "height=\"0\"", "height=\"-5\"", "[SUM([MX.\"JE\"])]", "[", "]", "\"",
                      "<element", "width=\"99999999\"", "rows=\"0\"", "&amp;", "<!--", "]]>"});
    Report::ReportData data;
    data.setVariable("ID", "CF001");
    data.setVariable("ZHJ", 12.5);
    // The name MX and the column JE match the fragment [SUM([MX."JE"])], so a mutated template can
    // still meet data: three lines of 4.5, 9 and 13.5.
    auto lines = std::make_shared<Report::TableDataset>();
    for (int i = 0; i < 3; ++i)
        lines->addRow(QVariantMap{{"YPMC", "阿莫西林胶囊"}, {"SL", i + 1}, {"JE", 4.5 * (i + 1)}});
    data.addDataset("MX", lines);
    randominput::drive("report templates", m, seeds, [&](const QByteArray &input) {
        try {
            // Parsing and layout share one try block, since a template that parses may still fail
            // on an expression when it is laid out.
            const Report::Template tpl = Report::Template::fromXml(input);
            Report::LayoutOptions o;
            // A fixed time keeps the layout of a given input the same from run to run.
            o.now = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
            Report::layoutReport(tpl, data, o);
        } catch (const Report::TemplateError &) {
        } catch (const Report::ExpressionError &) {
        }
    }, randominput::budgetMs(kBudgetMs), 4000);
}

namespace {

// Names as a bill's print reads them: a few known, every other one refused.
class Context : public Report::EvalContext {
public:
    QVariant reference(const QString &dataset, const QString &field) override
    {
        // ZHJ is known only without a dataset, while JE is answered for any dataset; both ignore
        // case. "[ZHJ]*2+1" thus comes to 26.
        if (dataset.isEmpty() && field.compare("ZHJ", Qt::CaseInsensitive) == 0)
            return 12.5;
        // The value depends on the current row, 4.5 for row 0 and 13.5 for row 2, so an aggregate
        // that moves the row meets different amounts.
        if (field.compare("JE", Qt::CaseInsensitive) == 0)
            return 4.5 * (m_row + 1);
        // Refusing an unknown name with ExpressionError puts it among the outcomes the tests
        // accept; returning an empty value would hide this path.
        throw Report::ExpressionError(QStringLiteral("未知的名称：") + field);
    }
    // Every scope gets the same range, so scope handling is exercised without a real layout behind
    // it.
    Report::RowRange aggregateRange(Report::AggregateScope) override { return {0, 3}; }
    int row() const override { return m_row; }
    void setRow(int row) override { m_row = row; }

private:
    int m_row = 0;
};

} // namespace

TEST_F(InputFuzzTest, ExpressionsOfAnyTextParseAndEvaluateOrSayWhy)
{
    // The seeds mix bare expressions, text with embedded ones, and broken input such as an
    // unclosed quote or brackets that never end.
    const QByteArrayList seeds = {"[ZHJ]*2+1", "[SUM([MX.\"JE\"])]", "IIF([ZHJ]>10,'大','小')", "合计:[ZHJ] 元",
                                  "[FormatFloat('0.00',[ZHJ])]", "[[[[", "'unterminated", "[COPY('abc',2,1)]"};
    Mutator m(seeds, {"[", "]", "(", ")", "'", "\"", "+", "-", "*", "/", "MX.", "SUM(", "IIF(", ",", "0", "1e308",
                      "DIV", "MOD", "<>", "AND", "NOT"});
    randominput::drive("expressions", m, seeds, [&](const QByteArray &input) {
        const QString t = text(input);
        // A new context for each input, so a row moved by an earlier aggregate does not carry over
        // to the next one.
        Context c;
        try {
            Report::Expression::parse(t).evaluate(c);
        } catch (const Report::ExpressionError &) {
        }
        // A separate try block: text such as "合计:[ZHJ] 元" may be refused as an expression and must
        // still be tried as a text template.
        try {
            QStringList problems;
            Report::TextTemplate::parse(t).evaluate(c, QString(), &problems);
        } catch (const Report::ExpressionError &) {
        }
    }, randominput::budgetMs(kBudgetMs));
}

TEST_F(InputFuzzTest, ImportedWorkbooksOfAnyContentAreReadOrRefusedWithAReason)
{
    // the parts of a workbook, each varied on its own, then packed as a workbook is
    const QByteArrayList sheets = {
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>数量</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"1\"><v>45123.5</v></c></row>"
        "<row r=\"3\"><c r=\"XFD3\" t=\"b\"><v>1</v></c><c r=\"C3\" t=\"e\"><v>#N/A</v></c></row></sheetData>"};
    // The second string is split into two runs that have to be joined: cell A2 refers to index 1
    // and so reads "Y001".
    const QByteArrayList strings = {"<si><t>药品编码</t></si><si><r><t>Y0</t></r><r><t>01</t></r></si>"};
    // Style 1 of cell B2 leads to the second xf and its custom date format, which makes the number
    // 45123.5 read as 2023-07-16 12:00.
    const QByteArrayList styles = {"<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd hh:mm\"/></numFmts>"
                                   "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>"};
    // Indexes such as 99999999 and -1 point outside the string and style tables, and the cell
    // names and entities are ones a reader must refuse or bound.
    const QByteArrayList tokens = {"<row r=\"", "<c r=\"", "\"/>", "</c>", "<v>", "</v>", "t=\"s\"", "s=\"", "99999999",
                                   "-1", "A0", "ZZZZZZ1", "<si>", "</si>", "&#0;", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>"};
    Mutator sheet(sheets, tokens, 1), string(strings, tokens, 2), style(styles, tokens, 3);
    const QString path = dir.filePath("fuzz.xlsx");
    // The driver's own input is ignored in this run: the body takes its variants from the three
    // mutators, so a single empty seed is enough.
    const QByteArrayList plain = {QByteArray()};
    randominput::drive("imported .xlsx workbooks", sheet, plain, [&](const QByteArray &) {
        // Packed afresh for each input, the archive itself stays sound, so the damage is met by
        // the XML reading and not already by the unzipping.
        ASSERT_TRUE(exceltest::writeZip(path, exceltest::workbookParts(sheet.next(), string.next(), style.next())));
        try {
            const ExcelSheet s = ExcelSheet::read(path);
            // Reading every cell matters as much as opening the file: a bad string or style index
            // may only be met when its value is asked for.
            for (int r = 0; r < s.rowCount(); ++r)
                for (int c = 0; c < s.columns().size(); ++c)
                    s.value(r, c);
        } catch (const ExcelError &) {
        }
    }, randominput::budgetMs(kBudgetMs));

    // whole files of bytes: a legacy workbook, a zip cut or flipped, any bytes at all
    ASSERT_TRUE(exceltest::writeZip(path, exceltest::workbookParts(sheets.at(0), strings.at(0), styles.at(0))));
    const QByteArrayList files = {fileBytes(QStringLiteral(VM_TEST_DATA "/import-sample.xls")), fileBytes(path)};
    ASSERT_FALSE(files.at(0).isEmpty());
    // The zero bytes are built with a length, because a plain literal would end at its first zero.
    Mutator bytes(files, {"PK\x03\x04", "\xd0\xcf\x11\xe0", "\xff\xff\xff\xff", QByteArray(8, '\0')});
    // Both kinds of content arrive under the .xls name, so a reader that went by the extension
    // alone would be given the wrong format.
    const QString other = dir.filePath("fuzz.xls");
    randominput::drive("imported workbook files", bytes, files, [&](const QByteArray &input) {
        writeFile(other, input);
        try {
            const ExcelSheet s = ExcelSheet::read(other);
            for (int r = 0; r < s.rowCount(); ++r)
                s.value(r, 0);
        } catch (const ExcelError &) {
        }
    }, randominput::budgetMs(kBudgetMs), 20000);
}

TEST_F(InputFuzzTest, TextTablesAndGbkTextOfAnyBytesAreReadOrRefusedWithAReason)
{
    // The first table holds escapes for tab, line end and backslash beside the \N mark; the last
    // has a row with fewer fields than its heading.
    const QByteArrayList seeds = {"BM\tMC\tLSJ\nY001\t阿莫西林\t4.5\nY002\t\\N\t\\t\\n\\\\\n", Gbk::encode("编码\t名称\n01\t现金\n"),
                                  "a\tb\n1\n"};
    // The high bytes break GBK in different ways: one is no lead byte, one pair has a second byte
    // outside the GBK range, and one lead byte may end up with nothing after it.
    Mutator m(seeds, {"\t", "\n", "\r\n", "\\", "\\N", "\\t", "\xff", "\x81\x30", "\xa1"});
    randominput::drive("text tables and GBK", m, seeds, [&](const QByteArray &input) {
        try {
            TsvFile::parse(Gbk::decodeUtf8OrGbk(input));
        } catch (const std::runtime_error &) {
        }
        const QString decoded = Gbk::decode(input);
        Gbk::byteWidth(decoded);
        // what comes back in GBK decodes to the same text wherever GBK can hold it
        const QByteArray encoded = Gbk::encode(decoded);
        // The comparison starts from the re-encoded bytes and not from the input, because a stray
        // byte need not survive its first decoding. After one round the bytes must no longer
        // change.
        EXPECT_EQ(Gbk::encode(Gbk::decode(encoded)), encoded) << input.toBase64().constData();
    }, randominput::budgetMs(kBudgetMs));
}

TEST_F(InputFuzzTest, WebRepliesOfAnyBodyLeaveTheCouponUnusedOrWorthAFiniteAmount)
{
    Peer server;
    dm->GlobalSettings.msgCodeId = QStringLiteral("wx-shop");
    // Points the service at the local peer by its port, so no request leaves the machine.
    dm->InstallSettings.MakerWebApiBase = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    // The amount comes once as text and once as a number, as both forms have to be understood; the
    // other seeds carry no amount.
    const QByteArrayList seeds = {R"({"retcode":"1","privateInfo":{"reduce_cost":"12.5"}})",
                                  R"({"privateInfo":{"reduce_cost":30}})", R"({"retcode":"0","retmsg":"已核销"})",
                                  R"({"errcode":0,"card":{"card_type":"CASH"}})"};
    // -1e999 and 1e400 are written like numbers but lie outside the range of a double, the
    // likeliest way for an infinite coupon value to arise.
    Mutator m(seeds, {"{", "}", "[", "]", "\"", ":", ",", "null", "-1e999", "1e400", "\"NaN\"", "true", "\\u0000"});
    randominput::drive("web replies", m, seeds, [&](const QByteArray &input) {
        server.answer(input);
        double value = 0;
        // The amount counts only when the call reports success; a refused coupon is a sound
        // outcome.
        if (WxCard::CouponValue(QStringLiteral("123456789012"), value)) {
            EXPECT_TRUE(std::isfinite(value)) << input.constData();
        }
        WxCard::QueryCardInfo(QStringLiteral("123456789012"), QStringLiteral("1"));
        prompter->clear();
    }, randominput::budgetMs(kBudgetMs), 400);
}

TEST_F(InputFuzzTest, VendorXmlNestedAsDeepAsAReplyCanHoldParsesOrIsRefused)
{
    // 65536 / 3 gives 21845 levels. A parser that called itself once per level could run out of
    // stack at such a depth, and so could the release of a tree nested that deep.
    const int depth = (1 << 16) / 3; // the longest answer the driver makes, all open marks
    const QString open = QStringLiteral("<a>").repeated(depth);
    // The result is dropped at the end of this statement, so taking the deep tree apart is tested
    // along with building it.
    EXPECT_TRUE(Vendor::ParseXml(open + QStringLiteral("</a>").repeated(depth)).has_value());
    // The same depth without any closing mark must end in a refusal, not in a partial tree.
    EXPECT_FALSE(Vendor::ParseXml(open).has_value());
}

class InputFuzzDbTest : public vmtest::DbTest {};

TEST_P(InputFuzzDbTest, InsuranceRepliesOfAnyBodyAreNormalisedOrRefusedWithTheirText)
{
    Peer server;
    TGlobalSettings &g = env->dm().GlobalSettings;
    g.YBUserId = "H61010000001";
    g.YBUserName = "康民大药房";
    g.YBCenterCode = "610100";
    g.YBAppId = "app-1";
    g.YBSecret = "secret-1";
    // The service address is the only route to the peer, so it has to be set before the first
    // transaction is posted.
    g.YBServiceAddress = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    TYB_NationApi api;
    api.SignNo = "SN1";
    // `retdata` is JSON text inside a JSON string, so it is parsed twice. The seeds also give the
    // return code as text and as a number, a "null" payload and a body that is no JSON at all.
    const QByteArrayList seeds = {R"({"retcode":"1","retmsg":"成功","retdata":"{\"feedetail\":[{\"opsp_dise_code\":\"M1\"}]}"})",
                                  R"({"retcode":"0","retmsg":"参数错误","retdata":""})",
                                  R"({"retcode":1,"retdata":"null"})", "not json"};
    // The escaped quote is listed apart from the plain one because it damages the inner JSON while
    // the outer reply may stay sound.
    Mutator m(seeds, {"{", "}", "[", "]", "\\\"", "\"", ":", ",", "null", "retcode", "retdata", "output", "1e999"});
    randominput::drive("insurance replies", m, seeds, [&](const QByteArray &input) {
        server.answer(input);
        const QJsonObject r = api.PostNationTransaction("5301", {});
        // Callers decide by `retcode`, so it has to be present even when the body was "not json".
        EXPECT_TRUE(r.contains("retcode")) << input.constData();
        // Goes one step further than the post itself and reads the list inside the payload, with
        // the same body as its answer.
        api.ChronicDiseases("P1");
        env->prompter().clear();
    }, randominput::budgetMs(kBudgetMs), 400);
}

TEST_P(InputFuzzDbTest, TheCountersBarcodeBoxTakesAnyScanOrTypedText)
{
    // Stock is needed for the scans to add lines: without it the seeds would only reach the
    // refusals.
    ASSERT_EQ(CounterWork::OpenDay(env->dm(), {"B1"}, 50), QString());
    BillModel model(RetailSale::Kind());
    RetailSale *sale = new RetailSale(model);
    // One bill takes the inputs one after another, so each entry, a quantity such as "+3" for
    // example, meets the lines that earlier ones left.
    ASSERT_TRUE(sale->newBill());
    const QByteArrayList seeds = {"6901234567890", "Y001", "+3", "4.50", "01", "81234567890123456789", "yp", "药品",
                                  "https://x.cn/q?c=6901234567890"};
    Mutator m(seeds, {"+", ".", "'", "%", "_", "\\", "6901234567890", "-", "=", "?", "/", "0", "9"});
    randominput::drive("counter barcode box", m, seeds, [&](const QByteArray &input) {
        sale->sale().barcodeEntered(text(input));
        if (model.lines().rowCount() > 20) { // a long bill costs every scan more: start again
            ASSERT_TRUE(sale->newBill());
        }
        env->prompter().clear();
    }, randominput::budgetMs(kBudgetMs), 3000);
}

TEST_P(InputFuzzDbTest, WebApiRepliesOfAnyBodyGiveTheirResultOrTheirMessage)
{
    Peer server;
    // Requests to the invented host names below are handed to the peer as their proxy, so the
    // names need not resolve. Declared after the server, the scope ends before the server does.
    const vmtest::HttpProxyScope proxy(server.port());
    TFormDM &dm = env->dm();
    // The domains are filled from index 1 to 5; index 0 is left as it is.
    for (int i = 1; i <= 5; ++i)
        dm.InstallSettings.MakerDomain[i] = QStringLiteral("maker%1.test").arg(i);
    dm.InstallSettings.DrugTraceBase = QStringLiteral("http://trace.test/api/DrugTrace/");
    dm.GlobalSettings.AppId = QStringLiteral("app1");
    dm.GlobalSettings.alihealth_ent_id = QStringLiteral("E1");
    // The seeds cover the reply shapes of the different services: `message` occurs as a list, as
    // text that holds a list, and as a plain error text.
    const QByteArrayList seeds = {
        R"({"retcode":1,"retitem":{"name":"处方一"},"retval":57})",
        R"({"retcode":0,"retmsg":"未授权"})",
        R"({"retcode":200,"retdata":{"batch_no":"B1","manufacture_date":"2023-01-01","product_name":"感冒灵"}})",
        R"({"code":0,"message":[{"billType":"101","billId":"B1","storeInOutDate":"2024-03-01","refEntId":"R1"}]})",
        R"({"code":0,"message":"[{\"billType\":\"102\",\"billId\":\"B2\"}]"})",
        R"({"code":1,"message":"单位不存在"})",
        R"({"ip":"10.0.0.8","retcode":1})",
        ""};
    Mutator m(seeds, {"{", "}", "[", "]", "\"", "\\\"", ":", ",", "null", "1e999", "-1", "\"retcode\"", "\"code\"",
                      "\"message\"", "\"retdata\"", "\\u0000"});
    // the sound replies reach their parsers
    server.answer(seeds.at(0));
    // Establishes that the settings and the proxy lead to the parsers; if they did not, every
    // random reply below would pass without being read.
    EXPECT_EQ(ApiService::GetPrescriptionInfo("P1").value("name").toString(), QStringLiteral("处方一"));
    server.answer(seeds.at(2));
    QString batch, made, expires;
    EXPECT_TRUE(ApiService::GetTraceCodeBatch("81", "", batch, made, expires));
    EXPECT_EQ(batch, "B1");
    // This reply carries its list as JSON text within a string, and its one bill must still become
    // one row.
    server.answer(seeds.at(4));
    MapRowSet list;
    EXPECT_TRUE(ApiService::GetUpstreamOutboundList("2024-03-01", "2024-03-31", "E1", list));
    EXPECT_EQ(list.rowCount(), 1);
    randominput::drive("web API replies", m, seeds, [&](const QByteArray &input) {
        server.answer(input);
        // each call either gives its result, shows its message or throws the transfer's error
        const std::function<void()> calls[] = {
            [] { ApiService::GetPrescriptionInfo("P1"); },
            [] {
                int total = -1;
                ApiService::UploadProductsPage(1, 10, total);
            },
            [&] { // a refused look-up leaves nothing of the reply behind
                // Filled with "x" beforehand, so an output that a refusal forgets to clear shows
                // up in the joined text.
                QString a = "x", b = "x", c = "x";
                if (!ApiService::GetTraceCodeBatch("81", "", a, b, c)) {
                    EXPECT_EQ(a + b + c, QString()) << input.constData();
                }
            },
            [&] {
                // The same check for seven outputs: their joined text is empty only if each one
                // is.
                QString o[7] = {"x", "x", "x", "x", "x", "x", "x"};
                if (!ApiService::GetTraceCodeDrugInfo("81", "", o[0], o[1], o[2], o[3], o[4], o[5], o[6])) {
                    EXPECT_EQ(QStringList(std::begin(o), std::end(o)).join(QString()), QString()) << input.constData();
                }
            },
            [] { ApiService::GetSupervisionUnitId("某某药业"); },
            [&] {
                MapRowSet rows;
                const bool ok = ApiService::GetUpstreamOutboundList("2024-03-01", "2024-03-31", "E1", rows);
                // Either the list is accepted or it holds no rows; half-read rows beside a refusal
                // would look like a result.
                EXPECT_TRUE(ok || rows.rowCount() == 0) << input.constData();
                if (ok && rows.rowCount() > 0) {
                    // A list with rows must stand on its first one, so a caller can read the
                    // current row straight away.
                    EXPECT_EQ(rows.currentRow(), 0) << input.constData();
                }
            },
            [] {
                QString reply;
                ApiService::GetOutboundCodes("101", "B1", "R1", reply);
            },
            [] {
                // A host and a port joined by a comma, in a variable made anew for each input
                // because the call is given the variable itself.
                QString name = QStringLiteral("shop.org,5432");
                ApiService::ResolveDynamicServer(name);
            },
        };
        for (const std::function<void()> &call : calls) {
            // Caught per call, so a transfer error in one service does not keep the others from
            // seeing this reply.
            try {
                call();
            } catch (const ApiService::HttpError &) {
            }
            env->prompter().clear();
        }
    }, randominput::budgetMs(kBudgetMs), 2000);
}

TEST_F(InputFuzzTest, TableTransferFilesOfAnyBytesAreReadOrRefusedWithAReason)
{
    using namespace TableTransfer;
    TableRows rows;
    rows.columns = {{"BM", ColumnType::Text, 20}, {"SL", ColumnType::Integer}, {"JE", ColumnType::Number, 12, 2},
                    {"RQ", ColumnType::DateTime}};
    // The rows hold what a format can lose: nulls, a tab and quotes inside a text, a leap day, and
    // 2147483648, which no longer fits a signed 32-bit integer.
    rows.rows = {{"Y001", qlonglong(3), 4.5, "2024-03-01 09:00:00"}, {QVariant(), qlonglong(-1), 0.0, QVariant()},
                 {"阿莫西林\t\"胶囊\"", qlonglong(2147483648LL), 1e10, "2024-02-29"}};
    const struct {
        const char *name;
        FileKind kind;
        QByteArrayList tokens;
    } kinds[] = {
        {"dBASE tables", FileKind::Dbf, {"\x03", "\x0d", "\x1a", "\xff\xff", QByteArray(4, '\0'), "C", "N", "D", "*", " "}},
        {"table files", FileKind::Table, {"\t", "\n", "\r\n", "\\N", "\\t", "\\", "\xff", "\xef\xbb\xbf"}},
    };
    for (const auto &k : kinds) {
        const QString path = FilePath(dir.path(), QStringLiteral("BM_YP"), k.kind);
        // The seed comes from the program's own writer, so the variants start from a file its
        // reader accepts. It is read into memory before the loop overwrites the same path.
        ASSERT_NO_THROW(WriteFile(path, k.kind, rows));
        const QByteArrayList seeds = {fileBytes(path)};
        ASSERT_FALSE(seeds.at(0).isEmpty());
        Mutator m(seeds, k.tokens);
        randominput::drive(k.name, m, seeds, [&](const QByteArray &input) {
            writeFile(path, input);
            try {
                const TableRows read = ReadFile(path, k.kind);
                for (const QVariantList &row : read.rows) {
                    // A row may be short, but a value beyond the last column would have no column
                    // to belong to.
                    EXPECT_LE(row.size(), int(read.columns.size())) << input.toBase64().constData();
                    for (const QVariant &v : row)
                        if (v.typeId() == QMetaType::Double) {
                            EXPECT_TRUE(std::isfinite(v.toDouble())) << input.toBase64().constData();
                        }
                }
            } catch (const FileError &e) {
                // A refusal without a text would leave the operator with an empty message.
                EXPECT_FALSE(e.message().isEmpty());
            }
        }, randominput::budgetMs(kBudgetMs), 3000);
    }
}

TEST_F(InputFuzzTest, ADbfHeaderNamingMoreRecordsThanTheFileHoldsIsRefusedAtOnce)
{
    using namespace TableTransfer;
    TableRows rows;
    rows.columns = {{"BM", ColumnType::Text, 20}};
    rows.rows = {{"Y001"}, {"Y002"}};
    const QString path = FilePath(dir.path(), QStringLiteral("BM_YP"), FileKind::Dbf);
    ASSERT_NO_THROW(WriteFile(path, FileKind::Dbf, rows));
    const QByteArray sound = fileBytes(path);
    // The undamaged file must read first; otherwise the refusals below could have some cause other
    // than the count.
    ASSERT_EQ(ReadFile(path, FileKind::Dbf).rows.size(), 2u);
    // the record count of the header (bytes 4 to 7, little-endian): 524291, as a fuzzed file
    // once had, took minutes of failed reads; 3 is one record past the end
    for (const quint32 count : {quint32(524291), quint32(3), quint32(0x7fffffff), quint32(0xffffffff)}) {
        SCOPED_TRACE(count);
        QByteArray damaged = sound;
        for (int i = 0; i < 4; ++i)
            damaged[4 + i] = char((count >> (8 * i)) & 0xff);
        writeFile(path, damaged);
        try {
            ReadFile(path, FileKind::Dbf);
            // Reached only when the read returned normally, which is the failure here.
            ADD_FAILURE() << "read";
        } catch (const FileError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("已损坏"))) << e.message().toStdString();
        }
    }
}

// Only the parameterised suite needs this; the TEST_F targets run once without it.
VM_INSTANTIATE_DB_TEST(InputFuzzDbTest);

namespace {

// The reply languages of the regional insurers: fields at a separator, records at another.
struct VendorLanguage {
    const char *name;
    // Separators are strings because they may be longer than one character, such as "%%".
    QString record, field;
    QByteArrayList seeds;
};

} // namespace

TEST_F(InputFuzzTest, VendorReplyTextsSplitIntoFieldsAndAmountsAreFiniteOrRefused)
{
    const VendorLanguage languages[] = {
        {"东软(重庆) records", "$", "|", {"0|张三|1234.50|\"a\"\"b\"|$1|李四| 2.5 |$", "$$|", "\"unclosed|1"}},
        {"中软 records", ";", "|", {"X01|阿莫西林|4.50;X02|\"a;b\"|1e3;", ";;"}},
        {"浙大网新 fields", "~", "%%", {"0~ok~~~~1%%2%%3.5%%~", "~~~"}},
        {"万达 and 哈工大 fields", "\n", "|", {"1|12.5|0|6.25|\r\n", "|||"}},
        {"银海 rows", "\n", ",", {"X01,阿莫西林,4.5\tX02,\"头孢\",1\n", ",\n,"}},
    };
    // Each language has its own 300 ms, so the five together take about as long as one ordinary
    // target.
    for (const VendorLanguage &l : languages) {
        // The language's own separators are among the fragments, so records and fields get split,
        // joined and emptied at the places that matter.
        Mutator m(l.seeds, {l.record.toUtf8(), l.field.toUtf8(), "\"", "\"\"", " ", "\x01", "nan", "inf", "-1e999", "1e308"});
        randominput::drive(l.name, m, l.seeds, [&](const QByteArray &input) {
            const QString t = text(input);
            // Two stages, as the vendors' replies are read: a record like 1%%2%%3.5 is cut out at
            // "~" first and then divided at "%%" into 1, 2 and 3.5.
            for (const QString &record : Vendor::Split(t, l.record)) {
                const QStringList fields = Vendor::Split(record, l.field);
                // Even an empty record has to give one field, though an empty one.
                ASSERT_FALSE(fields.isEmpty()) << input.toBase64().constData();
                // Runs from one before the first field to one past the last, because a reply may
                // be shorter than its reader expects and the look-up has to bear such an index.
                for (int i = -1; i <= fields.size(); ++i)
                    if (const std::optional<double> a = Vendor::Amount(Vendor::Field(fields, i))) {
                        EXPECT_TRUE(std::isfinite(*a)) << input.toBase64().constData();
                    }
            }
        }, randominput::budgetMs(300));
    }
}

TEST_F(InputFuzzTest, VendorAnswersOfAnyTextGiveFiniteNumbersAndOutputsOrNone)
{
    // the XML and JSON answers of 哈工大, 浙大网新, 易联众 and 华倍
    const QByteArrayList xml = {"<?xml version=\"1.0\" encoding=\"GBK\"?><output><code>0</code><row><je>12.5</je></row></output>",
                                "<a><b/><c>x&amp;y</c></a>", "<a>"};
    Mutator mx(xml, {"<", ">", "</", "/>", "<a>", "</a>", "&", "&#0;", "<![CDATA[", "]]>", "<?xml", "?>", "\""});
    randominput::drive("vendor XML answers", mx, xml, [&](const QByteArray &input) {
        if (const std::optional<Vendor::XmlNode> root = Vendor::ParseXml(text(input))) {
            // Asks for an element that may not be there, as a reader of a damaged reply would.
            root->child(QStringLiteral("code"));
        }
    }, randominput::budgetMs(400));

    const QByteArrayList json = {R"({"code":0,"data":{"tczf":"12.5","grzf":3.5,"list":[{"je":"nan"}]}})",
                                 R"({"infcode":"-1","err_msg":"失败"})", "[1,2]"};
    Mutator mj(json, {"{", "}", "[", "]", "\"", ":", ",", "\"nan\"", "\"inf\"", "\"-inf\"", "\"1e999\"", "1e308", "null"});
    // A std::function, because a lambda held by `auto` cannot call itself by name. The number is
    // asked of every value, also of objects, arrays and null, which must yield a finite one as
    // well.
    std::function<void(const QJsonValue &, const QByteArray &)> walk = [&](const QJsonValue &v, const QByteArray &input) {
        EXPECT_TRUE(std::isfinite(Vendor::JsonNumber(v))) << input.constData();
        if (v.isObject())
            for (const QJsonValue &child : v.toObject())
                walk(child, input);
        else if (v.isArray())
            for (const QJsonValue &child : v.toArray())
                walk(child, input);
    };
    randominput::drive("vendor JSON answers", mj, json, [&](const QByteArray &input) {
        // Broken JSON gives a null document; it then counts as an empty array, so the walk still
        // has a value to start from.
        const QJsonDocument doc = QJsonDocument::fromJson(input);
        walk(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), input);
    }, randominput::budgetMs(300));

    // the "^"-answers of 东软(兵团) and 东软(赤峰): outputs are the third element's fields
    const QByteArrayList records = {"0^ok^SN001|12.5|3.5^", "-1^签到失败^", "^^", ""};
    Mutator mr(records, {"^", "|", "$", "0", "-1"});
    randominput::drive("兵团 and 赤峰 answers", mr, records, [&](const QByteArray &input) {
        const QString t = text(input);
        QStringList values;
        if (TArmyRecordModule::Outputs(t, values)) {
            // A third element exists only behind two "^", so success with fewer would mean that
            // outputs were made up.
            EXPECT_GE(t.count(QLatin1Char('^')), 2) << input.constData();
            EXPECT_FALSE(values.isEmpty()) << input.constData();
        }
    }, randominput::budgetMs(300));
}
