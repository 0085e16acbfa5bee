#include "SystemLog.h"

const QString SystemLog::kCaption = QStringLiteral("系统日志");

SystemLog::SystemLog(TFormDM &dm, QObject *parent) : QAbstractTableModel(parent), m_dm(dm) {}

QStringList SystemLog::filterFieldNames()
{
    return {QStringLiteral("全部"),   QStringLiteral("员工编码"),   QStringLiteral("员工名称"),
            QStringLiteral("操作内容"), QStringLiteral("计算机名称"), QStringLiteral("计算机IP")};
}

int SystemLog::columnWidth(Column column)
{
    switch (column) {
    case BM:
    case MC: return 10;
    case COMPUTER_IP: return 16;
    default: return 30;
    }
}

void SystemLog::load(const QDate &from, const QDate &to)
{
    const QString fromText = from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString toText = to.toString(QStringLiteral("yyyy-MM-dd"));
    std::vector<Entry> rows;
    m_dm.MainConnection.forEach(QStringLiteral("select * from GG_LOG where SJ between ? and ? order by ID"),
                                {fromText + QStringLiteral(" 00:00:00"), toText + QStringLiteral(" 23:59:59")},
                                [&rows](const Db::Row &r) {
                                    rows.push_back({r.text(QStringLiteral("BM")), r.text(QStringLiteral("MC")),
                                                    r.dateTime(QStringLiteral("SJ")), r.text(QStringLiteral("CONTENT")),
                                                    r.text(QStringLiteral("COMPUTER_NAME")),
                                                    r.text(QStringLiteral("COMPUTER_IP"))});
                                });
    beginResetModel();
    m_rows = std::move(rows);
    m_fromText = fromText;
    m_toText = toText;
    m_loaded = true;
    applyFilter();
    endResetModel();
}

void SystemLog::setFilter(FilterField field, const QString &text)
{
    beginResetModel();
    m_field = field;
    m_filter = text;
    applyFilter();
    endResetModel();
}

bool SystemLog::matches(const Entry &e) const
{
    const auto contains = [this](const QString &value) { return value.contains(m_filter, Qt::CaseInsensitive); };
    switch (m_field) {
    case All:
        return e.BM.startsWith(m_filter, Qt::CaseInsensitive) || contains(e.MC) || contains(e.CONTENT)
               || contains(e.COMPUTER_NAME) || contains(e.COMPUTER_IP);
    case OperatorCode: return e.BM.startsWith(m_filter, Qt::CaseInsensitive);
    case OperatorName: return contains(e.MC);
    case Content: return contains(e.CONTENT);
    case ComputerName: return contains(e.COMPUTER_NAME);
    case ComputerAddress: return contains(e.COMPUTER_IP);
    }
    return true;
}

void SystemLog::applyFilter()
{
    m_shown.clear();
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_filter.isEmpty() || matches(m_rows[i]))
            m_shown.push_back(i);
}

bool SystemLog::mayClear(const QString &loginName) { return loginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0; }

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

int SystemLog::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

int SystemLog::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SystemLog::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_shown.size()))
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == SJ)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const Entry &e = m_rows[m_shown[index.row()]];
    switch (index.column()) {
    case BM: return e.BM;
    case MC: return e.MC;
    case SJ: return e.SJ.isValid() ? e.SJ.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    case CONTENT: return e.CONTENT;
    case COMPUTER_NAME: return e.COMPUTER_NAME;
    case COMPUTER_IP: return e.COMPUTER_IP;
    }
    return {};
}

QVariant SystemLog::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[ColumnCount] = {"员工编码", "员工名称", "操作时间", "操作内容", "计算机名称", "计算机IP"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

Qt::ItemFlags SystemLog::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
