#pragma once
// The window of every summary report: the tool bar, the period and department panel with the
// report's own filters, the read-only result grid over an in-memory result (ReportFrame.h), the
// conditions dialog, printing through the report's template or as the quick table, export, the
// column set-up, the chart window and the drill-down of a row. A report derives from it, declares
// its result columns, filters and groupings in its constructor and assembles the result in run().

#include "PrintFormats.h"
#include "ReportChart.h"
#include "ReportLayout.h"
#include "ReportFrame.h"
#include "RowSetModel.h"

#include <QWidget>

#include <optional>
#include <vector>

class DataGrid;
class QAction;
class QButtonGroup;
class QGroupBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString objectName;   ///< also the key of the operator's column layout
        QString caption;
        QString conditionKey; ///< the conditions dialog's key; empty: no 条件
        QString printKey;     ///< the report template's key (family "BB"); empty: the quick table only
        bool chart = false;   ///< 图表
        bool departments = true;
        bool dates = true;       ///< the period's dates (snapshot reports have none)
        bool periods = true;     ///< the period names (时段选择) beside the dates
        bool columnSetUp = true; ///< 表栏
        bool noClinics = false;  ///< departments of kind 科室 left out of the department list
        bool period = true;   ///< false: one cut-off date (DateTimePicker2, "截止日期：") alone
        bool ownDepartments = true; ///< the department list holds only the operator's departments
        /// 格式[&G] without a print key: a report that prints through templates of its own
        /// overrides tbPrintClick and tbPrintFormatClick.
        bool formatButton = false;
    };
    explicit ReportWindow(const Options &options, QWidget *parent = nullptr);
    ~ReportWindow() override;

    RowSetModel &result() { return m_result; }
    ReportFrame::ResultTable &table() { return m_table; }
    /// The period of the last run (the pickers' when none ran yet).
    const ReportFrame::Period &period() const { return m_period; }
    /// The chosen department code ("%" for 全部).
    QString departmentCode() const;
    /// The code of a department or warehouse list ("%" for 全部 and for none).
    static QString codeOf(const QComboBox *list);
    /// The chosen category code ("%" for 全部, and without a category list).
    QString categoryCode() const;
    /// The chosen warehouse code ("%" for 全部, and without a warehouse list).
    QString warehouseCode() const;
    /// The supplier code of the supplier box (empty for none).
    QString supplierCode() const;
    /// The chosen marketing class ("全部" for all).
    QString marketingClass() const;
    /// The conditions dialog's last condition.
    const SqlCondition &condition() const { return m_condition; }
    /// The chosen grouping; null when none is chosen.
    const ReportFrame::Grouping *grouping() const;
    /// The result laid out in the report template of the print key (the rows as "SQL_1", the
    /// variables of reportVariable); none without a template. Throws Db::Error.
    std::optional<Report::Document> templateDocument();

    QToolBar *ToolBar1 = nullptr;
    QAction *tbHZ = nullptr, *tbChart = nullptr, *tbTJ = nullptr, *tbDC = nullptr, *tbPrint = nullptr,
            *tbPrintFormat = nullptr, *tbBL = nullptr, *tbExit = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_sd = nullptr, *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_CK = nullptr,
              *DBLookupComboboxEh_LB = nullptr, *ComboBox1 = nullptr;
    QComboBox *ComboBox_YXFL = nullptr;
    QLineEdit *Edit_GHSBM = nullptr;
    QToolButton *btChoiceGHS = nullptr;
    QLabel *stGHSMC = nullptr;
    QLineEdit *Edit_YPBM = nullptr, *Edit_SCCJ = nullptr;
    QToolButton *btYPBM = nullptr, *btChoiceSCCJ = nullptr;
    QLabel *stYPMC = nullptr, *stSCCJ = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *rankButtons = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    /// 汇总: the period texts, the wait cursor, the report's run, the first row.
    void tbHZClick();
    void tbTJClick();
    void tbChartClick();
    void tbDCClick();
    virtual void tbPrintClick();
    virtual void tbPrintFormatClick();
    void tbBLClick();
    void tbExitClick();
    void ComboBox_sdChange(const QString &periodName);
    void ComboBox1Change();
    /// The department changed: the warehouse list becomes the department's, or 全部 alone.
    void DBLookupComboboxEh_BMKeyValueChanged();
    /// Ranks the rows in memory by the chosen entry (排行榜类型).
    void RadioGroup1Click();
    /// The typed supplier text: matched by code or pinyin initials; several matches are chosen
    /// among, none is refused ("无符合条件的供货商！").
    void Edit_GHSBMExit();
    void btChoiceGHSClick();
    /// The partners a typed code matched into a code box and its name: none is refused
    /// (`notFound` shown, both emptied), several are chosen among (a cancel empties both).
    static void ShowPartnerMatch(const Db::Rows &rows, const QString &notFound, QLineEdit *code, QLabel *name);
    /// The typed drug: by code, and from the entry itself also by barcode, pinyin initials or
    /// name; none is refused ("无符合条件的药品！"), several are chosen among.
    void Edit_YPBMExit(bool fromEntry = true);
    void btYPBMClick();
    /// The typed manufacturer: by code, and from the entry itself also by pinyin initials; none
    /// is refused ("无符合条件的生产厂家！"), several are chosen among in the pick-list.
    void Edit_SCCJExit();
    void btChoiceSCCJClick();
    void DBGridEh1DblClick();

protected:
    /// Assembles the result; runs inside the error report with the period set.
    virtual void run() = 0;
    /// The report's template variables beyond 起始日期, 截止日期, 部门 (and 名称 of a grouping).
    virtual std::optional<QVariant> reportVariable(const QString &name) const;
    /// The title of the quick table and of the export.
    virtual QString outputTitle() const;
    /// The export's title where it differs from the print's.
    virtual QString exportTitle() const { return outputTitle(); }
    /// Whether print and export have rows to give (reports that must have run first say so).
    virtual bool outputReady() const { return m_result.isOpen(); }
    /// The page header of the quick table.
    virtual QString pageHeader() const;
    /// The quick table's orientation and title alignment.
    virtual bool printsLandscape() const { return false; }
    virtual int titleAlignment() const { return 0; }
    /// The quick table's paper (9 A4, 8 A3) and page footer ("制表日期：" and the working date).
    virtual int paperSize() const { return 9; }
    virtual QString pageFooter() const;
    /// A grouping choice changed (after the frame retitled the code and name columns).
    virtual void groupingChanged() {}

    // ---- what a report declares in its constructor ------------------------------------------
    /// The result's columns, then the grid over them with the operator's layout.
    void defineResult(const std::vector<ReportFrame::Column> &columns, const QString &costColumns = {},
                      bool ranked = false);
    /// A report button of the tool bar, after 汇总 and the report buttons before it.
    QAction *addReportButton(const char *name, const QString &caption);
    /// A labelled control of the report's own in the condition panel.
    void addFilter(const QString &label, QWidget *control);
    /// A control that belongs to the condition added last (its pick button, its name).
    void addToFilter(QWidget *control);
    /// The controls added after it go on a new row of the condition panel. A row wider than the
    /// window's room (DMForm::WindowRoomWidth) hands its last conditions to a row under it when
    /// the window is first shown.
    void addFilterRow();
    /// The category list 药品类别 over the enabled rows of BM_YPLB, with 全部.
    void addCategoryList();
    /// The warehouse list 仓库 of the chosen department, 全部 alone while the department is 全部.
    void addWarehouseList();
    /// The supplier box 供货商 (code, pick button, name); a partner box of another label names its
    /// own refusal of a text without match.
    /// `byPhone`: the text also matches the telephone or mobile number, of enabled partners only.
    void addSupplierBox(const QString &label = QStringLiteral("供货商："),
                        const QString &notFound = QStringLiteral("无符合条件的供货商！"), bool byPhone = false);
    /// The drug box 药品名称 (code, pick button, name).
    void addDrugBox();
    /// The drug code typed or chosen (empty for none).
    QString drugCode() const;
    /// The manufacturer box 生产厂家 (code, pick button, name).
    void addManufacturerBox();
    /// The manufacturer's name looked up for the box; a code typed without leaving the box has
    /// none.
    QString manufacturerName() const;
    /// A department list of the report's own beside the frame's (a transfer's two sides): the
    /// departments with 全部, only the operator's with `ownScope`, clinics as the options say.
    QComboBox *addDepartmentList(const char *name, const QString &label, bool ownScope);
    /// The warehouse list of such a department list, as the frame's warehouse list behaves.
    QComboBox *addWarehouseListFor(QComboBox *department, const char *name, const QString &label);
    /// The marketing classes 营销分类: 全部, then the enabled rows of BM_YXFL by code.
    void addMarketingClassList();
    /// A list of the report's own left of the result, split from it, with its filter row
    /// (`filterLabel`, the filter's item and content boxes) above it.
    void addSideList(const QString &filterLabel, QComboBox *items, QLineEdit *content, DataGrid *list);
    /// A widget of the report's own left of the result, split from it (an account tree).
    void addSideWidget(QWidget *side);
    /// The ranking 排行榜类型: entries of a caption and the key field, the last one
    /// 不使用排行榜功能 on `codeField`; run again at the end of every summary. Needs a result
    /// defined with its ranking columns.
    void setRanking(const QList<QPair<QString, QString>> &entries, const QString &codeField);
    /// The grouping choices (汇总方式); `preferred` is chosen at the start. The code and name
    /// fields are retitled by the choice.
    void setGroupings(const std::vector<ReportFrame::Grouping> &groupings, int preferred,
                      const QString &codeField = QStringLiteral("BM"), const QString &nameField = QStringLiteral("MC"));
    /// What 图表 shows: the title, the label and default value fields, the rows drawn.
    void setChart(const QString &title, const QString &labelField, const QString &valueField,
                  ReportChart::RowFilter filter);
    /// Double-click shows the drug picture of the row's drug (hint "双击－显示药品图例(片)").
    void setDrugPictureField(const QString &field);
    /// Double-click opens the row's bill through the opener (hint "双击－打开单据"). With
    /// `sayUnknownKind` a kind the opener does not know is told instead of opening nothing (the
    /// voucher screens, whose every source bill should open).
    void setBillFields(const QString &kindField, const QString &idField, bool sayUnknownKind = false);
    /// The field's title in the result and the grid, and whether it shows.
    void retitle(const QString &field, const QString &title, bool visible);
    /// The period's texts are the two dates without a time of day.
    void setBareDates(bool bare) { m_bareDates = bare; }
    /// One date, labelled `label`, is the whole period: the range's second picker and the period
    /// list are not shown.
    void useSingleDate(const QString &label);
    /// A period name chosen by code, applied as by the operator.
    void choosePeriod(const QString &periodName);
    /// The standard conditions of a run: the dialog's condition, the department on `deptColumn`,
    /// and the drug visibility on "Y.BJ"; with a category list the category on `categoryColumn`,
    /// with a warehouse list the chosen warehouse on `warehouseColumn`. The supplier and the
    /// marketing class are the report's to add (their columns differ by report).
    ReportFrame::Filter standardFilter(const QString &deptColumn = QStringLiteral("Z.BMBM"),
                                       const QString &categoryColumn = QStringLiteral("Y.LB"),
                                       const QString &warehouseColumn = QStringLiteral("M.CKBM")) const;
    /// The layout of the grid after a run: numbers, the operator's columns, hidden costs.
    void applyLayout();
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitFilterRows();
    /// A condition of the panel: its label and controls, on one row.
    struct Filter {
        QGridLayout *row = nullptr;
        QList<QWidget *> controls;
    };
    std::vector<Filter> m_filters;
    bool m_filtersFitted = false;
    void addAction(QAction *&action, const char *name, const QString &caption, void (ReportWindow::*slot)());

    Options m_options;
    bool m_bareDates = false;
    RowSetModel m_result;
    ReportFrame::ResultTable m_table{m_result};
    ReportFrame::Period m_period;
    SqlCondition m_condition;
    PrintFormats::Resolution m_format;
    QString m_costColumns;
    QGridLayout *m_panel = nullptr;
    QGridLayout *m_row = nullptr; ///< the panel row the next control goes on
    QAction *m_lastReportButton = nullptr;
    int m_panelColumn = 0;
    RowSetModel m_departments, m_categories, m_warehouses;
    QStringList m_rankFields;
    QString m_rankCode;
    std::vector<ReportFrame::Grouping> m_groupings;
    QString m_codeField, m_nameField;
    QString m_chartTitle, m_chartLabel, m_chartValue;
    ReportChart::RowFilter m_chartFilter;
    QString m_pictureField, m_billKindField, m_billIdField;
    bool m_sayUnknownKind = false;
    QString m_partnerNotFound;
    bool m_partnerByPhone = false;
};
