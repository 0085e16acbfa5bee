/*
 * Turns a caption and a typed text into a condition: the caption selects columns, and each column
 * gives one LIKE test with its own bound parameter, joined by "or". Whoever combines such a group
 * with other conditions must bracket it and append its parameters in the order of the question
 * marks. The list functions run the result against the database, except in mode 1, where the drug
 * list is filtered in memory.
 */
#include "ListFilters.h"

#include "DataModule.h"
#include "DrugTextIndex.h"
#include "Rights.h"

namespace BLL_1 {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

struct CaptionColumn {
    const char *caption;
    const char *column;
};

const CaptionColumn kPartnerColumns[] = {
    {"编码", "BM"}, {"名称", "MC"}, {"地址", "DZ"}, {"电话", "DH"},     {"手机", "SJ"},
    {"传真", "CZ"}, {"简拼", "JP"}, {"生日", "SR"}, {"卡号", "CARD"}, {"状态", "STATE"},
};

const CaptionColumn kDrugColumns[] = {
    {"编码", "BM"},       {"条码", "TM"},       {"名称", "MC"},       {"简拼", "JP"},
    {"规格", "GG"},       {"剂型", "JXMC"},     {"通用名称", "TYMC"}, {"生产厂家", "SCCJ"},
    {"批准文号", "PZWH"}, {"货位编号", "HWBH"},
};

template <size_t N>
QString columnOf(const CaptionColumn (&table)[N], const QString &caption)
{
    for (const CaptionColumn &c : table)
        if (caption == QString::fromUtf8(c.caption))
            return QLatin1String(c.column);
    return {};
}

// The kind matters only for "全部"; a single caption is looked up in the whole table, so "生日" gives
// SR for any kind. An unknown caption gives no columns, and so no condition.
QStringList partnerColumns(const QString &caption, int kind)
{
    if (caption != QStringLiteral("全部")) {
        const QString c = columnOf(kPartnerColumns, caption);
        return c.isEmpty() ? QStringList() : QStringList{c};
    }
    QStringList all = {"BM", "MC", "DZ", "DH", "SJ", "CZ", "JP"};
    if (kind == 1)
        all << "CARD" << "STATE";
    else if (kind == 2)
        all << "SR";
    return all;
}

QStringList drugColumns(const QString &caption)
{
    if (caption != QStringLiteral("全部")) {
        const QString c = columnOf(kDrugColumns, caption);
        return c.isEmpty() ? QStringList() : QStringList{c};
    }
    QStringList all;
    for (const CaptionColumn &c : kDrugColumns)
        all << QLatin1String(c.column);
    return all;
}

// No letter folds to any character of the text: ASCII other than letters, letters without case
// (Chinese and the like) and decimal digits; any other character might be the lower case of one.
bool caseBlind(const QString &text)
{
    for (const QChar c : text) {
        // "250" and Chinese characters pass, "10mg" does not. Full-width punctuation fails too,
        // which costs only speed, because the text then takes the caseless test.
        if (c.unicode() < 0x80 ? c.isLetter()
                               : c.category() != QChar::Letter_Other && c.category() != QChar::Number_DecimalDigit)
            return false;
    }
    return true;
}

// The server's caseless LIKE folds both sides on every row; for a text without case its plain
// LIKE tests the same at a fraction of the cost.
QString likeTest(const QString &column, const QString &text)
{
    // The escape character named here must be the one Db::escapeLike puts before wildcards, or a
    // typed "%" would stop being literal.
    if (db().kind() == Db::Kind::PostgreSQL && caseBlind(text))
        return column + QStringLiteral(" like ? escape '\\'");
    return db().dialect().likeCaseless(column);
}

// `besideIndex`: the rows are narrowed through the drugs' index of characters and pairs already. The
// server would combine its trigram indexes of the columns with it, and their rows need every
// condition tested again, that index's dear array among them: the columns are given as
// expressions those indexes do not serve.
SqlCondition likeAny(const QStringList &columns, const QString &text, const QString &alias, bool besideIndex = false)
{
    SqlCondition c;
    // Callers check for this empty condition before adding brackets, since "()" would not be valid
    // SQL.
    if (text.isEmpty() || columns.isEmpty())
        return c;
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList tests;
    for (const QString &col : columns) {
        const bool expression = besideIndex && db().kind() == Db::Kind::PostgreSQL;
        // With alias "a", column MC becomes (a.MC||''): the same value, but no longer the plain
        // column an index is built on. A null stays null and still does not match.
        tests << likeTest(expression ? QLatin1Char('(') + prefix + col + QStringLiteral("||'')") : prefix + col, text);
        // The same pattern is bound once per column, because each test has its own question mark.
        c.params << pattern;
    }
    c.text = tests.join(QStringLiteral(" or "));
    return c;
}

} // namespace

QStringList PartnerFilterItems(int kind)
{
    QStringList items = {"全部", "编码", "名称", "地址", "电话", "手机", "传真", "简拼"};
    if (kind == 1)
        items << "卡号" << "状态";
    else if (kind == 2)
        items << "生日";
    return items;
}

SqlCondition PartnerFilterClause(const QString &fieldCaption, const QString &text, const QString &alias, int kind)
{
    return likeAny(partnerColumns(fieldCaption, kind), text, alias);
}

Db::Rows OpenPartnerList(const QString &fieldCaption, const QString &text, int partnerKind)
{
    // Kind 0 limits "全部" to the seven shared columns; partnerKind only selects DWLX.
    const SqlCondition clause = PartnerFilterClause(fieldCaption, text, QString(), 0);
    QString sql = QStringLiteral("select * from BM_WLDW where DWLX=?");
    Db::Params params{partnerKind};
    if (!clause.isEmpty()) {
        // "and" binds tighter than "or": without the brackets, partners of other kinds would match
        // through the later columns.
        sql += QStringLiteral(" and (") + clause.text + QLatin1Char(')');
        params += clause.params;
    }
    return db().select(sql + QStringLiteral(" order by BM"), params);
}

QStringList DrugFilterItems()
{
    return {"全部", "编码", "条码", "名称", "简拼", "规格", "剂型", "通用名称", "生产厂家", "批准文号", "货位编号"};
}

SqlCondition DrugFilterClause(const QString &fieldCaption, const QString &text, const QString &alias)
{
    return likeAny(drugColumns(fieldCaption), text, alias);
}

SqlCondition IndexedDrugFilterClause(const QString &fieldCaption, const QString &text, const QString &alias)
{
    const QStringList columns = drugColumns(fieldCaption);
    const SqlCondition like = likeAny(columns, text, alias);
    if (like.isEmpty())
        return like;
    SqlCondition narrowed = DrugTextIndex::candidates(db(), columns, text, alias);
    if (narrowed.isEmpty())
        return like;
    // The index only narrows the candidates; the LIKE test still decides, so the rows stay those
    // of the plain clause. Its parameters follow the index's own, as its text does.
    const SqlCondition tested = likeAny(columns, text, alias, true);
    narrowed += {QStringLiteral(" and (") + tested.text + QLatin1Char(')'), tested.params};
    return narrowed;
}

bool RowFilter::accepts(const Db::Row &row) const
{
    if (!isActive())
        return true;
    // A column the row does not have is skipped, so a row with none of the columns is rejected
    // while the filter is active.
    for (const QString &c : columns)
        if (row.has(c) && row.text(c).contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

Db::Rows DrugList::visibleRows() const
{
    Db::Rows out;
    for (const Db::Row &r : rows)
        if (filter.accepts(r))
            out.push_back(r);
    return out;
}

void OpenDrugList(const QString &fieldCaption, const QString &text, DrugList &query, int mode)
{
    if (mode == 1) {
        if (!query.open)
            return;
        // The rows themselves are not reduced, so each new text is tested against everything last
        // read, not against the previous matches. A caption without columns leaves the filter
        // inactive.
        query.filter = {};
        if (!text.isEmpty())
            query.filter = RowFilter{drugColumns(fieldCaption), text};
        return;
    }
    SqlCondition condition;
    const SqlCondition clause = DrugFilterClause(fieldCaption, text, QString());
    // Each part starts with " and ", so parts can be added in any combination; WhereFromCondition
    // drops the first one.
    if (!clause.isEmpty())
        condition += {QStringLiteral(" and (") + clause.text + QLatin1Char(')'), clause.params};
    // The null test is needed because null <> '*' is not true in SQL, and unmarked drugs would
    // vanish as well.
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP")))
        condition += {QStringLiteral(" and (BJ is null or BJ<>?)"), {QStringLiteral("*")}};
    if (mode == 2)
        condition += {QStringLiteral(" and QY_FLAG=?"), {QStringLiteral("T")}};
    QString where;
    WhereFromCondition(condition.text, where);
    query.rows = db().select(db().dialect().limit(QStringLiteral("select * from BM_YP") + where + QStringLiteral(" order by BM"), 50),
                             condition.params);
    // A filter left from mode 1 would otherwise hide rows of the new result.
    query.filter = {};
    query.open = true;
}

void WhereFromCondition(const QString &condition, QString &text)
{
    QString rest = condition.trimmed();
    if (rest.isEmpty())
        return;
    // Only the leading word goes: " and A=? and B=?" becomes a where clause on A=? and B=?, with
    // the inner "and" kept.
    if (rest.left(3).toLower() == QLatin1String("and"))
        rest = rest.mid(3);
    text = QStringLiteral(" where ") + rest;
}

} // namespace BLL_1
