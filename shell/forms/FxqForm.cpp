/*
 * A small query window: the text of Memo1 is run by m_rules, rows appear in the grid and text
 * output in Memo2. The rules object holds the result rows and calls a listener when the grid has
 * to show another row set. An event filter on the window and its children turns Enter into run and
 * Escape into exit before a control sees the key. For files, the window only finds out the name
 * and leaves reading and writing to the rules object.
 */
#include "forms/FxqForm.h"

#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The result block lines up its columns by GBK width, so it is shown in a font whose Chinese
// characters are two Latin ones wide.
QFont resultFont()
{
    const QString mono = QStringLiteral("WenQuanYi Micro Hei Mono");
    // Asked for by name first, because Qt silently substitutes another font for a missing one, and
    // a proportional substitute would put the columns out of line. The system's fixed font is the
    // fallback.
    if (QFontDatabase::families().contains(mono)) {
        QFont f(mono);
        f.setPointSize(10);
        return f;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

TFormFxq::TFormFxq(QWidget *parent) : QWidget(parent), m_rules(*FormDM)
{
    setObjectName(QStringLiteral("FormFxq"));
    setWindowTitle(QStringLiteral("迷你分析器"));
    setFont(DMForm::FormFont());

    auto *Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(4, 4, 4, 4);
    auto button = [&](const char *name, const QString &caption, void (TFormFxq::*slot)()) {
        auto *b = new QPushButton(caption, Panel1);
        b->setObjectName(QLatin1String(name));
        // The buttons take no focus, so "删除[&D]" still sees which memo the operator is in.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("btOpen", QStringLiteral("打开[&O]"), &TFormFxq::btOpenClick);
    button("btSave", QStringLiteral("保存[&S]"), &TFormFxq::btSaveClick);
    button("btRun", QStringLiteral("执行[&R]"), &TFormFxq::btRunClick);
    button("btDelete", QStringLiteral("删除[&D]"), &TFormFxq::btDeleteClick);
    button("btExit", QStringLiteral("退出[&E]"), &TFormFxq::btExitClick);
    buttons->addStretch();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setFont(resultFont());
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->setDataSet(&m_rules.result());
    m_rules.setResultListener([this](RowSetModel &rows) {
        // The columns are cleared before the new rows are bound, so the layout of the previous
        // statement does not carry over to a result with other fields.
        DBGridEh1->gridLayout().clearColumns();
        DBGridEh1->setDataSet(&rows);
    });

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(Memo1);
    Splitter1->addWidget(DBGridEh1);
    Splitter1->addWidget(Memo2);
    // Height gained by the window is shared 1 : 2 : 2, so of 100 more pixels about 20 go to the
    // statement and 40 each to the grid and the text output.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 2);
    Splitter1->setStretchFactor(2, 2);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel1);
    main->addWidget(Splitter1, 1);

    installEventFilter(this);
    // A key press goes to the focused control first, and a memo would take Enter as a line break,
    // so the filter must sit on the children too. Only controls that exist by now are covered; one
    // added later needs its own installEventFilter() call.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    Memo1->setFocus();
}

bool TFormFxq::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that the keypad's Enter counts as well. With Shift,
        // Ctrl or Alt held, the key goes on to the control.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Enter runs the statement anywhere in the window and never breaks a line.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                btRunClick();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                btExitClick();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString TFormFxq::chooseFile(bool save)
{
    // When set, this function replaces the file dialog and its answer is returned unchanged. For
    // the callers an empty name means that the operator cancelled.
    if (m_chooseFile)
        return m_chooseFile(save);
    QFileDialog dialog(this, save ? QStringLiteral("保存为") : QStringLiteral("打开"), FormDM->programFolder(),
                       QStringLiteral("文本文件 (*.txt)"));
    // A name typed without an extension gets this one, so "a" is saved as "a.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TFormFxq::btOpenClick()
{
    const QString name = chooseFile(false);
    QString text;
    // Memo1 is replaced only after a successful read, so cancelling or a failed open keeps the
    // statement being edited.
    if (!name.isEmpty() && m_rules.openFile(name, text))
        Memo1->setPlainText(text);
}

void TFormFxq::btSaveClick()
{
    QString name;
    // A name is asked for only while the rules object has none. Otherwise name stays empty and
    // saveFile() has to go by the file name it already holds.
    if (m_rules.fileName().isEmpty()) {
        name = chooseFile(true);
        if (name.isEmpty())
            return;
    }
    m_rules.saveFile(Memo1->toPlainText(), name);
}

void TFormFxq::btRunClick()
{
    const QString before = Memo2->toPlainText();
    // run() is given the present output and returns the whole new text, not just an addition.
    // Equal text means there is nothing to show, and the memo keeps its scroll position.
    const QString after = m_rules.run(Memo1->toPlainText(), before);
    if (after == before)
        return;
    Memo2->setPlainText(after);
    // setPlainText() puts the view back at the top, so it is moved to the end again.
    Memo2->verticalScrollBar()->setValue(Memo2->verticalScrollBar()->maximum());
}

void TFormFxq::btDeleteClick()
{
    // With the focus in Memo1 only the statement is cleared. With the focus anywhere else, the
    // text output and the result rows go together and the statement stays.
    if (Memo1->hasFocus()) {
        Memo1->clear();
        return;
    }
    Memo2->clear();
    m_rules.clearResult();
}

void TFormFxq::btExitClick() { DMForm::CloseForm(this); }
