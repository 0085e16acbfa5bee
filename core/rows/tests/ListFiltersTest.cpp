// The partner and drug filters: their columns, literal and case-blind matching, the drug look-up.
#include "TestEnv.h"

#include "DataModule.h"
#include "DrugTextIndex.h"
#include "ListFilters.h"

#include <QRegularExpression>

using namespace BLL_1;
using vmtest::DbTest;

namespace {

// SQLite is enough here, since the tests look at texts and run no query. It also fixes the form of
// the clause, a plain "like", that PartnerClauseColumns searches for.
class FilterTextTest : public testing::Test {
protected:
    vmtest::TestEnv env{Db::Kind::SQLite};
};

// Keeps the order of the rows, so comparing the joined codes checks the sorting as well as the
// selection.
QStringList codesOf(const Db::Rows &rows)
{
    QStringList out;
    for (const Db::Row &r : rows)
        out << r.text("BM");
    return out;
}

} // namespace

TEST_F(FilterTextTest, FilterItems)
{
    EXPECT_EQ(PartnerFilterItems(0).join(','), "全部,编码,名称,地址,电话,手机,传真,简拼");
    EXPECT_EQ(PartnerFilterItems(1).join(','), "全部,编码,名称,地址,电话,手机,传真,简拼,卡号,状态");
    EXPECT_EQ(PartnerFilterItems(2).join(','), "全部,编码,名称,地址,电话,手机,传真,简拼,生日");
    EXPECT_EQ(DrugFilterItems().join(','), "全部,编码,条码,名称,简拼,规格,剂型,通用名称,生产厂家,批准文号,货位编号");
}

TEST_F(FilterTextTest, PartnerClauseColumns)
{
    // The kind matters for 全部 alone, where it adds its extra columns. A caption that names one
    // column is not checked against the kind: 生日 gives SR for kind 1, although PartnerFilterItems
    // offers it for kind 2. An unknown caption gives no column.
    struct Case {
        const char *caption;
        const char *alias;
        int kind;
        const char *columns; // in order, joined by ","
    } cases[] = {
        {"编码", "", 0, "BM"},
        {"生日", "", 1, "SR"},
        {"状态", "W", 0, "W.STATE"},
        {"全部", "", 0, "BM,MC,DZ,DH,SJ,CZ,JP"},
        {"全部", "", 1, "BM,MC,DZ,DH,SJ,CZ,JP,CARD,STATE"},
        {"全部", "W", 2, "W.BM,W.MC,W.DZ,W.DH,W.SJ,W.CZ,W.JP,W.SR"},
        {"别的", "", 0, ""},
    };
    // Captures the column with its alias, such as "W.BM". The four backslashes are two in the
    // pattern and so match the single one in escape '\'.
    const QRegularExpression test("([A-Z.]+) like \\? escape '\\\\'");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const SqlCondition clause = PartnerFilterClause(c.caption, "x'y", c.alias, c.kind);
        QStringList columns;
        for (auto it = test.globalMatch(clause.text); it.hasNext();)
            columns << it.next().captured(1);
        EXPECT_EQ(columns.join(','), c.columns);
        // One parameter is bound per column, as the placeholders are positional: 全部 of kind 0
        // repeats the same text seven times.
        EXPECT_EQ(clause.params.size(), columns.size());
        for (const QVariant &p : clause.params)
            EXPECT_EQ(p.toString(), "%x'y%") << "the text is bound, not pasted";
        EXPECT_FALSE(clause.text.contains("x'y"));
    }
    EXPECT_TRUE(PartnerFilterClause("编码", "", {}, 0).isEmpty());
    // Ten is the number of captions in DrugFilterItems() without 全部.
    EXPECT_EQ(DrugFilterClause("全部", "a", {}).params.size(), 10);
    EXPECT_TRUE(DrugFilterClause("全部", "a", "Y").text.startsWith("Y.BM like"));
}

TEST_F(FilterTextTest, WhereFromCondition)
{
    // A blank condition leaves the output text alone rather than emptying it, so the caller's
    // previous value survives.
    QString text = "unchanged";
    WhereFromCondition("   ", text);
    EXPECT_EQ(text, "unchanged");
    // Leading blanks and the word "and" are cut off, but not the blank after it: " BM=?" behind "
    // where " gives the two blanks expected below. The upper-case AND is treated alike, and a
    // condition without it is taken whole.
    WhereFromCondition("  and BM=?", text);
    EXPECT_EQ(text, " where  BM=?");
    WhereFromCondition("AND (A=1)", text);
    EXPECT_EQ(text, " where  (A=1)");
    WhereFromCondition("QY_FLAG=?", text);
    EXPECT_EQ(text, " where QY_FLAG=?");
}

class ListFilterTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    void partner(const QString &bm, const QString &mc, const QString &jp, int kind = 0)
    {
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX) values(?,?,?,?)", {bm, mc, jp, kind});
    }
    // A bj of "*" marks the drug, and qy "F" makes it one not in use; the defaults give an
    // unmarked drug in use.
    void drug(const QString &bm, const QString &mc, const QString &jp, const QString &bj = {},
              const QString &qy = "T")
    {
        db().exec("insert into BM_YP(BM,MC,JP,BJ,QY_FLAG) values(?,?,?,?,?)", {bm, mc, jp, bj, qy});
    }
};

TEST_P(ListFilterTest, PartnerFilterMatchesLiterallyAndIgnoresCase)
{
    // The names come in pairs that differ where a wildcard would blur them: as a pattern, "50%"
    // would also find D02 and "A_B" also D04. D08 is of another kind and must stay out of the
    // lists of kind 0, even with an empty text.
    partner("D01", "50%折扣店", "ZKD");
    partner("D02", "50元店", "YYD");
    partner("D03", "A_B药房", "ABYF");
    partner("D04", "AXB药房", "AXBYF");
    partner("D05", "国药集团", "GYJT");
    partner("D06", "O'Brien药店", "OBR");
    partner("D07", "back\\slash", "BS");
    partner("D08", "国美", "GM", 1);
    struct Case {
        const char *caption;
        const char *text;
        const char *codes;
    } cases[] = {
        {"名称", "50%", "D01"},
        {"名称", "A_B", "D03"},
        {"名称", "%", "D01"},
        {"名称", "_", "D03"},
        {"名称", "O'Brien", "D06"},
        {"名称", "k\\s", "D07"},
        {"简拼", "gyjt", "D05"},
        {"全部", "yf", "D03,D04"},
        {"全部", "", "D01,D02,D03,D04,D05,D06,D07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codesOf(OpenPartnerList(c.caption, c.text, 0)).join(','), c.codes) << c.caption << " " << c.text;
    EXPECT_EQ(codesOf(OpenPartnerList("简拼", "gm", 1)).join(','), "D08");
}

TEST_P(ListFilterTest, DrugLookUp)
{
    // With the three drugs below there are 58, more than the look-up reads. The codes are padded
    // to Y001 to Y055.
    for (int i = 1; i <= 55; ++i)
        drug(QString("Y%1").arg(i, 3, 10, QChar('0')), "药品", "YP");
    drug("H001", "甘草片", "GCP", "*");
    drug("H002", "甘草合剂", "GCHJ", "", "F");
    drug("H003", "甘草酸苷", "GCSG");

    DrugList list;
    OpenDrugList("简拼", "", list, 0);
    EXPECT_EQ(list.rows.size(), 50u) << "the look-up reads at most 50 drugs";
    // The H drugs were inserted last but come first, so the sorting by code takes place before the
    // cut at 50.
    EXPECT_EQ(codesOf(list.rows).first(), "H001");

    OpenDrugList("简拼", "gc", list, 0);
    EXPECT_EQ(codesOf(list.rows).join(','), "H001,H002,H003") << "the administrator sees marked drugs";
    // H002 falls out for its QY_FLAG "F"; mode 0 above still listed it.
    OpenDrugList("简拼", "gc", list, 2);
    EXPECT_EQ(codesOf(list.rows).join(','), "H001,H003") << "mode 2 only drugs in use";

    // The login and the rights are read at each look-up: changing the fields is enough, without
    // loading the settings again.
    env->dm().SessionOperator.LoginName = "clerk";
    env->dm().SessionOperator.QX_QT = "'SEE_CB'";
    OpenDrugList("简拼", "gc", list, 0);
    // H001 carries the mark "*". The empty mark of H002 and the default one of H003 both count as
    // unmarked.
    EXPECT_EQ(codesOf(list.rows).join(','), "H002,H003") << "marked drugs hidden without SEE_ALL_YP";
    env->dm().SessionOperator.QX_QT = "'SEE_ALL_YP'";
    // Reads all three drugs again with the right in place; the mode 1 calls below work on these
    // rows.
    OpenDrugList("名称", "甘草", list, 0);
    EXPECT_EQ(codesOf(list.rows).join(','), "H001,H002,H003");

    // Mode 1 narrows the rows already read, and switching the text off shows them all again.
    OpenDrugList("简拼", "gch", list, 1);
    // Only H002's GCHJ contains "gch". The filter hides the other two from visibleRows() while
    // rows keeps all three, so that a later text can find them without a new query.
    EXPECT_EQ(codesOf(list.visibleRows()).join(','), "H002");
    EXPECT_EQ(list.rows.size(), 3u);
    OpenDrugList("简拼", "", list, 1);
    EXPECT_EQ(list.visibleRows().size(), 3u);
    OpenDrugList("全部", "酸", list, 1);
    EXPECT_EQ(codesOf(list.visibleRows()).join(','), "H003");

    // Mode 1 does not read the drugs itself: it needs a list that a look-up in another mode has
    // opened.
    DrugList closed;
    OpenDrugList("简拼", "gc", closed, 1);
    EXPECT_FALSE(closed.open);
    EXPECT_FALSE(closed.filter.isActive()) << "a list that is not open is left alone";
}

// The indexed filter gives the rows of the plain one for every text, however the index narrows it,
// and its triggers follow inserts, updates and deletes of the drugs.
TEST_P(ListFilterTest, IndexedDrugFilterGivesThePlainFiltersRows)
{
    // Checked first, so that a database without the grams fails here and not somewhere in the
    // comparisons.
    ASSERT_TRUE(DrugTextIndex::gramsPresent(db()));
    // The values of each drug below follow this order, and the insert needs exactly ten of them.
    const char *const columns = "BM,TM,MC,JP,GG,JXMC,TYMC,SCCJ,PZWH,HWBH";
    // The values include LIKE wildcards, backslashes, quotes, braces, the word NULL, texts of one
    // character and missing values, and 0101006 has nothing but its code. An empty {} is stored as
    // NULL.
    const std::vector<QVariantList> drugs = {
        {"0101001", "6901234567890", "感冒灵颗粒", "GMLKL", "10mg*12", "颗粒剂", "感冒灵", "华北制药", "国药准字Z2000", "A1"},
        {"0101002", {}, "Abc%", "ABC", "5_ml", {}, {}, {}, {}, "a1"},
        {"0101003", "690", "维C银翘片", "WCYQP", "0.25g", "片剂", "vc", "Éclair", "H12", {}},
        {"0101004", {}, "100%纯", "BCC", "ab_c", {}, {}, {}, {}, "_%"},
        {"0101005", {}, "感", "G", "GM", {}, {}, "é", {}, {}},
        {"0101006", {}, {}, {}, {}, {}, {}, {}, {}, {}},
        {"0101007", "x\\y", "复方甘草片", "FFGCP", "*100", "片剂", {}, "同仁堂", {}, "B-2"},
        {"0101008", {}, "引号\"{A,b}\"", "YH", {}, {}, {}, {}, {}, "NULL"},
    };
    const QString marks = QStringList(10, "?").join(',');
    for (const QVariantList &d : drugs)
        db().exec(QString("insert into BM_YP(%1,QY_FLAG) values(%2,'T')").arg(columns, marks), d);

    const char *const texts[] = {"g", "G", "gm", "Gm", "mG", "感", "感冒", "冒灵", "%", "_", "%纯", "b_", "_c", "1", "01",
                                 "0", "a", "A1", "\\", "x\\", "é", "É", "片", "z2", "*", "*1", "-", ".", "同仁",
                                 "感冒灵", "a%", "_%", "ab", "z", "\"", "\"{", "a,b", "}\"", "{", "号\"", "null"};
    // Single columns are tried beside 全部 because a hit in another column must not count: "gm" is
    // in the GG of 0101005 and in the JP of 0101001, so 规格 must give the first and 简拼 the second.
    const char *const captions[] = {"全部", "规格", "简拼", "名称", "货位编号"};
    auto compare = [&](const char *when) {
        for (const char *caption : captions)
            for (const char *t : texts) {
                // Decoded before its length is taken below, since size() then counts 感冒 as 2 and
                // not as its six bytes.
                const QString text = QString::fromUtf8(t);
                SCOPED_TRACE(QString("%1 / %2 / %3").arg(when, caption, text).toStdString());
                const SqlCondition plain = DrugFilterClause(caption, text, "Y");
                const SqlCondition indexed = IndexedDrugFilterClause(caption, text, "Y");
                auto codes = [&](const SqlCondition &c) {
                    // The table's alias has to be the "Y" that was handed to the clause builders.
                    return codesOf(db().select("select BM from BM_YP Y where " + c.text + " order by BM", c.params));
                };
                if (QString(caption) == "全部" && text.size() < DrugTextIndex::kMinimumLength) {
                    // The characters and pairs of every column are exactly what the plain filter
                    // finds there: the narrowing alone gives its rows, none left over from before.
                    const SqlCondition alone = DrugTextIndex::candidates(db(), DrugTextIndex::columns(), text, "Y");
                    ASSERT_FALSE(alone.isEmpty()) << "a short text is served by the characters and pairs";
                    EXPECT_EQ(codes(alone), codes(plain));
                }
                EXPECT_EQ(codes(indexed), codes(plain));
            }
    };
    compare("inserted");
    // The sign occurs in the name of 0101002, and in the name and HWBH of 0101004.
    EXPECT_EQ(codesOf(db().select("select BM from BM_YP Y where " + IndexedDrugFilterClause("全部", "%", "Y").text
                                      + " order by BM",
                                  IndexedDrugFilterClause("全部", "%", "Y").params))
                  .join(','),
              "0101002,0101004")
        << "'%' is a character, not a wildcard";

    // The old name's entries must go, but those of the other columns must stay: 感冒 no longer finds
    // this drug under 名称, yet still does under 全部 through its TYMC.
    db().exec("update BM_YP set MC=?, GG=? where BM=?", {"Zgm_%", {}, "0101001"});
    // The drug that had no text but its code gets its first one, in a statement that also sets a
    // column outside the ten indexed.
    db().exec("update BM_YP set HWBH=?, LSJ=1 where BM=?", {"冒灵", "0101006"});
    // BM is both the row's key and an indexed text, so the entries have to move to the new code
    // and the old code must no longer be found.
    db().exec("update BM_YP set BM=? where BM=?", {"0101009", "0101005"});
    db().exec("delete from BM_YP where BM=?", {"0101002"});
    compare("changed");
}

// A text none of whose characters has a case is tested by the plain LIKE on the server: the rows
// are those of the caseless one, and any text with a character that has or might have a case
// keeps the caseless test.
TEST_P(ListFilterTest, ATextWithoutCaseFindsTheRowsOfTheCaselessTest)
{
    // Besides plain letters there are full-width letters, both forms of the sharp s and accented
    // capitals, where databases may differ in what they fold, and full-width digits, which have no
    // case.
    const char *const names[] = {"感冒灵0101", "ＡＢ制药", "ａｂ制药", "Straße", "STRAẞE", "Éclair", "éclair",
                                 "10%纯", "x_1", "back\\slash", "１２３片", "GM", "gm"};
    int n = 0;
    // The codes all start with "0101", so that text finds all thirteen drugs through BM, not just
    // the one with it in its name.
    for (const char *name : names)
        drug(QString("0101%1").arg(++n, 3, 10, QChar('0')), QString::fromUtf8(name), "JP");
    struct Case {
        const char *text;
        bool plain; // the server's plain LIKE
    } cases[] = {{"0101", true}, {"感冒", true}, {"10%", true},  {"_1", true},  {"\\", true}, {"１２", true},
                 {"Ａ", false},  {"ａ", false},  {"ß", false},   {"ẞ", false},  {"é", false},   {"É", false},
                 {"g", false},   {"GM", false},  {"灵0", true}};
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        const SqlCondition filter = DrugFilterClause("全部", text, {});
        const bool server = GetParam() == Db::Kind::PostgreSQL;
        // On SQLite no clause may contain "ilike"; on PostgreSQL it must appear exactly for the
        // texts not flagged as plain.
        EXPECT_EQ(filter.text.contains(" ilike "), server && !c.plain);
        QStringList tests;
        // Builds the reference by hand: the dialect's caseless test for each indexed column,
        // joined with "or".
        for (const QString &column : DrugTextIndex::columns())
            tests << db().dialect().likeCaseless(column);
        // The filter's first parameter is already escaped and wrapped in "%", so it is reused,
        // once per column.
        const Db::Params params(tests.size(), filter.params.value(0));
        EXPECT_EQ(codesOf(db().select("select BM from BM_YP where " + filter.text + " order by BM", filter.params)),
                  codesOf(db().select("select BM from BM_YP where " + tests.join(" or ") + " order by BM", params)));
    }
}

// A text many drugs hold is read along the code: the pairs would hand every one of them over.
TEST_P(ListFilterTest, ShortTextManyDrugsHoldIsNotNarrowed)
{
    // One transaction spares a commit for each insert; it is committed before the index is asked.
    Db::Transaction t(db());
    for (int i = 0; i < DrugTextIndex::kDenseMatches + 10; ++i)
        drug(QString("Y%1").arg(i, 5, 10, QChar('0')), "药品", "YP");
    drug("Z00001", "龘", "L");
    t.commit();
    if (GetParam() == Db::Kind::PostgreSQL)
        db().exec("analyze BM_YP"); // the server tells from the index's statistics
    // An empty condition means that the index offers no narrowing. 药 is in the name of more than
    // kDenseMatches drugs, 龘 in that of a single one.
    EXPECT_TRUE(DrugTextIndex::candidates(db(), DrugTextIndex::columns(), "药", QString()).isEmpty());
    EXPECT_FALSE(DrugTextIndex::candidates(db(), DrugTextIndex::columns(), "龘", QString()).isEmpty());
    // The pinyin initials count on their own: a name's character, or digits of the codes, are
    // rare there however many names hold them; initials they all share are read along the code.
    for (const char *rare : {"药", "药品", "Y0", "00001"})
        EXPECT_FALSE(DrugTextIndex::candidates(db(), {"JP"}, rare, QString()).isEmpty()) << rare;
    for (const char *common : {"y", "YP", "yp"})
        EXPECT_TRUE(DrugTextIndex::candidates(db(), {"JP"}, common, QString()).isEmpty()) << common;
}

// Pairs that many drugs hold each need not be held together: a text is as rare as the chain of
// its pairs tells, not as its rarest pair.
TEST_P(ListFilterTest, ALongerTextOfCommonPairsIsNarrowed)
{
    Db::Transaction t(db());
    // Alternating rows give each kind kDenseMatches + 10 drugs, so the pairs of either kind are
    // over the limit on their own.
    for (int i = 0; i < 2 * DrugTextIndex::kDenseMatches + 20; ++i)
        drug(QString("Y%1").arg(i, 5, 10, QChar('0')), i % 2 ? "甲乙" : "乙丙", i % 2 ? "YPGM" : "YPML");
    t.commit();
    if (GetParam() == Db::Kind::PostgreSQL)
        db().exec("analyze BM_YP");
    for (const QStringList &columns : {DrugTextIndex::columns(), QStringList{"JP"}}) {
        EXPECT_TRUE(DrugTextIndex::candidates(db(), columns, "gm", QString()).isEmpty());
        // "gml" consists of the pairs "gm", from the odd rows' YPGM, and "ml", from the even rows'
        // YPML. Both are common, but no drug holds them together, so the text counts as rare.
        EXPECT_FALSE(DrugTextIndex::candidates(db(), columns, "gml", QString()).isEmpty());
    }
    // The same with names: 甲乙 is in the odd rows and 乙丙 in the even ones, and none has all three
    // characters.
    EXPECT_FALSE(DrugTextIndex::candidates(db(), DrugTextIndex::columns(), "甲乙丙", QString()).isEmpty());
}

// A scan's statement reads the index's statistics itself: it tells a text dense exactly where
// the read before a list's filter gives no narrowing, for characters, pairs and chains of pairs.
TEST_P(ListFilterTest, TheScansOwnDensityReadAgreesWithTheListsRead)
{
    if (GetParam() != Db::Kind::PostgreSQL)
        GTEST_SKIP() << "the file kind reads the index before the statement";
    Db::Transaction t(db());
    for (int i = 0; i < 2 * DrugTextIndex::kDenseMatches + 20; ++i)
        drug(QString("Y%1").arg(i, 5, 10, QChar('0')), i % 2 ? "甲乙" : "乙丙", i % 2 ? "YPGM" : "YPML");
    drug("Z00001", "龘", "L");
    t.commit();
    db().exec("analyze BM_YP");
    int dense = 0;
    for (const QStringList &columns : {DrugTextIndex::columns(), QStringList{"JP"}})
        for (const char *text : {"gm", "gml", "y", "yp", "ypg", "乙", "甲乙丙", "龘", "Y0", "00001", "zz", "YPGMX"}) {
            SCOPED_TRACE(columns.join(',').toStdString() + " " + text);
            // Unlike candidates(), which answers a dense text with an empty condition, this gives
            // a narrowing for dense texts too and puts the verdict in a condition of its own.
            const DrugTextIndex::Gated gated = DrugTextIndex::gatedCandidates(db(), columns, text, "Y");
            ASSERT_FALSE(gated.narrowing.isEmpty());
            // The verdict is evaluated alone, in a select without a table, to compare it with the
            // separate read.
            const bool told = db().scalar("select " + gated.dense.text, gated.dense.params).toBool();
            EXPECT_EQ(told, DrugTextIndex::candidates(db(), columns, text, "Y").isEmpty());
            dense += told;
        }
    // Guards against a hollow pass: if no text were dense, both reads could agree by saying "rare"
    // throughout.
    EXPECT_GT(dense, 0) << "some texts are dense";
}

VM_INSTANTIATE_DB_TEST(ListFilterTest);
