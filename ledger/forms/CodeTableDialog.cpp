#include "forms/CodeTableDialog.h"

#include "forms/CodeTableWindow.h"

#include <QCloseEvent>
#include <QToolButton>
#include <QVBoxLayout>

CodeTableDialog::CodeTableDialog(QWidget *parent, const QString &objectName, const QString &caption) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

void CodeTableDialog::setTable(CodeTableWindow *table, int width, int height)
{
    m_table = table;
    // The ledger's tables export under O and close under E.
    m_table->tbDC->setText(QStringLiteral("导出[&O]"));
    m_table->tbExit->setText(QStringLiteral("退出[&E]"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    // Never narrower than the tool bar wants, so no caption is cut off.
    resize(qMax(width, sizeHint().width()), height);
}

void CodeTableDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

void CodeTableDialog::reject()
{
    if (m_table && m_table->canClose())
        QDialog::reject();
}
