/*
 * Works out what the audited bills and stock movements should have left in the account set and
 * keeps, per named figure, how far the stored value lies from it. Three collectors, for stock,
 * partners and bills, fill one map in which 0 means agreement. Take keeps that map as the
 * baseline; Differences computes it afresh and lists the figures that have moved since. The work
 * under test goes between the two calls, on the account set that FormDM's main connection has
 * open.
 */
#include "Consistency.h"

#include "DataModule.h"
#include "StockLedger.h"

#include <QDate>

#include <cmath>
#include <set>
#include <tuple>

namespace Consistency {

namespace {

using Figures = std::map<QString, double>;

QString S(const char *text) { return QString::fromLatin1(text); }

void add(Figures &out, const QString &department, const QString &warehouse, const QString &drug, const QString &batch,
         const Db::Row &row, double moved)
{
    // The name is the key by which Differences finds the baseline's value, so it has to come out
    // the same in both runs.
    const QString name = S("stock %1/%2/%3/%4").arg(department, warehouse, drug, batch);
    out[name + S(" KCSL beyond its movements")] = row.number(S("KCSL")) - moved;
    // With KCSL 10, YDSL 2, JCSL 1 and JRSL 0 the rule gives 7, so a stored KYSL of 7 yields 0 and
    // one of 8 yields 1.
    out[name + S(" KYSL beyond KCSL-YDSL-JCSL+JRSL")] =
        row.number(S("KYSL")) - (row.number(S("KCSL")) - row.number(S("YDSL")) - row.number(S("JCSL")) + row.number(S("JRSL")));
}

// Each stock row's quantity beyond its movements, and its available quantity beyond the rule.
// A row without a batch holds what the drug's movements give beyond its batches' rows.
void stockFigures(Db::Connection &db, Figures &out)
{
    using Key = std::tuple<QString, QString, QString>; // department, warehouse, drug
    std::map<Key, std::map<QString, Db::Row>> rows;
    for (const Db::Row &r : db.select(S("select BMBM,CKBM,YPBM,SCPH,KCSL,KYSL,coalesce(YDSL,0) YDSL,"
                                        "coalesce(JCSL,0) JCSL,coalesce(JRSL,0) JRSL from KC_KCDTB")))
        rows[{r.text(S("BMBM")), r.text(S("CKBM")), r.text(S("YPBM"))}][r.text(S("SCPH"))] = r;
    const QDate today = QDate::currentDate();
    for (const auto &[key, batches] : rows) {
        const auto &[department, warehouse, drug] = key;
        StockLedger::Conditions c;
        c.from = today;
        c.to = today;
        c.department = department;
        c.warehouse = warehouse;
        c.drug = drug;
        // the named batches first: a row without a batch holds what they leave of the drug
        double named = 0;
        for (const auto &[batch, row] : batches)
            if (!batch.isEmpty()) {
                c.batch = batch;
                const double moved = StockLedger::Summarise(c).closingQuantity;
                named += moved;
                add(out, department, warehouse, drug, batch, row, moved);
            }
        // If the drug's movements close at 10 and its named batches at 7, this row is held against
        // 3. A null and an empty QString compare equal, so the lookup finds either.
        if (const auto it = batches.find(QString()); it != batches.end()) {
            c.batch.clear();
            add(out, department, warehouse, drug, QString(), it->second, StockLedger::Summarise(c).closingQuantity - named);
        }
    }
}

// How an audited bill's header moves a partner's row.
struct Move {
    // The amount column is summed over the table's audited bills, multiplied by the sign and added
    // to the balance column.
    const char *table, *amount, *balance;
    double sign;
    bool membersOnly;
};

// One amount can feed several balances: a CZJE of 50 in XSD_ZB gives CARD_XF +50, CARD_YE -50 and
// YUSYE -50, and 50 in XTD_ZB takes all three back.
const Move kMoves[] = {
    {"XSD_ZB", "WJS", "YINSYE", 1, false},  {"THD_ZB", "WJS", "YINSYE", 1, false},
    {"RKD_ZB", "WJS", "YINFYE", 1, false},  {"XTD_ZB", "WJS", "YINFYE", 1, false},
    {"XSD_ZB", "YJS", "LJXF", 1, true},     {"XTD_ZB", "YJS", "LJXF", -1, true},
    {"XSD_ZB", "BCJF", "LJJF", 1, true},    {"XTD_ZB", "BCJF", "LJJF", -1, true},
    {"XSD_ZB", "DXJF", "DXJF", 1, true},    {"XTD_ZB", "DXJF", "DXJF", -1, true},
    {"XSD_ZB", "CZJE", "CARD_XF", 1, true}, {"XTD_ZB", "CZJE", "CARD_XF", -1, true},
    {"XSD_ZB", "CZJE", "CARD_YE", -1, true}, {"XTD_ZB", "CZJE", "CARD_YE", 1, true},
    {"XSD_ZB", "CZJE", "YUSYE", -1, true},  {"XTD_ZB", "CZJE", "YUSYE", 1, true},
};

// YUFYE is the target of no row in kMoves, so its figure is the whole stored balance, and only a
// baseline can account for one that is not 0.
const char *const kBalances[] = {"YINSYE", "YUSYE", "YINFYE", "YUFYE", "LJXF", "LJJF", "DXJF", "CARD_XF", "CARD_YE"};

void partnerFigures(Db::Connection &db, Figures &out)
{
    std::map<QString, std::map<QString, double>> moved; // partner, balance
    std::set<QString> members;
    for (const Db::Row &r : db.select(S("select BM from BM_WLDW where DWLX=3")))
        members.insert(r.text(S("BM")));
    for (const Move &m : kMoves) {
        const QLatin1String amount(m.amount);
        // stored value moves the card only when the bill paid with it
        const QString paid = amount == QLatin1String("CZJE") ? S(" and CZJE>0") : QString();
        for (const Db::Row &r : db.select(S("select DWBM,sum(%1) S from %2 where SH='T' and DWBM is not null%3 group by DWBM")
                                              .arg(amount, QLatin1String(m.table), paid))) {
            const QString partner = r.text(S("DWBM"));
            // a sale's spending, points and card move only a member's row
            if (m.membersOnly && !members.count(partner))
                continue;
            moved[partner][QLatin1String(m.balance)] += m.sign * r.number(S("S"));
        }
    }
    QString columns;
    for (const char *b : kBalances)
        columns += S(",coalesce(%1,0) %1").arg(QLatin1String(b));
    for (const Db::Row &r : db.select(S("select BM,coalesce(WLYE,0) WLYE%1 from BM_WLDW").arg(columns))) {
        const QString partner = r.text(S("BM"));
        // The lookup adds an empty entry for a partner without bills, whose balances are then held
        // against 0.
        const auto &m = moved[partner];
        for (const char *b : kBalances) {
            const QString balance = QLatin1String(b);
            const auto it = m.find(balance);
            out[S("partner %1 %2 beyond its bills").arg(partner, balance)] =
                r.number(balance) - (it == m.end() ? 0 : it->second);
        }
        // Both sides are stored values here: YINSYE 100, YUSYE 20, YINFYE 30 and YUFYE 5 call for
        // a WLYE of 55.
        out[S("partner %1 WLYE beyond YINSYE-YUSYE-YINFYE+YUFYE").arg(partner)] =
            r.number(S("WLYE"))
            - (r.number(S("YINSYE")) - r.number(S("YUSYE")) - r.number(S("YINFYE")) + r.number(S("YUFYE")));
    }
}

// Each audited bill: its lines, its totals, its settlement.
void billFigures(Db::Connection &db, Figures &out)
{
    for (const char *kind : {"XSD", "XTD", "RKD", "THD"}) {
        const QString k = QLatin1String(kind);
        // Lines and settlement rows are summed in subqueries of their own. Joining both would
        // multiply them: two lines and two settlement rows would give four rows and doubled sums.
        const QString sql =
            S("select Z.ID,coalesce(Z.ZJE,0) ZJE,coalesce(Z.ZHJ,0) ZHJ,coalesce(Z.YJS,0) YJS,coalesce(Z.XJS,0) XJS,"
              "coalesce(Z.TJE,0) TJE,coalesce(Z.WJS,0) WJS,"
              "(select count(*) from %1_MX M where M.ID=Z.ID) LINES,"
              "(select coalesce(sum(M.JE),0) from %1_MX M where M.ID=Z.ID) JE,"
              "(select coalesce(sum(M.HJ),0) from %1_MX M where M.ID=Z.ID) HJ,"
              "(select coalesce(sum(J.JSJE),0) from %1_JS J where J.ID=Z.ID) JSJE "
              "from %1_ZB Z where Z.SH='T'")
                .arg(k);
        for (const Db::Row &r : db.select(sql)) {
            const QString bill = S("bill %1 %2").arg(k, r.text(S("ID")));
            // A flag, not an amount: 1 is far above the tolerance in Differences, so a bill
            // without lines is reported unless the baseline had it too.
            out[bill + S(" without lines")] = r.integer(S("LINES")) == 0 ? 1 : 0;
            out[bill + S(" ZJE beyond its lines")] = r.number(S("ZJE")) - r.number(S("JE"));
            out[bill + S(" ZHJ beyond its lines")] = r.number(S("ZHJ")) - r.number(S("HJ"));
            out[bill + S(" YJS beyond ZHJ-TJE")] = r.number(S("YJS")) - r.number(S("ZHJ")) + r.number(S("TJE"));
            // what is due was paid now or left open
            out[bill + S(" YJS beyond XJS+WJS")] = r.number(S("YJS")) - r.number(S("XJS")) - r.number(S("WJS"));
            // what was paid now is what its settlement rows took
            out[bill + S(" XJS beyond its settlement rows")] = r.number(S("XJS")) - r.number(S("JSJE"));
        }
    }
}

Figures figures()
{
    Db::Connection &db = FormDM->MainConnection;
    Figures out;
    stockFigures(db, out);
    partnerFigures(db, out);
    billFigures(db, out);
    return out;
}

} // namespace

Baseline Take() { return {figures()}; }

// A figure that the baseline lacks, such as one of a bill posted since, is expected to be 0.
QStringList Differences(const Baseline &before)
{
    QStringList out;
    for (const auto &[name, value] : figures()) {
        const auto it = before.offsets.find(name);
        const double expected = it == before.offsets.end() ? 0 : it->second;
        // Rounding drift of the doubles stays below this limit, while an amount off by 0.01 is
        // reported.
        if (std::abs(value - expected) > 0.005)
            out << S("%1: %2, expected %3").arg(name).arg(value, 0, 'f', 4).arg(expected, 0, 'f', 4);
    }
    return out;
}

} // namespace Consistency
