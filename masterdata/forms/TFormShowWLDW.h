#pragma once
// "<<往来单位>>选择": the list shown when a typed text matches several partners. It shows the
// caller's rows; double click, Enter or "+" choose the current row (OK), Esc closes.

#include <QDialog>

class DataGrid;
class RowSetModel;

class TFormShowWLDW : public QDialog {
    Q_OBJECT
public:
    /// Shows `rows` (not owned) under `caption`.
    explicit TFormShowWLDW(QWidget *owner, RowSetModel &rows,
                           const QString &caption = QStringLiteral("<<往来单位>>选择"));

    DataGrid *DBGridEh1 = nullptr;

public slots:
    void DBGridEh1DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RowSetModel &m_rows;
};
