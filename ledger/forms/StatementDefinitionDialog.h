#pragma once
// The definition dialog of a statement (利润表定义, 资产负债表定义): a grid over the rows of the
// definition table, edited in place (no row is added or deleted), saved in one transaction; the
// account columns carry an ellipsis that opens the account pick-list.

#include "RowSetModel.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class DataGrid;

class StatementDefinitionDialog : public QDialog {
    Q_OBJECT
public:
    struct Column {
        QString field, title;
        int width = 80;
        bool account = false; ///< with the account pick-list's ellipsis
    };
    StatementDefinitionDialog(QWidget *owner, const QString &objectName, const QString &caption, const QString &table,
                              const std::vector<Column> &columns);

    RowSetModel &rows() { return m_rows; }
    DataGrid *DBGridEh1 = nullptr;

public slots:
    /// 保存: every changed row in one transaction; "保存成功！" or "保存失败！原因：…".
    void tbSaveClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// The ellipsis of an account column: the chosen account's code replaces the cell's text.
    void chooseAccount(int column, int row);

    QString m_table;
    std::vector<Column> m_columns;
    RowSetModel m_rows;
    std::vector<std::vector<QVariant>> m_original; ///< the stored values of the edited fields
};
