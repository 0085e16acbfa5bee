#pragma once
// The sales report windows on the report window frame: 销售订单汇总表 (TFormXS001), 销售订单明细表
// (TFormXS002), 销售补货明细表 (TFormXS111), 销售开单汇总表 (TFormXS101), 销售开单明细表 (TFormXS102)
// and 销售开单日报表 (TFormXS108).

#include "ListFilters.h"
#include "SalesReports.h"
#include "forms/ReportWindow.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;
class QLineEdit;
class QToolButton;

class SalesReportWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit SalesReportWindow(SalesReports::Kind report, QWidget *parent = nullptr);
    SalesReports::Kind report() const { return m_report; }

    QComboBox *DBLookupComboboxEh_HYJB = nullptr;

protected:
    void run() override;
    QString pageHeader() const override;
    QString outputTitle() const override;
    std::optional<QVariant> reportVariable(const QString &name) const override;
    void groupingChanged() override;

private:
    SalesReports::Kind m_report;
    RowSetModel m_memberLevels;
};

class TFormXS001 : public SalesReportWindow {
    Q_OBJECT
public:
    explicit TFormXS001(QWidget *parent = nullptr) : SalesReportWindow(SalesReports::Kind::OrderSummary, parent) {}
};

class TFormXS002 : public SalesReportWindow {
    Q_OBJECT
public:
    explicit TFormXS002(QWidget *parent = nullptr) : SalesReportWindow(SalesReports::Kind::OrderDrugs, parent) {}
};

class TFormXS111 : public SalesReportWindow {
    Q_OBJECT
public:
    explicit TFormXS111(QWidget *parent = nullptr) : SalesReportWindow(SalesReports::Kind::Replenishment, parent) {}
};

class TFormXS101 : public SalesReportWindow {
    Q_OBJECT
public:
    explicit TFormXS101(QWidget *parent = nullptr) : SalesReportWindow(SalesReports::Kind::SalesSummary, parent) {}
};

class TFormXS102 : public SalesReportWindow {
    Q_OBJECT
public:
    explicit TFormXS102(QWidget *parent = nullptr) : SalesReportWindow(SalesReports::Kind::SalesDrugs, parent) {}
};

class TFormXS108 : public SalesReportWindow {
    Q_OBJECT
public:
    explicit TFormXS108(QWidget *parent = nullptr) : SalesReportWindow(SalesReports::Kind::SalesByHour, parent) {}
};

/// 供货商销售分析表: the drugs of the supplier chosen in the supplier list, received, sold and in
/// stock, with a ranking.
class TFormXS104 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS104(QWidget *parent = nullptr);
    ~TFormXS104() override;

    RowSetModel &suppliers() { return m_suppliers; }
    DataGrid *DBGridEh_Left = nullptr;
    QComboBox *ComboBox_FilterItems = nullptr, *DBLookupComboBox_JSFS = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QCheckBox *CheckBox1 = nullptr;

public slots:
    void Edit_FilterContentChange();
    /// 不显示销售数量零的药品: only rows with a positive net sales quantity are shown.
    void CheckBox1Click();

protected:
    void run() override;
    QString pageHeader() const override;
    bool printsLandscape() const override { return true; }
    int titleAlignment() const override { return 1; }
    std::optional<QVariant> reportVariable(const QString &name) const override;

private:
    RowSetModel m_suppliers;
    QString m_supplierName;
};

/// 滞销药品明细表: the drugs in stock that sold less than the threshold in the period.
class TFormXS105 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS105(QWidget *parent = nullptr);
    ~TFormXS105() override;

    QLineEdit *Edit_XL = nullptr;

protected:
    void run() override;
    bool printsLandscape() const override { return true; }
    int titleAlignment() const override { return 1; }
};

/// 员工提成明细表: the commission of each person in charge, ranked; 提成分析[&F] opens the lines.
class TFormXS107 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS107(QWidget *parent = nullptr);

    QAction *BitBtn_FX = nullptr;

public slots:
    /// The commission analysis of the current row's employee (nothing on the totals row).
    void BitBtn_FXClick();

protected:
    void run() override;
    QString pageHeader() const override { return {}; }

private:
    int m_mode = 0;
    QString m_department = QStringLiteral("%"); ///< of the last summary
};

/// 提成分析: the sale and return lines of one employee with the rates and commissions.
class TFormCX_TCFX : public QDialog {
    Q_OBJECT
public:
    TFormCX_TCFX(QWidget *parent, const QString &employee, const QString &from, const QString &to,
                 const QString &department);
    ~TFormCX_TCFX() override;

    RowSetModel &result() { return m_result; }
    QAction *tbDC = nullptr, *tbPrint = nullptr, *tbExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void tbDCClick();
    void tbPrintClick();

private:
    RowSetModel m_result;
    ReportFrame::ResultTable m_table{m_result};
};

/// 销售收款明细表: the money received by settlement method, per person or department.
class TFormXS109 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS109(QWidget *parent = nullptr);
    ~TFormXS109() override;

    QRadioButton *RB1 = nullptr, *RB2 = nullptr, *RB3 = nullptr, *RB4 = nullptr;

public slots:
    /// A grouping was chosen: the result is emptied and its first column retitled.
    void RB1Click();

protected:
    void run() override;

private:
    QString groupColumn() const;
    QString groupLabel() const;
};

/// 销售客流分析表: net sales, visits and ticket size per day or person in charge, with the members'.
class TFormXS110 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS110(QWidget *parent = nullptr);

    QRadioButton *RB1 = nullptr, *RB2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

public slots:
    void RB1Click();

protected:
    void run() override;
    QString pageHeader() const override;
    std::optional<QVariant> reportVariable(const QString &name) const override;
};

/// 处方销售明细表: sales with a prescription by drug, filtered by the prescription's people, type
/// and source.
class TFormXS103 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS103(QWidget *parent = nullptr);

    QComboBox *ComboBox_SFYS = nullptr, *ComboBox_TPRY = nullptr, *ComboBox_CFYS = nullptr, *ComboBox_CFLX = nullptr,
              *ComboBox_CFLY = nullptr;

public slots:
    /// The doctors and dispensers of the chosen department.
    void FillEmployeesByPost();

protected:
    void run() override;
    QString pageHeader() const override;
};

/// 单品销售汇总表: stock and sales of each drug per top-level department.
class TFormXS114 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS114(QWidget *parent = nullptr);

    QLineEdit *Edit_YPBM = nullptr, *Edit_YPTM = nullptr, *Edit_YPMC = nullptr, *Edit_YPJP = nullptr,
              *Edit_SCCJ = nullptr;

protected:
    void run() override;
    QString pageHeader() const override;

private:
    Db::Rows m_departments;
};

/// 单品销售分析表: sales per department and drug with the stock, filtered by the bill's persons.
class TFormXS112 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS112(QWidget *parent = nullptr);

    QComboBox *DBLookupComboBox_JBR = nullptr, *DBLookupComboBox_ZDR = nullptr, *DBLookupComboBox_SHR = nullptr,
              *ComboBox_FilterItems = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;

public slots:
    /// The persons of the chosen department, each list back on 全部.
    void DBLookupComboboxEh_BMKeyValueChanged();
    /// Shows the rows whose chosen column (any of them for 全部) contains the text.
    void Edit_FilterContentChange();

protected:
    void run() override;
    QString pageHeader() const override;

private:
    RowSetModel m_employees;
};

/// 药品销售流向表: every sale of the drug chosen in the drug list, newest first.
class TFormXS106 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormXS106(QWidget *parent = nullptr);
    ~TFormXS106() override;

    RowSetModel &drugs() { return m_drugs; }
    DataGrid *DBGridEh_YP = nullptr;
    QComboBox *ComboBox_FilterItems = nullptr, *ComboBox2 = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;

public slots:
    void Edit_FilterContentChange();
    /// The batches ever sold of the current drug.
    void SQL_ZBAfterScroll();

protected:
    void run() override;
    QString pageHeader() const override { return {}; }
    bool printsLandscape() const override { return true; }
    int titleAlignment() const override { return 1; }

private:
    RowSetModel m_drugs;
    BLL_1::DrugList m_drugList;
};

namespace SalesReportWindows {

/// Registers the report windows for their menu items and the report templates.
void Register();

} // namespace SalesReportWindows
