#pragma once
// "医保结算明细表" of the 银海 interface: the summary's frame over the vendor's detail file 46.txt,
// for one person when a person number is typed; the file's last line is its totals line.

#include "YB_Yinhai_SummaryForm.h"

class QLineEdit;

class TFormYB_Yinhai_Detail : public TFormYB_Yinhai_Summary {
    Q_OBJECT
public:
    explicit TFormYB_Yinhai_Detail(QWidget *parent = nullptr);

    QLineEdit *Edit_GRBH = nullptr;

protected:
    bool download(const QString &from, const QString &to, QString &fileName) override;
    void finishRows() override;
};
