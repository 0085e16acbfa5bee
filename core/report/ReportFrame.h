#pragma once
// The report frame without widgets: what every summary report shares between its conditions and
// its grid. The period of a run, the standard conditions as bound values, the groupings, the
// summary statements in their three lines, and the in-memory result with its keyed merge, derived
// columns, totals row and ranking. A report window (forms/ReportWindow.h) holds one of each and
// runs its own statements on them.

#include "Database.h"
#include "RowSetModel.h"
#include "SqlCondition.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ReportFrame {

/// The texts of a run's date range, bound as the statements' two date values and shown by the
/// prints: "yyyy-MM-dd 00:00:00" and "yyyy-MM-dd 23:59:59", or the two dates alone.
struct Period {
    QString from, to;
    static Period of(const QDate &from, const QDate &to, bool bareDates = false);
};

/// The conditions a summary adds after its fixed ones, each part in the order it is added and
/// every value bound. Column names come from code.
class Filter {
public:
    /// The conditions dialog's condition, bracketed so that an "or" in it stays inside it.
    Filter &condition(const SqlCondition &condition);
    /// A department code selects it and every department whose code begins with it; "%" (or
    /// empty) limits to the operator's departments (nothing for "admin").
    Filter &department(const QString &column, const QString &code);
    /// Drugs marked '*' are left out for an operator without SEE_ALL_YP.
    Filter &drugVisibility(const QString &column = QStringLiteral("Y.BJ"));
    /// A hierarchical code (category, member level): the code and those below it; "%" or empty
    /// adds nothing.
    Filter &codePrefix(const QString &column, const QString &code);
    /// The column contains the text, matched literally; an empty text adds nothing.
    Filter &contains(const QString &column, const QString &text);
    /// Equality with a chosen value; "%", "全部" and empty add nothing.
    Filter &equals(const QString &column, const QString &value);
    /// Fixed code text without values (" and Z.WJS>0").
    Filter &text(const QString &text);

    const SqlCondition &sql() const { return m_sql; }

private:
    SqlCondition m_sql;
};

/// A grouping choice (汇总方式): the code and name expressions that are both selected first and
/// grouped by, the code table it joins and its join. Date groupings repeat one expression and
/// hide the name column.
struct Grouping {
    QString name;
    QString code, label;
    QString table, join;
    bool dateLike = false;

    QString expression() const { return code + QLatin1Char(',') + label; }
    /// A grouping by a code and a name column ("部门", "Z.BMBM", "Z.BMMC").
    static Grouping columns(const QString &name, const QString &code, const QString &label, const QString &table = {},
                            const QString &join = {});
    /// By the day of a date-time column (one row per day, whatever the time of the bills).
    static Grouping day(const Db::Dialect &dialect, const QString &name, const QString &column);
    /// By the month of a date-time column, "yyyy-MM".
    static Grouping month(const Db::Dialect &dialect, const QString &name, const QString &column);
};

/// One summary statement: "select <columns> from <tables>", "where <joins> and <date column>
/// between ? and ?" (audited bills only when `auditedColumn` is set), the filter, then "group by"
/// and "order by" where given.
struct Statement {
    QString select;
    QString where;
    QString auditedColumn = QStringLiteral("Z.SH");
    QString dateColumn = QStringLiteral("Z.RQ");
    QString groupBy;
    QString orderBy;

    SqlCondition build(const Period &period, const Filter &filter) const;
};

/// A column of a result table. Numbers are Bcd of the dataset's width; `cost` columns are
/// created hidden for an operator whose costs are hidden.
struct Column {
    QString name, label;
    FieldKind kind = FieldKind::Bcd;
    int size = 0;
    int width = 10;
    bool visible = true;
    bool cost = false;
};

/// How a further statement's values meet the row of their key.
enum class Merge {
    Write,    ///< into their own columns
    Subtract, ///< subtracted from the columns they name
    Add,      ///< added to what the columns already hold (an empty cell counts as 0)
};

/// The in-memory result of a summary over the caller's dataset. The first `keyColumns` fields of
/// a statement's row are the key and descriptive columns; the rows are found again by the key
/// (the first field) through an index, never by a query.
class ResultTable {
public:
    explicit ResultTable(RowSetModel &model) : m_model(model) {}

    /// Creates the fields in order (DMForm::AddField), cost columns hidden when costs are
    /// hidden, then, with `ranked`, `IsMC` 名次 and the hidden `Sort`; opens the dataset.
    void define(const std::vector<Column> &columns, bool ranked = false);
    /// The key field the merge looks rows up by.
    void setKey(const QString &field) { m_key = field; }
    const QString &key() const { return m_key; }
    /// Removes every row.
    void clear();

    /// Appends one row per result row: the row's columns in order into `fields`.
    void append(const Db::Rows &rows, const QStringList &fields);
    /// For each result row the row whose key equals the first column: found, its `values`
    /// columns are written or subtracted; missing, a row is appended with the first
    /// `descriptive.size()` columns in those fields and the values as on a found row (so a key
    /// seen only here shows negative net values when subtracted). The result's columns are the
    /// descriptive ones followed by the values.
    void merge(const Db::Rows &rows, const QStringList &descriptive, const QStringList &values, Merge mode);
    /// Runs `rule` on every data row (derived columns), before the totals.
    void derive(const std::function<void(RowSetModel &model, int row)> &rule);
    /// Closes the data rows: adds each of `summed` to its total, empties cells that are 0, sets
    /// `Sort` 1; then appends the totals row with `label` in `labelField`, each non-zero total,
    /// `Sort` 0, and runs `totalsRule` on it (ratios from the totals).
    void finish(const QStringList &summed, const QString &labelField, const QString &label,
                const std::function<void(RowSetModel &model, int row)> &totalsRule = {});
    /// A display filter: only the rows `accepts` passes are shown, the others are kept aside
    /// until the next filter (none: every row again) or `clear`. For a result already finished.
    void showOnly(const std::function<bool(const RowSetModel &model, int row)> &accepts);

    /// The ranking by `keyField` (the largest value gets 1, the totals row none and first); by
    /// the code field `codeField` the rows are ordered by it and the earlier ranks stay.
    void rank(const QString &keyField, const QString &codeField);

    /// The totals row; -1 before `finish`.
    int totalsRow() const;
    /// A numeric cell as a number (0 for an empty one).
    double number(int row, const QString &field) const;

    RowSetModel &model() { return m_model; }

private:
    int rowOfKey(const QString &key);
    void indexRow(int row);
    RowSetModel &m_model;
    QString m_key;
    QHash<QString, int> m_index;
    bool m_finished = false;
    std::vector<std::vector<QVariant>> m_allRows; ///< every row while a display filter is on
    bool m_filtered = false;
};

/// The two-decimal rule of ratios: × 100, + 0.5, the fraction cut toward zero, ÷ 100.
double twoDecimals(double value);
/// The value kept at the dataset's four decimals, so that sums of cents stay cents.
double kept(double value);

} // namespace ReportFrame
