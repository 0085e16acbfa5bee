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
#include "CounterFloor.h"
#include "Fixture.h"
#include "StatementCount.h"

#include "BillModel.h"
#include "RetailReturn.h"
#include "SettlementSplit.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 5;
constexpr int kBatches = 10;
// The commits of a run at full size (fewer at a smaller one): each saves two returns, within the
// day's 9999 of the operator over both variants and three repetitions.
constexpr int kCommits = 400;

// The audit of one saved return by the counter's floor: the stock back into each line's batch,
// the customer's payable and the member's account taken back.
const Bench::CounterBill kReturn{"XTD", '+', "YINFYE", "0", "0"};

struct AccountSet : Bench::AccountSet {
    std::unique_ptr<Bench::CounterFloor> floor;
    int stockRows = 0, drugs = 0, next = 0;
};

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
    return Bench::accountSet<AccountSet>(kind, [](AccountSet &set) {
        set.drugs = std::max(kLines * 4, int(std::lround(10000 * scale())));
        set.stockRows = set.drugs * kBatches;
        // A member whose points and purchases can be taken back.
        Bench::fillCounter(*set.env, set.drugs, kBatches, 1000000, {QStringLiteral("XSD"), QStringLiteral("XTD")});
        set.floor = Bench::counterFloorOf(*set.env, kReturn);
    });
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

void returnCommit(benchmark::State &state, Db::Kind kind, Bench::Sync sync)
{
    AccountSet &set = accountSet(kind);
    // The server's round trips of a later commit on the same connection (two untimed commits: the
    // first prepares what the connection keeps).
    double roundTrips = 0;
    if (kind == Db::Kind::PostgreSQL)
        for (int i = 0; i < 2; ++i) {
            const QString id = savedReturn(set);
            Counter c = counter();
            c.counter->settings().autoNumber = false;
            c.model->openNumber(id);
            roundTrips = BenchCount::serverRoundTrips(set.db(), [&c] { return c.counter->commit(); });
        }
    Bench::Timer timer(state, set.db(), sync);
    for (auto _ : state) {
        timer.setUp();
        const QString viaFrame = savedReturn(set);
        const std::string viaCApi = savedReturn(set).toStdString();
        if (viaFrame.isEmpty() || viaCApi.empty()) {
            state.SkipWithError(("save refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        Counter c = counter();
        c.counter->settings().autoNumber = false; // the next bill is not the commit's
        c.model->openNumber(viaFrame);
        if (!timer.project([&] { return c.counter->commit(); })) {
            state.SkipWithError(("commit refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        timer.floor([&] { set.floor->commit(viaCApi); });
    }
    state.counters["stock_rows"] = set.stockRows;
    timer.report("commit_ms");
    if (kind == Db::Kind::PostgreSQL)
        state.counters["round_trips"] = roundTrips;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::main(argc, argv, [] {
        for (const Db::Kind kind : Bench::kinds())
            Bench::add(kind, "RetailReturnCommit/5Lines", returnCommit, Bench::Sync::OutsideParts, Bench::scaled(kCommits, 2));
    });
}
