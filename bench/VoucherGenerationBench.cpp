// What generating the vouchers of a month of 10,000 sales (times VELMORA_BENCH_SCALE) costs:
// through the generator (the bills and their settlement rows read in one statement each, the
// revenue and cost vouchers built by the kind's rule, the bills marked, headers and lines
// written in one transaction), next to the same work through the database's own C API (sqlite3,
// libpq) with the accounts written in. Half the sales are paid in cash on the bill, half left on
// the customer's account; every sale has a cost, so each gives two vouchers and five lines. The
// counter "capi_ratio" is the first time over the second.
//
//   VELMORA_BENCH_SCALE=1 bench/VoucherGenerationBench      (SQLite)
//   tools/test-postgres bench/VoucherGenerationBench        (both kinds)
#include "Fixture.h"

#include "VoucherGeneration.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The upper bound of both reads (RQ<=), the last second of the month. On SQLite the dates are
// compared as text, so "2024-03-31 10:00:00" still sorts below it and the sales of the 31st are
// included.
const char *const kDay = "2024-03-31 23:59:59";
const char *const kVoucherDay = "2024-03-31 00:00:00";

// One bill as the floor reads it.
struct Bill {
    // The order of the strings is that of the first six columns of the bill query, because both
    // floors fill them by position; the amounts are then set one by one from columns 6 to 11.
    std::string id, zy, bmbm, bmmc, dwbm, dwmc;
    double zje = 0, zse = 0, yjs = 0, xjs = 0, tje = 0, zcb = 0;
};
// Filled by position as well, from columns 1 to 6 of the settlement query; column 0, the bill's
// ID, becomes the map key instead.
struct Settlement {
    std::string km1, km2, km3, km, kmqc;
    double je = 0;
};
// The rows the floor writes, column by column; a line's debit and credit apart, as numbers.
struct Rows {
    // A header row has 11 values in the column order of kHeaderInsert, a line row the first 10 of
    // kLineInsert. The last two columns of a line come from debit and credit.
    std::vector<std::vector<std::string>> header, line;
    // Parallel to line: entry i of each belongs to line[i], so the three must grow together.
    std::vector<double> debit, credit;
    // One entry per bill, in the same order, so that numbers[i] is the number that marks
    // billIds[i].
    std::vector<std::string> billIds, numbers;
};

// Rounds to two decimals, halves away from zero: 112.996 becomes 11299.6, then 11300, then 113.
double money(double v) { return std::round(v * 100) / 100; }

// The sales rule with the accounts written in.
Rows build(const std::vector<Bill> &bills, const std::map<std::string, std::vector<Settlement>> &settlements, int &serial)
{
    Rows out;
    for (const Bill &b : bills) {
        char number[32];
        // The serial is padded to five digits and counts on from bill to bill: the first gets
        // "2403310000900001", the second "2403310000900002".
        std::snprintf(number, sizeof number, "24033100009%05d", ++serial);
        out.billIds.push_back(b.id);
        out.numbers.push_back(number);
        // The two vouchers of a bill share its number and differ only in the ID,
        // "2403310000900001-1" and "2403310000900001-2".
        const std::string revenue = std::string(number) + "-1", cost = std::string(number) + "-2";
        for (const std::string &id : {revenue, cost})
            out.header.push_back({id, kVoucherDay, "记帐", "1", "管理员", "管理员", "XSD", "销售出库单", b.id, number, "T"});
        // Counts only the lines really written, so a skipped line leaves no gap in the revenue
        // voucher's numbering.
        int xh = 0;
        // The one place that adds a line: it appends to line, debit and credit in the same call,
        // which keeps their indexes equal.
        const auto line = [&](const std::string &id, int at, const std::string &km1, const std::string &km2, const std::string &km3,
                              const std::string &km, const std::string &kmqc, double dr, double cr, const std::string &dw) {
            out.line.push_back({id, std::to_string(at), b.zy, km1, km2, km3, km, kmqc, dw, b.bmbm});
            out.debit.push_back(money(dr));
            out.credit.push_back(money(cr));
        };
        // The part not paid on the bill is debited to the customer. An odd bill has 113 - 0 = 113
        // and gets this line; an even one has 113 - 113 = 0 and does not.
        if (b.yjs - b.xjs != 0)
            line(revenue, ++xh, "1122", "1122" + b.dwbm, "", "1122" + b.dwbm, "应收账款 - " + b.dwmc + "(" + b.dwbm + ")",
                 b.yjs - b.xjs, 0, b.dwbm);
        // What was paid is debited by settlement row, each to the account the row itself names. A
        // bill without such rows gets no line here.
        if (b.xjs != 0) {
            const auto found = settlements.find(b.id);
            if (found != settlements.end())
                for (const Settlement &s : found->second)
                    line(revenue, ++xh, s.km1, s.km2, s.km3, s.km, s.kmqc, s.je, 0, "");
        }
        // The bills made by fill() have TJE 0, so this line is not written for them.
        if (b.tje != 0)
            line(revenue, ++xh, "6603", "660301", "", "660301", "财务费用 - 现金折扣", b.tje, 0, "");
        // The credits balance the debits above: 100 here and 13 of tax in the next line, against
        // 113 owed or paid.
        if (b.zje != 0)
            line(revenue, ++xh, "6001", "600101", "", "600101", "主营业务收入 - 商品销售收入", 0, b.zje, "");
        if (b.zse != 0)
            line(revenue, ++xh, "2221", "222101", "22210102", "22210102", "应交税金 - 增值税 - 销项税额", 0, b.zse, "");
        // The cost voucher has two fixed lines of the same amount, 60 debited and 60 credited for
        // a filled bill, and so needs no counter.
        line(cost, 1, "6401", "", "", "6401", "主营业务成本", b.zcb, 0, "");
        line(cost, 2, "1405", "1405" + b.bmbm, "", "1405" + b.bmbm, "库存商品 - " + b.bmmc + "(" + b.bmbm + ")", 0, b.zcb, "");
    }
    return out;
}

// Both floors append their own values or select to these column lists. A change of order here must
// be made in build() and in the parameters of both floors too.
const char *const kHeaderInsert = "insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,DJMC,DJID,PZH,SH) ";
const char *const kLineInsert = "insert into JZPZ_MX(ID,XH,ZY,KM1BM,KM2BM,KM3BM,KMBM,KMQC,DWBM,BMBM,JFJE,DFJE) ";

struct Floor {
    // Virtual because the account set owns its floor through a pointer to this base.
    virtual ~Floor() = default;
    virtual int generate() = 0; ///< the bills booked
};

// Reads bills and settlement rows, lets build() work out the vouchers in memory, then writes row
// by row in one transaction. The statements are prepared once in the constructor and reused by
// each generate().
class SqliteGeneration final : public Floor, CApi::SqliteConnection {
public:
    explicit SqliteGeneration(const QString &file) : SqliteConnection(file)
    {
        // Takes the write lock at the start of the transaction rather than at its first update.
        m_begin = prepare("begin immediate");
        m_commit = prepare("commit");
        // The order decides which bill gets which number: all sales of the 1st come first, by ID,
        // so bill 0 takes serial 1 and bill 31 takes serial 2.
        m_bills = prepare("select ID,ZY,BMBM,BMMC,DWBM,DWMC,ZJE,ZSE,YJS,XJS,TJE,ZCB from XSD_ZB where RQ<=?1 and PZH is null "
                          "and SH='T' order by RQ,ID");
        // Repeats the condition of the bill query, so that the rows read belong to those bills;
        // ordering by XH within the ID fixes the order of the debit lines.
        m_settlements = prepare("select ID,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JSJE from XSD_JS where ID in (select ID from XSD_ZB "
                                "where RQ<=?1 and PZH is null and SH='T') and JSJE<>0 order by ID,XH");
        // Touches a bill only while it has no number; generate() relies on the count of changed
        // rows to notice one that has.
        m_mark = prepare("update XSD_ZB set PZH=?1 where ID=?2 and PZH is null");
        m_header = prepare((std::string(kHeaderInsert) + "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)").c_str());
        m_line = prepare((std::string(kLineInsert) + "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)").c_str());
    }
    int generate() override
    {
        std::vector<Bill> bills;
        bindText(m_bills, 1, kDay);
        while (sqlite3_step(m_bills) == SQLITE_ROW) {
            Bill b{columnText(m_bills, 0), columnText(m_bills, 1), columnText(m_bills, 2), columnText(m_bills, 3),
                   columnText(m_bills, 4), columnText(m_bills, 5)};
            b.zje = sqlite3_column_double(m_bills, 6);
            b.zse = sqlite3_column_double(m_bills, 7);
            b.yjs = sqlite3_column_double(m_bills, 8);
            b.xjs = sqlite3_column_double(m_bills, 9);
            b.tje = sqlite3_column_double(m_bills, 10);
            b.zcb = sqlite3_column_double(m_bills, 11);
            bills.push_back(std::move(b));
        }
        // SQLite refuses new bindings on a statement that was stepped and not reset, so the next
        // generate() depends on this.
        sqlite3_reset(m_bills);
        std::map<std::string, std::vector<Settlement>> settlements;
        bindText(m_settlements, 1, kDay);
        while (sqlite3_step(m_settlements) == SQLITE_ROW)
            settlements[columnText(m_settlements, 0)].push_back({columnText(m_settlements, 1), columnText(m_settlements, 2),
                                                                 columnText(m_settlements, 3), columnText(m_settlements, 4),
                                                                 columnText(m_settlements, 5), sqlite3_column_double(m_settlements, 6)});
        sqlite3_reset(m_settlements);
        // Numbers start again at 1 in each run, which works because reset() has removed the
        // vouchers of the run before.
        int serial = 0;
        const Rows rows = build(bills, settlements, serial);
        // The marks come first, so a bill that is already booked ends the run before a voucher row
        // is written.
        step(m_begin);
        for (size_t i = 0; i < rows.billIds.size(); ++i) {
            bindText(m_mark, 1, rows.numbers[i]);
            bindText(m_mark, 2, rows.billIds[i]);
            step(m_mark);
            if (sqlite3_changes(m_db) != 1)
                throw std::runtime_error("mark");
        }
        for (const auto &h : rows.header) {
            // Parameters count from 1, the values from 0.
            for (int c = 0; c < int(h.size()); ++c)
                bindText(m_header, c + 1, h[size_t(c)]);
            step(m_header);
        }
        for (size_t i = 0; i < rows.line.size(); ++i) {
            const std::vector<std::string> &l = rows.line[i];
            // Empty account or customer codes are stored as null, such as the second and third
            // account of the 6401 line.
            for (int c = 0; c < int(l.size()); ++c)
                if (l[size_t(c)].empty())
                    sqlite3_bind_null(m_line, c + 1);
                else
                    bindText(m_line, c + 1, l[size_t(c)]);
            // The ten texts take parameters 1 to 10, so the amounts are 11 and 12.
            sqlite3_bind_double(m_line, 11, rows.debit[i]);
            sqlite3_bind_double(m_line, 12, rows.credit[i]);
            step(m_line);
        }
        step(m_commit);
        // Each bill read was marked exactly once by now, or the loop above would have thrown.
        return int(bills.size());
    }

private:
    sqlite3_stmt *m_begin = nullptr, *m_commit = nullptr, *m_bills = nullptr, *m_settlements = nullptr, *m_mark = nullptr,
                 *m_header = nullptr, *m_line = nullptr;
};

// Turns rows into one array per column, the form unnest takes. For column 0 of the headers of one
// bill it gives the two voucher IDs.
std::string arrayOf(const std::vector<std::vector<std::string>> &rows, size_t column)
{
    std::vector<std::string> values;
    values.reserve(rows.size());
    for (const std::vector<std::string> &row : rows)
        values.push_back(row[column]);
    return CApi::PgConnection::arrayLiteral(values);
}

// On the server the bills and their settlement rows are read in one round trip (both queries
// pipelined), and the bills marked and the vouchers written in one statement, which fails, and
// so takes back all of it, where a bill was marked already.
class PgGeneration final : public Floor, CApi::PgConnection {
public:
    explicit PgGeneration(const Db::ConnectionParams &p) : PgConnection(p)
    {
        prepare("bills", "select ID,ZY,BMBM,BMMC,DWBM,DWMC,ZJE,ZSE,YJS,XJS,TJE,ZCB from XSD_ZB where RQ<=$1 and PZH is null "
                         "and SH='T' order by RQ,ID");
        prepare("settlements", "select ID,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JSJE from XSD_JS where ID in (select ID from XSD_ZB "
                               "where RQ<=$1 and PZH is null and SH='T') and JSJE<>0 order by ID,XH");
        // Parameters: $1 and $2 are the bills and their numbers, $3 to $13 the header columns, $14
        // to $23 the line texts, $24 and $25 the amounts, $26 the bill count. Each unnest pairs
        // its arrays by position. The inserts h and l run in full although the last select reads
        // only m. That select forces the failure: with 10000 bills sent and 9999 marked, it casts
        // 'bills marked already: 1' to int, which is an error; with equal counts it yields null.
        prepare("write",
                (std::string("with m as (update XSD_ZB set PZH=u.p from unnest($1::text[],$2::text[]) as u(i,p) "
                             "where XSD_ZB.ID=u.i and XSD_ZB.PZH is null returning 1), h as (")
                 + kHeaderInsert
                 + "select * from unnest($3::text[],$4::timestamp[],$5::text[],$6::int[],$7::text[],$8::text[],$9::text[],"
                   "$10::text[],$11::text[],$12::text[],$13::text[])), l as ("
                 + kLineInsert
                 + "select * from unnest($14::text[],$15::int[],$16::text[],$17::text[],$18::text[],$19::text[],$20::text[],"
                   "$21::text[],$22::text[],$23::text[],$24::numeric[],$25::numeric[])) "
                   "select case when count(*)<>$26::int then ('bills marked already: '||($26::int-count(*)))::int end from m")
                    .c_str());
    }
    int generate() override
    {
        // The results are used in the order of the queries: read[0] holds the bills, read[1] the
        // settlement rows.
        std::vector<PGresult *> read = pipeline({{"bills", {kDay}}, {"settlements", {kDay}}});
        std::vector<Bill> bills;
        PGresult *r = read[0];
        for (int i = 0; i < PQntuples(r); ++i) {
            Bill b{PQgetvalue(r, i, 0), PQgetvalue(r, i, 1), PQgetvalue(r, i, 2), PQgetvalue(r, i, 3), PQgetvalue(r, i, 4),
                   PQgetvalue(r, i, 5)};
            b.zje = std::atof(PQgetvalue(r, i, 6));
            b.zse = std::atof(PQgetvalue(r, i, 7));
            b.yjs = std::atof(PQgetvalue(r, i, 8));
            b.xjs = std::atof(PQgetvalue(r, i, 9));
            b.tje = std::atof(PQgetvalue(r, i, 10));
            b.zcb = std::atof(PQgetvalue(r, i, 11));
            bills.push_back(std::move(b));
        }
        std::map<std::string, std::vector<Settlement>> settlements;
        r = read[1];
        for (int i = 0; i < PQntuples(r); ++i)
            settlements[PQgetvalue(r, i, 0)].push_back({PQgetvalue(r, i, 1), PQgetvalue(r, i, 2), PQgetvalue(r, i, 3),
                                                        PQgetvalue(r, i, 4), PQgetvalue(r, i, 5), std::atof(PQgetvalue(r, i, 6))});
        // PQgetvalue points into the result, so clearing waits until both loops have copied their
        // texts into strings.
        for (PGresult *each : read)
            PQclear(each);
        int serial = 0;
        const Rows rows = build(bills, settlements, serial);
        // From here the order of the pushes is the numbering $1 to $26 of the "write" statement.
        std::vector<std::string> params{arrayLiteral(rows.billIds), arrayLiteral(rows.numbers)};
        for (size_t c = 0; c < 11; ++c)
            params.push_back(arrayOf(rows.header, c));
        for (size_t c = 0; c < 10; ++c)
            params.push_back(arrayOf(rows.line, c));
        params.push_back(numbers(rows.debit));
        params.push_back(numbers(rows.credit));
        params.push_back(std::to_string(rows.billIds.size()));
        // The returned row is not looked at, since a wrong count already fails inside the
        // statement.
        PQclear(run("write", params));
        return int(bills.size());
    }

private:
    // Writes an array literal with two decimals and a point: 113 and 0 become "{113.00,0.00}", no
    // values "{}".
    static std::string numbers(const std::vector<double> &values)
    {
        std::string out = "{";
        char b[32];
        for (size_t i = 0; i < values.size(); ++i) {
            std::snprintf(b, sizeof b, i ? ",%.2f" : "%.2f", values[i]);
            out += b;
        }
        return out + "}";
    }
};

struct AccountSet : Bench::AccountSet {
    std::unique_ptr<Floor> floor;
    // The number of sales filled in, which both timed parts must report as booked.
    int bills = 0;
};

void fill(Db::Connection &db, int bills)
{
    Db::Transaction tx(db);
    // These are the codes written into build(); the two must stay the same for both sides to book
    // to the same accounts.
    const std::vector<std::pair<const char *, const char *>> codes{
        {"应收账款", "1122"},    {"库存商品", "1405"},     {"应交税金", "2221"},       {"增值税", "222101"},
        {"销项税额", "22210102"}, {"主营业务收入", "6001"}, {"商品销售收入", "600101"}, {"主营业务成本", "6401"},
        {"财务费用", "6603"},    {"现金折扣", "660301"}};
    for (const auto &[name, code] : codes)
        db.exec("update GG_KM set KMBM=? where KMMC=?", {QString(code), QString::fromUtf8(name)});
    // The sales of the month: even ones paid in cash on the bill, odd ones on account.
    if (db.kind() == Db::Kind::SQLite) {
        // Counts i from 0 to bills - 1 and spreads the sales over the 31 days: i=30 falls on the
        // 31st, i=31 on the 1st again. Each is 100 plus 13 of tax, 113 in all, with a cost of 60.
        db.exec("insert into XSD_ZB(ID,RQ,SH,ZY,BMBM,BMMC,DWBM,DWMC,ZJE,ZSE,YJS,XJS,TJE,ZCB) with recursive n(i) as (select 0 "
                "union all select i+1 from n where i+1<?) select printf('S%015d',i),printf('2024-03-%02d 10:00:00',1+i%31),'T',"
                "'销售','01','门店',printf('K%04d',i%500),'客户'||(i%500),100,13,113,case when i%2=0 then 113 else 0 end,0,60 from n",
                {bills});
    } else {
        // The same rows as on SQLite, made with generate_series; the expressions must be kept in
        // step so that both kinds do equal work.
        db.exec("insert into XSD_ZB(ID,RQ,SH,ZY,BMBM,BMMC,DWBM,DWMC,ZJE,ZSE,YJS,XJS,TJE,ZCB) select 'S'||lpad(i::text,15,'0'),"
                "timestamp '2024-03-01 10:00:00'+(i%31)*interval '1 day','T','销售','01','门店','K'||lpad((i%500)::text,4,'0'),"
                "'客户'||(i%500),100,13,113,case when i%2=0 then 113 else 0 end,0,60 from generate_series(0,?::int-1) i",
                {bills});
    }
    // One settlement row for each bill paid in cash, over its whole paid amount, so the 1001 debit
    // equals XJS.
    db.exec("insert into XSD_JS(ID,XH,BM,MC,KM1BM,KMBM,KMQC,JSJE) select ID,1,'01','现金','1001','1001','现金',XJS from XSD_ZB "
            "where XJS<>0");
    tx.commit();
    // Gives the planner figures on the rows just committed.
    db.exec("analyze");
}

// Back to the month before generation: no vouchers, no bill booked.
void reset(Db::Connection &db)
{
    // Both sides pick only bills whose PZH is null, so without this the second to run would find
    // nothing to book.
    Db::Transaction tx(db);
    db.exec("update XSD_ZB set PZH=null");
    db.exec("delete from JZPZ_MX");
    db.exec("delete from JZPZ_ZB");
    tx.commit();
    // Must follow the commit, as PostgreSQL does not run vacuum inside a transaction. It clears
    // the dead rows the delete leaves behind.
    if (db.kind() == Db::Kind::PostgreSQL)
        db.exec("vacuum analyze JZPZ_ZB");
}

AccountSet &accountSet(Db::Kind kind)
{
    return Bench::accountSet<AccountSet>(kind, [](AccountSet &set) {
        set.bills = Bench::scaled(10000, 20);
        fill(set.db(), set.bills);
        // Made last, so that its statements meet tables already filled and analyzed.
        set.floor = Bench::floorOf<Floor, SqliteGeneration, PgGeneration>(*set.env);
    });
}

void generation(benchmark::State &state, Db::Kind kind, Bench::Sync sync)
{
    AccountSet &set = accountSet(kind);
    Db::Connection &db = set.db();
    Bench::Timer timer(state, db, sync);
    for (auto _ : state) {
        timer.setUp();
        reset(db);
        // Loading the accounts and setting up the generator lie inside the timed part and count
        // towards its cost.
        const int booked = timer.project([&] {
            VoucherGeneration::Generator run(db, VoucherGeneration::FixedAccounts::Load(db), "0000", QStringLiteral("管理员"));
            run.begin(QDate(2024, 3, 31));
            return run.generate("XSD", QStringLiteral("销售出库单"));
        });
        // The times are comparable only if both sides booked the whole month, so another count
        // ends the benchmark with an error.
        if (booked != set.bills) {
            state.SkipWithError("the generator booked another number of bills");
            break;
        }
        // Takes back what the generator wrote, so that the floor starts from the same unbooked
        // month.
        reset(db);
        if (timer.floor([&] { return set.floor->generate(); }) != set.bills) {
            state.SkipWithError("the floor booked another number of bills");
            break;
        }
    }
    state.counters["bills"] = set.bills;
    timer.report();
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::main(argc, argv, [] {
        for (const Db::Kind kind : Bench::kinds())
            Bench::add(kind, "VoucherGeneration/AMonthOfSales", generation, Bench::Sync::OutsideParts);
    });
}
