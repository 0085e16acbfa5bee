#pragma once
// "医保结算汇总表" of the 银海 interface: the insurer's settlement summary of a period, downloaded
// into the vendor's file Q99A.txt and shown row by row; the detail (TFormYB_Yinhai_Detail) is the
// same frame over another file.

#include "forms/ReportWindow.h"

class TFormYB_Yinhai;

class TFormYB_Yinhai_Summary : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormYB_Yinhai_Summary(QWidget *parent = nullptr);

protected:
    struct Kind {
        const char *objectName, *caption;
        std::vector<ReportFrame::Column> columns;
    };
    TFormYB_Yinhai_Summary(const Kind &kind, QWidget *parent);
    /// The configured 银海 module, or null.
    static TFormYB_Yinhai *yinhai();
    void run() override;
    QString pageHeader() const override;
    /// Downloads the file of the report; false leaves the table empty.
    virtual bool download(const QString &from, const QString &to, QString &fileName);
    /// What the last row needs after loading (the detail's totals line).
    virtual void finishRows() {}

    int m_columnCount = 0;
};
