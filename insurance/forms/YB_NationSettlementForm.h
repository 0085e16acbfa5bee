#pragma once
// "医保结算": the national platform's modal settlement dialog. F1 reads the insured person by the
// chosen voucher, F2 checks the entitlement, F3 pre-settles the sale, F4 settles (closes with OK),
// F5 changes the card password, Esc closes with Cancel. For the same sale the dialog keeps the
// person and the pre-settlement between openings; for a new sale it opens empty.

#include "NationModule.h"

#include <QDialog>
#include <QJsonObject>
#include <QMap>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RowSetModel;

class TFormYB_NationSettlement : public QDialog {
    Q_OBJECT
public:
    explicit TFormYB_NationSettlement(QWidget *parent = nullptr);

    /// Shows the dialog modally for `module` in `mode`; true and `result` filled on OK.
    bool run(TYB_Nation &module, TYB_Nation::Mode mode, NationDialogResult &result);
    /// Prepares the dialog for `module` and `mode` without showing it (run() and the tests).
    void prepare(TYB_Nation &module, TYB_Nation::Mode mode);
    /// Closes the datasets and keeps the chosen medical category as `YB` `MedicalType`.
    void closeDatasets();

    // the keys' actions
    void readPerson();
    void checkEntitlement();
    void preSettle();
    void settle();
    void changePassword();

    /// The amount box of a `setlinfo` key (such as "fund_pay_sumamt").
    QLineEdit *amountBox(const QString &key) const { return m_amounts.value(key); }
    QLineEdit *edit(const QString &name) const;
    RowSetModel *insuranceRows() const { return m_insurance; }
    RowSetModel *fundRows() const { return m_funds; }
    QPushButton *Button_Read = nullptr, *Button_Check = nullptr, *Button_PreSettle = nullptr, *Button_Settle = nullptr,
                *Button_Exit = nullptr, *Button_Password = nullptr;
    QRadioButton *Radio_Voucher[3] = {};
    QComboBox *Combo_MedType = nullptr, *Combo_Disease = nullptr;
    QCheckBox *Check_Account = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearAll();
    void setActionsEnabled(bool afterRead);
    QString selectedInsutype() const;
    NationChoice choice() const;
    void loadMedicalTypes();

    TYB_Nation *m_module = nullptr;
    TYB_Nation::Mode m_mode = TYB_Nation::Mode::PreSettlement;
    QJsonObject m_output;
    QMap<QString, QLineEdit *> m_edits;
    QMap<QString, QLineEdit *> m_amounts;
    RowSetModel *m_insurance = nullptr;
    RowSetModel *m_funds = nullptr;
    DataGrid *m_insuranceGrid = nullptr;
    DataGrid *m_fundGrid = nullptr;
};
