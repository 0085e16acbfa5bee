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

#include <memory>
#include <optional>

class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolBar;

class TFormGSP_List : public QWidget {
    Q_OBJECT
public:
    explicit TFormGSP_List(const Gsp::Record &record, QWidget *parent = nullptr);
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
    QAction *tbHZ = nullptr, *tbTJ = nullptr, *tbAdd = nullptr, *tbEdit = nullptr, *tbDelete = nullptr, *tbDC = nullptr,
            *tbPrint = nullptr, *tbPrintFormat = nullptr, *tbSZBL = nullptr, *tbExit = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_sd = nullptr, *DBLookupComboboxEh_BM = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;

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
    void ComboBox_sdChange(const QString &periodName);
    void Edit_FilterContentChange(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *addAction(const char *name, const QString &caption, void (TFormGSP_List::*slot)());
    void runDialog(bool editing);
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

    const Gsp::Record &m_record;
    GspList m_list;
    RowSetModel m_departments;
    std::vector<RowSetModel *> m_choiceLists;
    std::vector<std::pair<QString, QWidget *>> m_filterBoxes;
    PrintFormats::Resolution m_format;
    DataGrid *DBGridEh1 = nullptr;
};
