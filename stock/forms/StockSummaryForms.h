#pragma once
// The stock-row reports on the report window frame: what 药品库存汇总表 (TFormKc001) and
// 药品库存明细表 (TFormKc008, forms/StockDetailForm.h) share — the storage condition, the
// display type, the supplier and marketing class, the on-screen drug filter, the drill-down
// menu, 台帐, 补货 and 删除 — and the summary itself with its batch detail (TFormKc004).

#include "DrugDrillDowns.h"
#include "ListFilters.h"
#include "StockSummary.h"
#include "forms/ReportWindow.h"

#include <QDialog>

class QMenu;
class QToolButton;

/// The frame of the two stock-row reports. A report fills its rows through showRows() and names the
/// drug, department and warehouse a drill-down opens for.
class StockRowsWindow : public ReportWindow {
    Q_OBJECT
public:
    QComboBox *ComboBox_CCTJ = nullptr, *ComboBox_FilterItems = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QAction *tbTZ = nullptr, *tbBH = nullptr, *tbSync = nullptr, *tbDelete = nullptr;
    QToolButton *BitBtn1 = nullptr; ///< the second supplier pick button, where the report has one
    QMenu *PopupMenu1 = nullptr;
    QAction *RKJL = nullptr, *YDJL = nullptr, *XSJL = nullptr, *JCJL = nullptr, *JRJL = nullptr, *KCFB = nullptr;

    /// The title of the last run.
    const QString &title() const { return m_title; }
    /// The money totals of the rows shown: stock value, wholesale, retail and member values.
    double total(const char *field) const;

public slots:
    void tbTZClick();
    void tbBHClick();
    void tbDeleteClick();
    void ComboBox_FilterItemsChange();
    void Edit_FilterContentChange();
    void RKJLClick();
    void YDJLClick();
    void XSJLClick();
    void JCJLClick();
    void JRJLClick();
    void KCFBClick();

protected:
    /// `displayLabel` labels the display type and `supplierLabel` the supplier box; `sync` adds
    /// 同步 (shown with an online store); `secondPick` a second pick button beside the supplier.
    StockRowsWindow(const Options &options, const QString &displayLabel, const QString &supplierLabel, bool sync,
                    bool secondPick, QWidget *parent);

    /// The conditions of the panel, the title of the run set from them.
    StockSummary::Conditions conditions();
    /// The rows of a run: kept for the drug filter, shown through it, totalled.
    void showRows(const Db::Rows &rows);
    /// The current row's drug, department, warehouse and batch for a drill-down; the drug code
    /// empty when there is no current row.
    virtual DrugDrillDowns::DrugScope rowScope() const = 0;
    /// The calculated columns of a shown row.
    virtual void deriveRow(int) {}
    /// The footers of the rows shown.
    virtual void setFooters() = 0;
    /// The footer cell of a column.
    void footer(const QString &field, const QString &text, bool bold = false);
    /// The quantity and money footers over the rows shown (empty when 0).
    void sumFooters();
    /// The menu's drill-downs followed by the report's own.
    QMenu *popupMenu() { return PopupMenu1; }

    QString outputTitle() const override { return m_title.isEmpty() ? windowTitle() : m_title; }
    QString exportTitle() const override { return windowTitle(); }
    bool outputReady() const override { return m_ran; }
    QString pageHeader() const override { return {}; }
    QString pageFooter() const override;
    bool printsLandscape() const override { return true; }
    std::optional<QVariant> reportVariable(const QString &name) const override;

    QString m_deptName = QStringLiteral("全部"), m_warehouseName = QStringLiteral("全部");
    QString m_dept = QStringLiteral("%"), m_warehouse = QStringLiteral("%");
    bool m_allDepartments = false;

private:
    void drill(const std::function<void(const DrugDrillDowns::DrugScope &)> &open, bool needsCosts = false);
    QString m_title;
    BLL_1::DrugList m_rows;
    bool m_ran = false;
};

/// 药品库存汇总表: one row per drug with its batches summed.
class TFormKc001 : public StockRowsWindow {
    Q_OBJECT
public:
    explicit TFormKc001(QWidget *parent = nullptr);

    QAction *PHMX = nullptr;

public slots:
    void tbSyncClick();
    void PHMXClick();

protected:
    void run() override;
    DrugDrillDowns::DrugScope rowScope() const override;
    void deriveRow(int row) override;
    void setFooters() override;
};

/// 批号明细: the stock rows of one drug by department, warehouse and batch; a double click opens
/// the stock-row editor.
class TFormKc004 : public QDialog {
    Q_OBJECT
public:
    /// `department` and `warehouse` a code or "%".
    TFormKc004(QWidget *owner, const QString &department, const QString &warehouse, const QString &drug,
               const QString &drugName);

    RowSetModel &rows() { return m_rows; }
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void DBGridEh1DblClick();

private:
    QString m_drug, m_drugName;
    RowSetModel m_rows;
};

namespace StockSummaryWindows {
/// Registers the summary, the detail and the limit report for their menu items, and their
/// templates.
void Register();
} // namespace StockSummaryWindows
