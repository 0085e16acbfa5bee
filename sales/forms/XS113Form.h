#pragma once
// "药品售价分析": a drug and its last ten sales to the customer. Read-only; Esc closes it, Enter
// moves to the next control.

#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QLineEdit;
class QPushButton;

class TFormXS113 : public QDialog {
    Q_OBJECT
public:
    TFormXS113(QWidget *owner, const QString &customerCode, const QString &drugCode);
    ~TFormXS113() override;

    RowSetModel &sales() { return m_sales; }
    QLineEdit *codeBox() const { return Edit_YPBM; }

public slots:
    /// Editing the code closes the sales list and empties the drug's boxes.
    void Edit_YPBMChange();
    /// Leaving the code box after typing: the drug by code, barcode, pinyin, name or approval
    /// number.
    void Edit_YPBMExit();
    /// The drug pick-list.
    void btTSClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// Looks the text up (exact code only, or the wider match of typed text); true when found.
    bool lookUp(const QString &text, bool exact, bool quiet);

    QString m_customer;
    RowSetModel m_sales;
    DataGrid *DBGridEh1 = nullptr;
    QLineEdit *Edit_YPBM = nullptr;
    QLineEdit *m_boxes[6] = {};
    QPushButton *btTS = nullptr;
    bool m_typed = false;
    bool m_filling = false;
};
