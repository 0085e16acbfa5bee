#pragma once
// The transfer report windows on the report window frame: 调出药品汇总表 (TFormKc106), 调出药品明细表
// (TFormKc107), 调入药品汇总表 (TFormKc108) and 调入药品明细表 (TFormKc109).

#include "TransferReports.h"
#include "forms/ReportWindow.h"

class TransferReportWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit TransferReportWindow(TransferReports::Kind report, QWidget *parent = nullptr);
    TransferReports::Kind report() const { return m_report; }

    QComboBox *DBLookupComboboxEh_DCBM = nullptr, *DBLookupComboboxEh_DCCK = nullptr,
              *DBLookupComboboxEh_DRBM = nullptr, *DBLookupComboboxEh_DRCK = nullptr;
    QLineEdit *Edit_ID = nullptr;

protected:
    void run() override;
    std::optional<QVariant> reportVariable(const QString &name) const override;

private:
    TransferReports::Kind m_report;
    bool m_franchise = false;
};

class TFormKc106 : public TransferReportWindow {
    Q_OBJECT
public:
    explicit TFormKc106(QWidget *parent = nullptr) : TransferReportWindow(TransferReports::Kind::OutSummary, parent) {}
};

class TFormKc107 : public TransferReportWindow {
    Q_OBJECT
public:
    explicit TFormKc107(QWidget *parent = nullptr) : TransferReportWindow(TransferReports::Kind::OutLines, parent) {}
};

class TFormKc108 : public TransferReportWindow {
    Q_OBJECT
public:
    explicit TFormKc108(QWidget *parent = nullptr) : TransferReportWindow(TransferReports::Kind::InSummary, parent) {}
};

class TFormKc109 : public TransferReportWindow {
    Q_OBJECT
public:
    explicit TFormKc109(QWidget *parent = nullptr) : TransferReportWindow(TransferReports::Kind::InLines, parent) {}
};

namespace TransferReportWindows {
/// Registers the four report windows for their menu items and their report templates.
void Register();
} // namespace TransferReportWindows
