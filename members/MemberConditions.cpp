/*
 * Turns the query rows an operator picks into one SQL condition with bound values. The constructor
 * loads the items defined for the report key and the rows this operator kept earlier; choices()
 * offers the codes of a lookup item, and add() checks an entry before appending it to the kept
 * rows. A kept row names its item by caption alone, so condition() looks up column and kind again
 * each time it builds the SQL. confirm() rewrites the stored rows and returns that condition.
 */
#include "MemberConditions.h"

#include "DataModule.h"
#include "IniFile.h"
#include "Rights.h"

#include <QRegularExpression>

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

// Column and table names are read from table rows and concatenated into SQL, where a parameter
// cannot stand in for them. A name has to start with a letter or underscore: "BM_WLDW.SR" passes,
// "a b" does not.
bool isIdentifier(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    return re.match(text).hasMatch();
}

/// The piece of one kept row: the item's column, the operator and the bound value.
SqlCondition pieceOf(const MemberConditions::Item &item, const MemberConditions::Kept &kept)
{
    SqlCondition c;
    // An empty condition means the row is refused; condition() skips it, so one unusable row does
    // not spoil the whole query.
    if (!isIdentifier(item.field))
        return c;
    const QString &kind = item.kind;
    if (kind == QLatin1String("numeric")) {
        // The operator becomes part of the SQL text. Rows loaded from GG_CXTJ did not pass through
        // add(), so the sign is tested here again.
        if (kept.op != QLatin1String("=") && kept.op != QLatin1String("<") && kept.op != QLatin1String(">"))
            return c;
        c.text = item.field + kept.op + QStringLiteral("?");
        c.params << kept.value.toDouble();
    } else if (kind == QLatin1String("date")) {
        if (kept.op != QLatin1String(">=") && kept.op != QLatin1String("<="))
            return c;
        c.text = item.field + ' ' + kept.op + QStringLiteral(" ?");
        // The pattern has to match the text add() builds for a date row, or the stored value no
        // longer parses.
        c.params << QDateTime::fromString(kept.value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (kind == QLatin1String("string") || kind == QLatin1String("Lookup4")) {
        // The value already carries its wildcards from add(): "%abc%" for a string, "01%" for a
        // Lookup4 code, which therefore also takes 0102.
        c.text = item.field + QStringLiteral(" like ?");
        c.params << kept.value;
    } else {
        c.text = item.field + QStringLiteral(" = ?");
        c.params << kept.value;
    }
    return c;
}

} // namespace

MemberConditions::MemberConditions(const QString &reportKey) : m_key(reportKey)
{
    // The order by XH fixes the index that choices() and add() take as `item`.
    for (const Db::Row &r : db().select(QStringLiteral("select * from GG_CXXM where BB=? order by XH"), {m_key}))
        m_items.push_back({r.text("XM"), r.text("LX"), r.text("ZD"), r.text("Z1"), r.text("Z2")});
    m_autoSave = FormDM->DefaultIni->ReadBool(QStringLiteral("CX_TJ"), QStringLiteral("AutoSave"), false);
    for (const Db::Row &r : db().select(QStringLiteral("select * from GG_CXTJ where CZYBM=? and BB=? order by XH"),
                                        {FormDM->SessionOperator.Code, m_key}))
        m_kept.push_back({r.text("XM"), r.text("FH"), r.text("Z1"), r.text("Z2")});
}

QVector<MemberConditions::Choice> MemberConditions::choices(int item) const
{
    QVector<Choice> out;
    if (item < 0 || item >= m_items.size())
        return out;
    const Item &it = m_items[item];
    if (it.kind == QLatin1String("Lookup1")) {
        // Only pieces closed by ";" are offered.
        const QStringList pieces = it.choices.split(QLatin1Char(';'));
        // "1-A;2-B;" splits into "1-A", "2-B" and an empty last piece, which the bound i + 1
        // leaves out. Without the final ";" 2-B would not be offered.
        for (int i = 0; i + 1 < pieces.size(); ++i) {
            const int dash = pieces[i].indexOf(QLatin1Char('-'));
            // The first dash separates code and name, so "1-A-B" gives "1" and "A-B". A piece
            // without a dash is a code with an empty name.
            out.push_back(dash < 0 ? Choice(pieces[i], QString()) : Choice(pieces[i].left(dash), pieces[i].mid(dash + 1)));
        }
        return out;
    }
    if (!it.kind.startsWith(QLatin1String("Lookup")) || !isIdentifier(it.table))
        return out;
    QString sql = QStringLiteral("select * from ") + it.table + QStringLiteral(" where QY_FLAG='T'");
    Db::Params params;
    const QString upper = it.table.toUpper();
    if (upper == QLatin1String("BM_BM") || upper == QLatin1String("BM_YG")) {
        // Departments and staff are narrowed to the operator's department scope. The column
        // holding the department differs between the two tables, and the clause is joined with
        // "and" because a where part already exists.
        const ScopeClause scope =
            DMForm::DepartmentScopeClause(upper == QLatin1String("BM_BM") ? QStringLiteral("BM") : QStringLiteral("BMBM"),
                                          QStringLiteral("and"));
        sql += scope.clause;
        params = scope.params;
    }
    for (const Db::Row &r : db().select(sql + QStringLiteral(" order by BM"), params)) {
        QString name = r.text("MC");
        // Indents by depth: CC 2 puts eight blanks before the name. add() trims them off before
        // keeping it.
        if (it.kind == QLatin1String("Lookup4"))
            name = QString(4 * r.integer("CC"), QLatin1Char(' ')) + name;
        out.push_back({r.text("BM"), name});
    }
    return out;
}

// Returns false and keeps nothing when the entry is refused. A date item ignores `value` and `op`
// and adds two rows, one for each bound.
bool MemberConditions::add(int item, const QString &value, const QString &op, const QDate &from, const QDate &to)
{
    if (item < 0 || item >= m_items.size())
        return false;
    const Item &it = m_items[item];
    const QString v = value.trimmed();
    if (it.kind == QLatin1String("date")) {
        // Each missing bound falls back to the working date on its own; with both missing the
        // range is that one day, from 00:00:00 to 23:59:59.
        const QDate a = from.isValid() ? from : FormDM->WorkDate, b = to.isValid() ? to : FormDM->WorkDate;
        const QString f = a.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        const QString t = b.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        m_kept.push_back({it.caption, QStringLiteral(">="), f, f});
        m_kept.push_back({it.caption, QStringLiteral("<="), t, t});
        return true;
    }
    if (v.isEmpty())
        return false;
    if (it.kind == QLatin1String("numeric")) {
        bool ok = false;
        v.toDouble(&ok);
        const QString sign = op.trimmed();
        if (!ok || (sign != QLatin1String("=") && sign != QLatin1String("<") && sign != QLatin1String(">")))
            return false;
        m_kept.push_back({it.caption, sign, v, v});
    } else if (it.kind == QLatin1String("string")) {
        m_kept.push_back({it.caption, QStringLiteral("包含"), v, QLatin1Char('%') + v + QLatin1Char('%')});
    } else if (it.kind.startsWith(QLatin1String("Lookup"))) {
        // `value` is the chosen code; the row shows its name.
        QString shown;
        bool known = false;
        for (const Choice &c : choices(item))
            if (c.first == v) {
                shown = c.second.trimmed();
                known = true;
            }
        // A code that choices() does not offer is refused, which also keeps out departments and
        // staff beyond the operator's scope.
        if (!known)
            return false;
        // Lookup4 matches by code prefix, so a category includes its subcategories; Lookup3
        // compares the column with the name instead of the code.
        if (it.kind == QLatin1String("Lookup4"))
            m_kept.push_back({it.caption, QStringLiteral("属于"), shown, v + QLatin1Char('%')});
        else if (it.kind == QLatin1String("Lookup3"))
            m_kept.push_back({it.caption, QStringLiteral("="), shown, shown});
        else
            m_kept.push_back({it.caption, QStringLiteral("="), shown, v});
    } else {
        return false;
    }
    return true;
}

void MemberConditions::remove(int row)
{
    if (row >= 0 && row < m_kept.size())
        m_kept.removeAt(row);
}

const MemberConditions::Item *MemberConditions::itemOf(const QString &caption) const
{
    for (const Item &it : m_items)
        if (it.caption == caption)
            return &it;
    return nullptr;
}

SqlCondition MemberConditions::condition() const
{
    SqlCondition out;
    for (const Kept &k : m_kept) {
        const Item *it = itemOf(k.item);
        if (!it)
            continue;
        const SqlCondition piece = pieceOf(*it, k);
        if (piece.isEmpty())
            continue;
        // Joined only after the piece proved usable, so a skipped row leaves no stray "and". A
        // date range becomes "X >= ? and X <= ?".
        if (!out.isEmpty())
            out.text += QStringLiteral(" and ");
        out += piece;
    }
    return out;
}

SqlCondition MemberConditions::confirm()
{
    try {
        Db::Transaction tx(db());
        // The delete runs even with auto-save off, which clears rows kept earlier. It shares a
        // transaction with the inserts, so the old rows are not given up before the new ones are
        // in.
        db().exec(QStringLiteral("delete from GG_CXTJ where CZYBM=? and BB=?"), {FormDM->SessionOperator.Code, m_key});
        if (m_autoSave)
            for (int i = 0; i < m_kept.size(); ++i)
                db().exec(QStringLiteral("insert into GG_CXTJ(CZYBM,BB,XH,XM,FH,Z1,Z2) values(?,?,?,?,?,?,?)"),
                          {FormDM->SessionOperator.Code, m_key, i + 1, m_kept[i].item, m_kept[i].op, m_kept[i].shown,
                           m_kept[i].value});
        tx.commit();
    } catch (const Db::Error &) {
        // The conditions shown still apply; only keeping them failed.
    }
    // Stands outside the try, so the switch is stored even when writing the rows failed.
    FormDM->DefaultIni->WriteBool(QStringLiteral("CX_TJ"), QStringLiteral("AutoSave"), m_autoSave);
    return condition();
}
