// The counter's floor: the commit of one bill of the counter, a retail sale (XSD) or a retail
// return (XTD), as its minimal statements through the database's own C API, in one transaction
// (on the server one statement): the state guard with the save's header fields, the header with
// the count of the lines the commit refuses, the stock of each line moved (the available
// quantity returned to refuse a negative one), the bill's codes, the customer's balance and the
// member's account.
#pragma once

#include "CApi.h"
#include "TestEnv.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Bench {

struct CounterFloor {
    virtual ~CounterFloor() = default;
    virtual void commit(const std::string &id) = 0;
};

/// Which bill the counter's floor commits.
struct CounterBill {
    std::string table;       ///< "XSD" or "XTD": its header, lines and codes
    char stock;              ///< '-' out of stock (a sale) or '+' back in (a return)
    std::string balance;     ///< the customer's balance the unpaid rest goes to
    std::string refusedFile; ///< the count of the lines the commit refuses, of header z, on the file kind
    std::string refusedServer; ///< the same on the server
};

namespace detail {
// The statements of both kinds, written with the server's marks.
inline std::string guard(const CounterBill &b, const char *now)
{
    return "update " + b.table + "_ZB set RQ=" + now + ",PJLX='0',SH='T',SHR='管理员' where ID=$1 and coalesce(SH,'')='F'";
}
inline std::string header(const CounterBill &b, const std::string &refused)
{
    return "select DWBM,WJS,YJS,BCJF," + refused + " from " + b.table + "_ZB z where ID=$1";
}
inline std::string codes(const CounterBill &b) { return "update JG_JGDTB set SH='T' where DJLX='" + b.table + "' and DJID=$1"; }
inline std::string partner(const CounterBill &b)
{
    // The member's totals and the customer's balance move against the stock.
    const std::string s(1, b.stock == '-' ? '+' : '-');
    return "update BM_WLDW set " + b.balance + "=coalesce(" + b.balance + ",0)+$2,WLYE=coalesce(WLYE,0)" + s + "$2,LJXF=coalesce(LJXF,0)" + s
           + "$3,LJJF=coalesce(LJJF,0)" + s + "$4,SYJF=coalesce(SYJF,0)" + s + "$4 where BM=$1";
}
} // namespace detail

class SqliteCounterFloor final : public CounterFloor, CApi::SqliteConnection {
public:
    SqliteCounterFloor(const QString &file, const CounterBill &bill) : SqliteConnection(file)
    {
        const std::string s(1, bill.stock);
        m_begin = prepare("begin immediate");
        m_commit = prepare("commit");
        // The save's header fields set by the guard, in the posting's transaction.
        m_guard = prepare(CApi::sqliteMarks(detail::guard(bill, "datetime('now')")).c_str());
        m_lines = prepare(("select CKBM,YPBM,SCPH,SL,XSCB from " + bill.table + "_MX where ID=? order by NB").c_str());
        m_stock = prepare(("update KC_KCDTB set KCSL=coalesce(KCSL,0)" + s + "?4,KYSL=coalesce(KYSL,0)" + s
                           + "?4,KCJE=coalesce(KCJE,0)" + s + "?5,CBJJ=case when coalesce(KCSL,0)" + s
                           + "?4>0 then round((coalesce(KCJE,0)" + s + "?5)/(coalesce(KCSL,0)" + s
                           + "?4),2) else CBJJ end where BMBM='01' and CKBM=?1 and YPBM=?2 and SCPH=?3 returning KYSL")
                              .c_str());
        m_codes = prepare(CApi::sqliteMarks(detail::codes(bill)).c_str());
        m_partner = prepare(CApi::sqliteMarks(detail::partner(bill)).c_str());
        m_header = prepare(CApi::sqliteMarks(detail::header(bill, bill.refusedFile)).c_str());
    }
    void commit(const std::string &id) override
    {
        step(m_begin);
        bindText(m_guard, 1, id);
        step(m_guard);
        if (sqlite3_changes(m_db) != 1)
            throw std::runtime_error("guard");
        bindText(m_header, 1, id);
        if (sqlite3_step(m_header) != SQLITE_ROW)
            throw std::runtime_error("header");
        const std::string customer = columnText(m_header, 0);
        const double unpaid = sqlite3_column_double(m_header, 1), due = sqlite3_column_double(m_header, 2),
                     points = sqlite3_column_double(m_header, 3);
        if (sqlite3_column_int(m_header, 4) != 0)
            throw std::runtime_error("line checks");
        sqlite3_reset(m_header);
        struct Line {
            std::string warehouse, drug, batch;
            double quantity = 0, cost = 0;
        };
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
    sqlite3_stmt *m_begin = nullptr, *m_commit = nullptr, *m_guard = nullptr, *m_lines = nullptr, *m_stock = nullptr,
                 *m_codes = nullptr, *m_partner = nullptr, *m_header = nullptr;
};

// On the server the whole commit is one statement: the guard returns the header, the refused
// lines are counted, and the stock, codes and balances move only when the guard passes; a
// refused line or a stock row left below zero fails the statement, which takes back all of it.
class PgCounterFloor final : public CounterFloor, CApi::PgConnection {
public:
    PgCounterFloor(const Db::ConnectionParams &p, const CounterBill &bill) : PgConnection(p)
    {
        const std::string s(1, bill.stock), t(1, bill.stock == '-' ? '+' : '-');
        prepare("commit",
                ("with z as (" + detail::guard(bill, "now()") + " returning ID,RQ,DWBM,WJS,YJS,coalesce(BCJF,0) as BCJF), "
                 "r as (select " + bill.refusedServer + " as n from z), "
                 "s as (update KC_KCDTB k set KCSL=coalesce(k.KCSL,0)" + s + "m.SL,KYSL=coalesce(k.KYSL,0)" + s
                 + "m.SL,KCJE=coalesce(k.KCJE,0)" + s + "m.XSCB,CBJJ=case when coalesce(k.KCSL,0)" + s
                 + "m.SL>0 then round((coalesce(k.KCJE,0)" + s + "m.XSCB)/(coalesce(k.KCSL,0)" + s
                 + "m.SL),2) else k.CBJJ end from " + bill.table
                 + "_MX m join z on m.ID=z.ID where k.BMBM='01' and k.CKBM=m.CKBM and k.YPBM=m.YPBM "
                   "and k.SCPH=m.SCPH returning k.YPBM,k.KYSL), "
                   "c as (update JG_JGDTB set SH='T' where DJLX='" + bill.table + "' and DJID in (select ID from z)), "
                   "w as (update BM_WLDW set " + bill.balance + "=coalesce(" + bill.balance + ",0)+z.WJS,WLYE=coalesce(WLYE,0)" + t
                 + "z.WJS,LJXF=coalesce(LJXF,0)" + t + "z.YJS,LJJF=coalesce(LJJF,0)" + t + "z.BCJF,SYJF=coalesce(SYJF,0)" + t
                 + "z.BCJF from z where BM=z.DWBM) "
                   "select (select count(*) from z),(select case when n>0 then ('lines refused: '||n)::numeric end from r),"
                   "(select min(case when KYSL<0 then ('stock below zero: '||YPBM)::numeric end) from s)")
                    .c_str());
    }
    void commit(const std::string &id) override { runGuarded("commit", {id}); }
};

/// The counter's floor of `bill` on the account set of `env`.
inline std::unique_ptr<CounterFloor> counterFloorOf(const vmtest::TestEnv &env, const CounterBill &bill)
{
    if (env.kind() == Db::Kind::SQLite)
        return std::make_unique<SqliteCounterFloor>(env.database().params().file, bill);
    return std::make_unique<PgCounterFloor>(env.database().params(), bill);
}

} // namespace Bench
