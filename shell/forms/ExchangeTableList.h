#pragma once
// The table list of the exchange windows: the header "<<" + page + ">>功能相关表：", the box
// "选中" that ticks every listed table, and the grid 表名 / 说明 / 选中 whose ticks are written to
// GG_TB_ZB at once, so a selection is there again next time. Rows are neither added nor removed.

#include "StoreExchange.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QDateEdit;
class QDate;
class QHBoxLayout;
class QLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

/// One row of a table list grid: the table, its caption (read-only) and the tick.
void ShowTableListRow(QTableWidget *grid, int row, const QString &table, const QString &caption, bool ticked);

class ExchangeTableList : public QWidget {
    Q_OBJECT
public:
    ExchangeTableList(Db::Connection &db, QWidget *parent = nullptr);

    /// PageControl1Change: the rows of `kind` under the page's caption, "选中" shown ticked.
    void load(StoreExchange::ListKind kind, const QString &pageCaption);
    const std::vector<StoreExchange::TableRow> &rows() const { return m_rows; }
    QTableWidget *grid() const { return DBGridEh1; }
    QCheckBox *selectAll() const { return CheckBox1; }

public slots:
    void CheckBox1Click();

private:
    void show(int row);

    Db::Connection &m_db;
    std::vector<StoreExchange::TableRow> m_rows;
    bool m_loading = false;
    QLabel *PanelTs = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
};

/// The pieces the exchange windows share beside the list.
namespace ExchangeWidgets {
/// A log memo: read-only, scrolling both ways.
QPlainTextEdit *logMemo(QWidget *parent, const char *name);
QPushButton *button(QWidget *parent, const char *name, const QString &caption);
/// A business-date picker on `date`.
QDateEdit *datePicker(QWidget *parent, const char *name, const QDate &date);
/// A transfer's log into `memo`: each entry one line and an empty line, shown at once.
StoreExchange::Log logTo(QPlainTextEdit *memo);
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, bool checked);
/// "业务日期范围：" `from` "至" `to`.
QHBoxLayout *rangeRow(QWidget *page, QDateEdit *from, QDateEdit *to);
/// A page's options line: its check boxes at the left, its buttons at the right.
QHBoxLayout *optionsRow(std::initializer_list<QWidget *> boxes, std::initializer_list<QWidget *> buttons);
/// A page: its rows over its log under `logCaption`, the log taking the height left.
QVBoxLayout *pageLayout(QWidget *page, std::initializer_list<QLayout *> rows, const QString &logCaption, QPlainTextEdit *memo);
/// A transfer under the wait cursor, its errors shown to the operator.
void busy(const std::function<void()> &work);
} // namespace ExchangeWidgets

