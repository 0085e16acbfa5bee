/*
 * Hosts a code-table window and lets the dialog be dismissed only through reject(), which asks the
 * table first.
 */
#include "forms/CodeTableDialog.h"

#include "forms/CodeTableWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

CodeTableDialog::CodeTableDialog(QWidget *parent, const QString &objectName, const QString &caption) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

void CodeTableDialog::setTable(CodeTableWindow *table, int width, int height)
{
    m_table = table;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    resize(width, height);
}

void CodeTableDialog::closeEvent(QCloseEvent *event)
{
    // Ignored so that the event itself can't close the dialog before canClose() has agreed.
    event->ignore();
    reject();
}

void CodeTableDialog::reject()
{
    // Without a table nothing is rejected, so setTable() must come first.
    if (m_table && m_table->canClose())
        QDialog::reject();
}
