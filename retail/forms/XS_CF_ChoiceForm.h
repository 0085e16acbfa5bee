/*
 * Lets a counter user query, pick and maintain prescriptions in a dialog, and keeps the pick for
 * the caller to read afterwards. The list and the result are both members held by value and handed
 * out by reference, so callers must read or copy them before the dialog is destroyed.
 */
#pragma once
// 处方选择: the pick list through which a sale chooses its reviewed prescription.

#include "PrescriptionPickList.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class RowSet;

class TFormXS_CF_Choice : public QDialog {
    Q_OBJECT
public:
    TFormXS_CF_Choice(QWidget *owner, const RowSet *incompatibilities, const QString &customerCode);
    ~TFormXS_CF_Choice() override;

    PrescriptionPickList &list() { return m_list; }
    /// What OK hands back; the number is empty otherwise.
    const PrescriptionPickResult &pickResult() const { return m_result; }
    /// Opens the prescription form (patient code, number); replaced by tests.
    std::function<void(const QString &patientCode, const QString &number)> openPrescription;

public slots:
    void btQueryClick();
    void btChooseClick();
    void btAddClick();
    void btEditClick();
    void btDeleteClick();
    void btFetchClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateButtons();
    QString departmentCode() const;

    PrescriptionPickList m_list;
    // Pointer to const: the dialog cannot change these rows through it, and the set has to outlive
    // its use here.
    const RowSet *m_incompatibilities;
    QString m_customer;
    PrescriptionPickResult m_result;
    QStringList m_departmentCodes;
    // Widget pointers start null, so nothing may touch them before the dialog has built its
    // controls.
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_period = nullptr;
    QComboBox *m_department = nullptr;
    QButtonGroup *m_states = nullptr;
    QLineEdit *m_filter = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *btChoose = nullptr;
    QPushButton *btEdit = nullptr;
    QPushButton *btDelete = nullptr;
    QPushButton *btFetch = nullptr;
};
