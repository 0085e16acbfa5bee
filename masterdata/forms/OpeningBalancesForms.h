#pragma once
// The windows of the opening partner balances ("期初往来余额单", TFormQC_WLD) and the opening
// account balances ("期初会计科目余额单", TFormQC_KMD) on the bill frame, each with the number box
// listing its stored bills.

#include "HotKeys.h"
#include "forms/BillFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

/// What both opening windows share: the number box ComboBox1 in place of the frame's number
/// field, filled from the kind's headers, driving the model as the bill opener does.
class OpeningBillWindow : public BillFormBase {
    Q_OBJECT
public:
    OpeningBillWindow(BillKind kind, const QString &objectName, QWidget *parent);

public slots:
    void ComboBox1Change(const QString &text);
    void ComboBox1Exit();
    void tbHotKeyClick();
    void tbExitClick();

protected:
    /// Acts on the shared hot keys (101, 102, 352, 361, 501, 502); false when not one of them.
    bool sharedHotKey(int command);
    void exportToExcel();
    /// The grid cell to put the cursor on for hot key 361.
    virtual QString firstEditField() const = 0;

    QComboBox *ComboBox1 = nullptr;
    THotKeyTable m_keys;
    QString m_formKey;
};

class TFormQC_WLD : public OpeningBillWindow {
    Q_OBJECT
public:
    explicit TFormQC_WLD(QWidget *parent = nullptr);

public slots:
    void DBGridEh1Columns4EditButtonClick();
    void DBGridEh1Columns11EditButtonClick();
    void DBGridEh1Columns13EditButtonClick();
    void tbSZBLClick();

protected:
    bool lineIsBlank(int row) const override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString firstEditField() const override { return QStringLiteral("DWBM"); }

private:
    void prepareFields();
    void refreshFooter();
    bool hotKey(QKeyEvent *event);
    bool m_fieldsPrepared = false;
};

class TFormQC_KMD : public OpeningBillWindow {
    Q_OBJECT
public:
    explicit TFormQC_KMD(QWidget *parent = nullptr);

public slots:
    void ButtonTestClick();
    void btGetDataClick();
    void tv_kmChange();
    void tv_kmClick();
    void nvDeleteClick();

protected:
    void updateControls() override;
    void keyPressEvent(QKeyEvent *event) override;
    QString firstEditField() const override { return QStringLiteral("NC_JF"); }

private:
    void prepareFields();
    void showTrial(bool announce);
    void refreshPullButton();

    QTreeWidget *tv_km = nullptr;
    QPushButton *btGetData = nullptr;
    QPushButton *ButtonTest = nullptr;
    QLineEdit *m_trial[4] = {};
    bool m_fieldsPrepared = false;
};
