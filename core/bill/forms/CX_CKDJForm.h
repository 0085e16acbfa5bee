#pragma once
// "参考单据": lists the candidate source bills of one header table and returns the number of the
// one the operator chooses (SelectedBillId). The calling bill's save marks it referenced.

#include "SourceBillList.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TFormCX_CKDJ : public QDialog {
    Q_OBJECT
public:
    /// `resultList` is the caller's dataset (its fields and labels for the table); the dialog
    /// fills and shows it, and closes it when it closes. std::invalid_argument for a table that
    /// is not a source table.
    TFormCX_CKDJ(QWidget *owner, const QString &department, const QString &partner, const QString &sourceTable,
                 const QString &captionSuffix, RowSetModel *resultList, int mode);
    ~TFormCX_CKDJ() override;

    /// The chosen bill's ID; empty when the dialog was left without choosing.
    QString SelectedBillId;

    const SourceBillList &rules() const { return m_rules; }

public slots:
    void btHZClick();
    void btSelectClick();
    void btExitClick();
    void edIDChange();
    void edIDExit();
    void cbQJChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    /// Runs a query into the list; a database error is shown and the dialog stays.
    void run(const SqlCondition &query);

    SourceBillList m_rules;
    RowSetModel *m_list;
    QWidget *Panel1 = nullptr;
    QComboBox *cbQJ = nullptr;
    QDateTimeEdit *dtpRQ1 = nullptr, *dtpRQ2 = nullptr;
    QLabel *lbBM = nullptr;
    QComboBox *cbBM = nullptr;
    QCheckBox *cbLimitWLDW = nullptr, *cbWYY = nullptr;
    QLineEdit *edID = nullptr;
    QPushButton *btHZ = nullptr, *btSelect = nullptr, *btExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    bool m_closed = false;
};
