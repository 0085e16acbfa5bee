#pragma once
// The list window of every GSP record (an MDI child with one instance per menu item), built
// from the record's definition: period, department and typed filters, the filter box, 汇总,
// 条件, 新增, 编辑, 删除, 导出, 打印, 格式, 表栏, title-click sorting. Its object name is the
// record's layout key, "FormGSP_<member>_List".

#include "GspList.h"
#include "PrintFormats.h"
#include "ReportData.h"
#include "ReportLayout.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class QAction;
class QCheckBox;
class QTreeWidget;
class QLabel;
class QToolButton;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QVBoxLayout;

/// A register column's width in pixels: wide enough for its title, and for the texts a column of
/// its field's size usually holds (every register grid, the split-sales lists too).
int GspColumnWidth(const Gsp::GridColumn &column, const DataField &field);

class TFormGSP_List : public QWidget {
    Q_OBJECT
public:
    explicit TFormGSP_List(const Gsp::Record &record, QWidget *parent = nullptr);
    /// A record's own dialog in place of the engine's (owner, the list's rows when editing its
    /// current row, none for a new one); shown modally, the list summed up again afterwards.
    using Dialog = std::function<void(QWidget *owner, RowSetModel *listed)>;
    static void RegisterDialog(const QString &member, Dialog dialog);
    ~TFormGSP_List() override;

    GspList &list() { return m_list; }
    DataGrid *grid() const { return DBGridEh1; }
    /// The detail lists under the master grid, in the record's order.
    GspList &detail(int index) { return *m_details[size_t(index)].list; }
    DataGrid *detailGrid(int index) const { return m_details[size_t(index)].grid; }
    /// 新增, 编辑 and 删除 of a detail's pop-up menu.
    void detailAdd(int index);
    void detailEdit(int index);
    void detailDelete(int index);
    /// What a print variable of the list's templates gives: 起始日期, 截止日期, 部门.
    std::optional<QVariant> reportVariable(const QString &name) const;
    /// The list laid out in its template; none without one.
    std::optional<Report::Document> templateDocument();

    QToolBar *ToolBar1 = nullptr;
    /// A month sheet: 保存, the year box and the twelve month buttons (RadioButton1 … 12).
    QAction *tbSave = nullptr;
    QComboBox *ComboBox_ND = nullptr;
    QRadioButton *RadioButton[12] = {};
    QAction *tbHZ = nullptr, *tbTJ = nullptr, *tbAdd = nullptr, *tbEdit = nullptr, *tbDelete = nullptr, *tbDC = nullptr,
            *tbPrint = nullptr, *tbPrintFormat = nullptr, *tbSZBL = nullptr, *tbExit = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_sd = nullptr, *DBLookupComboboxEh_BM = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QTreeWidget *tv_lb = nullptr; ///< the category tree of a record with a category column
    QToolButton *btCode = nullptr; ///< the drug box's pick button
    QLabel *stYPMC = nullptr;      ///< the drug box's drug name

public slots:
    void tbHZClick();
    void tbTJClick();
    void tbAddClick();
    void tbEditClick();
    void tbDeleteClick();
    void tbDCClick();
    void tbPrintClick();
    void tbPrintFormatClick();
    void tbSZBLClick();
    void tbExitClick();
    void tbSaveClick();
    void ComboBox_sdChange(const QString &periodName);
    void Edit_FilterContentChange(const QString &text);
    /// A register's switch (按调拨单汇总): the other source at the next 汇总, one column retitled.
    void CheckBox1Click(bool checked);
    /// A register's row: the inspection pictures of the acceptance behind it.
    void DBGridEh1DblClick();
    /// The person boxes take the employees of their posts in the chosen department.
    void DBLookupComboboxEh_BMKeyValueChanged();
    /// Another category chosen: the list keeps to it and sums up again.
    void tv_lbChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addAction(const char *name, const QString &caption, void (TFormGSP_List::*slot)());
    void runDialog(bool editing);
    void makeSheet(QVBoxLayout *main);
    /// The sheet's department and year are given; false (and said which) when not.
    bool sheetChosen();
    void showDetails();
    void runDetailDialog(int index, bool editing);
    struct DetailList {
        std::unique_ptr<GspList> list;
        DataGrid *grid = nullptr;
    };
    std::vector<DetailList> m_details;
    void summary();
    void takeFilters();
    /// The text of a typed filter's box.
    QString filterText(const QString &name) const;
    /// Every required filter is filled; otherwise, with `warn`, says which and focuses it.
    bool requiredFiltersFilled(bool warn);
    QString departmentCode() const;
    void addPickBox(const Gsp::ListFilter &filter, QLineEdit *edit, class QHBoxLayout *panel);
    bool fillsPersons() const;
    /// The drug box was left (or given a chosen code): the drug is looked up and its name shown.
    void drugBoxLeft(QLineEdit *edit, bool exact);
    QString m_drugShown;

    const Gsp::Record &m_record;
    GspList m_list;
    RowSetModel m_departments;
    std::vector<RowSetModel *> m_choiceLists;
    std::vector<std::pair<QString, QWidget *>> m_filterBoxes;
    PrintFormats::Resolution m_format;
    DataGrid *DBGridEh1 = nullptr;
};
