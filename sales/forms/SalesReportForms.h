#pragma once
// The sales report windows on the report window frame: 销售订单汇总表 (TFormXS001), 销售订单明细表
// (TFormXS002), 销售补货明细表 (TFormXS111), 销售开单汇总表 (TFormXS101), 销售开单明细表 (TFormXS102)
// and 销售开单日报表 (TFormXS108).

#include "SalesReports.h"
#include "forms/ReportWindow.h"

class QLineEdit;
class QToolButton;

class SalesReportWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit SalesReportWindow(SalesReports::Kind report, QWidget *parent = nullptr);
    SalesReports::Kind report() const { return m_report; }

    QComboBox *DBLookupComboboxEh_HYJB = nullptr;
    QLineEdit *Edit_SCCJ = nullptr;
    QToolButton *btChoiceSCCJ = nullptr;
    QLabel *stSCCJ = nullptr;

public slots:
    /// The typed manufacturer: by code, or from the entry itself also by pinyin initials; none is
    /// refused ("无符合条件的生产厂家！"), several are chosen among.
    void Edit_SCCJExit(bool fromEntry = true);
    void btChoiceSCCJClick();

protected:
    void run() override;
    QString pageHeader() const override;
    QString outputTitle() const override;
    std::optional<QVariant> reportVariable(const QString &name) const override;
    void groupingChanged() override;

private:
    void addManufacturerBox();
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

namespace SalesReportWindows {

/// Registers the report windows for their menu items and the report templates.
void Register();

} // namespace SalesReportWindows
