// What one keystroke and one page turn cost in the drug and drug-with-stock pick-lists, on an account set of
// 200,000 drugs and 1,000,000 stock rows (times VELMORA_BENCH_SCALE), on SQLite and, when
// VELMORA_TEST_PG names a server, on PostgreSQL. A keystroke reports the time to the first page
// and, apart, the time until the page bar's count is shown.
//
//   VELMORA_BENCH_SCALE=1 bench/DrugPickListBench            (SQLite)
//   tools/test-postgres bench/DrugPickListBench               (both kinds)
#include "BenchScale.h"
#include "TestEnv.h"

#include "DataModule.h"
#include "DrugPickList.h"
#include "StockPickLists.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>

namespace {

int scaled(int full, int minimum) { return std::max(minimum, int(std::lround(full * scale()))); }

constexpr int kPageSize = 50;
const char *const kDepartments[] = {"01", "0101", "0102", "0103", "0104"};

// ---- the account set -------------------------------------------------------------------------

/// Inserts rows through one prepared statement of `perStatement` rows, the last rows through a
/// statement of their own size.
class BulkInsert {
public:
    BulkInsert(Db::Connection &db, const QString &table, const QStringList &columns, int perStatement)
        : m_db(db.database()), m_table(table), m_columns(columns), m_per(perStatement)
    {
    }
    ~BulkInsert() noexcept(false) { flush(); }

    void add(const QVariantList &row)
    {
        m_pending.push_back(row);
        if (int(m_pending.size()) == m_per)
            flush();
    }
    void flush()
    {
        if (m_pending.empty())
            return;
        QSqlQuery &q = m_pending.size() == size_t(m_per) ? full() : prepare(m_tail, int(m_pending.size()));
        int i = 0;
        for (const QVariantList &row : m_pending)
            for (const QVariant &v : row)
                q.bindValue(i++, v);
        if (!q.exec())
            throw std::runtime_error(("bulk insert into " + m_table + ": " + q.lastError().text()).toStdString());
        m_pending.clear();
    }

private:
    QSqlQuery &full()
    {
        if (!m_full)
            prepare(m_full, m_per);
        return *m_full;
    }
    QSqlQuery &prepare(std::unique_ptr<QSqlQuery> &q, int rows)
    {
        const QString one = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        q = std::make_unique<QSqlQuery>(m_db);
        const QString sql = QStringLiteral("insert into ") + m_table + QLatin1Char('(') + m_columns.join(QLatin1Char(','))
                            + QStringLiteral(") values ") + QStringList(rows, one).join(QLatin1Char(','));
        if (!q->prepare(sql))
            throw std::runtime_error(("prepare " + m_table + ": " + q->lastError().text()).toStdString());
        return *q;
    }

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_per;
    std::vector<QVariantList> m_pending;
    std::unique_ptr<QSqlQuery> m_full, m_tail;
};

/// Syllables of drug names with their initials, so that names and pinyin initials agree.
struct Syllable {
    const char *text;
    char initial;
};
const Syllable kSyllables[] = {{"感", 'G'}, {"冒", 'M'}, {"灵", 'L'}, {"清", 'Q'}, {"热", 'R'}, {"颗", 'K'},
                               {"粒", 'L'}, {"维", 'W'}, {"生", 'S'}, {"素", 'S'}, {"胶", 'J'}, {"囊", 'N'},
                               {"片", 'P'}, {"阿", 'A'}, {"莫", 'M'}, {"西", 'X'}, {"林", 'L'}, {"布", 'B'},
                               {"洛", 'L'}, {"芬", 'F'}, {"复", 'F'}, {"方", 'F'}, {"甘", 'G'}, {"草", 'C'}};
const char *const kForms[] = {"片剂", "胶囊剂", "颗粒剂", "注射剂", "口服液", "丸剂"};
const char *const kMakers[] = {"华北制药", "哈药集团", "同仁堂", "云南白药", "修正药业", "白云山", "石药集团"};

struct AccountSet {
    std::unique_ptr<vmtest::TestEnv> env;
    int drugs = 0;
    int stockRows = 0;
};

void fill(Db::Connection &db, int drugs, int stockRows)
{
    std::mt19937 random(20240610);
    Db::Transaction t(db);
    {
        // 20 top categories of 10 leaves; each leaf holds its share of the drugs.
        BulkInsert lb(db, "BM_YPLB", {"BM", "MC", "FL", "CC", "QY_FLAG"}, 100);
        for (int top = 1; top <= 20; ++top) {
            const QString t2 = QString::asprintf("%02d", top);
            lb.add({t2, QStringLiteral("类别") + t2, QStringLiteral("*"), 0, QStringLiteral("T")});
            for (int leaf = 1; leaf <= 10; ++leaf)
                lb.add({t2 + QString::asprintf("%02d", leaf), QStringLiteral("子类") + t2, t2, 1, QStringLiteral("T")});
        }
    }
    {
        BulkInsert yp(db, "BM_YP",
                      {"BM", "TM", "MC", "TYMC", "GG", "JXMC", "SCCJ", "PZWH", "JLDW", "YXQX", "JJ", "PFJ", "LSJ", "HYJ",
                       "JP", "LB", "BJ", "HWBH", "QY_FLAG"},
                      50);
        std::uniform_int_distribution<int> syllable(0, int(std::size(kSyllables)) - 1);
        for (int i = 0; i < drugs; ++i) {
            const int leaf = i % 200;
            const QString lbCode = QString::asprintf("%02d%02d", leaf / 10 + 1, leaf % 10 + 1);
            const QString bm = lbCode + QString::asprintf("%05d", i / 200 + 1);
            QString name, jp;
            for (int s = 0, n = 2 + i % 3; s < n; ++s) {
                const Syllable &y = kSyllables[syllable(random)];
                name += QString::fromUtf8(y.text);
                jp += QLatin1Char(y.initial);
            }
            name += QString::number(i % 97);
            const double price = 1 + (i % 500) / 10.0;
            yp.add({bm, QString::asprintf("69%011d", i), name, name, QStringLiteral("10mg*%1").arg(i % 48 + 1),
                    QString::fromUtf8(kForms[i % 6]), QString::fromUtf8(kMakers[i % 7]),
                    QStringLiteral("国药准字H%1").arg(20000000 + i), QStringLiteral("盒"), 720, price, price * 1.2,
                    price * 1.5, price * 1.4, jp, lbCode, i % 50 == 0 ? QVariant(QStringLiteral("*")) : QVariant(),
                    QStringLiteral("A%1").arg(i % 300), i % 20 == 0 ? QStringLiteral("F") : QStringLiteral("T")});
        }
    }
    {
        // Five stock rows a drug on average: department, warehouse and batch vary, most rows hold stock.
        BulkInsert kc(db, "KC_KCDTB",
                      {"BMBM", "CKBM", "CKMC", "YPBM", "SCPH", "YXQZ", "KCSL", "KYSL", "CBJJ", "ZT"}, 50);
        for (int i = 0; i < stockRows; ++i) {
            const int drug = i % drugs, round = i / drugs;
            const int leaf = drug % 200;
            const QString bm = QString::asprintf("%02d%02d", leaf / 10 + 1, leaf % 10 + 1)
                               + QString::asprintf("%05d", drug / 200 + 1);
            const QString dept = QString::fromLatin1(kDepartments[(drug + round) % 5]);
            const QString ck = dept + QString::asprintf("%02d", round % 2 + 1);
            const double qty = (drug + round) % 7 == 0 ? 0 : (drug + round) % 40 + 1;
            kc.add({dept, ck, QStringLiteral("仓库") + ck, bm, QStringLiteral("P%1").arg(round),
                    QStringLiteral("2026-12-31 00:00:00"), qty, qty, 3.5, 0});
        }
    }
    t.commit();
    // Fresh statistics, as a database in use has them; on the server also the text index's list
    // of pending entries merged, as the server's own vacuum does soon after a bulk load (until
    // then every search of the index reads the whole list).
    db.exec(db.kind() == Db::Kind::PostgreSQL ? "vacuum analyze" : "analyze");
}

std::map<Db::Kind, AccountSet> g_sets;

AccountSet &accountSet(Db::Kind kind)
{
    AccountSet &set = g_sets[kind];
    if (!set.env) {
        set.env = std::make_unique<vmtest::TestEnv>(kind);
        set.drugs = scaled(200000, 400);
        set.stockRows = scaled(1000000, 2000);
        fill(set.env->db(), set.drugs, set.stockRows);
    }
    // Each benchmark of a kind works with that kind's data module.
    FormDM = &set.env->dm();
    FormDM->SessionOperator.LoginName = QStringLiteral("bench");
    FormDM->SessionOperator.QX_QT = QString();
    FormDM->SessionOperator.QX_BM = QStringLiteral("'01','0101'");
    return set;
}

// ---- what the lists run --------------------------------------------------------------------

/// The texts an operator types, one keystroke after the other: short ones no trigram serves,
/// long ones, dense and sparse.
const char *const kTyped[] = {"g", "gm", "gml", "感", "感冒", "0101", "690000", "华北", "感冒灵", "国药准字H2000"};

/// A list as the window holds it: 50 rows a page, category "%" (the tree's root).
template <class List>
std::unique_ptr<List> openList(std::unique_ptr<List> list)
{
    list->setPageSizeText(QStringLiteral("%1").arg(kPageSize));
    return list;
}

std::unique_ptr<DrugPickList> drugList(QStringList &chosen)
{
    return openList(std::make_unique<DrugPickList>(&chosen));
}

std::unique_ptr<StockDrugPickList> stockList(QStringList &chosen)
{
    TChoiceYP_KC options;
    options.DeptCode = QStringLiteral("0101");
    options.PriceColumn = QStringLiteral("LSJ");
    options.BillKind = QStringLiteral("XSD");
    options.SingleSelect = QStringLiteral("0");
    return openList(std::make_unique<StockDrugPickList>(options, &chosen));
}

/// Lets the list's background count arrive; the time it took.
double waitForCount(PickListFrame &list)
{
    const auto start = std::chrono::steady_clock::now();
    while (list.countPending()) {
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// One keystroke with paging: the text is applied by Enter. The benchmark's time is what the
/// operator waits for, page 1 on the screen; "count_ms" is the time from the keystroke until the
/// page bar's count is shown (the same when the count is read with the page). `background` false
/// reads the count with the page, as small lists do.
template <class List>
void keystroke(benchmark::State &state, Db::Kind kind, const QString &caption,
               std::unique_ptr<List> (*make)(QStringList &), bool background)
{
    using Clock = std::chrono::steady_clock;
    AccountSet &set = accountSet(kind);
    QStringList chosen;
    std::unique_ptr<List> list = make(chosen);
    if (!background)
        list->setBackgroundCountFrom(std::numeric_limits<qint64>::max());
    list->setFilterField(caption);
    waitForCount(*list);
    size_t n = 0;
    double countSum = 0, firstMax = 0, countMax = 0, pending = 0;
    size_t slowest = 0;
    // VELMORA_BENCH_TRACE=1 prints each keystroke's time to the first page.
    const bool trace = qEnvironmentVariableIntValue("VELMORA_BENCH_TRACE") > 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const size_t typed = n++ % std::size(kTyped);
        list->filterEdited(QString::fromUtf8(kTyped[typed]));
        list->filterEntered();
        const double first = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        pending += list->countPending() ? 1 : 0;
        // The operator reads the page meanwhile: the next keystroke comes after the count.
        const double counted = first + waitForCount(*list);
        benchmark::DoNotOptimize(list->recordCount());
        state.SetIterationTime(first / 1000.0);
        countSum += counted;
        if (first > firstMax)
            slowest = typed;
        if (trace)
            fprintf(stderr, "%s %s: %.1f ms\n", caption.toUtf8().constData(), kTyped[typed], first);
        firstMax = std::max(firstMax, first);
        countMax = std::max(countMax, counted);
    }
    const double iterations = double(state.iterations());
    state.counters["count_ms"] = countSum / iterations;
    state.counters["first_max_ms"] = firstMax;
    state.counters["slowest_text"] = double(slowest); // its place in kTyped
    state.counters["count_max_ms"] = countMax;
    state.counters["pending"] = pending / iterations;
    state.counters["drugs"] = set.drugs;
}

template <class List>
void pageTurn(benchmark::State &state, Db::Kind kind, std::unique_ptr<List> (*make)(QStringList &))
{
    AccountSet &set = accountSet(kind);
    QStringList chosen;
    std::unique_ptr<List> list = make(chosen);
    waitForCount(*list);
    for (auto _ : state) {
        if (list->page() >= std::min(list->pageCount(), 40))
            list->firstPage();
        else
            list->nextPage();
        benchmark::DoNotOptimize(list->rows().rowCount());
    }
    state.counters["drugs"] = set.drugs;
}

void registerKind(Db::Kind kind, const std::string &name)
{
    auto add = [&](const std::string &what, std::function<void(benchmark::State &)> run, bool manual) {
        auto *b = benchmark::RegisterBenchmark((name + "/" + what).c_str(), [run](benchmark::State &s) { run(s); });
        b->Unit(benchmark::kMillisecond);
        if (manual)
            b->UseManualTime();
    };
    for (const bool background : {true, false}) {
        const std::string mode = background ? "" : "/CountWithPage";
        add("DrugList/Keystroke/全部" + mode,
            [kind, background](benchmark::State &s) { keystroke(s, kind, "全部", &drugList, background); }, true);
        add("DrugList/Keystroke/简拼" + mode,
            [kind, background](benchmark::State &s) { keystroke(s, kind, "简拼", &drugList, background); }, true);
        add("StockList/Keystroke/全部" + mode,
            [kind, background](benchmark::State &s) { keystroke(s, kind, "全部", &stockList, background); }, true);
    }
    add("DrugList/PageTurn", [kind](benchmark::State &s) { pageTurn(s, kind, &drugList); }, false);
    add("StockList/PageTurn", [kind](benchmark::State &s) { pageTurn(s, kind, &stockList); }, false);
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VELMORA_HOME", QByteArray());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerKind(Db::Kind::SQLite, "SQLite");
    if (vmtest::haveServer())
        registerKind(Db::Kind::PostgreSQL, "PostgreSQL");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sets.clear();
    return 0;
}
