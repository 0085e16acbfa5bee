#pragma once
// The receiving windows: the receiving note "采购收货单" (TFormCG_SHD) and the purchase
// acceptance "采购验收单" (TFormCG_YSD), both on TFormReceivingBase, the bill frame's window with
// the supplier, department and handler, the line grid, the take-overs under "参考[&K]", the sheet
// import, the hot keys and the button of the drug rejection report. The rules are
// ReceivingNote's and PurchaseAcceptance's; the windows bind and ask the pick-lists.

#include "HotKeys.h"
#include "PurchaseAcceptance.h"
#include "ReceivingNote.h"
#include "RowSetModel.h"
#include "forms/BillFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormReceivingBase : public BillFormBase {
    Q_OBJECT
public:
    ReceivingNote &note() { return *m_note; }

public slots:
    void btTSClick();
    void tbSZBLClick();
    void tbHotKeyClick();
    void tbExitClick();
    void tbImportClick();
    void btJSBGDClick();
    void DBLookupComboboxEh_BMKeyValueChanged();
    void DBLookupComboboxEh_JBRKeyValueChanged();
    /// The drug column's button and hot key 402.
    void DBGridEh1Columns3EditButtonClick();
    void DBGridEh1DblClick();

protected:
    /// `note` is made by the derived window over `model()` with the services of services().
    TFormReceivingBase(BillKind kind, const QString &objectName, const QString &caption);
    void setNote(ReceivingNote *note);
    ReceivingNote::Services services();
    /// The header and grid of the shared part, the "参考[&K]" items given.
    void build(const QStringList &sourceItems);
    /// A "参考[&K]" item was chosen (its index in the list given to build()).
    virtual void sourceChosen(int item) = 0;
    /// The window's own controls follow the bill (after the shared ones).
    virtual void refreshOwn() {}
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void updateControls() override;
    void focusField(const QString &field);
    /// A combo box of choices that also takes free text, bound to header field `field`.
    QComboBox *headerChoice(const QString &field, const QStringList &choices);

    QString m_key;
    ReceivingNote *m_note = nullptr;
    THotKeyTable m_keys;
    RowSetModel m_departments, m_employees;
    bool m_filling = false;
    bool m_built = false;
    QList<QPair<QComboBox *, QString>> m_choices; // header choice boxes and their fields
    QList<QWidget *> m_editors;                   // disabled on an audited bill
    QLineEdit *Edit_DWBM = nullptr, *Edit_DWMC = nullptr;
    QPushButton *btTS = nullptr, *btJSBGD = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr;
    QToolButton *tbCK = nullptr, *tbImport = nullptr, *tbSZBL = nullptr, *tbHotKey = nullptr, *tbExit = nullptr;

private:
    void refreshControls();
};

class TFormCG_SHD : public TFormReceivingBase {
    Q_OBJECT
public:
    explicit TFormCG_SHD(QWidget *parent = nullptr);

public slots:
    void Edit_WD1Exit();
    void Edit_WD2Exit();

protected:
    void sourceChosen(int item) override;
    void updateControls() override;

private:
    QLineEdit *Edit_WD1 = nullptr, *Edit_WD2 = nullptr;
};

class TFormCG_YSD : public TFormReceivingBase {
    Q_OBJECT
public:
    explicit TFormCG_YSD(QWidget *parent = nullptr);
    PurchaseAcceptance &acceptance() { return *m_acceptance; }

public slots:
    void Edit_CodebarKeyPress();
    void btSignClick();
    void btPictureClick();

protected:
    void sourceChosen(int item) override;
    void refreshOwn() override;
    void updateControls() override;

private:
    PurchaseAcceptance *m_acceptance = nullptr;
    QLineEdit *Edit_Codebar = nullptr;
    QLabel *Label_YPMC = nullptr;
    QPushButton *btSign = nullptr, *btPicture = nullptr;
    QList<QPair<QWidget *, QString>> m_quality; // the quality panel's boxes and their line fields
};
