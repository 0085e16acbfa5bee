/*
 * Shows the hot-key rows of one range in a grid, where the operator changes and saves them.
 * HotKeyRowsModel keeps no rows of its own: it reads from and writes to the HotKeyEditor that the
 * dialog owns, so the dialog calls reload() after the editor loads or saves rows. A key picked in
 * an open cell reaches the editor only when that cell's edit ends, which is why saving and closing
 * both call commitEdit() first. The exit button, Esc and the title bar all lead to closeEvent(),
 * where unsaved changes are asked about.
 */
#include "forms/HotKeyDefForm.h"

#include "DataModule.h"
#include "forms/FormFont.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "forms/DataSetOutput.h"
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

// The grid's view of the editor's rows: the three modifiers as ticks, the key as its name.
class HotKeyRowsModel : public QAbstractTableModel {
public:
    // The order is shared with titles[] in headerData() and widths[] in the dialog's constructor,
    // both indexed by these values. A new column needs an entry in both, placed before
    // ColumnCount.
    enum Column { XH, ITEM, CTRL, ALT, SHIFT, KEY, KEY_LIST, ColumnCount };

    explicit HotKeyRowsModel(HotKeyEditor &editor, QObject *parent) : QAbstractTableModel(parent), m_editor(editor) {}

    // Called once the editor's rows have changed. The reset makes the view read the row count and
    // all cells anew, and it also drops the view's current index.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Cells of a table have no children, so a valid parent must report 0 rows.
        return parent.isValid() ? 0 : m_editor.rows().rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const char *const titles[] = {"序号", "命令", "Ctrl", "Alt", "Shift", "其它", "热键"};
        return QString::fromUtf8(titles[section]);
    }

    // Modifier cells are checkable but not editable, so a click flips the tick without opening an
    // editor. KEY_LIST stays read-only because the editor builds its text from the modifiers and
    // the key.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (isModifier(index.column()))
            f |= Qt::ItemIsUserCheckable;
        if (index.column() == KEY)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const BatchRows &rows = m_editor.rows();
        const int r = index.row();
        // Modifier cells answer only for the check state. An empty result for the display role
        // keeps the stored "T" or "F" from appearing beside the tick.
        if (isModifier(index.column())) {
            if (role == Qt::CheckStateRole)
                return flagOf(r, index.column()) ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case XH: return rows.value(r, QStringLiteral("XH"));
        case ITEM: return rows.text(r, QStringLiteral("ITEM"));
        // The row stores a number and the grid shows its name, for example F1 for 112. The edit
        // role gets the same name, which the delegate uses to find its entry.
        case KEY: return m_editor.keyName(rows.value(r, QStringLiteral("KEY_VALUE")));
        case KEY_LIST: return rows.text(r, QStringLiteral("KEY_LIST"));
        default: return {};
        }
    }

    // Accepts just two kinds of change: a tick on a modifier, or a key name for KEY. Anything else
    // returns false and leaves the row as it was.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const int r = index.row();
        if (isModifier(index.column()) && role == Qt::CheckStateRole) {
            m_editor.setModifier(r, columnName(index.column()), value.toInt() == Qt::Checked);
        } else if (index.column() == KEY && role == Qt::EditRole) {
            // The delegate sends a name, which keyValue() turns back into the stored number. The
            // empty name gives a null key.
            m_editor.setKey(r, m_editor.keyValue(value.toString()));
        } else {
            return false;
        }
        // The whole row is announced because one change alters other cells: ticking Ctrl on a row
        // with F1 also turns its KEY_LIST into "Ctrl+F1".
        emit dataChanged(this->index(r, 0), this->index(r, ColumnCount - 1));
        return true;
    }

private:
    static bool isModifier(int column) { return column == CTRL || column == ALT || column == SHIFT; }
    static QString columnName(int column)
    {
        // Every column other than CTRL and ALT yields "SHIFT", so call this only after
        // isModifier() has said yes.
        return column == CTRL ? QStringLiteral("CTRL") : column == ALT ? QStringLiteral("ALT") : QStringLiteral("SHIFT");
    }
    bool flagOf(int row, int column) const
    {
        // "T" or "t" counts as set; any other text, the empty one included, shows as unticked.
        return m_editor.rows().text(row, columnName(column)).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    }

    // A reference rather than a copy, so that ticks and keys set in the grid are what save()
    // writes.
    HotKeyEditor &m_editor;
};

namespace {

// The key column offers the names of the key list, and an empty entry for no key.
class KeyNameDelegate : public QStyledItemDelegate {
public:
    KeyNameDelegate(const HotKeyEditor &editor, QObject *parent) : QStyledItemDelegate(parent), m_editor(editor) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItem(QString());
        for (const THotKeyName &k : m_editor.keyList())
            box->addItem(k.KeyName);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // findText() returns -1 for a name that is not in the list; max() turns that into 0, the
        // empty entry added first.
        box->setCurrentIndex(std::max(0, box->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    const HotKeyEditor &m_editor;
};

} // namespace

TFormHotKeyDef::TFormHotKeyDef(const QString &formKey, QWidget *parent)
    : QDialog(parent), m_editor(std::make_unique<HotKeyEditor>(formKey))
{
    setObjectName(QStringLiteral("FormHotKeyDef"));
    setWindowTitle(QStringLiteral("热键(快捷键)定义"));
    setFont(DMForm::FormFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto *label = new QLabel(QStringLiteral("适用范围："), this);
    cbRange = new QComboBox(this);
    cbRange->setObjectName(QStringLiteral("cbRange"));
    cbRange->setMinimumWidth(220);
    // The display name is what the operator sees; the short name travels as item data and is what
    // cbRangeChange() passes to the editor.
    for (const THotKeyRange &r : m_editor->ranges())
        cbRange->addItem(r.DisplayName, r.ShortName);
    // An editor opened with CLD_POS lists that key in place of CLD, so the form key finds its
    // entry. A key that is not listed gives -1 and leaves the box without a selection.
    cbRange->setCurrentIndex(cbRange->findData(formKey));
    label->setBuddy(cbRange);

    m_model = new HotKeyRowsModel(*m_editor, this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_model);
    DBGridEh1->setItemDelegateForColumn(HotKeyRowsModel::KEY, new KeyNameDelegate(*m_editor, this));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    // With all triggers on, a single click on a key cell opens its list.
    DBGridEh1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh1->verticalHeader()->hide();
    const int widths[] = {45, 260, 40, 40, 40, 70, 110};
    for (int c = 0; c < HotKeyRowsModel::ColumnCount; ++c)
        DBGridEh1->setColumnWidth(c, widths[c]);

    btSave = new QPushButton(QStringLiteral("保存[&S]"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btPrint = new QPushButton(QStringLiteral("打印[&P]"), this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btExport = new QPushButton(QStringLiteral("导出[&O]"), this);
    btExport->setObjectName(QStringLiteral("btExport"));
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the
    // grid could then click one of them.
    for (QPushButton *b : {btSave, btPrint, btExport, btExit})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(cbRange);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btPrint);
    buttons->addWidget(btExport);
    buttons->addWidget(btExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1);
    layout->addLayout(buttons);
    resize(700, 460);
    setFixedSize(size());

    connect(btSave, &QPushButton::clicked, this, &TFormHotKeyDef::btSaveClick);
    connect(btPrint, &QPushButton::clicked, this, &TFormHotKeyDef::btPrintClick);
    connect(btExport, &QPushButton::clicked, this, &TFormHotKeyDef::btExportClick);
    connect(btExit, &QPushButton::clicked, this, &TFormHotKeyDef::btExitClick);
    // Connected after the initial setCurrentIndex(), so filling the box does not run
    // cbRangeChange().
    connect(cbRange, &QComboBox::currentIndexChanged, this, &TFormHotKeyDef::cbRangeChange);
}

TFormHotKeyDef::~TFormHotKeyDef() = default;

void TFormHotKeyDef::btPrintClick()
{
    // A quick table of the rows, titled with the caption, on A4.
    DMForm::PrintDataSetTable(windowTitle(), QString(), QString(), *m_model, 9, false, Qt::AlignHCenter,
                              Qt::AlignLeft, this);
}

void TFormHotKeyDef::btExportClick() { DMForm::ExportDataSetToExcel(*m_model, windowTitle(), QStringLiteral("黑体"), 18, this); }

void TFormHotKeyDef::commitEdit()
{
    // Moving the current index ends the open editor and writes its value into the row.
    const QModelIndex current = DBGridEh1->currentIndex();
    // The detour through an invalid index is needed: setting the index that is already current
    // changes nothing and would leave the editor open.
    DBGridEh1->setCurrentIndex(QModelIndex());
    DBGridEh1->setCurrentIndex(current);
}

void TFormHotKeyDef::cbRangeChange()
{
    const QString range = cbRange->currentData().toString();
    // The text is empty when the box has no selection. Choosing the range already loaded must not
    // read the rows again.
    if (range.isEmpty() || range == m_editor->range())
        return;
    try {
        m_editor->setRange(range);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    m_model->reload();
}

void TFormHotKeyDef::btSaveClick()
{
    commitEdit();
    try {
        // The result is not needed here, since save() itself tells the operator about success, a
        // missing right or a failed write.
        m_editor->save();
    } catch (const Db::Error &e) {
        // the rights look-up failed; the save has not begun
        FormDM->prompter().error(e.message());
    }
    m_model->reload();
}

void TFormHotKeyDef::btExitClick() { close(); }

// Returns true when the dialog may close. The open cell is committed first, so a key just picked
// also counts as an unsaved change.
bool TFormHotKeyDef::FormCloseQuery()
{
    commitEdit();
    if (!DMForm::HasPendingChanges(&m_editor->rows()))
        return true;
    return FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

void TFormHotKeyDef::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // The rows are closed only after the question is settled; a refused close leaves them open for
    // further editing.
    m_editor->rows().close();
    // Must name the base class: the override in this class calls close(), which would lead
    // straight back here. The base version hides the dialog and ends exec().
    QDialog::reject();
    event->accept();
}

void TFormHotKeyDef::reject()
{
    // Esc and the title bar's close come here: the same question as the exit button.
    close();
}
