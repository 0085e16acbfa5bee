#pragma once
// The account report windows on the report window frame: 收款付款情况分析表 (TFormJS107), the
// journal of money received and paid bill by bill, and its summaries 收款付款情况汇总表
// (TFormJS101, by a grouping) and 收款付款情况明细表 (TFormJS102, by settlement method, whose
// double-click opens the journal for the method); 应收应付账款分析表 (TFormJS106), the statement of
// a partner's four accounts.

#include "AccountReports.h"
#include "RowSetModel.h"
#include "forms/ReportWindow.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;

/// The handler, maker and auditor boxes over the employees of the chosen department, reset to
/// 全部 whenever the department changes.
class EmployeeBoxes : public QObject {
    Q_OBJECT
public:
    EmployeeBoxes(QWidget *owner, QComboBox *department);
    QComboBox *JBR = nullptr, *ZDR = nullptr, *SHR = nullptr;
    /// Handler by code, maker and auditor by the name shown; 全部 adds nothing.
    void addTo(ReportFrame::Filter &filter) const;
    void refill();

private:
    QComboBox *m_department;
    RowSetModel m_employees;
};

class TFormJS107 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormJS107(QWidget *parent = nullptr);
    ~TFormJS107() override;
    /// The open journal; null when none is open.
    static TFormJS107 *Instance();
    /// The open journal shown, or a new one created and shown.
    static TFormJS107 *ShowOrCreate();

    QComboBox *ComboBox_DJLX = nullptr, *DBLookupComboBox_JSFS = nullptr;
    EmployeeBoxes *employees = nullptr;
    QString methodCode() const;

protected:
    void run() override;
    std::optional<QVariant> reportVariable(const QString &name) const override;
    bool printsLandscape() const override { return true; }
    int titleAlignment() const override { return 1; }
    int paperSize() const override { return 8; }
    /// Dated with the computer's date, not the working date.
    QString pageFooter() const override;
};

class TFormJS101 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormJS101(QWidget *parent = nullptr);

protected:
    void run() override;
    QString outputTitle() const override;
    void groupingChanged() override;
};

class TFormJS102 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormJS102(QWidget *parent = nullptr);
    EmployeeBoxes *employees = nullptr;

public slots:
    /// Opens the journal for the row's settlement method under this window's conditions.
    void openJournal();

protected:
    void run() override;
};

/// 应收应付账款分析表: the statement of one partner (or of all) over a period.
class TFormJS106 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormJS106(QWidget *parent = nullptr);
    ~TFormJS106() override;
    static TFormJS106 *Instance();
    /// The open statement shown, or a new one created, shown and set to 本月.
    static TFormJS106 *ShowOrCreate();
    /// Sets the partner and runs the statement.
    void showPartner(const QString &code, const QString &name);
    /// The net balance of the last run (0 before the first).
    double netBalance() const { return m_net; }

protected:
    void run() override;
    std::optional<QVariant> reportVariable(const QString &name) const override;
    bool printsLandscape() const override { return true; }
    int titleAlignment() const override { return 1; }
    int paperSize() const override { return 8; }
    /// Dated with the computer's date, not the working date.
    QString pageFooter() const override;

private:
    double m_net = 0;
};

/// 未结清业务单据清册: the open items of one kind of money up to a cut-off date.
class TFormJS108 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormJS108(QWidget *parent = nullptr);
    QButtonGroup *RadioGroup1Buttons = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    int kind() const;

public slots:
    void RadioGroup1Click();

protected:
    void run() override;
    QString outputTitle() const override;
    QString pageHeader() const override { return {}; }
};

namespace AccountReportWindows {
/// Registers the menu items of the account reports and their starter templates.
void Register();
} // namespace AccountReportWindows
