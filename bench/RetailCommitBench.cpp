// What committing a retail sale of 5 lines costs at the counter (the bill, its settlement, the
// stock rows, the customer's balances) against 100,000 stock rows (times VELMORA_BENCH_SCALE):
// through the counter's commit (RetailSale::commit: the header check, the questions and the
// guarded transaction of the bill frame with SalesPosting, which sets the save's header fields in
// its first statement), next to the same statements run
// bare through the database's own C API (sqlite3, libpq), prepared once per connection.
// "capi_ratio" is the first time over the second. Two more benchmarks time one barcode scan
// and whole sales (five scans, the payment, the commit and the next bill) on both kinds.
//
//   VELMORA_BENCH_SCALE=1 bench/RetailCommitBench              (SQLite)
//   tools/test-postgres bench/RetailCommitBench                 (both kinds)
#include "CounterFloor.h"
#include "Fixture.h"
#include "StatementCount.h"

#include "BillModel.h"
#include "RetailSale.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSqlDriver>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 5;
constexpr int kBatches = 10;
// The commits of a run at full size (fewer at a smaller one): each holds two sales, and a run of
// each variant and repetition leaves room for the scans' and whole sales' bills within the day's
// 9999 of the operator.
constexpr int kCommits = 400;

// The commit of one held sale by the counter's floor. The header is read with the line checks
// the commit makes before it posts: no batch stopped from sale, none within its line's warning
// days of expiry.
const Bench::CounterBill kSale{"XSD", '-', "YINSYE",
    "(select count(*) from XSD_MX m join KC_KCDTB k on k.BMBM='01' and k.CKBM=m.CKBM and k.YPBM=m.YPBM and k.SCPH=m.SCPH "
    "where m.ID=z.ID and m.SL>0 and (k.ZT=1 or (k.YXQX>0 and m.JXQX>0 and date(z.RQ)>date(k.YXQZ,'-'||m.JXQX||' days'))))",
    "(select count(*) from XSD_MX m join KC_KCDTB k on k.BMBM='01' and k.CKBM=m.CKBM and k.YPBM=m.YPBM and k.SCPH=m.SCPH "
    "where m.ID=z.ID and m.SL>0 and (k.ZT=1 or (k.YXQX>0 and m.JXQX>0 and z.RQ::date>k.YXQZ::date-m.JXQX)))"};

struct AccountSet : Bench::AccountSet {
    std::unique_ptr<Bench::CounterFloor> floor;
    int stockRows = 0, drugs = 0, next = 0;
    long busyWaits = 0; ///< times the file kind's connection found the database locked
    /// The file kind's statements, counted during the timed commits and the counted scans; with
    /// VELMORA_BENCH_LIST_STATEMENTS set, the first commit's are printed as well.
    std::unique_ptr<BenchCount::SqliteStatements> statements;
};

// The process's CPU time: set against the wall clock, it tells work from waiting.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Counts the waits for a lock on the project's SQLite connection, waiting as the connection's
// own timeout would (1 ms a try, up to 15 s).
int countedBusyWait(void *set, int tries)
{
    ++static_cast<AccountSet *>(set)->busyWaits;
    sqlite3_sleep(1);
    return tries < 15000;
}

bool payExactCash(RetailSale &r)
{
    BillRowSet &h = r.model().header();
    return h.edit(0, "SK", h.value(0, "YJS"));
}

AccountSet &accountSet(Db::Kind kind)
{
    return Bench::accountSet<AccountSet>(kind, [](AccountSet &set) {
        set.drugs = std::max(kLines * 4, int(std::lround(10000 * scale())));
        set.stockRows = set.drugs * kBatches;
        Bench::fillCounter(*set.env, set.drugs, kBatches, 0, {QStringLiteral("XSD")});
        if (set.kind() == Db::Kind::SQLite) {
            sqlite3 *handle = *static_cast<sqlite3 *const *>(set.db().database().driver()->handle().constData());
            sqlite3_busy_handler(handle, countedBusyWait, &set);
            set.statements = std::make_unique<BenchCount::SqliteStatements>(set.db());
            set.statements->list = BenchCount::listing();
        }
        set.floor = Bench::counterFloorOf(*set.env, kSale);
    });
}

struct Counter {
    std::unique_ptr<BillModel> model;
    RetailSale *retail = nullptr;
};

Counter counter()
{
    Counter c;
    c.model = std::make_unique<BillModel>(RetailSale::Kind());
    RetailSale::Services services;
    services.takePayment = payExactCash;
    c.retail = new RetailSale(*c.model, {}, services);
    return c;
}

// Five lines of drugs spread over the table, scanned by barcode onto the counter's bill.
bool scan(AccountSet &set, Counter &c)
{
    for (int i = 0; i < kLines; ++i) {
        const int drug = 1 + (set.next++ * 7919) % set.drugs;
        if (c.retail->sale().barcodeEntered(QStringLiteral("69") + QString::number(drug)) != SalesOutbound::BoxResult::Drug)
            return false;
    }
    return true;
}

// A paid bill held, for the commit to take up.
QString heldBill(AccountSet &set)
{
    Counter c = counter();
    if (!c.retail->newBill() || !scan(set, c) || !payExactCash(*c.retail))
        return {};
    const QString id = c.model->billId();
    return c.retail->hold() ? id : QString();
}

// Held bills committed untimed with the server connection's protocol traced: the messages that
// end a round trip (ReadyForQuery) are counted, and listed with VELMORA_BENCH_LIST_STATEMENTS.
// The second commit's, as the timed ones run: the first prepares what the connection keeps.
double serverRoundTrips(AccountSet &set)
{
    int trips = 0;
    for (int i = 0; i < 2; ++i) {
        const QString id = heldBill(set);
        Counter c = counter();
        c.retail->settings().autoNumber = false;
        c.model->openNumber(id);
        trips = BenchCount::serverRoundTrips(set.env->db(), [&c] { return c.retail->commit(); });
    }
    return trips;
}

void retailCommit(benchmark::State &state, Db::Kind kind, Bench::Sync sync)
{
    AccountSet &set = accountSet(kind);
    const double roundTrips = kind == Db::Kind::PostgreSQL ? serverRoundTrips(set) : 0;
    const long statements = set.statements ? set.statements->statements : 0;
    Bench::Timer timer(state, set.db(), sync);
    for (auto _ : state) {
        timer.setUp();
        const QString viaFrame = heldBill(set);
        const std::string viaCApi = heldBill(set).toStdString();
        if (viaFrame.isEmpty() || viaCApi.empty()) {
            state.SkipWithError(("hold refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        Counter c = counter();
        c.retail->settings().autoNumber = false; // the next bill is not the commit's
        c.model->openNumber(viaFrame);
        const bool committed = timer.project([&] {
            if (set.statements)
                set.statements->counting = true;
            const bool done = c.retail->commit();
            if (set.statements)
                set.statements->counting = set.statements->list = false;
            return done;
        });
        if (!committed) {
            state.SkipWithError(("commit refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        timer.floor([&] { set.floor->commit(viaCApi); });
    }
    state.counters["stock_rows"] = set.stockRows;
    timer.report("commit_ms");
    if (kind == Db::Kind::SQLite)
        state.counters["statements"] = timer.mean(double(set.statements->statements - statements));
    else
        state.counters["round_trips"] = roundTrips;
}

// Whole sales at one counter: the next bill, five scans, the payment and the commit.
void salesPerSecond(benchmark::State &state, Db::Kind kind)
{
    AccountSet &set = accountSet(kind);
    Counter c = counter();
    c.retail->newBill();
    // The server's round trips of one whole sale after a first one, untimed.
    double roundTrips = 0;
    if (kind == Db::Kind::PostgreSQL)
        for (int i = 0; i < 2; ++i)
            roundTrips = BenchCount::serverRoundTrips(set.db(), [&] { return scan(set, c) && c.retail->commit(); });
    const long busy = set.busyWaits;
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!scan(set, c) || !c.retail->commit()) {
            state.SkipWithError(("sale refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_ms"] = (cpuSeconds() - cpu0) / n * 1000;
    state.counters["wall_ms"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count() / n * 1000;
    state.counters["busy_waits"] = double(set.busyWaits - busy);
    if (kind == Db::Kind::PostgreSQL)
        state.counters["round_trips"] = roundTrips;
}

// One barcode scan at the counter: the drug and its stock looked up, the line filled and its
// batches allocated; every five lines the bill is held and a new one started (untimed).
void scanOne(benchmark::State &state, Db::Kind kind, Bench::Sync)
{
    AccountSet &set = accountSet(kind);
    Counter c = counter();
    c.retail->newBill();
    int lines = 0;
    const long busy = set.busyWaits;
    double cpu = 0;
    // What a scan sends, counted over the untimed scans of one bill's five lines (the later ones
    // also look for incompatible pairs with the lines before), then held: on the file kind the
    // statements started (those the text index runs inside its own included), on the server the
    // round trips.
    const auto scanned = [&set, &c] {
        for (int line = 0; line < kLines; ++line)
            if (c.retail->sale().barcodeEntered(QStringLiteral("69") + QString::number(1 + (set.next++ * 7919) % set.drugs))
                != SalesOutbound::BoxResult::Drug)
                return false;
        return true;
    };
    // A bill first, so that the count is of statements already prepared, as at a counter in use.
    if (!scanned() || !c.retail->hold()) {
        state.SkipWithError(("first bill refused: " + set.env->prompter().last()).toStdString().c_str());
        return;
    }
    double sent = 0;
    if (kind == Db::Kind::PostgreSQL) {
        sent = BenchCount::serverRoundTrips(set.env->db(), scanned);
    } else {
        const long before = set.statements->statements;
        set.statements->counting = true;
        set.statements->list = BenchCount::listing();
        sent = scanned() ? double(set.statements->statements - before) : -kLines;
        set.statements->counting = set.statements->list = false;
    }
    sent /= kLines;
    if (!c.retail->hold()) {
        state.SkipWithError(("hold refused: " + set.env->prompter().last()).toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        const int drug = 1 + (set.next++ * 7919) % set.drugs;
        const double c0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const SalesOutbound::BoxResult got = c.retail->sale().barcodeEntered(QStringLiteral("69") + QString::number(drug));
        const bool found = got == SalesOutbound::BoxResult::Drug;
        const auto t1 = std::chrono::steady_clock::now();
        cpu += cpuSeconds() - c0;
        if (!found) {
            state.SkipWithError(("scan refused (" + std::to_string(int(got)) + "): " + set.env->prompter().last().toStdString()).c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (++lines == kLines) {
            if (!c.retail->hold()) {
                state.SkipWithError(("hold refused: " + set.env->prompter().last()).toStdString().c_str());
                break;
            }
            lines = 0;
        }
    }
    // The drug and stock look-up on its own, as the scan runs it (the text index's reads it makes
    // while built included; on the server the barcode dictionary, the new line's prices, its
    // batches and its incompatible pairs with a bill's four other drugs): 200 other barcodes,
    // each through the project's connection.
    constexpr int kLookups = 200;
    const QStringList others{QStringLiteral("Y1"), QStringLiteral("Y2"), QStringLiteral("Y3"), QStringLiteral("Y4")};
    double lookup = 0;
    for (int i = 0; i < kLookups; ++i) {
        const QString text = QStringLiteral("69") + QString::number(1 + (set.next++ * 7919) % set.drugs);
        const auto t0 = std::chrono::steady_clock::now();
        const bool server = kind == Db::Kind::PostgreSQL;
        const SqlCondition sql = SalesOutbound::DrugLookup(set.env->db(), QStringLiteral("01"), DrugEntry::BarcodeText,
                                                           text, false, false, server ? QStringLiteral("LSJ") : QString(),
                                                           QDate::currentDate(), server, server ? &others : nullptr);
        if (set.env->db().select(sql.text, sql.params).size() != 1) {
            state.SkipWithError(("look-up of " + text + " found no one drug").toStdString().c_str());
            return;
        }
        lookup += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["lookup_ms"] = lookup / kLookups * 1000;
    state.counters["stock_rows"] = set.stockRows;
    state.counters[kind == Db::Kind::PostgreSQL ? "round_trips" : "statements"] = sent;
    state.counters["cpu_ms"] = cpu / double(std::max<benchmark::IterationCount>(1, state.iterations())) * 1000;
    state.counters["busy_waits"] = double(set.busyWaits - busy);
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::main(argc, argv, [] {
        for (const Db::Kind kind : Bench::kinds())
            Bench::add(kind, "RetailCommit/5Lines", retailCommit, Bench::Sync::OutsideParts, Bench::scaled(kCommits, 2));
        for (const Db::Kind kind : Bench::kinds())
            Bench::add(kind, "RetailSale/Scan", scanOne);
        for (const Db::Kind kind : Bench::kinds())
            benchmark::RegisterBenchmark(kind == Db::Kind::SQLite ? "SQLite/RetailSale/ScanPayCommit" : "PostgreSQL/RetailSale/ScanPayCommit",
                                         [kind](benchmark::State &s) { salesPerSecond(s, kind); })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    });
}
