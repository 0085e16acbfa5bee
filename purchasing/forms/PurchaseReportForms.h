#pragma once
// The purchase report windows on the report window frame: 采购订单汇总表 (TFormCG001), 采购订单明细表
// (TFormCG002), 采购开单汇总表 (TFormCG101), 采购开单明细表 (TFormCG102) and 药品进价分析表 (TFormCG103).

#include "ListFilters.h"
#include "PurchaseReports.h"
#include "forms/ReportWindow.h"

class QCheckBox;
class QLineEdit;

class PurchaseReportWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit PurchaseReportWindow(PurchaseReports::Kind report, QWidget *parent = nullptr);
    PurchaseReports::Kind report() const { return m_report; }

protected:
    void run() override;
    QString outputTitle() const override;
    QString pageHeader() const override;
    void groupingChanged() override;

private:
    PurchaseReports::Kind m_report;
};

class TFormCG001 : public PurchaseReportWindow {
    Q_OBJECT
public:
    explicit TFormCG001(QWidget *parent = nullptr) : PurchaseReportWindow(PurchaseReports::Kind::OrderSummary, parent) {}
};

class TFormCG002 : public PurchaseReportWindow {
    Q_OBJECT
public:
    explicit TFormCG002(QWidget *parent = nullptr) : PurchaseReportWindow(PurchaseReports::Kind::OrderDrugs, parent) {}
};

class TFormCG101 : public PurchaseReportWindow {
    Q_OBJECT
public:
    explicit TFormCG101(QWidget *parent = nullptr)
        : PurchaseReportWindow(PurchaseReports::Kind::ReceiptSummary, parent)
    {
    }
};

class TFormCG102 : public PurchaseReportWindow {
    Q_OBJECT
public:
    explicit TFormCG102(QWidget *parent = nullptr) : PurchaseReportWindow(PurchaseReports::Kind::ReceiptDrugs, parent)
    {
    }
};

/// 药品进价分析表: the receipt lines of the drug chosen in the drug list, cheapest first, with the
/// drug's retail price and its available stock in the quantity column's footer.
class TFormCG103 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormCG103(QWidget *parent = nullptr);
    ~TFormCG103() override;

    RowSetModel &drugs() { return m_drugs; }
    DataGrid *DBGridEh2 = nullptr;
    QComboBox *ComboBox_FilterItems = nullptr;
    QLineEdit *Edit_FilterContent = nullptr, *Edit_LSJ = nullptr;
    QCheckBox *CheckBox1 = nullptr;

public slots:
    void ComboBox_FilterItemsChange();
    void Edit_FilterContentChange();
    void Edit_FilterContentKeyDown();
    void DBGridEh2TitleClick(int column);

protected:
    void run() override;
    bool printsLandscape() const override { return true; }
    int titleAlignment() const override { return 1; }
    QString pageHeader() const override { return {}; }

private:
    void listDrugs(int mode);
    RowSetModel m_drugs;
    BLL_1::DrugList m_drugList;
};

namespace PurchaseReportWindows {

/// Registers the five report windows for their menu items and the report templates.
void Register();

} // namespace PurchaseReportWindows
