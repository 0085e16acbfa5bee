/*
 * Building blocks for the master-data windows: factories for buttons and read-only grids, plus
 * helpers that act on an existing grid, focus or row set. The functions keep no state of their
 * own; what the row navigator needs later is captured in its click handlers, which work on the
 * caller's rows.
 */
#include "forms/WindowParts.h"

#include "forms/DataGrid.h"
#include "forms/Keyboard.h"

#include <QAbstractButton>
#include <QPushButton>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QBoxLayout>
#include <QTableView>
#include <QToolButton>

namespace WindowParts {

QToolButton *ToolButton(QWidget *parent, const QString &objectName, const QString &caption, int minimumWidth)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    if (minimumWidth > 0)
        b->setMinimumWidth(minimumWidth);
    return b;
}

QPushButton *PushButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Inside a QDialog push buttons are auto-default, and Enter in another control would press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

void CommitOpenEditor(DataGrid *grid)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // The focus may sit in a part of the editor, such as the line edit inside a combo box, so the
    // loop climbs from it to the direct child of the viewport. The ancestor test before it
    // guarantees that the climb meets the viewport.
    for (QTableView *v : {grid->view(), grid->frozenView()}) {
        if (!v || !v->viewport()->isAncestorOf(focus))
            continue;
        QWidget *editor = focus;
        while (editor->parentWidget() && editor->parentWidget() != v->viewport())
            editor = editor->parentWidget();
        QAbstractItemDelegate *delegate = v->itemDelegateForIndex(v->currentIndex());
        // Commit comes before close: a closed editor no longer has a value to store.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void BusyEditorPinyinRows::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

DataGrid *ListGrid(QWidget *parent, RowSetModel &rows, std::initializer_list<ListColumn> columns)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setDataSet(&rows);
    GridLayout &g = grid->gridLayout();
    // Columns already in the layout are dropped, so the grid shows exactly the list passed in.
    g.clearColumns();
    for (const ListColumn &c : columns)
        g.addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
    g.setReadOnly(true);
    return grid;
}

void SetColumnsReadOnly(GridLayout &grid, std::initializer_list<const char *> fields)
{
    for (const char *f : fields) {
        const int c = grid.indexOfField(QString::fromLatin1(f));
        // A field without a column in this grid is skipped, so one list of names can serve grids
        // with different columns.
        if (c >= 0)
            grid.column(c).readOnly = true;
    }
}

bool EnterAsTabOutsideGrid(QWidget *window, QWidget *focus)
{
    if (auto *b = qobject_cast<QAbstractButton *>(focus)) {
        b->click();
        return true;
    }
    // EnterAsTab reports through the character: it goes in as a carriage return, and a null
    // character afterwards means that the key was used up.
    QChar c(QLatin1Char('\r'));
    DMForm::EnterAsTab(window, focus, c, 0);
    return c.isNull();
}

void AddRowNavigator(QWidget *owner, QBoxLayout *layout, RowSetModel &rows, int at)
{
    const struct {
        const char *name, *hint, *text;
        int step;
    } moves[] = {{"btFirst", "首行", "|<", -2}, {"btPrior", "上行", "<", -1}, {"btNext", "下行", ">", 1}, {"btLast", "尾行", ">|", 2}};
    for (const auto &m : moves) {
        auto *b = new QToolButton(owner);
        b->setObjectName(QLatin1String(m.name));
        b->setToolTip(QString::fromUtf8(m.hint));
        b->setText(QLatin1String(m.text));
        const int step = m.step;
        // The row set is captured by reference and must live as long as the buttons can be
        // clicked. The step is copied, because the moves table ends with this function.
        QObject::connect(b, &QToolButton::clicked, owner, [&rows, step] {
            if (rows.rowCount() == 0)
                return;
            const int last = rows.rowCount() - 1;
            const int now = rows.currentRow();
            // Steps of 2 either way mean the ends, steps of 1 are added and clamped. With 5 rows,
            // ">" on row 4 gives qBound(0, 5, 4) = 4 and stays; from -1, no current row, it gives
            // 0.
            rows.setCurrentRow(step == -2 ? 0 : step == 2 ? last : qBound(0, now + step, last));
        });
        // Counting up keeps the order: from position 2 the buttons take 2, 3, 4 and 5. A negative
        // position appends each one in turn.
        layout->insertWidget(at < 0 ? -1 : at++, b);
    }
}

} // namespace WindowParts
