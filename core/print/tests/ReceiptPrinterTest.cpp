// Receipts: placeholders and their widths in GBK columns, the look-ups of partner, stock and drug
// values, the byte stream with its control bytes on the ports, and the template file.
#include "TestEnv.h"

#include "FilePorts.h"
#include "Gbk.h"
#include "ReceiptPrinter.h"
#include "ReceiptTemplate.h"
#include "RecordingRunner.h"

#include <QFile>
#include <QTemporaryDir>

using DMForm::ExpandReceiptLine;
using DMForm::PrintReceipt;
using vmtest::DbTest;

namespace {

// A file that cannot be opened gives no bytes, the same as an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing truncates, so a test can use the same path for several templates in turn.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ReceiptTest : public testing::Test {
protected:
    // Both row sets need a row before the tests can set values in it.
    ReceiptTest()
    {
        header.appendRow();
        detail.appendRow();
    }
    QString expand(const QString &line) { return ExpandReceiptLine(header, detail, line); }

    // Always SQLite: these tests take their values from the two row sets and the settings, so they
    // need not run once per database. The look-ups have their own fixture below.
    vmtest::TestEnv env{Db::Kind::SQLite};
    MapRowSet header;
    MapRowSet detail;
};

} // namespace

TEST_F(ReceiptTest, PlaceholdersAreReplacedByValuesPaddedToGbkColumns)
{
    // The two settings differ from each other and from the 2 decimals of amounts, so a mix-up
    // would show: quantity 3 prints as 3.0, price 2.5 as 2.500, amount 12.5 as 12.50.
    env.dm().GlobalSettings.QuantityDecimals = 1;
    env.dm().GlobalSettings.PriceDecimals = 3;
    env.dm().SessionOperator.MachineName = QStringLiteral("COUNTER-2");
    header.setValue("ID", "XS2405010001");
    header.setValue("RQ", QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    // The sum of these two is what [zk_add_tj,6] prints: 1.5 + 0.25 = 1.75, four characters with
    // two blanks before them.
    header.setValue("ZZK", 1.5);
    header.setValue("TJE", 0.25);
    header.setValue("DWMC", "张三");
    detail.setValue("YPMC", "阿莫西林");
    detail.setValue("YPGG", "0.25g*24");
    // The expiry date comes as text with a time, the document date above as a date value. Both
    // must print as the bare date.
    detail.setValue("YXQZ", "2026-05-31 00:00:00");
    detail.setValue("SL", 3);
    detail.setValue("DJ", 2.5);
    detail.setValue("JE", 12.5);
    detail.setValue("ZK", 0);
    // Widths count GBK columns, in which a Chinese character takes two. A drug name of four
    // characters is thus 8 columns wide: at width 12 it gets four blanks, at width 7 three
    // characters fit and one blank fills the rest. The bar after a placeholder makes trailing
    // blanks visible.
    const struct {
        const char *line;
        const char *expected;
    } cases[] = {
        {"[je,8]", "   12.50"},                    // numbers right-aligned, 2 decimals
        {"[zk,8]|", "        |"},                  // 0 prints as blanks only
        {"[ypmc,6]|", "阿莫西|"},                  // cut to six columns: three characters
        {"[ypmc,7]|", "阿莫西 |"},                 // the half character becomes a blank
        {"[ypmc,12]|", "阿莫西林    |"},
        {"[ypmc]", "阿莫西林"},                    // no width: unchanged
        {"[ypmc,0]", "阿莫西林"},
        {"[ ypmc , 10 ]|", "阿莫西林  |"},         // blanks round the inner text and the width
        {"[sl,6][dj,8]", "   3.0   2.500"},        // quantity and price decimals of the settings
        {"[pmgg]", "阿莫西林0.25g*24"},
        {"[zk_add_tj,6]", "  1.75"},
        {"[id] [rq] [yxqz]", "XS2405010001 2024-05-01 2026-05-31"},
        {"[jqh]/[czybm]/[czymc]", "COUNTER-2/0000/管理员"},
        {"[SL] [nosuch,8]|", "SL nosuch|"},          // unknown names print bare, without width
        {"a[b", "a[b"},                               // an opener without a closer
        {"[dwmc,6]]", "张三  ]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(expand(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected));
    }
}

TEST_F(ReceiptTest, OtherSeparatorsAndValuesContainingSeparators)
{
    env.dm().GlobalSettings.SeparatorL = "{";
    env.dm().GlobalSettings.SeparatorR = "}";
    // The value itself contains a placeholder in the active separators. It must come out as it is,
    // which means an inserted value is not expanded again.
    header.setValue("DWMC", "{ypmc}客户[甲]");
    detail.setValue("YPMC", "板蓝根");
    // With braces set, square brackets are plain text. The name of three characters takes 6
    // columns, so width 8 adds two blanks.
    EXPECT_EQ(expand("[ypmc] {ypmc,8}|{dwmc}"), "[ypmc] 板蓝根  |{ypmc}客户[甲]");
    env.dm().GlobalSettings.SeparatorL = "[";
    env.dm().GlobalSettings.SeparatorR = "]";
    // The same with the usual separators: the value [ypmc] stays, while the real placeholder right
    // after it is replaced.
    header.setValue("DWMC", "[ypmc]");
    EXPECT_EQ(expand("[dwmc][ypmc]"), "[ypmc]板蓝根");
}

TEST_F(ReceiptTest, WidthThatIsNoWholeNumberFails)
{
    // Trailing letters, an empty width and a fraction are all refused with an exception. None of
    // them is read as "no width" or cut to its leading digits.
    for (const char *line : {"[je,8x]", "[je,]", "[je,1.5]"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(expand(QString::fromLatin1(line)), DMForm::ReceiptError);
    }
}

// ---- look-ups --------------------------------------------------------------------------------

class ReceiptLookupTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &db = env->db();
        db.exec("insert into BM_DWLB (BM,MC) values ('01','零售会员')");
        db.exec("insert into BM_HYJB (BM,MC) values ('02','金卡')");
        // K001 has all partner values, K002 below has neither category, level nor card. K999, used
        // in the test, has no row at all.
        db.exec("insert into BM_WLDW (BM,MC,LB,HYJB,LJJF,SYJF,WLYE) values ('K001','李四','01','02',1250.5,300,1000)");
        db.exec("insert into BM_WLDW (BM,MC) values ('K002','王五')");
        db.exec("insert into HY_CARD (CARD,KHBM) values ('8800123','K001')");
        db.exec("insert into BM_YP (BM,MC,TM,HWBH) values ('YP1','甲药','6901234567890','Y-01')");
        db.exec("insert into BM_YP (BM,MC,HWBH) values ('YP2','乙药','Y-02')");
        db.exec("insert into BM_YP (BM,MC,HWBH) values ('YP3','丙药','Y-03')");
        // Two batches of the same drug, 5 and 7.5. The stock printed for YP1 is their sum 12.5,
        // whichever batch the line names.
        db.exec("insert into KC_KCDTB (BMBM,CKBM,YPBM,SCPH,KCSL,HWBH) values ('01','0101','YP1','B1',5,'A-1')");
        db.exec("insert into KC_KCDTB (BMBM,CKBM,YPBM,SCPH,KCSL,HWBH) values ('01','0101','YP1','B2',7.5,'')");
        db.exec("insert into YP_HWBH (BMBM,CKBM,YPBM,HWBH) values ('01','0101','YP2','H-2')");
        header.appendRow();
        header.setValue("BMBM", "01");
        // Taken off the partner's balance for [qz_prior]: 1000 - 300 = 700.
        header.setValue("WJS", 300);
        detail.appendRow();
        detail.setValue("CKBM", "0101");
    }
    QString expand(const QString &line) { return ExpandReceiptLine(header, detail, line); }

    MapRowSet header;
    MapRowSet detail;
};

TEST_P(ReceiptLookupTest, PartnerValues)
{
    header.setValue("DWBM", "K001");
    EXPECT_EQ(expand("[ljjf]|[syjf]|[qz_all]|[qz_prior]"), "1250.5|300|1000|700");
    // The card number comes from the card table by partner code. Its 7 characters are padded to
    // 10.
    EXPECT_EQ(expand("[dwlb]|[hyjb]|[hykh,10]|"), "零售会员|金卡|8800123   |");
    header.setValue("DWBM", "K002");
    // Values missing from an existing partner print as nothing, neither as 0 nor as an error.
    EXPECT_EQ(expand("[hykh]|[dwlb]|[hyjb]|[ljjf]"), "|||");
    header.setValue("DWBM", "K999");
    // For an unknown partner the earlier balance is empty too. It is not worked out as 0 - 300.
    EXPECT_EQ(expand("[qz_all]|[qz_prior]"), "|");
}

TEST_P(ReceiptLookupTest, DrugAndStockValues)
{
    const struct {
        const char *drug;
        const char *batch;
        const char *expected; // txm|hwbh|kcsl
    } cases[] = {
        {"YP1", "B1", "6901234567890|A-1|12.5"}, // the stock row's shelf
        {"YP1", "B2", "6901234567890|Y-01|12.5"}, // empty on the stock row: the drug's own
        {"YP2", "B1", "|H-2|"},                   // the department shelf of the drug
        {"YP3", "", "|Y-03|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drug);
        // The cases reuse one detail row, so each expansion has to look up the drug and batch as
        // they stand now.
        detail.setValue("YPBM", c.drug);
        detail.setValue("SCPH", c.batch);
        EXPECT_EQ(expand("[txm]|[hwbh]|[kcsl]"), QString::fromUtf8(c.expected));
    }
}

VM_INSTANTIATE_DB_TEST(ReceiptLookupTest);

// ---- printing --------------------------------------------------------------------------------

namespace {

class PrintTest : public testing::Test {
protected:
    PrintTest()
    {
        // The parallel port of the template leads to a plain file here.
        env.dm().DefaultIni->WriteString("Ports", "LPT1", port());
        header.appendRow();
        header.setValue("ID", "XS0001");
        header.setValue("ZHJ", 40.5);
        // The names cover the widths that matter: 12 columns, which width 10 cuts, 3 columns, and
        // exactly 10.
        for (const auto &[name, amount] : {std::pair{"阿莫西林胶囊", 12.5}, std::pair{"维C", 8.0}, std::pair{"板蓝根颗粒", 20.0}}) {
            detail.appendRow();
            detail.setValue("YPMC", QString::fromUtf8(name));
            detail.setValue("JE", amount);
        }
        // Leaves the row set on its last row. Printing must start at the first row by itself, or
        // the first two items would be missing.
        detail.setCurrentRow(2);
    }
    QString port() const { return env.folder() + "/lpt1.bin"; }
    std::unique_ptr<IniFile> tpl(const QByteArray &text)
    {
        // The text is written in GBK, the encoding of the template files. All templates of a test
        // share this path, so a later one replaces the earlier.
        const QString path = env.folder() + "/receipt.jcf";
        writeFile(path, Gbk::encode(QString::fromUtf8(text)));
        return ReceiptTemplate::Open(path);
    }

    vmtest::TestEnv env{Db::Kind::SQLite};
    MapRowSet header;
    MapRowSet detail;
};

// D1 is quoted because its leading blanks belong to the printed line. The count in each section
// says how many numbered lines are read from it.
const char kTemplate[] = "[Public]\r\nXPPort=LPT1\r\nKH_BT=0\r\nKH_BW=1\r\nQZ_Auto=1\r\n"
                         "[Title]\r\nCount=1\r\nT0=单号:[id]\r\n"
                         "[Data]\r\nCount=2\r\nD0=[ypmc,10][je,8]\r\nD1=\"  --\"\r\n"
                         "[Footer]\r\nCount=1\r\nF0=合计:[zhj,8]\r\n";

} // namespace

TEST_F(PrintTest, ReceiptBytesAreGbkWithTheControlBytes)
{
    ASSERT_TRUE(PrintReceipt(header, detail, *tpl(kTemplate)));
    QByteArray expected;
    expected += "\x1C\x26";                                             // FS &
    expected += "\r\n";                                                 // KH_BT 0: one empty line
    expected += "\xB5\xA5\xBA\xC5:XS0001\r\n";                          // 单号:
    // The name has 12 columns and is cut to its first five characters. The amount follows
    // right-aligned in 8, three blanks and 12.50.
    expected += "\xB0\xA2\xC4\xAA\xCE\xF7\xC1\xD6\xBD\xBA   12.50\r\n"; // 阿莫西林胶 (10 columns)
    expected += "  --\r\n";
    // The literal is split because C is a hex digit and would otherwise be read as part of the
    // escape before it. The name takes 3 columns, so 7 blanks fill it to 10 and 4 more come from
    // the right-aligned 8.00.
    expected += "\xCE\xAC" "C           8.00\r\n"; // 维C padded to 10
    expected += "  --\r\n";
    expected += "\xB0\xE5\xC0\xB6\xB8\xF9\xBF\xC5\xC1\xA3   20.00\r\n"; // 板蓝根颗粒
    expected += "  --\r\n";
    expected += "\xBA\xCF\xBC\xC6:   40.50\r\n"; // 合计:
    expected += "\r\n\r\n";                      // KH_BW 1: two empty lines
    // Sent because the template has QZ_Auto=1. The tests without that key expect no cut.
    expected += "\x1B\x69";                      // ESC i: cut
    expected += "\x1C\x2E";                      // FS .
    // Compared as hex, so a failure shows the control bytes and GBK codes in readable form.
    EXPECT_EQ(bytesOf(port()).toHex(' '), expected.toHex(' '));
    // Printing leaves the detail on its first row, wherever it stood before.
    EXPECT_EQ(detail.currentRow(), 0);
    EXPECT_TRUE(env.prompter().empty());
}

TEST_F(PrintTest, MissingKeysCountAsNoLinesAndTheDefaults)
{
    // Without XPPort the template prints on LPT1; without KH_BT/KH_BW one empty line each.
    ASSERT_TRUE(PrintReceipt(header, detail, *tpl("[Title]\r\nCount=1\r\nT0=x\r\n")));
    // The three detail rows print nothing, because the template has no data section. No cut is
    // sent either, since QZ_Auto is missing as well.
    EXPECT_EQ(bytesOf(port()), QByteArray("\x1C\x26\r\nx\r\n\r\n\x1C\x2E"));
}

TEST_F(PrintTest, PortThatCannotBeOpenedPrintsNothing)
{
    // Leads LPT2 to a device that does not exist.
    env.dm().DefaultIni->WriteString("Ports", "LPT2", "/dev/velmora-no-such-printer");
    ASSERT_FALSE(PrintReceipt(header, detail, *tpl("[Public]\r\nXPPort=LPT2\r\n")));
    EXPECT_EQ(env.prompter().last(), "打印失败！原因：未能打开LPT2端口！");
    // Opening a port must not create a file in its place, or the print would seem to succeed.
    EXPECT_FALSE(QFile::exists("/dev/velmora-no-such-printer"));
}

TEST_F(PrintTest, ExpansionErrorEndsThePrintWithThePortClosed)
{
    // The second title line has a width that is no number, so the error arises after the first
    // line was already sent.
    ASSERT_FALSE(PrintReceipt(header, detail, *tpl("[Title]\r\nCount=2\r\nT0=ok\r\nT1=[je,x]\r\n")));
    EXPECT_EQ(env.prompter().last(), "打印失败！原因：'x' is not a valid integer value");
    // What was sent before the error stays sent, but the closing lines and the final control bytes
    // are left out. The bytes can be read here because the port was closed.
    EXPECT_EQ(bytesOf(port()), QByteArray("\x1C\x26\r\nok\r\n"));
    EXPECT_EQ(detail.currentRow(), 0);
}

TEST_F(PrintTest, AWidthNoTillRollHasEndsThePrintInsteadOfFillingMemory)
{
    // This width is a valid integer, so the check for numbers lets it pass. The limit of 1000
    // columns stops it before a line of that length is built.
    ASSERT_FALSE(PrintReceipt(header, detail, *tpl("[Title]\r\nCount=2\r\nT0=ok\r\nT1=[je,999999999]\r\n")));
    EXPECT_EQ(env.prompter().last(), "打印失败！原因：'999999999' is wider than a receipt line (at most 1000)");
    EXPECT_EQ(bytesOf(port()), QByteArray("\x1C\x26\r\nok\r\n"));
}

TEST_F(PrintTest, DriverModeSendsOneRawJobToTheQueue)
{
    // Dummy client programs: the recording runner stands in for running them.
    QTemporaryDir bin;
    // The programs must exist and be executable for the ports to use them. Their exit code 1 plays
    // no part, as the runner answers instead.
    for (const char *name : {"lp", "lpstat"}) {
        QFile f(bin.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 1\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    auto runner = std::make_shared<RecordingRunner>();
    QByteArray job;
    // Answers for both programs. lpstat succeeds for the queue TM-T88 alone; any other call is the
    // print job, whose last argument is the file to print. The file is read during the call, so
    // the test does not depend on it being there afterwards.
    runner->onRun = [&](const QString &program, const QStringList &args) {
        if (program.endsWith("/lpstat"))
            return args.value(1) == "TM-T88" ? 0 : 1;
        job = bytesOf(args.last());
        return 0;
    };
    env.dm().setRunner(runner);
    // Puts these ports in use until the end of the scope.
    PortsScope ports(std::make_shared<SystemPorts>(bin.path() + "/lp", bin.path() + "/lpstat"));

    const struct {
        const char *printer;
        QStringList lpArguments; // before the job file
    } cases[] = {
        {"TM-T88", {"-s", "-o", "raw", "-d", "TM-T88"}},
        {"no-such-queue", {"-s", "-o", "raw"}}, // unknown: the default queue
        {"", {"-s", "-o", "raw"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printer);
        // Cleared per case, so that back() and the job bytes below cannot come from the case
        // before.
        runner->calls.clear();
        job.clear();
        ASSERT_TRUE(PrintReceipt(header, detail,
                                 *tpl(QByteArray("[Public]\r\nXPPort=驱动\r\nXPPrinter=") + c.printer +
                                      "\r\n[Title]\r\nCount=1\r\nT0=[id]\r\n")));
        ASSERT_FALSE(runner->calls.empty());
        // The job is the last call, after any question about the queue. Its final argument is the
        // path of the job file, which is removed here because the expected lists hold the options
        // alone.
        QStringList args = runner->calls.back().arguments;
        args.removeLast();
        EXPECT_EQ(args, c.lpArguments);
        // The job holds the same bytes a port would get, control bytes included, which is why lp
        // is told to pass it on raw.
        EXPECT_EQ(job, QByteArray("\x1C\x26\r\nXS0001\r\n\r\n\x1C\x2E"));
    }

    runner->onRun = [](const QString &, const QStringList &) { return 1; }; // the job is refused
    EXPECT_FALSE(PrintReceipt(header, detail, *tpl("[Public]\r\nXPPort=驱动\r\n")));
    EXPECT_EQ(env.prompter().last(), "打印失败！原因：没有正确安装打印机驱动程序！");
}

TEST_F(PrintTest, DriverModeWithoutPrintingSystem)
{
    // Neither program exists, and the user gets the same message as for a refused job.
    PortsScope ports(std::make_shared<SystemPorts>(env.folder() + "/no-lp", env.folder() + "/no-lpstat"));
    EXPECT_FALSE(PrintReceipt(header, detail, *tpl("[Public]\r\nXPPort=驱动\r\n")));
    EXPECT_EQ(env.prompter().last(), "打印失败！原因：没有正确安装打印机驱动程序！");
}

TEST_F(PrintTest, EachDetailRowPrintsTheDataBlock)
{
    // Collects the bytes per port name and records how each port was opened.
    auto ports = std::make_shared<FilePorts>(env.folder());
    PortsScope scope(ports);
    ASSERT_TRUE(PrintReceipt(header, detail,
                             *tpl("[Public]\r\nXPPort=COM2\r\n[Title]\r\nCount=1\r\nT0=T\r\n[Data]\r\nCount=2\r\n"
                                  "D0=a\r\nD1=b\r\n[Footer]\r\nCount=1\r\nF0=F\r\n")));
    // Three detail rows print the lines a and b three times, in this order per row, while title
    // and footer appear once.
    EXPECT_EQ(ports->bytes("COM2"), QByteArray("\x1C\x26\r\nT\r\na\r\nb\r\na\r\nb\r\na\r\nb\r\nF\r\n\r\n\x1C\x2E"));
    // The port is opened once for the whole receipt, not per line or section.
    ASSERT_EQ(ports->opened.size(), 1u);
    EXPECT_EQ(ports->opened[0].baud, 9600); // a serial receipt printer runs at the computer's speed
}

// ---- the template file -----------------------------------------------------------------------

TEST(ReceiptTemplateFile, ADamagedLineCountGivesAtMostAThousandLines)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.jcf";
    // The section claims 99999999 lines but has two. Loading stops at 1000, and the numbers
    // without a key become empty lines.
    writeFile(path, QByteArray("[Data]\r\nCount=99999999\r\nD0=[ypmc]\r\nD1=[sl]\r\n[Footer]\r\nCount=2\r\nF1=end\r\n"));
    const TReceiptTemplate t = ReceiptTemplate::Load(*ReceiptTemplate::Open(path));
    ASSERT_EQ(t.Data.size(), 1000);
    EXPECT_EQ(t.Data.mid(0, 3), QStringList({"[ypmc]", "[sl]", ""}));
    // F0 is missing although the count is 2. It stays as an empty line, so F1 keeps its place.
    EXPECT_EQ(t.Footer, QStringList({"", "end"})); // a plausible count keeps its blank lines
}

TEST(ReceiptTemplateFile, SaveRewritesPublicAndTheLineSectionsInGbk)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.jcf";
    writeFile(path, Gbk::encode("[Public]\r\nXPPort=驱动\r\nXPPrinter=TM-T88\r\nKH_BT=2\r\n"
                                "[Title]\r\nCount=3\r\nT0=旧\r\nT1=旧\r\nT2=旧\r\n[Other]\r\nKey=kept\r\n"));
    auto ini = ReceiptTemplate::Open(path);
    TReceiptTemplate t = ReceiptTemplate::Load(*ini);
    EXPECT_EQ(t.XPPort, "驱动");
    EXPECT_EQ(t.KH_BT, "2");
    EXPECT_EQ(t.KH_BW, "0");
    EXPECT_FALSE(t.QZ_Auto);
    EXPECT_EQ(t.Title.size(), 3);
    EXPECT_TRUE(t.Data.isEmpty());

    // The changes cover what is easily lost in a file: a title shrinking from three lines to two,
    // blanks at both ends, quotes within the text, and an empty last line.
    t.XPPort = "LPT2";
    t.QZ_Auto = true;
    t.Title = QStringList{"   欢迎光临   ", "单号:[id]"};
    t.Footer = QStringList{"\"引号\"", ""};
    ReceiptTemplate::Save(*ini, t);

    const QByteArray bytes = bytesOf(path);
    // The Chinese text in GBK is not valid UTF-8, so this shows which encoding was written.
    EXPECT_FALSE(Gbk::isValidUtf8(bytes));
    EXPECT_TRUE(bytes.contains("\r\n"));
    const QString text = Gbk::decode(bytes);
    // The public section is written anew. The printer name, which belonged to the former driver
    // port, does not survive there, while the foreign section [Other] is left alone.
    EXPECT_FALSE(text.contains("XPPrinter"));
    EXPECT_TRUE(text.contains("Key=kept"));
    // Written in quotes, so that the blanks at both ends are still there when the line is read
    // back.
    EXPECT_TRUE(text.contains("T0=\"   欢迎光临   \""));

    // Opened anew, so the comparison is with what is in the file and not with values still held by
    // ini.
    const TReceiptTemplate back = ReceiptTemplate::Load(*ReceiptTemplate::Open(path));
    EXPECT_EQ(back.XPPort, "LPT2");
    EXPECT_TRUE(back.QZ_Auto);
    // Two lines again: the third of the old title must not come back.
    EXPECT_EQ(back.Title, t.Title);
    EXPECT_EQ(back.Data, QStringList());
    EXPECT_EQ(back.Footer, t.Footer);
}
