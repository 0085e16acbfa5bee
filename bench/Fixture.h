// What every benchmark shares: its account sets (one of each kind, built once per program, the
// data module of the one measured made current), the floor's connection of an account set, the
// timing of the project's and the floor's parts with the file kind's write-ahead log handled
// alike before each, the account sets that several benchmarks fill alike, and main().
#pragma once

#include "BenchScale.h"
#include "CApi.h"
#include "TestEnv.h"

#include "DataModule.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Bench {

/// `full` times VELMORA_BENCH_SCALE, at least `minimum`.
inline int scaled(int full, int minimum) { return std::max(minimum, int(std::lround(full * scale()))); }

/// What main() does once the benchmarks have run: the account sets dropped while the application
/// and the server are still there.
inline std::vector<std::function<void()>> &atEnd()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

/// The parts every account set has; a benchmark's own set derives from it.
struct AccountSet {
    std::unique_ptr<vmtest::TestEnv> env;
    Db::Connection &db() const { return env->db(); }
    Db::Kind kind() const { return env->kind(); }
};

/// The account set of `kind` of the benchmark's own type `Set`, built by `build(set)` the first
/// time; the data module it measures is made the current one every time.
template <class Set, class Build>
Set &accountSet(Db::Kind kind, Build &&build)
{
    static std::map<Db::Kind, Set> sets;
    static const bool registered = (atEnd().push_back([] { sets.clear(); }), true);
    (void)registered;
    Set &set = sets[kind];
    if (!set.env) {
        set.env = std::make_unique<vmtest::TestEnv>(kind);
        if (kind == Db::Kind::SQLite)
            set.env->db().first("pragma wal_autocheckpoint=0");
        build(set);
    }
    FormDM = &set.env->dm();
    return set;
}

/// The floor of an account set: `SqliteFloor` on a file, `PgFloor` on a server, both a `Floor`.
template <class Floor, class SqliteFloor, class PgFloor>
std::unique_ptr<Floor> floorOf(const vmtest::TestEnv &env)
{
    if (env.kind() == Db::Kind::SQLite)
        return std::make_unique<SqliteFloor>(env.database().params().file);
    return std::make_unique<PgFloor>(env.database().params());
}

/// The file kind's disk sync at the timed commits. A commit that starts the write-ahead log anew
/// (the first after a checkpoint has emptied it) syncs the new log's header to disk; the others,
/// at synchronous NORMAL, sync nothing. The log is checkpointed only where the timer says (the
/// connections' own checkpoints are off, see accountSet), so that the copy of its pages into the
/// file falls on no timed part.
enum class Sync {
    None,       ///< parts that only read: the log left as it is
    OutsideParts, ///< the log checkpointed and truncated before the iteration's untimed set-up,
                  ///< whose commits pay the sync; the timed commits append to it
    EachPart,   ///< the log checkpointed and truncated before each timed part, whose first commit syncs
};

/// The name of a benchmark's variant whose timed commits pay the disk sync (`Sync::EachPart`).
constexpr const char *kSyncedName = "/Synced";

/// Times one iteration's parts: the project's (the iteration's time) and the floor's, each
/// summed over the run, the write-ahead log of the file kind handled as `sync` says.
class Timer {
public:
    Timer(benchmark::State &state, Db::Connection &db, Sync sync) : m_state(state), m_db(db), m_sync(sync) {}

    /// Before the iteration's untimed set-up.
    void setUp()
    {
        if (m_sync == Sync::OutsideParts)
            checkpoint();
    }

    /// The project's part; its result is handed back.
    template <class Work>
    decltype(auto) project(Work &&work)
    {
        return part(m_project, true, std::forward<Work>(work));
    }
    /// The floor's part.
    template <class Work>
    decltype(auto) floor(Work &&work)
    {
        return part(m_floor, false, std::forward<Work>(work));
    }
    /// Another part, summed into `seconds`, not the iteration's time.
    template <class Work>
    decltype(auto) other(double &seconds, Work &&work)
    {
        return part(seconds, false, std::forward<Work>(work));
    }

    /// `total` an iteration, on average over the run.
    double mean(double total) const { return total / double(std::max<benchmark::IterationCount>(1, m_state.iterations())); }
    /// The project's seconds over the run.
    double projectSeconds() const { return m_project; }
    /// The counters of the two parts: the project's (under `projectName`, none where empty),
    /// "capi_ms" and "capi_ratio".
    void report(const char *projectName = "frame_ms") const
    {
        if (*projectName)
            m_state.counters[projectName] = mean(m_project) * 1000;
        m_state.counters["capi_ms"] = mean(m_floor) * 1000;
        m_state.counters["capi_ratio"] = m_floor > 0 ? m_project / m_floor : 0;
    }

private:
    using Clock = std::chrono::steady_clock;

    void checkpoint()
    {
        if (m_db.kind() == Db::Kind::SQLite)
            m_db.first("pragma wal_checkpoint(TRUNCATE)");
    }

    template <class Work>
    decltype(auto) part(double &total, bool iteration, Work &&work)
    {
        if (m_sync == Sync::EachPart)
            checkpoint();
        const auto t0 = Clock::now();
        const auto done = [&] {
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            total += s;
            if (iteration)
                m_state.SetIterationTime(s);
        };
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            work();
            done();
        } else {
            auto result = work();
            done();
            return result;
        }
    }

    benchmark::State &m_state;
    Db::Connection &m_db;
    const Sync m_sync;
    double m_project = 0, m_floor = 0;
};

/// The kinds measured: the file and, when VELMORA_TEST_PG names one, the server.
inline std::vector<Db::Kind> kinds()
{
    if (vmtest::haveServer())
        return {Db::Kind::SQLite, Db::Kind::PostgreSQL};
    return {Db::Kind::SQLite};
}

/// Registers `run(state, kind, sync)` on the account set of `kind` as "SQLite/<name>" or
/// "PostgreSQL/<name>", timed by the benchmark's own clock in milliseconds. Where the parts
/// commit (`Sync::OutsideParts`), the file kind also gets the variant "<name>/Synced" whose
/// timed commits pay the disk sync. `iterations`, where given, is each run's number of
/// iterations: a bill numbered by the project has room for 9999 a day of one operator and kind.
template <class Run>
void add(Db::Kind kind, const std::string &name, Run run, Sync sync = Sync::None, benchmark::IterationCount iterations = 0)
{
    const std::string prefix = kind == Db::Kind::SQLite ? "SQLite/" : "PostgreSQL/";
    const auto one = [&](const std::string &full, Sync as) {
        benchmark::internal::Benchmark *b =
            benchmark::RegisterBenchmark(full.c_str(), [run, kind, as](benchmark::State &s) { run(s, kind, as); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            b->Iterations(iterations);
    };
    one(prefix + name, sync);
    if (sync == Sync::OutsideParts && kind == Db::Kind::SQLite)
        one(prefix + name + kSyncedName, Sync::EachPart);
}

/// A benchmark program's main(): `registerAll()` registers its benchmarks.
template <class Register>
int main(int argc, char **argv, Register registerAll)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VELMORA_HOME", QByteArray());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &step : atEnd())
        step();
    return 0;
}

// ---- account sets that several benchmarks fill alike -----------------------------------------

/// `bills` audited bills of `lines` lines each in `table`_ZB and `table`_MX, dated in 2023, their
/// lines out of the stock rows in order: what a live account set holds before the measured bills,
/// so that the statistics the plans are taken from are those of a filled account set.
inline void fillPastBills(Db::Connection &db, const QString &table, int bills, int lines)
{
    const bool file = db.kind() == Db::Kind::SQLite;
    // (put together by hand: the format's "%01" would be taken for a place marker of QString::arg)
    const auto id = [file](const QString &number) {
        return file ? "printf('H%015d'," + number + ")" : "'H'||lpad((" + number + ")::text,15,'0')";
    };
    const QString series = file ? QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i+1<%1) "
                                                 "select %2 from n")
                                : QStringLiteral("select %2 from generate_series(0,%1-1) i");
    // A stocktaking bill names its warehouse in the header and has no partner.
    const bool counted = table == QLatin1String("PDD");
    db.exec("insert into " + table + "_ZB(ID,RQ,BMBM,SH," + (counted ? "CKBM" : "DWBM") + ") "
            + series.arg(bills).arg(id("i") + ",'2023-06-01 10:00:00','01','T'," + (counted ? "'0101'" : "'G01'")));
    const QString n = QString::number(lines);
    db.exec("insert into " + table + "_MX(ID,NB,XH,YPBM,SCPH,SL" + (counted ? "" : ",CKBM") + ") select " + id("r/" + n)
            + ",r%" + n + "+1,r%" + n + "+1,YPBM,SCPH,1" + (counted ? "" : ",CKBM")
            + " from (select YPBM,SCPH,CKBM,row_number() over (order by BMBM,CKBM,YPBM,SCPH)-1 as r from (select * from "
              "KC_KCDTB order by BMBM,CKBM,YPBM,SCPH limit "
            + QString::number(bills * lines) + ") k) s");
}

/// One department's stock: warehouse 0101 of department 01, the supplier G01, `drugs` drugs and
/// `rows` stock rows of them (each drug in rows / drugs batches of 100 at a cost of 2), written
/// by one statement each, and `pastBills` past bills of `lines` lines in `table`; then analysed.
inline void fillStock(Db::Connection &db, int drugs, int rows, const QString &table, int pastBills, int lines)
{
    Db::Transaction tx(db);
    db.exec("delete from BM_CK");
    db.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
    db.exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values('G01','华东医药',1,0,0,0,0,0,'T')");
    if (db.kind() == Db::Kind::SQLite) {
        db.exec("insert into BM_YP(BM,MC,CB_FLAG,YXQX,JJ,GZJ,QY_FLAG) "
                "with recursive n(i) as (select 0 union all select i+1 from n where i+1<?) "
                "select printf('Y%06d',i),'药品'||i,'A',720,2,2,'T' from n",
                {drugs});
        db.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                "with recursive n(i) as (select 0 union all select i+1 from n where i+1<?) "
                "select '01','0101','主仓库',printf('Y%06d',i % ?),printf('B%05d',i / ?),100,100,0,0,0,200,2,0 from n",
                {rows, drugs, drugs});
    } else {
        db.exec("insert into BM_YP(BM,MC,CB_FLAG,YXQX,JJ,GZJ,QY_FLAG) "
                "select 'Y'||lpad(i::text,6,'0'),'药品'||i,'A',720,2,2,'T' from generate_series(0,?::int-1) i",
                {drugs});
        db.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                "select '01','0101','主仓库','Y'||lpad((i % ?::int)::text,6,'0'),'B'||lpad((i / ?::int)::text,5,'0'),"
                "100,100,0,0,0,200,2,0 from generate_series(0,?::int-1) i",
                {drugs, drugs, rows});
    }
    fillPastBills(db, table, pastBills, lines);
    tx.commit();
    db.exec("analyze");
}

/// A counter's account set: department 01 with warehouse 0101, cash, a cashier, the member
/// customer M01 (its points and purchases at `memberTotals`), `drugs` drugs with barcodes "69<n>"
/// and `batches` batches of each in stock, past bills of five lines in each of `tables`, one for
/// each drug, and the data module set for the counter.
inline void fillCounter(vmtest::TestEnv &env, int drugs, int batches, double memberTotals, const QStringList &tables)
{
    TFormDM &dm = env.dm();
    dm.SessionOperator.Department = "01";
    dm.GlobalSettings.QuantityDecimals = 2;
    dm.GlobalSettings.PriceDecimals = 2;
    dm.GlobalSettings.JSFS = "01";
    dm.GlobalSettings.JF = 1;
    dm.GlobalSettings.DEFAULT_KH = "M01";
    dm.AuditSuccessPrompt = false;
    Db::Connection &db = env.db();
    Db::Transaction tx(db);
    db.exec("delete from BM_BM");
    db.exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
    db.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
    db.exec("delete from BM_JSFS");
    db.exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T')");
    db.exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
    db.exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,YINSYE,YINFYE,WLYE,LJJF,SYJF,LJXF,QY_FLAG) "
            "values('M01','张明','ZM',3,'01',0,0,0,?,?,?,'T')",
            {memberTotals, memberTotals, memberTotals});
    const QString series = db.kind() == Db::Kind::SQLite
                               ? QStringLiteral("with recursive s(n) as (select 1 union all select n+1 from s where n<%1) ")
                               : QStringLiteral("with s(n) as (select generate_series(1,%1)) ");
    db.exec(series.arg(drugs)
            + "insert into BM_YP(BM,TM,MC,JP,CB_FLAG,YXQX,JXQX,JJ,LSJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) "
              "select 'Y'||n,'69'||n,'药品'||n,'YP','A',720,0,2,4,0,'T','T','T' from s");
    db.exec(series.arg(drugs * batches)
            + "insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL) "
              "select '01','0101','主仓库','Y'||((n-1)/" + QString::number(batches) + "+1),'B'||((n-1)%"
              + QString::number(batches) + "),720,'2030-01-01 00:00:00',1000000,1000000,2000000,2,0,0 from s");
    for (const QString &table : tables)
        fillPastBills(db, table, drugs, 5);
    tx.commit();
    // On the server with the text indexes' pending entries merged, as its own vacuum does soon
    // after a bulk load (until then every drug look-up reads them whole).
    db.exec(db.kind() == Db::Kind::PostgreSQL ? "vacuum analyze" : "analyze");
}

} // namespace Bench
