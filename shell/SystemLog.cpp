/*
 * Serves the rows of GG_LOG to a view and holds them twice: the whole range last read from the
 * database, and the part of it that passes the text filter, which RowSetModel shows. Loading a
 * range, changing the filter and emptying the log all end in the same filtering step, so the shown
 * rows follow the current filter whichever ran last. The dates remembered by a load serve the
 * reload after a clearing and the printed page header.
 */
#include "SystemLog.h"

const QString SystemLog::kCaption = QStringLiteral("系统日志");

SystemLog::SystemLog(TFormDM &dm, QObject *parent) : RowSetModel(parent), m_dm(dm)
{
    struct Spec {
        const char *name, *label;
        FieldKind kind;
        int size, width;
    };
    // The order must stay that of the enum Column, because data() finds the time column by
    // comparing the column number with SJ. A new entry needs its enumerator at the same place.
    static const Spec specs[ColumnCount] = {
        {"BM", "员工编码", FieldKind::Text, 4, 10},
        {"MC", "员工名称", FieldKind::Text, 0, 10},
        {"SJ", "操作时间", FieldKind::DateTime, 0, 30},
        {"CONTENT", "操作内容", FieldKind::Text, 0, 30},
        {"COMPUTER_NAME", "计算机名称", FieldKind::Text, 0, 30},
        {"COMPUTER_IP", "计算机IP", FieldKind::Text, 0, 16},
    };
    for (const Spec &spec : specs) {
        DataField f;
        f.name = QLatin1String(spec.name);
        f.label = QString::fromUtf8(spec.label);
        f.kind = spec.kind;
        f.size = spec.size;
        f.displayWidth = spec.width;
        f.readOnly = true;
        if (spec.kind == FieldKind::DateTime)
            f.displayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        addField(f);
    }
    // The log is read-only: no typed or set value is ever stored (inserts and removals through
    // the model are refused by the base class).
    setChangeGuard([](int, const QString &, const QVariant &) { return false; });
}

QStringList SystemLog::filterFieldNames()
{
    return {QStringLiteral("全部"),   QStringLiteral("员工编码"),   QStringLiteral("员工名称"),
            QStringLiteral("操作内容"), QStringLiteral("计算机名称"), QStringLiteral("计算机IP")};
}

void SystemLog::load(const QDate &from, const QDate &to)
{
    const QString fromText = from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString toText = to.toString(QStringLiteral("yyyy-MM-dd"));
    // Both ends are included, so the same date given twice still covers that day from its first to
    // its last second.
    Db::Rows rows = m_dm.MainConnection.select(
        QStringLiteral("select * from GG_LOG where SJ between ? and ? order by ID"),
        {fromText + QStringLiteral(" 00:00:00"), toText + QStringLiteral(" 23:59:59")});
    // Nothing is changed until the query has returned, so an error thrown by select leaves the
    // former rows, dates and shown set in place.
    m_all = std::move(rows);
    m_fromText = fromText;
    m_toText = toText;
    m_loaded = true;
    applyFilter();
}

void SystemLog::setFilter(FilterField field, const QString &text)
{
    m_field = field;
    m_filter = text;
    applyFilter();
}

// With the filter "01", the code "0102" matches by OperatorCode and "1001" does not; under All the
// latter row is still shown if its name, content or computer columns contain "01".
bool SystemLog::matches(const Db::Row &r) const
{
    const auto contains = [this, &r](const char *column) {
        return r.text(QLatin1String(column)).contains(m_filter, Qt::CaseInsensitive);
    };
    const auto codeStarts = [this, &r] { return r.text(QStringLiteral("BM")).startsWith(m_filter, Qt::CaseInsensitive); };
    switch (m_field) {
    case All:
        return codeStarts() || contains("MC") || contains("CONTENT") || contains("COMPUTER_NAME")
               || contains("COMPUTER_IP");
    case OperatorCode: return codeStarts();
    case OperatorName: return contains("MC");
    case Content: return contains("CONTENT");
    case ComputerName: return contains("COMPUTER_NAME");
    case ComputerAddress: return contains("COMPUTER_IP");
    }
    return true;
}

// Starts from m_all each time, not from the rows shown now, so a shorter or different text brings
// rows back without a new query.
void SystemLog::applyFilter()
{
    if (m_filter.isEmpty()) {
        RowSetModel::load(m_all);
        return;
    }
    Db::Rows shown;
    for (const Db::Row &r : m_all)
        if (matches(r))
            shown.push_back(r);
    RowSetModel::load(shown);
}

bool SystemLog::mayClear(const QString &loginName) { return loginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0; }

// The dates do not limit the deletion, which empties the whole table; they only choose what to
// read afterwards if no range was loaded before. The right is tested first, so an operator without
// it is not even asked.
bool SystemLog::clearLog(const QDate &from, const QDate &to)
{
    if (!mayClear(m_dm.SessionOperator.LoginName))
        return false;
    if (!m_dm.prompter().askYesNo(QStringLiteral("您确信要清空日志吗(日志被清空后将不能再恢复)?"), QStringLiteral("提示：")))
        return false;
    m_dm.MainConnection.exec(QStringLiteral("delete from GG_LOG"));
    if (m_loaded)
        load(QDate::fromString(m_fromText, QStringLiteral("yyyy-MM-dd")),
             QDate::fromString(m_toText, QStringLiteral("yyyy-MM-dd")));
    else
        load(from, to);
    return true;
}

QDate SystemLog::workDate() const { return m_dm.WorkDate.isValid() ? m_dm.WorkDate : QDate::currentDate(); }

QString SystemLog::printTitle() const
{
    return kCaption + QLatin1Char('-') + workDate().toString(QStringLiteral("yyyyMMdd"));
}

QString SystemLog::printPageHeader() const
{
    return QStringLiteral("日期范围:") + m_fromText + QStringLiteral("至") + m_toText;
}

QString SystemLog::printPageFooter() const
{
    return QStringLiteral("制表日期：") + workDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant SystemLog::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole && index.isValid() && index.column() == SJ)
        return int(Qt::AlignCenter);
    return RowSetModel::data(index, role);
}
