#pragma once
// 交接班单 (TFormXS_JBD) and the look-ups of the shift: 交接班记录 (TFormXS201), 单据明细表
// (TFormXS202) and 药品明细表 (TFormXS203).

#include "ShiftHandover.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormXS_JBD : public QDialog {
    Q_OBJECT
public:
    /// `place`: ShiftHandoverPlace. Adds up the open shift; a database error leaves the window
    /// without a handover (it closes with Cancel).
    TFormXS_JBD(QWidget *owner, const QString &place);
    ~TFormXS_JBD() override;

    ShiftHandover *handover() { return m_handover.get(); }

    QLineEdit *Edit_ID = nullptr, *Edit_Password = nullptr, *edCSJE = nullptr, *edYYJE = nullptr, *edQXJE = nullptr,
              *edBBYE = nullptr, *edGBR = nullptr, *edBZ = nullptr;
    QComboBox *DBLookupComboboxEh_GBR = nullptr;
    QPushButton *btJB = nullptr, *btPrint = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;

public slots:
    void btJBClick();
    void btPrintClick();
    void btJBJLClick();
    void btDJMXClick();
    void btYPMXClick();
    void btSCGDClick();
    void btGSClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int r) override;

private:
    void showCash();
    /// The menu right QT_XSMX, refused with the counter's own message.
    bool lacksMenuRight();

    std::unique_ptr<ShiftHandover> m_handover;
    bool m_closed = false;
};

class TFormXS201 : public QDialog {
    Q_OBJECT
public:
    explicit TFormXS201(QWidget *owner);
    ~TFormXS201() override;
    ShiftRecords &records() { return m_records; }
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_BM = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void tbHZClick();
    void tbOpenClick();
    void tbPrintClick();
    void tbExportClick();

private:
    ShiftRecords m_records;
    RowSetModel m_departments;
};

class TFormXS202 : public QDialog {
    Q_OBJECT
public:
    explicit TFormXS202(QWidget *owner);
    ~TFormXS202() override;
    ShiftBills &bills() { return m_bills; }
    QComboBox *cbKind = nullptr, *cbPeriod = nullptr;
    QCheckBox *cbArrears = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void tbHZClick();
    void openBill();
    void tbPrintClick();
    void tbExportClick();

private:
    ShiftBills m_bills;
};

class TFormXS203 : public QDialog {
    Q_OBJECT
public:
    explicit TFormXS203(QWidget *owner);
    ~TFormXS203() override;
    ShiftDrugs &drugs() { return m_drugs; }
    QComboBox *cbCategory = nullptr, *cbPeriod = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void tbHZClick();
    void tbPrintClick();
    void tbExportClick();

private:
    ShiftDrugs m_drugs;
    RowSetModel m_categories;
};

namespace ShiftHandoverWindows {
/// The handover for the menu item "FZ_JB" (its place from the item's arguments) and its print
/// format's starter template.
void Register();
} // namespace ShiftHandoverWindows
