#pragma once
// The filter drop-downs and LIKE conditions by which an operator narrows a partner or drug list
// by one column or all of them. The operator's text is matched literally ("%" and "_" are no
// wildcards) and without regard to case, and reaches the database only as a bound value.

#include "SqlCondition.h"
#include "Database.h"

#include <QString>
#include <QStringList>

namespace BLL_1 {

/// "全部", "编码", "名称", "地址", "电话", "手机", "传真", "简拼"; kind 1 (members) adds "卡号" and
/// "状态", kind 2 adds "生日".
QStringList PartnerFilterItems(int kind);
/// A LIKE condition on the partner column of the caption (every column of the kind for "全部",
/// joined by " or "), its columns prefixed with `alias` + "." when given. Empty for an empty
/// text and for a caption that names no column.
SqlCondition PartnerFilterClause(const QString &fieldCaption, const QString &text, const QString &alias, int kind);
/// The partners of one kind (DWLX) matching the filter, in code order.
Db::Rows OpenPartnerList(const QString &fieldCaption, const QString &text, int partnerKind);

/// "全部", "编码", "条码", "名称", "简拼", "规格", "剂型", "通用名称", "生产厂家", "批准文号", "货位编号".
QStringList DrugFilterItems();
/// As PartnerFilterClause over the drug columns.
SqlCondition DrugFilterClause(const QString &fieldCaption, const QString &text, const QString &alias);
/// The same rows as DrugFilterClause, first narrowed through the drug text index when it can
/// serve the text (DrugTextIndex), so that a long text need not be tested against every drug.
SqlCondition IndexedDrugFilterClause(const QString &fieldCaption, const QString &text, const QString &alias);

/// A filter over rows already read: a row passes when one of `columns` contains `text`, ignoring
/// case. Inactive (every row passes) when it names no column or no text.
struct RowFilter {
    QStringList columns;
    QString text;
    bool isActive() const { return !columns.isEmpty() && !text.isEmpty(); }
    bool accepts(const Db::Row &row) const;
};

/// The drug list of a pick-list or a bill's drug look-up.
struct DrugList {
    bool open = false;
    Db::Rows rows;    ///< every row read
    RowFilter filter; ///< the filter of mode 1; inactive means off
    /// The rows that pass the filter, in their order.
    Db::Rows visibleRows() const;
};
/// Mode 1 filters the rows the list already holds (when it is open): the filter is switched off,
/// then set to the caption's columns when the text is not empty. Any other mode reads the first
/// 50 drugs in code order that match the filter, hiding the drugs marked BJ "*" from operators
/// without the right SEE_ALL_YP, and with mode 2 only drugs in use.
void OpenDrugList(const QString &fieldCaption, const QString &text, DrugList &query, int mode);

/// Turns a condition that may begin with "and" into a where clause: `text` becomes " where " and
/// the trimmed condition without that word. An empty condition leaves `text` unchanged.
void WhereFromCondition(const QString &condition, QString &text);

} // namespace BLL_1
