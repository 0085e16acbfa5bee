#include "QueryConditions.h"

#include "DataModule.h"
#include "IniFile.h"
#include "Rights.h"

#include <QRegularExpression>

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

const QString kPublic = QStringLiteral("PUBLIC");

bool isColumn(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(text).hasMatch();
}

bool isLookup(const QString &kind) { return kind.startsWith(QLatin1String("Lookup")); }

/// The code of a kept look-up row: an older program kept "ZD = 'code'" (or "ZD like 'code%'"),
/// whose literal is read back here as a value; this one keeps the code itself.
QString keptCode(const QString &field, const QString &kind, const QString &z2)
{
    static const QRegularExpression old(QStringLiteral("^\\s*(\\S+)\\s*(=|like)\\s*'((?:[^']|'')*)'\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString code = z2;
    const QRegularExpressionMatch m = old.match(z2);
    if (m.hasMatch() && m.captured(1).compare(field, Qt::CaseInsensitive) == 0)
        code = m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (kind == QLatin1String("Lookup4") && code.endsWith(QLatin1Char('%')))
        code.chop(1);
    return code;
}

/// The value a kept row binds, from what it shows or, for codes, from its Z2.
QString keptValue(const QueryConditions::Item &item, const QString &shown, const QString &z2)
{
    const QString &kind = item.kind;
    if (kind == QLatin1String("string") || kind == QLatin1String("numeric") || kind == QLatin1String("date")
        || kind == QLatin1String("Lookup3"))
        return shown;
    return keptCode(item.field, kind, z2);
}

/// The piece of one kept row: the item's column, the operator and the bound value.
SqlCondition pieceOf(const QueryConditions::Item &item, const QueryConditions::Kept &kept, const QString &column)
{
    SqlCondition c;
    if (!isColumn(column))
        return c;
    const QString &kind = item.kind;
    if (kind == QLatin1String("numeric")) {
        bool ok = false;
        const double v = kept.value.toDouble(&ok);
        if (!ok || (kept.op != QLatin1String("=") && kept.op != QLatin1String("<") && kept.op != QLatin1String(">")))
            return c;
        c.text = column + kept.op + QStringLiteral("?");
        c.params << v;
    } else if (kind == QLatin1String("date")) {
        const QDateTime at = QDateTime::fromString(kept.value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid() || (kept.op != QLatin1String(">=") && kept.op != QLatin1String("<=")))
            return c;
        c.text = column + ' ' + kept.op + QStringLiteral(" ?");
        c.params << at;
    } else if (kind == QLatin1String("string")) {
        // The text is matched literally: its "%" and "_" are no wildcards.
        c.text = db().dialect().likeCaseless(column);
        c.params << QLatin1Char('%') + Db::escapeLike(kept.value) + QLatin1Char('%');
    } else if (kind == QLatin1String("Lookup4")) {
        // The code and everything below it.
        c.text = column + QStringLiteral(" like ? escape '\\'");
        c.params << Db::escapeLike(kept.value) + QLatin1Char('%');
    } else {
        c.text = column + QStringLiteral(" = ?");
        c.params << kept.value;
    }
    return c;
}

QueryConditions::Item itemOfRow(const Db::Row &r)
{
    return {r.text("XM"), r.text("LX"), r.text("ZD"), r.text("Z1"), r.text("Z2")};
}

} // namespace

QueryConditions::QueryConditions(const QString &reportKey)
    : m_key(reportKey.trimmed().isEmpty() ? kPublic : reportKey.trimmed())
{
    for (const Db::Row &r : db().select(QStringLiteral("select * from GG_CXXM where BB=? order by XH"), {m_key}))
        m_items.push_back(itemOfRow(r));
    readKept();
}

QueryConditions::QueryConditions(const QString &reportKey, const QVector<Field> &fields)
    : m_key(reportKey.trimmed().isEmpty() ? kPublic : reportKey.trimmed())
{
    QVector<Item> shared;
    for (const Db::Row &r : db().select(QStringLiteral("select * from GG_CXXM where BB=? order by XH"), {kPublic}))
        shared.push_back(itemOfRow(r));
    for (const Field &f : fields) {
        if (f.label.isEmpty() || f.label == QStringLiteral("单位"))
            continue;
        for (const Item &s : shared)
            if (s.caption.contains(f.label)) {
                m_items.push_back({f.label, s.kind, s.field.isEmpty() ? f.name : s.field, s.table, s.choices});
                break;
            }
    }
    readKept();
}

void QueryConditions::readKept()
{
    m_autoSave = autoSaveEnabled()
        && FormDM->DefaultIni->ReadBool(QStringLiteral("CX_TJ"), QStringLiteral("AutoSave"), false);
    for (const Db::Row &r : db().select(QStringLiteral("select * from GG_CXTJ where CZYBM=? and BB=? order by XH"),
                                        {FormDM->SessionOperator.Code, m_key})) {
        Kept k{r.text("XM"), r.text("FH"), r.text("Z1"), r.text("Z2")};
        if (const Item *it = itemOf(k.item))
            k.value = keptValue(*it, k.shown, k.value);
        m_kept.push_back(k);
    }
}

int QueryConditions::itemIndex(const QString &caption) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].caption == caption)
            return i;
    return -1;
}

QVector<QueryConditions::Choice> QueryConditions::choices(int item) const
{
    QVector<Choice> out;
    if (item < 0 || item >= m_items.size())
        return out;
    const Item &it = m_items[item];
    if (it.kind == QLatin1String("Lookup1")) {
        // Only pieces closed by ";" are offered.
        const QStringList pieces = it.choices.split(QLatin1Char(';'));
        for (int i = 0; i + 1 < pieces.size(); ++i) {
            const int dash = pieces[i].indexOf(QLatin1Char('-'));
            out.push_back(dash < 0 ? Choice(pieces[i], QString()) : Choice(pieces[i].left(dash), pieces[i].mid(dash + 1)));
        }
        return out;
    }
    if (!isLookup(it.kind))
        return out;
    QString sql = QStringLiteral("select * from ") + db().dialect().checkedIdent(it.table)
        + QStringLiteral(" where QY_FLAG='T'");
    Db::Params params;
    const QString upper = it.table.toUpper();
    if (upper == QLatin1String("BM_BM") || upper == QLatin1String("BM_YG")) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(
            upper == QLatin1String("BM_BM") ? QStringLiteral("BM") : QStringLiteral("BMBM"), QStringLiteral("and"));
        sql += scope.clause;
        params = scope.params;
    }
    for (const Db::Row &r : db().select(sql + QStringLiteral(" order by BM"), params)) {
        QString name = r.text("MC");
        if (it.kind == QLatin1String("Lookup4"))
            name = QString(4 * r.integer("CC"), QLatin1Char(' ')) + name;
        out.push_back({r.text("BM"), name});
    }
    return out;
}

bool QueryConditions::add(int item, const QString &value, const QString &op, const QDate &from, const QDate &to)
{
    if (item < 0 || item >= m_items.size())
        return false;
    const Item &it = m_items[item];
    const QString v = value.trimmed();
    if (it.kind == QLatin1String("date")) {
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
        m_kept.push_back({it.caption, QStringLiteral("包含"), v, v});
    } else if (it.kind == QLatin1String("choice1") || it.kind == QLatin1String("choice2")) {
        const QString table = it.kind == QLatin1String("choice1") ? QStringLiteral("BM_WLDW") : QStringLiteral("BM_YP");
        const QVariant name = db().scalar(QStringLiteral("select MC from ") + table + QStringLiteral(" where BM=?"), {v});
        if (!name.isValid() || name.isNull())
            return false;
        m_kept.push_back({it.caption, QStringLiteral("="), name.toString(), v});
    } else if (isLookup(it.kind)) {
        // `value` is the chosen code; the row shows its name.
        QString shown;
        bool known = false;
        for (const Choice &c : choices(item))
            if (c.first == v) {
                shown = c.second.trimmed();
                known = true;
            }
        if (!known)
            return false;
        if (it.kind == QLatin1String("Lookup4"))
            m_kept.push_back({it.caption, QStringLiteral("属于"), shown, v});
        else if (it.kind == QLatin1String("Lookup3"))
            m_kept.push_back({it.caption, QStringLiteral("="), shown, shown});
        else
            m_kept.push_back({it.caption, QStringLiteral("="), shown, v});
    } else {
        return false;
    }
    return true;
}

void QueryConditions::remove(int row)
{
    if (row >= 0 && row < m_kept.size())
        m_kept.removeAt(row);
}

const QueryConditions::Item *QueryConditions::itemOf(const QString &caption) const
{
    for (const Item &it : m_items)
        if (it.caption == caption)
            return &it;
    return nullptr;
}

SqlCondition QueryConditions::condition(const QHash<QString, QString> &columns) const
{
    SqlCondition out;
    for (const Kept &k : m_kept) {
        const Item *it = itemOf(k.item);
        if (!it)
            continue;
        const SqlCondition piece = pieceOf(*it, k, columns.value(it->field.toUpper(), it->field));
        if (piece.isEmpty())
            continue;
        if (!out.isEmpty())
            out.text += QStringLiteral(" and ");
        out += piece;
    }
    return out;
}

SqlCondition QueryConditions::confirm(const QHash<QString, QString> &columns)
{
    try {
        Db::Transaction tx(db());
        db().exec(QStringLiteral("delete from GG_CXTJ where CZYBM=? and BB=?"), {FormDM->SessionOperator.Code, m_key});
        if (m_autoSave)
            for (int i = 0; i < m_kept.size(); ++i)
                db().exec(QStringLiteral("insert into GG_CXTJ(CZYBM,BB,XH,XM,FH,Z1,Z2) values(?,?,?,?,?,?,?)"),
                          {FormDM->SessionOperator.Code, m_key, i + 1, m_kept[i].item, m_kept[i].op,
                           m_kept[i].shown, m_kept[i].value});
        tx.commit();
    } catch (const Db::Error &) {
        // The conditions shown still apply; only keeping them failed.
    }
    FormDM->DefaultIni->WriteBool(QStringLiteral("CX_TJ"), QStringLiteral("AutoSave"), m_autoSave);
    return condition(columns);
}
