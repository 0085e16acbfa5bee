/*
 * Answers the program's prompts with modal Qt boxes parented to the active window. Each call
 * normalizes the line breaks, shows the ordinary cursor for as long as the box is open and blocks
 * until the operator answers. Questions translate button flags to Qt's buttons and back, while
 * text input is handed to the one-line dialog.
 */
#include "forms/MessageBoxPrompter.h"

#include "forms/InputQueryForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// The old texts break lines with "\r"; Qt's boxes want "\n".
QString lines(const QString &text)
{
    QString t = text;
    // Pairs go first: replacing single "\r" first would turn "a\r\nb" into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QMessageBox::StandardButton toQt(PromptButton b)
{
    switch (b) {
    case PromptButton::Ok: return QMessageBox::Ok;
    case PromptButton::Cancel: return QMessageBox::Cancel;
    case PromptButton::Yes: return QMessageBox::Yes;
    case PromptButton::No: return QMessageBox::No;
    case PromptButton::Abort: return QMessageBox::Abort;
    case PromptButton::Retry: return QMessageBox::Retry;
    case PromptButton::Ignore: return QMessageBox::Ignore;
    case PromptButton::None: break;
    }
    return QMessageBox::NoButton;
}

// A message is read and answered with the normal cursor, also when it comes in the middle of work
// that shows the wait cursor.
class NormalCursor {
public:
    // Acts only when an override cursor is set. Qt stacks these cursors, so the destructor's one
    // restore uncovers the earlier wait cursor, and the remembered flag keeps push and pop paired.
    NormalCursor() : m_override(QApplication::overrideCursor() != nullptr)
    {
        if (m_override)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (m_override)
            QApplication::restoreOverrideCursor();
    }
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;

private:
    bool m_override;
};

// A short message makes a narrow box whose title bar cuts the caption ("提…"): the box is kept
// wide enough for its caption beside the title bar's buttons.
void keepCaptionWhole(QMessageBox &box)
{
    // A caption 60 pixels wide gives 220, so the minimum of 280 holds; one of 200 pixels gives
    // 360.
    const int wanted = qMax(280, QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + 160);
    // The width is forced by an empty spacer spanning a new last row of the box's grid. With
    // another kind of layout the box is left as it is.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

void show(QMessageBox::Icon icon, const QString &text, const QString &caption)
{
    // Lives until the function returns, so the normal cursor covers the whole exec.
    const NormalCursor cursor;
    QMessageBox box(icon, caption, lines(text), QMessageBox::Ok, QApplication::activeWindow());
    keepCaptionWhole(box);
    box.exec();
}

} // namespace

void MessageBoxPrompter::inform(const QString &text, const QString &caption)
{
    show(QMessageBox::Information, text, caption);
}

void MessageBoxPrompter::warn(const QString &text, const QString &caption)
{
    show(QMessageBox::Warning, text, caption);
}

void MessageBoxPrompter::error(const QString &text, const QString &caption)
{
    show(QMessageBox::Critical, text, caption);
}

PromptButton MessageBoxPrompter::ask(const QString &text, const QString &caption, PromptButtons buttons,
                                     PromptButton defaultButton)
{
    const NormalCursor cursor;
    QMessageBox box(QMessageBox::Question, caption, lines(text), QMessageBox::NoButton, QApplication::activeWindow());
    // Tests each flag in the mask, so Yes | No adds two buttons. Qt arranges them by role, not in
    // the order of this list.
    for (PromptButton b : {PromptButton::Yes, PromptButton::No, PromptButton::Ok, PromptButton::Cancel,
                           PromptButton::Abort, PromptButton::Retry, PromptButton::Ignore})
        if (buttons & int(b))
            box.addButton(toQt(b));
    if (defaultButton != PromptButton::None)
        box.setDefaultButton(toQt(defaultButton));
    keepCaptionWhole(box);
    const int r = box.exec();
    for (PromptButton b : {PromptButton::Yes, PromptButton::No, PromptButton::Ok, PromptButton::Cancel,
                           PromptButton::Abort, PromptButton::Retry, PromptButton::Ignore})
        if (r == toQt(b))
            return b;
    // Reached when the result matches none of the known buttons: Cancel if it was offered,
    // otherwise No, even if No wasn't among the buttons.
    return (buttons & int(PromptButton::Cancel)) ? PromptButton::Cancel : PromptButton::No;
}

bool MessageBoxPrompter::askText(const QString &text, const QString &caption, QString &value, TextMode mode)
{
    const NormalCursor cursor;
    TFormInputQuery dialog(caption, lines(text), value, mode, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only on acceptance; after a cancel the caller's value is unchanged.
    value = dialog.text();
    return true;
}
