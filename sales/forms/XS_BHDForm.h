#pragma once
// The replenishment list window "销售补货单", a dialog every caller shows modally: the bill
// frame's window with the requesting department and person, the barcode box, the lines with
// their reference prices, the list made from a sales order and the generator "根据库存设置生成
// 补货单" (TFormXS_BHDGenerate). The rules are Replenishment's.

#include "Replenishment.h"
#include "HotKeys.h"
#include "forms/BillFormBase.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class WholesaleHeader;

class TFormXS_BHD : public BillFormBase {
    Q_OBJECT
public:
    /// Opens list `billId`; with `orderId` (and no number) a new list is made from that order.
    TFormXS_BHD(QWidget *owner, const QString &billId, const QString &orderId);

    Replenishment &list() { return *m_list; }
    /// Shows the window modally until it is closed; the number shown at the end stays readable.
    void exec();
    QString shownNumber() const { return m_shown; }

public slots:
    void Edit_CodebarKeyPress();
    /// "根据库存设置生成补货单".
    void btGenerateClick();
    void tbExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;

private:
    void pickDrugs();

    Replenishment *m_list = nullptr;
    WholesaleHeader *m_header = nullptr;
    QLineEdit *Edit_Codebar = nullptr;
    QCheckBox *CheckBox_KCSL = nullptr;
    QPushButton *btGenerate = nullptr;
    QString m_shown;
    THotKeyTable m_keys;
    bool m_built = false;
};

/// The generator: the drugs of the department sold in a period whose stock is below their
/// lowest, each proposed up to its highest stock.
class TFormXS_BHDGenerate : public QDialog {
    Q_OBJECT
public:
    TFormXS_BHDGenerate(QWidget *owner, const QString &department);

    /// The proposals of the last 生成[&G].
    const QList<Replenishment::Proposal> &result() const { return m_result; }
    QTableWidget *grid() const { return ClientDataSet1; }

public slots:
    void tbGenerateClick();
    void tbOKClick();
    void tbExitClick();

private:
    QComboBox *ComboBox_BM = nullptr;
    QLineEdit *Edit_LB = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QTableWidget *ClientDataSet1 = nullptr;
    QList<Replenishment::Proposal> m_result;
};
