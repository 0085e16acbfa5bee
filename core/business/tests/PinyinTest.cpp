// Pinyin initials: level-1 ranges, the level-2 table, GG_HZ for the rest, and the regeneration
// of a code table's initials.
#include "TestEnv.h"

#include "Gbk.h"
#include "Pinyin.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

using vmtest::DbTest;

TEST(PinyinInitials, TextsWithoutTheDatabase)
{
    const struct {
        const char *text, *initials;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"Ab1", "Ab1"},
        {"感冒灵", "GML"},
        {"人参", "RS"},
        {"感冒灵颗粒", "GMLKL"},
        {"阿莫西林胶囊", "AMXLJN"},
        {"布洛芬缓释胶囊", "BLFHSJN"},
        {"复方甘草片", "FFGCP"},
        {"板蓝根颗粒", "BLGKL"},
        {"藿香正气水", "HXZQS"}, // 藿 is a level-2 character
        {"川芎清脑颗粒", "CXQNKL"},
        {"维生素C片 0.1g", "WSSCP 0.1g"},
        {"吲哚美辛栓", "YDMXS"},
        {"感a", "Ga"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BLL_1::PinyinInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials));
    }
}

TEST(PinyinInitials, LevelOneRanges)
{
    const struct {
        unsigned code;
        char letter; // 0: none
    } cases[] = {
        {0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB2CD, 'C'},
        {0xB2CE, 'S'}, // 参 as in 人参
        {0xB2CF, 'C'}, {0xB9FD, 'G'}, {0xB9FE, 'H'}, {0xC5B6, 'O'}, {0xC5BD, 'O'}, {0xC5BE, 'P'},
        {0xD4D0, 'Y'}, {0xD4D1, 'Z'}, {0xD7F9, 'Z'}, {0xD7FE, 'Z'},
        // GBK characters on level-1 lead bytes: a letter only where the whole row is one letter
        {0xB040, 0}, {0xB1A0, 'B'}, {0xB140, 'B'}, {0xD740, 'Z'}, {0xB9A0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.code, 16).toStdString());
        const QChar got = BLL_1::PinyinInitialOfGbChar(c.code >> 8, c.code & 0xFF);
        if (c.letter)
            EXPECT_EQ(got, QLatin1Char(c.letter));
        else
            EXPECT_TRUE(got.isNull()) << QString(got).toStdString();
    }
}

TEST(PinyinInitials, LevelTwoTable)
{
    // The first row as the system has always carried it.
    const QString rowD8 = QStringLiteral("CJWGNSPGCGNESYPBTYYZDXYKYGTDJNMJQMBSGZSC");
    QString got;
    for (int s = 0xA1; s < 0xA1 + rowD8.size(); ++s)
        got += BLL_1::PinyinInitialOfGbChar(0xD8, s);
    EXPECT_EQ(got, rowD8);

    // Every character of the block has an upper-case letter.
    int letters = 0;
    for (int f = 0xD8; f <= 0xF7; ++f)
        for (int s = 0xA1; s <= 0xFE; ++s) {
            const QChar c = BLL_1::PinyinInitialOfGbChar(f, s);
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z') && c != QLatin1Char('I') && c != QLatin1Char('U') &&
                c != QLatin1Char('V'))
                ++letters;
        }
    EXPECT_EQ(letters, 32 * 94);

    const std::map<QString, char> known = {{"藿", 'H'}, {"芎", 'X'}, {"吲", 'Y'}, {"哌", 'P'}, {"枸", 'G'},
                                           {"蒡", 'B'}, {"茜", 'Q'}, {"蜈", 'W'}, {"龈", 'Y'}, {"鳖", 'B'}};
    for (const auto &[ch, letter] : known) {
        const QByteArray b = Gbk::encode(ch);
        ASSERT_EQ(b.size(), 2);
        EXPECT_EQ(BLL_1::PinyinInitialOfGbChar(b.at(0), b.at(1)), QLatin1Char(letter)) << ch.toStdString();
    }
}

TEST(PinyinInitials, LevelTwoTableFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("table.tsv");
    auto write = [&](const char *text) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // Characters the file does not name, or names without an initial, are blank.
    write("HZ\tSZM\n藿\tH\n亍\t\n");
    const BLL_1::PinyinLevel2Table table = BLL_1::ReadPinyinLevel2Table(name);
    const QByteArray huo = Gbk::encode(QStringLiteral("藿"));
    EXPECT_EQ(table[(uchar(huo.at(0)) - 0xD8) * 94 + uchar(huo.at(1)) - 0xA1], 'H');
    EXPECT_EQ(table[0], ' '); // 亍
    EXPECT_EQ(table[1], ' '); // 丌, not named
    // A level-1 character has no place in the table.
    write("HZ\tSZM\n感\tG\n");
    EXPECT_THROW(BLL_1::ReadPinyinLevel2Table(name), std::runtime_error);
}

class PinyinDbTest : public DbTest {};

TEST_P(PinyinDbTest, OtherCharactersFromGgHz)
{
    Db::Connection &db = env->db();
    db.exec("insert into GG_HZ (HZ,SZM) values (?,?)", {QStringLiteral("丂"), QStringLiteral("K")}); // GBK 8140
    db.exec("insert into GG_HZ (HZ,SZM) values (?,?)", {QStringLiteral("（"), QStringLiteral("")});  // A3A8
    db.exec("insert into GG_HZ (HZ,SZM) values (?,?)", {QStringLiteral("、"), QStringLiteral("d")}); // A1A2
    const struct {
        const char *text, *initials;
    } cases[] = {
        {"丂感", "KG"},
        {"丄感冒", "GM"},      // 丄 (8141) is unknown: nothing, and the next characters keep their pairs
        {"板蓝根（颗粒", "BLGKL"}, // an empty SZM gives no letter
        {"甲、乙", "JdY"},    // SZM as stored, its first character
        {"€1", "1"},          // the euro sign is one GBK byte
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BLL_1::PinyinInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials));
    }
    EXPECT_EQ(BLL_1::PinyinInitialOfGbChar(0x81, 0x40), QLatin1Char('K'));
    EXPECT_TRUE(BLL_1::PinyinInitialOfGbChar(0xA3, 0xA9).isNull()); // no row
}

namespace {

// The rows of BM_YPLB as an editor holds them, writing its pending changes by code.
class CategoryRows : public PinyinDataSet {
public:
    explicit CategoryRows(Db::Connection &db)
    {
        for (const Db::Row &r : db.select("select BM,MC,JP from BM_YPLB order by BM"))
            rows.push_back({r.text("BM"), r.text("MC"), r.text("JP"), false});
    }
    int rowCount() const override { return int(rows.size()); }
    QString text(int row, const QString &field) const override
    {
        const Entry &e = rows.at(row);
        return field == "MC" ? e.mc : field == "JP" ? e.jp : e.bm;
    }
    void setText(int row, const QString &field, const QString &value) override
    {
        ASSERT_EQ(field, "JP");
        rows.at(row).jp = value;
        rows.at(row).pending = true;
        order << rows.at(row).bm;
    }
    void writeChanges(Db::Connection &db) override
    {
        for (const Entry &e : rows)
            if (e.pending)
                db.exec("update BM_YPLB set JP=? where BM=?", {e.jp, e.bm});
    }
    void acceptChanges() override
    {
        for (Entry &e : rows)
            e.pending = false;
        accepted = true;
    }
    void setBusy(bool b) override { busy << b; }

    struct Entry {
        QString bm, mc, jp;
        bool pending;
    };
    std::vector<Entry> rows;
    QStringList order;
    QList<bool> busy;
    bool accepted = false;
};

} // namespace

TEST_P(PinyinDbTest, RegenerateInitials)
{
    Db::Connection &db = env->db();
    db.exec("delete from BM_YPLB");
    db.exec("insert into BM_YPLB (BM,MC) values ('01','中成药')");
    db.exec("insert into BM_YPLB (BM,MC) values ('02','化学药')");
    db.exec("insert into BM_YPLB (BM,MC) values ('03','保健食品')");

    // No keeps everything as it is.
    {
        CategoryRows rows(db);
        env->prompter().answer(PromptButton::No);
        BLL_1::RegeneratePinyinInitials("MC", "JP", rows);
        ASSERT_EQ(env->prompter().records().size(), 1u);
        const PromptRecord &q = env->prompter().records().front();
        EXPECT_EQ(q.text, "您确信要重新生成简拼吗？");
        EXPECT_EQ(q.caption, "提示");
        EXPECT_EQ(q.defaultButton, PromptButton::No);
        EXPECT_TRUE(rows.order.isEmpty());
        EXPECT_TRUE(rows.busy.isEmpty());
    }
    env->prompter().clear();

    // Yes sets every row, last to first, and writes them.
    {
        CategoryRows rows(db);
        env->prompter().answer(PromptButton::Yes);
        BLL_1::RegeneratePinyinInitials("MC", "JP", rows);
        EXPECT_EQ(rows.order, QStringList({"03", "02", "01"}));
        EXPECT_TRUE(rows.accepted);
        EXPECT_EQ(rows.busy, QList<bool>({true, false}));
        EXPECT_EQ(db.scalar("select JP from BM_YPLB where BM='01'").toString(), "ZCY");
        EXPECT_EQ(db.scalar("select JP from BM_YPLB where BM='02'").toString(), "HXY");
        EXPECT_EQ(db.scalar("select JP from BM_YPLB where BM='03'").toString(), "BJSP");
        const PromptRecord *done = env->prompter().lastRecord();
        EXPECT_EQ(done->kind, PromptKind::Inform);
        EXPECT_EQ(done->text, "生成简拼成功！");
        EXPECT_EQ(done->caption, "提示：");
    }
    env->prompter().clear();

    // A failing write rolls back what the transaction wrote and keeps the changes pending.
    {
        db.exec("update BM_YPLB set JP=null");
        struct Failing : CategoryRows {
            using CategoryRows::CategoryRows;
            void writeChanges(Db::Connection &db) override
            {
                CategoryRows::writeChanges(db);
                db.exec("update NO_SUCH_TABLE set JP='x'");
            }
        } failing(db);
        env->prompter().answer(PromptButton::Yes);
        BLL_1::RegeneratePinyinInitials("MC", "JP", failing);
        EXPECT_FALSE(failing.accepted);
        EXPECT_TRUE(failing.rows.at(0).pending);
        EXPECT_EQ(failing.rows.at(0).jp, "ZCY");
        EXPECT_EQ(failing.busy, QList<bool>({true, false}));
        EXPECT_EQ(db.scalar("select count(*) from BM_YPLB where JP is not null").toInt(), 0);
        const PromptRecord *failed = env->prompter().lastRecord();
        EXPECT_EQ(failed->kind, PromptKind::Warn);
        EXPECT_TRUE(failed->text.startsWith("生成简拼失败！原因：")) << failed->text.toStdString();
        EXPECT_GT(failed->text.size(), QString("生成简拼失败！原因：").size());
    }
}

VM_INSTANTIATE_DB_TEST(PinyinDbTest);
