/*
 * Wraps a code-table window in a modal dialog and leads its Exit button, Esc and the title bar's
 * close button to one place, reject(). There the user is asked before pending changes are dropped.
 */
#include "forms/ModalCodeTable.h"

#include "DataModule.h"
#include "forms/CodeTableWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

ModalCodeTable::ModalCodeTable(const QString &objectName, const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ModalCodeTable::setTable(CodeTableWindow *table)
{
    m_table = table;
    layout()->addWidget(table);
    // The frame's Exit and Esc close an MDI child; here they close the dialog.
    disconnect(table->tbExit, nullptr, table, nullptr);
    connect(table->tbExit, &QToolButton::clicked, this, &ModalCodeTable::reject);
    table->installEventFilter(this);
}

bool ModalCodeTable::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the table does, so the table's own Esc handling does not run.
    if (watched == m_table && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ModalCodeTable::closeEvent(QCloseEvent *event)
{
    // Ignoring the event leaves the decision to reject(): after a "no" the dialog stays open,
    // after a "yes" QDialog::reject() hides it.
    event->ignore();
    reject();
}

void ModalCodeTable::reject()
{
    if (m_table && m_table->editor().hasPendingChanges()
        && !FormDM->prompter().askYesNo(m_table->editor().spec().closeQuestion))
        return;
    QDialog::reject();
}
