// The supervision-code upload without its window: which bills are listed, the automatic upload
// against a fake exchange, the hand upload's files, the export, the clean-up and installing the
// regulator's client from its package.
#include "GspTestBase.h"

#include "ExcelSheet.h"
#include "FakeHttpServer.h"
#include "IniFile.h"
#include "ProgramFiles.h"
#include "SupervisionCodeUpload.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <zip.h>

namespace SU = SupervisionUpload;

// Bills are inserted straight into the database, then listed into a RowSetModel, and the upload,
// hand-upload and export functions take that same model. The Upload column of JG_JGDTB links the
// steps: the list reads it, an accepted upload sets it and the clean-up deletes by it. The list
// therefore has to be filled before an upload or export, and listing again afterwards shows what
// was really marked. The clean-up and client installation tests need no listed bills.
class SupervisionCodeUploadTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        // The base set-up can leave env null, so nothing below this return may run without it.
        if (!env)
            return;
        env->dm().SessionOperator.LoginName = "admin";
        // The regulator's input folder inside the test's own folder, not the home folder.
        env->dm().DefaultIni->WriteString("DrugCode", "ExchangeFolder", env->folder() + "/exchange");
        // bill() writes S1 as the partner of purchase and sales bills, so this row has to exist
        // under the same code.
        insert("BM_WLDW", "BM,MC,DWBH", {"S1", "华东医药", "REG001"});
    }
    /// An audited bill of `kind` on `day` in department `dept` with one code per entry of `codes`.
    void bill(const QString &kind, const QString &id, const QString &day, const QString &dept, const QStringList &codes,
              int uploaded = 0)
    {
        const QDateTime rq = QDateTime::fromString(day + "T10:00:00", Qt::ISODate);
        // Both directions of a transfer share one header in DBD_ZB. The existence check lets a
        // test add DCD and DRD codes under the same number without inserting the header twice.
        // `dept` becomes the sending department, while the receiving one is fixed at 02.
        if (kind == "DCD" || kind == "DRD") {
            if (db().scalar("select count(*) from DBD_ZB where ID=?", {id}).toInt() == 0)
                insert("DBD_ZB", "ID,RQ,DCBMBM,DCBMMC,DRBMBM,DRBMMC,SH", {id, rq, dept, "发出部", "02", "二部", "T"});
        } else {
            const QString header = kind == "QCKCD" ? "QCKCD_ZB" : kind + "_ZB";
            if (kind == "QCKCD")
                insert(header, "ID,RQ,BMBM,BMMC,SH", {id, rq, dept, "本部", "T"});
            else
                insert(header, "ID,RQ,BMBM,BMMC,DWBM,DWMC,SH", {id, rq, dept, "本部", "S1", "华东医药", "T"});
        }
        // UIDs start at 1 again on each call, so two codes get 1 and 2. Detail lines inserted by a
        // test are matched to the codes through these numbers.
        int n = 0;
        // The code row carries `dept` even for DRD, although that transfer is received by 02. A
        // filter reading this column instead of the header would give the wrong answer in the
        // transfer test.
        for (const QString &c : codes)
            insert("JG_JGDTB", "DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SH,SJ,CZY,Upload",
                   {kind, id, QString::number(++n), c, dept, "Y1", "P1", 1, "T", rq, "张三", uploaded});
    }
    // Each row is flattened to kind:number:department in list order, so one comparison checks the
    // content, the sorting and the absence of duplicates.
    QStringList listed(const SU::ListQuery &q)
    {
        RowSetModel rows;
        SU::List(rows, q);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, "DJLX").toString() + ":" + rows.value(r, "DJID").toString() + ":"
                       + rows.value(r, "BMMC").toString();
        return out;
    }
    SU::ListQuery march(const QString &kind = "全部", const QString &dept = "%")
    {
        return {QDate(2024, 3, 1), QDate(2024, 3, 31), dept, kind};
    }
};

TEST_P(SupervisionCodeUploadTest, TheListHoldsAuditedBillsWithCodesNotYetUploadedOnce)
{
    bill("QCKCD", "Q1", "2024-03-01", "01", {"c1"});
    bill("RKD", "R2", "2024-03-02", "01", {"c2", "c3"}); // two codes, listed once
    bill("RKD", "R1", "2024-03-02", "01", {"c4"});
    bill("RKD", "R-UP", "2024-03-02", "01", {"c5"}, 1); // all uploaded
    bill("XSD", "S-OLD", "2024-02-28", "01", {"c6"});    // before the period
    bill("XSD", "S1", "2024-03-03", "01", {"c7"});
    // The date lies inside the period and the code below is not uploaded, so neither of those two
    // filters accounts for the bill's absence.
    insert("XTD_ZB", "ID,RQ,BMBM,SH", {"X-NOTAUD", QDateTime(QDate(2024, 3, 3), QTime(9, 0)), "01", "F"});
    insert("JG_JGDTB", "DJLX,DJID,UID,CODE,ZT,Upload", {"XTD", "X-NOTAUD", "1", "c8", 1, 0});

    // With all kinds the order is by date, then number: R2 was inserted before R1 on the same day
    // but comes after it.
    EXPECT_EQ(listed(march()), QStringList({"QCKCD:Q1:本部", "RKD:R1:本部", "RKD:R2:本部", "XSD:S1:本部"}));
    // A single kind: no opening stock, ordered by date and number.
    EXPECT_EQ(listed(march("采购入库单")), QStringList({"RKD:R1:本部", "RKD:R2:本部"}));
}

TEST_P(SupervisionCodeUploadTest, DepartmentsAndTransfersAreFilteredOnTheirOwnColumns)
{
    bill("RKD", "R01", "2024-03-02", "01", {"a"});
    bill("RKD", "R0101", "2024-03-02", "0101", {"b"});
    bill("RKD", "R02", "2024-03-02", "02", {"c"});
    bill("DCD", "D1", "2024-03-04", "01", {"d"}); // from 01 to 02
    bill("DRD", "D1", "2024-03-04", "01", {"d"});

    // A department code also takes the departments below it: 01 matches 01 and 0101 but not 02.
    EXPECT_EQ(listed(march("采购入库单", "01")), QStringList({"RKD:R01:本部", "RKD:R0101:本部"}));
    EXPECT_EQ(listed(march("采购入库单")).size(), 3); // admin: every department
    // Out on the sending department, in on the receiving one; both show the sender's name.
    EXPECT_EQ(listed(march("调拨单(调出)", "01")), QStringList({"DCD:D1:发出部"}));
    // The code row of this transfer says 01, yet the answer is empty, because the header's
    // receiving department 02 decides.
    EXPECT_EQ(listed(march("调拨单(调入)", "01")), QStringList());
    EXPECT_EQ(listed(march("调拨单(调入)", "02")), QStringList({"DRD:D1:发出部"}));
}

// The rows run by date: R1, D1, S-REF, S-OFF, S-MUTE, S-AFTER. R1 is accepted, D1 and S-OFF are
// passed over without a request, S-REF is refused and the run goes on, and S-MUTE ends it before
// S-AFTER is reached.
TEST_P(SupervisionCodeUploadTest, TheAutomaticUploadMarksAcceptedBillsAndStopsAtTheFirstSilence)
{
    bill("RKD", "R1", "2024-03-01", "01", {"c1", "c2"});
    bill("DCD", "D1", "2024-03-02", "01", {"c3"});  // no message: skipped
    bill("XSD", "S-REF", "2024-03-03", "01", {"c4"});
    bill("XSD", "S-OFF", "2024-03-04", "01", {"c5"}); // unchecked: skipped
    bill("XSD", "S-MUTE", "2024-03-05", "01", {"c6"});
    bill("XSD", "S-AFTER", "2024-03-06", "01", {"c7"});
    vmtest::FakeHttpServer exchange([](const vmtest::HttpRequest &req) {
        const QString billId = QJsonDocument::fromJson(req.body).object().value("BillID").toString();
        if (billId == "321_S-REF")
            return vmtest::HttpAnswer{200, R"({"code":0,"message":"码已使用"})"};
        // An empty body counts as silence even with status 200. Unlike a refusal, it stops the
        // run.
        if (billId == "321_S-MUTE")
            return vmtest::HttpAnswer{200, ""};
        return vmtest::HttpAnswer{200, R"({"code":1,"message":""})"};
    });
    RowSetModel rows;
    SU::List(rows, march());
    // Only the model is changed, not the bill header. SH acts here as the row's tick, which is why
    // S-OFF is still listed after the run.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, "DJID").toString() == "S-OFF")
            rows.setValue(r, "SH", "F");
    QStringList memo;
    std::vector<int> progress;
    const SU::UploadRun run = SU::Upload(rows, QString("http://127.0.0.1:%1/x").arg(exchange.port()), "1", memo,
                                         [&](int row) { progress.push_back(row); });

    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.accepted, 1);
    // A refusal adds its message and an empty line. The silence adds nothing here and is told
    // through `stopped`.
    EXPECT_EQ(memo, QStringList({"销售出库单[S-REF]上传出错，原因：码已使用", ""}));
    // Progress is the count of rows finished, not the row index: accepted, passed over and refused
    // rows give 1 to 4, and the silent fifth row reports none.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
    const auto uploaded = [&](const QString &id) {
        // The minimum is 1 only if no code of the bill is left at 0, so R1 passes only with both
        // of its codes marked.
        return db().scalar("select min(Upload) from JG_JGDTB where DJID=?", {id}).toInt();
    };
    EXPECT_EQ(uploaded("R1"), 1);
    for (const char *id : {"D1", "S-REF", "S-OFF", "S-MUTE", "S-AFTER"})
        EXPECT_EQ(uploaded(id), 0) << id;
    // The three requests are R1, S-REF and S-MUTE.
    EXPECT_EQ(exchange.requests().size(), 3u);
    EXPECT_EQ(listed(march()), QStringList({"DCD:D1:发出部", "XSD:S-REF:本部", "XSD:S-OFF:本部", "XSD:S-MUTE:本部",
                                            "XSD:S-AFTER:本部"}));
}

TEST_P(SupervisionCodeUploadTest, TheHandUploadAndTheExportTakeEveryListedRowWithAFileOrLines)
{
    bill("QCKCD", "Q1", "2024-03-01", "01", {"c1"});
    bill("RKD", "R1", "2024-03-02", "01", {"81000000000000000001", "81000000000000000002"});
    bill("XSD", "S1", "2024-03-03", "01", {"81000000000000000003"});
    // The two detail lines have UID 1 and 2, the same as the codes bill() numbered for R1, so each
    // code has a line of its own.
    insert("RKD_MX", "ID,NB,UID,YPBM,YPMC,YPGG,SCPH,YXQZ,JLDW,SL,DJ,JE",
           {"R1", 1, "1", "Y1", "阿莫西林", "0.25g", "P1", QDateTime(QDate(2026, 5, 1), QTime()), "盒", 1, 12.5, 12.5});
    insert("RKD_MX", "ID,NB,UID,YPBM,YPMC,YPGG,SCPH,YXQZ,JLDW,SL,DJ,JE",
           {"R1", 2, "2", "Y1", "阿莫西林", "0.25g", "P1", QDateTime(QDate(2026, 5, 1), QTime()), "盒", 1, 12.5, 12.5});
    RowSetModel rows;
    SU::List(rows, march());
    for (int r = 0; r < rows.rowCount(); ++r)
        rows.setValue(r, "SH", "F"); // unchecked rows are written all the same

    QTemporaryDir dir;
    // Three bills are listed but two files are written: the opening stock Q1 gets none, while S1
    // gets one although it has no detail lines here.
    EXPECT_EQ(SU::WriteFiles(rows, dir.path()), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"102_R1.XML", "321_S1.XML"}));

    const QString folder = dir.filePath("ExportFiles");
    // The folder does not exist yet, so the export has to create it.
    const QStringList files = SU::ExportAll(rows, folder);
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files.contains(QDir(folder).filePath("采购入库单_R1.xlsx")));
    // Row 1 (the title) names the sheet's columns; then the labels and one row per code.
    const ExcelSheet sheet = ExcelSheet::read(QDir(folder).filePath("采购入库单_R1.xlsx"));
    ASSERT_FALSE(sheet.columns().isEmpty());
    EXPECT_EQ(sheet.columns().first(), "采购入库单_R1");
    // Two codes plus the label row make three. The title is not counted, since reading the sheet
    // takes it as the column names.
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.value(0, 6).toString(), "电子监管码");
    EXPECT_EQ(sheet.value(0, 5).toString(), "生产批号");
    // The codes are compared as text because 20 digits are more than a numeric spreadsheet cell
    // can hold exactly.
    EXPECT_EQ(sheet.value(1, 6).toString(), "81000000000000000001");
    EXPECT_EQ(sheet.value(2, 6).toString(), "81000000000000000002");
}

TEST_P(SupervisionCodeUploadTest, TheCleanUpDeletesOnlyUploadedCodesOlderThanNinetyDays)
{
    // Ninety days back from 30 June is 1 April (30 days to 31 May, 31 to 30 April, 29 more), and
    // that day counts to its last second.
    EXPECT_EQ(SU::CleanUpLimit(QDate(2024, 6, 30)), QDateTime(QDate(2024, 4, 1), QTime(23, 59, 59)));
    // "edge" lies one second before the limit and goes; "next" lies one second after it and stays.
    // "notup" is the oldest row but stays because its Upload is 0.
    const struct {
        const char *code, *time;
        int upload;
        bool kept;
    } rows[] = {
        {"old", "2024-03-15T10:00:00", 1, false},  {"edge", "2024-04-01T23:59:58", 1, false},
        {"next", "2024-04-02T00:00:00", 1, true},  {"notup", "2024-01-01T00:00:00", 0, true},
    };
    for (const auto &r : rows)
        insert("JG_JGDTB", "DJLX,DJID,UID,CODE,SJ,Upload",
               {"XSD", "S1", "1", r.code, QDateTime::fromString(r.time, Qt::ISODate), r.upload});
    QString error;
    ASSERT_TRUE(SU::CleanUp(QDate(2024, 6, 30), error));
    for (const auto &r : rows)
        EXPECT_EQ(db().scalar("select count(*) from JG_JGDTB where CODE=?", {r.code}).toInt(), r.kept ? 1 : 0) << r.code;
    EXPECT_TRUE(SU::MayCleanUp("Admin"));
    EXPECT_FALSE(SU::MayCleanUp("0000"));
}

// The order matters: the bill is listed while the table is complete, then the table is rebuilt
// without the Upload column. Posting can still read the code, but setting the mark fails.
TEST_P(SupervisionCodeUploadTest, AMarkingThatFailsIsReported)
{
    bill("RKD", "R1", "2024-03-01", "01", {"c1"});
    vmtest::FakeHttpServer exchange([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, R"({"code":1})"}; });
    RowSetModel rows;
    SU::List(rows, march());
    db().exec("drop table JG_JGDTB");
    // The list's row stays; the posting reads the codes anew, so without the table nothing is sent.
    db().exec("create table JG_JGDTB (DJLX varchar(10), DJID varchar(16), UID varchar(10), CODE varchar(20), ZT int, "
              "SJ varchar(20))");
    db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,ZT,SJ) values('RKD','R1','1','c1',1,'2024-03-01 10:00:00')");
    QStringList memo;
    const SU::UploadRun run = SU::Upload(rows, QString("http://127.0.0.1:%1/x").arg(exchange.port()), "1", memo);
    // The exchange answered with code 1, yet a bill counts as accepted only once its mark is
    // stored.
    EXPECT_EQ(run.accepted, 0);
    ASSERT_EQ(memo.size(), 2);
    // Only the beginning is compared, since the reason after it varies with the database.
    EXPECT_TRUE(memo.front().startsWith("采购入库单[R1]已上传，但标记上传失败，原因：")) << memo.front().toStdString();
}

namespace {

// The ASSERT macros need a void function and leave only this helper when they fail. The calling
// lambda would still return true, though the test is already marked as failed.
void makeZip(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto &[name, content] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so `entries` has to live until then.
        zip_source_t *src = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        ASSERT_GE(zip_file_add(z, name.constData(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

} // namespace

TEST_P(SupervisionCodeUploadTest, TheClientIsInstalledFromItsPackageIntoItsFolderOnly)
{
    SU::CreateFolders();
    const QString folder = SU::ClientFolder();
    EXPECT_TRUE(QDir(folder + "CustomConfig").exists());
    // A leftover file directly in the client folder, to show that installing clears old files
    // there.
    QFile stale(folder + "old.dll");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    // The callback puts the package at the path it is handed and returns true to say that it is
    // there.
    ASSERT_TRUE(SU::InstallClient([](const QString &file) {
        makeZip(file, {{"DrugSupervise.exe", "MZ"}, {"conf/a.ini", "x=1"}});
        return true;
    }));
    EXPECT_TRUE(QFile::exists(folder + "DrugSupervise.exe"));
    EXPECT_TRUE(QFile::exists(folder + "conf/a.ini"));
    EXPECT_TRUE(QDir(folder + "CustomConfig").exists()); // sub-folders stay
    EXPECT_FALSE(QFile::exists(folder + "old.dll"));
    EXPECT_FALSE(QFile::exists(folder + "temp.zip"));

    // An entry that would land outside the folder refuses the whole package.
    EXPECT_FALSE(SU::InstallClient([](const QString &file) {
        makeZip(file, {{"DrugSupervise.exe", "MZ"}, {"../evil.sh", "x"}});
        return true;
    }));
    EXPECT_FALSE(QFile::exists(BLL_2::ProgramFolder() + "evil.sh"));
    // The temporary package is removed after a refusal too, not only after a successful
    // installation.
    EXPECT_FALSE(QFile::exists(folder + "temp.zip"));
    // No package (no resource file beside the program).
    EXPECT_FALSE(SU::InstallClient(SU::WriteBundledPackage));

    // A client folder of the settings takes the package instead.
    env->dm().DefaultIni->WriteString("DrugCode", "ClientFolder", env->folder() + "/regulator");
    // The changed setting applies at the next call. Its value has no closing slash and the folder
    // was not made beforehand; the installation copes with both.
    ASSERT_TRUE(SU::InstallClient([](const QString &file) {
        makeZip(file, {{"DrugSupervise.exe", "MZ"}});
        return true;
    }));
    EXPECT_TRUE(QFile::exists(env->folder() + "/regulator/DrugSupervise.exe"));
}

VM_INSTANTIATE_DB_TEST(SupervisionCodeUploadTest);
