/*
 * Turns a summary report's conditions into one bound SQL statement and keeps the rows it returns
 * in a table in memory. Filter collects clause text and values side by side, and Statement::build
 * puts the period's two values ahead of them, so that placeholders and parameters stay in step.
 * ResultTable takes rows in by append or merge and finds a row again through a hash from key text
 * to row number. finish adds the totals row; after it rank and showOnly may reorder or hide rows,
 * and both rebuild the hash because row numbers change under them.
 */
#include "ReportFrame.h"

#include "DataModule.h"
#include "GridRules.h"
#include "Rights.h"

#include <cmath>

namespace ReportFrame {

// BETWEEN includes both ends, so the last day needs its final second: with "2024-03-31 23:59:59" a
// bill of 31 March, 15:20, is inside the range, while the bare date would sort before it. Bare
// dates suit a column that holds no time.
Period Period::of(const QDate &from, const QDate &to, bool bareDates)
{
    const QString f = from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString t = to.toString(QStringLiteral("yyyy-MM-dd"));
    if (bareDates)
        return {f, t};
    return {f + QStringLiteral(" 00:00:00"), t + QStringLiteral(" 23:59:59")};
}

// ---- Filter ------------------------------------------------------------------------------------

Filter &Filter::condition(const SqlCondition &condition)
{
    // An empty condition must add nothing, since " and ()" is not valid SQL.
    if (!condition.isEmpty()) {
        m_sql.text += QStringLiteral(" and (") + condition.text + QLatin1Char(')');
        m_sql.params += condition.params;
    }
    return *this;
}

Filter &Filter::department(const QString &column, const QString &code)
{
    // Clause and values go in together. Markers are matched by position, so a clause without its
    // values would shift those of the conditions after it.
    const ScopeClause scope = DMForm::DepartmentChoiceClause(column, code);
    m_sql.text += scope.clause;
    m_sql.params += scope.params;
    return *this;
}

Filter &Filter::drugVisibility(const QString &column)
{
    // The null test is needed because null<>'*' is unknown in SQL, not true, and unmarked drugs
    // would drop out with the marked ones.
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP")))
        m_sql.text += QStringLiteral(" and (%1 is null or %1<>'*')").arg(column);
    return *this;
}

Filter &Filter::codePrefix(const QString &column, const QString &code)
{
    // Code "01" binds "01%", which matches 01, 0102 and 010203. The code is escaped before the %
    // is appended, so that only this last % acts as a wildcard.
    if (!code.isEmpty() && code != QLatin1String("%")) {
        m_sql.text += QStringLiteral(" and %1 like ? escape '\\'").arg(column);
        m_sql.params << Db::escapeLike(code) + QLatin1Char('%');
    }
    return *this;
}

Filter &Filter::contains(const QString &column, const QString &text)
{
    if (!text.isEmpty()) {
        m_sql.text += QStringLiteral(" and %1 like ? escape '\\'").arg(column);
        m_sql.params << QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    }
    return *this;
}

Filter &Filter::equals(const QString &column, const QString &value)
{
    if (!value.isEmpty() && value != QLatin1String("%") && value != QStringLiteral("全部")) {
        m_sql.text += QStringLiteral(" and %1=?").arg(column);
        m_sql.params << value;
    }
    return *this;
}

// The text must bring its own leading " and " and hold no ? marker, because no value is added with
// it.
Filter &Filter::text(const QString &text)
{
    m_sql.text += text;
    return *this;
}

// ---- Grouping ----------------------------------------------------------------------------------

Grouping Grouping::columns(const QString &name, const QString &code, const QString &label, const QString &table,
                           const QString &join)
{
    return {name, code, label, table, join, false};
}

Grouping Grouping::day(const Db::Dialect &dialect, const QString &name, const QString &column)
{
    const QString e = dialect.dateText(column);
    return {name, e, e, {}, {}, true};
}

Grouping Grouping::month(const Db::Dialect &dialect, const QString &name, const QString &column)
{
    // The first seven characters of "2024-03-15" are "2024-03".
    const QString e = QStringLiteral("substr(%1,1,7)").arg(dialect.dateText(column));
    return {name, e, e, {}, {}, true};
}

// ---- Statement ---------------------------------------------------------------------------------

SqlCondition Statement::build(const Period &period, const Filter &filter) const
{
    SqlCondition s;
    // The where text has to hold at least one condition, as the date clause that follows it starts
    // with " and ".
    s.text = select + QStringLiteral("\nwhere ") + where;
    if (!auditedColumn.isEmpty())
        s.text += QStringLiteral(" and %1='T'").arg(auditedColumn);
    s.text += QStringLiteral(" and %1 between ? and ?\n").arg(dateColumn);
    // The period comes first because its markers stand before the filter's. A ? inside select or
    // where would take these values instead.
    s.params << period.from << period.to;
    s += filter.sql();
    if (!groupBy.isEmpty())
        s.text += QStringLiteral(" group by ") + groupBy;
    if (!orderBy.isEmpty())
        s.text += QStringLiteral(" order by ") + orderBy;
    return s;
}

// ---- ResultTable -------------------------------------------------------------------------------

namespace {

// The limit is half of the fourth decimal that kept() stores: 0.00004 counts as zero, 0.0001 does
// not. A null cell counts as zero too.
bool isZero(const QVariant &v) { return v.isNull() || std::abs(v.toDouble()) < 0.00005; }

// Index entries and lookups both pass through here, so a date key has one text form on either
// side.
QString keyText(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return Db::dateTimeText(v.toDateTime());
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// A statement's value as the field stores it: numbers as numbers, keys as their text.
QVariant cellValue(const RowSetModel &model, const QString &field, const QVariant &v)
{
    const DataField *f = model.field(field);
    // A null stays null instead of turning into 0 or an empty text.
    if (v.isNull() || !f)
        return v;
    if (isNumericKind(f->kind))
        return kept(v.toDouble());
    if (f->kind == FieldKind::Text)
        return keyText(v);
    return v;
}

} // namespace

// 0.126 gives 12.6 + 0.5 = 13.1, cut to 13, so 0.13. Below zero the cut goes the other way than in
// kept(): -0.126 gives -12.1, cut to -12, so -0.12.
double twoDecimals(double value) { return std::trunc(value * 100 + 0.5) / 100; }

// Removes the noise of binary sums: 0.1 + 0.2 is stored as 0.3, not 0.30000000000000004.
double kept(double value) { return std::round(value * 10000) / 10000; }

void ResultTable::define(const std::vector<Column> &columns, bool ranked)
{
    const bool costsHidden = FormDM->GlobalSettings.CostsHidden;
    m_model.setClientDataSet(true);
    for (const Column &c : columns) {
        // A hidden cost column is still created and filled, so derived columns and totals can go
        // on using it.
        DMForm::AddField(m_model, c.name, c.label, c.kind, c.size, c.width, c.visible && !(c.cost && costsHidden));
        // Only the display is cut to two decimals; the cells hold four.
        if (DataField *f = m_model.field(c.name); f && isNumericKind(f->kind))
            f->displayFormat = f->editFormat = QStringLiteral("0.00");
    }
    if (ranked) {
        DMForm::AddField(m_model, QStringLiteral("IsMC"), QStringLiteral("名次"), FieldKind::Integer, 0, 4, true);
        DMForm::AddField(m_model, QStringLiteral("Sort"), QString(), FieldKind::Integer, 0, 0, false);
    }
    // A key set by setKey before this call is kept; otherwise the first column becomes the key.
    if (m_key.isEmpty() && !columns.empty())
        m_key = columns.front().name;
    m_model.open();
}

// Fields and key stay, so the same table can take the next run. The rows set aside by a display
// filter must go as well, or the next showOnly would bring back those of the former run.
void ResultTable::clear()
{
    m_model.setSort(QString());
    m_model.clearRows();
    m_index.clear();
    m_finished = false;
    m_allRows.clear();
    m_filtered = false;
}

// The key is read from the stored cell, so the row must be filled before this call. With a
// duplicate key the later row replaces the earlier one in the index.
void ResultTable::indexRow(int row) { m_index.insert(keyText(m_model.value(row, m_key)), row); }

int ResultTable::rowOfKey(const QString &key) { return m_index.value(key, -1); }

void ResultTable::append(const Db::Rows &rows, const QStringList &fields)
{
    for (const Db::Row &r : rows) {
        const int row = m_model.appendRow();
        for (int i = 0; i < fields.size() && i < r.count(); ++i)
            m_model.setValue(row, fields[i], cellValue(m_model, fields[i], r.value(i)));
        indexRow(row);
    }
}

void ResultTable::merge(const Db::Rows &rows, const QStringList &descriptive, const QStringList &values, Merge mode)
{
    const int n = int(descriptive.size());
    for (const Db::Row &r : rows) {
        // The key goes through cellValue first so that it takes the form the stored cell has, such
        // as a number rounded to four decimals; otherwise equal keys could miss each other.
        int row = rowOfKey(keyText(cellValue(m_model, m_key, r.value(0))));
        if (row < 0) {
            row = m_model.appendRow();
            for (int i = 0; i < n && i < r.count(); ++i)
                m_model.setValue(row, descriptive[i], cellValue(m_model, descriptive[i], r.value(i)));
            // The index entry is made from the key field, so descriptive has to include it. Later
            // result rows with the same key then land on this row.
            indexRow(row);
        }
        for (int i = 0; i < values.size() && n + i < r.count(); ++i) {
            // A null from the statement counts as 0. With 100 in the cell, a value of 30 leaves 30
            // on Write, 130 on Add and 70 on Subtract.
            const double v = r.value(n + i).toDouble();
            if (mode == Merge::Write)
                m_model.setValue(row, values[i], kept(v));
            else if (mode == Merge::Add)
                m_model.setValue(row, values[i], kept(number(row, values[i]) + v));
            else
                m_model.setValue(row, values[i], kept(number(row, values[i]) - v));
        }
    }
}

// Has to run before finish: afterwards the loop would reach the totals row as well.
void ResultTable::derive(const std::function<void(RowSetModel &, int)> &rule)
{
    for (int row = 0; row < m_model.rowCount(); ++row)
        rule(m_model, row);
}

void ResultTable::finish(const QStringList &summed, const QString &labelField, const QString &label,
                         const std::function<void(RowSetModel &, int)> &totalsRule)
{
    std::vector<double> totals(size_t(summed.size()), 0.0);
    const bool ranked = m_model.indexOfField(QStringLiteral("Sort")) >= 0;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        for (int i = 0; i < summed.size(); ++i) {
            const QVariant v = m_model.value(row, summed[i]);
            // Added before the cell is emptied, so that amounts too small to show still count in
            // the total.
            totals[size_t(i)] += v.toDouble();
            if (isZero(v))
                m_model.setValue(row, summed[i], QVariant());
        }
        if (ranked)
            m_model.setValue(row, QStringLiteral("Sort"), 1);
    }
    // The totals row is not put in the index, so no key leads to it here.
    const int row = m_model.appendRow();
    m_model.setValue(row, labelField, label);
    for (int i = 0; i < summed.size(); ++i)
        if (const double t = kept(totals[size_t(i)]); std::abs(t) >= 0.00005)
            m_model.setValue(row, summed[i], t);
    if (ranked)
        m_model.setValue(row, QStringLiteral("Sort"), 0);
    if (totalsRule)
        totalsRule(m_model, row);
    m_finished = true;
    m_model.setCurrentRow(0);
}

// Ranks come from an ascending sort read from its end. Values 10, 30 and 20 sort as totals, 10,
// 20, 30; counting upwards from the last row gives 30 rank 1, 20 rank 2 and 10 rank 3. Equal
// values get consecutive ranks, not a shared one. Needs the Sort values that finish sets.
void ResultTable::rank(const QString &keyField, const QString &codeField)
{
    m_model.setSort(QStringLiteral("Sort,") + keyField);
    if (keyField.compare(codeField, Qt::CaseInsensitive) != 0) {
        int count = 0;
        for (int row = m_model.rowCount() - 1; row >= 0; --row) {
            ++count;
            if (m_model.value(row, QStringLiteral("Sort")).toInt() == 1)
                m_model.setValue(row, QStringLiteral("IsMC"), count);
        }
        m_model.setSort(QStringLiteral("IsMC"));
    }
    // The index found rows by their old places.
    m_index.clear();
    for (int row = 0; row < m_model.rowCount(); ++row)
        if (row != totalsRow())
            indexRow(row);
    m_model.setCurrentRow(m_model.rowCount() > 0 ? 0 : -1);
}

void ResultTable::showOnly(const std::function<bool(const RowSetModel &, int)> &accepts)
{
    const int fields = m_model.fieldCount();
    if (m_filtered) {
        // Every row back, in the order they were kept, before the new filter looks at them.
        m_model.clearRows();
        for (const auto &values : m_allRows) {
            const int row = m_model.appendRow();
            for (int f = 0; f < fields; ++f)
                m_model.setValue(row, m_model.fieldAt(f).name, values[size_t(f)]);
        }
        m_allRows.clear();
        m_filtered = false;
    }
    if (accepts) {
        std::vector<std::vector<QVariant>> shown;
        // The values of rejected rows are copied too, because clearRows below empties the model
        // and this copy is then their only source.
        for (int row = 0; row < m_model.rowCount(); ++row) {
            std::vector<QVariant> values(static_cast<size_t>(fields));
            for (int f = 0; f < fields; ++f)
                values[size_t(f)] = m_model.value(row, m_model.fieldAt(f).name);
            if (accepts(m_model, row))
                shown.push_back(values);
            m_allRows.push_back(std::move(values));
        }
        m_filtered = true;
        m_model.clearRows();
        for (const auto &values : shown) {
            const int row = m_model.appendRow();
            for (int f = 0; f < fields; ++f)
                m_model.setValue(row, m_model.fieldAt(f).name, values[size_t(f)]);
        }
    }
    // The rows were appended again in copied order, so the current sort is applied once more
    // before they are indexed by position.
    const QString sort = m_model.sort();
    if (!sort.isEmpty())
        m_model.setSort(sort);
    m_index.clear();
    for (int row = 0; row < m_model.rowCount(); ++row)
        indexRow(row);
    m_model.setCurrentRow(m_model.rowCount() > 0 ? 0 : -1);
}

int ResultTable::totalsRow() const
{
    if (!m_finished)
        return -1;
    // Sorting can move the totals row, so it is searched by its Sort value. The null test matters
    // because a null also converts to 0. Without a Sort field the last row is taken.
    if (m_model.indexOfField(QStringLiteral("Sort")) >= 0) {
        for (int row = 0; row < m_model.rowCount(); ++row)
            if (!m_model.value(row, QStringLiteral("Sort")).isNull() && m_model.value(row, QStringLiteral("Sort")).toInt() == 0)
                return row;
        return -1;
    }
    return m_model.rowCount() - 1;
}

double ResultTable::number(int row, const QString &field) const { return m_model.value(row, field).toDouble(); }

} // namespace ReportFrame
