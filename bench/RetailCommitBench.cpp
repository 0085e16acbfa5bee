// What committing a retail sale of 5 lines costs at the counter (the bill, its settlement, the
// stock rows, the customer's balances) against 100,000 stock rows (times VELMORA_BENCH_SCALE):
// through the counter's commit (RetailSale::commit: the header check, the questions and the
// guarded transaction of the bill frame with SalesPosting, which sets the save's header fields in
// its first statement), next to the same statements run
// bare through the database's own C API (sqlite3, libpq), prepared once per connection.
// "capi_ratio" is the first time over the second. A second benchmark counts whole sales (five
// scans, the payment and the commit) per second on the file kind.
//
//   VELMORA_BENCH_SCALE=1 bench/RetailCommitBench              (SQLite)
//   tools/test-postgres bench/RetailCommitBench                 (both kinds)
#include "BenchScale.h"
#include "CApi.h"
#include "StatementCount.h"
#include "TestEnv.h"

#include "BillModel.h"
#include "DataModule.h"
#include "RetailSale.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QSqlDriver>
#include <QStandardPaths>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 5;
constexpr int kBatches = 10;

struct Line {
    std::string warehouse, drug, batch;
    double quantity = 0, cost = 0;
};

// The commit of one held bill as its minimal statements, in one transaction: the state guard
// with the save's header fields, one relative stock update per line (returning the available
// quantity to refuse a negative one), the bill's codes, the customer's receivable and the
// member's account, and the header.
class SqliteCommit : CApi::SqliteConnection {
public:
    explicit SqliteCommit(const QString &file) : SqliteConnection(file)
    {
        m_begin = prepare("begin immediate");
        m_commit = prepare("commit");
        // The save's header fields set by the guard, in the posting's transaction.
        m_guard = prepare("update XSD_ZB set RQ=datetime('now'),PJLX='0',SH='T',SHR='管理员' where ID=? and coalesce(SH,'')='F'");
        m_lines = prepare("select CKBM,YPBM,SCPH,SL,XSCB from XSD_MX where ID=? order by NB");
        m_stock = prepare("update KC_KCDTB set KCSL=coalesce(KCSL,0)-?4,KYSL=coalesce(KYSL,0)-?4,KCJE=coalesce(KCJE,0)-?5,"
                          "CBJJ=case when coalesce(KCSL,0)-?4>0 then round((coalesce(KCJE,0)-?5)/(coalesce(KCSL,0)-?4),2) "
                          "else CBJJ end where BMBM='01' and CKBM=?1 and YPBM=?2 and SCPH=?3 returning KYSL");
        m_codes = prepare("update JG_JGDTB set SH='T' where DJLX='XSD' and DJID=?");
        m_partner = prepare("update BM_WLDW set YINSYE=coalesce(YINSYE,0)+?2,WLYE=coalesce(WLYE,0)+?2,"
                            "LJXF=coalesce(LJXF,0)+?3,LJJF=coalesce(LJJF,0)+?4,SYJF=coalesce(SYJF,0)+?4 where BM=?1");
        // The header with the line checks the commit makes before it posts: no batch stopped
        // from sale, none within its line's warning days of expiry.
        m_header = prepare("select DWBM,WJS,YJS,BCJF,(select count(*) from XSD_MX m join KC_KCDTB k on k.BMBM='01' "
                           "and k.CKBM=m.CKBM and k.YPBM=m.YPBM and k.SCPH=m.SCPH where m.ID=z.ID and m.SL>0 and "
                           "(k.ZT=1 or (k.YXQX>0 and m.JXQX>0 and date(z.RQ)>date(k.YXQZ,'-'||m.JXQX||' days')))) "
                           "from XSD_ZB z where ID=?");
    }
    void commit(const std::string &id)
    {
        step(m_begin);
        bindText(m_guard, 1, id);
        step(m_guard);
        if (sqlite3_changes(m_db) != 1)
            throw std::runtime_error("guard");
        bindText(m_header, 1, id);
        if (sqlite3_step(m_header) != SQLITE_ROW)
            throw std::runtime_error("header");
        const std::string customer = reinterpret_cast<const char *>(sqlite3_column_text(m_header, 0));
        const double unpaid = sqlite3_column_double(m_header, 1), due = sqlite3_column_double(m_header, 2),
                     points = sqlite3_column_double(m_header, 3);
        if (sqlite3_column_int(m_header, 4) != 0)
            throw std::runtime_error("line checks");
        sqlite3_reset(m_header);
        std::vector<Line> lines;
        bindText(m_lines, 1, id);
        while (sqlite3_step(m_lines) == SQLITE_ROW)
            lines.push_back({columnText(m_lines, 0), columnText(m_lines, 1), columnText(m_lines, 2), sqlite3_column_double(m_lines, 3),
                             sqlite3_column_double(m_lines, 4)});
        sqlite3_reset(m_lines);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            bindText(m_stock, 1, it->warehouse);
            bindText(m_stock, 2, it->drug);
            bindText(m_stock, 3, it->batch);
            sqlite3_bind_double(m_stock, 4, it->quantity);
            sqlite3_bind_double(m_stock, 5, it->cost);
            if (sqlite3_step(m_stock) != SQLITE_ROW || sqlite3_column_double(m_stock, 0) < 0)
                throw std::runtime_error("stock");
            sqlite3_reset(m_stock);
        }
        bindText(m_codes, 1, id);
        step(m_codes);
        bindText(m_partner, 1, customer);
        sqlite3_bind_double(m_partner, 2, unpaid);
        sqlite3_bind_double(m_partner, 3, due);
        sqlite3_bind_double(m_partner, 4, points);
        step(m_partner);
        step(m_commit);
    }

private:
    sqlite3_stmt *m_begin = nullptr, *m_commit = nullptr, *m_guard = nullptr, *m_lines = nullptr,
                 *m_stock = nullptr, *m_codes = nullptr, *m_partner = nullptr, *m_header = nullptr;
};

class PgCommit : CApi::PgConnection {
public:
    explicit PgCommit(const Db::ConnectionParams &p) : PgConnection(p)
    {
        prepare("guard", "update XSD_ZB set RQ=now(),PJLX='0',SH='T',SHR='管理员' where ID=$1 and coalesce(SH,'')='F'");
        // The header with the line checks made before the posting, as on the file kind.
        prepare("header", "select DWBM,WJS,YJS,BCJF,(select count(*) from XSD_MX m join KC_KCDTB k on k.BMBM='01' "
                          "and k.CKBM=m.CKBM and k.YPBM=m.YPBM and k.SCPH=m.SCPH where m.ID=z.ID and m.SL>0 and "
                          "(k.ZT=1 or (k.YXQX>0 and m.JXQX>0 and z.RQ::date>k.YXQZ::date-m.JXQX))) "
                          "from XSD_ZB z where ID=$1");
        // The lines' stock in one statement over the bill's own lines.
        prepare("stock", "update KC_KCDTB k set KCSL=coalesce(k.KCSL,0)-m.SL,KYSL=coalesce(k.KYSL,0)-m.SL,"
                         "KCJE=coalesce(k.KCJE,0)-m.XSCB,CBJJ=case when coalesce(k.KCSL,0)-m.SL>0 then "
                         "round((coalesce(k.KCJE,0)-m.XSCB)/(coalesce(k.KCSL,0)-m.SL),2) else k.CBJJ end "
                         "from XSD_MX m where m.ID=$1 and k.BMBM='01' and k.CKBM=m.CKBM and k.YPBM=m.YPBM "
                         "and k.SCPH=m.SCPH returning k.KYSL");
        prepare("codes", "update JG_JGDTB set SH='T' where DJLX='XSD' and DJID=$1");
        prepare("partner", "update BM_WLDW set YINSYE=coalesce(YINSYE,0)+$2,WLYE=coalesce(WLYE,0)+$2,"
                           "LJXF=coalesce(LJXF,0)+$3,LJJF=coalesce(LJJF,0)+$4,SYJF=coalesce(SYJF,0)+$4 where BM=$1");
    }
    void commit(const std::string &id)
    {
        PGresult *r = runAfterBegin("guard", {id});
        const bool guarded = std::string(PQcmdTuples(r)) == "1";
        PQclear(r);
        if (!guarded)
            throw std::runtime_error("guard");
        r = run("header", {id});
        const std::string customer = PQgetvalue(r, 0, 0), unpaid = PQgetvalue(r, 0, 1), due = PQgetvalue(r, 0, 2),
                          points = PQgetisnull(r, 0, 3) ? "0" : PQgetvalue(r, 0, 3);
        const bool checked = std::string(PQgetvalue(r, 0, 4)) == "0";
        PQclear(r);
        if (!checked)
            throw std::runtime_error("line checks");
        r = run("stock", {id});
        for (int row = 0; row < PQntuples(r); ++row)
            if (std::atof(PQgetvalue(r, row, 0)) < 0)
                throw std::runtime_error("stock");
        PQclear(r);
        PQclear(run("codes", {id}));
        PQclear(run("partner", {customer, unpaid, due, points}));
        command("commit");
    }

};

struct AccountSet {
    std::unique_ptr<vmtest::TestEnv> env;
    std::function<void(const std::string &)> capiCommit;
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

std::map<Db::Kind, AccountSet> g_sets;

bool payExactCash(RetailSale &r)
{
    BillRowSet &h = r.model().header();
    return h.edit(0, "SK", h.value(0, "YJS"));
}

AccountSet &accountSet(Db::Kind kind)
{
    AccountSet &set = g_sets[kind];
    if (set.env)
        return set;
    set.env = std::make_unique<vmtest::TestEnv>(kind);
    TFormDM &dm = set.env->dm();
    dm.SessionOperator.Department = "01";
    dm.GlobalSettings.QuantityDecimals = 2;
    dm.GlobalSettings.PriceDecimals = 2;
    dm.GlobalSettings.JSFS = "01";
    dm.GlobalSettings.JF = 1;
    dm.GlobalSettings.DEFAULT_KH = "M01";
    dm.AuditSuccessPrompt = false;
    Db::Connection &db = set.env->db();
    set.drugs = std::max(kLines * 4, int(std::lround(10000 * scale())));
    set.stockRows = set.drugs * kBatches;
    Db::Transaction tx(db);
    db.exec("delete from BM_BM");
    db.exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
    db.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
    db.exec("delete from BM_JSFS");
    db.exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T')");
    db.exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
    db.exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,YINSYE,WLYE,LJJF,SYJF,LJXF,QY_FLAG) values('M01','张明','ZM',3,'01',0,0,0,0,0,'T')");
    const QString series = kind == Db::Kind::SQLite
                               ? QStringLiteral("with recursive s(n) as (select 1 union all select n+1 from s where n<%1) ")
                               : QStringLiteral("with s(n) as (select generate_series(1,%1)) ");
    db.exec(series.arg(set.drugs)
            + "insert into BM_YP(BM,TM,MC,JP,CB_FLAG,YXQX,JXQX,JJ,LSJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) "
              "select 'Y'||n,'69'||n,'药品'||n,'YP','A',720,0,2,4,0,'T','T','T' from s");
    db.exec(series.arg(set.stockRows)
            + "insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL) "
              "select '01','0101','主仓库','Y'||((n-1)/" + QString::number(kBatches) + "+1),'B'||((n-1)%"
              + QString::number(kBatches) + "),720,'2030-01-01 00:00:00',1000000,1000000,2000000,2,0,0 from s");
    tx.commit();
    // On the server with the text indexes' pending entries merged, as its own vacuum does soon
    // after a bulk load (until then every drug look-up reads them whole).
    db.exec(kind == Db::Kind::PostgreSQL ? "vacuum analyze" : "analyze");
    if (kind == Db::Kind::SQLite) {
        sqlite3 *handle = *static_cast<sqlite3 *const *>(db.database().driver()->handle().constData());
        sqlite3_busy_handler(handle, countedBusyWait, &set);
        set.statements = std::make_unique<BenchCount::SqliteStatements>(db);
        set.statements->list = BenchCount::listing();
        auto capi = std::make_shared<SqliteCommit>(set.env->database().params().file);
        set.capiCommit = [capi](const std::string &id) { capi->commit(id); };
    } else {
        auto capi = std::make_shared<PgCommit>(set.env->database().params());
        set.capiCommit = [capi](const std::string &id) { capi->commit(id); };
    }
    return set;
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

// One held bill committed untimed with the server connection's protocol traced: the messages
// that end a round trip (ReadyForQuery) are counted, and listed with
// VELMORA_BENCH_LIST_STATEMENTS.
double serverRoundTrips(AccountSet &set)
{
    const QString id = heldBill(set);
    Counter c = counter();
    c.retail->settings().autoNumber = false;
    c.model->openNumber(id);
    return BenchCount::serverRoundTrips(set.env->db(), [&c] { return c.retail->commit(); });
}

void retailCommit(benchmark::State &state, Db::Kind kind)
{
    AccountSet &set = accountSet(kind);
    Db::Connection &db = set.env->db();
    const auto checkpoint = [&db] {
        if (db.kind() == Db::Kind::SQLite)
            db.first("pragma wal_checkpoint(TRUNCATE)");
    };
    double frame = 0, capi = 0;
    const double roundTrips = kind == Db::Kind::PostgreSQL ? serverRoundTrips(set) : 0;
    const long statements = set.statements ? set.statements->statements : 0;
    for (auto _ : state) {
        const QString viaFrame = heldBill(set), viaCApi = heldBill(set);
        if (viaFrame.isEmpty() || viaCApi.isEmpty()) {
            state.SkipWithError(("hold refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        Counter c = counter();
        c.retail->settings().autoNumber = false; // the next bill is not the commit's
        c.model->openNumber(viaFrame);
        checkpoint();
        if (set.statements)
            set.statements->counting = true;
        const auto t0 = std::chrono::steady_clock::now();
        const bool committed = c.retail->commit();
        const auto t1 = std::chrono::steady_clock::now();
        if (set.statements)
            set.statements->counting = set.statements->list = false;
        if (!committed) {
            state.SkipWithError(("commit refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        checkpoint();
        const std::string id = viaCApi.toStdString();
        const auto t2 = std::chrono::steady_clock::now();
        set.capiCommit(id);
        const auto t3 = std::chrono::steady_clock::now();
        const double f = std::chrono::duration<double>(t1 - t0).count();
        frame += f;
        capi += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(f);
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["stock_rows"] = set.stockRows;
    state.counters["commit_ms"] = frame / n * 1000;
    state.counters["capi_ms"] = capi / n * 1000;
    state.counters["capi_ratio"] = capi > 0 ? frame / capi : 0;
    if (kind == Db::Kind::SQLite)
        state.counters["statements"] = double(set.statements->statements - statements) / n;
    else
        state.counters["round_trips"] = roundTrips;
}

// Whole sales at one counter: the next bill, five scans, the payment and the commit.
void salesPerSecond(benchmark::State &state)
{
    AccountSet &set = accountSet(Db::Kind::SQLite);
    Counter c = counter();
    c.retail->newBill();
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
}

// One barcode scan at the counter: the drug and its stock looked up, the line filled and its
// batches allocated; every five lines the bill is held and a new one started (untimed).
void scanOne(benchmark::State &state, Db::Kind kind)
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
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VELMORA_HOME", QByteArray());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("SQLite/RetailCommit/5Lines", [](benchmark::State &s) { retailCommit(s, Db::Kind::SQLite); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (vmtest::haveServer())
        benchmark::RegisterBenchmark("PostgreSQL/RetailCommit/5Lines",
                                     [](benchmark::State &s) { retailCommit(s, Db::Kind::PostgreSQL); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SQLite/RetailSale/Scan", [](benchmark::State &s) { scanOne(s, Db::Kind::SQLite); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (vmtest::haveServer())
        benchmark::RegisterBenchmark("PostgreSQL/RetailSale/Scan",
                                     [](benchmark::State &s) { scanOne(s, Db::Kind::PostgreSQL); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SQLite/RetailSale/ScanPayCommit", salesPerSecond)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sets.clear();
    return 0;
}
