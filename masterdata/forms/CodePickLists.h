#pragma once
// The wrappers through which every form picks a partner, manufacturer, code of a code table,
// department, warehouse, employee, disease, auxiliary accounting item or other vendor's drug.
// Each creates its dialog, shows it modally, copies the chosen code and name back on OK only,
// frees the dialog (also when it throws) and lets pending events run once; true means chosen.

#include <QString>

class RowSetModel;

namespace DMForm {

/// "<<往来单位>>选择"; `kind` "GHS" starts on suppliers, "KH" on members and customers.
bool ChoosePartner(QString &code, QString &name, const QString &kind);
/// "<<生产厂家>>选择" with the region tree; `filter` is the initial filter text.
bool ChooseManufacturer(QString &code, QString &name, const QString &filter);
/// "<<部门>>选择窗口": the operator's departments in use.
bool ChooseDepartment(QString &code, QString &name);
/// "<<仓库>>选择窗口": the warehouses of `deptCode`.
bool ChooseWarehouse(QString &code, QString &name, const QString &deptCode);
/// "<<" + caption + ">>选择" over every row of `table` in code order. `table` comes from program
/// code and must be a plain identifier.
bool ChooseCode(QString &code, QString &name, const QString &caption, const QString &table, const QString &filter);
/// "<<" + caption + ">>选择": the employees in use (limited to `deptPrefix` with Limit_YG).
bool ChooseEmployee(QString &code, QString &name, const QString &caption, const QString &deptPrefix,
                    const QString &filter);
/// "<<疾病>>选择" with the disease-category tree.
bool ChooseDisease(QString &code, QString &name, const QString &filter);
/// "辅助核算": `kind` "BM" departments, "YG" employees, "DW" partners.
bool ChooseAuxItem(QString &code, QString &name, const QString &kind, const QString &initialCode);
/// "<<时空软件药品信息>>选择窗口", filtered by the drug's name (trimmed); gives the product's spid.
bool ChooseOtherVendorDrug(QString &spid, const QString &drugName);


} // namespace DMForm
