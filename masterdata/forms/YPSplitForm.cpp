/*
 * Wires the split editor of one drug into the side-table dialog frame. The editor owns the rows
 * and the rules; the constructor opens it, routes navigator, cell entry, edit button and
 * Ctrl+Enter to it, and then binds its rows to the grid. Saving and the question whether the
 * dialog may close go back to the same editor.
 */
#include "forms/YPSplitForm.h"

#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/WindowParts.h"

#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using WindowParts::Reported;

namespace {

QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

} // namespace

TFormYPSplit::TFormYPSplit(const QString &drugCode, QWidget *parent)
    : SideTableDialog(QStringLiteral("FormYPSplit"), parent), m_editor(drugCode)
{
    setWindowTitle(m_editor.caption());
    // A database error here is shown as a message and the dialog is still built.
    Reported([&] { m_editor.open(); });
    addNavigator([this] { return m_editor.insertRow(); }, [this](int row) { m_editor.deleteRow(row); });

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    tbSave = toolButton(bar, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
    tbExit = toolButton(bar, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
    lbHint = new QLabel(SplitDefinitionEditor::hint(), this);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    body()->insertWidget(0, lbHint);
    // Both widgets go in at position 0, so the later one ends on top: the tool bar above the hint.
    body()->insertWidget(0, bar);
    connect(tbSave, &QToolButton::clicked, this, &TFormYPSplit::tbSaveClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormYPSplit::tbExitClick);

    // Runs when a drug code is entered in a row. The editor judges the code, and on
    // DrugEntry::Back the cursor returns to the same cell so that the user can correct it.
    hook(QStringLiteral("SPLIT_YPBM"), [this](int row, const QVariant &v) {
        if (m_editor.enterSplitDrug(row, v.toString()) == DrugEntry::Back)
            backToCell(row, QStringLiteral("SPLIT_YPBM"));
    });
    // The loop below gives an edit button to SPLIT_YPBM alone, so the row is all that the handler
    // needs.
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int, int row) {
        Reported([&] { m_editor.chooseSplitDrug(row); });
    });
    onCtrlEnter([this](int row) { m_editor.chooseSplitDrug(row); });
    setEnterAsTab(true);
    // The rows are bound before the widths are set, because the loop below looks each column up in
    // the grid's layout and skips the ones it does not find.
    bind(m_editor.rows());
    // The tool bar saves and closes; the frame's own buttons are not shown here.
    btSave->hide();
    btClose->hide();

    // The grid shows the dataset's fields with their labels; the copied texts are not typed.
    GridLayout &g = DBGridEh1->gridLayout();
    const struct {
        const char *field;
        int width;
        bool readOnly;
    } widths[] = {{"SPLIT_YPBM", 100, false}, {"YPMC", 160, true}, {"YPGG", 100, true}, {"JXMC", 60, true},
                  {"CDMC", 80, true},         {"SCCJ", 140, true}, {"JLDW", 40, true},  {"SPLIT_NUM", 60, false},
                  {"CBBL", 110, false}};
    for (const auto &w : widths) {
        const int c = g.indexOfField(QString::fromLatin1(w.field));
        if (c < 0)
            continue;
        g.column(c).width = w.width;
        g.column(c).readOnly = w.readOnly;
        if (QLatin1String(w.field) == QLatin1String("SPLIT_YPBM"))
            g.column(c).editButton = true;
    }
    // One notification after the loop makes the grid take over all the column changes together.
    g.notifyChanged();
    resize(900, 420);
}

void TFormYPSplit::tbSaveClick()
{
    // The edit in progress is posted first; otherwise a value still open in a cell would be
    // missing from what is saved.
    postEdit();
    Reported([&] { m_editor.save(); });
}

void TFormYPSplit::tbExitClick() { reject(); }

bool TFormYPSplit::mayClose()
{
    // The editor knows its pending changes, so its answer decides whether the dialog closes.
    return m_editor.closeQuery(false);
}
