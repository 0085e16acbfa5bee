// The document library: files stored byte for byte and found by name or author in memory,
// executables and scripts refused, removal by the administrator only, and copies opened from
// the document folder under the name part of the stored name, without execute permission.
#include "GspTestBase.h"

#include "GspDocuments.h"
#include "UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Runs GspDocuments against the test database, with one temporary folder for the files to add and
// another for the copies it writes out. A recording opener stands in for the desktop, so a test
// reads which addresses were handed over. The session operator is shared state that the tests
// change between calls: its name becomes the author of an added file, and its login decides
// whether removal is allowed. Files normally enter through add(), while the last test inserts rows
// directly to get stored names and contents of its own.
class GspDocumentsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        // Without an environment there is no session to change and no opener to install; TearDown
        // still runs, so it must not rely on either.
        if (!env)
            return;
        opener = std::make_shared<RecordingOpener>();
        UrlOpener::setCurrent(opener);
        env->dm().SessionOperator.Name = "管理员";
    }
    void TearDown() override
    {
        // Withdrawn before the base teardown, so that later tests do not record into this
        // fixture's opener.
        UrlOpener::setCurrent(nullptr);
        GspTest::TearDown();
    }
    // Writing the same name again replaces the source file. The local QFile closes on return, so
    // the content is flushed before add() reads the path.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = source.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QStringList names(GspDocuments &docs)
    {
        QStringList out;
        for (int r = 0; r < docs.rows().rowCount(); ++r)
            out << docs.rows().value(r, "DocName").toString();
        return out;
    }
    QTemporaryDir source, copies;
    std::shared_ptr<RecordingOpener> opener;
};

TEST_P(GspDocumentsTest, FilesAreStoredWholeAndFilteredByNameOrAuthorAndScriptsAreRefused)
{
    // The explicit length keeps the bytes after the embedded zero: 8 + 1 + 1 + 1 + 3 = 14. The
    // literal is split before "end" because "e" is a hex digit and would be taken into the \xff
    // escape.
    const QByteArray binary("%PDF-1.4\0\x01\xff" "end", 14);
    GspDocuments docs(db(), copies.path());
    docs.open();
    EXPECT_EQ(docs.rows().rowCount(), 0);
    ASSERT_TRUE(docs.add(file("质量管理制度.pdf", binary)));
    ASSERT_TRUE(docs.add(file("质量管理制度.pdf", binary))); // a second version is a row of its own
    // Changes the author for the third file only; the author filter below depends on it.
    env->dm().SessionOperator.Name = "张质管";
    ASSERT_TRUE(docs.add(file("养护规程.doc", "doc")));
    EXPECT_EQ(docs.rows().currentRow(), 2);

    // Some cases are refused by suffix despite harmless content, in any letter case (install.SH);
    // others by their first bytes despite a harmless suffix, as with letter.doc starting with MZ.
    const struct {
        const char *name;
        QByteArray content;
    } refused[] = {{"setup.exe", "data"},        {"install.SH", "echo"},     {"tool.py", "print()"},
                   {"readme.txt", "#!/bin/sh\n"}, {"image.dat", "\x7f" "ELF"}, {"letter.doc", "MZ\x90"},
                   {"start.desktop", "[Desktop Entry]"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        prompter().clear();
        EXPECT_FALSE(docs.add(file(QString::fromUtf8(r.name), r.content)));
        EXPECT_EQ(prompter().last(), "可执行文件和脚本文件不能存入文档库！");
    }
    EXPECT_EQ(db().scalar("select count(*) from GSP_DOC").toInt(), 3);

    // A second instance has to read the rows from the database, so the bytes compared are the
    // stored ones.
    GspDocuments again(db(), copies.path());
    again.open();
    ASSERT_EQ(again.rows().rowCount(), 3);
    EXPECT_EQ(again.rows().value(0, "Content").toByteArray(), binary);
    EXPECT_EQ(again.rows().value(2, "Author").toString(), "张质管");
    EXPECT_TRUE(Db::toDateTime(again.rows().value(2, "CreateTime")).isValid());
    const struct {
        const char *text;
        QStringList shown;
    } filters[] = {
        {"管理", {"质量管理制度.pdf", "质量管理制度.pdf"}}, // inside the name
        {"质管", {"养护规程.doc"}},                           // inside the author
        {".DOC", {"养护规程.doc"}},
        {"", {"质量管理制度.pdf", "质量管理制度.pdf", "养护规程.doc"}},
    };
    // Each text replaces the previous filter instead of narrowing it, and the empty one brings all
    // three rows back.
    for (const auto &f : filters) {
        SCOPED_TRACE(f.text);
        again.setFilterText(QString::fromUtf8(f.text));
        EXPECT_EQ(names(again), f.shown);
    }
}

TEST_P(GspDocumentsTest, OnlyTheAdministratorRemovesAFileAndOnlyAfterYes)
{
    GspDocuments docs(db(), copies.path());
    docs.open();
    ASSERT_TRUE(docs.add(file("a.doc", "a")));
    env->dm().SessionOperator.LoginName = "zhang";
    // Holding some other right does not help. Only the login changes before the next attempt,
    // which then gets as far as the question.
    env->dm().SessionOperator.QX_QT = "'ChangeBillRQ'";
    prompter().clear();
    EXPECT_FALSE(docs.remove(0));
    EXPECT_EQ(prompter().last(), "不好意思，您无权删除！\n若确需删除，请与系统管理员联系。");
    env->dm().SessionOperator.LoginName = "admin";
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(docs.remove(0));
    EXPECT_EQ(db().scalar("select count(*) from GSP_DOC").toInt(), 1);
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(docs.remove(0));
    EXPECT_EQ(prompter().last(), "您确信要删除当前行文件吗?");
    EXPECT_EQ(docs.rows().rowCount(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_DOC").toInt(), 0);
    EXPECT_TRUE(docs.browse(0).isEmpty()); // nothing to open in an empty list
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_P(GspDocumentsTest, ACopyLandsInTheFolderUnderItsNamePartWithoutExecuteAndReplacesTheLastOne)
{
    // Both separators must be cut off on every platform, so these two names end in the same
    // 制度.doc.
    insert("GSP_DOC", "DocName,Author,Content", {"..\\..\\制度.doc", "管理员", QByteArray("first")});
    insert("GSP_DOC", "DocName,Author,Content", {"../制度.doc", "管理员", QByteArray("second")});
    insert("GSP_DOC", "DocName,Author,Content", {"空.doc", "管理员", QByteArray()});
    insert("GSP_DOC", "DocName,Author,Content", {"old.bat", "管理员", QByteArray("del")});
    // Only the path is built here; the folder does not exist until the library creates it.
    const QString folder = copies.filePath("Document");
    GspDocuments docs(db(), folder);
    docs.open();
    const QString expected = QDir(folder).filePath("制度.doc");
    EXPECT_EQ(docs.browse(0), expected);
    EXPECT_EQ(docs.browse(1), expected);
    QFile copy(expected);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "second");
    EXPECT_EQ(copy.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther), 0);
    EXPECT_EQ(opener->opened, QList<QUrl>({QUrl::fromLocalFile(expected), QUrl::fromLocalFile(expected)}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"制度.doc"}));

    EXPECT_TRUE(docs.browse(2).isEmpty()); // no content: nothing written or opened
    prompter().clear();
    EXPECT_TRUE(docs.browse(3).isEmpty()); // stored before the check: still not opened
    EXPECT_EQ(prompter().last(), "可执行文件和脚本文件不能打开！");
    EXPECT_EQ(opener->opened.size(), 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"制度.doc"}));
}

VM_INSTANTIATE_DB_TEST(GspDocumentsTest);

} // namespace
