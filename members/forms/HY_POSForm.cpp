/*
 * exec() blocks in a local event loop that closeEvent() reaches through m_loop.
 */
#include "forms/HY_POSForm.h"

#include <QCloseEvent>
#include <QEventLoop>

TFormHY_POS::TFormHY_POS(QWidget *owner) : TFormHY(QStringLiteral("FormHY_POS"), true, owner)
{
    // The launcher frees the window once it returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Window);
    setWindowModality(Qt::ApplicationModal);
}

void TFormHY_POS::exec()
{
    QEventLoop loop;
    m_loop = &loop;
    showMaximized();
    loop.exec();
    m_loop = nullptr;
}

void TFormHY_POS::closeEvent(QCloseEvent *event)
{
    TFormHY::closeEvent(event);
    // A refused close leaves the loop running; m_loop is null outside exec().
    if (event->isAccepted() && m_loop)
        m_loop->quit();
}
