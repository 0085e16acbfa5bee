#include "StockPosting.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Rounding.h"
#include "Database.h"

#include <QHash>

#include <functional>

#include <stdexcept>

namespace StockPosting {

const QString kRowLookup =
    QStringLiteral("select * from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and SCPH=?");

namespace {

// A copied value as the row stores it: dates as date-times (an empty or unreadable date clears
// the row's date), the shelf life as a whole number, texts unchanged. `column` is the value's
// place in copiedOrder: SCRQ, YXQX, YXQZ, RKRQ, YHRQ, then the texts.
QVariant storedValue(int column, const QVariant &value)
{
    if (column == 0 || (column >= 2 && column <= 4)) {
        const QString text = Db::storedDateTimeText(value);
        return text.isNull() ? QVariant() : QVariant(text);
    }
    if (column == 1) {
        // A typed null reads as "0": a line without a shelf life leaves the row's null.
        if (value.isNull())
            return QVariant();
        bool ok = false;
        const int days = value.toString().trimmed().toInt(&ok);
        if (!ok) {
            const double d = value.toDouble(&ok);
            return ok ? QVariant(qRound(d)) : QVariant();
        }
        return days;
    }
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

// Sums of four-decimal quantities carry binary noise on the file kind; the stored scale is four.
double scale4(double v) { return DMForm::RoundTo(4, QString(), v); }

QString counter(Db::Kind kind, const QString &column)
{
    const QString sum = QStringLiteral("coalesce(%1,0)+?").arg(column);
    // The server's numeric(18,4) rounds on assignment; the file kind stores a double.
    return column + QStringLiteral("=")
           + (kind == Db::Kind::SQLite ? QStringLiteral("round(%1,4)").arg(sum) : sum);
}

} // namespace

Rules Rules::current()
{
    Rules r;
    if (FormDM) {
        r.allowNegative = FormDM->GlobalSettings.ALLOW_FKC;
        r.priceDecimals = FormDM->GlobalSettings.PriceDecimals;
    }
    return r;
}

QString NegativeStockMessage(const QString &actionWord, double availableBefore, const QString &place)
{
    return actionWord + QStringLiteral("后，") + place + QStringLiteral("当前行药品的可用库存数量(") + DMForm::GeneralFloatText(availableBefore)
           + QStringLiteral(")将为负数！");
}

namespace {

// The columns a bill may copy, in the order of the server statement's arrays and mask bits
// (storedValue knows the dates and the shelf life by their places here).
const QStringList &copiedOrder()
{
    static const QStringList order{QStringLiteral("SCRQ"), QStringLiteral("YXQX"), QStringLiteral("YXQZ"),
                                   QStringLiteral("RKRQ"), QStringLiteral("YHRQ"), QStringLiteral("DWBM"),
                                   QStringLiteral("DWMC"), QStringLiteral("HWBH"), QStringLiteral("BZ")};
    return order;
}
constexpr int kCopiedCount = 9;
constexpr int kShelfLife = 1, kExpiry = 2; // YXQX, YXQZ in copiedOrder

// A copied column's place in copiedOrder; -1 for a column the rows do not copy.
int copiedIndex(const QString &column)
{
    const QStringList &order = copiedOrder();
    for (int i = 0; i < kCopiedCount; ++i)
        if (order.at(i) == column)
            return i;
    return -1;
}
constexpr int kLentBit = 1 << 9, kBorrowedBit = 1 << 10, kFoldBit = 1 << 11;

// The lines of one stock row, summed.
struct KeyGroup {
    Db::Params key;
    QString warehouseName;
    double quantity = 0, amount = 0, lentOut = 0, borrowedIn = 0, available = 0;
    bool lentMoved = false, borrowedMoved = false;
    bool copiedSet[kCopiedCount] = {};
    QVariant copied[kCopiedCount];
    std::vector<int> moves;
    // The row as the update left it.
    bool returned = false, appended = false;
    double KCSL = 0, KYSL = 0, KCJE = 0, CBJJ = 0;
    HeldRow held; ///< ZT, YXQX, YXQZ, which the updates return for the line checks
    /// The file kind's copied columns its moves keep (StockMove::keepsHeld) and no other move
    /// copies: left out of the update, which returns them as the row holds them, and written
    /// after it, with the last move's value, only where the row holds another.
    bool kept[kCopiedCount] = {};
    bool heldNull[kCopiedCount] = {};
    QString heldText[kCopiedCount];
    // A row of one line has its average cost computed by the update itself; with several lines
    // a line in between may leave the row at zero and keep the cost, which only the walk knows.
    bool folded() const { return moves.size() == 1; }
    int mask() const
    {
        int m = 0;
        for (int i = 0; i < kCopiedCount; ++i)
            if (copiedSet[i])
                m |= 1 << i;
        return m | (lentMoved ? kLentBit : 0) | (borrowedMoved ? kBorrowedBit : 0) | (folded() ? kFoldBit : 0);
    }
    int keptMask() const
    {
        int m = 0;
        for (int i = 0; i < kCopiedCount; ++i)
            if (kept[i])
                m |= 1 << i;
        return m;
    }
    // Whether the row holds column i's value as the update would store it.
    bool holds(int i) const
    {
        const QVariant &v = copied[i];
        return v.isNull() ? heldNull[i] : !heldNull[i] && v.toString() == heldText[i];
    }
};

QString keyText(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// One text for a stock row's four key parts, to find a group by, built in one allocation.
QString joinedKeyText(QStringView department, QStringView warehouse, QStringView drug, QStringView batch)
{
    QString joined;
    joined.reserve(department.size() + warehouse.size() + drug.size() + batch.size() + 3);
    joined.append(department).append(QChar(0x1f)).append(warehouse).append(QChar(0x1f)).append(drug);
    joined.append(QChar(0x1f)).append(batch);
    return joined;
}
QString joinedKey(const QVariant &department, const QVariant &warehouse, const QVariant &drug, const QVariant &batch)
{
    return joinedKeyText(department.toString(), warehouse.toString(), drug.toString(), batch.toString());
}

std::vector<KeyGroup> groupMoves(const std::vector<StockMove> &moves, double sign, bool keepHeld)
{
    std::vector<KeyGroup> groups;
    groups.reserve(moves.size());
    QHash<QString, int> byKey;
    byKey.reserve(qsizetype(moves.size()));
    for (int i = 0; i < int(moves.size()); ++i) {
        const StockMove &m = moves[i];
        // A null key part would bind NULL, which the key refuses; an empty batch is a key of its own.
        const QString joined = joinedKeyText(m.department, m.warehouseCode, m.drugCode, m.batch);
        auto it = byKey.constFind(joined);
        if (it == byKey.cend()) {
            it = byKey.insert(joined, int(groups.size()));
            groups.emplace_back();
            groups.back().key = {keyText(m.department), keyText(m.warehouseCode), keyText(m.drugCode), keyText(m.batch)};
            groups.back().warehouseName = m.warehouseName;
        }
        KeyGroup &g = groups[*it];
        g.quantity = scale4(g.quantity + sign * m.quantity);
        g.available = scale4(g.available + sign * m.availableOnly);
        g.amount = scale4(g.amount + sign * m.amount);
        if (m.lentOut != 0) {
            g.lentMoved = true;
            g.lentOut = scale4(g.lentOut + sign * m.lentOut);
        }
        if (m.borrowedIn != 0) {
            g.borrowedMoved = true;
            g.borrowedIn = scale4(g.borrowedIn + sign * m.borrowedIn);
        }
        for (const auto &c : m.copied) {
            const int column = copiedIndex(c.first);
            if (column < 0)
                throw std::invalid_argument("not a copied stock column: " + c.first.toStdString());
            g.copied[column] = storedValue(column, c.second);
            if (keepHeld && !m.keepsHeld.isEmpty() && m.keepsHeld.contains(c.first))
                g.kept[column] = true;
            else
                g.copiedSet[column] = true;
        }
        g.moves.push_back(i);
    }
    // A row whose column another move copies takes the last value in the update itself.
    for (KeyGroup &g : groups)
        for (int i = 0; i < kCopiedCount; ++i)
            if (g.copiedSet[i])
                g.kept[i] = false;
    return groups;
}

// The file kind: one prepared update per row (its text depends only on what the lines move and
// copy), the append only when the update found no row.
void postGroupsFile(Db::Connection &db, std::vector<KeyGroup> &groups, const Rules &rules)
{
    const Db::Kind kind = db.kind();
    // By the kind and the groups' mask, kept for the thread: the bills' rows mostly share a few texts.
    thread_local QHash<int, QString> updates;
    for (KeyGroup &g : groups) {
        Db::Params params{g.quantity, scale4(g.quantity + g.available), g.amount};
        params.reserve(3 + 2 + kCopiedCount + 4 + g.key.size());
        if (g.lentMoved)
            params << g.lentOut;
        if (g.borrowedMoved)
            params << g.borrowedIn;
        for (int i = 0; i < kCopiedCount; ++i)
            if (g.copiedSet[i])
                params << g.copied[i];
        if (g.folded())
            params << g.quantity << g.amount << g.quantity << rules.priceDecimals;
        params << g.key;
        const int kept = g.keptMask();
        QString &update = updates[g.mask() | kept << 12 | int(kind) << 24];
        if (update.isEmpty()) {
            QStringList sets{counter(kind, QStringLiteral("KCSL")), counter(kind, QStringLiteral("KYSL")),
                             counter(kind, QStringLiteral("KCJE"))};
            if (g.lentMoved)
                sets << counter(kind, QStringLiteral("JCSL"));
            if (g.borrowedMoved)
                sets << counter(kind, QStringLiteral("JRSL"));
            for (int i = 0; i < kCopiedCount; ++i)
                if (g.copiedSet[i])
                    sets << copiedOrder().at(i) + QStringLiteral("=?");
            if (g.folded())
                sets << QStringLiteral("CBJJ=case when round(coalesce(KCSL,0)+?,4)>0 then "
                                       "round(round(coalesce(KCJE,0)+?,4)/round(coalesce(KCSL,0)+?,4),?) else CBJJ end");
            update = QStringLiteral("update KC_KCDTB set ") + sets.join(QLatin1Char(','))
                     + QStringLiteral(" where BMBM=? and CKBM=? and YPBM=? and SCPH=? returning KCSL,KYSL,KCJE,CBJJ,ZT,YXQX,YXQZ");
            // The kept columns as the row holds them; YXQX and YXQZ are returned already.
            for (int i = 0; i < kCopiedCount; ++i)
                if ((kept & 1 << i) && i != kShelfLife && i != kExpiry)
                    update += QLatin1Char(',') + copiedOrder().at(i);
        }
        // Through the client library: the row's numbers as it hands them over.
        const auto take = [&g](const Db::RawRow &r) {
            g.returned = true;
            g.KCSL = r.number(0);
            g.KYSL = r.number(1);
            g.KCJE = r.number(2);
            g.CBJJ = r.number(3);
            g.held = HeldRowFrom(r, 4, true); // as the update left them
            for (int i = 0, at = 7; i < kCopiedCount; ++i)
                if (g.kept[i]) {
                    const int column = i == kShelfLife ? 5 : i == kExpiry ? 6 : at++;
                    g.heldNull[i] = r.isNull(column);
                    g.heldText[i] = g.heldNull[i] ? QString() : r.text(column);
                }
        };
        db.scan(update, params, take);
        if (!g.returned) {
            g.appended =
                db.exec(QStringLiteral("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,"
                                       "CBJJ,ZT) values(?,?,?,?,?,0,0,0,0,0,0,0,0) "
                                       "on conflict(BMBM,CKBM,YPBM,SCPH) do nothing"),
                        {g.key[0], g.key[1], g.warehouseName, g.key[2], g.key[3]})
                > 0;
            db.scan(update, params, take);
        }
    }
}

// The server kind: the rows of `subset` (indices into `groups`) locked in key order and updated
// in one statement over arrays; readServerRow takes each row it returns.
QPair<QString, Db::Params> serverUpdate(const std::vector<KeyGroup> &groups, const std::vector<int> &subset, const Rules &rules)
{
    const auto values = [&](const auto &value) {
        Db::ArrayLiteral out(qsizetype(subset.size()));
        for (int i : subset)
            out.add(value(groups[i]));
        return out.text();
    };
    Db::ArrayLiteral ordinals(qsizetype(subset.size()));
    for (int i : subset)
        ordinals.add(i);
    Db::Params params{rules.priceDecimals, ordinals.text()};
    for (int part = 0; part < 4; ++part)
        params << values([part](const KeyGroup &g) { return g.key[part]; });
    params << values([](const KeyGroup &g) { return g.quantity; }) << values([](const KeyGroup &g) { return g.amount; })
           << values([](const KeyGroup &g) { return g.available; }) << values([](const KeyGroup &g) { return g.lentOut; })
           << values([](const KeyGroup &g) { return g.borrowedIn; }) << values([](const KeyGroup &g) { return g.mask(); });
    for (int i = 0; i < kCopiedCount; ++i)
        params << values([i](const KeyGroup &g) { return g.copied[i]; });

    // The text depends on nothing of the bill: built once.
    static const QString sql = [] {
        QStringList sets{QStringLiteral("KCSL=coalesce(k.KCSL,0)+u.sl"), QStringLiteral("KYSL=coalesce(k.KYSL,0)+u.sl+u.av"),
                         QStringLiteral("KCJE=coalesce(k.KCJE,0)+u.je"),
                         QStringLiteral("JCSL=case when u.m&%1<>0 then coalesce(k.JCSL,0)+u.jc else k.JCSL end").arg(kLentBit),
                         QStringLiteral("JRSL=case when u.m&%1<>0 then coalesce(k.JRSL,0)+u.jr else k.JRSL end").arg(kBorrowedBit)};
        QStringList names;
        for (int i = 0; i < kCopiedCount; ++i) {
            const QString c = copiedOrder().at(i);
            sets << QStringLiteral("%1=case when u.m&%2<>0 then u.c%3 else k.%1 end").arg(c).arg(1 << i).arg(i);
            names << QStringLiteral("c%1").arg(i);
        }
        sets << QStringLiteral("CBJJ=case when u.m&%1<>0 and round(coalesce(k.KCSL,0)+u.sl,4)>0 then "
                               "round(round(coalesce(k.KCJE,0)+u.je,4)/round(coalesce(k.KCSL,0)+u.sl,4),u.n) "
                               "else k.CBJJ end")
                    .arg(kFoldBit);
        // The rows are locked in key order by the inner select before the update writes them: the
        // update's join alone takes them in whatever order its plan reads the table (which moves as
        // rows are rewritten), so two bills of the same drugs in other orders would each hold a row
        // the other waits for. The update then finds each row by the place of the version it
        // locked, not by its key again. Where another bill changed the row between this
        // statement's start and its lock, that version is newer than the statement sees and the
        // row is not updated: it comes back as missing and is updated by the next statement
        // (appendMissingServer), which sees it, as the lock holds it since.
        // The arrays reach unnest through a one-row select that is not flattened ("offset 0"): the
        // plan made for the bound values then counts the rows as the kept one does, so the server
        // keeps one plan after five runs instead of planning every commit's long update again.
        QStringList arrays;
        const QStringList arrayTypes{QStringLiteral("int"),     QStringLiteral("text"),      QStringLiteral("text"),
                                     QStringLiteral("text"),    QStringLiteral("text"),      QStringLiteral("numeric"),
                                     QStringLiteral("numeric"), QStringLiteral("numeric"),   QStringLiteral("numeric"),
                                     QStringLiteral("numeric"), QStringLiteral("int"),       QStringLiteral("timestamp"),
                                     QStringLiteral("int"),     QStringLiteral("timestamp"), QStringLiteral("timestamp"),
                                     QStringLiteral("timestamp"), QStringLiteral("text"),    QStringLiteral("text"),
                                     QStringLiteral("text"),    QStringLiteral("text")};
        QStringList arrayRefs;
        for (qsizetype i = 0; i < arrayTypes.size(); ++i) {
            arrays << QStringLiteral("?::%1[] as a%2").arg(arrayTypes.at(i)).arg(i);
            arrayRefs << QStringLiteral("a.a%1").arg(i);
        }
        // The lines are unnested once into a narrow set before the lock: the lock's sort carries
        // each row with the whole rows of the other relations of its select, which would
        // otherwise be the twenty arrays for every line.
        return QStringLiteral("with w as materialized (select a.n,x.* from (select ?::int as n,") + arrays.join(QLatin1Char(','))
            + QStringLiteral(" offset 0) a cross join lateral unnest(") + arrayRefs.join(QLatin1Char(','))
            + QStringLiteral(") as x(i,b,c,y,p,sl,je,av,jc,jr,m,") + names.join(QLatin1Char(','))
            + QStringLiteral(")) update KC_KCDTB k set ") + sets.join(QLatin1Char(','))
            + QStringLiteral(" from (select w.*,l.ctid as t,l.ZT as zt,l.YXQX as yq,l.YXQZ as yz from w "
                             "join KC_KCDTB l on l.BMBM=w.b and l.CKBM=w.c and l.YPBM=w.y and l.SCPH=w.p "
                             "order by l.BMBM,l.CKBM,l.YPBM,l.SCPH for update of l) u "
                             "where k.ctid=u.t "
                             "returning u.i,k.KCSL,k.KYSL,k.KCJE,k.CBJJ,u.zt,u.yq,u.yz");
    }();
    return {sql, params};
}

void readServerRow(std::vector<KeyGroup> &groups, const Db::RawRow &r)
{
    const int i = int(r.number(0));
    if (i < 0 || i >= int(groups.size()))
        return;
    KeyGroup &g = groups[i];
    g.returned = true;
    g.KCSL = r.number(1);
    g.KYSL = r.number(2);
    g.KCJE = r.number(3);
    g.CBJJ = r.number(4);
    g.held = HeldRowFrom(r, 5, false); // the row locked before the update
}

std::vector<int> updateGroupsServer(Db::Connection &db, std::vector<KeyGroup> &groups, const std::vector<int> &subset,
                                    const Rules &rules)
{
    const auto [sql, params] = serverUpdate(groups, subset, rules);
    db.scan(sql, params, [&groups](const Db::RawRow &r) { readServerRow(groups, r); });
    std::vector<int> missing;
    for (int i : subset)
        if (!groups[i].returned)
            missing.push_back(i);
    return missing;
}

// The server kind, after the update of the existing rows: only when a key was not there (or a
// row was missed, see serverUpdate), the appends (one statement) and the update of those rows.
void appendMissingServer(Db::Connection &db, std::vector<KeyGroup> &groups, const Rules &rules)
{
    std::vector<int> missing;
    for (int i = 0; i < int(groups.size()); ++i)
        if (!groups[i].returned)
            missing.push_back(i);
    if (missing.empty())
        return;

    QVariantList parts[4], names;
    QHash<QString, int> byKey;
    for (int i : missing) {
        const KeyGroup &g = groups[i];
        for (int k = 0; k < 4; ++k)
            parts[k] << g.key[k];
        names << g.warehouseName;
        byKey.insert(joinedKey(g.key[0], g.key[1], g.key[2], g.key[3]), i);
    }
    // Appended in key order, so that bills appending the same rows queue instead of deadlocking.
    db.forEach(QStringLiteral("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                              "select u.b,u.c,u.n,u.y,u.p,0,0,0,0,0,0,0,0 "
                              "from unnest(?::text[],?::text[],?::text[],?::text[],?::text[]) as u(b,c,n,y,p) "
                              "order by u.b,u.c,u.y,u.p "
                              "on conflict(BMBM,CKBM,YPBM,SCPH) do nothing returning BMBM,CKBM,YPBM,SCPH"),
               {Db::arrayText(parts[0]), Db::arrayText(parts[1]), Db::arrayText(names), Db::arrayText(parts[2]),
                Db::arrayText(parts[3])},
               [&](const Db::Row &r) {
                   const auto it = byKey.constFind(joinedKey(r.value(0), r.value(1), r.value(2), r.value(3)));
                   if (it != byKey.constEnd())
                       groups[*it].appended = true;
               });
    // A row another bill changed before this update locked it is missed once (see serverUpdate);
    // locked since, it is found by the next. The repeat is for a key appended by another bill and
    // changed by a third before this one's lock: too narrow a window for a test to hit.
    missing = updateGroupsServer(db, groups, missing, rules);
    if (!missing.empty())
        updateGroupsServer(db, groups, missing, rules);
}

} // namespace

struct QueuedLines::State {
    Db::Connection &db;
    const std::vector<StockMove> &moves;
    bool add;
    QString actionWord;
    Rules rules;
    std::vector<KeyGroup> groups;
    bool read = false; ///< the server's update has answered
};

QueuedLines::QueuedLines(Db::Connection &db, const std::vector<StockMove> &moves, bool add, const QString &actionWord,
                         const Rules &rules)
    : m_state(std::make_shared<State>(State{db, moves, add, actionWord, rules, {}}))
{
    std::vector<KeyGroup> &groups = m_state->groups;
    groups = groupMoves(moves, add ? 1.0 : -1.0, db.kind() == Db::Kind::SQLite);
    if (groups.empty())
        return;
    if (db.kind() == Db::Kind::SQLite) {
        postGroupsFile(db, groups, rules);
        return;
    }
    std::vector<int> all(groups.size());
    for (int i = 0; i < int(groups.size()); ++i)
        all[i] = i;
    const auto [sql, params] = serverUpdate(groups, all, rules);
    // The state goes with the queued statement: it is read into whenever the queue is sent.
    db.scanDeferred(sql, params, [state = m_state](const Db::RawRow &r) { readServerRow(state->groups, r); },
                    [state = m_state] { state->read = true; });
}

std::vector<PostedRow> PostLines(Db::Connection &db, const std::vector<StockMove> &moves, bool add,
                                 const QString &actionWord, const Rules &rules, const MoveCheck &check)
{
    return QueuedLines(db, moves, add, actionWord, rules).finish(check);
}

std::vector<PostedRow> QueuedLines::finish(const MoveCheck &check)
{
    Db::Connection &db = m_state->db;
    const std::vector<StockMove> &moves = m_state->moves;
    const Rules &rules = m_state->rules;
    const QString &actionWord = m_state->actionWord;
    std::vector<KeyGroup> &groups = m_state->groups;
    const double sign = m_state->add ? 1.0 : -1.0;
    std::vector<PostedRow> posted(moves.size());
    if (groups.empty())
        return posted;
    const bool server = db.kind() == Db::Kind::PostgreSQL;
    if (server) {
        if (!m_state->read)
            db.sendDeferred(); // the update, unless a statement since has taken it along
        appendMissingServer(db, groups, rules);
    }

    // Each line's row from what the updates returned: the row before the bill is the returned
    // one less the sums, and the lines are replayed on it in their order.
    struct Running {
        double KCSL, KYSL, KCJE, CBJJ;
        bool first = true;
    };
    std::vector<Running> running(groups.size());
    std::vector<int> groupOf(moves.size());
    for (int gi = 0; gi < int(groups.size()); ++gi) {
        const KeyGroup &g = groups[gi];
        if (!g.returned)
            throw Db::Error(QStringLiteral("库存记录写入失败！"));
        for (int m : g.moves)
            groupOf[m] = gi;
        const bool keptCost = !g.folded() || scale4(g.KCSL) <= 0;
        running[gi] = {scale4(g.KCSL - g.quantity), scale4(g.KYSL - g.quantity - g.available), scale4(g.KCJE - g.amount),
                       keptCost ? g.CBJJ : 0, true};
    }
    int refused = -1;
    for (int i = 0; i < int(moves.size()); ++i) {
        Running &r = running[groupOf[i]];
        PostedRow &p = posted[i];
        if (check) {
            // A line checked after a refused move is not reached: that refusal comes first.
            if (refused >= 0)
                break;
            const KeyGroup &g = groups[groupOf[i]];
            check(i, g.appended ? HeldRow() : g.held);
        }
        p.appended = r.first && groups[groupOf[i]].appended;
        r.first = false;
        p.availableBefore = r.KYSL;
        r.KCSL = scale4(r.KCSL + sign * moves[i].quantity);
        r.KYSL = scale4(r.KYSL + sign * (moves[i].quantity + moves[i].availableOnly));
        r.KCJE = scale4(r.KCJE + sign * moves[i].amount);
        if (r.KCSL > 0)
            r.CBJJ = DMForm::RoundTo(rules.priceDecimals, QStringLiteral("成本均价"), r.KCJE / r.KCSL);
        p.KCSL = r.KCSL;
        p.KYSL = r.KYSL;
        p.KCJE = r.KCJE;
        p.CBJJ = r.CBJJ;
        if (refused < 0 && !rules.allowNegative && r.KYSL < 0)
            refused = i;
    }
    if (refused >= 0)
        throw Db::Error(NegativeStockMessage(actionWord, posted[refused].availableBefore, rules.place));

    // The kept columns: a row (new, or holding another value) takes its last move's.
    for (const KeyGroup &g : groups) {
        if (g.keptMask() == 0)
            continue;
        QString sets;
        Db::Params params;
        for (int i = 0; i < kCopiedCount; ++i)
            if (g.kept[i] && (g.appended || !g.holds(i))) {
                sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) + copiedOrder().at(i) + QStringLiteral("=?");
                params << g.copied[i];
            }
        if (!sets.isEmpty())
            db.execDeferred(QStringLiteral("update KC_KCDTB set ") + sets
                                + QStringLiteral(" where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                            params + g.key);
    }

    // The rows whose stored cost is not the one the rule gives (a cost kept through a line in
    // between, or the database's rounding of a half the program rounds the other way).
    std::vector<int> corrections;
    for (int gi = 0; gi < int(groups.size()); ++gi) {
        const double stored = groups[gi].CBJJ, wanted = running[gi].CBJJ;
        if (server ? scale4(stored) != scale4(wanted) : stored != wanted)
            corrections.push_back(gi);
    }
    if (corrections.empty())
        return posted;
    if (server) {
        QVariantList parts[4], costs;
        for (int gi : corrections) {
            for (int k = 0; k < 4; ++k)
                parts[k] << groups[gi].key[k];
            costs << running[gi].CBJJ;
        }
        db.execDeferred(QStringLiteral("update KC_KCDTB k set CBJJ=u.v from unnest(?::text[],?::text[],?::text[],?::text[],"
                                       "?::numeric[]) as u(b,c,y,p,v) "
                                       "where k.BMBM=u.b and k.CKBM=u.c and k.YPBM=u.y and k.SCPH=u.p"),
                        {Db::arrayText(parts[0]), Db::arrayText(parts[1]), Db::arrayText(parts[2]), Db::arrayText(parts[3]),
                         Db::arrayText(costs)});
    } else {
        for (int gi : corrections)
            db.execDeferred(QStringLiteral("update KC_KCDTB set CBJJ=? where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                            Db::Params{running[gi].CBJJ} + groups[gi].key);
    }
    return posted;
}

PostedRow PostLine(Db::Connection &db, const StockMove &move, bool add, const QString &actionWord,
                   const Rules &rules)
{
    return PostLines(db, {move}, add, actionWord, rules).front();
}

QString StockDepartment(Db::Connection &db, const QString &department)
{
    const Db::Row row = db.first(QStringLiteral("select BM,LX,FL from BM_BM where BM=?"), {department});
    if (row.count() == 0)
        return department;
    return BLL_2::StockDepartment(department, &row);
}

HeldRow HeldRowFrom(const Db::RawRow &r, int first, bool fileKind)
{
    HeldRow held;
    held.found = true;
    held.state = int(r.number(first));
    held.shelfLife = int(r.number(first + 1));
    if (!r.isNull(first + 2)) {
        const QString stored = r.text(first + 2);
        QDate day;
        QTime time;
        held.expires = r.dateTime(first + 2, day, time) ? QDateTime(day, time) : Db::toDateTime(stored);
        if (fileKind)
            held.storedExpiry = stored;
    }
    return held;
}

QPair<QString, QVariantList> StockDepartmentRead(const QString &department)
{
    // BLL_2::StockDepartment's rule; a department without its row is its own.
    return {QStringLiteral("coalesce((select case when LX='科室' then coalesce(FL,'') else BM end from BM_BM where BM=?),?)"),
            {department, department}};
}

CopiedColumns ReceiptCopies(const RowSet &header, const RowSet &lines, int row)
{
    return ReceiptCopies(ReceiptHeaderCopies(header), lines, row);
}

CopiedColumns ReceiptHeaderCopies(const RowSet &header)
{
    const QString dateText = Db::storedDateTimeText(header.value(0, QStringLiteral("RQ")));
    const QVariant date = dateText.isNull() ? QVariant() : QVariant(dateText);
    return {{QStringLiteral("DWBM"), header.value(0, QStringLiteral("DWBM"))},
            {QStringLiteral("DWMC"), header.value(0, QStringLiteral("DWMC"))},
            {QStringLiteral("RKRQ"), date},
            {QStringLiteral("YHRQ"), date}};
}

CopiedColumns ReceiptCopies(const CopiedColumns &headerCopies, const RowSet &lines, int row)
{
    CopiedColumns copies = headerCopies;
    copies << qMakePair(QStringLiteral("SCRQ"), lines.value(row, QStringLiteral("SCRQ")))
           << qMakePair(QStringLiteral("YXQX"), lines.value(row, QStringLiteral("YXQX")))
           << qMakePair(QStringLiteral("YXQZ"), lines.value(row, QStringLiteral("YXQZ")))
           << qMakePair(QStringLiteral("HWBH"), lines.value(row, QStringLiteral("HWBH")))
           << qMakePair(QStringLiteral("BZ"), lines.value(row, QStringLiteral("BZ")));
    return copies;
}

CopiedColumns OpeningStockCopies(const RowSet &lines, int row)
{
    return {{QStringLiteral("SCRQ"), lines.value(row, QStringLiteral("SCRQ"))},
            {QStringLiteral("YXQX"), lines.value(row, QStringLiteral("YXQX"))},
            {QStringLiteral("YXQZ"), lines.value(row, QStringLiteral("YXQZ"))},
            {QStringLiteral("HWBH"), lines.value(row, QStringLiteral("HWBH"))}};
}

StockMove ReturnLineMove(const RowSet &lines, int row, const QString &department, const QString &amountColumn)
{
    const auto text = [&](const QString &field) { return lines.value(row, field).toString(); };
    const auto date = [&](const QString &field) {
        const QDateTime d = Db::toDateTime(lines.value(row, field));
        return d.isValid() ? QVariant(d) : QVariant();
    };
    StockMove move;
    move.department = department;
    move.warehouseCode = text(QStringLiteral("CKBM"));
    move.warehouseName = text(QStringLiteral("CKMC"));
    move.drugCode = text(QStringLiteral("YPBM"));
    move.batch = text(QStringLiteral("SCPH"));
    move.quantity = lines.value(row, QStringLiteral("SL")).toDouble();
    move.amount = lines.value(row, amountColumn).toDouble();
    const QString made = QStringLiteral("SCRQ"), shelfLife = QStringLiteral("YXQX"), expiry = QStringLiteral("YXQZ");
    move.copied.reserve(3);
    move.copied << qMakePair(made, date(made)) << qMakePair(shelfLife, lines.value(row, shelfLife))
                << qMakePair(expiry, date(expiry));
    return move;
}

} // namespace StockPosting
