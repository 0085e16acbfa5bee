/*
 * Adapts a plain text box to form entry: Tab and plain Enter move the focus, Ctrl+Enter breaks the
 * line, and the document's modified flag decides whether leaving is reported.
 */
#include "forms/MemoEdit.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QTextDocument>

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    // Two lines show; more scroll.
    const int line = fontMetrics().lineSpacing();
    // With a line spacing of 16, a frame of 1 and a margin of 4 this gives 32 + 2 + 8 = 42 pixels.
    setFixedHeight(2 * line + 2 * frameWidth() + int(document()->documentMargin() * 2));
}

bool MemoEdit::isModified() const { return document()->isModified(); }

void MemoEdit::setModified(bool modified) { document()->setModified(modified); }

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers().testFlag(Qt::ControlModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (enter && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The flag isn't cleared here: until setModified(false) is called, each further leaving
    // reports again.
    if (isModified())
        emit editingFinished();
}
