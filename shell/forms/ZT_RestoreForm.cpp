/*
 * Lists the backup log in a grid and lets the operator tick entries, delete the ticked ones or
 * restore a backup file. Grid row i stands for m_rows[i], and LoadLog rebuilds both from the
 * database after each bulk action. Ticking a row writes the selection through at once and offers
 * its file in edFile, which is the one source of the name that a restore uses. m_loading keeps the
 * form's own changes to the grid from being taken for the operator's ticks.
 */
#include "forms/ZT_RestoreForm.h"

#include "ReportErrors.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFormZT_Restore::TFormZT_Restore(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_Restore"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("数据恢复"));

    DBGridEh1 = new QTableWidget(0, 5, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels(
        {QStringLiteral("选择"), QStringLiteral("备份时间"), QStringLiteral("备份文件"), QStringLiteral("机器号"), QStringLiteral("操作员")});
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // This stops text editing only; the check boxes in column 0 can still be toggled by the
    // operator.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGridEh1->verticalHeader()->hide();

    auto *logGroup = new QGroupBox(QStringLiteral("备份日志"), this);
    BitBtn4 = new QPushButton(QStringLiteral("全选"), logGroup);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn3 = new QPushButton(QStringLiteral("全撤"), logGroup);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn5 = new QPushButton(QStringLiteral("删除备份日志及文件[&D]"), logGroup);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    auto *logLayout = new QHBoxLayout(logGroup);
    logLayout->addWidget(BitBtn4);
    logLayout->addWidget(BitBtn3);
    logLayout->addStretch(1);
    logLayout->addWidget(BitBtn5);

    auto *restoreGroup = new QGroupBox(QStringLiteral("恢复备份"), this);
    edFile = new QLineEdit(restoreGroup);
    edFile->setObjectName(QStringLiteral("edFile"));
    spBrowse = new QPushButton(QStringLiteral("浏览..."), restoreGroup);
    spBrowse->setObjectName(QStringLiteral("spBrowse"));
    BitBtn1 = new QPushButton(QStringLiteral("恢复[&H]"), restoreGroup);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出[&E]"), restoreGroup);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *restoreLayout = new QHBoxLayout(restoreGroup);
    restoreLayout->addWidget(new QLabel(QStringLiteral("备件文件："), restoreGroup));
    restoreLayout->addWidget(edFile, 1);
    restoreLayout->addWidget(spBrowse);
    restoreLayout->addWidget(BitBtn1);
    restoreLayout->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(logGroup);
    layout->addWidget(restoreGroup);
    resize(640, 420);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormZT_Restore::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormZT_Restore::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormZT_Restore::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormZT_Restore::BitBtn5Click);
    connect(spBrowse, &QPushButton::clicked, this, &TFormZT_Restore::spBrowseClick);
    // The signal's row and column are dropped because the double click has already made that cell
    // the current one.
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this] { DBGridEh1DblClick(); });
    // itemChanged is emitted for changes made by code as well. Without the m_loading test, filling
    // the grid would write each row's selection back to the database.
    connect(DBGridEh1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_loading && item->column() == 0)
            SQL_ZBXZChange(item->row());
    });
    new DialogKeys(this, BitBtn2);
    // Runs last, when the grid and its connections are in place.
    LoadLog();
}

QString TFormZT_Restore::fileBoxText() const { return edFile->text(); }
void TFormZT_Restore::setFileBoxText(const QString &file) { edFile->setText(file); }

// Drops the old grid rows, reads the log and builds a row for each entry. The grid is sized from
// m_rows, so the indexes agree even when the log is empty.
void TFormZT_Restore::LoadLog()
{
    m_loading = true;
    DBGridEh1->setRowCount(0);
    // If ReadLog throws, the assignment does not take place and m_rows keeps the rows it had.
    DMForm::ReportErrors([&] { m_rows = AccountSetBackup::ReadLog(m_dm); });
    DBGridEh1->setRowCount(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const AccountSetBackup::LogRow &r = m_rows[size_t(i)];
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(r.Selected ? Qt::Checked : Qt::Unchecked);
        DBGridEh1->setItem(i, 0, check);
        DBGridEh1->setItem(i, 1, new QTableWidgetItem(r.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        DBGridEh1->setItem(i, 2, new QTableWidgetItem(r.File));
        DBGridEh1->setItem(i, 3, new QTableWidgetItem(r.Machine));
        DBGridEh1->setItem(i, 4, new QTableWidgetItem(r.Operator));
    }
    m_loading = false;
}

// Stores a changed tick. The range test comes first because the row number is used as an index
// into m_rows.
void TFormZT_Restore::SQL_ZBXZChange(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    AccountSetBackup::LogRow &r = m_rows[size_t(row)];
    const bool selected = DBGridEh1->item(row, 0)->checkState() == Qt::Checked;
    DMForm::ReportErrors([&] {
        // The database is written before the row in memory, so an exception leaves r.Selected at
        // its former value.
        AccountSetBackup::SetSelected(m_dm, r, selected);
        r.Selected = selected;
    });
    // Only ticking fills the file box; clearing a tick leaves the name that is there.
    if (selected)
        edFile->setText(r.File);
}

// Offers the current row's file for a restore without touching its tick.
void TFormZT_Restore::DBGridEh1DblClick()
{
    const int row = DBGridEh1->currentRow();
    if (row >= 0 && row < int(m_rows.size()))
        edFile->setText(m_rows[size_t(row)].File);
}

// Sets or clears the selection in the database for the log as a whole, then reads it back, so the
// ticks show what is stored.
void TFormZT_Restore::Choice(bool selected)
{
    DMForm::ReportErrors([&] { AccountSetBackup::Choice(m_dm, selected); });
    LoadLog();
}

void TFormZT_Restore::BitBtn3Click() { Choice(false); }
void TFormZT_Restore::BitBtn4Click() { Choice(true); }

void TFormZT_Restore::BitBtn5Click()
{
    DMForm::ReportErrors([&] { AccountSetBackup::DeleteSelected(m_dm); });
    // Read again after a failed deletion too, so the grid shows the entries the log still has.
    LoadLog();
}

void TFormZT_Restore::spBrowseClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择备份文件"), AccountSetBackup::DefaultFolder(m_dm),
                                                      QStringLiteral("备份文件(*.bak)"));
    // A cancelled dialog returns an empty name, and the box then keeps its text.
    if (!file.isEmpty())
        edFile->setText(file);
}

void TFormZT_Restore::BitBtn1Click()
{
    // The log grid lets go of the database while it is replaced.
    m_loading = true;
    DBGridEh1->setRowCount(0);
    // Cleared together with the grid, so no row is left pointing at an entry that is gone.
    m_rows.clear();
    m_loading = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor puts the cursor back when the block ends, also if an exception leaves it.
        // The block closes before LoadLog, so the log is reloaded with the normal cursor.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // Uses the text of the box as it stands, whether it was typed, browsed for or taken from
        // the log.
        DMForm::ReportErrors([&] { AccountSetBackup::RunRestore(m_dm, edFile->text()); });
    }
    LoadLog();
}
