/*
 * Runs a modal pick-list whose look, rows and keys are set by a CodeChoiceSpec. The constructor
 * builds the optional widgets the spec asks for, loads the rows and applies the filter; a later
 * load from the tree is followed by the filter again. Rows come from the editor, from fill or from
 * rows, and the other methods reach them through m_data, which points at the editor's rows or at
 * m_rows. Choosing goes through tbChooseClick, which stores code and name before accept, and
 * closing goes through done, which can refuse while edits are pending.
 */
#include "CodeChoiceDialog.h"

#include "DataModule.h"
#include "LoadedRowView.h"
#include "PickListEditors.h"
#include "Pinyin.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/WindowParts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using LoadedRowView::ToolButton;

using WindowParts::ReportedAsError;

CodeChoiceDialog::CodeChoiceDialog(QWidget *owner, CodeChoiceSpec spec, const QString &initialFilter)
    : QDialog(owner), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setFont(DMForm::FormFont());
    setWindowTitle(m_spec.caption);
    resize(m_spec.treeTable.isEmpty() ? 640 : 860, 480);
    // With an editor, m_data is redirected here, before anything reads it. Without one it keeps
    // its initial value, the dialog's own m_rows.
    if (m_spec.editor) {
        m_editor = m_spec.editor();
        m_data = &m_editor->rows();
    }

    tbChoose = ToolButton(this, QStringLiteral("tbChoose"), m_spec.doubleClickBox ? QStringLiteral("选中[&O]")
                                                                                  : QStringLiteral("选中(&O)"));
    tbExit = ToolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
    auto *bar = new QHBoxLayout;
    if (m_editor) {
        tbSave = ToolButton(this, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
        bar->addWidget(tbSave);
    }
    bar->addWidget(tbChoose);
    if (m_editor) {
        tbJP = ToolButton(this, QStringLiteral("tbJP"), QStringLiteral("简拼[&J]"));
        bar->addWidget(tbJP);
    }
    if (m_spec.columnSetup) {
        tbBL = ToolButton(this, QStringLiteral("tbBL"), QStringLiteral("表栏[&B]"));
        bar->addWidget(tbBL);
    }
    if (!m_spec.helpText.isEmpty()) {
        tbHelp = ToolButton(this, QStringLiteral("tbHelp"), QStringLiteral("帮助[&H]"));
        bar->addWidget(tbHelp);
        connect(tbHelp, &QToolButton::clicked, this,
                [this] { FormDM->prompter().inform(m_spec.helpText, QStringLiteral("提示：")); });
    }
    bar->addWidget(tbExit);
    bar->addSpacing(12);
    if (m_spec.filter) {
        bar->addWidget(new QLabel(QStringLiteral("过滤："), this));
        if (!m_spec.filterItems.isEmpty()) {
            ComboBox_Field = new QComboBox(this);
            ComboBox_Field->setObjectName(QStringLiteral("ComboBox_Field"));
            ComboBox_Field->addItems(m_spec.filterItems);
            bar->addWidget(ComboBox_Field);
        }
        Edit_Filter = new QLineEdit(this);
        Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));
        bar->addWidget(Edit_Filter, 1);
        Edit_Filter->installEventFilter(this);
    } else {
        bar->addStretch();
    }
    if (m_editor) {
        nvInsert = ToolButton(this, QStringLiteral("nvInsert"), QStringLiteral("增加"));
        nvDelete = ToolButton(this, QStringLiteral("nvDelete"), QStringLiteral("删除"));
        nvInsert->setToolTip(QStringLiteral("增加一行"));
        nvDelete->setToolTip(QStringLiteral("删除当前行"));
        bar->addWidget(nvInsert);
        bar->addWidget(nvDelete);
    }
    if (m_spec.doubleClickBox) {
        CheckBox_DblClick = new QCheckBox(QStringLiteral("双击选中"), this);
        CheckBox_DblClick->setObjectName(QStringLiteral("CheckBox_DblClick"));
        CheckBox_DblClick->setChecked(true);
        bar->addWidget(CheckBox_DblClick);
    }

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(!m_editor);
    // eventFilter compares the watched object with this view, so the filter is installed on the
    // view and not on the DataGrid around it.
    DBGridEh1->view()->installEventFilter(this);

    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    if (!m_spec.treeTable.isEmpty()) {
        auto *split = new QSplitter(this);
        TreeView1 = new QTreeWidget(split);
        TreeView1->setObjectName(QStringLiteral("TreeView1"));
        split->addWidget(TreeView1);
        split->addWidget(DBGridEh1);
        split->setSizes({200, 640});
        main->addWidget(split, 1);
    } else {
        main->addWidget(DBGridEh1, 1);
    }
    if (!m_spec.statusText.isEmpty()) {
        Label_Status = new QLabel(m_spec.statusText, this);
        Label_Status->setObjectName(QStringLiteral("Label_Status"));
        main->addWidget(Label_Status);
    }

    // The lambdas use both pointers unchecked. That holds because the shortcuts exist only when
    // the spec gave both a tree and a filter.
    if (TreeView1 && Edit_Filter) {
        new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { Edit_Filter->setFocus(); });
        new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { DBGridEh1->view()->setFocus(); });
        new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { TreeView1->setFocus(); });
    }
    connect(tbChoose, &QToolButton::clicked, this, &CodeChoiceDialog::tbChooseClick);
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
    if (m_editor) {
        connect(tbSave, &QToolButton::clicked, this, &CodeChoiceDialog::tbSaveClick);
        connect(tbJP, &QToolButton::clicked, this, &CodeChoiceDialog::tbJPClick);
        connect(nvInsert, &QToolButton::clicked, this, &CodeChoiceDialog::nvInsertClick);
        connect(nvDelete, &QToolButton::clicked, this, &CodeChoiceDialog::nvDeleteClick);
    }
    if (tbBL)
        connect(tbBL, &QToolButton::clicked, this,
                [this] { DMForm::EditGridColumns(DBGridEh1, m_spec.objectName, QString()); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
        if (!CheckBox_DblClick || CheckBox_DblClick->isChecked())
            tbChooseClick();
    });

    if (TreeView1) {
        BLL_1::LoadCategoryTree(TreeView1, m_spec.treeRootData, m_spec.treeRootCaption, QStringLiteral("*"), true,
                                false, m_spec.treeTable);
        // Connected after the tree is filled, so that an item made current during filling does not
        // start a load. The root's rows are loaded once, further down.
        connect(TreeView1, &QTreeWidget::currentItemChanged, this, &CodeChoiceDialog::TreeView1Change);
        connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
            if (item && BLL_1::NodeData(item) != m_spec.treeRootData)
                BLL_1::ExpandCategory(TreeView1, TreeView1, BLL_1::NodeData(item), true, m_spec.treeTable);
        });
    }
    // The order matters: load gives the model its fields, setDataSet hands them to the grid, and
    // only then can a column be looked up by field name. A title whose field has no column gives
    // an index below 0 and is passed over.
    load(m_spec.treeRootData);
    DBGridEh1->setDataSet(m_data);
    for (const auto &[field, title] : m_spec.titles) {
        const int c = DBGridEh1->gridLayout().indexOfField(field);
        if (c >= 0)
            DBGridEh1->gridLayout().column(c).title = title;
    }
    if (m_editor) {
        const int q = DBGridEh1->gridLayout().indexOfField(QStringLiteral("QY_FLAG"));
        if (q >= 0)
            DBGridEh1->gridLayout().column(q).checkBox = true;
    }
    DBGridEh1->gridLayout().notifyChanged();

    if (Edit_Filter) {
        connect(Edit_Filter, &QLineEdit::textChanged, this, &CodeChoiceDialog::Edit_FilterChange);
        // Changing the field empties the text. clear() leads to Edit_FilterChange only if there
        // was text to remove, because textChanged is not emitted for an unchanged text.
        if (ComboBox_Field)
            connect(ComboBox_Field, &QComboBox::currentIndexChanged, this, [this] { Edit_Filter->clear(); });
        // The caller's filter goes in after the rows are there, so the list opens filtered.
        Edit_Filter->setText(initialFilter);
        Edit_Filter->setFocus();
    }
    // Needed for an empty initialFilter: setText with the text already there emits no signal, so
    // the first filter pass would not happen. With a non-empty one the pass simply runs twice.
    Edit_FilterChange();
}

CodeChoiceDialog::~CodeChoiceDialog()
{
    // The grid shows the rows: it goes first.
    delete DBGridEh1;
    // Members such as m_rows and m_editor are destroyed right after this body, while child widgets
    // would live on until the base class destructor. Deleting the grid by hand keeps it from
    // outliving its model; Qt also takes a deleted child off its parent's list, so it is not
    // deleted twice.
    DBGridEh1 = nullptr;
}

// Takes the first source present, in the order editor, fill, rows. m_node is set before the read,
// so it names the requested node whatever the read brings.
void CodeChoiceDialog::load(const QString &node)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_node = node;
    if (m_editor) {
        ReportedAsError([&] { m_editor->openNode(node); });
    } else if (m_spec.fill) {
        m_spec.fill(m_rows, node);
    } else {
        const Db::Rows rows = m_spec.rows(node);
        // Fields are made up only while the model has none and the result is empty. A first load
        // without rows thus gets BM and MC by default, and a later empty node adds no duplicates.
        if (m_rows.fieldCount() == 0 && rows.empty())
            for (const QString &f : m_spec.emptyFields) {
                DataField d;
                d.name = f;
                m_rows.addField(d);
            }
        m_rows.load(rows);
    }
    // In the constructor this runs before setDataSet, so the grid first sees fields that are
    // already adjusted.
    if (m_spec.afterLoad)
        m_spec.afterLoad(*m_data);
    QApplication::restoreOverrideCursor();
}

void CodeChoiceDialog::TreeView1Change()
{
    // A Tag of 1 on the tree mutes this slot.
    if (!TreeView1 || TreeView1->property("Tag").toInt() == 1 || !TreeView1->currentItem())
        return;
    const QString node = BLL_1::NodeData(TreeView1->currentItem());
    // The question comes only when the node really changes. postEdit runs first so that text still
    // in an open cell counts as a pending change. Answering No goes straight on to the load
    // without saving.
    if (m_editor && node != m_node) {
        postEdit();
        if (m_editor->hasPendingChanges()
            && FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示"),
                                           PromptButton::Yes)) {
            // Starts as false, so only a save that returns true lets the next node load.
            bool saved = false;
            ReportedAsError([&] { saved = m_editor->save(); });
            if (!saved)
                return; // the rows stay for another try
        }
    }
    load(node);
    Edit_FilterChange();
}

// Text in an open cell editor is not in the model until it is committed, so the handlers that
// read, change or save rows call this first.
void CodeChoiceDialog::postEdit() { WindowParts::CommitOpenEditor(DBGridEh1); }

void CodeChoiceDialog::tbSaveClick()
{
    postEdit();
    ReportedAsError([&] { m_editor->save(); });
}

void CodeChoiceDialog::tbJPClick()
{
    postEdit();
    // The adapter lets the routine work on the editor's rows, with MC and JP as the fields it is
    // told to use. Nothing is saved here.
    CodePickLists::EditorPinyinRows rows(*m_editor);
    ReportedAsError([&] { BLL_1::RegeneratePinyinInitials(QStringLiteral("MC"), QStringLiteral("JP"), rows); });
}

void CodeChoiceDialog::nvInsertClick()
{
    postEdit();
    // Stays -1 unless insertRow delivers a row number, and then the cursor is left where it was.
    int row = -1;
    ReportedAsError([&] { row = m_editor->insertRow(); });
    if (row < 0)
        return;
    QTableView *view = DBGridEh1->view();
    // A new row may not match the current filter. It is shown all the same so that it can be
    // filled in; the next filter pass tests it like the others.
    view->setRowHidden(row, false);
    // indexOfField is negative when there is no MC column; max then turns -1 into column 0.
    const int column = std::max(0, DBGridEh1->gridLayout().indexOfField(QStringLiteral("MC")));
    view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
}

void CodeChoiceDialog::nvDeleteClick()
{
    postEdit();
    const int row = m_data->currentRow();
    if (row >= 0)
        ReportedAsError([&] { m_editor->deleteRow(row); });
}

// QDialog sends accept, reject and the window's close button through done, so one question covers
// choosing as well as leaving. Returning without the base call keeps the dialog open and exec
// running. After a refused accept, m_code and m_name keep the chosen values, but the caller copies
// them only when exec ends with Accepted.
void CodeChoiceDialog::done(int result)
{
    if (m_editor) {
        postEdit();
        if (m_editor->hasPendingChanges()
            && !FormDM->prompter().askYesNo(m_editor->spec().closeQuestion, QStringLiteral("提示"), PromptButton::No))
            return;
    }
    QDialog::done(result);
}

void CodeChoiceDialog::Edit_FilterChange()
{
    // Edit_Filter is created only when the spec has a filter, so this test also guards the pointer
    // used below.
    if (!m_spec.filter)
        return;
    // The filter is built once per change of text and then asked about each row by its model row
    // number.
    const CodePickLists::LoadedRowFilter f =
        m_spec.filter(ComboBox_Field ? ComboBox_Field->currentText() : QString(), Edit_Filter->text());
    LoadedRowView::ShowRows(DBGridEh1, [&](int row) { return f.accepts(*m_data, row); });
}

void CodeChoiceDialog::tbChooseClick()
{
    postEdit();
    const int row = m_data->currentRow();
    // The current row belongs to the model and can be one that the filter has hidden. Such a row
    // is not taken, so Enter does nothing when the filter leaves no match. A row without a code,
    // such as a new one not yet filled in, is refused as well.
    if (row < 0 || row >= m_data->rowCount() || DBGridEh1->view()->isRowHidden(row))
        return;
    const QString code = m_data->value(row, m_spec.codeField).toString();
    if (code.isEmpty())
        return;
    m_code = code;
    m_name = m_data->value(row, m_spec.nameField).toString();
    accept();
}

bool CodeChoiceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Tested before the widgets are told apart, so with plusChooses a plus sign cannot be typed
    // into the filter edit. The key is swallowed even when no row could be chosen.
    if (key->key() == Qt::Key_Plus && m_spec.plusChooses) {
        tbChooseClick();
        return true;
    }
    if (watched == Edit_Filter) {
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The operator moves through the rows while typing.
            QApplication::sendEvent(DBGridEh1->view(), event);
            return true;
        }
        if (enter) {
            // With "ab" in the edit, Enter chooses. With an empty edit it moves on like Tab,
            // unless enterAlwaysChooses is set, in which case it chooses there too.
            if (m_spec.enterAlwaysChooses || !Edit_Filter->text().isEmpty()) {
                tbChooseClick();
            } else {
                QChar c(QLatin1Char('\r'));
                DMForm::EnterAsTab(this, Edit_Filter, c, 0);
            }
            return true;
        }
    }
    // When neither flag is set, Enter is left to the grid, as in the lists here that edit their
    // table.
    if (watched == DBGridEh1->view() && enter && (m_spec.enterInGridChooses || m_spec.enterAlwaysChooses)) {
        tbChooseClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
