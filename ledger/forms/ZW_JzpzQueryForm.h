#pragma once
// "凭证查询": the voucher headers of a date range by word and audit state; opens a voucher or
// its source bill, exports the list and prints the vouchers one after another.

#include "VoucherQuery.h"
#include "forms/ReportWindow.h"

class QRadioButton;

class TFormZW_JzpzQuery : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormZW_JzpzQuery(QWidget *parent = nullptr);

    QComboBox *ComboBox_PZZ = nullptr;
    QRadioButton *rbAll = nullptr, *rbAudited = nullptr, *rbUnaudited = nullptr;

public slots:
    /// Prints the vouchers from the current row on, asking before each further one.
    void tbPrintClick() override;
    void tbPrintFormatClick() override;
    /// The ellipsis of 凭证编号: the voucher of its row (the current one when none is given) in
    /// the voucher window.
    void DBGridEh1Columns0EditButtonClick(int row = -1);

protected:
    void run() override;
    QString exportTitle() const override;

private:
    void decorate();
};
