#pragma once
// The receiving side's windows of transfers under receipt confirmation: receipt (调入收货) and
// acceptance (调入验收). Both list the audited transfers of a period into the operator's
// departments, waiting or done, with the lines of the chosen one, and run their command on it;
// the rules are StockTransfer's. The receipt's dialog takes the transport.

#include "RowSetModel.h"

#include <QDialog>
#include <QWidget>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

/// 收货确认: vehicle or container, departure and arrival time.
class TFormKC_DRSH_QR : public QDialog {
    Q_OBJECT
public:
    explicit TFormKC_DRSH_QR(QWidget *parent = nullptr);
    QString vehicle() const;
    QString departed() const;
    QString arrived() const;

public slots:
    void btSaveClick();

private:
    QComboBox *ComboBox_YSGJ = nullptr;
    QLineEdit *Edit_QYSJ = nullptr, *Edit_DHSJ = nullptr;
};

/// The list, lines and command both windows share; `acceptance` tells which window it is.
class TFormKC_DRList : public QWidget {
    Q_OBJECT
public:
    TFormKC_DRList(bool acceptance, QWidget *parent = nullptr);
    ~TFormKC_DRList() override;

    RowSetModel &bills() { return m_bills; }
    RowSetModel &lines() { return m_lines; }

public slots:
    void tbHZClick();
    void SQL_ZBAfterScroll();
    void tbGetHWBHClick();
    void sbCmdClick();
    void rbClick();
    void Edit_WD1Exit();
    void Edit_WD2Exit();
    void btSignClick();
    /// 图片: the inspection-report pictures of the newest purchase acceptance of the line's batch.
    void btPictureClick();
    void tbExitClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void applyTemperature(QLineEdit *box, const QString &caption, const QString &field);
    void showCurrentLine();
    bool done() const;

    bool m_acceptance;
    RowSetModel m_bills, m_lines, m_departments;
    QComboBox *DBLookupComboboxEh_BM = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QRadioButton *rb1 = nullptr, *rb2 = nullptr;
    QToolButton *tbHZ = nullptr, *tbGetHWBH = nullptr, *tbExit = nullptr;
    QPushButton *sbCmd = nullptr, *btSign = nullptr, *btPicture = nullptr;
    QLineEdit *Edit_WD1 = nullptr, *Edit_WD2 = nullptr;
    QLabel *lbYSR2 = nullptr;
    QList<QPair<QString, QComboBox *>> m_panel; ///< acceptance fields of the current line
    QList<QPair<QString, QLineEdit *>> m_numbers;
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
};

namespace TransferReceivingWindows {
/// Registers the menu items KC_DRSH and KC_DRYS.
void Register();
}
