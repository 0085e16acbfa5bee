#pragma once
// The sales outbound bill window "销售出库单": the bill frame's window with the sale's header
// boxes (customer, department, salesman, settlement method, amounts), the barcode box and the
// line grid. The rules are SalesOutbound's; the window binds and asks the pick-lists.

#include "SalesOutbound.h"
#include "forms/BillFormBase.h"

class QLabel;
class QLineEdit;

class TFormXS_XSD : public BillFormBase {
    Q_OBJECT
public:
    explicit TFormXS_XSD(QWidget *parent = nullptr);
    /// The review constructor of the approval centre: opens the bill in review mode.
    TFormXS_XSD(QWidget *parent, const QString &billId);
    ~TFormXS_XSD() override;

    SalesOutbound &sale() { return *m_sale; }
    QLineEdit *barcodeBox() const { return Edit_Codebar; }

public slots:
    void Edit_CodebarKeyPress();
    void btTSClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    SalesOutbound::Services services();
    void buildGrid();
    void gridButton(int column, int row);
    void refreshOwnControls();

    SalesOutbound *m_sale = nullptr; // a child of the bill model
    QLineEdit *Edit_Codebar = nullptr;
    QLabel *Label_Balances = nullptr;
    bool m_built = false;
};
