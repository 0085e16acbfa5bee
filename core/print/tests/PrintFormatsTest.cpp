// Which template a print uses: custom from PrintFormat.ini and the folders beside the program,
// global from the table through the cache; and the print-format dialog's settings.
#include "PrintFormats.h"

#include "DateTexts.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace PrintFormats;

namespace {

// Gives each test its own templates: rows in the tables of the three families, an employee with a
// different choice per family, and helpers that put files beside the program.
class PrintFormatsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without an environment there is no database to fill, so the set-up ends here.
        if (!env)
            return;
        auto &db = env->db();
        db.exec("delete from GG_PZ"); // only the rows of these cases
        // XSD carries an attribute, row and copy counts and a report template. LSD below has an
        // empty attribute, no counts and a receipt template (.jcf), so the pair covers the given
        // values and the defaults.
        db.exec("insert into GG_PZ (ID,ShortName,FullName,Attribute,FileName,AllRows,AllCopies,Preview,IsPrint) "
                "values (1,'XSD','销售出库单','A','xsd.frf',10,2,'T','T')");
        db.exec("insert into GG_PZ (ID,ShortName,FullName,Attribute,FileName,Preview,IsPrint) "
                "values (2,'LSD','零售小票','','ls.jcf','F','T')");
        db.exec("insert into GG_BB (ID,ShortName,FullName,FileName,Preview) values (1,'KCB','库存报表','kc.frf','F')");
        db.exec("insert into GSP_BB (ID,ShortName,FullName,FileName,Preview) values (1,'YSJL','验收记录','ys.frf','T')");
        // One employee covers three cases: choice 1 uses custom bill templates, choice 2 global
        // report templates, and choice 3 is a value the program does not know.
        db.exec("insert into BM_YG (BM,ID,MC,DLMC,PrintFormatDJ,PrintFormatBB,PrintFormatGSP) "
                "values ('0001','0001','张三','zs','1','2','3')");
    }
    void loginAs(const QString &login)
    {
        env->dm().SessionOperator.LoginName = login;
        // The comparison is exact, so "ADMIN" gets the code 0001 and not 0000.
        // OperatorChoiceAndAdmin uses this to log in the administrator in capitals.
        env->dm().SessionOperator.Code = login == "admin" ? "0000" : "0001";
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        // Creates the missing folders first, since opening a file for writing does not. An
        // existing file is replaced.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        // A file that cannot be opened reads as empty, so comparing with the expected text fails
        // without a separate check for existence.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Puts template bytes and their AddDate into a row, the two values the global cache works
    // from. The table name is joined into the statement because a name cannot be bound; the values
    // are bound.
    void storeBlob(const QString &table, const QString &key, const QByteArray &bytes, const QDateTime &added)
    {
        env->db().exec("update " + table + " set FileData=?,AddDate=? where ShortName=?",
                       {bytes, DMForm::DateTimeText(0, added), key});
    }
    QString dj() const { return env->folder() + "/PrintFormatDJ"; }
};

TEST_P(PrintFormatsTest, OperatorChoiceAndAdmin)
{
    loginAs("zs");
    EXPECT_EQ(operatorChoice(Family::Bill), "1");
    EXPECT_EQ(operatorChoice(Family::Report), "2");
    EXPECT_EQ(operatorChoice(Family::Gsp), "3");
    // Whatever the employee row says, the administrator uses the global templates.
    env->db().exec("insert into BM_YG (BM,DLMC,PrintFormatDJ) values ('0000','admin','1')");
    // The login is in capitals, and both the row of code 0001 and the one just inserted say 1 for
    // bills. The answer 2 therefore comes from the login name alone, compared without regard to
    // case.
    loginAs("ADMIN");
    EXPECT_EQ(operatorChoice(Family::Bill), "2");
    // An unknown choice selects no template even when the files exist.
    loginAs("zs");
    // The template is on disk, so the empty file name below can only come from the choice 3.
    write(env->folder() + "/PrintFormatGSP/验收记录/ys.frf", "x");
    EXPECT_TRUE(DMForm::ResolveGspPrintFormat("YSJL").fileName.isEmpty());
}

TEST_P(PrintFormatsTest, CustomFileTakenFromOwnFolderThenShipped)
{
    loginAs("zs");
    const QString shipped = dj() + "/销售出库单/xsd.frf";
    const QString own = dj() + "/自定义打印格式/销售出库单/xsd.frf";
    // The row names xsd.frf, but neither folder holds it yet. A missing file gives an empty name,
    // not a path that leads nowhere.
    EXPECT_TRUE(DMForm::ResolveBillPrintFormat("XSD").fileName.isEmpty()) << "missing file";
    write(shipped, "s");
    Resolution r = DMForm::ResolveBillPrintFormat("XSD");
    EXPECT_EQ(r.fileName, shipped);
    EXPECT_TRUE(r.preview);
    EXPECT_EQ(r.allRows, 10);
    EXPECT_EQ(r.allCopies, 2);
    EXPECT_TRUE(r.isReportTemplate());
    // With both files present the operator's own one wins over the shipped one.
    write(own, "o");
    EXPECT_EQ(DMForm::ResolveBillPrintFormat("XSD").fileName, own);

    // PrintFormat.ini overrides each value for this computer; a full path is taken as it is.
    const QString elsewhere = env->folder() + "/elsewhere/my.rmf";
    write(elsewhere, "e");
    IniFile &ini = *env->dm().PrintFormatIni;
    // The ini values replace those of the row: the preview T becomes false and the 2 copies become
    // 3.
    ini.WriteString("XSD", "FileName", elsewhere);
    ini.WriteBool("XSD", "Preview", false);
    ini.WriteInteger("XSD", "AllRows", 0);
    ini.WriteInteger("XSD", "AllCopies", 3);
    r = DMForm::ResolveBillPrintFormat("XSD");
    EXPECT_EQ(r.fileName, elsewhere);
    EXPECT_FALSE(r.preview);
    // The ini sets AllRows to 0, which is no usable number of lines, and linesPerPage answers 7
    // instead. The 10 of the row does not come back.
    EXPECT_EQ(r.linesPerPage(), 7);
    EXPECT_EQ(r.copies(), 3);
    // A short name without a row gives an empty resolution and no error.
    EXPECT_TRUE(DMForm::ResolveBillPrintFormat("NONE").fileName.isEmpty());
}

TEST_P(PrintFormatsTest, GlobalCacheUsedWhenNotOlderThanAddDate)
{
    loginAs("admin");
    const QDateTime added(QDate(2026, 3, 4), QTime(10, 20, 30));
    storeBlob("GG_PZ", "XSD", "<db/>", added);
    // The cache name is built from the row's full name, the words for print format, the attribute
    // A and the extension, not from FileName.
    const QString cache = dj() + "/全局打印格式/销售出库单打印格式A.frf";
    // No cache: fetched from the table and stamped.
    Resolution r = DMForm::ResolveBillPrintFormat("XSD");
    EXPECT_EQ(r.fileName, cache);
    EXPECT_EQ(read(cache), "<db/>");
    // The fetched file carries AddDate as its modification time. The next resolution compares the
    // two and can keep the file.
    EXPECT_EQ(DMForm::FileTimeOf(cache, 1), added);

    struct Case {
        int secondsOlder;
        QByteArray expected;
    } cases[] = {{0, "<cache/>"}, {-60, "<cache/>"}, {1, "<db/>"}};
    // With AddDate at 10:20:30, a cache of the same second is kept, and so is one of 10:21:30,
    // which is 60 seconds newer. One of 10:20:29 is older and is fetched again, which replaces its
    // text by the one in the table.
    for (const Case &c : cases) {
        write(cache, "<cache/>");
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The time is set after the write, since writing stamps the file with the current time and
        // would make every case look newer than AddDate.
        f.setFileTime(added.addSecs(-c.secondsOlder), QFileDevice::FileModificationTime);
        f.close();
        EXPECT_EQ(DMForm::ResolveBillPrintFormat("XSD").fileName, cache);
        EXPECT_EQ(read(cache), c.expected) << c.secondsOlder;
    }
    // A cache stamped with an AddDate of odd seconds is still taken at the file date's resolution.
    const QDateTime odd = added.addSecs(3);
    storeBlob("GG_PZ", "XSD", "<odd/>", odd);
    // The last case left a cache stamped 10:20:30, while AddDate is now 10:20:33. The cache is
    // older, so the new text is fetched.
    EXPECT_EQ(read(DMForm::ResolveBillPrintFormat("XSD").fileName), "<odd/>");
    write(cache, "<cache/>");
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(odd, QFileDevice::FileModificationTime);
    f.close();
    EXPECT_EQ(read(DMForm::ResolveBillPrintFormat("XSD").fileName), "<cache/>");
}

TEST_P(PrintFormatsTest, GlobalCacheNamesAndMissingData)
{
    loginAs("admin");
    // A receipt template stays a receipt template in the cache; report caches are ".frf".
    storeBlob("GG_PZ", "LSD", "[Public]", QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    Resolution r = DMForm::ResolveBillPrintFormat("LSD");
    // LSD has an empty attribute, so nothing stands between the words for print format and the
    // extension.
    EXPECT_EQ(r.fileName, dj() + "/全局打印格式/零售小票打印格式.jcf");
    EXPECT_FALSE(r.isReportTemplate());
    // The row now names a .rmf file, yet the cache must still end in .frf.
    env->db().exec("update GG_BB set FileName='kc.rmf' where ShortName='KCB'");
    storeBlob("GG_BB", "KCB", "<r/>", QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    EXPECT_EQ(DMForm::ResolveReportPrintFormat("KCB").fileName,
              env->folder() + "/PrintFormatBB/全局打印格式/库存报表打印格式.frf");
    // Null FileData and no cache: nothing to print, the folder is there.
    r = DMForm::ResolveGspPrintFormat("YSJL");
    EXPECT_TRUE(r.fileName.isEmpty());
    EXPECT_TRUE(QFileInfo(env->folder() + "/PrintFormatGSP/全局打印格式").isDir());
}

TEST_P(PrintFormatsTest, StoreGlobalTemplateStoresAndCaches)
{
    loginAs("admin");
    // The returned time must equal the AddDate in the row, so the caller knows the stamp without
    // reading the row again. Resolving the report afterwards has to deliver the new bytes.
    const QDateTime at = storeGlobalTemplate(Family::Report, "KCB", "<new/>");
    const Db::Row row = env->db().first("select FileData,AddDate from GG_BB where ShortName='KCB'");
    EXPECT_EQ(row.value("FileData").toByteArray(), "<new/>");
    EXPECT_EQ(row.dateTime("AddDate"), at);
    const Resolution r = DMForm::ResolveReportPrintFormat("KCB");
    EXPECT_EQ(read(r.fileName), "<new/>");
}

TEST_P(PrintFormatsTest, SettingsOfCustomOperatorGoToIni)
{
    loginAs("zs");
    env->dm().PrintFormatIni->WriteString("XSD", "FileName", "mine.frf");
    Settings s;
    ASSERT_TRUE(s.load(Family::Bill, "XSD"));
    EXPECT_EQ(s.caption(), "<<销售出库单>>打印格式设置 ( 自定义打印格式 )");
    EXPECT_EQ(s.fileName, "mine.frf");
    EXPECT_TRUE(s.preview);
    // PrintFormat.ini sets only the file name here. Preview, rows and copies fall back to the row
    // of the table.
    EXPECT_EQ(s.allRows, "10");
    EXPECT_EQ(s.allCopies, "2");
    EXPECT_TRUE(s.showsRows());
    EXPECT_TRUE(s.showsCopies());
    EXPECT_EQ(s.folderText(), dj() + "/自定义打印格式/销售出库单");
    // The file mine.frf does not exist. The design path is then empty, and the user is told which
    // file was looked for.
    EXPECT_TRUE(s.designPath().isEmpty());
    EXPECT_EQ(env->prompter().texts().value(0),
              "销售出库单格式文件(" + dj() + "/自定义打印格式/销售出库单/mine.frf)不存在！");
    s.fileName = "b.frf";
    s.preview = false;
    s.allRows = "12";
    s.store();
    const IniFile &ini = *env->dm().PrintFormatIni;
    EXPECT_EQ(ini.ReadString("XSD", "FileName"), "b.frf");
    EXPECT_FALSE(ini.ReadBool("XSD", "Preview", true));
    EXPECT_EQ(ini.ReadInteger("XSD", "AllRows"), 12);
    // The choice of a custom operator concerns this computer alone: it is written to the ini, and
    // the shared row keeps xsd.frf.
    EXPECT_EQ(env->db().scalar("select FileName from GG_PZ where ShortName='XSD'").toString(), "xsd.frf");

    Settings lsd;
    ASSERT_TRUE(lsd.load(Family::Bill, "LSD"));
    // The row of LSD has no copies, so the dialog shows 1. Lines per page are not offered for this
    // kind.
    EXPECT_FALSE(lsd.showsRows());
    EXPECT_EQ(lsd.allCopies, "1");
}

TEST_P(PrintFormatsTest, SettingsOfAdminGoToTheRowWithTheFile)
{
    loginAs("admin");
    // For the administrator the two ini values are treated differently: AllRows 15 still replaces
    // the 10 of the row, but the file name is taken from the row.
    env->dm().PrintFormatIni->WriteInteger("XSD", "AllRows", 15);
    env->dm().PrintFormatIni->WriteString("XSD", "FileName", "ignored.frf");
    Settings s;
    ASSERT_TRUE(s.load(Family::Bill, "XSD"));
    EXPECT_EQ(s.caption(), "<<销售出库单>>打印格式设置 ( 全局打印格式 )");
    EXPECT_EQ(s.fileName, "xsd.frf");
    EXPECT_EQ(s.allRows, "15");
    // The file to upload is looked for in the folder of custom formats, under the name from the
    // row. It has to be there before store() for its bytes to reach FileData.
    write(dj() + "/自定义打印格式/销售出库单/xsd.frf", "<t/>");
    s.allCopies = "4";
    s.store();
    const Db::Row row = env->db().first("select * from GG_PZ where ShortName='XSD'");
    // The 15 came from the ini and was not edited, yet store() writes it to the row with the other
    // settings.
    EXPECT_EQ(row.integer("AllRows"), 15);
    EXPECT_EQ(row.integer("AllCopies"), 4);
    EXPECT_EQ(row.value("FileData").toByteArray(), "<t/>");
    EXPECT_TRUE(row.dateTime("AddDate").isValid());
}

TEST_P(PrintFormatsTest, RefusalForGlobalChoice)
{
    loginAs("zs");
    EXPECT_TRUE(mayEditPrintFormats(Family::Bill));
    EXPECT_FALSE(mayEditPrintFormats(Family::Report));
    // Exactly one text: the permitted bill request stays silent, and the refused report request
    // explains itself once.
    EXPECT_EQ(env->prompter().texts(),
              QStringList{"您在[基础资料->员工资料->业务报表打印格式]中设置的是使用[全局打印格式]。\n\n"
                          "您无权进行[打印格式设置(即自定义格式)]操作！"});
    loginAs("admin");
    EXPECT_TRUE(mayEditPrintFormats(Family::Report));
}

TEST_P(PrintFormatsTest, GlobalFormsSaveAllRowsInOneTransaction)
{
    loginAs("admin");
    // IsPrint is F, so this row must not appear in the list of two below.
    env->db().exec("insert into GG_PZ (ID,ShortName,FullName,Attribute,FileName,IsPrint) "
                   "values (3,'CGD','采购单','','cg.frf','F')");
    GlobalFormats g;
    g.load(Family::Bill);
    ASSERT_EQ(g.rowCount(), 2); // only the rows listed in the bill print-format form
    EXPECT_EQ(g.displayName(0), "销售出库单A");
    EXPECT_FALSE(g.isModified());
    write(dj() + "/自定义打印格式/销售出库单/new.frf", "<n/>");
    g.setValue(0, "FileName", "new.frf");
    g.setValue(0, "AllCopies", 5);
    // FullName is no editable column. The change is dropped, and the saved row is checked for its
    // old name below.
    g.setValue(0, "FullName", "not edited");
    g.setValue(1, "Preview", "T");
    EXPECT_TRUE(g.isModified());
    // The template of LSD is missing, which empties its design path and shows a message. It does
    // not keep save() from storing the other values of that row.
    EXPECT_TRUE(g.designPath(1).isEmpty());
    EXPECT_EQ(env->prompter().texts().value(0),
              "零售小票格式文件(" + dj() + "/自定义打印格式/零售小票/ls.jcf)不存在！");
    ASSERT_TRUE(g.save());
    EXPECT_EQ(env->prompter().texts().last(), "保存成功！");
    EXPECT_FALSE(g.isModified());
    Db::Row xsd = env->db().first("select * from GG_PZ where ShortName='XSD'");
    EXPECT_EQ(xsd.text("FullName"), "销售出库单");
    EXPECT_EQ(xsd.integer("AllCopies"), 5);
    // The new file name led to new.frf in the custom folder, and its bytes went into FileData
    // along with a new AddDate.
    EXPECT_EQ(xsd.value("FileData").toByteArray(), "<n/>");
    EXPECT_TRUE(xsd.dateTime("AddDate").isValid());
    EXPECT_EQ(env->db().scalar("select Preview from GG_PZ where ShortName='LSD'").toString(), "T");

    // A failing row rolls back the others.
    g.setValue(1, "Preview", "F");
    // PostgreSQL refuses the text "many" in a number column. SQLite converts what it can and
    // otherwise stores the text as it is, so no failure arises there and the check runs on
    // PostgreSQL only.
    g.setValue(0, "AllCopies", "many");
    if (env->kind() == Db::Kind::PostgreSQL) {
        EXPECT_FALSE(g.save());
        EXPECT_TRUE(env->prompter().texts().last().startsWith("保存失败！\n"));
        // The preview of LSD was changed to F in the same save. That it is still T shows nothing
        // of the failed save was kept.
        EXPECT_EQ(env->db().scalar("select Preview from GG_PZ where ShortName='LSD'").toString(), "T");
    }
}

TEST(PrintFormatKinds, LinesAndCopiesBySubstring)
{
    for (const char *k : {"DHD", "XTD_POS", "XSD", "TD", "D_P"})
        EXPECT_TRUE(hasLinesPerPage(k)) << k;
    // LSD ends in SD just as XSD does, so the match must rest on more than that ending.
    EXPECT_FALSE(hasLinesPerPage("LSD"));
    EXPECT_TRUE(hasCopies("XSD_POS"));
    EXPECT_FALSE(hasCopies("THD"));
}

VM_INSTANTIATE_DB_TEST(PrintFormatsTest);

} // namespace
