/*
 * Shows the tables of a store exchange with a tick each and writes changed ticks to the database
 * through StoreExchange::SetSelected. load() reads the rows into m_rows and show() paints grid row
 * i from element i, so grid rows and vector must keep the same order. Painting fires the same
 * itemChanged signal as a click, which is why m_loading is raised around each repaint. The
 * ExchangeWidgets helpers build the controls, layouts and log output of the exchange pages.
 */
#include "forms/ExchangeTableList.h"

#include "ReportErrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

ExchangeTableList::ExchangeTableList(Db::Connection &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    PanelTs = new QLabel(this);
    PanelTs->setObjectName(QStringLiteral("PanelTs"));
    CheckBox1 = new QCheckBox(QStringLiteral("选中"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DBGridEh1 = new QTableWidget(0, 3, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("表名"), QStringLiteral("说明"), QStringLiteral("选中")});
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGridEh1->verticalHeader()->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(PanelTs, 1);
    top->addWidget(CheckBox1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);

    connect(CheckBox1, &QCheckBox::clicked, this, &ExchangeTableList::CheckBox1Click);
    // Reached by a click in the box and by setCheckState() alike, so a single row's tick is stored
    // here and nowhere else. The two text columns are passed over, as are rows that have no
    // element in m_rows.
    connect(DBGridEh1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading || item->column() != 2 || item->row() >= int(m_rows.size()))
            return;
        StoreExchange::TableRow &r = m_rows[size_t(item->row())];
        r.IsExecute = item->checkState() == Qt::Checked;
        DMForm::ReportErrors([&] { StoreExchange::SetSelected(m_db, r.TableName, r.IsExecute); });
    });
    // Enter (or a double click) on a row ticks or unticks it, as a click in its box does.
    connect(DBGridEh1, &QTableWidget::cellActivated, this, [this](int row, int) {
        // Changing the state is enough: the itemChanged handler above then updates m_rows and the
        // database.
        if (QTableWidgetItem *check = DBGridEh1->item(row, 2))
            check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void ExchangeTableList::load(StoreExchange::ListKind kind, const QString &pageCaption)
{
    PanelTs->setText(QStringLiteral("<<") + pageCaption + QStringLiteral(">>功能相关表："));
    // Emptied before the query, so that a failing OpenList() leaves an empty grid and not the
    // previous page's rows under the new caption.
    m_rows.clear();
    DMForm::ReportErrors([&] { m_rows = StoreExchange::OpenList(m_db, kind); });
    m_loading = true;
    DBGridEh1->setRowCount(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i)
        show(i);
    if (!m_rows.empty())
        DBGridEh1->setCurrentCell(0, 0);
    // setChecked() does not emit clicked, so CheckBox1Click() does not run and the ticks just read
    // stay as they are, even where some rows are unticked.
    CheckBox1->setChecked(true);
    m_loading = false;
}

// Fills columns 0 and 1 with text and column 2 with a tick box. Setting an item deletes the one
// already in that cell, so repainting a row leaks nothing, but pointers to its old items become
// invalid.
void ShowTableListRow(QTableWidget *grid, int row, const QString &table, const QString &caption, bool ticked)
{
    for (int c = 0; c < 2; ++c) {
        auto *item = new QTableWidgetItem(c == 0 ? table : caption);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, c, item);
    }
    auto *check = new QTableWidgetItem;
    // ItemIsUserCheckable is what lets the operator toggle the box although the grid has no edit
    // triggers.
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    grid->setItem(row, 2, check);
}

void ExchangeTableList::show(int i)
{
    const StoreExchange::TableRow &r = m_rows[size_t(i)];
    ShowTableListRow(DBGridEh1, i, r.TableName, r.DisplayName, r.IsExecute);
}

void ExchangeTableList::CheckBox1Click()
{
    if (m_loading)
        return;
    // This is the state after the click. As load() leaves the box ticked, the first click after it
    // reads false and unticks the rows.
    const bool on = CheckBox1->isChecked();
    DMForm::ReportErrors([&] {
        for (StoreExchange::TableRow &r : m_rows) {
            // The database is written before the flag in memory. If the third of five calls
            // throws, the first two rows have the new tick and the other three keep their old one,
            // and the repaint below shows just that.
            StoreExchange::SetSelected(m_db, r.TableName, on);
            r.IsExecute = on;
        }
    });
    // Without the flag, each repainted tick would be written to the database a second time.
    m_loading = true;
    for (int i = 0; i < int(m_rows.size()); ++i)
        show(i);
    m_loading = false;
}

namespace ExchangeWidgets {

QPlainTextEdit *logMemo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QDateEdit *datePicker(QWidget *parent, const char *name, const QDate &date)
{
    auto *d = new QDateEdit(date, parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

StoreExchange::Log logTo(QPlainTextEdit *memo)
{
    // The log keeps a bare pointer to the memo, so it must not be used after the memo is gone.
    return [memo](const QString &line) {
        memo->appendPlainText(line);
        memo->appendPlainText(QString());
        // The transfer holds up the event loop, so the memo is given a chance to paint here. User
        // input is left waiting until later, so no click can start or close something in the
        // middle of the transfer.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, bool checked)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(checked);
    return c;
}

QHBoxLayout *rangeRow(QWidget *page, QDateEdit *from, QDateEdit *to)
{
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("业务日期范围："), page));
    range->addWidget(from);
    range->addWidget(new QLabel(QStringLiteral("至"), page));
    range->addWidget(to);
    range->addStretch(1);
    return range;
}

QHBoxLayout *optionsRow(std::initializer_list<QWidget *> boxes, std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : boxes)
        row->addWidget(w);
    row->addStretch(1);
    for (QWidget *w : buttons)
        row->addWidget(w);
    return row;
}

QVBoxLayout *pageLayout(QWidget *page, std::initializer_list<QLayout *> rows, const QString &logCaption, QPlainTextEdit *memo)
{
    // The layout installs itself on the page, so the page must not have one already. The rows, and
    // the widgets in them, pass to the page.
    auto *l = new QVBoxLayout(page);
    for (QLayout *row : rows)
        l->addLayout(row);
    l->addWidget(new QLabel(logCaption, page));
    l->addWidget(memo, 1);
    return l;
}

void busy(const std::function<void()> &work)
{
    // Override cursors stack, so a nested call takes off only its own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors(work);
    QApplication::restoreOverrideCursor();
}

} // namespace ExchangeWidgets

