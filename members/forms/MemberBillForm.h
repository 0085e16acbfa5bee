#pragma once
// The dialogs of the member bills: the top-up "充值单" (object name TFormJS_CZD) and the
// points-for-cash bill "兑现积分单" (TFormHY_DFD), one class on the bill form base; and the
// redemption history TFormHY_Dxjf. The rules are MemberBills'.

#include "HotKeys.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

class TFormMemberBill : public BillFormBase {
    Q_OBJECT
public:
    /// The dialog of kind `code` (CZD or DFD).
    explicit TFormMemberBill(const QString &code, QWidget *parent = nullptr);
    ~TFormMemberBill() override;

    /// A new bill for the member (silently, by code only), or the member left empty.
    void CreateForMember(const QString &memberCode);
    /// Opens the bill of that number.
    void CreateForBill(const QString &billId);

    QString kindCode() const { return m_code; }

public slots:
    void btTSClick();
    void btHistoryClick();
    void tbHotKeyClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateControls() override;

private:
    void buildHeader();
    void refreshOwnControls();
    void fillCombo(QComboBox *box, const RowSetModel &rows);
    void chosen(QComboBox *box, const QString &field);
    bool topUp() const;

    QString m_code;
    THotKeyTable m_keys;
    RowSetModel m_departments, m_employees, m_methods, m_types;
    bool m_built = false, m_filling = false;
    QLineEdit *Edit_DWBM = nullptr, *Edit_JE = nullptr, *Edit_ZS = nullptr, *Edit_HJ = nullptr, *Edit_DXJF = nullptr,
              *Edit_BZ = nullptr;
    QLabel *stSYJF = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr, *DBLookupComboboxEh_JSFS = nullptr,
              *DBLookupComboboxEh_LX = nullptr, *ComboBox_DXNR = nullptr;
    QToolButton *btTS = nullptr, *btHistory = nullptr, *tbHotKey = nullptr, *tbExit = nullptr;
};

/// "兑现积分历程 - " + the member's name: every redemption of the member, read-only.
class TFormHY_Dxjf : public QDialog {
    Q_OBJECT
public:
    TFormHY_Dxjf(const QString &memberName, const QString &memberCode, QWidget *parent = nullptr);
    QTableWidget *grid() const { return m_grid; }

private:
    QTableWidget *m_grid = nullptr;
};

namespace MemberBillWindows {
/// Shows the dialog of kind `code` for a new bill of `memberCode` or for bill `billId`.
int Show(QWidget *owner, const QString &code, const QString &memberCode, const QString &billId);
/// Installs the dialogs into the member actions and the bill opener, and the templates.
void Register();
} // namespace MemberBillWindows
