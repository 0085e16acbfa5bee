/*
 * Builds the employee grid with its tool bar and a check list of posts beside it, and leaves
 * storage to the EmployeeEditor handed to the base class. A change of row, a reload or an edited
 * cell runs SQL_ZBAfterScroll, which copies the row's posts into the check list; a tick runs
 * CheckListBox1ClickCheck, which writes the list back to the row. Both directions share
 * m_showingPosts, set while one side updates the other so that their signals do not loop. The
 * filter box narrows the rows as text is typed, and a new fingerprint is stored at once under the
 * employee's code.
 */
#include "forms/ZL_YGForm.h"

#include "Fingerprint.h"
#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "OrganisationEditors.h"
#include "forms/DataGrid.h"
#include "forms/MdiTabs.h"
#include "forms/MainForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The password column shows whether a password is set, never the stored digest; what is typed
// is masked and stored as its digest by the dataset.
class PasswordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The mask has six characters whatever the value is, so the column does not give away a length
    // either.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return value.toString().isEmpty() ? QString() : QStringLiteral("******");
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    // Left empty on purpose: the editor opens blank instead of being loaded with the stored
    // digest.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString typed = static_cast<QLineEdit *>(editor)->text();
        // Leaving the editor blank keeps the old password, so opening a cell and moving on changes
        // nothing.
        if (!typed.isEmpty())
            model->setData(index, typed, Qt::EditRole);
    }
};

} // namespace

TFormZL_YG::TFormZL_YG(QWidget *parent) : CodeTableWindow(new EmployeeEditor, QStringLiteral("FormZL_YG"), parent)
{
    tbBL->setObjectName(QStringLiteral("tbSZBL"));
    setTree({QStringLiteral("BM_BM"), QStringLiteral("%"), QStringLiteral("部门"), false, EmployeeEditor::TreeCondition()});
    addColumn("BM", "编码", 70);
    addColumn("ID", "标识", 40, false);
    addColumn("MC", "姓名", 70);
    addPickColumn("XB", "性别", {QStringLiteral("男"), QStringLiteral("女")}, false, 40);
    addColumn("SR", "生日", 80);
    addColumn("DH", "电话", 90);
    addColumn("DZ", "住址", 140);
    addPickColumn("XL", "学历",
                  {QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("高中"), QStringLiteral("中专"),
                   QStringLiteral("大专"), QStringLiteral("本科")},
                  true, 50);
    addPickColumn("ZC", "职称", {QStringLiteral("执业药师"), QStringLiteral("执业中药师")}, true, 80);
    addColumn("GJBM", "执业药师国家编码", 110);
    addColumn("SFZH", "身份证号", 130);
    addColumn("SGSJ", "上岗时间", 80);
    const int gw = addColumn("GW", "工作岗位", 140);
    // The posts are edited through CheckListBox1, so the text column only shows them.
    DBGridEh1->gridLayout().column(gw).readOnly = true;
    addColumn("DLMC", "登录名称", 70);
    const int mm = addColumn("MM", "登录密码", 70);
    // The frozen columns are drawn by a view of their own, so both views need the delegate. A view
    // does not own a delegate set for a column; the parent v is what deletes it.
    for (QTableView *v : {DBGridEh1->view(), DBGridEh1->frozenView()})
        v->setItemDelegateForColumn(mm, new PasswordDelegate(v));
    addColumn("MRKH", "默认客户", 80, false);
    addColumn("BMBM", "部门", 60);
    addColumn("CSJE", "钱箱初始金额", 90, false);
    addColumn("TCL_LR", "提成|利润(%)", 70);
    addColumn("TCL_JE", "提成|销售额(%)", 80);
    addColumn("TCL_SL", "提成|每单位金额", 90);
    // Two columns share one field with the values swapped, so they read as one choice. With "1"
    // stored the custom column is ticked and the global one is not; with "2" it is the other way
    // round. The next two pairs work alike.
    addCheckColumn("PrintFormatDJ", "单据格式|自定义", "1", "2", 50);
    addCheckColumn("PrintFormatDJ", "单据格式|全局", "2", "1", 50);
    addCheckColumn("PrintFormatBB", "业务报表格式|自定义", "1", "2", 50);
    addCheckColumn("PrintFormatBB", "业务报表格式|全局", "2", "1", 50);
    addCheckColumn("PrintFormatGSP", "GSP报表格式|自定义", "1", "2", 50);
    addCheckColumn("PrintFormatGSP", "GSP报表格式|全局", "2", "1", 50);
    addCheckColumn("QY_FLAG", "启用");
    DBGridEh1->gridLayout().setFrozenCount(3);

    tbQX = new QToolButton(this);
    tbQX->setObjectName(QStringLiteral("tbQX"));
    tbQX->setText(QStringLiteral("权限[&Q]"));
    tbQX->setAutoRaise(true);
    tbFingerprint = new QToolButton(this);
    tbFingerprint->setObjectName(QStringLiteral("tbFingerprint"));
    tbFingerprint->setText(QStringLiteral("指纹[&F]"));
    tbFingerprint->setAutoRaise(true);
    btYBBA = new QPushButton(QStringLiteral("医保备案"), this);
    btYBBA->setObjectName(QStringLiteral("btYBBA"));
    // Decided once, when the window is built; a later change of the setting shows only in a new
    // window.
    btYBBA->setVisible(FormDM->GlobalSettings.YBInterfaceType == QStringLiteral("万达"));
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    Edit_FilterContent->setPlaceholderText(QStringLiteral("F1 查询"));
    Edit_FilterContent->setFixedWidth(140);
    toolBarLayout()->addWidget(tbQX);
    toolBarLayout()->addWidget(tbFingerprint);
    toolBarLayout()->addWidget(btYBBA);
    toolBarLayout()->addSpacing(12);
    toolBarLayout()->addWidget(new QLabel(QStringLiteral("查询："), this));
    toolBarLayout()->addWidget(Edit_FilterContent);

    auto *posts = new QVBoxLayout;
    Label_GW = new QLabel(QStringLiteral("工作岗位："), this);
    Label_GW->setObjectName(QStringLiteral("Label_GW"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    for (const QString &choice : EmployeeEditor::PostChoices()) {
        auto *item = new QListWidgetItem(choice, CheckListBox1);
        // Without the selectable flag a click on an item can only tick it, not highlight it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    CheckListBox1->setFixedWidth(250);
    posts->addWidget(Label_GW);
    posts->addWidget(CheckListBox1, 1);
    gridRowLayout()->addLayout(posts);

    connect(tbQX, &QToolButton::clicked, this, &TFormZL_YG::tbQXClick);
    connect(tbFingerprint, &QToolButton::clicked, this, &TFormZL_YG::tbFingerprintClick);
    connect(btYBBA, &QPushButton::clicked, this, &TFormZL_YG::btYBBAClick);
    connect(&editor().rows(), &RowSetModel::currentRowChanged, this, &TFormZL_YG::SQL_ZBAfterScroll);
    connect(&editor(), &CodeTableEditor::reloaded, this, &TFormZL_YG::SQL_ZBAfterScroll);
    // A cell edited in the grid can change the posts, so the list is read again, except while the
    // list itself is writing to the row.
    connect(&editor().rows(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_showingPosts)
            SQL_ZBAfterScroll();
    });
    // Connected after the items were created, so giving them their first check state does not
    // write to a row.
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TFormZL_YG::CheckListBox1ClickCheck);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormZL_YG::Edit_FilterContentChange);
    finishGrid();
    SQL_ZBAfterScroll();
}

// The cast holds because the constructor gives the base class an EmployeeEditor.
EmployeeEditor &TFormZL_YG::employees() { return static_cast<EmployeeEditor &>(editor()); }

// Lets only the login "admin", in any letter case, edit the CSJE column. The column is looked up
// by field name, and a negative index means the layout does not have it.
void TFormZL_YG::columnsChanged()
{
    const bool admin = FormDM->SessionOperator.LoginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
    GridLayout &layout = DBGridEh1->gridLayout();
    const int c = layout.indexOfField(QStringLiteral("CSJE"));
    if (c >= 0)
        layout.column(c).readOnly = !admin;
    layout.notifyChanged();
}

// Shows the posts of the current row. Ticks are matched by position, so postsOf must keep the
// order of PostChoices. With no row the list is cleared and disabled.
void TFormZL_YG::SQL_ZBAfterScroll()
{
    const int row = editor().rows().currentRow();
    m_showingPosts = true;
    const std::vector<bool> ticked = row >= 0 ? employees().postsOf(row) : std::vector<bool>();
    Label_GW->setText(row >= 0 ? employees().postsCaption(row) : QStringLiteral("工作岗位："));
    // Items beyond the end of the vector are unticked: with three flags and five items, items 3
    // and 4 are cleared.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(i < int(ticked.size()) && ticked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    CheckListBox1->setEnabled(row >= 0);
    m_showingPosts = false;
}

// Collects the state of the whole list, not just the item that changed, and hands it to the
// editor. The flag test drops the itemChanged signals that SQL_ZBAfterScroll causes by setting
// ticks.
void TFormZL_YG::CheckListBox1ClickCheck()
{
    const int row = editor().rows().currentRow();
    if (m_showingPosts || row < 0)
        return;
    std::vector<bool> ticked;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        ticked.push_back(CheckListBox1->item(i)->checkState() == Qt::Checked);
    // Keeps the dataChanged signal of this write from refilling the list in the middle of it.
    m_showingPosts = true;
    employees().setPosts(row, ticked);
    m_showingPosts = false;
}

void TFormZL_YG::Edit_FilterContentChange()
{
    const QString text = Edit_FilterContent->text();
    // An empty function removes the filter; otherwise the lambda keeps its own copy of the text,
    // as it outlives this call.
    if (text.isEmpty())
        setRowFilter({});
    else
        setRowFilter([this, text](int row) { return employees().rowMatches(row, text); });
}

void TFormZL_YG::tbQXClick()
{
    // The cast gives null when the main window is gone or of another class, and the click then
    // does nothing.
    if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data()))
        main->MenuItemClick(QStringLiteral("XT_QX"));
}

// Takes a fingerprint for the current employee. The row and its code are checked before the reader
// is started, since the template is stored by code.
void TFormZL_YG::tbFingerprintClick()
{
    const int row = editor().rows().currentRow();
    if (row < 0)
        return;
    const QString code = editor().rows().value(row, QStringLiteral("BM")).toString();
    if (code.isEmpty())
        return;
    const QString tpl = BLL_2::RegisterFingerprint();
    // No template means there is nothing to store, and the stored one stays as it is.
    if (tpl.isEmpty())
        return;
    try {
        // The store comes first: if it throws, the row keeps its old value and the message is
        // shown.
        employees().storeFingerprint(code, tpl);
        editor().setLoadedValue(row, QStringLiteral("Fingerprint"), tpl);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormZL_YG::btYBBAClick() { DMForm::UploadMedicalStaff(this); }

void TFormZL_YG::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Edit_FilterContent->setFocus();
        return;
    }
    CodeTableWindow::keyPressEvent(event);
}
