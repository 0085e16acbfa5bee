/*
 * Edits the rows of a definition table in a grid and writes back the ones that differ. The
 * constructor loads the rows ordered by ID and keeps a second copy of the editable fields in
 * m_original. Typing or picking an account changes m_rows only; tbSaveClick() compares the two,
 * updates the table and then brings the copy up to date. This depends on both keeping the same row
 * order, since they are matched by index.
 */
#include "forms/StatementDefinitionDialog.h"

#include "DataModule.h"
#include "GridLayout.h"
#include "Prompter.h"
#include "forms/AccountForms.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

StatementDefinitionDialog::StatementDefinitionDialog(QWidget *owner, const QString &objectName, const QString &caption,
                                                     const QString &table, const std::vector<Column> &columns)
    : QDialog(owner), m_table(table), m_columns(columns)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setFont(DMForm::FormFont());
    auto *bar = new QToolBar(this);
    QAction *save = DMForm::AddToolBarAction(bar, QIcon(), S("保存[&S]"));
    save->setObjectName(QStringLiteral("tbSave"));
    QAction *exit = DMForm::AddToolBarAction(bar, QIcon(), S("退出[&E]"));
    exit->setObjectName(QStringLiteral("tbExit"));
    connect(save, &QAction::triggered, this, &StatementDefinitionDialog::tbSaveClick);
    connect(exit, &QAction::triggered, this, &QDialog::reject);

    // The table name can't be a bound parameter, so it passes through checkedIdent() before it
    // joins the SQL. A failed read is reported and the dialog still opens.
    try {
        m_rows.load(FormDM->MainConnection.select(QStringLiteral("select * from ") + FormDM->MainConnection.dialect().checkedIdent(table)
                                                  + QStringLiteral(" order by ID")));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // The first index is the row in m_rows, the second the position in m_columns. Adding, removing
    // or sorting rows later would break the match.
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        std::vector<QVariant> values;
        for (const Column &c : m_columns)
            values.push_back(m_rows.value(r, c.field));
        m_original.push_back(values);
    }
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rows);
    {
        GridLayout &grid = DBGridEh1->gridLayout();
        GridLayout::Update update(grid);
        grid.clearColumns();
        // The window is as wide as its columns plus 40: three columns of the default 80 give 280.
        int width = 40;
        for (const Column &c : m_columns) {
            grid.addColumn(c.field, c.title, c.width);
            grid.column(grid.columnCount() - 1).editButton = c.account;
            width += c.width;
        }
        setFixedSize(width, 560); // the installed balance sheet's twenty lines show without scrolling
    }
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, &StatementDefinitionDialog::chooseAccount);
    auto *top = new QVBoxLayout(this);
    top->addWidget(bar);
    top->addWidget(DBGridEh1, 1);
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

// Takes the field name from the grid's own column, so the code goes into the field shown there. A
// cancelled pick leaves the cell alone.
void StatementDefinitionDialog::chooseAccount(int column, int row)
{
    if (column < 0 || column >= DBGridEh1->gridLayout().columnCount() || row < 0 || row >= m_rows.rowCount())
        return;
    const QString field = DBGridEh1->gridLayout().column(column).fieldName;
    QString code, fullName;
    if (DMForm::ChooseAccountLeaf(QStringLiteral("1"), QString(), code, fullName))
        m_rows.setValue(row, field, code);
}

void StatementDefinitionDialog::tbSaveClick()
{
    Db::Connection &db = FormDM->MainConnection;
    QStringList names;
    for (const Column &c : m_columns)
        names << db.dialect().checkedIdent(c.field) + QStringLiteral("=?");
    // With fields A and B the statement has the shape "set A=?,B=? where ID=?". The parameters
    // must follow the order of m_columns, with the ID last.
    const QString sql = QStringLiteral("update ") + db.dialect().checkedIdent(m_table) + QStringLiteral(" set ") +
                        names.join(QLatin1Char(',')) + QStringLiteral(" where ID=?");
    try {
        Db::Transaction tx(db);
        for (int r = 0; r < m_rows.rowCount(); ++r) {
            Db::Params values;
            bool changed = false;
            // The loop doesn't stop at the first difference, because a changed row is written with
            // all its fields and needs every value in the list.
            for (size_t c = 0; c < m_columns.size(); ++c) {
                const QVariant v = m_rows.value(r, m_columns[c].field);
                changed = changed || v != m_original[size_t(r)][c];
                values << v;
            }
            if (!changed)
                continue;
            values << m_rows.value(r, QStringLiteral("ID"));
            db.exec(sql, values);
        }
        tx.commit();
    } catch (const Db::Error &e) {
        // An error jumps past commit() and past the refresh of m_original, so the edited rows
        // still count as changed and the next save tries them again.
        FormDM->prompter().warn(S("保存失败！原因：") + e.message());
        return;
    }
    // Only after the commit do the current values become the stored ones; a second save without
    // edits then sends no update.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        for (size_t c = 0; c < m_columns.size(); ++c)
            m_original[size_t(r)][c] = m_rows.value(r, m_columns[c].field);
    FormDM->prompter().inform(S("保存成功！"), S("提示："));
}

void StatementDefinitionDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter inside the grid skips EnterMovesOn(), which would take the key for moving between
    // controls.
    if (DBGridEh1->isAncestorOf(focusWidget()) && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (!DMForm::EnterMovesOn(this, event))
        QDialog::keyPressEvent(event);
}
