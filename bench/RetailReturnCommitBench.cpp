// What auditing a retail return of 5 lines costs at the counter (the return, its settlement, the
// stock rows back, the customer's payable and member totals) against 100,000 stock rows (times
// VELMORA_BENCH_SCALE): through the counter's commit (RetailReturn::commit: the header and line
// checks, the refund split, the questions and the guarded transaction of the bill frame with the
// return's posting, which sets the save's header fields in its first statement), next to the
// same statements run bare through the database's own C API (sqlite3, libpq), prepared once per
// connection. "capi_ratio" is the first time over the second.
//
//   VELMORA_BENCH_SCALE=1 bench/RetailReturnCommitBench        (SQLite)
//   tools/test-postgres bench/RetailReturnCommitBench           (both kinds)
#include "BenchScale.h"
#include "CApi.h"
#include "TestEnv.h"

#include "BillModel.h"
#include "DataModule.h"
#include "RetailReturn.h"
#include "SettlementSplit.h"
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include <chrono>
#include <cmath>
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

// The audit of one saved return as its minimal statements, in one transaction: the state guard
// with the save's header fields, one relative stock update per line back into its batch, the
// return's codes, the customer's payable and the member's account taken back.
class SqliteCommit : CApi::SqliteConnection {
public:
    explicit SqliteCommit(const QString &file) : SqliteConnection(file)
    {
        m_begin = prepare("begin immediate");
        m_commit = prepare("commit");
        m_guard = prepare("update XTD_ZB set RQ=datetime('now'),PJLX='0',SH='T',SHR='管理员' where ID=? and coalesce(SH,'')='F'");
        m_lines = prepare("select CKBM,YPBM,SCPH,SL,XSCB from XTD_MX where ID=? order by NB");
        m_stock = prepare("update KC_KCDTB set KCSL=coalesce(KCSL,0)+?4,KYSL=coalesce(KYSL,0)+?4,KCJE=coalesce(KCJE,0)+?5,"
                          "CBJJ=case when coalesce(KCSL,0)+?4>0 then round((coalesce(KCJE,0)+?5)/(coalesce(KCSL,0)+?4),2) "
                          "else CBJJ end where BMBM='01' and CKBM=?1 and YPBM=?2 and SCPH=?3 returning KYSL");
        m_codes = prepare("update JG_JGDTB set SH='T' where DJLX='XTD' and DJID=?");
        m_partner = prepare("update BM_WLDW set YINFYE=coalesce(YINFYE,0)+?2,WLYE=coalesce(WLYE,0)-?2,"
                            "LJXF=coalesce(LJXF,0)-?3,LJJF=coalesce(LJJF,0)-?4,SYJF=coalesce(SYJF,0)-?4 where BM=?1");
        m_header = prepare("select DWBM,WJS,YJS,BCJF from XTD_ZB where ID=?");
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
            if (sqlite3_step(m_stock) != SQLITE_ROW)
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
        prepare("guard", "update XTD_ZB set RQ=now(),PJLX='0',SH='T',SHR='管理员' where ID=$1 and coalesce(SH,'')='F'");
        prepare("header", "select DWBM,WJS,YJS,BCJF from XTD_ZB where ID=$1");
        // The lines' stock in one statement over the return's own lines.
        prepare("stock", "update KC_KCDTB k set KCSL=coalesce(k.KCSL,0)+m.SL,KYSL=coalesce(k.KYSL,0)+m.SL,"
                         "KCJE=coalesce(k.KCJE,0)+m.XSCB,CBJJ=case when coalesce(k.KCSL,0)+m.SL>0 then "
                         "round((coalesce(k.KCJE,0)+m.XSCB)/(coalesce(k.KCSL,0)+m.SL),2) else k.CBJJ end "
                         "from XTD_MX m where m.ID=$1 and k.BMBM='01' and k.CKBM=m.CKBM and k.YPBM=m.YPBM "
                         "and k.SCPH=m.SCPH returning k.KYSL");
        prepare("codes", "update JG_JGDTB set SH='T' where DJLX='XTD' and DJID=$1");
        prepare("partner", "update BM_WLDW set YINFYE=coalesce(YINFYE,0)+$2,WLYE=coalesce(WLYE,0)-$2,"
                           "LJXF=coalesce(LJXF,0)-$3,LJJF=coalesce(LJJF,0)-$4,SYJF=coalesce(SYJF,0)-$4 where BM=$1");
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
        PQclear(r);
        PQclear(run("stock", {id}));
        PQclear(run("codes", {id}));
        PQclear(run("partner", {customer, unpaid, due, points}));
        command("commit");
    }

};

struct AccountSet {
    std::unique_ptr<vmtest::TestEnv> env;
    std::function<void(const std::string &)> capiCommit;
    int stockRows = 0, drugs = 0, next = 0;
};
std::map<Db::Kind, AccountSet> g_sets;

// The refund split as its dialog confirms it: the whole amount in cash.
bool refundInCash(RetailReturn &r)
{
    SettlementSplit split(r.model(), "XTD_POS", r.referencedSale(), true);
    for (int row = 0; row < split.rows().rowCount(); ++row)
        if (split.rows().value(row, "BM").toString() == "01" && split.openRest() > 0)
            split.setAmount(row, QString::number(split.openRest(), 'f', 2));
    return split.confirm();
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
    db.exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,YINSYE,YINFYE,WLYE,LJJF,SYJF,LJXF,QY_FLAG) "
            "values('M01','张明','ZM',3,'01',0,0,0,1000000,1000000,1000000,'T')");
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
    db.exec("analyze");
    if (kind == Db::Kind::SQLite) {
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
    RetailReturn *counter = nullptr;
};

Counter counter()
{
    Counter c;
    c.model = std::make_unique<BillModel>(RetailReturn::Kind());
    RetailReturn::Services services;
    services.assignSettlement = refundInCash;
    c.counter = new RetailReturn(*c.model, {}, services);
    return c;
}

// An audited sale of five drugs spread over the table, one of each.
QString sale(AccountSet &set)
{
    Db::Connection &db = set.env->db();
    const QString id = QStringLiteral("S%1").arg(++set.next, 8, 10, QLatin1Char('0'));
    Db::Transaction tx(db);
    db.exec("insert into XSD_ZB(ID,RQ,DWBM,DWMC,BMBM,JBRBM,SH) values(?,'2024-06-01 09:00:00','M01','张明','01','0001','T')", {id});
    for (int i = 0; i < kLines; ++i) {
        const int drug = 1 + (set.next * kLines + i) * 7919 % set.drugs;
        db.exec("insert into XSD_MX(ID,XH,NB,YPBM,YPMC,SCPH,YXQX,YXQZ,XS,SL,YJ,YJ_HS,ZK,DJ,DJ_HS,JE,RT,SE,HJ,CBJJ,CB,ZP,DZ,JF) "
                "values(?,?,?,?,'药品','B1',720,'2030-01-01 00:00:00',1,1,4,4,100,4,4,4,0,0,4,2,'A','F','T','T')",
                {id, i + 1, i + 1, QStringLiteral("Y%1").arg(drug)});
    }
    tx.commit();
    return id;
}

// A saved return of the whole of a sale, for the commit to take up.
QString savedReturn(AccountSet &set)
{
    Counter c = counter();
    if (!c.counter->newBill() || !c.counter->referenceSale(sale(set)) || !refundInCash(*c.counter))
        return {};
    const QString id = c.model->billId();
    return c.model->save(true) ? id : QString();
}

void returnCommit(benchmark::State &state, Db::Kind kind)
{
    AccountSet &set = accountSet(kind);
    Db::Connection &db = set.env->db();
    const auto checkpoint = [&db] {
        if (db.kind() == Db::Kind::SQLite)
            db.first("pragma wal_checkpoint(TRUNCATE)");
    };
    double frame = 0, capi = 0;
    for (auto _ : state) {
        const QString viaFrame = savedReturn(set), viaCApi = savedReturn(set);
        if (viaFrame.isEmpty() || viaCApi.isEmpty()) {
            state.SkipWithError(("save refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        Counter c = counter();
        c.counter->settings().autoNumber = false; // the next bill is not the commit's
        c.model->openNumber(viaFrame);
        checkpoint();
        const auto t0 = std::chrono::steady_clock::now();
        if (!c.counter->commit()) {
            state.SkipWithError(("commit refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        const auto t1 = std::chrono::steady_clock::now();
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
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VELMORA_HOME", QByteArray());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("SQLite/RetailReturnCommit/5Lines", [](benchmark::State &s) { returnCommit(s, Db::Kind::SQLite); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (vmtest::haveServer())
        benchmark::RegisterBenchmark("PostgreSQL/RetailReturnCommit/5Lines",
                                     [](benchmark::State &s) { returnCommit(s, Db::Kind::PostgreSQL); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sets.clear();
    return 0;
}
