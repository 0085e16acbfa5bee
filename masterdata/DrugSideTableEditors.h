#pragma once
// The side tables of a drug row and the dialogs around the drug editor, without widgets: the
// per-department prices and stock limits, the per-warehouse shelf numbers, the bundle
// components, the extra barcodes, the assembly components, the split-to-retail definition, the
// insurance-code list, the data check and the supplier history. Each editor keeps its rows in a SideTableRows batch and writes
// it in one transaction on save; messages go through the prompter.

#include "RowSetModel.h"
#include "SideTableRows.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

/// The pick-lists the component entry opens. Windows (or the data module's wrappers) install
/// them; without one the entry only takes typed codes, and a choice among several matches takes
/// none.
struct DrugPickHooks {
    /// The drug pick-list for one drug: true with the chosen code.
    std::function<bool(QString &code)> chooseDrug;
    /// The choice among several matching drugs: the chosen row, or -1 when cancelled.
    std::function<int(const Db::Rows &drugs)> showMatches;
};
DrugPickHooks &DrugPicks();

/// The current drug row handed to an editor (column names in upper case).
struct DrugRecord {
    explicit DrugRecord(const QVariantMap &row) : values(row) {}
    QString code() const { return text(QStringLiteral("BM")); }
    QString name() const { return text(QStringLiteral("MC")); }
    QString text(const QString &column) const { return values.value(column.toUpper()).toString(); }
    QVariant value(const QString &column) const { return values.value(column.toUpper()); }
    QVariantMap values;
};

/// The text shown after a failed save: "保存失败！" with the reason.
void ShowSaveFailure(const QString &reason);

/// What the entry of a drug into a component row did: the drug was taken, nothing happened, or
/// the focus goes back to the code (no match, or the choice among several was cancelled).
enum class DrugEntry { Taken, Nothing, Back };

// ---- per-department prices and stock limits --------------------------------------------------

class DepartmentSideEditor {
public:
    enum class Kind { Prices, StockLimits };
    DepartmentSideEditor(Kind kind, const DrugRecord &drug);

    Kind kind() const { return m_kind; }
    QString caption() const;
    SideTableRows &batch() { return m_batch; }
    RowSetModel &rows() { return m_batch.rows(); }
    /// The departments of the operator's scope without clinics (BM, MC indented, MZ the name).
    RowSetModel &departments() { return m_departments; }

    void open();
    /// A new row with the drug's code and its company-wide values.
    int insertRow();
    void deleteRow(int row) { m_batch.remove(row); }
    /// The key column: the code and the list's name.
    void setDepartment(int row, const QString &code);
    /// "添加全部部门(&A)": a row for every listed department that has none.
    void addAll();
    /// "删除全部部门(&D)".
    void deleteAll() { m_batch.removeAll(); }
    bool save();
    /// Closing: true when the window may close (asks when changes are pending).
    bool closeQuery();

private:
    Kind m_kind;
    DrugRecord m_drug;
    SideTableRows m_batch;
    RowSetModel m_departments;
};

// ---- shelf numbers ---------------------------------------------------------------------------

class ShelfEditor {
public:
    explicit ShelfEditor(const DrugRecord &drug);

    QString caption() const;
    SideTableRows &batch() { return m_batch; }
    RowSetModel &rows() { return m_batch.rows(); }
    /// The operator's departments for the "部门：" combo.
    RowSetModel &departments() { return m_departments; }
    /// Warehouses of the chosen department (BM, MC).
    RowSetModel &warehouses() { return m_warehouses; }
    /// The department the combo starts on: the operator's own where listed, else the first.
    QString startDepartment() const;

    /// The rows of a department; with none and exactly one warehouse a row for it is added.
    void selectDepartment(const QString &code);
    QString department() const { return m_department; }
    /// -1 after "请先选择[部门]！" without a department.
    int insertRow();
    void deleteRow(int row) { m_batch.remove(row); }
    void setWarehouse(int row, const QString &code);
    void addAll();
    void deleteAll() { m_batch.removeAll(); }

    /// The check box: the save also moves the shelf of the drug's stock rows.
    bool updateStockRows = false;
    bool save();
    bool closeQuery();

private:
    int appendFor(const QString &warehouse, const QString &name);

    DrugRecord m_drug;
    SideTableRows m_batch;
    RowSetModel m_departments;
    RowSetModel m_warehouses;
    QString m_department;
};

// ---- bundle components -----------------------------------------------------------------------

class BundleEditor {
public:
    explicit BundleEditor(const DrugRecord &drug);

    QString caption() const;
    /// " 提示：捆绑销售是指每销售[1]<JLDW>[<MC>]的同时附带销售上表所列药品。"
    QString hint() const;
    SideTableRows &batch() { return m_batch; }
    RowSetModel &rows() { return m_batch.rows(); }

    void open();
    int insertRow();
    void deleteRow(int row) { m_batch.remove(row); }
    /// A typed text in the component column: false when nothing was taken.
    bool enterComponent(int row, const QString &text);
    /// The ellipsis: the drug pick-list for one drug.
    bool chooseComponent(int row);
    /// "删除[&D]": after the question every row goes (written by the next save).
    void deleteAll();
    bool save();

private:
    bool takeFrom(int row, const Db::Rows &drugs);

    DrugRecord m_drug;
    SideTableRows m_batch;
};

// ---- extra barcodes --------------------------------------------------------------------------

class BarcodeEditor {
public:
    explicit BarcodeEditor(const DrugRecord &drug);

    QString caption() const;
    SideTableRows &batch() { return m_batch; }
    RowSetModel &rows() { return m_batch.rows(); }

    /// Reads the rows; an empty list starts with one new row.
    void open();
    /// The list stands at its beginning again (moved to the first row by first or prior), or
    /// not (any other move).
    void setAtBeginning(bool on) { m_atBeginning = on; }
    bool atBeginning() const { return m_atBeginning; }
    /// A new row: the drug, and MAIN 'T' at the beginning of the list, else 'F'.
    int insertRow();
    void deleteRow(int row) { m_batch.remove(row); }
    /// A typed barcode: first taken away from every other drug (written at once), then stored.
    void enterBarcode(int row, const QString &barcode);
    /// The main mark of a row; 'T' clears it on the rows of other barcodes.
    void setMain(int row, bool on);
    /// The main barcode found by the last save (empty when none or refused).
    QString result() const { return m_result; }
    bool save();
    bool closeQuery();

private:
    DrugRecord m_drug;
    SideTableRows m_batch;
    bool m_atBeginning = true;
    QString m_result;
};

// ---- assembly components ---------------------------------------------------------------------

class AssemblyEditor {
public:
    /// Reads the drug (BM, MC, JLDW, FY) itself.
    explicit AssemblyEditor(const QString &drugCode);

    QString caption() const;
    SideTableRows &batch() { return m_batch; }
    RowSetModel &rows() { return m_batch.rows(); }
    QVariant fee() const { return m_fee; }
    void setFee(const QVariant &fee) { m_fee = fee; m_feeChanged = true; }

    void open();
    int insertRow();
    void deleteRow(int row) { m_batch.remove(row); }
    using Entry = DrugEntry;
    Entry enterComponent(int row, const QString &text);
    bool chooseComponent(int row);
    bool save();
    /// Closing while a row is edited asks first.
    bool closeQuery(bool editing);

private:
    QString m_code, m_name, m_unit;
    QVariant m_fee;
    bool m_feeChanged = false;
    SideTableRows m_batch;
};

// ---- split-to-retail definition -------------------------------------------------------------

/// The drugs one pack of a source drug breaks into (YP_SPLIT): units of each per source unit and
/// the share of the pack's cost each carries.
class SplitDefinitionEditor {
public:
    /// Reads the source drug's name and unit itself.
    explicit SplitDefinitionEditor(const QString &drugCode);

    /// "药品拆零定义 － 品名：<MC> 单位：<JLDW>".
    QString caption() const;
    static QString hint();
    SideTableRows &batch() { return m_batch; }
    RowSetModel &rows() { return m_batch.rows(); }

    void open();
    int insertRow();
    void deleteRow(int row) { m_batch.remove(row); }
    /// A typed text in the split-drug column (barcode, code, pinyin initials or approval number).
    DrugEntry enterSplitDrug(int row, const QString &text);
    /// The drug pick-list for one drug; the chosen code goes through the typed search.
    bool chooseSplitDrug(int row);
    /// Checks every row, fills empty shares (an even share, the last row the rest up to 100),
    /// refuses a total other than 100, then writes the rows in one transaction.
    bool save();
    /// Closing while rows are unsaved asks first.
    bool closeQuery(bool editing);

private:
    QString m_code, m_name, m_unit;
    SideTableRows m_batch;
};

// ---- insurance-code pick-list ----------------------------------------------------------------

class InsuranceCodeList {
public:
    explicit InsuranceCodeList(const QString &filter);
    RowSetModel &rows() { return m_rows; }
    QString filter() const { return m_filter; }
    /// Filters the list locally; an empty text shows every row.
    void setFilter(const QString &text);
    /// The YbCode of the current row; empty when the list is empty or the code is.
    QString chosen() const;

private:
    Db::Rows m_all;
    RowSetModel m_rows;
    QString m_filter;
};

// ---- the data check and the supplier history ---------------------------------------------------

namespace DrugDataCheck {
/// The check's text, line by line; `progress(done, total)` follows the tables.
QStringList Run(const std::function<void(int done, int total)> &progress = {});
} // namespace DrugDataCheck

/// Every partner that delivered the drug on a purchase receipt (DWBM, DWMC).
Db::Rows DrugSuppliers(const QString &drugCode);
