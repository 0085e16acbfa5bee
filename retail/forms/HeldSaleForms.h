/*
 * Declares the two picker dialogs. The caller runs one, and after it is accepted reads the
 * identifiers stored by tbChoiceClick; until then they are empty. Each dialog owns its query
 * object, whose rows its grid displays.
 */
#pragma once
// 提单 (TFormXS_TD): the held sales a cashier takes back into the counter, and 网店接单
// (TFormCX_WD_XDD): the online-store orders a sale takes over.

#include "HeldSales.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

class TFormXS_TD : public QDialog {
    Q_OBJECT
public:
    explicit TFormXS_TD(QWidget *owner);
    ~TFormXS_TD() override;

    // Refers to a member, so it must not be used after the dialog is destroyed.
    HeldSaleList &list() { return m_list; }
    /// The chosen bill number after OK.
    QString chosenId() const { return m_result; }

public slots:
    void tbHZClick();
    void tbChoiceClick();
    void tbSZBLClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Hooks into every accept or reject, so the list can remember its state.
    void done(int r) override;

private:
    HeldSaleList m_list;
    QString m_result;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QComboBox *ComboBox_sd = nullptr, *ComboBox_FilterItems = nullptr;
    QCheckBox *m_limitOperator = nullptr, *m_limitDepartment = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    DataGrid *m_grid = nullptr;
};

class TFormCX_WD_XDD : public QDialog {
    Q_OBJECT
public:
    TFormCX_WD_XDD(QWidget *owner, const QString &departmentCode, const QString &departmentName);
    ~TFormCX_WD_XDD() override;

    OnlineStoreOrders &orders() { return m_orders; }
    // Set together with platform() from the confirmed row; read both before the dialog goes out of
    // scope.
    QString orderId() const { return m_orderId; }
    QString platform() const { return m_platform; }

public slots:
    void tbHZClick();
    void tbChoiceClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    OnlineStoreOrders m_orders;
    QString m_orderId, m_platform;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QComboBox *ComboBox_sd = nullptr;
    DataGrid *m_grid = nullptr;
};
