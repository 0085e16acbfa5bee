#pragma once
// The GSP acceptance record dialogs: the drug rejection report "药品拒收报告单"
// (TFormGSP_YPJSBGD_Add, rules in RejectionReport) and the inspection-report pictures
// "检验报告图片" (TFormGSP_CheckPic), which edits the ten picture slots PIC0…PIC9 of the current
// row of a picture dataset in memory; the caller writes the dataset.

#include "RejectionReport.h"
#include "ReportTemplate.h"
#include "RowSet.h"
#include "RowSetModel.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TFormGSP_YPJSBGD_Add : public QDialog {
    Q_OBJECT
public:
    /// `rows`: the caller's list of reports positioned on the one to edit; null for a new report.
    TFormGSP_YPJSBGD_Add(QWidget *owner, RowSet *rows);
    RejectionReport &report() { return m_report; }

public slots:
    void btUpClick();
    void btDownClick();
    void btSaveClick();
    void btExitClick();
    void btYPClick();
    void btSignClick(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadCurrent();
    void showReport();
    void takeTyped();
    void step(const QString &direction);

    RowSet *m_rows;
    RejectionReport m_report;
    RowSetModel m_departments;
    bool m_filling = false;
    QList<QPair<QLineEdit *, QString>> m_edits;
    QComboBox *DBLookupComboboxEh_BM = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QLineEdit *Edit_YPBM = nullptr;
    QLineEdit *Edit_YJ[3] = {}, *Edit_QZ[3] = {}, *Edit_RQ[3] = {};
    QPushButton *btSign[3] = {};
    QPushButton *btUp = nullptr, *btDown = nullptr, *btSave = nullptr, *btExit = nullptr;
};

class TFormGSP_CheckPic : public QDialog {
    Q_OBJECT
public:
    /// `readOnly` "T": the pictures are only viewed and printed.
    TFormGSP_CheckPic(QWidget *owner, const QString &readOnly, RowSet &pictures);

    /// The buttons of slot n (0..9): 拍照, 选择, 删除, 浏览, 打印.
    QPushButton *slotButton(int slot, int button) const { return m_buttons[slot][button]; }

public slots:
    void captureClick(int slot);
    void loadClick(int slot);
    void deleteClick(int slot);
    void viewClick(int slot);
    void printClick(int slot);
    void btDesignClick();

private:
    void resolveTemplate();
    void setButtons();
    bool filled(int slot) const;

    bool m_readOnly;
    RowSet &m_pictures;
    Report::Template m_template;
    bool m_hasTemplate = false;
    bool m_preview = false;
    QPushButton *m_buttons[10][5] = {};
};
