/*
 * Each wrapper describes one pick-list, creates its dialog and hands it to runChoice, which runs
 * it, copies the result and destroys it. The partner and auxiliary item lists have dialog classes
 * of their own; the others fill a CodeChoiceSpec, in which editor, fill or rows decides where the
 * rows come from. CodeChoiceDialog loads its rows in the constructor, so a wrapper can hide fields
 * after creating the dialog and before passing it on.
 */
#include "CodePickLists.h"

#include "CodeChoiceDialog.h"
#include "CodeLookups.h"
#include "CodePickListRules.h"
#include "DataModule.h"
#include "PickListEditors.h"
#include "ChoiceFzhsForm.h"
#include "ChoiceWldwForm.h"

#include <QApplication>
#include <QStringList>

#include <memory>
#include <stdexcept>

using namespace CodePickLists;

namespace {

/// The wrappers' contract: modal run, copy on OK, free in every case, pending events once.
template <typename Dialog>
bool runChoice(std::unique_ptr<Dialog> dialog, QString &code, QString &name)
{
    // After a cancel, code and name keep what the caller had in them.
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) {
        code = dialog->chosenCode();
        name = dialog->chosenName();
    }
    // Destroyed by hand before processEvents, so that the waiting events are handled with the
    // dialog already gone. Leaving it to the end of the function would reverse that order.
    dialog.reset();
    QApplication::processEvents();
    return ok;
}

// Field names are put in upper case before the lookup, so the keys of sizes must be upper case: a
// field "mc" finds the entry "MC". Fields that are not text, or have no entry, keep their size.
// The model is told once, after the loop.
void applyFieldSizes(RowSetModel &rows, const QHash<QString, int> &sizes)
{
    for (int f = 0; f < rows.fieldCount(); ++f) {
        DataField &field = rows.fieldAt(f);
        if (field.kind == FieldKind::Text && sizes.contains(field.name.toUpper()))
            field.size = sizes.value(field.name.toUpper());
    }
    rows.fieldsChanged();
}

} // namespace

namespace DMForm {

bool ChoosePartner(QString &code, QString &name, const QString &kind)
{
    return runChoice(std::make_unique<TFormChoiceWldw>(nullptr, kind), code, name);
}

bool ChooseManufacturer(QString &code, QString &name, const QString &filter)
{
    CodeChoiceSpec s;
    s.objectName = QStringLiteral("FormChoiceSCCJ");
    s.caption = QStringLiteral("<<生产厂家>>选择");
    // Only a factory is stored; the dialog's constructor calls it. Because editor is set, neither
    // rows nor fill is needed.
    s.editor = [] { return ManufacturerListEditor(); };
    s.columnSetup = true;
    // The combo's current text is passed to the filter as its caption, so these items and
    // ManufacturerFilter have to agree on the wording.
    s.filterItems = ManufacturerFilterItems();
    s.filter = ManufacturerFilter;
    s.treeTable = QStringLiteral("BM_DQ");
    s.treeRootCaption = QStringLiteral("地区资料");
    s.doubleClickBox = true;
    // The three keys work only because both treeTable and filter are set; the dialog creates its
    // shortcuts for that combination alone.
    s.helpText = QStringLiteral("热键：[F1过滤][F2明细][F3地区]");
    s.titles = {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")},
                {QStringLiteral("DZ"), QStringLiteral("地址")}, {QStringLiteral("DH"), QStringLiteral("电话")},
                {QStringLiteral("JP"), QStringLiteral("简拼")}};
    return runChoice(std::make_unique<CodeChoiceDialog>(nullptr, s, filter), code, name);
}

bool ChooseDepartment(QString &code, QString &name)
{
    CodeChoiceSpec s;
    s.objectName = QStringLiteral("FormChoiceBM");
    s.caption = QStringLiteral("<<部门>>选择窗口");
    // There is no tree, so the node argument is ignored.
    s.fill = [](RowSetModel &list, const QString &) { DMForm::OpenDepartments(list, false, true); };
    // The result is the plain name, not the indented one.
    s.nameField = QStringLiteral("MZ");
    s.enterInGridChooses = true;
    s.statusText = QStringLiteral("双击.回车或+ =>选中  Esc=>退出");
    s.titles = {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")}};
    // Created here and not inside the runChoice call, because the fields to hide exist only once
    // the constructor has loaded the rows.
    auto dialog = std::make_unique<CodeChoiceDialog>(nullptr, s);
    // MZ is hidden but still supplies the resulting name, since tbChooseClick reads the model and
    // not the visible columns. A field that is absent is skipped.
    for (const QString &hidden : {QStringLiteral("CC"), QStringLiteral("FL"), QStringLiteral("LX"), QStringLiteral("XZ"),
                                  QStringLiteral("MZ"), QStringLiteral("DBJ")})
        if (DataField *f = dialog->rows().field(hidden))
            f->visible = false;
    dialog->rows().fieldsChanged();
    return runChoice(std::move(dialog), code, name);
}

bool ChooseWarehouse(QString &code, QString &name, const QString &deptCode)
{
    CodeChoiceSpec s;
    s.objectName = QStringLiteral("FormChoiceCK");
    s.caption = QStringLiteral("<<仓库>>选择窗口");
    s.fill = [deptCode](RowSetModel &list, const QString &) { DMForm::OpenWarehouses(list, deptCode); };
    s.enterInGridChooses = true;
    s.statusText = QStringLiteral("双击.回车或+ =>选中  Esc=>退出");
    s.titles = {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")}};
    return runChoice(std::make_unique<CodeChoiceDialog>(nullptr, s), code, name);
}

bool ChooseCode(QString &code, QString &name, const QString &caption, const QString &table, const QString &filter)
{
    const QHash<QString, int> sizes = CodeTableFieldSizes(table); // refuses a table name that is no identifier
    CodeChoiceSpec s;
    s.objectName = QStringLiteral("FormChoiceCode");
    s.caption = QStringLiteral("<<") + caption + QStringLiteral(">>选择");
    // The table name is captured by value, as the spec is copied into the dialog and the factory
    // is called there.
    s.editor = [table] { return CodeTableListEditor(table); };
    s.filterItems = CodeTableFilterItems();
    s.filter = CodeTableFilter;
    s.doubleClickBox = true;
    s.statusText = QStringLiteral("双击或+ => 选中；Ctrl+C => 复制 ；Ctrl+V => 粘贴");
    s.titles = {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")},
                {QStringLiteral("JP"), QStringLiteral("简拼")}, {QStringLiteral("QY_FLAG"), QStringLiteral("启用")}};
    // Runs inside the dialog's load, so the sizes are on the fields before the grid receives them.
    s.afterLoad = [sizes](RowSetModel &rows) { applyFieldSizes(rows, sizes); };
    return runChoice(std::make_unique<CodeChoiceDialog>(nullptr, s, filter), code, name);
}

bool ChooseEmployee(QString &code, QString &name, const QString &caption, const QString &deptPrefix,
                    const QString &filter)
{
    CodeChoiceSpec s;
    s.objectName = QStringLiteral("FormChoiceYG");
    s.caption = QStringLiteral("<<") + caption + QStringLiteral(">>选择");
    // With rows in place of an editor the grid is read-only, and the dialog has no save, insert or
    // delete button.
    s.rows = [deptPrefix](const QString &) { return EmployeeRows(deptPrefix); };
    s.filterItems = EmployeeFilterItems();
    s.filter = EmployeeFilter;
    // Enter chooses even with an empty filter edit, and also in the grid.
    s.enterAlwaysChooses = true;
    s.statusText = QStringLiteral("双击.回车或+ => 选中");
    s.titles = {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")},
                {QStringLiteral("DLMC"), QStringLiteral("登录名称")}, {QStringLiteral("BMBM"), QStringLiteral("部门")}};
    auto dialog = std::make_unique<CodeChoiceDialog>(nullptr, s, filter);
    // The password digest, rights and fingerprint never show in a pick-list.
    for (int f = 0; f < dialog->rows().fieldCount(); ++f) {
        // This is a list of allowed names: a column added to the employee rows later stays hidden
        // until it is named here.
        const QString n = dialog->rows().fieldAt(f).name.toUpper();
        dialog->rows().fieldAt(f).visible = n == "BM" || n == "MC" || n == "DLMC" || n == "BMBM" || n == "GW";
    }
    dialog->rows().fieldsChanged();
    return runChoice(std::move(dialog), code, name);
}

bool ChooseDisease(QString &code, QString &name, const QString &filter)
{
    CodeChoiceSpec s;
    s.objectName = QStringLiteral("FormChoiceJB");
    s.caption = QStringLiteral("<<疾病>>选择");
    s.editor = [] { return DiseaseListEditor(); };
    s.columnSetup = true;
    // No filterItems are given, so there is no combo and the caption is always empty; the lambda
    // drops it.
    s.filter = [](const QString &, const QString &text) { return DiseaseFilter(text); };
    s.treeTable = QStringLiteral("BM_JBLB");
    s.treeRootCaption = QStringLiteral("疾病类别");
    s.doubleClickBox = true;
    s.helpText = QStringLiteral("热键：[F1过滤][F2明细][F3疾病类别]");
    s.titles = {{QStringLiteral("BM"), QStringLiteral("编码")}, {QStringLiteral("MC"), QStringLiteral("名称")},
                {QStringLiteral("JP"), QStringLiteral("简拼")}, {QStringLiteral("LB"), QStringLiteral("类别")},
                {QStringLiteral("QY_FLAG"), QStringLiteral("启用")}};
    return runChoice(std::make_unique<CodeChoiceDialog>(nullptr, s, filter), code, name);
}

bool ChooseAuxItem(QString &code, QString &name, const QString &kind, const QString &initialCode)
{
    // The dialog takes initialCode before kind, the reverse of this function's own order. Both are
    // strings, so a swap would still compile.
    return runChoice(std::make_unique<TFormChoiceFzhs>(nullptr, initialCode, kind), code, name);
}

bool ChooseOtherVendorDrug(QString &spid, const QString &drugName)
{
    CodeChoiceSpec s;
    s.objectName = QStringLiteral("FormChoiceSkCode");
    s.caption = QStringLiteral("<<时空软件药品信息>>选择窗口");
    s.rows = [](const QString &) { return OtherVendorRows(); };
    // Used twice: as the columns of a list without rows, and below as the names of the columns
    // that may show.
    s.emptyFields = {QStringLiteral("spid"), QStringLiteral("spbh"), QStringLiteral("sptm"), QStringLiteral("spmch"),
                     QStringLiteral("jixing"), QStringLiteral("shpgg"), QStringLiteral("shpchd"),
                     QStringLiteral("shengccj"), QStringLiteral("bzgg"), QStringLiteral("leibie"), QStringLiteral("ypbm")};
    s.filter = [](const QString &, const QString &text) { return OtherVendorFilter(text); };
    s.codeField = QStringLiteral("spid");
    s.nameField = QStringLiteral("spmch");
    // Leaves the plus key free to be typed into the filter edit.
    s.plusChooses = false;
    s.doubleClickBox = true;
    s.titles = {{"spid", "商品内码"}, {"spbh", "商品编号"}, {"sptm", "商品条码"}, {"spmch", "商品名称"},
                {"jixing", "剂型"},   {"shpgg", "规格"},    {"shpchd", "产地"},   {"shengccj", "生产厂家名称"},
                {"bzgg", "包装规格"}, {"leibie", "类别"},   {"ypbm", "药店药品编码"}};
    // The dialog receives a copy of s. Moving it in would leave s.emptyFields unusable for the
    // loop below.
    auto dialog = std::make_unique<CodeChoiceDialog>(nullptr, s, drugName.trimmed());
    // Only the columns of the list show.
    for (int f = 0; f < dialog->rows().fieldCount(); ++f)
        dialog->rows().fieldAt(f).visible = s.emptyFields.contains(dialog->rows().fieldAt(f).name, Qt::CaseInsensitive);
    dialog->rows().fieldsChanged();
    // runChoice needs somewhere to put the name; the caller gets only the spid.
    QString name;
    return runChoice(std::move(dialog), spid, name);
}

} // namespace DMForm
