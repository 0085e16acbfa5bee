#include "forms/WindowParts.h"

#include "forms/DataGrid.h"

#include <QAbstractItemDelegate>
#include <QApplication>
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

void CommitOpenEditor(DataGrid *grid)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    for (QTableView *v : {grid->view(), grid->frozenView()}) {
        if (!v || !v->viewport()->isAncestorOf(focus))
            continue;
        QWidget *editor = focus;
        while (editor->parentWidget() && editor->parentWidget() != v->viewport())
            editor = editor->parentWidget();
        QAbstractItemDelegate *delegate = v->itemDelegateForIndex(v->currentIndex());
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

} // namespace WindowParts
