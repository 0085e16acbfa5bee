// What the books of a busy year cost: 100,000 audited two-line vouchers (times
// VELMORA_BENCH_SCALE) through 2024, cash (1001) against one of twenty income and expense
// accounts. `DetailLedger` is the detail ledger of cash for the whole year (one row per line,
// the opening row, the running balance and the two totals rows); `BalanceTable` is the account
// balance table of December (the chart with the year's opening bill merged in, the movements
// before and in the range grouped by level codes). The counter "capi_ms" is the same work
// through the database's own C API (sqlite3, libpq): the same statements prepared once, the
// running balance walked over the rows as they come, the sums added into the rows by code.
//
//   VELMORA_BENCH_SCALE=1 bench/BooksBench      (SQLite)
//   tools/test-postgres bench/BooksBench        (both kinds)
#include "Fixture.h"

#include "Books.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <unordered_map>

namespace {

const char *const kLedger = "select Z.ID,Z.RQ,Z.DJMC,Z.DJID,M.ZY,M.JFJE,M.DFJE from JZPZ_ZB Z,JZPZ_MX M where Z.ID=M.ID "
                            "and Z.SH='T' and Z.RQ between %1 and %2 and M.KM1BM=%3 order by Z.RQ,Z.ID,M.XH";
const char *const kGroups = "select KM1BM,KM2BM,KM3BM,sum(M.JFJE) as JFJE,sum(M.DFJE) as DFJE from JZPZ_ZB Z,JZPZ_MX M "
                            "where Z.ID=M.ID and Z.SH='T' and Z.RQ between %1 and %2 group by KM1BM,KM2BM,KM3BM";
const char *const kAccounts = "select BM,FX from BM_KM where FL<>'*' and QY_FLAG='T' order by BM";

std::string sql(const char *text, const char *p1, const char *p2, const char *p3 = nullptr)
{
    const QString t = QString::fromUtf8(text);
    return (p3 ? t.arg(p1, p2, p3) : t.arg(p1, p2)).toStdString();
}

// The floor's balance table: the amounts of each account by code.
struct Sums {
    double debit = 0, credit = 0;
};

// The floor of both reports.
struct Floor {
    virtual ~Floor() = default;
    virtual int ledger() = 0; ///< the ledger's rows
    virtual int table() = 0;  ///< the table's accounts
};

class SqliteBooks final : public Floor, CApi::SqliteConnection {
public:
    explicit SqliteBooks(const QString &file) : SqliteConnection(file)
    {
        m_ledger = prepare(sql(kLedger, "?1", "?2", "?3").c_str());
        m_groups = prepare(sql(kGroups, "?1", "?2").c_str());
        m_accounts = prepare(kAccounts);
    }
    int ledger() override
    {
        bindText(m_ledger, 1, "2024-01-01 00:00:00");
        bindText(m_ledger, 2, "2024-12-31 23:59:59");
        bindText(m_ledger, 3, "1001");
        double debit = 0, credit = 0, balance = 0;
        int rows = 0;
        while (sqlite3_step(m_ledger) == SQLITE_ROW) {
            debit += sqlite3_column_double(m_ledger, 5);
            credit += sqlite3_column_double(m_ledger, 6);
            balance = debit - credit;
            ++rows;
        }
        sqlite3_reset(m_ledger);
        benchmark::DoNotOptimize(balance);
        return rows;
    }
    int table() override
    {
        std::unordered_map<std::string, Sums> rows;
        while (sqlite3_step(m_accounts) == SQLITE_ROW)
            rows[columnText(m_accounts, 0)];
        sqlite3_reset(m_accounts);
        for (const auto &[from, to] : {std::pair{"2024-01-01 00:00:00", "2024-11-30 23:59:59"},
                                       std::pair{"2024-12-01 00:00:00", "2024-12-31 23:59:59"}}) {
            bindText(m_groups, 1, from);
            bindText(m_groups, 2, to);
            while (sqlite3_step(m_groups) == SQLITE_ROW)
                for (int level = 0; level < 3; ++level) {
                    const auto it = rows.find(columnText(m_groups, level));
                    if (it != rows.end()) {
                        it->second.debit += sqlite3_column_double(m_groups, 3);
                        it->second.credit += sqlite3_column_double(m_groups, 4);
                    }
                }
            sqlite3_reset(m_groups);
        }
        return int(rows.size());
    }

private:
    sqlite3_stmt *m_ledger = nullptr, *m_groups = nullptr, *m_accounts = nullptr;
};

class PgBooks final : public Floor, CApi::PgConnection {
public:
    explicit PgBooks(const Db::ConnectionParams &p) : PgConnection(p)
    {
        prepare("ledger", sql(kLedger, "$1::timestamp", "$2::timestamp", "$3").c_str());
        prepare("groups", sql(kGroups, "$1::timestamp", "$2::timestamp").c_str());
        prepare("accounts", kAccounts);
    }
    int ledger() override
    {
        PGresult *r = run("ledger", {"2024-01-01 00:00:00", "2024-12-31 23:59:59", "1001"});
        double debit = 0, credit = 0, balance = 0;
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            debit += std::atof(PQgetvalue(r, i, 5));
            credit += std::atof(PQgetvalue(r, i, 6));
            balance = debit - credit;
        }
        PQclear(r);
        benchmark::DoNotOptimize(balance);
        return rows;
    }
    int table() override
    {
        std::unordered_map<std::string, Sums> rows;
        PGresult *r = run("accounts", {});
        for (int i = 0; i < PQntuples(r); ++i)
            rows[PQgetvalue(r, i, 0)];
        PQclear(r);
        for (const auto &[from, to] : {std::pair{"2024-01-01 00:00:00", "2024-11-30 23:59:59"},
                                       std::pair{"2024-12-01 00:00:00", "2024-12-31 23:59:59"}}) {
            r = run("groups", {from, to});
            for (int i = 0; i < PQntuples(r); ++i)
                for (int level = 0; level < 3; ++level) {
                    const auto it = rows.find(PQgetvalue(r, i, level));
                    if (it != rows.end()) {
                        it->second.debit += std::atof(PQgetvalue(r, i, 3));
                        it->second.credit += std::atof(PQgetvalue(r, i, 4));
                    }
                }
            PQclear(r);
        }
        return int(rows.size());
    }
};

struct AccountSet : Bench::AccountSet {
    std::unique_ptr<Floor> floor;
    int vouchers = 0;
};

void fill(Db::Connection &db, int vouchers)
{
    Db::Transaction tx(db);
    // Twenty accounts of the small ledger's chart that take cash movements, one a voucher in turn.
    const QStringList others{"5101", "5102", "5301", "5401", "5402", "5501", "5502", "5503", "5601", "5701",
                             "1002", "1131", "1133", "1151", "1243", "2121", "2131", "2151", "2171", "2181"};
    if (db.kind() == Db::Kind::SQLite) {
        db.exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SH,DJLX) with recursive n(i) as (select 0 union all select i+1 from n "
                "where i+1<?) select printf('V%015d',i),datetime('2024-01-01',printf('+%d minutes',i*525600/?)),'记',1,'管理员','T','SG' from n",
                {vouchers, vouchers});
    } else {
        db.exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SH,DJLX) select 'V'||lpad(i::text,15,'0'),timestamp '2024-01-01'+"
                "(i::bigint*525600/?::int)*interval '1 minute','记',1,'管理员','T','SG' from generate_series(0,?::int-1) i",
                {vouchers, vouchers});
    }
    db.exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KMBM,KMQC,JFJE,DFJE) select ID,1,'a','1001','1001','现金',12.34,0 from JZPZ_ZB");
    for (int k = 0; k < others.size(); ++k)
        db.exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KMBM,KMQC,JFJE,DFJE) select ID,2,'a',?,?,?,0,12.34 from JZPZ_ZB "
                "where cast(substr(ID,2) as integer)%20=?",
                {others[k], others[k], others[k], k});
    tx.commit();
    db.exec("analyze");
}

AccountSet &accountSet(Db::Kind kind)
{
    return Bench::accountSet<AccountSet>(kind, [](AccountSet &set) {
        set.vouchers = Bench::scaled(100000, 200);
        fill(set.db(), set.vouchers);
        set.floor = Bench::floorOf<Floor, SqliteBooks, PgBooks>(*set.env);
    });
}

void timed(benchmark::State &state, Db::Kind kind, Bench::Sync sync, bool ledger)
{
    AccountSet &set = accountSet(kind);
    Bench::Timer timer(state, set.db(), sync);
    for (auto _ : state) {
        const size_t rows = timer.project([ledger] {
            if (ledger)
                return Books::Ledger(Books::LedgerKind::Detail, Books::ReadAccount("1001"), {}, {2024, 1, 1}, {2024, 12, 31})
                    .size();
            return Books::BalanceTable({2024, 12, 1}, {2024, 12, 31}).size();
        });
        const int floorRows = timer.floor([&] { return ledger ? set.floor->ledger() : set.floor->table(); });
        if (ledger && int(rows) != floorRows + 3) {
            state.SkipWithError("the ledger and the floor read other lines");
            break;
        }
    }
    state.counters["vouchers"] = set.vouchers;
    timer.report();
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::main(argc, argv, [] {
        for (const Db::Kind kind : Bench::kinds()) {
            Bench::add(kind, "Books/DetailLedger", [](benchmark::State &s, Db::Kind k, Bench::Sync sync) { timed(s, k, sync, true); });
            Bench::add(kind, "Books/BalanceTable", [](benchmark::State &s, Db::Kind k, Bench::Sync sync) { timed(s, k, sync, false); });
        }
    });
}
