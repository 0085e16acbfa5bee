#pragma once
// The rules of the partner and code pick-lists without their widgets: which partner kinds an
// operator may open, the partner list's condition, the field sizes of a named code table, the
// rows of the employee, manufacturer, disease and other-vendor lists, the filter the unpaged
// lists apply to their loaded rows, the auxiliary-item look-up and the rights filter of the
// several-partners list. Every value is bound; table names come from program code and are
// checked as plain identifiers.

#include "RowSet.h"
#include "SqlCondition.h"
#include "Database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace CodePickLists {

// ---- partner kinds ---------------------------------------------------------------------------

/// Which kind buttons the operator may use (index 1 to 4; index 0 unused): suppliers need
/// SEE_GHS, distributors and VIP members HY_SEE.
struct PartnerKinds {
    std::array<bool, 5> enabled{{false, true, true, true, true}};
    bool isEnabled(int dwlx) const { return dwlx >= 1 && dwlx <= 4 && enabled[size_t(dwlx)]; }
};
PartnerKinds PartnerKindsOfOperator();

/// The kind a list opens on: "GHS" suppliers, else VIP members, else ordinary customers; "KH"
/// VIP members, else ordinary customers. Any other text opens on suppliers under the same
/// fall-back, so a kind the operator may not see is never selected.
int InitialPartnerKind(const QString &kind, const PartnerKinds &kinds);

/// Sex and birthday are shown for VIP members and ordinary customers only.
inline bool PartnerPersonColumnsShown(int dwlx) { return dwlx == 3 || dwlx == 4; }

/// The partner list's condition: the kind, the category (a prefix; "%" all), the partners in
/// use, the department (a prefix; with "%" and a kind other than suppliers the operator's own
/// departments unless the right SEE_ALL_HY), then the filter of the combo's caption.
SqlCondition PartnerListCondition(int dwlx, const QString &category, const QString &deptCode,
                                  const QString &filterCaption, const QString &filterText);

/// Saving distributors and VIP members needs HY_BJ; checks without a message.
inline bool PartnerKindNeedsEditRight(int dwlx) { return dwlx == 2 || dwlx == 3; }

/// The values of a new partner row of kind `dwlx` in category `category` (code and category
/// included): contact fields empty, the operator's department and code, 360 credit days, the
/// working date, in use; members take the top member level, ordinary customers 零售价 and 100.
void InitNewPartner(RowSet &rows, int row, int dwlx, const QString &code, const QString &category);

// ---- the unpaged lists -----------------------------------------------------------------------

/// The filter an unpaged list applies to its loaded rows: a row passes when the prefix field
/// begins with the text or one of the contained fields contains it, without regard to case.
/// An empty text lets every row pass.
struct LoadedRowFilter {
    QStringList prefixFields;
    QStringList containedFields;
    QString text;
    bool accepts(const RowSet &rows, int row) const;
};

/// The filter of the code-table list for the combo's caption: "编码" (prefix), "名称", "简拼"
/// or "全部" (all three).
LoadedRowFilter CodeTableFilter(const QString &caption, const QString &text);
QStringList CodeTableFilterItems();
/// The manufacturer list: "全部", "编码" (prefix), "名称", "地址", "电话", "简拼".
LoadedRowFilter ManufacturerFilter(const QString &caption, const QString &text);
QStringList ManufacturerFilterItems();
/// The employee list: "全部", "编码", "名称", "登录名称", all as contained text.
LoadedRowFilter EmployeeFilter(const QString &caption, const QString &text);
QStringList EmployeeFilterItems();
/// The disease list (no combo): BM as a prefix, MC and JP contained.
LoadedRowFilter DiseaseFilter(const QString &text);
/// The other vendor's list (no combo): spbh as a prefix, spmch, jixing and shpgg contained.
LoadedRowFilter OtherVendorFilter(const QString &text);

/// The widths recorded for `table`'s columns in the account set's catalogue (GG_TB_MX: MC the
/// column, KD the width), keyed by upper-case column name. Throws std::invalid_argument for a
/// table name that is no plain identifier.
QHash<QString, int> CodeTableFieldSizes(const QString &table);

/// The employees in use, in code order; with employee limiting (GG_XTBL.Limit_YG) only those of
/// departments beginning with `deptPrefix`.
Db::Rows EmployeeRows(const QString &deptPrefix);

/// The other vendor's drugs in the order of their numbers.
Db::Rows OtherVendorRows();

// ---- auxiliary accounting item ---------------------------------------------------------------

struct AuxItemKind {
    QString name;  ///< "部门", "员工", "往来单位"; empty for an unknown kind
    QString table; ///< BM_BM, BM_YG, BM_WLDW
};
/// "BM", "YG" or "DW".
AuxItemKind AuxKind(const QString &kind);
/// The name of the item with that code; false when the kind is unknown or no row has the code.
bool LookupAuxItem(const QString &kind, const QString &code, QString &name);

// ---- several matching partners ---------------------------------------------------------------


} // namespace CodePickLists
