// Supervision codes: the entry of one line's codes (form, duplicates, the trace platform's batch,
// the write-back to the line) and the rules the system applies to JG_JGDTB.
#include "TestEnv.h"

#include "SupervisionCodeEntry.h"
#include "SupervisionCodes.h"

#include <QHash>

using vmtest::DbTest;

namespace {

// Two codes of acceptable form: 16 digits beginning with 1 and 20 digits beginning with 8. Many
// tests need one that passes, so changing a first digit or a length here breaks more than the form
// test.
const QString kCode16 = "1234567890123456";
const QString kCode20 = "81234567890123456789";
// The expected messages are compared with the prompts character for character, so a changed
// wording in the program has to be changed here too.
const QString kLength = "电子监管码必须是16位或20位，请重输！";
const QString kFirst16 = "电子监管码是16位时第1位必须为1，请重输！";
const QString kFirst20 = "电子监管码是20位时第1位必须为8，请重输！";
const QString kOtherBatch = "该电子监管码的[生产批号]与前面已输入电子监管码的[生产批号]不同！";

// Builds a well-formed 16-digit code from a small number: 1, then n padded with zeros to 15
// digits, so code16(3) is 1000000000000003. The fixed width makes text order equal number order,
// which the tests that read codes sorted by CODE rely on.
QString code16(int n) { return QStringLiteral("1%1").arg(n, 15, 10, QLatin1Char('0')); }

// Runs an incoming entry over three in-memory row sets: the bill's header, its lines and the codes
// of all its lines. A scan adds its row to codes at once, while the line's UID, batch, dates and
// quantity change only on close(), so tests check codes while the entry is open and lines after
// closing it.
class EntryTest : public testing::Test {
protected:
    // SH "F" keeps the bill editable; with "T" the entry opens as a viewer. Two lines with
    // different drugs let a test show that work on one line leaves the other alone, and SL 10 is a
    // value that no test's code count reaches, so an untouched quantity can be told from a written
    // one.
    void SetUp() override
    {
        env.dm().SessionOperator.Name = "张三";
        header.appendRow();
        header.setValue("ID", "RKD2401010001");
        header.setValue("BMBM", "0101");
        header.setValue("SH", "F");
        for (const char *drug : {"YP001", "YP002"}) {
            lines.appendRow();
            lines.setValue("YPBM", drug);
            lines.setValue("SL", 10);
        }
        lines.setCurrentRow(0);
    }
    // The entry works on the line that is current in lines, so a test sets the current row and the
    // header before calling this. The lookup handler captures the fixture and answers from
    // platform, with the same two dates for each code it knows.
    std::unique_ptr<SupervisionCodeEntry> open(const QString &kind = "RKD")
    {
        auto e = std::make_unique<SupervisionCodeEntry>(header, lines, codes, kind);
        e->setTraceLookup([this](const QString &code, QString &batch, QString &made, QString &expires) {
            // Counted before the table is consulted, so a code the platform does not know counts
            // as a lookup too.
            ++lookups;
            if (!platform.contains(code))
                return false;
            batch = platform[code];
            made = "2024-01-05";
            expires = "2026-01-04";
            return true;
        });
        return e;
    }
    // Follows the link from a line to its codes, which is the UID alone. A line without a UID
    // gives an empty list; without that test, a code row with an empty UID would match it.
    QStringList codesOfLine(int line)
    {
        QStringList list;
        const QString uid = lines.value(line, "UID").toString();
        for (int i = 0; i < codes.rowCount(); ++i)
            if (!uid.isEmpty() && codes.value(i, "UID").toString() == uid)
                list << codes.value(i, "CODE").toString();
        return list;
    }
    ScriptedPrompter &prompter() { return env.prompter(); }

    vmtest::TestEnv env{Db::Kind::SQLite};
    MapRowSet header, lines, codes;
    QHash<QString, QString> platform; ///< code -> batch the trace platform knows
    int lookups = 0;
};

} // namespace

// The table also fixes the order of the checks: length, then first character, then digits.
// "A234567890123456" has 16 characters and gets the first-character message, while
// "12345678901234A6" passes that check and gets the length message for its letter.
TEST_F(EntryTest, CodesOfTheWrongFormAreRefusedWithTheirMessage)
{
    const struct {
        QString code;
        QString refusal;
    } cases[] = {
        {kCode16, ""},
        {kCode20, ""},
        {"123456789012345", kLength},
        {"12345678901234567", kLength},
        {"8123456789012345678", kLength},
        {"812345678901234567890", kLength},
        {"8234567890123456", kFirst16},
        {"12345678901234567890", kFirst20},
        {"A234567890123456", kFirst16},
        {"12345678901234A6", kLength},
        {"8123456789012345678X", kLength},
    };
    auto entry = open();
    // One entry serves all the cases, so accepted codes pile up; added is the row count expected
    // after each case, and a refused code must leave it unchanged.
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Without clearing, the prompt of an earlier refusal would still be there when an accepted
        // code is checked for having raised none.
        prompter().clear();
        EXPECT_EQ(SupervisionCodes::FormatRefusal(c.code), c.refusal);
        const auto result = entry->scan(c.code);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(result, SupervisionCodeEntry::ScanResult::Added);
            EXPECT_TRUE(prompter().empty());
            ++added;
        } else {
            EXPECT_EQ(result, SupervisionCodeEntry::ScanResult::Refused);
            ASSERT_NE(prompter().lastRecord(), nullptr);
            EXPECT_EQ(prompter().last(), c.refusal);
            EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
            EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Warn);
        }
        EXPECT_EQ(codes.rowCount(), added);
    }
    EXPECT_EQ(lookups, 2) << "only codes of the right form are looked up";
    // Blanks alone count as no input, which is a result of its own and not a refusal.
    EXPECT_EQ(entry->scan("   "), SupervisionCodeEntry::ScanResult::Empty);
}

// Duplicates are judged within one line. The same code may stand in codes twice as long as the two
// rows carry different UIDs.
TEST_F(EntryTest, ACodeIsRefusedTwiceOnOneLineButTakenOnAnother)
{
    auto first = open();
    EXPECT_EQ(first->scan(kCode16), SupervisionCodeEntry::ScanResult::Added);
    EXPECT_EQ(first->scan(kCode16), SupervisionCodeEntry::ScanResult::Refused);
    EXPECT_EQ(prompter().last(), "电子监管码[" + kCode16 + "]已存在，请重输！");
    EXPECT_EQ(first->footerText(), "    共1记录");
    first->close();

    lines.setCurrentRow(1);
    auto second = open();
    EXPECT_EQ(second->codeCount(), 0) << "only the line's own codes are shown";
    EXPECT_EQ(second->scan(kCode16), SupervisionCodeEntry::ScanResult::Added);
    second->close();
    EXPECT_EQ(codesOfLine(0), QStringList{kCode16});
    EXPECT_EQ(codesOfLine(1), QStringList{kCode16});
    // With equal UIDs both lines would show the same codes, since nothing else ties a code row to
    // its line.
    EXPECT_NE(lines.value(0, "UID"), lines.value(1, "UID"));
}

// The kind comes from the argument of open() and the bill number from the header, which is why
// DJLX is QCKCD here while DJID still begins with RKD. ZT 1 marks an incoming code; the outgoing
// entry writes 2.
TEST_F(EntryTest, TheRowCarriesTheBillTheLineAndTheOperator)
{
    lines.setValue("SCPH", "B1");
    auto entry = open("QCKCD");
    entry->scan(kCode20);
    ASSERT_EQ(codes.rowCount(), 1);
    // The entry has its UID from the first scan on, and the code row already carries it. Until
    // close() copies it to the line, the row has no line that refers to it.
    const QString uid = entry->uid();
    EXPECT_FALSE(uid.isEmpty());
    EXPECT_TRUE(lines.text("UID").isEmpty()) << "the line gets its UID only on closing";
    const std::pair<const char *, QVariant> expected[] = {
        {"DJLX", "QCKCD"}, {"DJID", "RKD2401010001"}, {"BMBM", "0101"}, {"YPBM", "YP001"}, {"SCPH", "B1"},
        {"UID", uid},      {"CODE", kCode20},         {"ZT", 1},        {"SH", "F"},       {"CZY", "张三"},
        {"Upload", 0},
    };
    // Both sides are compared as text, so a number matches whether the row set holds it as an
    // integer or a string.
    for (const auto &[field, value] : expected)
        EXPECT_EQ(codes.value(0, field).toString(), value.toString()) << field;
    EXPECT_TRUE(codes.value(0, "SJ").toDateTime().isValid());
    entry->close();
    EXPECT_EQ(lines.text("UID"), uid);
}

// Code 1 brings batch B2401 to a line that has none, code 2 agrees with it, code 3 has B9999 and
// is refused, and code 4 is unknown to the platform, so there is no batch to compare and it is
// taken. Three codes remain, and close() replaces the quantity 10 with 3.
TEST_F(EntryTest, TheFirstCodeGivesTheLineItsBatchAndADifferentBatchIsRefused)
{
    platform[code16(1)] = "B2401";
    platform[code16(2)] = "B2401";
    platform[code16(3)] = "B9999";
    auto entry = open();
    EXPECT_EQ(entry->scan(code16(1)), SupervisionCodeEntry::ScanResult::Added);
    EXPECT_EQ(entry->batch(), "B2401");
    EXPECT_EQ(entry->productionDate(), "2024-01-05");
    EXPECT_EQ(entry->expiryDate(), "2026-01-04");
    EXPECT_EQ(codes.value(0, "SCPH").toString(), "B2401") << "the row has the platform's batch";
    EXPECT_EQ(entry->scan(code16(2)), SupervisionCodeEntry::ScanResult::Added);

    EXPECT_EQ(entry->scan(code16(3)), SupervisionCodeEntry::ScanResult::Refused);
    EXPECT_EQ(prompter().last(), kOtherBatch);
    EXPECT_EQ(entry->batch(), "B2401");
    EXPECT_EQ(entry->scan(code16(4)), SupervisionCodeEntry::ScanResult::Added) << "a code the platform does not know";
    EXPECT_EQ(entry->batch(), "B2401");
    entry->close();
    EXPECT_EQ(lines.text("SCPH"), "B2401");
    EXPECT_EQ(lines.value("SL").toInt(), 3);
    // The platform's dates are text such as 2024-01-05; the line gets them as date-times at
    // midnight.
    EXPECT_EQ(lines.value("SCRQ").toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    EXPECT_EQ(lines.value("YXQZ").toDateTime(), QDateTime(QDate(2026, 1, 4), QTime(0, 0)));
}

// Here the batch to compare with comes from the line, not from an earlier code, so even the first
// scan can be refused: B2 against B1. Closing with no codes writes neither a quantity of 0 nor a
// UID.
TEST_F(EntryTest, ALineWithABatchRefusesAPlatformBatchThatDiffers)
{
    lines.setValue("SCPH", "B1");
    lines.setValue("SCRQ", QDateTime(QDate(2023, 2, 1), QTime(0, 0)));
    platform[kCode16] = "B2";
    auto entry = open();
    EXPECT_EQ(entry->productionDate(), "2023-02-01");
    EXPECT_EQ(entry->scan(kCode16), SupervisionCodeEntry::ScanResult::Refused);
    EXPECT_EQ(prompter().last(), kOtherBatch);
    EXPECT_EQ(codes.rowCount(), 0);
    entry->close();
    EXPECT_EQ(lines.value("SL").toInt(), 10) << "no code: the quantity stays";
    EXPECT_EQ(lines.text("UID"), "");
}

// The second scan is refused as a duplicate although the platform now knows B7 for the code. Had
// the batch been taken before the refusal, the line would get a batch from a code that was not
// added.
TEST_F(EntryTest, ARefusedDuplicateDoesNotTakeThePlatformBatch)
{
    auto entry = open();
    entry->scan(kCode16); // the platform does not know it yet
    platform[kCode16] = "B7";
    EXPECT_EQ(entry->scan(kCode16), SupervisionCodeEntry::ScanResult::Refused);
    EXPECT_EQ(entry->batch(), "");
}

TEST_F(EntryTest, DeleteAllLeavesTheLineWithoutUidAndCodes)
{
    // The other line gets its code first, so that deleteAll() has a foreign row in codes that it
    // must pass over.
    lines.setCurrentRow(1);
    auto other = open();
    other->scan(code16(9));
    other->close();
    lines.setCurrentRow(0);
    auto entry = open();
    for (int i = 1; i <= 3; ++i)
        entry->scan(code16(i));
    entry->deleteAll();
    EXPECT_EQ(entry->codeCount(), 0);
    EXPECT_EQ(entry->uid(), "");
    entry->close();
    EXPECT_EQ(lines.text("UID"), "");
    EXPECT_EQ(lines.value("SL").toInt(), 10);
    EXPECT_EQ(codes.rowCount(), 1) << "the other line keeps its code";
    EXPECT_EQ(codesOfLine(1), QStringList{code16(9)});
}

// deleteAll() empties the entry's UID, so the next scan has to supply one again for its row. If it
// did not, the line would close without a link and codesOfLine(0) would be empty.
TEST_F(EntryTest, DeleteAllAndScanAgainGivesTheLineANewUid)
{
    auto entry = open();
    entry->scan(code16(1));
    entry->deleteAll();
    entry->scan(code16(2));
    entry->close();
    EXPECT_FALSE(lines.text("UID").isEmpty());
    EXPECT_EQ(codesOfLine(0), QStringList{code16(2)});
    EXPECT_EQ(lines.value("SL").toInt(), 1);
}

TEST_F(EntryTest, TheCurrentCodeIsDeletedAlone)
{
    auto entry = open();
    for (int i = 1; i <= 3; ++i)
        entry->scan(code16(i));
    // deleteCurrent() acts on the current row of the line's own code list. Row 1 is the second
    // code scanned, so codes 1 and 3 stay in their order and the quantity becomes 2.
    entry->lineCodes().setCurrentRow(1);
    entry->deleteCurrent();
    EXPECT_EQ(entry->footerText(), "    共2记录");
    entry->close();
    EXPECT_EQ(codesOfLine(0), (QStringList{code16(1), code16(3)}));
    EXPECT_EQ(lines.value("SL").toInt(), 2);
}

// An import is not all or nothing. The line holds code 2; the list adds code 1, stops at the
// repeated code 2 and does not reach code 3, so the count is 2 and not 3. A list that was stopped
// can be entered again only without the codes already taken.
TEST_F(EntryTest, AnImportStopsAtTheFirstRefusedCode)
{
    auto entry = open();
    entry->scan(code16(2));
    EXPECT_FALSE(entry->importCodes(code16(1) + "\r\n" + code16(2) + "\n" + code16(3)));
    EXPECT_EQ(prompter().last(), "电子监管码[" + code16(2) + "]已存在，请重输！");
    EXPECT_EQ(entry->codeCount(), 2);
    // Empty lines are skipped and blanks around a code are cut off, so this text holds two codes
    // and the count goes from 2 to 4.
    EXPECT_TRUE(entry->importCodes(code16(3) + "\n\n  " + kCode20 + "  \n"));
    EXPECT_EQ(entry->codeCount(), 4);
    // A pasted list is taken as typed: no length or prefix test, only the duplicate test.
    EXPECT_TRUE(entry->importCodes("12345"));
    EXPECT_EQ(entry->codeCount(), 5);
    EXPECT_FALSE(entry->importCodes("12345"));
    EXPECT_EQ(prompter().last(), "电子监管码[12345]已存在，请重输！");
    // The one lookup belongs to the scan at the start of the test.
    EXPECT_EQ(lookups, 1) << "imported codes are not looked up";
}

// The line and its code are linked beforehand by the same UID, as if entered earlier. With SH "T"
// scanning is refused, deleteAll() removes nothing, and close() leaves SL at 10 although the line
// has one code.
TEST_F(EntryTest, AnAuditedBillOnlyShowsItsCodes)
{
    lines.setValue("UID", "101010123");
    codes.appendRow();
    codes.setValue("UID", "101010123");
    codes.setValue("CODE", kCode16);
    header.setValue("SH", "T");
    auto entry = open();
    EXPECT_TRUE(entry->isViewer());
    EXPECT_EQ(entry->caption(), "[电子监管码]阅览窗口");
    EXPECT_EQ(entry->codeCount(), 1);
    EXPECT_EQ(entry->scan(code16(5)), SupervisionCodeEntry::ScanResult::Refused);
    entry->deleteAll();
    entry->close();
    EXPECT_EQ(codes.rowCount(), 1);
    EXPECT_EQ(lines.value("SL").toInt(), 10);
    // Each open() makes a new entry, so the caption shows the state of SH at that moment.
    EXPECT_EQ(open()->caption(), "[电子监管码]阅览窗口");
    header.setValue("SH", "F");
    EXPECT_EQ(open()->caption(), "[电子监管码]输入窗口");
}

// ---- the table's rules ---------------------------------------------------------------------------

namespace {

// Works on the stored table and not on row sets. The drug, the UID and the operator are the same
// for all rows; the defaults make an audited row of batch B1 that has not been uploaded, so a test
// names only what matters to it.
class SupervisionCodesTest : public DbTest {
protected:
    void row(const QString &kind, const QString &bill, const QString &dept, const QString &code, int zt,
             const QString &sh = "T", const QString &sj = "2024-03-01 10:00:00", int upload = 0,
             const QString &batch = "B1")
    {
        env->db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SH,SJ,CZY,Upload) "
                       "values(?,?,'120000001',?,?,'YP001',?,?,?,?,'张三',?)",
                       {kind, bill, code, dept, batch, zt, sh, sj, upload});
    }
};

} // namespace

// A bill is found by kind and number: auditing R1 changes its two rows and leaves R2 as it was, so
// the count is 2 and not 3. Taking the audit back returns it to 0.
TEST_P(SupervisionCodesTest, AuditStateFollowsTheBill)
{
    row("RKD", "R1", "0101", code16(1), 1, "F");
    row("RKD", "R1", "0101", code16(2), 1, "F");
    row("RKD", "R2", "0101", code16(3), 1, "F");
    SupervisionCodes::SetAudited(env->db(), "RKD", "R1", true);
    EXPECT_EQ(env->db().scalar("select count(*) from JG_JGDTB where SH='T'").toInt(), 2);
    SupervisionCodes::SetAudited(env->db(), "RKD", "R1", false);
    EXPECT_EQ(env->db().scalar("select count(*) from JG_JGDTB where SH='T'").toInt(), 0);
}

// Code 1 came in on 1 January, was sold on the 15th and returned on 1 February. Its sale is
// inserted after its return, so the time in SJ must decide, not the order of insertion. Code 6 is
// arranged alike: the newer row with B6 is inserted before the older one with B0.
TEST_P(SupervisionCodesTest, DrugAndBatchOfAScannedCodeAndTheCodesInStock)
{
    row("RKD", "R1", "0101", code16(1), 1, "T", "2024-01-01 08:00:00");
    row("XTD", "T1", "0101", code16(1), 1, "T", "2024-02-01 08:00:00");
    row("RKD", "R5", "0102", code16(6), 1, "T", "2024-02-01 08:00:00", 0, "B6");
    row("RKD", "R4", "0102", code16(6), 1, "T", "2024-01-01 08:00:00", 0, "B0");
    row("RKD", "R1", "0101", code16(2), 1);
    row("RKD", "R1", "0101", code16(3), 1);
    row("RKD", "R1", "0101", code16(4), 1);
    row("RKD", "R9", "0101", code16(5), 1, "F");
    row("XSD", "X1", "0101", code16(2), 2);
    row("XSD", "X2", "0101", code16(3), 2, "F");
    row("DCD", "D1", "0102", code16(4), 2);
    row("XSD", "X3", "0101", code16(1), 2, "T", "2024-01-15 08:00:00");

    const auto found = SupervisionCodes::IncomingDrugBatch(code16(6));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->drugCode, "YP001");
    EXPECT_EQ(found->batch, "B6") << "the newest incoming row";
    EXPECT_FALSE(SupervisionCodes::IncomingDrugBatch(code16(5)).has_value()) << "not audited";
    EXPECT_FALSE(SupervisionCodes::IncomingDrugBatch(code16(8)).has_value());

    // Code 2 drops out through its audited sale. Code 3 stays because its sale is unaudited, and
    // code 4 because the transfer left department 0102. Code 5 is missing since its receipt is
    // unaudited, and code 6 belongs to another department.
    EXPECT_EQ(SupervisionCodes::CodesInStock("0101", "YP001", "B1"), (QStringList{code16(1), code16(3), code16(4)}))
        << "sold and returned: in stock again; an unaudited sale or another department's transfer does not count";
    // The new sale has the default time of 1 March, later than the return of 1 February, so code 1
    // leaves the stock again.
    row("XSD", "X4", "0101", code16(1), 2);
    EXPECT_EQ(SupervisionCodes::CodesInStock("0101", "YP001", "B1"), (QStringList{code16(3), code16(4)}))
        << "sold again";
}

// The receiving rows are replaced, not added to: the old DRD row with code 9 disappears and the
// two DCD rows of DB1 are copied to department 0103. Both sides share the bill number, so the kind
// must be part of every condition, or the sent rows would be lost too.
TEST_P(SupervisionCodesTest, TheReceivingSideOfATransferGetsTheSentCodes)
{
    row("DCD", "DB1", "0101", code16(1), 2, "T", "2024-03-01 10:00:00", 1);
    row("DCD", "DB1", "0101", code16(2), 2);
    row("DRD", "DB1", "0102", code16(9), 1);
    row("DCD", "DB2", "0101", code16(3), 2);
    SupervisionCodes::RewriteTransferReceipt(env->db(), "DB1", "0103");
    const Db::Rows rows =
        env->db().select("select * from JG_JGDTB where DJLX='DRD' and DJID='DB1' order by CODE", {});
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text("CODE"), code16(int(i) + 1));
        EXPECT_EQ(rows[i].text("BMBM"), "0103");
        EXPECT_EQ(rows[i].integer("ZT"), 1);
        EXPECT_EQ(rows[i].text("SH"), "T");
        // Code 1 went out with Upload 1; its received copy starts at 0 because it is a row of its
        // own that has not been uploaded.
        EXPECT_EQ(rows[i].integer("Upload"), 0);
        EXPECT_EQ(rows[i].text("UID"), "120000001");
        EXPECT_EQ(rows[i].text("SCPH"), "B1");
    }
    EXPECT_EQ(Db::toDateTime(rows[0].value("SJ")), QDateTime(QDate(2024, 3, 1), QTime(11, 0))) << "an hour after it went out";
    EXPECT_EQ(env->db().scalar("select count(*) from JG_JGDTB where DJLX='DCD'").toInt(), 3);
}

// Row 1 meets both conditions. Row 2 is old but not uploaded and row 3 is uploaded but too new, so
// either condition alone would delete a second row.
TEST_P(SupervisionCodesTest, OnlyUploadedOldRowsAreCleanedUp)
{
    row("RKD", "R1", "0101", code16(1), 1, "T", "2023-12-01 10:00:00", 1);
    row("RKD", "R1", "0101", code16(2), 1, "T", "2023-12-01 10:00:00", 0);
    row("RKD", "R1", "0101", code16(3), 1, "T", "2024-03-01 10:00:00", 1);
    EXPECT_EQ(SupervisionCodes::DeleteUploadedBefore(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), 1);
    EXPECT_EQ(env->db().scalar("select count(*) from JG_JGDTB").toInt(), 2);
}

VM_INSTANTIATE_DB_TEST(SupervisionCodesTest);

// ---- the entry of an outgoing line ---------------------------------------------------------------

namespace {

// Needs a database as well as row sets: the codes on offer are read from JG_JGDTB, while the codes
// of the bill being edited are in codes and have not been stored.
class OutgoingEntryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A return from the base SetUp does not end this one, so env has to be tested before it is
        // used.
        if (!env)
            return;
        env->dm().SessionOperator.Name = "李四";
        header.appendRow();
        header.setValue("ID", "XSD2401010001");
        header.setValue("BMBM", "0101");
        // DCBMBM is the department a transfer is sent from. For kind DCD the entry takes its stock
        // and the BMBM of its rows from here, for the other kinds from the header's BMBM.
        header.setValue("DCBMBM", "0102");
        header.setValue("SH", "F");
        // Both lines have the same drug and batch, so nothing but the UID can keep their codes
        // apart.
        for (const char *drug : {"YP001", "YP001"}) {
            lines.appendRow();
            lines.setValue("YPBM", drug);
            lines.setValue("SCPH", "B1");
            lines.setValue("SL", 10);
            lines.setValue("XS", 10);
        }
        lines.setCurrentRow(0);
    }
    // All rows get the same time, so a receipt and a sale of one code tie on SJ. The tests expect
    // the audited sale to count in that case.
    void stock(const QString &kind, const QString &dept, int code, int zt, const QString &sh = "T",
               const QString &batch = "B1")
    {
        env->db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SH,SJ,CZY,Upload) "
                       "values(?,'B0','100000001',?,?,'YP001',?,?,?,'2024-03-01 10:00:00','张三',0)",
                       {kind, code16(code), dept, batch, zt, sh});
    }
    std::unique_ptr<SupervisionCodeEntry> open(const QString &kind = "XSD")
    {
        auto e = std::make_unique<SupervisionCodeEntry>(header, lines, codes, kind,
                                                        SupervisionCodeEntry::Direction::Outgoing);
        // This lookup finds nothing and just counts its calls, so a test can prove that outgoing
        // scans do not ask the platform.
        e->setTraceLookup([this](const QString &, QString &, QString &, QString &) {
            ++lookups;
            return false;
        });
        return e;
    }
    static QStringList pick(SupervisionCodeEntry &e)
    {
        QStringList list;
        for (int r = 0; r < e.pickList().rowCount(); ++r)
            list << e.pickList().value(r, "CODE").toString();
        return list;
    }
    static QStringList lineCodes(SupervisionCodeEntry &e)
    {
        QStringList list;
        for (int r = 0; r < e.lineCodes().rowCount(); ++r)
            list << e.lineCodes().value(r, "CODE").toString();
        return list;
    }

    MapRowSet header, lines, codes;
    int lookups = 0;
};

} // namespace

// Of the seven codes, 5, 6 and 7 fail on audit state, batch and department, and 2 was sold, which
// leaves 1, 3 and 4.
TEST_P(OutgoingEntryTest, ThePickListOffersTheCodesInStockThatAreNotOnTheLine)
{
    for (int c : {1, 2, 3, 4})
        stock("RKD", "0101", c, 1);
    stock("RKD", "0101", 5, 1, "F");         // not audited: not in stock
    stock("RKD", "0101", 6, 1, "T", "B2");   // another batch
    stock("RKD", "0102", 7, 1);              // another department
    stock("XSD", "0101", 2, 2);              // sold on an audited bill
    stock("XSD", "0101", 4, 2, "F");         // on a sale not yet audited: still in stock
    {
        auto e = open();
        EXPECT_EQ(pick(*e), (QStringList{code16(1), code16(3), code16(4)}));
        // In the pick list ZT is the tick, 1 for picked and 2 for not picked. In the stored table
        // the same column tells incoming from outgoing.
        for (int r = 0; r < e->pickList().rowCount(); ++r)
            EXPECT_EQ(e->pickList().value(r, "ZT").toInt(), 2) << "offered unticked";
        EXPECT_EQ(e->scan(code16(3)), SupervisionCodeEntry::ScanResult::Added);
        EXPECT_EQ(pick(*e), (QStringList{code16(1), code16(4)})) << "a scanned code leaves the list";
        e->close();
    }
    // The database still has code 3 in stock, since this bill's rows exist only in codes. The new
    // entry must therefore find it through the line's UID and take it off the list itself.
    auto again = open();
    EXPECT_EQ(pick(*again), (QStringList{code16(1), code16(4)})) << "a code on the line is not offered";
    EXPECT_EQ(lineCodes(*again), QStringList{code16(3)});
}

// No stock is inserted, so the pick list is empty and the two accepted codes show that a scan does
// not depend on it. The repeated code must stay last, as it is a duplicate only after the first
// case.
TEST_P(OutgoingEntryTest, ScannedCodesAreCheckedButNeedNotBeOffered)
{
    const struct {
        QString code;
        QString refusal;
    } cases[] = {
        {code16(1), ""},
        {"2000000000000001", kFirst16},
        {"10000000000000000001", kFirst20},
        {"10000000000000001", kLength},
        {kCode20, ""},
        {code16(1), "电子监管码[" + code16(1) + "]已存在，请重输！"},
    };
    auto e = open();
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        env->prompter().clear();
        const auto result = e->scan(c.code);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(result, SupervisionCodeEntry::ScanResult::Added);
            ++added;
        } else {
            EXPECT_EQ(result, SupervisionCodeEntry::ScanResult::Refused);
            EXPECT_EQ(env->prompter().last(), c.refusal);
        }
        EXPECT_EQ(codes.rowCount(), added) << "a refused code leaves the rows as they were";
    }
    EXPECT_EQ(lookups, 0) << "an outgoing code is not looked up";
    ASSERT_EQ(codes.rowCount(), 2);
    EXPECT_EQ(codes.value(0, "DJLX").toString(), "XSD");
    EXPECT_EQ(codes.value(0, "DJID").toString(), "XSD2401010001");
    EXPECT_EQ(codes.value(0, "BMBM").toString(), "0101");
    EXPECT_EQ(codes.value(0, "YPBM").toString(), "YP001");
    EXPECT_EQ(codes.value(0, "SCPH").toString(), "B1");
    EXPECT_EQ(codes.value(0, "ZT").toInt(), 2);
    EXPECT_EQ(codes.value(0, "SH").toString(), "F");
    EXPECT_EQ(codes.value(0, "CZY").toString(), "李四");
    EXPECT_EQ(codes.value(0, "Upload").toInt(), 0);
    EXPECT_EQ(codes.value(0, "UID").toString(), e->uid());
}

// Rows are addressed by position, and positions shift as codes leave: ticking rows 1 and 3 moves
// codes 2 and 4, after which row 2 is code 5. A removed code returns at the end of the list, not
// in its old place, hence 1, 3, 2.
TEST_P(OutgoingEntryTest, PickedCodesMoveToTheLineAndRemovedOnesComeBackUnticked)
{
    for (int c : {1, 2, 3, 4, 5})
        stock("RKD", "0101", c, 1);
    auto e = open();
    RowSetModel &list = e->pickList();
    list.setValue(1, "ZT", 1);
    list.setValue(3, "ZT", 1);
    EXPECT_TRUE(e->addPickedCodes(false));
    EXPECT_EQ(lineCodes(*e), (QStringList{code16(2), code16(4)}));
    EXPECT_EQ(pick(*e), (QStringList{code16(1), code16(3), code16(5)}));
    EXPECT_TRUE(e->addPicked(2)) << "a double click";
    EXPECT_EQ(pick(*e), (QStringList{code16(1), code16(3)}));
    e->lineCodes().setCurrentRow(0);
    e->deleteCurrent();
    EXPECT_EQ(lineCodes(*e), (QStringList{code16(4), code16(5)}));
    ASSERT_EQ(pick(*e), (QStringList{code16(1), code16(3), code16(2)}));
    EXPECT_EQ(list.value(2, "ZT").toInt(), 2);
    // With true the ticks are ignored and the whole list is taken: three codes join the two on the
    // line, making 5.
    EXPECT_TRUE(e->addPickedCodes(true));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(e->codeCount(), 5);
    e->deleteAll();
    EXPECT_EQ(e->codeCount(), 0);
    EXPECT_EQ(list.rowCount(), 5) << "every code back in the list";
    EXPECT_TRUE(e->uid().isEmpty());
}

// The stock is in department 0102 alone, so the sale and THD, which look in 0101, are offered
// nothing, and the transfer is offered all three. Either way three scans set the kind's own
// quantity field to 3 and leave the other at 10.
TEST_P(OutgoingEntryTest, ThreeCodesSetTheQuantityOfEachKind)
{
    for (int c : {1, 2, 3})
        stock("RKD", "0102", c, 1); // the transfer's sending department
    const struct {
        QString kind;
        QString quantity;
        QString untouched;
        QString department;
        int offered;
    } cases[] = {{"XSD", "XS", "SL", "0101", 0}, {"THD", "SL", "XS", "0101", 0}, {"DCD", "SL", "XS", "0102", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // Puts the bill back before each kind. With the last case's rows and UID still in place,
        // the same three codes would be refused as duplicates.
        while (codes.rowCount() > 0)
            codes.removeRow(0);
        lines.setValue(0, "UID", QVariant());
        lines.setValue(0, "SL", 10);
        lines.setValue(0, "XS", 10);
        auto e = open(c.kind);
        EXPECT_EQ(e->pickList().rowCount(), c.offered) << "a transfer offers the sending department's codes";
        for (int code : {1, 2, 3})
            EXPECT_EQ(e->scan(code16(code)), SupervisionCodeEntry::ScanResult::Added);
        e->close();
        EXPECT_EQ(lines.value(0, c.quantity).toInt(), 3);
        EXPECT_EQ(lines.value(0, c.untouched).toInt(), 10);
        EXPECT_EQ(lines.value(0, "UID").toString(), e->uid());
        EXPECT_EQ(codes.value(0, "BMBM").toString(), c.department);
        EXPECT_EQ(codes.value(0, "DJLX").toString(), c.kind);
    }
}

TEST_P(OutgoingEntryTest, TheSameCodeOnAnotherLineAndTheLastCodeRemoved)
{
    {
        auto first = open();
        EXPECT_EQ(first->scan(kCode16), SupervisionCodeEntry::ScanResult::Added);
        first->close();
    }
    lines.setCurrentRow(1);
    auto second = open();
    EXPECT_EQ(second->scan(kCode16), SupervisionCodeEntry::ScanResult::Added) << "another line of the bill";
    second->close();
    EXPECT_EQ(lines.value(1, "XS").toInt(), 1);

    lines.setCurrentRow(0);
    auto again = open();
    // No row is chosen before deleteCurrent(), so the test relies on the single code being current
    // when the entry opens.
    ASSERT_EQ(again->codeCount(), 1);
    again->deleteCurrent();
    again->close();
    EXPECT_EQ(lines.value(0, "UID").toString(), "") << "no codes: no link";
    EXPECT_EQ(lines.value(0, "XS").toInt(), 1) << "the quantity stays as it was";
    EXPECT_EQ(codes.rowCount(), 1);
}

// A code is in stock that an open bill would offer, so the empty list comes from the audit state.
// Adding and scanning are refused, and close() writes nothing to the line.
TEST_P(OutgoingEntryTest, AnAuditedBillOffersNothing)
{
    stock("RKD", "0101", 1, 1);
    header.setValue("SH", "T");
    auto e = open();
    EXPECT_TRUE(e->isViewer());
    EXPECT_EQ(e->caption(), "[电子监管码]阅览窗口");
    EXPECT_EQ(e->pickList().rowCount(), 0);
    EXPECT_FALSE(e->addPickedCodes(true));
    EXPECT_EQ(e->scan(code16(1)), SupervisionCodeEntry::ScanResult::Refused);
    e->close();
    EXPECT_EQ(lines.value(0, "XS").toInt(), 10);
    EXPECT_TRUE(codes.rowCount() == 0);
}

// The two sides of a transfer differ here: DCD is outgoing and DRD is not. Since they share a bill
// number, only the kind tells the direction.
TEST(SupervisionCodeKinds, TheOutgoingKinds)
{
    for (const char *kind : {"XSD", "THD", "DCD"})
        EXPECT_TRUE(SupervisionCodes::IsOutgoingKind(kind)) << kind;
    for (const char *kind : {"RKD", "XTD", "QCKCD", "DRD"})
        EXPECT_FALSE(SupervisionCodes::IsOutgoingKind(kind)) << kind;
}

// GoogleTest runs value-parameterized tests only for suites that are instantiated, so a new TEST_P
// suite needs such a line of its own.
VM_INSTANTIATE_DB_TEST(OutgoingEntryTest);
