/*
 * Edits the bulletin in a memo that is kept in step with a Bulletin object by hand. The
 * constructor opens the bulletin and fills the memo; each later edit is copied into the object at
 * once, so saving needs only the object's own save. Clearing runs the other way: the object is
 * cleared first and the memo is then refilled from it.
 */
#include "forms/MsgForm.h"

#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QAction>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TFormMsg::TFormMsg(TFormDM &dm, QWidget *parent) : QDialog(parent), m_bulletin(dm)
{
    setObjectName(QStringLiteral("FormMsg"));
    setWindowTitle(QStringLiteral("公告信息"));
    setFont(DMForm::FormFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Has to come before the memo is set up, which takes both its text and its read-only state
    // from the opened bulletin.
    m_bulletin.open();

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon, void (TFormMsg::*slot)()) {
        QAction *a = DMForm::AddToolBarAction(ToolBar1, style()->standardIcon(icon), caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    button("tbSave", QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton, &TFormMsg::tbSaveClick);
    button("tbClear", QStringLiteral("清空[&C]"), QStyle::SP_DialogResetButton, &TFormMsg::tbClearClick);
    button("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &TFormMsg::tbExitClick);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setPlainText(m_bulletin.text());
    // With no row behind it the text can be read but not typed over.
    DBMemo1->setReadOnly(!m_bulletin.hasRow());
    // Connected after the first fill, so that loading the text is not taken for an edit.
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_bulletin.setText(DBMemo1->toPlainText());
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBMemo1, 1);
    resize(480, 320);
}

void TFormMsg::tbSaveClick() { m_bulletin.save(); }

void TFormMsg::tbClearClick()
{
    m_bulletin.clear();
    // Keeps the refill below from being written back through textChanged.
    m_showing = true;
    DBMemo1->setPlainText(m_bulletin.text());
    m_showing = false;
}

void TFormMsg::tbExitClick() { reject(); }

void TFormMsg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Unsaved changes go with the dialog, without a question.
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
