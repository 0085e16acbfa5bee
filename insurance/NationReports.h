#pragma once
// What the national query screens stand on: their grid columns and query parameters as the
// account set defines them (GG_ReportColumn, GG_ReportParam), code lists of our code tables, and
// the helpers that fill a result set from the platform's array or from a TAB-separated file.

#include "RowSetModel.h"

#include <QJsonArray>
#include <QString>

#include <memory>

class TReportColumnService {
public:
    explicit TReportColumnService(QString module = QStringLiteral("nation")) : m_module(std::move(module)) {}
    /// The result set of a report: one field per used column row in `sn` order (an empty name
    /// becomes "c" and the row's position); none when the report has no rows (then it is
    /// inactive). Throws Db::Error.
    std::unique_ptr<RowSetModel> Columns(const QString &reportCode) const;

private:
    QString m_module;
};

class TReportParamService {
public:
    explicit TReportParamService(QString module = QStringLiteral("nation")) : m_module(std::move(module)) {}
    /// `key` (hidden), `label` 参数名 and `value` 参数值, one row per used parameter in `sn` order.
    std::unique_ptr<RowSetModel> Params(const QString &reportCode) const;

private:
    QString m_module;
};

namespace DicService {
/// `BM` 编码 and `MC` 名称 of the enabled rows of a code table ordered by code; mode 1 puts a
/// first row "%" "全部", mode 2 an empty code with "请选择", mode 0 none. Throws Db::Error, also
/// for a table name that is not a plain identifier.
std::unique_ptr<RowSetModel> CodeList(const QString &table, int mode);
} // namespace DicService

namespace NationReports {
/// The text between a leading "【" and the first "】"; empty when the text does not start so.
QString CodeInBrackets(const QString &itemText);
/// One row per line of the UTF-8 file, its TAB-separated values in the set's fields in order
/// (as many as there are fields); the set is left on its first row. Throws Db::Error.
void LoadTabFile(const QString &path, RowSetModel &rows);
/// One row per element, each field taking the text of the element's key of its name.
void FillFromArray(RowSetModel &rows, const QJsonArray &array);
} // namespace NationReports
