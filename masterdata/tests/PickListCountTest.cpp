// The page bar's count read in the background for lists over many drugs (the threshold lowered
// here): the page comes first, the count follows, and the rows are those of the synchronous path.
#include "DrugPickList.h"
#include "DrugTextIndex.h"
#include "StockPickLists.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kPage = 4;

class PickListCountTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('01','西药','*',0,'T')");
        db().exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('0101','抗生素','01',1,'T')");
        db().exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('02','维生素','*',0,'T')");
        // 30 drugs of 0101 (10 头孢, 20 阿莫西林, one of them 布洛芬 besides), 8 of 02: counts below,
        // above and at a multiple of the page size.
        for (int i = 1; i <= 30; ++i) {
            const QString code = QString("0101%1").arg(i, 3, 10, QChar('0'));
            const QString name = i == 7 ? "布洛芬" : i % 3 == 0 ? "头孢克肟片" : "阿莫西林胶囊";
            drug(code, name);
            if (i % 2 == 0)
                stock(code, i);
        }
        for (int i = 1; i <= 8; ++i)
            drug(QString("0201%1").arg(i, 3, 10, QChar('0')), "维生素C片", "02");
    }
    Db::Connection &db() { return env->db(); }
    /// Without the index of characters and pairs a short text is counted in the background.
    void dropCharacterIndex()
    {
        if (GetParam() == Db::Kind::SQLite) {
            for (const char *t : {"BM_YP_GRAM_AI", "BM_YP_GRAM_AD", "BM_YP_GRAM_AU"})
                db().exec(QString("drop trigger %1").arg(t));
            db().exec("drop table BM_YP_GRAM");
        } else {
            db().exec("drop index BM_YP_GRAM");
        }
        ASSERT_FALSE(DrugTextIndex::gramsPresent(db()));
    }
    void drug(const QString &code, const QString &name, const QString &lb = "0101")
    {
        db().exec("insert into BM_YP(BM,MC,LB,QY_FLAG,JJ,LSJ) values(?,?,?,'T',8,10)", {code, name, lb});
    }
    void stock(const QString &code, int qty)
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KYSL,CBJJ,ZT) values('01','01','仓库',?,'B1',?,5,0)",
                  {code, qty});
    }

    enum class Kind { Drugs, Stock };
    std::unique_ptr<PickListFrame> list(Kind kind, bool background)
    {
        std::unique_ptr<PickListFrame> out;
        if (kind == Kind::Drugs)
            out = std::make_unique<DrugPickList>(&m_chosen);
        else
            out = std::make_unique<StockDrugPickList>(TChoiceYP_KC{"01", "", "LSJ", "XSD", ""}, &m_chosen);
        if (background)
            out->setBackgroundCountFrom(0);
        out->setPageSizeText(QString::number(kPage));
        return out;
    }
    static QStringList codes(PickListFrame &l)
    {
        QStringList out;
        for (int r = 0; r < l.rows().rowCount(); ++r)
            out << l.rows().text(r, "BM");
        return out;
    }
    // Every page from the current one to the last, by "下页".
    static QStringList walk(PickListFrame &l)
    {
        QStringList out = codes(l);
        while (l.pageBar().next) {
            EXPECT_TRUE(l.nextPage());
            out += codes(l);
        }
        return out;
    }
    static bool waitForCount(PickListFrame &l)
    {
        QElapsedTimer t;
        t.start();
        while (l.countPending() && t.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return !l.countPending();
    }
    static void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    }
    static void apply(PickListFrame &l, const QString &text)
    {
        l.filterEdited(text);
        l.filterEntered();
    }
    static QString label(int page, int pages, int records)
    {
        return QString("第%1页 共%2页 记录总数：%3").arg(page).arg(pages).arg(records);
    }

    QStringList m_chosen;
};

TEST_P(PickListCountTest, PageFirstThenTheExactCountWithTheRowsOfTheSynchronousPath)
{
    struct Case {
        Kind kind;
        const char *text;
    };
    const Case cases[] = {{Kind::Drugs, ""},         {Kind::Drugs, "阿"},     {Kind::Drugs, "头孢"},
                          {Kind::Drugs, "阿莫西林"}, {Kind::Drugs, "布洛芬"}, {Kind::Drugs, "zz"},
                          {Kind::Drugs, "维生"},     {Kind::Stock, ""},       {Kind::Stock, "阿莫"},
                          {Kind::Stock, "头孢克肟"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind == Kind::Drugs ? "drugs " : "stock ") + c.text);
        auto sync = list(c.kind, false);
        apply(*sync, c.text);
        ASSERT_FALSE(sync->countPending());
        const int records = sync->recordCount(), pages = sync->pageCount();
        const QStringList firstPage = codes(*sync);
        const QStringList all = walk(*sync);
        ASSERT_EQ(all.size(), records);

        auto bg = list(c.kind, true);
        apply(*bg, c.text);
        EXPECT_EQ(codes(*bg), firstPage);
        // A text the index narrows to a few rows is counted with the page, as are lists that fit
        // on one page (the short page is the count).
        const bool indexed = !QString(c.text).isEmpty();
        const bool pending = records > kPage && !indexed;
        ASSERT_EQ(bg->countPending(), pending);
        if (pending) {
            EXPECT_EQ(bg->recordCount(), -1);
            EXPECT_EQ(bg->pageBar().label, "第1页 共?页 记录总数：?");
            EXPECT_TRUE(bg->pageBar().next);
            EXPECT_FALSE(bg->pageBar().last);
            EXPECT_FALSE(bg->pageBar().first);
            ASSERT_TRUE(waitForCount(*bg));
        }
        EXPECT_EQ(bg->recordCount(), records);
        EXPECT_EQ(bg->pageCount(), pages);
        EXPECT_EQ(bg->pageBar().label, label(1, pages, records));
        EXPECT_EQ(bg->pageBar().last, pages > 1);
        EXPECT_EQ(walk(*bg), all);
    }
}

// Many matches of a text the index serves go along the code; their count comes afterwards too.
TEST_P(PickListCountTest, DenseMatchesCountInTheBackgroundWithTheSameRows)
{
    const int many = DrugTextIndex::kDenseMatches + 5;
    {
        Db::Transaction t(db());
        db().exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('03','中成药','*',0,'T')");
        for (int i = 1; i <= many; ++i)
            drug(QString("03%1").arg(i, 5, 10, QChar('0')), "感冒灵颗粒", "03");
        t.commit();
    }
    for (const char *text : {"感冒灵", "感冒"}) {
        SCOPED_TRACE(text);
        auto sync = list(Kind::Drugs, false);
        apply(*sync, text);
        const QStringList first = codes(*sync);
        ASSERT_TRUE(sync->nextPage());
        const QStringList second = codes(*sync);
        ASSERT_TRUE(sync->lastPage());
        const QStringList lastPage = codes(*sync);

        auto bg = list(Kind::Drugs, true);
        apply(*bg, text);
        ASSERT_TRUE(bg->countPending());
        EXPECT_EQ(codes(*bg), first);
        ASSERT_TRUE(bg->nextPage());
        EXPECT_EQ(codes(*bg), second);
        ASSERT_TRUE(waitForCount(*bg));
        EXPECT_EQ(bg->recordCount(), many);
        EXPECT_EQ(bg->pageCount(), sync->pageCount());
        ASSERT_TRUE(bg->lastPage());
        EXPECT_EQ(codes(*bg), lastPage);
    }
}

// Pages of rows the index narrows sort the keys alone and read the page's rows afterwards: in
// every direction they are the pages of the plain filter.
TEST_P(PickListCountTest, NarrowedPagesInEveryDirectionAreThoseOfThePlainFilter)
{
    struct Case {
        Kind kind;
        const char *text;
    };
    const Case cases[] = {{Kind::Drugs, "阿"}, {Kind::Drugs, "头孢"}, {Kind::Stock, "阿莫"}, {Kind::Stock, "胶"}};
    auto steps = [&](const Case &c, bool background) {
        auto l = list(c.kind, background);
        apply(*l, c.text);
        EXPECT_TRUE(waitForCount(*l));
        QStringList out{codes(*l).join(',')};
        for (bool (PickListFrame::*move)() : {&PickListFrame::nextPage, &PickListFrame::nextPage,
                                              &PickListFrame::lastPage, &PickListFrame::priorPage,
                                              &PickListFrame::priorPage, &PickListFrame::firstPage}) {
            EXPECT_TRUE(((*l).*move)());
            out << QString::number(l->page()) + ':' + codes(*l).join(',');
        }
        out << QString::number(l->recordCount());
        return out;
    };
    std::vector<QStringList> narrowed;
    for (const Case &c : cases)
        for (const bool background : {false, true})
            narrowed.push_back(steps(c, background));
    dropCharacterIndex();
    size_t i = 0;
    for (const Case &c : cases)
        for (const bool background : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (background ? " background" : ""));
            EXPECT_EQ(narrowed[i++], steps(c, background));
        }
}

TEST_P(PickListCountTest, NextAndLastPageWhileTheCountIsPending)
{
    dropCharacterIndex();
    struct Case {
        const char *text;
        int records;
        QStringList lastPage;
    };
    // 10 rows end on a short page; 8 rows end on a full one, found by the empty page after it.
    const Case cases[] = {{"头孢", 10, {"0101027", "0101030"}},
                          {"维生", 8, {"0201005", "0201006", "0201007", "0201008"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto l = list(Kind::Drugs, true);
        int shown = 0;
        l->setCountShown([&] { ++shown; });
        apply(*l, c.text);
        ASSERT_TRUE(l->countPending());
        EXPECT_FALSE(l->lastPage()); // "尾页" waits for the count
        EXPECT_EQ(l->page(), 1);

        // No events are processed here, so the background count cannot arrive meanwhile.
        // A "下页" that finds no row after a full page stays on that page.
        QStringList seen = codes(*l);
        while (l->pageBar().next) {
            const int before = l->page();
            ASSERT_TRUE(l->nextPage());
            if (l->page() > before)
                seen += codes(*l);
        }
        EXPECT_FALSE(l->countPending());
        EXPECT_EQ(l->recordCount(), c.records);
        EXPECT_EQ(l->page(), (c.records + kPage - 1) / kPage);
        EXPECT_EQ(codes(*l), c.lastPage);
        EXPECT_EQ(seen.size(), c.records);
        EXPECT_EQ(l->pageBar().label, label(l->page(), l->page(), c.records));
        EXPECT_FALSE(l->pageBar().next);
        EXPECT_TRUE(l->pageBar().prior);

        ASSERT_TRUE(l->priorPage());
        EXPECT_EQ(l->page(), l->pageCount() - 1);
        ASSERT_TRUE(l->lastPage());
        EXPECT_EQ(codes(*l), c.lastPage);
        // The count that comes later changes nothing.
        settle(300);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(l->recordCount(), c.records);
    }
}

TEST_P(PickListCountTest, ANewerFilterSupersedesThePendingCount)
{
    dropCharacterIndex();
    auto l = list(Kind::Drugs, true);
    QList<int> shown;
    l->setCountShown([&] { shown << l->recordCount(); });
    apply(*l, "阿");
    ASSERT_TRUE(l->countPending());
    apply(*l, "");
    apply(*l, "头孢");
    ASSERT_TRUE(l->countPending());
    ASSERT_TRUE(waitForCount(*l));
    settle(300);
    EXPECT_EQ(shown, QList<int>{10});
    EXPECT_EQ(l->recordCount(), 10);
    EXPECT_EQ(l->pageCount(), 3);

    // A category change is a new statement as well: its count replaces the filter's.
    shown.clear();
    l->filterEdited("");
    l->setCategory("02");
    EXPECT_EQ(codes(*l), (QStringList{"0201001", "0201002", "0201003", "0201004"}));
    ASSERT_TRUE(waitForCount(*l));
    EXPECT_EQ(shown, QList<int>{8});
}

} // namespace

VM_INSTANTIATE_DB_TEST(PickListCountTest);
