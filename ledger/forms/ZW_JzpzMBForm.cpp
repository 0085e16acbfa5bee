/*
 * Manages voucher templates in two grids bound to one VoucherTemplates model: the list of
 * templates and the lines of the selected one. Moving to another row of the list makes the model
 * select that template, and m_shown remembers the row already selected. A line gets its account
 * from the column's pick list or from the dialog behind chooseAccount. Adding, deleting and saving
 * are handed to the model, and reject() asks before unsaved edits are dropped.
 */
#include "forms/ZW_JzpzMBForm.h"

#include "DataModule.h"
#include "GridLayout.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/PickListDelegate.h"
#include "forms/VoucherForm.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormZW_JzpzMB::TFormZW_JzpzMB(QWidget *owner) : QDialog(owner), m_templates(FormDM->MainConnection)
{
    setObjectName(QStringLiteral("TFormZW_JzpzMB"));
    setWindowTitle(S("记账凭证模板管理"));
    setFont(DMForm::FormFont());
    resize(760, 460);
    // The handlers below take the summary and account dialogs from voucherServices(), so these are
    // installed before any of them can run.
    VoucherForm::InstallServices();

    auto *top = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    const auto button = [this, tools](const char *name, const char *caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(S(caption));
        tools->addWidget(b);
        return b;
    };
    connect(button("tbAdd", "增加[&A]"), &QToolButton::clicked, this, &TFormZW_JzpzMB::tbAddClick);
    connect(button("tbDelete", "删除[&D]"), &QToolButton::clicked, this, &TFormZW_JzpzMB::tbDeleteClick);
    connect(button("tbSave", "保存[&S]"), &QToolButton::clicked, this, &TFormZW_JzpzMB::tbSaveClick);
    // The pointer names QDialog::reject, but the call is virtual and lands in the override below,
    // so this button asks about unsaved edits just as Esc does.
    connect(button("tbExit", "退出[&E]"), &QToolButton::clicked, this, &QDialog::reject);
    tools->addStretch();
    top->addLayout(tools);

    auto *grids = new QHBoxLayout;
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_templates.list());
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&m_templates.lines());
    grids->addWidget(DBGridEh1, 2);
    grids->addWidget(DBGridEh2, 3);
    top->addLayout(grids, 1);

    try {
        m_templates.load();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    {
        GridLayout &g = DBGridEh1->gridLayout();
        GridLayout::Update update(g);
        // Columns are made from the data set only when the grid has none, so existing ones are
        // kept.
        if (g.columnCount() == 0)
            g.addColumnsFromDataSet();
        const int zy = g.indexOfField(QStringLiteral("ZY"));
        g.column(zy).editButton = true;
        const int flag = g.indexOfField(QStringLiteral("QY_FLAG"));
        g.column(flag).checkBox = true;
    }
    {
        GridLayout &g = DBGridEh2->gridLayout();
        GridLayout::Update update(g);
        if (g.columnCount() == 0)
            g.addColumnsFromDataSet();
        g.column(g.indexOfField(QStringLiteral("KMQC"))).width = 220;
    }
    // Parallel lists: names[i] is what the clerk sees and codes[i] the code belonging to it. An
    // account 1001 with the shown name 现金 gives "1001 现金" in one and "1001" in the other, so both
    // must grow together.
    QStringList names, codes;
    try {
        for (const VoucherTemplates::Account &a : VoucherTemplates::Accounts(FormDM->MainConnection)) {
            names << a.code + QStringLiteral(" ") + a.shownName;
            codes << a.code;
        }
    } catch (const Db::Error &) {
        // Without the chart the account is typed or chosen in the dialog.
    }
    DMForm::SetColumnPickList(DBGridEh2, QStringLiteral("KMBM"), names, false, codes);

    // Taken after load() and before the signal is connected, so the template already shown is not
    // selected a second time.
    m_shown = m_templates.shownRow();
    connect(&m_templates.list(), &RowSetModel::currentRowChanged, this, [this](int row) {
        if (row != m_shown) {
            // Stored before select(), so a signal for the same row raised during the selection
            // ends at the test above.
            m_shown = row;
            m_templates.select(row);
        }
    });
    // The column is not tested, because the set-up above gives the edit button to ZY alone; a
    // second button column would need a test here.
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int, int row) {
        QString name;
        if (voucherServices().summary && voucherServices().summary(QString(), name))
            m_templates.list().setValue(row, QStringLiteral("ZY"), name);
    });
    connect(DBGridEh2->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            chooseAccount(index.row());
    });
    // Leaving a line's account cell while it has no account opens the account dialog too.
    if (QItemSelectionModel *sm = DBGridEh2->view()->selectionModel())
        connect(sm, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &, const QModelIndex &from) {
            // The dialog must open only when the clerk leaves the cell, not when the lines are
            // exchanged underneath. Hence the grid must have the focus and the row left must still
            // exist: coming from row 4 when the new template has 2 lines, 4 >= 2 and nothing
            // opens.
            RowSetModel &lines = m_templates.lines();
            if (!from.isValid() || !DBGridEh2->view()->hasFocus() || from.row() >= lines.rowCount()
                || DBGridEh2->gridLayout().column(from.column()).fieldName.toUpper() != QLatin1String("KMBM"))
                return;
            if (lines.value(from.row(), QStringLiteral("KMBM")).toString().trimmed().isEmpty())
                chooseAccount(from.row());
        });
}

// The chosen account comes back as a list of parts and is passed on joined by commas, so "a" and
// "b" become "a,b". A missing service or a cancelled choice leaves the line as it was.
void TFormZW_JzpzMB::chooseAccount(int line)
{
    QStringList path;
    QString fullName, auxiliary;
    if (voucherServices().account && voucherServices().account(path, fullName, auxiliary))
        m_templates.setAccount(line, path.join(QLatin1Char(',')), fullName, true);
}

// m_shown takes the row returned by add(), so a later signal for that row does not select it
// again. If add() throws, the old value stays.
void TFormZW_JzpzMB::tbAddClick()
{
    try {
        m_shown = m_templates.add();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// The model decides which template is shown after a deletion, so the row is asked from it instead
// of being worked out here.
void TFormZW_JzpzMB::tbDeleteClick()
{
    try {
        m_templates.deleteTemplate();
        m_shown = m_templates.shownRow();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(S("删除失败！原因：") + e.message());
    }
}

void TFormZW_JzpzMB::tbSaveClick() { m_templates.save(); }

// Esc and the window's close button arrive here too. Without unsaved edits there is no question; a
// no keeps the dialog open, and a yes leaves without saving.
void TFormZW_JzpzMB::reject()
{
    if (!m_templates.isEditing() || FormDM->prompter().askYesNo(S("数据还没有保存，您确信要退出吗？")))
        QDialog::done(QDialog::Rejected);
}
