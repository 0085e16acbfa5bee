// What auditing a 50-line return to a supplier costs against 1,000,000 stock rows (times
// VELMORA_BENCH_SCALE): through the bill frame's audit of the return (its silent save, checks,
// state guard, the stock-line rule over the whole bill, codes and the supplier's receivable),
// next to the minimal audit of the same bill through the database's own C API (sqlite3, libpq).
// The counter "capi_ratio" is the first time over the second.
//
//   VELMORA_BENCH_SCALE=1 bench/ReturnAuditBench              (SQLite)
//   tools/test-postgres bench/ReturnAuditBench                 (both kinds)
#include "Fixture.h"
#include "StatementCount.h"

#include "BillModel.h"
#include "PurchaseReturn.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 50;

// The floor: the header guard, header and lines read, one relative stock update per line (its
// average cost folded in, the available quantity returned for the check), the codes and the
// supplier's balance; on the server all of it in one statement (a stock row left below zero
// fails it, which takes back all of it).
struct Floor {
    virtual ~Floor() = default;
    virtual void audit(const std::string &id) = 0;
};

class SqliteAudit final : public Floor, CApi::SqliteConnection {
public:
    explicit SqliteAudit(const QString &file) : SqliteConnection(file)
    {
        m_begin = prepare("begin immediate");
        m_commit = prepare("commit");
        m_guard = prepare("update THD_ZB set SH='T',SHR='管理员' where ID=?1 and coalesce(SH,'')='F' and coalesce(PZH,'')=''");
        m_header = prepare("select DWBM,WJS from THD_ZB where ID=?");
        m_lines = prepare("select YPBM,SCPH,CKBM,SL,JE,SCRQ,YXQX,YXQZ from THD_MX where ID=? order by NB");
        m_stock = prepare("update KC_KCDTB set KCSL=round(coalesce(KCSL,0)-?4,4),KYSL=round(coalesce(KYSL,0)-?4,4),"
                          "KCJE=round(coalesce(KCJE,0)-?5,4),CBJJ=case when coalesce(KCSL,0)-?4>0 then "
                          "round((coalesce(KCJE,0)-?5)/(coalesce(KCSL,0)-?4),2) else CBJJ end,SCRQ=?6,YXQX=?7,YXQZ=?8 "
                          "where BMBM='01' and CKBM=?1 and YPBM=?2 and SCPH=?3 returning KYSL");
        m_codes = prepare("update JG_JGDTB set SH='T' where DJLX='THD' and DJID=?");
        m_balance = prepare("update BM_WLDW set YINSYE=coalesce(YINSYE,0)+?2,WLYE=coalesce(WLYE,0)+?2 where BM=?1");
    }

    void audit(const std::string &id) override
    {
        step(m_begin);
        bindText(m_guard, 1, id);
        step(m_guard);
        if (sqlite3_changes(m_db) != 1)
            throw std::runtime_error("guard");
        bindText(m_header, 1, id);
        if (sqlite3_step(m_header) != SQLITE_ROW)
            throw std::runtime_error("header");
        const std::string supplier = columnText(m_header, 0);
        const double open = sqlite3_column_double(m_header, 1);
        sqlite3_reset(m_header);
        struct Line {
            std::string drug, batch, warehouse, made, expires;
            double quantity, amount;
            int shelf;
        };
        std::vector<Line> lines;
        bindText(m_lines, 1, id);
        while (sqlite3_step(m_lines) == SQLITE_ROW)
            lines.push_back({columnText(m_lines, 0), columnText(m_lines, 1), columnText(m_lines, 2), columnText(m_lines, 5),
                             columnText(m_lines, 7), sqlite3_column_double(m_lines, 3), sqlite3_column_double(m_lines, 4),
                             sqlite3_column_int(m_lines, 6)});
        sqlite3_reset(m_lines);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            bindText(m_stock, 1, it->warehouse);
            bindText(m_stock, 2, it->drug);
            bindText(m_stock, 3, it->batch);
            sqlite3_bind_double(m_stock, 4, it->quantity);
            sqlite3_bind_double(m_stock, 5, it->amount);
            bindText(m_stock, 6, it->made);
            sqlite3_bind_int(m_stock, 7, it->shelf);
            bindText(m_stock, 8, it->expires);
            if (sqlite3_step(m_stock) != SQLITE_ROW || sqlite3_column_double(m_stock, 0) < 0)
                throw std::runtime_error("stock");
            sqlite3_reset(m_stock);
        }
        bindText(m_codes, 1, id);
        step(m_codes);
        bindText(m_balance, 1, supplier);
        sqlite3_bind_double(m_balance, 2, open);
        step(m_balance);
        step(m_commit);
    }

private:
    sqlite3_stmt *m_begin, *m_commit, *m_guard, *m_header, *m_lines, *m_stock, *m_codes, *m_balance;
};

class PgAudit final : public Floor, CApi::PgConnection {
public:
    explicit PgAudit(const Db::ConnectionParams &p) : PgConnection(p)
    {
        prepare("audit",
                "with g as (update THD_ZB set SH='T',SHR='管理员' where ID=$1 and coalesce(SH,'')='F' and coalesce(PZH,'')='' "
                "returning ID,DWBM,WJS), "
                "s as (update KC_KCDTB k set KCSL=coalesce(k.KCSL,0)-m.SL,KYSL=coalesce(k.KYSL,0)-m.SL,"
                "KCJE=coalesce(k.KCJE,0)-m.JE,CBJJ=case when coalesce(k.KCSL,0)-m.SL>0 then "
                "round((coalesce(k.KCJE,0)-m.JE)/(coalesce(k.KCSL,0)-m.SL),2) else k.CBJJ end,"
                "SCRQ=m.SCRQ,YXQX=m.YXQX,YXQZ=m.YXQZ from THD_MX m join g on m.ID=g.ID "
                "where k.BMBM='01' and k.CKBM=m.CKBM and k.YPBM=m.YPBM and k.SCPH=m.SCPH returning k.YPBM,k.KYSL), "
                "c as (update JG_JGDTB set SH='T' where DJLX='THD' and DJID in (select ID from g)), "
                "w as (update BM_WLDW set YINSYE=coalesce(YINSYE,0)+g.WJS,WLYE=coalesce(WLYE,0)+g.WJS from g where BM=g.DWBM) "
                "select (select count(*) from g),"
                "(select min(case when KYSL<0 then ('stock below zero: '||YPBM)::numeric end) from s)");
    }

    void audit(const std::string &id) override { runGuarded("audit", {id}); }
};

struct AccountSet : Bench::AccountSet {
    std::unique_ptr<Floor> floor;
    int stockRows = 0;
    int drugs = 0;
    int returns = 0;
};

AccountSet &accountSet(Db::Kind kind)
{
    AccountSet &set = Bench::accountSet<AccountSet>(kind, [](AccountSet &set) {
        set.stockRows = Bench::scaled(1000000, 2000);
        set.drugs = std::max(kLines, set.stockRows / 50);
        Bench::fillStock(set.db(), set.drugs, set.stockRows, QStringLiteral("THD"), Bench::scaled(2000, 4), kLines);
        set.db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T')");
        set.floor = Bench::floorOf<Floor, SqliteAudit, PgAudit>(*set.env);
    });
    FormDM->GlobalSettings.PriceDecimals = 2;
    FormDM->GlobalSettings.QuantityDecimals = 2;
    FormDM->AuditSuccessPrompt = false;
    return set;
}

// A saved return of 50 lines, one unit each out of existing stock rows spread over the table, as
// the bill's save leaves it: the header's derived fields and summary, and the settlement row of
// its settlement kind.
QString addReturn(AccountSet &set)
{
    Db::Connection &db = set.env->db();
    const QString id = QStringLiteral("T%1").arg(++set.returns, 15, 10, QLatin1Char('0'));
    const int batches = std::max(1, set.stockRows / set.drugs);
    const double total = kLines * 2.5;
    const QDateTime day(QDate(2024, 3, 5), QTime());
    Db::Transaction tx(db);
    db.exec("insert into THD_ZB(ID,RQ,SKQZ,PJLX,DWBM,DWMC,BMBM,BMMC,JBRBM,JBRMC,JSFSBM,JSFSMC,ZDR,ZDZK,ZSL,ZJE,ZSE,ZHJ,ZZK,TJE,"
            "YJS,XJS,EJS,WJS,ZJS,ZSS,ZY,SH) values(?,?,?,'0','G01','华东医药','01','总部','0000','管理员','01','现金','管理员',100,"
            "?,?,0,?,0,0,?,0,0,?,0,0,'采购退货[药品]','F')",
            {id, day, day, double(kLines), total, total, total, total});
    db.exec("insert into THD_JS(ID,XH,BM,MC,JSJE) values(?,1,'01','现金',0)", {id});
    for (int nb = 1; nb <= kLines; ++nb) {
        const int drug = int((qint64(set.returns) * 7919 + nb * 104729) % set.drugs);
        const int batch = (set.returns + nb) % batches;
        db.exec("insert into THD_MX(ID,NB,XH,YPBM,YPMC,SCPH,SCRQ,YXQX,YXQZ,CKBM,CKMC,SL,DJ,JE,HJ,ZK,CB,JG) "
                "values(?,?,?,?,'药品',?,?,720,?,'0101','主仓库',1,2.5,2.5,2.5,100,'A','F')",
                {id, nb, nb, QStringLiteral("Y%1").arg(drug, 6, 10, QLatin1Char('0')),
                 QStringLiteral("B%1").arg(batch, 5, 10, QLatin1Char('0')), QDateTime(QDate(2023, 3, 5), QTime()),
                 QDateTime(QDate(2025, 3, 5), QTime())});
    }
    tx.commit();
    return id;
}

void returnAudit(benchmark::State &state, Db::Kind kind, Bench::Sync sync)
{
    AccountSet &set = accountSet(kind);
    // The server's round trips of a later audit on the same connection (two untimed audits: the
    // first prepares what the connection keeps).
    double roundTrips = 0;
    if (kind == Db::Kind::PostgreSQL)
        for (int i = 0; i < 2; ++i) {
            BillModel model(PurchaseReturn::Kind());
            new PurchaseReturn(model);
            model.openNumber(addReturn(set));
            roundTrips = BenchCount::serverRoundTrips(set.db(), [&model] { return model.audit(); });
        }
    Bench::Timer timer(state, set.db(), sync);
    for (auto _ : state) {
        timer.setUp();
        const QString viaFrame = addReturn(set);
        const std::string viaCApi = addReturn(set).toStdString();
        BillModel model(PurchaseReturn::Kind());
        new PurchaseReturn(model);
        if (!model.openNumber(viaFrame)) {
            state.SkipWithError("the return did not open");
            break;
        }
        if (!timer.project([&] { return model.audit(); })) {
            state.SkipWithError(("audit refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        timer.floor([&] { set.floor->audit(viaCApi); });
    }
    state.counters["stock_rows"] = set.stockRows;
    timer.report();
    if (kind == Db::Kind::PostgreSQL)
        state.counters["round_trips"] = roundTrips;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::main(argc, argv, [] {
        for (const Db::Kind kind : Bench::kinds())
            Bench::add(kind, "ReturnAudit/50Lines", returnAudit, Bench::Sync::OutsideParts);
    });
}
