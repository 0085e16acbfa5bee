// The navigator pages the program carries: what the archive unpacks to, the links of each page,
// and when the folder is unpacked again.
#include "NavigatorArchive.h"
#include "NavigatorLinks.h"
#include "NavigatorPages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Unpacks the carried archive into a temporary program folder and reads the pages back from disk.
// What they contain is then held against the tables of NavigatorLinks and the frame set parser of
// NavigatorPages, so pages and code cannot drift apart unnoticed. The later tests damage the
// unpacked folder step by step and watch when it is restored. A file that cannot be opened reads
// as empty text here, so a missing page shows up as a failed comparison.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failed ASSERT leaves only this helper; the calling test runs on with the file unwritten.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Both ends are included: range(1801, 1806) gives six numbers.
QList<int> range(int from, int to)
{
    QList<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers << n;
    return numbers;
}

QList<int> commandsOf(const QString &html)
{
    // The closing quote must follow exactly four digits, so a link with five is not collected. The
    // digits are read as decimal, which turns ShowForm0100 into 100. Order and repeats are kept as
    // they stand in the page.
    static const QRegularExpression link(QStringLiteral(R"(href\s*=\s*["']ShowForm(\d{4})["'])"));
    QList<int> numbers;
    for (auto it = link.globalMatch(html); it.hasNext();)
        numbers << it.next().captured(1).toInt();
    return numbers;
}

class NavigatorArchiveTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder that
    // is removed afterwards.
    QTemporaryDir program;
    QString pages() const { return NavigatorArchive::PagesFolder(program.path()); }
    QString page(const QString &name) const { return QDir(pages()).filePath(name); }
};

} // namespace

TEST_F(NavigatorArchiveTest, UnpacksThePagesOfTheSectionsWithTheirPictures)
{
    ASSERT_FALSE(NavigatorArchive::ArchiveDigest().isEmpty());
    ASSERT_TRUE(NavigatorArchive::Unpack(program.path()));
    for (const char *name : {"index.htm", "left.htm", "navigator.js", "navigator.css", "images/kefu.gif"})
        EXPECT_TRUE(QFileInfo(page(name)).isFile()) << name;

    const auto frames = NavigatorPages::ParseFrameSet(readText(page("index.htm")));
    // The frames are dereferenced below, so the test has to stop here if the page is no frame set.
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->LeftName, "leftFrame");
    EXPECT_EQ(frames->LeftWidth, 158);
    EXPECT_EQ(frames->MainName, "mainFrame");
    EXPECT_TRUE(QFileInfo(page(frames->LeftPage)).isFile());
    // The first page is named in index.htm and the start section in code; both have to point to
    // the same section.
    EXPECT_EQ(NavigatorLinks::SectionOfPage(frames->MainPage)->Number, NavigatorLinks::StartSection());

    // The section list: nine items, each opening its section's page, and the help block's place.
    const QString left = readText(page("left.htm"));
    for (const TNavigatorSection &s : NavigatorLinks::Sections()) {
        // Page and caption are escaped so that the dot in "cggl.htm" matches only a dot. The ".*"
        // before the caption leaves room for a picture inside the link, on the same line.
        const QRegularExpression item(QStringLiteral(R"re(id="menu%1"><a href="%2"[^>]*>.*%3</a>)re")
                                          .arg(s.Number)
                                          .arg(QRegularExpression::escape(s.Page), QRegularExpression::escape(s.Caption)));
        EXPECT_TRUE(item.match(left).hasMatch()) << s.Page.toStdString();
    }
    EXPECT_TRUE(left.contains("id=\"onlineWaitor\""));

    // The two lists differ in one number: the accounts pages link 401 where the others link 301.
    const QList<int> master{100, 101, 102, 201, 202, 301, 302, 402};
    const QList<int> masterAccounts{100, 101, 102, 201, 202, 302, 401, 402};
    QList<int> gsp;
    // The numbers for gsp.htm are taken from the table, so an entry added between 7101 and 7361
    // also needs its link on that page, at the same place in the order.
    for (const TNavigatorLink &l : NavigatorLinks::Table())
        if (l.Number >= 7101 && l.Number <= 7361)
            gsp << l.Number;
    // The comparison is by position, so the order of links on a page counts. On ckgl.htm, for
    // instance, 902 and 903 come before 3801 while 901 comes last.
    const std::pair<const char *, QList<int>> expected[] = {
        {"cggl.htm", master + QList<int>{1101, 1102, 1201, 1202, 1203, 1301, 1302} + range(1801, 1806)
                         + QList<int>{901, 902, 903, 4804, 4805, 4801, 4802, 4803}},
        {"xsgl.htm", master + QList<int>{2101, 2102, 2201, 2202, 2301, 2302} + range(2801, 2810)
                         + QList<int>{901, 902, 903, 4804, 4805, 4802}},
        {"ckgl.htm", master + QList<int>{3101, 3102, 3103, 3201, 3202, 3203, 3800, 902, 903} + range(3801, 3810)
                         + QList<int>{901}},
        {"skfk.htm", masterAccounts + QList<int>{4101, 4102, 4103} + range(4801, 4805) + QList<int>{901}},
        {"srzc.htm", masterAccounts + QList<int>{5101, 5102, 5103, 5201, 5202} + range(4801, 4805) + QList<int>{901}},
        {"zwgl.htm", masterAccounts + QList<int>{6101, 6102, 6103} + range(6801, 6807) + QList<int>{901}},
        {"gsp.htm", master + gsp},
        {"fzgn.htm", master + QList<int>{8101, 8102, 8103, 8201, 8202, 8203, 8204}},
        {"xtwh.htm", master + QList<int>{9101, 9102, 9103, 9201, 9202, 9203, 9301, 9302, 9303}},
    };
    static const QRegularExpression source(QStringLiteral(R"re(src\s*=\s*"([^"]+)")re"));
    for (const auto &[name, numbers] : expected) {
        SCOPED_TRACE(name);
        const QString html = readText(page(name));
        ASSERT_FALSE(html.isEmpty());
        EXPECT_EQ(commandsOf(html), numbers);
        for (int n : numbers)
            EXPECT_FALSE(NavigatorLinks::ItemOfNumber(n).isEmpty()) << n;
        // The section list is appended so that its pictures are checked too. Scripts also have a
        // src and are passed over by their ending.
        for (auto it = source.globalMatch(html + left); it.hasNext();) {
            const QString picture = it.next().captured(1);
            if (!picture.endsWith(".js")) {
                EXPECT_TRUE(QFileInfo(page(picture)).isFile()) << picture.toStdString();
            }
        }
    }
}

TEST_F(NavigatorArchiveTest, UnpackedOnlyWhenMissingOrFromOtherPages)
{
    EXPECT_FALSE(NavigatorArchive::IsCurrent(program.path()));
    ASSERT_TRUE(NavigatorArchive::EnsureUnpacked(program.path()));
    EXPECT_TRUE(NavigatorArchive::IsCurrent(program.path()));
    // Taken before the page is overwritten, as the reference for both later restorations.
    const QString shipped = readText(page("index.htm"));

    // The same archive: the folder is left as it is.
    writeText(page("index.htm"), "<html>kept</html>");
    // Edited page text goes unnoticed, because the folder is judged by the digest in
    // archive.sha256 and by the presence of index.htm.
    ASSERT_TRUE(NavigatorArchive::EnsureUnpacked(program.path()));
    EXPECT_EQ(readText(page("index.htm")), "<html>kept</html>");

    // Pages of another archive, or a folder without its start page, are unpacked again.
    writeText(page("archive.sha256"), "0123\n");
    EXPECT_FALSE(NavigatorArchive::IsCurrent(program.path()));
    ASSERT_TRUE(NavigatorArchive::EnsureUnpacked(program.path()));
    EXPECT_EQ(readText(page("index.htm")), shipped);
    // The unpacking just before renewed the digest file, so this step tries the missing start page
    // on its own.
    ASSERT_TRUE(QFile::remove(page("index.htm")));
    EXPECT_FALSE(NavigatorArchive::IsCurrent(program.path()));
    ASSERT_TRUE(NavigatorArchive::EnsureUnpacked(program.path()));
    EXPECT_EQ(readText(page("index.htm")), shipped);
}

TEST_F(NavigatorArchiveTest, AFolderThatCannotBeWrittenIsReported)
{
    // A plain file at the folder's path makes unpacking fail whatever rights the user running the
    // test has, which a read-only folder would not ensure.
    writeText(pages(), "not a folder");
    EXPECT_FALSE(NavigatorArchive::Unpack(program.path()));
    EXPECT_FALSE(NavigatorArchive::EnsureUnpacked(program.path()));
}
