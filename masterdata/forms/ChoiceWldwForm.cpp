/*
 * Runs a paged, filtered list of partners that can also be edited in place. Kind, category,
 * department, filter and page changes lead to OpenQuery, which builds the condition, reloads
 * m_rows and then brings the editor, the person columns and the page bar up to date. The grid and
 * m_editor work on the same m_rows, so pending edits are at stake on each reload: the open cell is
 * posted and the editor's beforeQuery asked first. m_offered carries an answer already given from
 * KindClick to OpenQuery. Choosing a row ends in accept, and leaving the dialog passes through
 * done, where the editor can still refuse.
 */
#include "ChoiceWldwForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "MasterDataTypes.h"
#include "NumberEntry.h"
#include "PagedList.h"
#include "LoadedRowView.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/PagedListWidgets.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/WindowParts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using LoadedRowView::ToolButton;

using WindowParts::ReportedAsError;

namespace {

// Used as object name, as the key of the grid layout and as the section where done() stores the
// page size. A changed value would cut the window off from settings saved earlier.
const QString kFormName = QStringLiteral("FormChoiceWldw");
constexpr int kSystemPageSizeSlot = 4;

// `kind` serves here just to pick out the amounts for the "0.00" format; the real field types come
// from the catalogue through declareTableFields. `visible` is a starting value, which
// showPersonColumns later replaces for XB and SR.
struct Column {
    const char *field, *title;
    FieldKind kind;
    int width;
    bool visible;
};
const Column kColumns[] = {
    {"BM", "编码", FieldKind::Text, 10, true},       {"MC", "名称", FieldKind::Text, 24, true},
    {"XB", "性别", FieldKind::Text, 4, true},        {"SR", "生日", FieldKind::Text, 10, true},
    {"DZ", "地址", FieldKind::Text, 24, true},       {"DH", "电话", FieldKind::Text, 12, true},
    {"SJ", "手机", FieldKind::Text, 12, true},       {"CZ", "传真", FieldKind::Text, 12, true},
    {"EMAIL", "邮箱", FieldKind::Text, 16, true},    {"XYTS", "信用天数", FieldKind::Integer, 8, true},
    {"XYJE", "信用金额", FieldKind::Bcd, 10, true},  {"DJRQ", "登记日期", FieldKind::Text, 10, false},
    {"DWLX", "单位类型", FieldKind::Integer, 6, false}, {"JP", "简拼", FieldKind::Text, 10, true},
    {"LB", "类别", FieldKind::Text, 8, true},        {"QY_FLAG", "启用", FieldKind::Text, 4, true},
    {"HYJB", "会员级别", FieldKind::Text, 0, false}, {"SYJG", "适用价格", FieldKind::Text, 0, false},
    {"SYZK", "适用折扣", FieldKind::Bcd, 0, false},  {"LLBM", "所在部门", FieldKind::Text, 0, false},
    {"LLR", "联络人", FieldKind::Text, 0, false},    {"SB_FLAG", "双倍积分", FieldKind::Text, 0, false},
    {"SJ_FLAG", "升级", FieldKind::Text, 0, false},
};

} // namespace

// The order of the steps matters. The combos and the page size are filled before their signals are
// connected, so building the window does not start a query for each of them; the closing KindClick
// runs the first one. The fields of m_rows are declared before the editor and the grid receive it.
TFormChoiceWldw::TFormChoiceWldw(QWidget *owner, const QString &kind) : QDialog(owner)
{
    setObjectName(kFormName);
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("<<往来单位>>选择"));
    resize(1000, 560);

    tbSave = ToolButton(this, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
    tbChoose = ToolButton(this, QStringLiteral("tbChoose"), QStringLiteral("选中[&O]"));
    tbJP = ToolButton(this, QStringLiteral("tbJP"), QStringLiteral("简拼[&J]"));
    tbBL = ToolButton(this, QStringLiteral("tbBL"), QStringLiteral("表栏[&B]"));
    tbHelp = ToolButton(this, QStringLiteral("tbHelp"), QStringLiteral("热键[&H]"));
    nvInsert = ToolButton(this, QStringLiteral("nvInsert"), QStringLiteral("增加"));
    nvDelete = ToolButton(this, QStringLiteral("nvDelete"), QStringLiteral("删除"));
    nvInsert->setToolTip(QStringLiteral("增加一行"));
    nvDelete->setToolTip(QStringLiteral("删除当前行"));
    tbExit = ToolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));

    // The button ids are the partner kinds 1 to 4, so idClicked hands KindClick the kind directly.
    // RadioButton[0] stays null.
    auto *kinds = new QButtonGroup(this);
    auto *kindBar = new QHBoxLayout;
    const CodePickLists::PartnerKinds allowed = CodePickLists::PartnerKindsOfOperator();
    for (int k = 1; k <= 4; ++k) {
        RadioButton[k] = new QRadioButton(MasterData::PartnerKindName(k), this);
        RadioButton[k]->setObjectName(QStringLiteral("RadioButton%1").arg(k));
        RadioButton[k]->setEnabled(allowed.isEnabled(k));
        kinds->addButton(RadioButton[k], k);
        kindBar->addWidget(RadioButton[k]);
    }

    ComboBox_BM = new QComboBox(this);
    ComboBox_BM->setObjectName(QStringLiteral("ComboBox_BM"));
    DMForm::OpenDepartments(m_departments, false, true, QStringLiteral("ALL"));
    for (int r = 0; r < m_departments.rowCount(); ++r)
        ComboBox_BM->addItem(m_departments.value(r, QStringLiteral("MC")).toString(),
                             m_departments.value(r, QStringLiteral("BM")));
    // findData gives -1 when the list has no entry for all departments; the first department is
    // then selected instead.
    ComboBox_BM->setCurrentIndex(std::max(0, ComboBox_BM->findData(DMForm::kAllCode)));
    ComboBox_Field = new QComboBox(this);
    ComboBox_Field->setObjectName(QStringLiteral("ComboBox_Field"));
    BLL_1::FillPartnerFilterCombo(ComboBox_Field, 0);
    Edit_Filter = new QLineEdit(this);
    Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));
    Edit_Filter->installEventFilter(this);
    CheckBox_DblClick = new QCheckBox(QStringLiteral("双击选中"), this);
    CheckBox_DblClick->setObjectName(QStringLiteral("CheckBox_DblClick"));
    CheckBox_DblClick->setChecked(true);

    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {tbSave, tbChoose, tbJP, tbBL, tbHelp, tbExit})
        bar->addWidget(b);
    bar->addSpacing(12);
    bar->addLayout(kindBar);
    bar->addStretch();
    auto *filterBar = new QHBoxLayout;
    filterBar->addWidget(new QLabel(QStringLiteral("部门："), this));
    filterBar->addWidget(ComboBox_BM);
    filterBar->addWidget(new QLabel(QStringLiteral("过滤："), this));
    filterBar->addWidget(ComboBox_Field);
    filterBar->addWidget(Edit_Filter, 1);
    filterBar->addSpacing(12);
    filterBar->addWidget(nvInsert);
    filterBar->addWidget(nvDelete);

    // The fields take their kinds and widths from the catalogue, so what is typed is stored as
    // the table's type and never longer than its column.
    QStringList names;
    for (const Column &c : kColumns)
        names << QString::fromLatin1(c.field);
    m_rows.declareTableFields(FormDM->MainConnection, QStringLiteral("BM_WLDW"), names);
    for (const Column &c : kColumns) {
        DataField *f = m_rows.field(QString::fromLatin1(c.field));
        f->label = QString::fromUtf8(c.title);
        if (c.kind == FieldKind::Bcd)
            f->displayFormat = f->editFormat = QStringLiteral("0.00");
        // Tests the kind from the catalogue, not the one in kColumns. SR and DJRQ are Text there,
        // yet a column that the table holds as a date-time is locked against typing.
        if (f->kind == FieldKind::DateTime)
            f->readOnly = true;
        f->displayWidth = c.width;
        f->visible = c.visible;
    }
    // The field properties were written directly, so the row set is told once after the loop.
    m_rows.fieldsChanged();
    // A typed amount is checked before it is taken.
    DMForm::HookBcdSetText(m_rows, [](EntryField &field, const QString &text) {
        DMForm::SetFieldFromText(field, text, CodePickLists::kEditCaption);
    });
    m_editor = std::make_unique<CodePickLists::PartnerListEditor>(m_rows);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rows);
    {
        GridLayout::Update update(DBGridEh1->gridLayout());
        const int q = DBGridEh1->gridLayout().indexOfField(QStringLiteral("QY_FLAG"));
        if (q >= 0)
            DBGridEh1->gridLayout().column(q).checkBox = true;
    }
    DBGridEh1->view()->setToolTip(QStringLiteral("Ctrl+C 复制 ；Ctrl+V 粘贴"));
    DBGridEh1->view()->installEventFilter(this);
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), kFormName, QString());

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));

    // done() writes the size back under the same form name; 0 means no paging.
    m_pageSize = BLL_1::EffectivePageSize(BLL_1::FormPageSize(kFormName), kSystemPageSizeSlot);
    Edit_PageSize = new QLineEdit(QString::number(m_pageSize), this);
    Edit_PageSize->setObjectName(QStringLiteral("Edit_PageSize"));
    Edit_PageSize->setToolTip(QStringLiteral("值为[0]时不分页"));
    Edit_PageSize->setMaximumWidth(60);
    Label_Page = new QLabel(this);
    Label_Page->setObjectName(QStringLiteral("Label_Page"));
    btFirst = ToolButton(this, QStringLiteral("btFirst"), QStringLiteral("首页"));
    btPrior = ToolButton(this, QStringLiteral("btPrior"), QStringLiteral("上页"));
    btNext = ToolButton(this, QStringLiteral("btNext"), QStringLiteral("下页"));
    btLast = ToolButton(this, QStringLiteral("btLast"), QStringLiteral("尾页"));
    auto *pageBar = new QHBoxLayout;
    pageBar->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
    pageBar->addWidget(Edit_PageSize);
    pageBar->addWidget(Label_Page);
    pageBar->addStretch();
    for (QToolButton *b : {btFirst, btPrior, btNext, btLast})
        pageBar->addWidget(b);
    pageBar->addWidget(CheckBox_DblClick);

    auto *split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(DBGridEh1);
    split->setSizes({200, 800});
    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addLayout(filterBar);
    main->addWidget(split, 1);
    main->addLayout(pageBar);

    connect(tbChoose, &QToolButton::clicked, this, &TFormChoiceWldw::tbChooseClick);
    connect(tbSave, &QToolButton::clicked, this, &TFormChoiceWldw::tbSaveClick);
    connect(tbJP, &QToolButton::clicked, this, &TFormChoiceWldw::tbJPClick);
    connect(tbBL, &QToolButton::clicked, this, &TFormChoiceWldw::tbBLClick);
    connect(nvInsert, &QToolButton::clicked, this, &TFormChoiceWldw::nvInsertClick);
    connect(nvDelete, &QToolButton::clicked, this, &TFormChoiceWldw::nvDeleteClick);
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(tbHelp, &QToolButton::clicked, this, [] {
        FormDM->prompter().inform(QStringLiteral("[F1过滤][F2明细][F3单位类别]"), QStringLiteral("[热键]提示："));
    });
    connect(kinds, &QButtonGroup::idClicked, this, &TFormChoiceWldw::KindClick);
    // A new department starts at page 1, as the page shown before may not exist in the new list.
    connect(ComboBox_BM, &QComboBox::currentIndexChanged, this, [this] { goToPage(1); });
    // The filter text belongs to the field it was typed for. Without paging, clearing a non-empty
    // text fires textChanged and reloads the list. With paging the rows stay as they were until
    // Enter or another action queries again.
    connect(ComboBox_Field, &QComboBox::currentIndexChanged, this, [this] { Edit_Filter->clear(); });
    connect(Edit_Filter, &QLineEdit::textChanged, this, [this] {
        // Without paging every change filters again; with paging only Enter does.
        if (m_pageSize == 0)
            goToPage(1);
    });
    connect(Edit_PageSize, &QLineEdit::editingFinished, this, &TFormChoiceWldw::Edit_PageSizeExit);
    connect(btFirst, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(btPrior, &QToolButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(btNext, &QToolButton::clicked, this, [this] { goToPage(m_page + 1); });
    // Before a first count m_pageCount is 0, which goToPage raises to 1.
    connect(btLast, &QToolButton::clicked, this, [this] { goToPage(m_pageCount); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
        if (CheckBox_DblClick->isChecked())
            tbChooseClick();
    });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TFormChoiceWldw::TreeView1Change);
    // Works beside currentItemChanged: that signal runs the query, this one expands the clicked
    // category. The root has no parent and is left out.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->parent())
            BLL_1::ExpandPartnerCategory(TreeView1, TreeView1, m_kind, BLL_1::NodeData(item), 2);
    });
    // The tbHelp message above names these three keys, so a change here needs one there.
    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { Edit_Filter->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { DBGridEh1->view()->setFocus(); });
    new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { TreeView1->setFocus(); });

    // The starting kind depends on the operator's rights as well as on `kind`. setChecked does not
    // emit idClicked, which is why KindClick is called by hand.
    const int initial = CodePickLists::InitialPartnerKind(kind, allowed);
    RadioButton[initial]->setChecked(true);
    KindClick(initial);
    Edit_Filter->setFocus();
}

// As a member, m_rows would be destroyed before the QDialog base deletes its children, the grid
// among them.
TFormChoiceWldw::~TFormChoiceWldw()
{
    // The grid shows the rows: it goes first.
    delete DBGridEh1;
    DBGridEh1 = nullptr;
}

// A node without data counts as all categories. OpenQuery uses the value twice, for the condition
// and for the editor, so both refer to the same category.
QString TFormChoiceWldw::category() const
{
    const QString data = BLL_1::NodeData(TreeView1->currentItem());
    return data.isEmpty() ? DMForm::kAllCode : data;
}

// Switches the list to another partner kind. The editor is asked before m_kind changes, so a
// refusal leaves list, tree and kind as they were.
void TFormChoiceWldw::KindClick(int dwlx)
{
    // The edits belong to the kind they were made under.
    postEdit();
    bool go = true;
    ReportedAsError([&] { go = m_editor->beforeQuery(); });
    if (!go) {
        // The click has already moved the mark, so it is put back on the old kind. setChecked
        // emits no idClicked and does not call this method again.
        RadioButton[m_kind]->setChecked(true);
        return;
    }
    // Tells OpenQuery that the question was just answered; otherwise the user would face it twice
    // for one click.
    m_offered = true;
    m_kind = dwlx;
    m_page = 1;
    // Selecting the root of the new tree runs the first query.
    const QSignalBlocker block(TreeView1);
    BLL_1::LoadPartnerCategoryTree(TreeView1, MasterData::PartnerKindName(dwlx) + QStringLiteral("类别"), dwlx, 2);
    // The tree's signals are blocked until this method returns, so loading the tree does not reach
    // TreeView1Change and the one query is started here.
    OpenQuery();
}

void TFormChoiceWldw::TreeView1Change()
{
    // There may be no current item, for instance when the tree is emptied; then no query runs.
    if (TreeView1->currentItem())
        goToPage(1);
}

// Text that is not a positive whole number turns paging off: "50" gives 50, while "abc", "-5" and
// an empty box give 0, and the box is rewritten to show it. The list restarts at page 1, because
// the old page number means other rows under a new size.
void TFormChoiceWldw::Edit_PageSizeExit()
{
    bool ok = false;
    const int size = Edit_PageSize->text().trimmed().toInt(&ok);
    m_pageSize = ok && size > 0 ? size : 0;
    Edit_PageSize->setText(QString::number(m_pageSize));
    goToPage(1);
}

void TFormChoiceWldw::goToPage(int page)
{
    // Going back from page 1 asks for page 0, which becomes 1 again.
    m_page = std::max(1, page);
    OpenQuery();
}

// Posts the open cell before asking the editor, so text still being typed counts as an edit. When
// the editor refuses, the method returns before the rows are touched.
void TFormChoiceWldw::OpenQuery()
{
    postEdit();
    if (!m_offered) {
        bool go = true;
        ReportedAsError([&] { go = m_editor->beforeQuery(); });
        if (!go)
            return;
    }
    // The answer holds for one read; the next query asks again unless KindClick has set the flag
    // anew.
    m_offered = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SqlCondition where = CodePickLists::PartnerListCondition(
        m_kind, category(), ComboBox_BM->currentData().toString(), ComboBox_Field->currentText(), Edit_Filter->text());
    try {
        // The call also fills m_pageCount and m_recordCount, which the page bar and btLast rely
        // on.
        m_rows.reload(BLL_1::OpenPagedQuery(QStringLiteral("BM_WLDW"), QStringLiteral("BM"), QStringLiteral("*"), where,
                                            m_pageSize, m_page, m_pageCount, m_recordCount));
    } catch (...) {
        // Override cursors are stacked, so the wait cursor has to come off before the error
        // travels on, or it would remain over the whole application.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Set after a successful read, so that the editor's kind and category match the rows now in
    // the list. A failed query does not get this far.
    m_editor->setKind(m_kind);
    m_editor->setCategory(category());
    showPersonColumns();
    BLL_1::UpdatePageBar(btFirst, btPrior, btNext, btLast, Label_Page, m_pageSize, m_page, m_pageCount, m_recordCount);
}

// Shows or hides XB and SR according to m_kind. It runs after each successful read and after the
// column dialog, either of which can leave the two columns wrong for the kind.
void TFormChoiceWldw::showPersonColumns()
{
    const bool person = CodePickLists::PartnerPersonColumnsShown(m_kind);
    GridLayout::Update update(DBGridEh1->gridLayout());
    for (const QString &f : {QStringLiteral("XB"), QStringLiteral("SR")}) {
        const int c = DBGridEh1->gridLayout().indexOfField(f);
        if (c >= 0)
            DBGridEh1->gridLayout().column(c).visible = person;
    }
}

// Text in an open cell editor is not yet in m_rows. Saving, deleting, choosing, querying and
// closing therefore call this first; without it they would work with the old value.
void TFormChoiceWldw::postEdit() { WindowParts::CommitOpenEditor(DBGridEh1); }

void TFormChoiceWldw::tbSaveClick()
{
    postEdit();
    ReportedAsError([&] { m_editor->save(false); });
}

void TFormChoiceWldw::tbJPClick()
{
    postEdit();
    ReportedAsError([&] { m_editor->regeneratePinyin(); });
}

void TFormChoiceWldw::tbBLClick()
{
    DMForm::EditGridColumns(DBGridEh1, kFormName, QString());
    // The column dialog may have switched XB or SR on or off; the partner kind has the last word.
    showPersonColumns();
}

void TFormChoiceWldw::nvInsertClick()
{
    postEdit();
    // Stays -1 when no row was inserted, and the cursor is then left where it is.
    int row = -1;
    ReportedAsError([&] { row = m_editor->insertPartner(); });
    if (row < 0)
        return;
    QTableView *view = DBGridEh1->view();
    // The cursor goes to the name cell of the new row. If the grid has no MC column, the index -1
    // is raised to 0, the first column.
    const int column = std::max(0, DBGridEh1->gridLayout().indexOfField(QStringLiteral("MC")));
    view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
}

void TFormChoiceWldw::nvDeleteClick()
{
    postEdit();
    const int row = m_rows.currentRow();
    if (row >= 0)
        ReportedAsError([&] { m_editor->deletePartner(row); });
}

// Saves if needed, then remembers code and name and accepts. accept() leads to done(), where the
// editor's closeQuery can still keep the dialog open, so the chosen values count after acceptance
// and not before.
void TFormChoiceWldw::tbChooseClick()
{
    postEdit();
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return;
    // An untouched row is taken without saving. `saved` starts false, so an error during the save
    // also ends the choice here.
    if (m_rows.isInserted(row) || m_rows.isChanged(row)) {
        bool saved = false;
        ReportedAsError([&] { saved = m_editor->save(true); });
        if (!saved)
            return;
    }
    // Read after the save, from the row as it then stands; a row without a code cannot be chosen.
    const QString code = m_rows.value(row, QStringLiteral("BM")).toString();
    if (code.isEmpty())
        return;
    m_code = code;
    m_name = m_rows.value(row, QStringLiteral("MC")).toString();
    accept();
}

// QDialog's accept and reject both come through here, so the check for pending edits covers
// choosing, "退出" and Escape alike. The page size is stored once closing is agreed.
void TFormChoiceWldw::done(int result)
{
    postEdit();
    if (!m_editor->closeQuery())
        return;
    FormDM->DefaultIni->WriteInteger(kFormName, QStringLiteral("PageSize"), m_pageSize);
    QDialog::done(result);
}

// Watches the filter box and the grid's view. Plus chooses the current row from either, so it
// cannot be typed into the filter. Enter in the grid gets no special treatment here.
bool TFormChoiceWldw::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Plus) {
        tbChooseClick();
        return true;
    }
    if (watched == Edit_Filter) {
        // Lets the user move through the rows while the focus stays in the filter. The forwarded
        // event passes this filter again with the view as `watched`, matches no branch and reaches
        // the table.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            QApplication::sendEvent(DBGridEh1->view(), event);
            return true;
        }
        if (enter) {
            // Enter has three meanings. With a page size of 50 it runs the filter from page 1.
            // With 0 the list has already followed the typing, so a text such as "ab" makes Enter
            // choose the current row, and an empty box passes Enter on as Tab.
            if (m_pageSize > 0) {
                goToPage(1);
            } else if (!Edit_Filter->text().isEmpty()) {
                tbChooseClick();
            } else {
                QChar c(QLatin1Char('\r'));
                DMForm::EnterAsTab(this, Edit_Filter, c, 0);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
