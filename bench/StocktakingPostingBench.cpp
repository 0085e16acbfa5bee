// What auditing a 200-line stocktaking bill costs against 1,000,000 stock rows (times
// VELMORA_BENCH_SCALE): through the bill frame (the silent save that drops unselected lines,
// the state guard, the stock rule with its book re-check, the header), next to the minimal audit
// of the same bill through the database's own C API (sqlite3, libpq): the guard, the lines read,
// one update per stock row returning what the re-check and the negative check need, the commit
// (on the server all of it in one statement).
// The counter "capi_ratio" is the first time over the second.
//
//   VELMORA_BENCH_SCALE=1 bench/StocktakingPostingBench      (SQLite)
//   tools/test-postgres bench/StocktakingPostingBench        (both kinds)
#include "Fixture.h"
#include "StatementCount.h"

#include "BillModel.h"
#include "Stocktaking.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 200;

struct Line {
    std::string drug, batch;
    double book = 0, quantity = 0, amount = 0;
};

// ---- the floor: the database's own C API ------------------------------------------------------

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
        m_guard = prepare("update PDD_ZB set SH='T',SHR='管理员' where ID=?1 and coalesce(SH,'')='F' and coalesce(PZH,'')=''");
        m_lines = prepare("select YPBM,SCPH,ZMSL,SL,JE from PDD_MX where ID=?1 and FLAG='T' order by NB");
        m_stock = prepare("update KC_KCDTB set KCSL=round(coalesce(KCSL,0)+?3,4),KYSL=round(coalesce(KYSL,0)+?3,4),"
                          "KCJE=round(coalesce(KCJE,0)+?4,4),CBJJ=case when coalesce(KCSL,0)+?3>0 then "
                          "round((coalesce(KCJE,0)+?4)/(coalesce(KCSL,0)+?3),2) else CBJJ end "
                          "where BMBM='01' and CKBM='0101' and YPBM=?1 and SCPH=?2 returning KCSL,KYSL");
    }
    void audit(const std::string &id) override
    {
        step(m_begin);
        bindText(m_guard, 1, id);
        step(m_guard);
        if (sqlite3_changes(m_db) != 1)
            throw std::runtime_error("guard");
        std::vector<Line> lines;
        bindText(m_lines, 1, id);
        while (sqlite3_step(m_lines) == SQLITE_ROW)
            lines.push_back({reinterpret_cast<const char *>(sqlite3_column_text(m_lines, 0)),
                             reinterpret_cast<const char *>(sqlite3_column_text(m_lines, 1)), sqlite3_column_double(m_lines, 2),
                             sqlite3_column_double(m_lines, 3), sqlite3_column_double(m_lines, 4)});
        sqlite3_reset(m_lines);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            bindText(m_stock, 1, it->drug);
            bindText(m_stock, 2, it->batch);
            sqlite3_bind_double(m_stock, 3, it->quantity);
            sqlite3_bind_double(m_stock, 4, it->amount);
            if (sqlite3_step(m_stock) != SQLITE_ROW)
                throw std::runtime_error("stock row");
            const double before = sqlite3_column_double(m_stock, 0) - it->quantity;
            const double available = sqlite3_column_double(m_stock, 1);
            sqlite3_reset(m_stock);
            if (std::fabs(before - it->book) > 0.000001 || available < 0)
                throw std::runtime_error("refused");
        }
        step(m_commit);
    }

private:
    sqlite3_stmt *m_begin = nullptr, *m_commit = nullptr, *m_guard = nullptr, *m_lines = nullptr, *m_stock = nullptr;
};

// On the server the whole audit is one statement: the guard, then the rows of the bill's selected
// lines moved, each returning what the re-check and the negative check need; a row off its
// book quantity or below zero fails the statement, which takes back all of it.
class PgAudit final : public Floor, CApi::PgConnection {
public:
    explicit PgAudit(const Db::ConnectionParams &p) : PgConnection(p)
    {
        prepare("audit",
                "with g as (update PDD_ZB set SH='T',SHR='管理员' where ID=$1 and coalesce(SH,'')='F' and coalesce(PZH,'')='' "
                "returning ID), "
                "s as (update KC_KCDTB k set KCSL=coalesce(k.KCSL,0)+m.SL,KYSL=coalesce(k.KYSL,0)+m.SL,KCJE=coalesce(k.KCJE,0)+m.JE,"
                "CBJJ=case when coalesce(k.KCSL,0)+m.SL>0 then round((coalesce(k.KCJE,0)+m.JE)/(coalesce(k.KCSL,0)+m.SL),2) "
                "else k.CBJJ end from PDD_MX m join g on m.ID=g.ID where m.FLAG='T' and k.BMBM='01' and k.CKBM='0101' "
                "and k.YPBM=m.YPBM and k.SCPH=m.SCPH returning k.YPBM,k.KCSL-m.SL-m.ZMSL as drift,k.KYSL) "
                "select (select count(*) from g),(select min(case when abs(drift)>0.000001 or KYSL<0 then "
                "('refused: '||YPBM)::numeric end) from s)");
    }
    void audit(const std::string &id) override { runGuarded("audit", {id}); }
};

// ---- the account sets -------------------------------------------------------------------------

struct AccountSet : Bench::AccountSet {
    std::unique_ptr<Floor> floor;
    int stockRows = 0, drugs = 0, bills = 0;
};

AccountSet &accountSet(Db::Kind kind)
{
    AccountSet &set = Bench::accountSet<AccountSet>(kind, [](AccountSet &set) {
        set.stockRows = Bench::scaled(1000000, 2000);
        set.drugs = std::max(kLines * 2, set.stockRows / 50);
        Bench::fillStock(set.db(), set.drugs, set.stockRows, QStringLiteral("PDD"), Bench::scaled(500, 2), kLines);
        set.floor = Bench::floorOf<Floor, SqliteAudit, PgAudit>(*set.env);
    });
    FormDM->GlobalSettings.PriceDecimals = 2;
    FormDM->AuditSuccessPrompt = false;
    return set;
}

// A saved bill of 200 counted batches of different drugs, each a unit above or below its book
// quantity of now.
QString addBill(AccountSet &set)
{
    Db::Connection &db = set.env->db();
    const QString id = QStringLiteral("P%1").arg(++set.bills, 15, 10, QLatin1Char('0'));
    const int batches = std::max(1, set.stockRows / set.drugs);
    Db::Transaction tx(db);
    db.exec("insert into PDD_ZB(ID,RQ,BMBM,BMMC,CKBM,CKMC,JBRBM,JBRMC,ZDR,ZSL,ZJE,SH) "
            "values(?,?,'01','总部','0101','主仓库','0000','管理员','管理员',0,0,'F')",
            {id, QDateTime(QDate(2024, 3, 5), QTime())});
    for (int nb = 1; nb <= kLines; ++nb) {
        const QString drug = QStringLiteral("Y%1").arg(int((qint64(set.bills) * kLines * 7 + nb) % set.drugs), 6, 10, QLatin1Char('0'));
        const QString batch = QStringLiteral("B%1").arg((set.bills + nb) % batches, 5, 10, QLatin1Char('0'));
        const double book = db.scalar("select KCSL from KC_KCDTB where BMBM='01' and CKBM='0101' and YPBM=? and SCPH=?", {drug, batch})
                                .toDouble();
        const double sl = nb % 2 ? 1 : -1;
        db.exec("insert into PDD_MX(ID,NB,XH,YPBM,YPMC,SCPH,ZMSL,SPSL,SL,DJ,JE,KCJE,CB,FLAG) "
                "values(?,?,?,?,'药品',?,?,?,?,2,?,0,'A','T')",
                {id, nb, nb, drug, batch, book, book + sl, sl, sl * 2});
    }
    tx.commit();
    return id;
}

void stocktakingAudit(benchmark::State &state, Db::Kind kind, Bench::Sync sync)
{
    AccountSet &set = accountSet(kind);
    // The server's round trips of a later audit on the same connection (two untimed audits: the
    // first prepares what the connection keeps).
    double roundTrips = 0;
    if (kind == Db::Kind::PostgreSQL)
        for (int i = 0; i < 2; ++i) {
            BillModel bill(Stocktaking::Kind());
            bill.openNumber(addBill(set));
            roundTrips = BenchCount::serverRoundTrips(set.db(), [&bill] { return bill.audit(); });
        }
    Bench::Timer timer(state, set.db(), sync);
    for (auto _ : state) {
        timer.setUp();
        // The bill is open in its window before it is audited, as the return audit's is.
        BillModel bill(Stocktaking::Kind());
        if (!bill.openNumber(addBill(set))) {
            state.SkipWithError("bill not opened");
            break;
        }
        if (!timer.project([&] { return bill.audit(); })) {
            state.SkipWithError(("audit refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        // Made after the first audit, so that its book quantities are those it is posted onto.
        const std::string viaCApi = addBill(set).toStdString();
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
            Bench::add(kind, "StocktakingAudit/200Lines", stocktakingAudit, Bench::Sync::OutsideParts);
    });
}
