// What auditing a 50-line purchase receipt costs against 1,000,000 stock rows (times
// VELMORA_BENCH_SCALE): through the receipt's audit (ReceiptPosting, with its reads, state guard,
// drug write-back, stock rule, codes and payable), next to the same statements run bare through
// Db::Connection in one transaction, and next to the minimal audit of the same bill through the
// database's own C API (sqlite3, libpq). The counter "overhead" is the first time over the
// second, "capi_ratio" the first over the third.
//
//   VELMORA_BENCH_SCALE=1 bench/ReceiptAuditBench              (SQLite)
//   tools/test-postgres bench/ReceiptAuditBench                 (both kinds)
#include "Fixture.h"
#include "StatementCount.h"

#include "ReceiptPosting.h"
#include "Rounding.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Sizes the measured receipts and the past bills alike, and is also the least number of drugs in
// the account set, so that the lines of one receipt can each name a different drug.
constexpr int kLines = 50;

// ---------------------------------------------------------------------------------------------
// The floor: the minimal audit of the same bill through the database's own C API, statements
// prepared once per connection and kept. The header guard, the bill's lines read, one stock
// upsert (with the average cost) and one drug write-back per line, the bill's codes, the
// supplier's balance; on the server all of it in one statement.

struct Line {
    // The shelf life is read as text like its neighbours and turned into a number only when it is
    // bound to the stock statement.
    std::string drug, batch, warehouse, warehouseName, made, expires, shelf, slot, remark;
    double quantity = 0, amount = 0, price = 0;
};

// The account set owns its floor through this base, hence the virtual destructor. An audit takes
// the ID of a committed receipt whose SH is still 'F', and each receipt can be audited once, since
// the guard turns SH to 'T'.
struct Floor {
    virtual ~Floor() = default;
    virtual void audit(const std::string &id) = 0;
};

// Works on the file through a connection of its own, beside the project's, so it sees a receipt
// only once that one has committed it, and the two must not hold write transactions at the same
// time.
class SqliteAudit final : public Floor, CApi::SqliteConnection {
public:
    explicit SqliteAudit(const QString &file) : SqliteConnection(file)
    {
        // Takes the write lock at the start; a plain begin would take it only at the guard's
        // update.
        m_begin = prepare("begin immediate");
        m_commit = prepare("commit");
        // A bill passes only with SH 'F' and no PZH, where null counts as empty. A null SH becomes
        // '' and is refused.
        m_guard = prepare("update RKD_ZB set SH='T',SHR=?2 where ID=?1 and coalesce(SH,'')='F' and coalesce(PZH,'')=''");
        m_header = prepare("select RQ,DWBM,DWMC,WJS from RKD_ZB where ID=?");
        m_lines = prepare("select YPBM,SCPH,CKBM,CKMC,SL,JE,DJ,SCRQ,YXQX,YXQZ,HWBH,BZ from RKD_MX where ID=? order by NB");
        // In the update branch a bare column name means the row's value before the statement, so
        // the average cost adds ?5 and ?6 again instead of relying on the sums set beside it. A
        // row of 100 pieces worth 200 that takes in 10 worth 25 becomes 110 worth 225, and its
        // cost round(225/110, 2) = 2.05. Where the quantity does not end above zero the old cost
        // stays, which also avoids the division by zero.
        m_stock = prepare(
            "insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT,SCRQ,YXQX,YXQZ,RKRQ,YHRQ,"
            "DWBM,DWMC,HWBH,BZ) values('01',?1,?2,?3,?4,?5,?5,0,0,0,?6,0,0,?7,?8,?9,?10,?10,?11,?12,?13,?14) "
            "on conflict(BMBM,CKBM,YPBM,SCPH) do update set KCSL=round(coalesce(KCSL,0)+?5,4),"
            "KYSL=round(coalesce(KYSL,0)+?5,4),KCJE=round(coalesce(KCJE,0)+?6,4),"
            "CBJJ=case when coalesce(KCSL,0)+?5>0 then round((coalesce(KCJE,0)+?6)/(coalesce(KCSL,0)+?5),2) else CBJJ end,"
            "SCRQ=?7,YXQX=?8,YXQZ=?9,RKRQ=?10,YHRQ=?10,DWBM=?11,DWMC=?12,HWBH=?13,BZ=?14 returning KYSL");
        m_drug = prepare("update BM_YP set YXQX=?2,GZJ=?3,JJ=?3,GHSBM=?4,GHSMC=?5 where BM=?1");
        m_codes = prepare("update JG_JGDTB set SH='T' where DJLX='RKD' and DJID=?1");
        m_balance = prepare("update BM_WLDW set YINFYE=coalesce(YINFYE,0)+?2,WLYE=coalesce(WLYE,0)-?2 where BM=?1");
    }

    // All writes lie between the immediate begin and the commit, and the guard comes first, so
    // that a bill already audited stops before stock or balance is touched.
    void audit(const std::string &id) override
    {
        step(m_begin);
        bindText(m_guard, 1, id);
        bindText(m_guard, 2, "管理员");
        step(m_guard);
        // sqlite3_changes tells of the latest insert, update or delete, so it has to be read
        // before another one runs. Zero means that the bill does not exist or did not pass the
        // guard.
        if (sqlite3_changes(m_db) != 1)
            throw std::runtime_error("guard");
        bindText(m_header, 1, id);
        if (sqlite3_step(m_header) != SQLITE_ROW)
            throw std::runtime_error("header");
        const std::string date = columnText(m_header, 0), supplier = columnText(m_header, 1), supplierName = columnText(m_header, 2);
        const double unpaid = sqlite3_column_double(m_header, 3);
        // The statement was stepped to its row and not to its end; the reset closes its read and
        // makes it ready to be bound for the next bill.
        sqlite3_reset(m_header);
        std::vector<Line> lines;
        bindText(m_lines, 1, id);
        while (sqlite3_step(m_lines) == SQLITE_ROW) {
            Line l;
            l.drug = columnText(m_lines, 0);
            l.batch = columnText(m_lines, 1);
            l.warehouse = columnText(m_lines, 2);
            l.warehouseName = columnText(m_lines, 3);
            l.quantity = sqlite3_column_double(m_lines, 4);
            l.amount = sqlite3_column_double(m_lines, 5);
            l.price = sqlite3_column_double(m_lines, 6);
            l.made = columnText(m_lines, 7);
            l.shelf = columnText(m_lines, 8);
            l.expires = columnText(m_lines, 9);
            l.slot = columnText(m_lines, 10);
            l.remark = columnText(m_lines, 11);
            lines.push_back(std::move(l));
        }
        sqlite3_reset(m_lines);
        // Backwards, as the bare audit and the server's "order by m.NB desc" do it. Should two
        // lines name one drug, the line with the lower NB is written last and its price stays in
        // BM_YP.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            const Line &l = *it;
            bindText(m_stock, 1, l.warehouse);
            bindText(m_stock, 2, l.warehouseName);
            bindText(m_stock, 3, l.drug);
            bindText(m_stock, 4, l.batch);
            sqlite3_bind_double(m_stock, 5, l.quantity);
            sqlite3_bind_double(m_stock, 6, l.amount);
            bindText(m_stock, 7, l.made);
            // Bound as a number: the text "720" becomes 720, and an empty text becomes 0.
            sqlite3_bind_int(m_stock, 8, std::atoi(l.shelf.c_str()));
            bindText(m_stock, 9, l.expires);
            bindText(m_stock, 10, date);
            bindText(m_stock, 11, supplier);
            bindText(m_stock, 12, supplierName);
            bindText(m_stock, 13, l.slot);
            bindText(m_stock, 14, l.remark);
            // The returning clause yields the one row inserted or updated, with KYSL as it is
            // after the write, so a shortage shows here without another read.
            if (sqlite3_step(m_stock) != SQLITE_ROW || sqlite3_column_double(m_stock, 0) < 0)
                throw std::runtime_error("stock");
            // SQLite takes new bindings only on a statement that has been reset, and this one
            // still stands on its returned row.
            sqlite3_reset(m_stock);
            bindText(m_drug, 1, l.drug);
            sqlite3_bind_int(m_drug, 2, 730);
            sqlite3_bind_double(m_drug, 3, l.price);
            bindText(m_drug, 4, supplier);
            bindText(m_drug, 5, supplierName);
            step(m_drug);
        }
        bindText(m_codes, 1, id);
        step(m_codes);
        bindText(m_balance, 1, supplier);
        // One binding serves both columns: YINFYE rises by the unpaid sum and WLYE falls by it.
        sqlite3_bind_double(m_balance, 2, unpaid);
        step(m_balance);
        step(m_commit);
    }

private:
    sqlite3_stmt *m_begin, *m_commit, *m_guard, *m_header, *m_lines, *m_stock, *m_drug, *m_codes, *m_balance;
};

// On the server the whole audit is one statement: the guard returns the header, and only when
// it passes do the stock upsert, the drug write-back, the codes and the balance run over the
// bill's lines; a stock row left below zero fails the statement, which takes back all of it.
// The range keeps the planner on the drug's key: it would serve the equality from a trigram index.
class PgAudit final : public Floor, CApi::PgConnection {
public:
    explicit PgAudit(const Db::ConnectionParams &p) : PgConnection(p)
    {
        // The parts of one statement share a snapshot and do not see each other's table changes,
        // so what follows the guard takes the header from g's returned row. An empty g leaves
        // every join empty and nothing is written. The last select yields the number of headers
        // passed, 1 or 0, and a check: for a row with KYSL below zero it casts a text such as
        // "stock below zero: Y000007" to numeric, which the server refuses with an error. Rows at
        // zero or above never reach the cast.
        prepare("audit",
                "with g as (update RKD_ZB set SH='T',SHR=$2 where ID=$1 and coalesce(SH,'')='F' and coalesce(PZH,'')='' "
                "returning ID,RQ,DWBM,DWMC,WJS), "
                "s as (insert into KC_KCDTB as k(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT,SCRQ,YXQX,YXQZ,"
                "RKRQ,YHRQ,DWBM,DWMC,HWBH,BZ) "
                "select '01',m.CKBM,m.CKMC,m.YPBM,m.SCPH,m.SL,m.SL,0,0,0,m.JE,0,0,m.SCRQ,m.YXQX,m.YXQZ,g.RQ,g.RQ,g.DWBM,g.DWMC,"
                "m.HWBH,m.BZ from RKD_MX m join g on m.ID=g.ID order by m.NB desc "
                "on conflict(BMBM,CKBM,YPBM,SCPH) do update set KCSL=coalesce(k.KCSL,0)+excluded.KCSL,"
                "KYSL=coalesce(k.KYSL,0)+excluded.KYSL,KCJE=coalesce(k.KCJE,0)+excluded.KCJE,"
                "CBJJ=case when coalesce(k.KCSL,0)+excluded.KCSL>0 then "
                "round((coalesce(k.KCJE,0)+excluded.KCJE)/(coalesce(k.KCSL,0)+excluded.KCSL),2) else k.CBJJ end,"
                "SCRQ=excluded.SCRQ,YXQX=excluded.YXQX,YXQZ=excluded.YXQZ,RKRQ=excluded.RKRQ,YHRQ=excluded.YHRQ,"
                "DWBM=excluded.DWBM,DWMC=excluded.DWMC,HWBH=excluded.HWBH,BZ=excluded.BZ returning k.YPBM,k.KYSL), "
                "d as (update BM_YP b set YXQX=730,GZJ=m.DJ,JJ=m.DJ,GHSBM=g.DWBM,GHSMC=g.DWMC from RKD_MX m join g on m.ID=g.ID "
                "where b.BM between m.YPBM and m.YPBM), "
                "c as (update JG_JGDTB set SH='T' where DJLX='RKD' and DJID in (select ID from g)), "
                "w as (update BM_WLDW set YINFYE=coalesce(YINFYE,0)+g.WJS,WLYE=coalesce(WLYE,0)-g.WJS from g where BM=g.DWBM) "
                "select (select count(*) from g),"
                "(select min(case when KYSL<0 then ('stock below zero: '||YPBM)::numeric end) from s)");
    }

    void audit(const std::string &id) override { runGuarded("audit", {id, "管理员"}); }
};

// Members of a derived class are destroyed before those of its base, so the floor and the
// statement counter go before the environment whose database they were made from. The counter
// stays null on the server, and its users test for that.
struct AccountSet : Bench::AccountSet {
    std::unique_ptr<Floor> floor;
    std::unique_ptr<BenchCount::SqliteStatements> statements; ///< the file kind's
    int stockRows = 0;
    int drugs = 0;
    int receipts = 0; // receipts made so far, for their numbers
};

// The fill runs once for each kind, while the settings below it are applied at every call, to the
// data module just made current.
AccountSet &accountSet(Db::Kind kind)
{
    AccountSet &set = Bench::accountSet<AccountSet>(kind, [](AccountSet &set) {
        set.stockRows = Bench::scaled(1000000, 2000);
        // At full scale 20,000 drugs of 50 batches each. At the smallest, 2,000 rows would give 40
        // drugs; the lower bound makes them 50, of 40 batches each.
        set.drugs = std::max(kLines, set.stockRows / 50);
        Bench::fillStock(set.db(), set.drugs, set.stockRows, QStringLiteral("RKD"), Bench::scaled(2000, 4), kLines);
        if (set.kind() == Db::Kind::SQLite)
            set.statements = std::make_unique<BenchCount::SqliteStatements>(set.db());
        // Made after the fill, so that its statements are prepared on tables that are already
        // filled and analysed.
        set.floor = Bench::floorOf<Floor, SqliteAudit, PgAudit>(*set.env);
    });
    // Two decimals, as the cost is rounded in the floor's SQL and in auditBare, so that all three
    // audits round alike.
    FormDM->GlobalSettings.PriceDecimals = 2;
    FormDM->AuditSuccessPrompt = false;
    return set;
}

// A saved receipt of 50 lines into existing stock rows: drugs spread over the table, each in one
// of its batches.
QString addReceipt(AccountSet &set)
{
    Db::Connection &db = set.env->db();
    // The first receipt is B000000000000001. The past bills of the fill begin with H, so the
    // numbers cannot meet.
    const QString id = QStringLiteral("B%1").arg(++set.receipts, 15, 10, QLatin1Char('0'));
    const int batches = std::max(1, set.stockRows / set.drugs);
    Db::Transaction tx(db);
    // The whole sum is left unpaid: 50 lines of 25 make 1250 in WJS, which the audit adds to the
    // supplier's balance. SH 'F' lets the bill pass the guard.
    db.exec("insert into RKD_ZB(ID,RQ,DWBM,DWMC,BMBM,BMMC,ZDR,ZJE,ZHJ,YJS,XJS,EJS,WJS,SH) "
            "values(?,?,'G01','华东医药','01','总部','管理员',?,?,?,0,0,?,'F')",
            {id, QDateTime(QDate(2024, 3, 5), QTime()), kLines * 25.0, kLines * 25.0, kLines * 25.0, kLines * 25.0});
    for (int nb = 1; nb <= kLines; ++nb) {
        const int drug = int((qint64(set.receipts) * 7919 + nb * 104729) % set.drugs);
        const int batch = (set.receipts + nb) % batches;
        db.exec("insert into RKD_MX(ID,NB,XH,YPBM,YPMC,SCPH,SCRQ,YXQX,YXQZ,CKBM,CKMC,SL,DJ,JE,HJ,CB,HWBH,BZ) "
                "values(?,?,?,?,'药品',?,?,720,?,'0101','主仓库',10,2.5,25,25,'A','A-1','')",
                {id, nb, nb, QStringLiteral("Y%1").arg(drug, 6, 10, QLatin1Char('0')),
                 QStringLiteral("B%1").arg(batch, 5, 10, QLatin1Char('0')), QDateTime(QDate(2023, 3, 5), QTime()),
                 QDateTime(QDate(2025, 3, 5), QTime())});
    }
    // Committed before any audit starts, because the floor reads the receipt through another
    // connection.
    tx.commit();
    return id;
}

// The receipt audit's statements without the frame: the same reads and writes, bound values
// taken straight from the rows read.
void auditBare(Db::Connection &db, const QString &id)
{
    const bool sqlite = db.kind() == Db::Kind::SQLite;
    // Both places of %1 take the column's name, and each counter takes one bound value. The file
    // kind rounds to 4 places, which keeps the drift of binary fractions out of the running sums.
    const QString counter = sqlite ? QStringLiteral("%1=round(coalesce(%1,0)+?,4)") : QStringLiteral("%1=coalesce(%1,0)+?");
    const QString update = QStringLiteral("update KC_KCDTB set ") + counter.arg("KCSL") + ',' + counter.arg("KYSL") + ','
                           + counter.arg("KCJE")
                           + ",SCRQ=?,YXQX=?,YXQZ=?,RKRQ=?,YHRQ=?,DWBM=?,DWMC=?,HWBH=?,BZ=? "
                             "where BMBM=? and CKBM=? and YPBM=? and SCPH=? returning KCSL,KYSL,KCJE,CBJJ";
    // Header and lines are read ahead of the transaction; what decides is the guarded update
    // inside it, which changes no row if the bill was audited in between.
    const Db::Row header = db.first("select * from RKD_ZB where ID=?", {id});
    const Db::Rows lines = db.select("select * from RKD_MX where ID=? order by NB", {id});
    Db::Transaction tx(db);
    if (db.exec("update RKD_ZB set SH=?,SHR=? where ID=? and coalesce(SH,'')=? and coalesce(PZH,'')=?",
                {QStringLiteral("T"), QStringLiteral("管理员"), id, QStringLiteral("F"), QStringLiteral("")})
        != 1)
        throw Db::Error("guard");
    const QString department = db.first("select BM,LX,FL from BM_BM where BM=?", {header.text("BMBM")}).text("BM");
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const Db::Row &l = *it;
        const QString drug = l.text("YPBM");
        // The row is not used; the read is here because its cost belongs to the comparison.
        db.first("select * from BM_YP where BM=?", {drug});
        db.exec("update BM_YP set YXQX=?,GZJ=?,JJ=?,GHSBM=?,GHSMC=? where BM=?",
                {720, l.number("DJ"), l.number("DJ"), header.text("DWBM"), header.text("DWMC"), drug});
        // In the order of the where clauses below, to whose parameter lists it is appended as the
        // last four values.
        const Db::Params key{department, l.text("CKBM"), drug, l.text("SCPH")};
        // Makes sure that the update below finds a row: a new batch starts from zeros, an existing
        // one is left as it is.
        db.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                "values(?,?,?,?,?,0,0,0,0,0,0,0,0) on conflict(BMBM,CKBM,YPBM,SCPH) do nothing",
                {key[0], key[1], l.text("CKMC"), key[2], key[3]});
        const Db::Row row = db.first(update, Db::Params{l.number("SL"), l.number("SL"), l.number("JE"), l.value("SCRQ"),
                                                        l.value("YXQX"), l.value("YXQZ"), header.value("RQ"),
                                                        header.value("RQ"), header.text("DWBM"), header.text("DWMC"),
                                                        l.text("HWBH"), l.text("BZ")}
                                                 + key);
        // The cost is worked out here from the sums just returned and written by a second update,
        // where the floor does it within its upsert. Zero or negative stock keeps its former cost
        // and is never divided by.
        if (row.number("KCSL") > 0)
            db.exec("update KC_KCDTB set CBJJ=? where BMBM=? and CKBM=? and YPBM=? and SCPH=?",
                    Db::Params{DMForm::RoundTo(2, QString(), row.number("KCJE") / row.number("KCSL"))} + key);
    }
    db.exec("update JG_JGDTB set SH=? where DJLX=? and DJID=?", {QStringLiteral("T"), QStringLiteral("RKD"), id});
    const double unpaid = header.number("WJS");
    db.exec("update BM_WLDW set YINFYE=coalesce(YINFYE,0)+?,WLYE=coalesce(WLYE,0)-? where BM=?",
            {unpaid, unpaid, header.text("DWBM")});
    tx.commit();
}

// Each iteration audits three receipts of the same make, one for each way, and only the project's
// audit counts as the iteration's time.
void receiptAudit(benchmark::State &state, Db::Kind kind, Bench::Sync sync)
{
    AccountSet &set = accountSet(kind);
    Db::Connection &db = set.db();
    // The server's round trips of a later audit on the same connection (two untimed audits: the
    // first prepares what the connection keeps).
    double roundTrips = 0;
    if (kind == Db::Kind::PostgreSQL) {
        ReceiptPosting(db, ReceiptPosting::Options{}).audit(addReceipt(set));
        // Made outside the counted call, so that the round trips of its inserts are not taken for
        // the audit's.
        const QString id = addReceipt(set);
        roundTrips = BenchCount::serverRoundTrips(db, [&] { return ReceiptPosting(db, ReceiptPosting::Options{}).audit(id); });
    }
    // The counter lives as long as the account set and goes on growing over repeated runs and
    // variants, so the report takes the difference from this start.
    const long statements = set.statements ? set.statements->statements : 0;
    Bench::Timer timer(state, db, sync);
    double bare = 0;
    for (auto _ : state) {
        timer.setUp();
        // Three receipts, because an audited one no longer passes the guard. They are made outside
        // the timed parts and after setUp, whose checkpoint has to come before their commits.
        const QString viaFrame = addReceipt(set);
        const QString viaBare = addReceipt(set);
        const std::string viaCApi = addReceipt(set).toStdString();
        const bool audited = timer.project([&] {
            if (set.statements) {
                // The count equals its start only until an audit has been counted, so the
                // statements are listed for the first iteration and not for the later ones.
                set.statements->list = BenchCount::listing() && set.statements->statements == statements;
                set.statements->counting = true;
            }
            const bool done = ReceiptPosting(db, ReceiptPosting::Options{}).audit(viaFrame);
            // Switched off again before the bare audit, which runs on the same connection and
            // would otherwise be counted too.
            if (set.statements)
                set.statements->counting = set.statements->list = false;
            return done;
        });
        if (!audited) {
            state.SkipWithError(("audit refused: " + set.env->prompter().last()).toStdString().c_str());
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
        timer.other(bare, [&] { auditBare(db, viaBare); });
        timer.floor([&] { set.floor->audit(viaCApi); });
    }
    state.counters["stock_rows"] = set.stockRows;
    timer.report();
    state.counters["bare_ms"] = timer.mean(bare) * 1000;
    // Seconds over seconds, so no scaling is needed: 12 ms against 8 ms gives 1.5. Bare is still
    // zero when the first audit was refused, and the counter is then 0.
    state.counters["overhead"] = bare > 0 ? timer.projectSeconds() / bare : 0;
    if (set.statements)
        state.counters["statements"] = timer.mean(double(set.statements->statements - statements));
    else
        state.counters["round_trips"] = roundTrips;
}

} // namespace

// Since the parts commit, the file kind is registered twice, as "SQLite/ReceiptAudit/50Lines" and
// with "/Synced" added; the server, where there is one, gets a single entry. No iteration count is
// given, so the library chooses it.
int main(int argc, char **argv)
{
    return Bench::main(argc, argv, [] {
        for (const Db::Kind kind : Bench::kinds())
            Bench::add(kind, "ReceiptAudit/50Lines", receiptAudit, Bench::Sync::OutsideParts);
    });
}
