#pragma once
// The window of every settlement bill (receipt, payment, write-off, other income and expense,
// transfer, deferred expense and its amortisation): the bill form base with the partner and its
// balances, department, handler, settlement method, the amount panel of the kind and its grid
// columns. One class serves every kind; its object name is the kind's form class
// ("TFormJS_SKD"). The transfer is shown as a modal dialog. The rules are Settlement's.

#include "HotKeys.h"
#include "RowSetModel.h"
#include "SettlementBills.h"
#include "forms/BillFormBase.h"

#include <QHash>

class QCheckBox;
class QTableView;
class WriteOffList;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class TFormJS_Bill : public BillFormBase {
    Q_OBJECT
public:
    /// The window of settlement kind `code` (one of Settlement::Codes()).
    explicit TFormJS_Bill(const QString &code, QWidget *parent = nullptr);
    ~TFormJS_Bill() override;

    /// "TFormJS_" + code.
    static QString formClass(const QString &code);
    QString kindCode() const { return m_code; }

public slots:
    /// The partner pick-list.
    void btTSClick();
    /// 自动分配 (the write-off's first grid).
    void tbAutoClick();
    /// The write-off's second grid.
    void tbAuto2Click();
    /// The write-off's list `pos` (1 or 2): the lines of HXD_MX with that POS.
    QTableView *writeOffList(int pos) const { return pos == 1 ? DBGridEh_1 : DBGridEh_2; }
    /// 刷新: the open items again.
    void tbRefreshClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void ComboBox1Change(int index);
    /// 摊销历程(&C) of the deferred-expense bill: the amortisations of the current line.
    void btTXLCClick();
    void tbHotKeyClick();
    void tbExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateControls() override;
    void closeEvent(QCloseEvent *event) override;
    void focusNewLine() override;

private:
    bool has(const char *field);
    void buildHeader();
    void buildGrid();
    void buildWriteOffLists();
    void refreshOwnControls();
    void fillCombo(QComboBox *box, RowSetModel &rows, const QString &codeField = QStringLiteral("BM"));
    void fillAccounts(QComboBox *box);
    void headerChosen(QComboBox *box, const QString &field);
    bool linesFromItems() const;

    QString m_code;
    THotKeyTable m_keys;
    RowSetModel m_departments, m_employees, m_methods;
    QList<Settlement::Account> m_accounts;
    bool m_built = false;
    bool m_filling = false;

    QLineEdit *Edit_DWBM = nullptr, *Edit_BZ = nullptr, *Edit_Amount = nullptr, *Edit_Second = nullptr, *Edit_ZPH = nullptr;
    QLabel *stTotal = nullptr;
    QHash<QString, QLabel *> m_balanceBoxes; ///< by balance column (YUFYE, YINSYE, YINFYE, YUSYE)
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_JBR = nullptr, *DBLookupComboboxEh_JSFS = nullptr,
              *ComboBox1 = nullptr, *DBLookupComboboxEh_KM = nullptr, *DBLookupComboboxEh_ZRZH = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QTableView *DBGridEh_1 = nullptr, *DBGridEh_2 = nullptr;
    WriteOffList *m_list1 = nullptr, *m_list2 = nullptr;
    QToolButton *btTS = nullptr, *tbAuto = nullptr, *tbAuto2 = nullptr, *tbRefresh = nullptr, *tbHotKey = nullptr,
                *tbExit = nullptr, *btTXLC = nullptr, *tbSZBL = nullptr;
};
