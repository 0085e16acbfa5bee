/*
 * Edits the right groups as an in-memory list, m_groups, shown in a three-column grid. A cell edit
 * flows from the grid into the list through cellChanged, while inserting, deleting and saving
 * change the list first and then redraw the grid with fillGrid. m_filling marks the moments when
 * the code itself writes cells, so that the two directions do not feed each other. Escape, the
 * exit button and reject() all lead to closeEvent, which asks before unsaved changes are dropped.
 */
#include "forms/ZL_QXZForm.h"

#include "DataModule.h"
#include "Prompter.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

TFormZL_QXZ::TFormZL_QXZ(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZL_QXZ"));
    setWindowTitle(QStringLiteral("权限组定义"));
    setFont(DMForm::FormFont());
    resize(520, 420);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Serves both toolbars. The object name set here is what button() searches by.
    auto add = [this](QToolBar *bar, const char *name, const QString &caption, QStyle::StandardPixmap icon,
                      void (TFormZL_QXZ::*slot)()) {
        QAction *a = DMForm::AddToolBarAction(bar, style()->standardIcon(icon), caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(ToolBar1, "tbSave", QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton, &TFormZL_QXZ::tbSaveClick);
    add(ToolBar1, "tbDC", QStringLiteral("导出[&O]"), QStyle::SP_DriveFDIcon, &TFormZL_QXZ::tbDCClick);
    add(ToolBar1, "tbPrint", QStringLiteral("打印[&P]"), QStyle::SP_FileDialogDetailedView, &TFormZL_QXZ::tbPrintClick);
    add(ToolBar1, "tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &TFormZL_QXZ::tbExitClick);

    DBGridEh1 = new QTableWidget(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumnCount(3);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("启用")});
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh1->setColumnWidth(0, 80);
    DBGridEh1->setColumnWidth(1, 260);
    DBGridEh1->setColumnWidth(2, 60);
    // Connected before the first fillGrid, which therefore has to hold m_filling up while it
    // writes.
    connect(DBGridEh1, &QTableWidget::cellChanged, this, &TFormZL_QXZ::cellChanged);

    DBNavigator1 = new QToolBar(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // Steps of -2 and 2 jump to the first and last row, while -1 and 1 move by one and stop at the
    // ends. With 5 rows and row 4 current, step 1 gives clamp(5, 0, 4) = 4. With no current row
    // (-1), step 1 gives row 0.
    auto move = [this](int to) {
        const int rows = DBGridEh1->rowCount();
        if (rows == 0)
            return;
        int row = DBGridEh1->currentRow();
        row = to == -2 ? 0 : to == 2 ? rows - 1 : std::clamp(row + to, 0, rows - 1);
        DBGridEh1->setCurrentCell(row, std::max(0, DBGridEh1->currentColumn()));
    };
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
        int step;
    } steps[] = {{"nbFirst", QStyle::SP_MediaSkipBackward, -2},
                 {"nbPrior", QStyle::SP_MediaSeekBackward, -1},
                 {"nbNext", QStyle::SP_MediaSeekForward, 1},
                 {"nbLast", QStyle::SP_MediaSkipForward, 2}};
    for (const auto &s : steps) {
        QAction *a = DBNavigator1->addAction(style()->standardIcon(s.icon), QString());
        a->setObjectName(QLatin1String(s.name));
        connect(a, &QAction::triggered, this, [move, step = s.step] { move(step); });
    }
    add(DBNavigator1, "nbInsert", QStringLiteral("+"), QStyle::SP_FileDialogNewFolder, &TFormZL_QXZ::insertClick);
    add(DBNavigator1, "nbDelete", QStringLiteral("-"), QStyle::SP_TrashIcon, &TFormZL_QXZ::deleteClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGridEh1, 1);

    // A failed load is reported and the dialog still opens, with whatever rows the list holds.
    try {
        m_groups.load(m_dm.MainConnection);
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
    }
    fillGrid();
}

QAction *TFormZL_QXZ::button(const QString &name) const
{
    // ToolBar1 is searched first, so it wins if a name is on both bars. The result is null when
    // neither has it.
    if (QAction *a = ToolBar1->findChild<QAction *>(name))
        return a;
    return DBNavigator1->findChild<QAction *>(name);
}

void TFormZL_QXZ::fillGrid()
{
    // setItem emits cellChanged. Without the counter, drawing a row would pass its code back
    // through setCode as if the user had typed it.
    ++m_filling;
    DBGridEh1->setRowCount(m_groups.rowCount());
    for (int r = 0; r < m_groups.rowCount(); ++r) {
        const auto &row = m_groups.row(r);
        DBGridEh1->setItem(r, 0, new QTableWidgetItem(row.BM));
        DBGridEh1->setItem(r, 1, new QTableWidgetItem(row.MC));
        // The flags leave out ItemIsEditable, so this cell can be ticked but not typed into. Only
        // the exact value "T" shows as ticked.
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(row.QY_FLAG == QLatin1String("T") ? Qt::Checked : Qt::Unchecked);
        DBGridEh1->setItem(r, 2, tick);
    }
    --m_filling;
}

void TFormZL_QXZ::cellChanged(int row, int column)
{
    if (m_filling > 0 || row < 0 || row >= m_groups.rowCount())
        return;
    QTableWidgetItem *item = DBGridEh1->item(row, column);
    switch (column) {
    case 0:
        // A refused code is replaced by the one the list still holds. The counter is raised
        // because setText emits cellChanged again and would re-enter this method.
        if (!m_groups.setCode(m_dm.MainConnection, row, item->text().trimmed())) {
            ++m_filling;
            item->setText(m_groups.row(row).BM);
            --m_filling;
        }
        break;
    case 1: m_groups.setName(row, item->text()); break;
    case 2: m_groups.setEnabled(row, item->checkState() == Qt::Checked); break;
    default: break;
    }
}

void TFormZL_QXZ::insertClick()
{
    try {
        // The grid has no such row until fillGrid has run, so the cursor is set last. It lands on
        // the name column. If insert throws, the grid is not redrawn.
        const int row = m_groups.insert(m_dm.MainConnection);
        fillGrid();
        DBGridEh1->setCurrentCell(row, 1);
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
    }
}

void TFormZL_QXZ::deleteClick()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0)
        return;
    // Grid rows and list rows share one index, and the full redraw keeps them in step after the
    // removal.
    m_groups.remove(row);
    fillGrid();
}

void TFormZL_QXZ::tbSaveClick()
{
    // Redrawn only after a successful save; otherwise the user's entries stay on screen.
    if (m_groups.save(m_dm.MainConnection))
        fillGrid();
}

void TFormZL_QXZ::tbDCClick()
{
    // Export and print both read the grid's model, so they show edits that have not been saved
    // yet.
    DMForm::ExportDataSetToExcel(*DBGridEh1->model(), windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormZL_QXZ::tbPrintClick()
{
    DMForm::PrintDataSetTable(windowTitle(), QString(), QString(), *DBGridEh1->model(), 9, false, 1, 0, this);
}

void TFormZL_QXZ::tbExitClick() { close(); }

// Sends the dialog's own rejection through closeEvent, so the question about unsaved data cannot
// be bypassed that way.
void TFormZL_QXZ::reject() { close(); }

void TFormZL_QXZ::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormZL_QXZ::closeEvent(QCloseEvent *event)
{
    // An unmodified list closes without a question. Any answer but yes ignores the event and keeps
    // the dialog open.
    if (m_groups.modified()
        && !m_dm.prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"),
                                     PromptButton::No)) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends exec() through the base class's done(). Calling QDialog::closeEvent instead would lead
    // to reject(), which is overridden to call close() again.
    QDialog::done(QDialog::Rejected);
}
