// What the stock ledger of one drug and the re-costing of one of its movements cost over
// 500,000 and 1,000,000 movements of that drug (times VELMORA_BENCH_SCALE): receipts and sales,
// one line a bill, spread over one year. `Ledger` is the summary (fifteen sources, totals and
// running balance); `Recost` re-costs one sale of the drug on the summary shown and lets the
// shown summary follow, as the window does. `Analysis` and `Movement` are the two reports over all
// drugs of the drug's category, from July (so the first half year is rolled into the opening).
// `capi_ms` is the floor through the database's own C API (sqlite3, libpq): for the ledger the two
// sources that hold rows in one statement with the same joins, ordered by the database, and the
// balance walked over the rows as they come; for the reports the same two sources summed per
// drug over both half years.
//
//   VELMORA_BENCH_SCALE=1 bench/StockLedgerBench              (SQLite)
//   tools/test-postgres bench/StockLedgerBench                 (both kinds)
#include "Fixture.h"

#include "StockAnalysis.h"
#include "StockLedger.h"
#include "StockMovement.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The ledger's floor as the best C program reads it: the two sources that hold rows in one
// statement, joined and ordered by the database (date, source, bill, batch), the balance walked
// over the rows in place, nothing kept per row.
const char *const kFloor =
    "select Z.RQ,2,Z.ID,M.SCPH,M.SL,M.JE from RKD_ZB Z,RKD_MX M where Z.ID=M.ID and Z.SH='T' and Z.RQ between $1 "
    "and $2 and M.YPBM=$3 and Z.BMBM like '01%' and M.CKBM='0101' "
    "union all select Z.RQ,8,Z.ID,M.SCPH,M.SL,M.XSCB from XSD_ZB Z,XSD_MX M where Z.ID=M.ID and Z.SH='T' and Z.RQ "
    "between $1 and $2 and M.YPBM=$3 and Z.BMBM like '01%' and M.CKBM='0101' order by 1,2,3,4";

// A floor of one drug's (ledger) or one category's (reports) movements.
struct Floor {
    virtual ~Floor() = default;
    virtual double run(const std::string &of) = 0;
};

class SqliteFloor final : public Floor, CApi::SqliteConnection {
public:
    explicit SqliteFloor(const QString &file) : SqliteConnection(file), m_ledger(prepare(CApi::sqliteMarks(kFloor).c_str())) {}
    double run(const std::string &drug) override
    {
        sqlite3_stmt *s = m_ledger;
        sqlite3_bind_text(s, 1, "1899-01-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, "2024-12-31 23:59:59", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 3, drug.c_str(), int(drug.size()), SQLITE_TRANSIENT);
        double quantity = 0, value = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const double sign = sqlite3_column_int(s, 1) < 8 ? 1 : -1;
            quantity += sign * sqlite3_column_double(s, 4);
            value += sign * sqlite3_column_double(s, 5);
        }
        sqlite3_reset(s);
        return quantity + value;
    }

private:
    sqlite3_stmt *m_ledger;
};

class PgFloor final : public Floor, CApi::PgConnection {
    using PgConnection::run; // beside this class's own run of the floor

public:
    explicit PgFloor(const Db::ConnectionParams &p) : PgConnection(p)
    {
        // The ledger's own settings for its statement: not compiled to machine code (it costs more
        // than it saves on a million rows), and the planner's price of a row handed on by a
        // parallel worker.
        command("set jit=off");
        command("set parallel_tuple_cost=0.01");
        prepare("floor", kFloor);
    }
    // The rows walked as they arrive (one result each), so that the walk overlaps the transfer:
    // a tenth quicker than walking the whole result once it is in.
    double run(const std::string &drug) override
    {
        const char *values[] = {"1899-01-01 00:00:00", "2024-12-31 23:59:59", drug.c_str()};
        if (PQsendQueryPrepared(m_db, "floor", 3, values, nullptr, nullptr, 0) != 1)
            throw std::runtime_error(PQerrorMessage(m_db));
        PQsetSingleRowMode(m_db);
        double quantity = 0, value = 0;
        std::string failure;
        while (PGresult *r = PQgetResult(m_db)) {
            const ExecStatusType status = PQresultStatus(r);
            if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
                failure = PQresultErrorMessage(r);
            for (int row = 0, n = PQntuples(r); row < n; ++row) {
                const double sign = PQgetvalue(r, row, 1)[0] == '2' ? 1 : -1;
                quantity += sign * std::strtod(PQgetvalue(r, row, 4), nullptr);
                value += sign * std::strtod(PQgetvalue(r, row, 5), nullptr);
            }
            PQclear(r);
        }
        if (!failure.empty())
            throw std::runtime_error(failure);
        return quantity + value;
    }
};

// The reports' floor: the two sources summed per drug of a category, over each half year.
const char *const kSumFloor[] = {
    "select Y.BM,sum(M.SL),sum(M.JE) from RKD_ZB Z,RKD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM and Z.SH='T' "
    "and Z.RQ between $1 and $2 and Z.BMBM like '01%' and M.CKBM='0101' and Y.CB_FLAG in ('A','M') "
    "and Y.LB like $3 group by Y.BM",
    "select Y.BM,sum(M.SL),sum(M.XSCB) from XSD_ZB Z,XSD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM and Z.SH='T' "
    "and Z.RQ between $1 and $2 and Z.BMBM like '01%' and M.CKBM='0101' and Y.CB_FLAG in ('A','M') "
    "and Y.LB like $3 group by Y.BM",
};
const char *const kHalves[][2] = {{"2024-01-01 00:00:00", "2024-06-30 23:59:59"},
                                  {"2024-07-01 00:00:00", "2024-12-31 23:59:59"}};

class SqliteSumFloor final : public Floor, CApi::SqliteConnection {
public:
    explicit SqliteSumFloor(const QString &file) : SqliteConnection(file)
    {
        for (const char *sql : kSumFloor)
            m_statements.push_back(prepare(CApi::sqliteMarks(sql).c_str()));
    }
    double run(const std::string &category) override
    {
        std::map<std::string, double> perDrug;
        for (const auto &half : kHalves)
            for (sqlite3_stmt *s : m_statements) {
                sqlite3_bind_text(s, 1, half[0], -1, SQLITE_STATIC);
                sqlite3_bind_text(s, 2, half[1], -1, SQLITE_STATIC);
                sqlite3_bind_text(s, 3, (category + "%").c_str(), -1, SQLITE_TRANSIENT);
                while (sqlite3_step(s) == SQLITE_ROW)
                    perDrug[reinterpret_cast<const char *>(sqlite3_column_text(s, 0))] +=
                        sqlite3_column_double(s, 1) + sqlite3_column_double(s, 2);
                sqlite3_reset(s);
            }
        double total = 0;
        for (const auto &[drug, value] : perDrug)
            total += value;
        return total;
    }

private:
    std::vector<sqlite3_stmt *> m_statements;
};

class PgSumFloor final : public Floor, CApi::PgConnection {
    using PgConnection::run; // beside this class's own run of the floor

public:
    explicit PgSumFloor(const Db::ConnectionParams &p) : PgConnection(p)
    {
        int i = 0;
        for (const char *sql : kSumFloor)
            prepare(("sums" + std::to_string(i++)).c_str(), sql);
    }
    double run(const std::string &category) override
    {
        std::map<std::string, double> perDrug;
        const std::string like = category + "%";
        for (const auto &half : kHalves)
            for (int i = 0; i < 2; ++i) {
                const char *values[] = {half[0], half[1], like.c_str()};
                PGresult *r = run(("sums" + std::to_string(i)).c_str(), {values[0], values[1], values[2]});
                for (int row = 0; row < PQntuples(r); ++row)
                    perDrug[PQgetvalue(r, row, 0)] += std::atof(PQgetvalue(r, row, 1)) + std::atof(PQgetvalue(r, row, 2));
                PQclear(r);
            }
        double total = 0;
        for (const auto &[drug, value] : perDrug)
            total += value;
        return total;
    }
};

struct AccountSet : Bench::AccountSet {
    std::unique_ptr<Floor> floor;
    std::unique_ptr<Floor> sumFloor; ///< by category
    int full = 0; ///< movements of the larger drug
};

// `count` movements of `drug`: receipts of 10 at 2.00 and sales of 9 at a cost of 2.00, in turn,
// one bill every 30 seconds, within 2024 up to a million movements.
void fill(Db::Connection &db, const QString &drug, int count)
{
    const int receipts = (count + 1) / 2, sales = count / 2;
    Db::Transaction tx(db);
    if (db.kind() == Db::Kind::SQLite) {
        const QString series = QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i+1<?) ");
        const QString date = QStringLiteral("datetime('2024-01-01 00:00:00','+'||(i*60+%1)||' seconds')");
        db.exec("insert into RKD_ZB(ID,RQ,SH,BMBM,BMMC,DWMC,JBRMC,ZY) " + series + "select ?||'R'||i," + date.arg(0) +
                    ",'T','01','总部','供应商','张三','' from n",
                {receipts, drug});
        db.exec("insert into RKD_MX(ID,NB,YPBM,SCPH,CKBM,SL,DJ,JE) " + series + "select ?||'R'||i,1,?,'',"
                "'0101',10,2,20 from n",
                {receipts, drug, drug});
        db.exec("insert into XSD_ZB(ID,RQ,SH,BMBM,BMMC,DWMC,JBRMC,ZY,ZCB,ZML) " + series + "select ?||'S'||i," +
                    date.arg(30) + ",'T','01','总部','客户','张三','',18,9 from n",
                {sales, drug});
        db.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,CKBM,SL,CBJJ,XSCB,XSML) " + series + "select ?||'S'||i,1,?,'',"
                "'0101',9,2,18,9 from n",
                {sales, drug, drug});
    } else {
        const QString date = QStringLiteral("timestamp '2024-01-01 00:00:00'+(i*60+%1)*interval '1 second'");
        db.exec("insert into RKD_ZB(ID,RQ,SH,BMBM,BMMC,DWMC,JBRMC,ZY) select ?::text||'R'||i," + date.arg(0) +
                    ",'T','01','总部','供应商','张三','' from generate_series(0,?::int-1) i",
                {drug, receipts});
        db.exec("insert into RKD_MX(ID,NB,YPBM,SCPH,CKBM,SL,DJ,JE) select ?::text||'R'||i,1,?,'','0101',10,2,20 "
                "from generate_series(0,?::int-1) i",
                {drug, drug, receipts});
        db.exec("insert into XSD_ZB(ID,RQ,SH,BMBM,BMMC,DWMC,JBRMC,ZY,ZCB,ZML) select ?::text||'S'||i," + date.arg(30) +
                    ",'T','01','总部','客户','张三','',18,9 from generate_series(0,?::int-1) i",
                {drug, sales});
        db.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,CKBM,SL,CBJJ,XSCB,XSML) select ?::text||'S'||i,1,?,'','0101',"
                "9,2,18,9 from generate_series(0,?::int-1) i",
                {drug, drug, sales});
    }
    tx.commit();
}

AccountSet &accountSet(Db::Kind kind)
{
    AccountSet &set = Bench::accountSet<AccountSet>(kind, [](AccountSet &set) {
        set.full = Bench::scaled(1000000, 2000);
        Db::Connection &db = set.db();
        db.exec("delete from BM_YP");
        db.exec("insert into BM_YP(BM,MC,CB_FLAG,QY_FLAG) values('H','半','M','T'),('F','全','M','T')");
        // Each drug its own category, so that a report over a category reads one drug's movements.
        db.exec("update BM_YP set LB=case when BM='H' then '01' else '02' end");
        db.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                "values('01','0101','主仓库','H','',0,0,0,0,0,0,0,0),('01','0101','主仓库','F','',0,0,0,0,0,0,0,0)");
        fill(db, QStringLiteral("H"), set.full / 2);
        fill(db, QStringLiteral("F"), set.full);
        // On the server a table read for the first time after its rows were written has each row's
        // commit looked up and marked on its page (pages written back): whichever statement
        // came first paid for that. Vacuumed, the lines stand as an account set's older lines do.
        db.exec(set.kind() == Db::Kind::PostgreSQL ? "vacuum analyze" : "analyze");
        set.floor = Bench::floorOf<Floor, SqliteFloor, PgFloor>(*set.env);
        set.sumFloor = Bench::floorOf<Floor, SqliteSumFloor, PgSumFloor>(*set.env);
    });
    FormDM->GlobalSettings.PriceDecimals = 2;
    FormDM->GlobalSettings.QuantityDecimals = 2;
    return set;
}

StockLedger::Conditions conditions(const QString &drug)
{
    StockLedger::Conditions c;
    c.from = QDate(2024, 1, 1);
    c.to = QDate(2024, 12, 31);
    c.department = QStringLiteral("01");
    c.warehouse = QStringLiteral("0101");
    c.drug = drug;
    return c;
}

void ledger(benchmark::State &state, Db::Kind kind, Bench::Sync sync, bool half, bool recost)
{
    AccountSet &set = accountSet(kind);
    const QString drug = half ? QStringLiteral("H") : QStringLiteral("F");
    const int movements = half ? set.full / 2 : set.full;
    Bench::Timer timer(state, set.db(), sync);
    size_t rows = 0;
    int round = 0;
    for (auto _ : state) {
        // Re-costing starts from a summary on the screen: only the re-costing and the shown
        // summary following it are timed.
        StockLedger::Result r;
        if (recost)
            r = StockLedger::Summarise(conditions(drug));
        const bool done = timer.project([&] {
            if (!recost) {
                r = StockLedger::Summarise(conditions(drug));
                return true;
            }
            // The last sale of the drug at a new cost; the summary shown follows.
            const auto sale = std::find_if(r.rows.rbegin(), r.rows.rend(),
                                           [](const StockLedger::Row &row) { return row.sort == 8; });
            if (sale == r.rows.rend() || !StockLedger::CheckRecost(*sale).isEmpty())
                return false;
            const StockLedger::Row row = *sale;
            StockLedger::Recost(row, conditions(drug), ++round % 2 ? 2.1 : 2, r);
            return true;
        });
        if (!done) {
            state.SkipWithError("no sale to re-cost");
            break;
        }
        rows = r.rows.size();
        timer.floor([&] { benchmark::DoNotOptimize(set.floor->run(drug.toStdString())); });
    }
    state.counters["movements"] = movements;
    state.counters["rows"] = double(rows);
    timer.report("");
}

enum class Report { Analysis, Movement };

// One report over the category of the half or the whole drug, July to December with the first
// half year rolled into the opening; the working date is the period's end, so the analysis also
// reads the stock rows.
void report(benchmark::State &state, Db::Kind kind, Bench::Sync sync, bool half, Report which)
{
    AccountSet &set = accountSet(kind);
    FormDM->WorkDate = QDate(2024, 12, 31);
    const QString category = half ? QStringLiteral("01") : QStringLiteral("02");
    StockLedger::DrugScope scope;
    scope.department = QStringLiteral("01");
    scope.warehouse = QStringLiteral("0101");
    scope.category = category;
    RowSetModel model;
    ReportFrame::ResultTable table(model);
    table.define(which == Report::Analysis ? StockAnalysis::Columns() : StockMovement::Columns());
    Bench::Timer timer(state, set.db(), sync);
    double closing = 0;
    for (auto _ : state) {
        timer.project([&] {
            if (which == Report::Analysis) {
                StockAnalysis::Texts texts;
                StockAnalysis::Summarise(table, {QDate(2024, 7, 1), QDate(2024, 12, 31), FormDM->WorkDate, scope}, texts);
            } else {
                StockMovement::Texts texts;
                StockMovement::Summarise(table, {QDate(2024, 7, 1), QDate(2024, 12, 31), StockMovement::Mode::Quantity, scope},
                                         texts);
            }
        });
        // The totals row stands first.
        closing = model.value(0, which == Report::Analysis ? "JCSL" : "QM").toDouble();
        timer.floor([&] { benchmark::DoNotOptimize(set.sumFloor->run(category.toStdString())); });
    }
    state.counters["movements"] = half ? set.full / 2 : set.full;
    state.counters["closing"] = closing;
    timer.report("");
}

void registerAll()
{
    for (const Db::Kind kind : Bench::kinds()) {
        for (const bool recost : {false, true})
            for (const bool half : {true, false})
                Bench::add(kind, std::string(recost ? "Recost/" : "Ledger/") + (half ? "HalfMovements" : "AllMovements"),
                           [half, recost](benchmark::State &s, Db::Kind k, Bench::Sync sync) { ledger(s, k, sync, half, recost); });
        for (const Report which : {Report::Analysis, Report::Movement})
            for (const bool half : {true, false})
                Bench::add(kind,
                           std::string(which == Report::Analysis ? "Analysis/" : "Movement/") +
                               (half ? "HalfMovements" : "AllMovements"),
                           [half, which](benchmark::State &s, Db::Kind k, Bench::Sync sync) { report(s, k, sync, half, which); });
    }
}

} // namespace

int main(int argc, char **argv) { return Bench::main(argc, argv, registerAll); }
