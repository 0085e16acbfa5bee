/*
 * Lets the user pair import items with the columns of an Excel sheet, tick rows, and save, clear
 * or run that mapping. One ImportData holds the mapping and the source file; the table model and
 * the drop-down delegate only keep references to it, so each edit lands there directly. The button
 * handlers share one pattern: write the open drop-downs back, call ImportData, then rebuild the
 * table if rows may have changed. That order matters, because a rebuild recreates the drop-downs
 * and text not yet written back is lost.
 */
#include "forms/ImportDataForm.h"

#include "DataModule.h"
#include "GridExcel.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

// The mapping grid: "序号" and "导入项目" read-only, "数据源文件表栏" chosen from the sheet's
// columns, "选择" a tick.
class ImportMappingModel : public QAbstractTableModel {
public:
    // The order is shared with the titles in headerData() and the widths in the dialog's
    // constructor; a new column goes before ColumnCount and needs an entry in both.
    enum Column { XH, ZDMC, BL, XZ, ColumnCount };

    ImportMappingModel(ImportData &data, QObject *parent) : QAbstractTableModel(parent), m_data(data) {}

    // Called after ImportData has changed its rows by itself. The reset makes views drop what they
    // hold for the old rows, open editors included, so the dialog goes through its own reload(),
    // which opens them again.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: a cell has no children, so a valid parent gives 0.
        return parent.isValid() ? 0 : int(m_data.rows().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const char *const titles[] = {"序号", "导入项目", "数据源文件表栏", "选择"};
        return QString::fromUtf8(titles[section]);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == BL)
            f |= Qt::ItemIsEditable;
        // The tick is toggled through the check state and needs no editor, so this column is
        // checkable without being editable.
        if (index.column() == XZ)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const ImportMappingRow &r = m_data.rows()[size_t(index.row())];
        // The tick column answers the check state alone; with no text for the display role, the
        // cell shows just the box.
        if (index.column() == XZ)
            return role == Qt::CheckStateRole ? QVariant(r.selected() ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case XH: return r.XH;
        case ZDMC: return r.ZDMC;
        case BL: return r.BL;
        default: return {};
        }
    }

    // Takes source text for BL and a check state for XZ, and refuses everything else with false.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const int row = index.row();
        if (index.column() == BL && role == Qt::EditRole) {
            // commitEdit() writes every row, changed or not. Unchanged text counts as success but
            // never reaches setSource(): with 12 rows and one new choice, setSource() runs once.
            if (value.toString() == m_data.rows()[size_t(row)].BL)
                return true;
            m_data.setSource(row, value.toString());
        } else if (index.column() == XZ && role == Qt::CheckStateRole) {
            // Qt::Checked is 2, so a value of 0 or 1 (partially checked) clears the tick.
            m_data.setSelected(row, value.toInt() == Qt::Checked);
        } else {
            return false;
        }
        // The whole row is announced, not just the edited cell, so its other cells are read again
        // from ImportData too.
        emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
        return true;
    }

private:
    ImportData &m_data;
};

namespace {

// The source column: a drop-down of the sheet's columns that may also be typed or cleared.
class SourceColumnDelegate : public QStyledItemDelegate {
public:
    SourceColumnDelegate(const ImportData &data, QObject *parent) : QStyledItemDelegate(parent), m_data(data) {}

    // The choices are read when the editor is created. A box already open keeps its old list,
    // which is why a newly opened file needs the editors rebuilt.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(m_data.sourceChoices());
        // A pick from the list is written at once, without waiting for the box to lose the
        // keyboard; committing does not close the editor. The cast is needed because
        // createEditor() is const and the signal is not.
        connect(box, &QComboBox::textActivated, this, [this, box] {
            emit const_cast<SourceColumnDelegate *>(this)->commitData(box);
        });
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // Filling the box from the model must not send signals as if the user had changed it. As
        // the box is editable, a stored name missing from the list is still shown.
        const QSignalBlocker block(box);
        box->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Spaces around a typed name are dropped, and a box holding only spaces gives empty text.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText().trimmed(), Qt::EditRole);
    }

private:
    const ImportData &m_data;
};

// Handed to openSource() and import() as their busy callback. Override cursors stack, so each true
// must be matched by one false or the wait cursor stays.
void hourglass(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace

// The grid must already have its dataset, since it is dereferenced here. The grid itself is not
// kept.
TFormImportData::TFormImportData(const QString &key, DataGrid &grid, QWidget *parent)
    : TFormImportData(key, ImportColumnsOf(grid.gridLayout()), *grid.dataSet(), parent)
{
}

// ImportData is created first, as the model and the delegate built below take references to it.
TFormImportData::TFormImportData(const QString &key, const std::vector<ImportColumn> &gridColumns, RowSet &target,
                                 QWidget *parent)
    : QDialog(parent), m_data(std::make_unique<ImportData>(key, gridColumns, target))
{
    setObjectName(QStringLiteral("FormImportData"));
    setWindowTitle(QStringLiteral("导入外部数据"));
    setFont(DMForm::FormFont());

    lbNote = new QLabel(QStringLiteral("说明：数据源文件必须是Excel文件，要导入的数据放在第一个工作表(Sheet1)中，"
                                       "第一行为栏目名称，从第二行开始为数据，中间不能有空行；"
                                       "导入之前请先关闭该文件。"),
                        this);
    lbNote->setObjectName(QStringLiteral("lbNote"));
    lbNote->setWordWrap(true);
    auto *fileLabel = new QLabel(QStringLiteral("数据源文件(Excel)："), this);
    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    fileLabel->setBuddy(edFileName);
    btBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    btBrowse->setObjectName(QStringLiteral("btBrowse"));

    m_model = new ImportMappingModel(*m_data, this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_model);
    // The view does not own a column delegate; the dialog does, as its parent.
    DBGridEh1->setItemDelegateForColumn(ImportMappingModel::BL, new SourceColumnDelegate(*m_data, this));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(24);
    DBGridEh1->verticalHeader()->hide();
    const int widths[] = {45, 180, 200, 50};
    for (int c = 0; c < ImportMappingModel::ColumnCount; ++c)
        DBGridEh1->setColumnWidth(c, widths[c]);

    const auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Dialog buttons are auto-default otherwise, and Enter in the file name or a drop-down
        // could press one of them.
        b->setAutoDefault(false);
        return b;
    };
    btSelectAll = button(QStringLiteral("全选"), QStringLiteral("btSelectAll"));
    btUnselectAll = button(QStringLiteral("全撤"), QStringLiteral("btUnselectAll"));
    btSave = button(QStringLiteral("保存定义[&S]"), QStringLiteral("btSave"));
    btClear = button(QStringLiteral("清空定义[&D]"), QStringLiteral("btClear"));
    btImport = button(QStringLiteral("导入[&I]"), QStringLiteral("btImport"));
    btBrowse->setAutoDefault(false);

    auto *file = new QHBoxLayout;
    file->addWidget(fileLabel);
    file->addWidget(edFileName, 1);
    file->addWidget(btBrowse);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btSelectAll);
    buttons->addWidget(btUnselectAll);
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btClear);
    buttons->addWidget(btImport);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbNote);
    layout->addLayout(file);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
    resize(560, 480);

    connect(btBrowse, &QPushButton::clicked, this, &TFormImportData::btBrowseClick);
    connect(btSelectAll, &QPushButton::clicked, this, &TFormImportData::btSelectAllClick);
    connect(btUnselectAll, &QPushButton::clicked, this, &TFormImportData::btUnselectAllClick);
    connect(btSave, &QPushButton::clicked, this, &TFormImportData::btSaveClick);
    connect(btClear, &QPushButton::clicked, this, &TFormImportData::btClearClick);
    connect(btImport, &QPushButton::clicked, this, &TFormImportData::btImportClick);
    // Comes last: the view needs its model and delegate before editors can be opened.
    reload();
}

TFormImportData::~TFormImportData() = default;

void TFormImportData::reload()
{
    m_model->reload();
    // The pick list's button is always shown: every row keeps its drop-down open as editor.
    for (int row = 0; row < m_model->rowCount(); ++row)
        DBGridEh1->openPersistentEditor(m_model->index(row, ImportMappingModel::BL));
}

// Call this before using or rebuilding the mapping, since typed text may still exist only in a
// box.
void TFormImportData::commitEdit()
{
    // The drop-downs are persistent editors: write each one's text into its row.
    auto *delegate = DBGridEh1->itemDelegateForColumn(ImportMappingModel::BL);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, ImportMappingModel::BL);
        // A row without an open editor is skipped and keeps its value.
        if (QWidget *editor = DBGridEh1->indexWidget(index))
            delegate->setModelData(editor, m_model, index);
    }
}

void TFormImportData::openSourceFile(const QString &path)
{
    edFileName->setText(QDir::toNativeSeparators(path));
    // The mapping typed so far is kept before the old source closes and the rows are rebuilt.
    commitEdit();
    m_data->closeSource();
    m_data->openSource(path, hourglass);
    reload();
}

void TFormImportData::btBrowseClick()
{
    QFileDialog dialog(this, QStringLiteral("选择数据源"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setNameFilter(QStringLiteral("Excel files (*.xls *.xlsx)"));
    // Cancelling leaves the current source and mapping untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openSourceFile(dialog.selectedFiles().constFirst());
}

void TFormImportData::btSelectAllClick()
{
    commitEdit();
    m_data->selectAll(true);
    reload();
}

void TFormImportData::btUnselectAllClick()
{
    commitEdit();
    m_data->selectAll(false);
    reload();
}

void TFormImportData::btSaveClick()
{
    commitEdit();
    m_data->saveMapping();
}

void TFormImportData::btClearClick()
{
    // No commitEdit() here: the entries are being discarded, and reload() replaces the boxes along
    // with any text typed in them.
    m_data->clearMapping();
    reload();
}

void TFormImportData::btImportClick()
{
    // A name typed just before the click still takes part in the import. The dialog stays open
    // afterwards.
    commitEdit();
    m_data->import(hourglass);
}

// Accepting, rejecting and closing the window all pass through done(), so the source file is
// released whichever way the dialog ends.
void TFormImportData::done(int result)
{
    m_data->closeSource();
    QDialog::done(result);
}
