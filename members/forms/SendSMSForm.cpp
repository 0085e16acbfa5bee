/*
 * Drives bulk text messages: pick a group in the tree, filter and page its rows, tick some, gather
 * their numbers and hand them with the text to SMS::SendMessage. A tree click goes through
 * nodeChosen, which sets group, captions and right, to reload, which fetches a page into m_rows
 * for showRows. Grid row r must stay m_rows[r], because collectMobiles relies on it.
 * TFormSendSMS_Choice edits the phrase templates by category: changes stay in the grid and in
 * m_deleted until save writes them in one transaction, and choose hands a text back to
 * choosePhrase.
 */
#include "forms/SendSMSForm.h"

#include "DataModule.h"
#include "IniFile.h"
#include "ListFilters.h"
#include "PagedList.h"
#include "Rights.h"
#include "Sms.h"
#include "forms/MdiTabs.h"
#include "forms/PagedListWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Turns narrow literals, among them the Chinese captions, into QString; the source must therefore
// stay UTF-8 encoded.
QString S(const char *s) { return QString::fromUtf8(s); }
const QString kHint = QStringLiteral("提示：");
const QString kFormName = QStringLiteral("FormSendSMS");
// Fetched on each call and not cached, so the prompter that FormDM holds at that moment is used.
Prompter &prompter() { return FormDM->prompter(); }

struct Column {
    const char *field, *title;
};
// field names a column of the fetched row, title is its heading. showRows walks the table in
// order, so a new entry here becomes a new grid column.
const Column kPartnerColumns[] = {{"BM", "编码"},       {"MC", "名称"},       {"XB", "性别"},     {"SR", "生日"},
                                  {"DZ", "地址"},       {"DH", "电话"},       {"SJ", "手机"},     {"LJXF", "累计消费"},
                                  {"LJJF", "累计积分"}, {"DXJF", "兑现积分"}, {"SYJF", "剩余积分"}, {"JWBS", "既往病史"},
                                  {"DJRQ", "登记日期"}, {"ZJXFRQ", "最近一次消费日期"}};
// Takes the place of kPartnerColumns for group kind 7, whose rows are cards; BM and MC are titled
// as the member's code and name there.
const Column kCardColumns[] = {{"CARD", "卡号"}, {"FKRQ", "发卡日期"}, {"YXQZ", "有效期至"}, {"BM", "会员编码"},
                               {"MC", "会员名称"}, {"XB", "性别"},    {"SR", "生日"},       {"DZ", "地址"},
                               {"DH", "电话"},     {"SJ", "手机"},     {"JWBS", "既往病史"}, {"DJRQ", "登记日期"},
                               {"ZJXFRQ", "最近一次消费日期"}};

QPushButton *button(QWidget *owner, const char *name, const char *caption)
{
    auto *b = new QPushButton(S(caption), owner);
    b->setObjectName(S(name));
    return b;
}

// Date values show as yyyy-MM-dd with the time cut off; other types use their own text form, and
// an empty variant gives an empty cell.
QString cellText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return Db::toDateTime(v).date().toString(S("yyyy-MM-dd"));
    return v.toString();
}

} // namespace

// Builds the widgets, wires them, and only then sets the page size and opens the first group. That
// order is needed: nodeChosen leads to reload, which uses the filter boxes, page buttons, labels
// and m_pageSize.
TFormSendSMS::TFormSendSMS(QWidget *parent) : QWidget(parent)
{
    setObjectName(S("TFormSendSMS"));
    setWindowTitle(S("短信群发"));
    SMS::LoadSettings(0);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QPushButton *account = button(this, "btAccount", "帐户设置[&S]");
    QPushButton *sent = button(this, "btSent", "已发短信[&A]");
    QPushButton *balance = button(this, "btBalance", "短信余量[&C]");
    QPushButton *password = button(this, "btPassword", "修改密码[&M]");
    QPushButton *exit = button(this, "btExit", "退出[&E]");
    for (QPushButton *b : {account, sent, balance, password})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(exit);
    layout->addLayout(top);
    connect(account, &QPushButton::clicked, this, [] { SMS::ShowAccountSettings(); });
    connect(sent, &QPushButton::clicked, this, [] { SMS::ShowSentCount(); });
    connect(balance, &QPushButton::clicked, this, [] { SMS::ShowBalance(); });
    connect(password, &QPushButton::clicked, this, [] { SMS::ChangePassword(); });
    connect(exit, &QPushButton::clicked, this, [this] { DMForm::CloseForm(this); });

    auto *splitter = new QSplitter(this);
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName(S("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto *middle = new QWidget(splitter);
    auto *mid = new QVBoxLayout(middle);
    stTitle = new QLabel(middle);
    stTitle->setObjectName(S("stTitle"));
    mid->addWidget(stTitle);
    DBGridEh1 = new QTableWidget(middle);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mid->addWidget(DBGridEh1);

    auto *bar = new QGridLayout;
    bar->addWidget(new QLabel(S("过滤(F1)："), middle), 0, 0);
    ComboBox_Filter = new QComboBox(middle);
    ComboBox_Filter->setObjectName(S("ComboBox_Filter"));
    bar->addWidget(ComboBox_Filter, 0, 1);
    Edit_Filter = new QLineEdit(middle);
    Edit_Filter->setObjectName(S("Edit_Filter"));
    bar->addWidget(Edit_Filter, 0, 2);
    const char *ops[] = {"等于", "大于", "小于"};
    for (int i = 0; i < 3; ++i) {
        ComboBox_Col[i] = new QComboBox(middle);
        ComboBox_Col[i]->setObjectName(QStringLiteral("ComboBox_Col%1").arg(i + 1));
        // The second of the pair is shown, the first is kept as item data for the conditions that
        // reload builds.
        for (const auto &c : BulkMessages::ConditionColumns())
            ComboBox_Col[i]->addItem(c.second, c.first);
        Edit_Value[i] = new QLineEdit(middle);
        Edit_Value[i]->setObjectName(QStringLiteral("Edit_Value%1").arg(i + 1));
        // Condition i takes grid columns 3i to 3i + 2: the first 0 to 2, the third 6 to 8, which
        // leaves column 9 for the sum button.
        bar->addWidget(ComboBox_Col[i], 1, i * 3);
        bar->addWidget(new QLabel(S(ops[i]), middle), 1, i * 3 + 1);
        bar->addWidget(Edit_Value[i], 1, i * 3 + 2);
        // clear emits textChanged only if there was text, so this reloads only when a filter was
        // typed. Otherwise a new condition takes effect with the next reload, for example from the
        // sum button.
        connect(ComboBox_Col[i], &QComboBox::activated, this, [this] { Edit_Filter->clear(); });
    }
    QPushButton *sum = button(middle, "btSum", "汇总");
    bar->addWidget(sum, 1, 9);
    bar->addWidget(new QLabel(S("每页显示行数："), middle), 2, 0);
    Edit_PageSize = new QLineEdit(middle);
    Edit_PageSize->setObjectName(S("Edit_PageSize"));
    Edit_PageSize->setToolTip(S("值为[0]时不分页"));
    bar->addWidget(Edit_PageSize, 2, 1);
    btFirst = button(middle, "btFirst", "首页");
    btPrior = button(middle, "btPrior", "上页");
    btNext = button(middle, "btNext", "下页");
    btLast = button(middle, "btLast", "尾页");
    stPage = new QLabel(middle);
    stPage->setObjectName(S("stPage"));
    auto *pages = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btFirst, btPrior, btNext, btLast, stPage})
        pages->addWidget(w);
    bar->addLayout(pages, 2, 2, 1, 5);
    QPushButton *all = button(middle, "btAll", "全选");
    QPushButton *none = button(middle, "btNone", "全撤");
    QPushButton *collect = button(middle, "btCollect", "添加电话到[接收短信号码列表]中");
    auto *ticks = new QHBoxLayout;
    ticks->addWidget(all);
    ticks->addWidget(none);
    ticks->addWidget(collect);
    bar->addLayout(ticks, 3, 0, 1, 9);
    mid->addLayout(bar);

    auto *right = new QWidget(splitter);
    auto *rv = new QVBoxLayout(right);
    GroupBox_Mobile = new QGroupBox(right);
    GroupBox_Mobile->setObjectName(S("GroupBox_Mobile"));
    auto *mv = new QVBoxLayout(GroupBox_Mobile);
    ListBox_Mobile = new QListWidget(GroupBox_Mobile);
    ListBox_Mobile->setObjectName(S("ListBox_Mobile"));
    mv->addWidget(ListBox_Mobile);
    Edit_Mobile = new QLineEdit(GroupBox_Mobile);
    Edit_Mobile->setObjectName(S("Edit_Mobile"));
    Edit_Mobile->setPlaceholderText(S("待添加手机号"));
    mv->addWidget(Edit_Mobile);
    auto *mb = new QHBoxLayout;
    QPushButton *add = button(GroupBox_Mobile, "btAdd", "添加");
    QPushButton *remove = button(GroupBox_Mobile, "btDelete", "删除");
    QPushButton *clear = button(GroupBox_Mobile, "btClear", "清空");
    mb->addWidget(add);
    mb->addWidget(remove);
    mb->addWidget(clear);
    mv->addLayout(mb);
    rv->addWidget(GroupBox_Mobile);
    auto *content = new QGroupBox(S("短信内容"), right);
    auto *cv = new QVBoxLayout(content);
    Memo_Content = new QPlainTextEdit(content);
    Memo_Content->setObjectName(S("Memo_Content"));
    Memo_Content->setContextMenuPolicy(Qt::CustomContextMenu);
    cv->addWidget(Memo_Content);
    auto *cb = new QGridLayout;
    QPushButton *sendButton = button(content, "btSend", "发送短信[&S]");
    QPushButton *choose = button(content, "btChoose", "选择短语");
    QPushButton *save = button(content, "btSavePhrase", "保存短语");
    QPushButton *empty = button(content, "btClearContent", "清空内容");
    QPushButton *check = button(content, "btCheck", "内容检查");
    cb->addWidget(sendButton, 0, 0);
    cb->addWidget(choose, 0, 1);
    cb->addWidget(save, 0, 2);
    cb->addWidget(empty, 1, 1);
    cb->addWidget(check, 1, 2);
    CheckBox_Timer = new QCheckBox(S("定时发送："), content);
    CheckBox_Timer->setObjectName(S("CheckBox_Timer"));
    DatePicker = new QDateEdit(QDate::currentDate(), content);
    DatePicker->setObjectName(S("DatePicker"));
    DatePicker->setDisplayFormat(S("yyyy-MM-dd"));
    TimePicker = new QTimeEdit(QTime::currentTime(), content);
    TimePicker->setObjectName(S("TimePicker"));
    TimePicker->setDisplayFormat(S("hh:mm:ss"));
    cb->addWidget(CheckBox_Timer, 2, 0);
    cb->addWidget(DatePicker, 2, 1);
    cb->addWidget(TimePicker, 2, 2);
    cv->addLayout(cb);
    rv->addWidget(content);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { nodeChosen(item); });
    connect(sum, &QPushButton::clicked, this, [this] { reload(1); });
    connect(btFirst, &QPushButton::clicked, this, [this] { reload(1); });
    // Prior and next are clamped: on page 1 prior stays at 1, and on page 3 of 3 next gives min(3,
    // 4) = 3. With m_pageCount 0 the inner qMax makes the target 1.
    connect(btPrior, &QPushButton::clicked, this, [this] { reload(qMax(1, m_page - 1)); });
    connect(btNext, &QPushButton::clicked, this, [this] { reload(qMin(qMax(1, m_pageCount), m_page + 1)); });
    connect(btLast, &QPushButton::clicked, this, [this] { reload(qMax(1, m_pageCount)); });
    // Fires on Enter and on loss of focus. Text that is no number gives 0 and a negative one is
    // raised to 0; the box then shows the size EffectivePageSize settled on. The old page number
    // has no meaning under a new size, so the list restarts at page 1.
    connect(Edit_PageSize, &QLineEdit::editingFinished, this, [this] {
        m_pageSize = BLL_1::EffectivePageSize(qMax(0, Edit_PageSize->text().trimmed().toInt()), 7);
        Edit_PageSize->setText(QString::number(m_pageSize));
        reload(1);
    });
    // A change of the text runs the query again from page 1, since the former page may not exist
    // in a narrower result.
    connect(Edit_Filter, &QLineEdit::textChanged, this, [this] { reload(1); });
    connect(ComboBox_Filter, &QComboBox::activated, this, [this] { Edit_Filter->clear(); });
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(collect, &QPushButton::clicked, this, &TFormSendSMS::collectMobiles);
    connect(add, &QPushButton::clicked, this, &TFormSendSMS::addTyped);
    // Without a current item this deletes null, which does nothing. Deleting an item also takes it
    // out of the list widget, so the count is refreshed afterwards.
    connect(remove, &QPushButton::clicked, this, [this] {
        delete ListBox_Mobile->currentItem();
        updateMobileCaption();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        ListBox_Mobile->clear();
        updateMobileCaption();
    });
    connect(sendButton, &QPushButton::clicked, this, &TFormSendSMS::send);
    connect(choose, &QPushButton::clicked, this, &TFormSendSMS::choosePhrase);
    connect(save, &QPushButton::clicked, this, &TFormSendSMS::savePhrase);
    connect(empty, &QPushButton::clicked, this, [this] { Memo_Content->clear(); });
    connect(check, &QPushButton::clicked, this, [this] { SMS::CheckSmsLength(Memo_Content->toPlainText()); });
    // The point arrives in the memo's coordinates and is mapped to the screen for the menu. exec
    // returns once the menu is closed, so the menu can live on the stack.
    connect(Memo_Content, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(S("插入公司名称"), this, [this] { insertCompany(0); });
        menu.addAction(S("插入公司地址"), this, [this] { insertCompany(1); });
        menu.addAction(S("插入公司电话"), this, [this] { insertCompany(2); });
        menu.exec(Memo_Content->mapToGlobal(at));
    });

    // Must be set before nodeChosen below, whose reload already pages by it. Without an ini object
    // 0 is passed in place of a stored size.
    m_pageSize = BLL_1::EffectivePageSize(FormDM->DefaultIni ? BLL_1::FormPageSize(kFormName) : 0, 7);
    Edit_PageSize->setText(QString::number(m_pageSize));
    updateMobileCaption();
    buildTree();
    // Opens the first group so that the window starts with a list. setCurrentItem does not emit
    // itemClicked, hence the direct call.
    if (TreeView1->topLevelItemCount() > 0) {
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        nodeChosen(TreeView1->topLevelItem(0));
    }
    resize(1200, 640);
}

// Splits the "kind.code" string that buildTree and nodeChosen store in an item: "3.0102" gives
// kind 3 and code "0102". Only the first dot separates, so a code may contain dots. A null item
// gives kind 0 and an empty code.
BulkMessages::Group TFormSendSMS::groupOf(const QTreeWidgetItem *item)
{
    const QString data = item ? item->data(0, Qt::UserRole).toString() : QString();
    const qsizetype dot = data.indexOf(QLatin1Char('.'));
    return {data.left(dot).toInt(), data.mid(dot + 1)};
}

// Creates seven top nodes marked "kind.*" with one level of children; deeper levels are added by
// nodeChosen when a node is clicked.
void TFormSendSMS::buildTree()
{
    TreeView1->clear();
    const int days = BulkMessages::AlertDays();
    for (int kind = 1; kind <= 7; ++kind) {
        auto *node = new QTreeWidgetItem(TreeView1, {BulkMessages::GroupCaption(kind, days)});
        node->setData(0, Qt::UserRole, QString::number(kind) + S(".*"));
        // The try sits inside the loop, so a kind whose query fails is reported and keeps its bare
        // top node while the remaining kinds still load.
        try {
            for (const Db::Row &r : BulkMessages::Children(FormDM->MainConnection, {kind, S("*")})) {
                auto *child = new QTreeWidgetItem(node, {r.text(S("MC"))});
                child->setData(0, Qt::UserRole, QString::number(kind) + S(".") + r.text(S("BM")));
            }
        } catch (const Db::Error &e) {
            prompter().error(e.message());
        }
    }
}

// Makes the clicked node the current group and shows its rows. The filter combo, m_group, the
// captions and the right must all be set before reload, which reads them.
void TFormSendSMS::nodeChosen(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const BulkMessages::Group g = groupOf(item);
    // Loads the next level when a node below the top is clicked. Top nodes were filled by
    // buildTree, and kind 5 goes no deeper. A node that turns out to have no children is queried
    // again at the next click, because its childCount stays 0.
    if (item->parent() && item->childCount() == 0 && g.kind != 5) {
        // An error here does not stop the click: the node stays without children and the list is
        // still loaded below.
        try {
            for (const Db::Row &r : BulkMessages::Children(FormDM->MainConnection, g)) {
                auto *child = new QTreeWidgetItem(item, {r.text(S("MC"))});
                child->setData(0, Qt::UserRole, QString::number(g.kind) + S(".") + r.text(S("BM")));
            }
        } catch (const Db::Error &) {
        }
        item->setExpanded(true);
    }
    QTreeWidgetItem *topNode = item;
    while (topNode->parent())
        topNode = topNode->parent();
    const bool cards = g.kind == 7;
    // m_group still holds the previous group, so this detects a switch between cards and the other
    // kinds; the assignment must stay below. Between groups of the same sort the chosen filter
    // column survives. The count test covers the first call, when the combo is empty.
    if (cards != (m_group.kind == 7) || ComboBox_Filter->count() == 0)
        BLL_1::FillPartnerFilterCombo(ComboBox_Filter, cards ? 1 : 2);
    m_group = g;
    m_topCaption = topNode->text(0);
    // The top nodes carry the code *, which the title shows as "all" instead of repeating the
    // group name.
    m_nodeCaption = g.code == QLatin1String("*") ? S("全部") : item->text(0);
    // Without the right for this kind, reload skips the query and the grid stays empty.
    m_allowed = !DMForm::LacksOtherRight(false, BulkMessages::GroupRight(g.kind));
    reload(1);
}

// Fetches one page of m_group with the conditions and filter now in the widgets, then redraws
// grid, page bar and title. A page below 1 is raised to 1; the upper limit is kept by the button
// handlers.
void TFormSendSMS::reload(int page)
{
    // Emptied first, so a missing right or a failed query ends in an empty grid and not in the
    // rows of the previous group.
    m_rows.clear();
    m_pageCount = 0;
    m_recordCount = 0;
    m_page = qMax(1, page);
    if (m_allowed) {
        BulkMessages::ListRequest r;
        r.group = m_group;
        // The operators follow the labels set in the constructor: box 0 means equal, 1 greater, 2
        // less. All three conditions are passed on, even with an empty value.
        for (int i = 0; i < 3; ++i)
            r.conditions << BulkMessages::Condition{ComboBox_Col[i]->currentData().toString(), i == 0 ? S("=") : i == 1 ? S(">") : S("<"),
                                                    Edit_Value[i]->text()};
        r.filterCaption = ComboBox_Filter->currentText();
        r.filterText = Edit_Filter->text();
        r.pageSize = m_pageSize;
        r.page = m_page;
        try {
            m_rows = BulkMessages::ListPage(r, FormDM->WorkDate, BulkMessages::AlertDays(), m_pageCount, m_recordCount);
        } catch (const Db::Error &e) {
            prompter().error(e.message());
        }
    }
    showRows(m_rows);
    BLL_1::UpdatePageBar(btFirst, btPrior, btNext, btLast, stPage, m_pageSize, m_page, m_pageCount, m_recordCount);
    QString title = S("<< 当前目录：") + m_topCaption + S(" -> ") + m_nodeCaption;
    // Size 0 means no paging, so m_rows holds the whole list and its size is the total. With
    // paging it would be just the rows of this page.
    if (m_pageSize == 0)
        title += S("(共") + QString::number(m_rows.size()) + S("条记录)");
    stTitle->setText(title + S(" >>"));
}

// Rebuilds the grid with the tick box in column 0 and field c in column c + 1. The column set
// depends on m_group.kind, so m_group must be set before. The old items go, and their ticks with
// them: a selection does not outlive a page change or a new filter.
void TFormSendSMS::showRows(const Db::Rows &rows)
{
    const bool cards = m_group.kind == 7;
    QStringList fields, titles{S("选择")};
    if (cards)
        for (const Column &c : kCardColumns)
            fields << S(c.field), titles << S(c.title);
    else
        for (const Column &c : kPartnerColumns)
            fields << S(c.field), titles << S(c.title);
    DBGridEh1->clear();
    DBGridEh1->setColumnCount(int(titles.size()));
    DBGridEh1->setHorizontalHeaderLabels(titles);
    DBGridEh1->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto *tick = new QTableWidgetItem;
        // ItemIsUserCheckable lets the user click the box, and setting a check state is what makes
        // it appear at all.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        DBGridEh1->setItem(r, 0, tick);
        for (int c = 0; c < fields.size(); ++c)
            DBGridEh1->setItem(r, c + 1, new QTableWidgetItem(cellText(rows[size_t(r)].value(fields[c]))));
    }
}

// Works on the rows in the grid, so with paging it ticks or clears the current page alone.
void TFormSendSMS::tickAll(bool on)
{
    for (int r = 0; r < DBGridEh1->rowCount(); ++r)
        if (QTableWidgetItem *tick = DBGridEh1->item(r, 0))
            tick->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Copies the numbers of the ticked rows to the receiver list. The number comes from m_rows, not
// from the cell text. With paging this has to be done page by page, because a reload draws fresh,
// empty boxes.
void TFormSendSMS::collectMobiles()
{
    for (int r = 0; r < DBGridEh1->rowCount() && r < int(m_rows.size()); ++r) {
        QTableWidgetItem *tick = DBGridEh1->item(r, 0);
        if (!tick || tick->checkState() != Qt::Checked)
            continue;
        const QString mobile = BulkMessages::MobileOf(m_rows[size_t(r)]);
        // Rows for which MobileOf finds no number are left out without a message.
        if (!mobile.isEmpty())
            ListBox_Mobile->addItem(mobile);
    }
    updateMobileCaption();
}

// Adds the typed number unless the list already holds exactly that text; in that case the existing
// entry is selected and focused, so the user sees where it is.
void TFormSendSMS::addTyped()
{
    const QString typed = Edit_Mobile->text();
    if (typed.isEmpty())
        return;
    const QList<QListWidgetItem *> found = ListBox_Mobile->findItems(typed, Qt::MatchExactly);
    if (!found.isEmpty()) {
        ListBox_Mobile->setCurrentItem(found.first());
        ListBox_Mobile->setFocus();
        return;
    }
    ListBox_Mobile->addItem(typed);
    updateMobileCaption();
}

// The count in the caption is not bound to the list, so code that changes ListBox_Mobile has to
// call this afterwards.
void TFormSendSMS::updateMobileCaption()
{
    GroupBox_Mobile->setTitle(S("接收短信号码(") + QString::number(ListBox_Mobile->count()) + S("个)"));
}

// Asks for confirmation first and then checks text and numbers, so SendMessage is reached only
// with both present. The list and the text stay in the window afterwards.
void TFormSendSMS::send()
{
    if (!prompter().askYesNo(S("您确信要发送短信吗?"), kHint))
        return;
    const QString text = Memo_Content->toPlainText();
    if (text.isEmpty()) {
        prompter().inform(S("请先填写[发送内容]!"), S("提示"));
        return;
    }
    if (ListBox_Mobile->count() == 0) {
        prompter().inform(S("请先填写[接收短信号码]!"), S("提示"));
        return;
    }
    QStringList mobiles;
    for (int i = 0; i < ListBox_Mobile->count(); ++i)
        mobiles << ListBox_Mobile->item(i)->text();
    // A timed message passes "yyyy-MM-dd hh:mm:ss" put together from the two pickers; with the box
    // unticked the pickers are ignored and the string is empty.
    const QString when = CheckBox_Timer->isChecked()
                             ? DatePicker->date().toString(S("yyyy-MM-dd")) + S(" ") + TimePicker->time().toString(S("hh:mm:ss"))
                             : QString();
    SMS::SendMessage(mobiles, text, when);
}

// Stores the current text as a template in a fixed category, with the logged-in operator as its
// author. Empty text is refused before the database is touched.
void TFormSendSMS::savePhrase()
{
    const QString text = Memo_Content->toPlainText();
    if (text.isEmpty()) {
        prompter().inform(S("请先填写[发送内容]!"), S("提示"));
        return;
    }
    try {
        BulkMessages::AddTemplate(FormDM->MainConnection, text, S("自定义"), FormDM->SessionOperator.Name);
        prompter().inform(S("保存成功!"), kHint);
    } catch (const Db::Error &e) {
        prompter().error(S("保存失败！原因：") + e.message(), kHint);
    }
}

// Runs the phrase dialog modally. A chosen phrase replaces the whole content; cancelling or an
// empty phrase leaves the text as it is.
void TFormSendSMS::choosePhrase()
{
    TFormSendSMS_Choice dialog(this);
    if (dialog.exec() == QDialog::Accepted && !dialog.chosenText().isEmpty())
        Memo_Content->setPlainText(dialog.chosenText());
}

// which follows the context menu: 0 name, 1 address, anything else phone. The text goes in at the
// cursor and replaces a selection; the leading blank parts it from what stands before.
void TFormSendSMS::insertCompany(int which)
{
    const TGlobalSettings &g = FormDM->GlobalSettings;
    Memo_Content->insertPlainText(which == 0 ? S(" ") + g.DWJC : which == 1 ? S(" 地址：") + g.DZ : S(" 电话：") + g.DH);
}

// Also works while a child widget has the focus, as long as that widget leaves F1 unhandled and Qt
// passes the key up to the parent.
void TFormSendSMS::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Edit_Filter->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Stores the page size under the form name that the constructor uses for its lookup. The number
// comes from the text box, and text that is no number is stored as 0.
void TFormSendSMS::closeEvent(QCloseEvent *event)
{
    if (FormDM->DefaultIni) {
        try {
            FormDM->DefaultIni->WriteInteger(kFormName, S("PageSize"), Edit_PageSize->text().trimmed().toInt());
        } catch (const std::exception &) {
            // A read-only settings file only loses the page size.
        }
    }
    QWidget::closeEvent(event);
}

// ---- the phrase templates -------------------------------------------------------------------------

TFormSendSMS_Choice::TFormSendSMS_Choice(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("TFormSendSMS_Choice"));
    setWindowTitle(S("常用短语选择"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(S("TreeView1"));
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1);
    Edit_LB = new QLineEdit(this);
    Edit_LB->setObjectName(S("Edit_LB"));
    left->addWidget(Edit_LB);
    auto *lb = new QHBoxLayout;
    QPushButton *addLb = button(this, "btAddLB", "增加分类");
    QPushButton *delLb = button(this, "btDelLB", "删除分类");
    lb->addWidget(addLb);
    lb->addWidget(delLb);
    left->addLayout(lb);
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    // The grid carries the edit state: column 0 keeps the database ID under Qt::UserRole, 0 for a
    // phrase not stored yet, and column 1 keeps a changed flag under Qt::UserRole + 1.
    DBGridEh1 = new QTableWidget(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setColumnCount(3);
    DBGridEh1->setHorizontalHeaderLabels({S("序号"), S("内容"), S("作者")});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setToolTip(S("双击 －选中；"));
    DBGridEh1->horizontalHeader()->setStretchLastSection(false);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    right->addWidget(DBGridEh1);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(S("DBMemo1"));
    DBMemo1->setMaximumHeight(80);
    right->addWidget(DBMemo1);
    auto *nav = new QHBoxLayout;
    QPushButton *first = button(this, "btFirst", "|<"), *prior = button(this, "btPrior", "<"), *next = button(this, "btNext", ">"),
                *last = button(this, "btLast", ">|"), *insert = button(this, "btInsert", "+"), *remove = button(this, "btRemove", "-");
    for (QPushButton *b : {first, prior, next, last, insert, remove})
        nav->addWidget(b);
    right->addLayout(nav);
    CheckBox1 = new QCheckBox(S("在短信中加入本公司名称.地址.电话"), this);
    CheckBox1->setObjectName(S("CheckBox1"));
    right->addWidget(CheckBox1);
    auto *buttons = new QHBoxLayout;
    QPushButton *saveButton = button(this, "btSave", "保存[&S]"), *ok = button(this, "btOK", "选中[&O]"),
                *exit = button(this, "btExit", "退出[&E]");
    buttons->addWidget(saveButton);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    right->addLayout(buttons);
    layout->addLayout(right, 3);

    // Clamps the target row: with 5 rows, next on row 4 asks for 5 and stays at 4, and prior on
    // row 0 asks for -1 and stays at 0. An empty grid is skipped because the upper bound would be
    // -1.
    const auto move = [this](int to) {
        if (DBGridEh1->rowCount() > 0)
            DBGridEh1->setCurrentCell(qBound(0, to, DBGridEh1->rowCount() - 1), 1);
    };
    connect(first, &QPushButton::clicked, this, [move] { move(0); });
    connect(prior, &QPushButton::clicked, this, [this, move] { move(DBGridEh1->currentRow() - 1); });
    connect(next, &QPushButton::clicked, this, [this, move] { move(DBGridEh1->currentRow() + 1); });
    connect(last, &QPushButton::clicked, this, [this, move] { move(DBGridEh1->rowCount() - 1); });
    connect(insert, &QPushButton::clicked, this, &TFormSendSMS_Choice::addTemplate);
    connect(remove, &QPushButton::clicked, this, &TFormSendSMS_Choice::deleteTemplate);
    connect(addLb, &QPushButton::clicked, this, &TFormSendSMS_Choice::addCategory);
    connect(delLb, &QPushButton::clicked, this, &TFormSendSMS_Choice::deleteCategory);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(ok, &QPushButton::clicked, this, &TFormSendSMS_Choice::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    // Shows the phrase of the new current row. m_loading keeps the textChanged signal that
    // setPlainText emits from being taken for an edit by the user.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_loading = true;
        DBMemo1->setPlainText(row >= 0 && DBGridEh1->item(row, 1) ? DBGridEh1->item(row, 1)->text() : QString());
        m_loading = false;
    });
    // Writes typing back to the grid at once, so save has to look only there. The cell keeps at
    // most 255 characters: of 300 typed it takes the first 255, while the memo still shows them
    // all.
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        const int row = DBGridEh1->currentRow();
        if (m_loading || row < 0 || !DBGridEh1->item(row, 1))
            return;
        DBGridEh1->item(row, 1)->setText(DBMemo1->toPlainText().left(255));
        // save updates a stored phrase only if this flag is set; new rows are inserted with or
        // without it.
        DBGridEh1->item(row, 1)->setData(Qt::UserRole + 1, true);
        m_changed = true;
    });
    // A click on the category already open does nothing, which keeps its edits. For another
    // category the question must come before openCategory, because save files new rows under
    // m_category and openCategory drops whatever is unsaved.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->text(0) != m_category) {
            askSaveIfChanged(S("数据没有保存，现在保存吗？"));
            openCategory(item->text(0));
        }
    });
    buildTree();
    resize(760, 460);
}

// Reloads the categories and opens the first one. If there are none, the empty name clears the
// grid and makes addTemplate and deleteCategory return at once.
void TFormSendSMS_Choice::buildTree()
{
    TreeView1->clear();
    try {
        for (const QString &name : BulkMessages::Categories(FormDM->MainConnection))
            new QTreeWidgetItem(TreeView1, {name});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    if (TreeView1->topLevelItemCount() > 0) {
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        openCategory(TreeView1->topLevelItem(0)->text(0));
    } else {
        openCategory(QString());
    }
}

QString TFormSendSMS_Choice::currentCategory() const { return m_category; }

// Loads the phrases of a category and resets the whole edit state, m_changed and m_deleted
// included. Unsaved edits are gone after this call, so a caller that wants to keep them has to ask
// first.
void TFormSendSMS_Choice::openCategory(const QString &name)
{
    m_category = name;
    m_changed = false;
    m_deleted.clear();
    m_loading = true;
    DBGridEh1->setRowCount(0);
    DBMemo1->clear();
    try {
        // The order by ID puts phrases numbered by save at the end, which matches addTemplate
        // appending its row.
        const Db::Rows rows = FormDM->MainConnection.select(S("select * from SMS_ZB where LB=? order by ID"), {name});
        DBGridEh1->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            auto *id = new QTableWidgetItem(rows[size_t(r)].text(S("ID")));
            // The number kept here, not the displayed text, is what save and deleteTemplate go by.
            id->setData(Qt::UserRole, rows[size_t(r)].value(S("ID")).toInt());
            DBGridEh1->setItem(r, 0, id);
            DBGridEh1->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].text(S("NR"))));
            DBGridEh1->setItem(r, 2, new QTableWidgetItem(rows[size_t(r)].text(S("ZZ"))));
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    m_loading = false;
    // Making the first row current triggers currentCellChanged, which fills the memo.
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentCell(0, 1);
}

// Gives true when nothing is pending or the user answers No. After Yes it gives the result of
// save, which is false on a database error.
bool TFormSendSMS_Choice::askSaveIfChanged(const QString &question)
{
    if (!m_changed)
        return true;
    if (prompter().ask(question, kHint, PromptButton::Yes | PromptButton::No, PromptButton::Yes) == PromptButton::Yes)
        return save();
    return true;
}

// Blank names are ignored. The tree is rebuilt after an error too, and buildTree opens the first
// category, not necessarily the new one.
void TFormSendSMS_Choice::addCategory()
{
    const QString name = Edit_LB->text().trimmed();
    if (name.isEmpty())
        return;
    try {
        BulkMessages::AddCategory(FormDM->MainConnection, name);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    buildTree();
}

// Acts on m_category, the category whose phrases are in the grid, and not on the text in Edit_LB.
void TFormSendSMS_Choice::deleteCategory()
{
    if (m_category.isEmpty() || !prompter().askYesNo(S("您确信要删除当前类别及其所属的短信吗?"), kHint))
        return;
    try {
        BulkMessages::DeleteCategory(FormDM->MainConnection, m_category);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    buildTree();
}

// Appends a row in the grid only; the ID 0 marks it as new until save gives it a number. A
// category must be open because save files the row under it.
void TFormSendSMS_Choice::addTemplate()
{
    if (m_category.isEmpty())
        return;
    const int row = DBGridEh1->rowCount();
    DBGridEh1->insertRow(row);
    auto *id = new QTableWidgetItem;
    id->setData(Qt::UserRole, 0);
    DBGridEh1->setItem(row, 0, id);
    DBGridEh1->setItem(row, 1, new QTableWidgetItem);
    DBGridEh1->setItem(row, 2, new QTableWidgetItem(FormDM->SessionOperator.Name));
    // Has to follow the setItem calls: the currentCellChanged handler reads the cell in column 1,
    // and the memo's handler ignores a row without one.
    DBGridEh1->setCurrentCell(row, 1);
    m_changed = true;
    DBMemo1->setFocus();
}

void TFormSendSMS_Choice::deleteTemplate()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0)
        return;
    // A stored phrase is remembered so that save deletes it from the table; a row with ID 0 was
    // never stored and just disappears from the grid.
    if (const int id = DBGridEh1->item(row, 0)->data(Qt::UserRole).toInt(); id > 0)
        m_deleted << id;
    DBGridEh1->removeRow(row);
    m_changed = true;
}

// Writes the deletions, new rows and changed texts of the open category in one transaction. On a
// database error it reports, returns false and leaves m_deleted and m_changed alone, so the
// deletions stay queued and closing still asks.
bool TFormSendSMS_Choice::save()
{
    Db::Connection &db = FormDM->MainConnection;
    try {
        Db::Transaction t(db);
        for (int id : m_deleted)
            db.exec(S("delete from SMS_ZB where ID=?"), {id});
        // Read after the deletes, so a freed top number is used again: with IDs 3, 7 and 9 and 9
        // deleted, next is 8, and two new rows get 8 and 9.
        int next = db.scalar(S("select coalesce(max(ID),0)+1 from SMS_ZB")).toInt();
        for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
            QTableWidgetItem *idItem = DBGridEh1->item(r, 0);
            const QString text = DBGridEh1->item(r, 1)->text();
            const int id = idItem->data(Qt::UserRole).toInt();
            if (id == 0) {
                // Author and category are cut to 10 and 20 characters here; the phrase was already
                // cut to 255 when it was typed.
                db.exec(S("insert into SMS_ZB(ID,NR,ZZ,LB) values(?,?,?,?)"),
                        {next, text, DBGridEh1->item(r, 2)->text().left(10), m_category.left(20)});
                idItem->setData(Qt::UserRole, next);
                idItem->setText(QString::number(next));
                ++next;
            } else if (DBGridEh1->item(r, 1)->data(Qt::UserRole + 1).toBool()) {
                db.exec(S("update SMS_ZB set NR=? where ID=?"), {text, id});
            }
        }
        t.commit();
    } catch (const Db::Error &e) {
        prompter().error(S("保存失败！原因：") + e.message(), kHint);
        return false;
    }
    // Reset only after the commit. A flag left standing would make the next save write an
    // unchanged phrase again.
    for (int r = 0; r < DBGridEh1->rowCount(); ++r)
        DBGridEh1->item(r, 1)->setData(Qt::UserRole + 1, false);
    m_deleted.clear();
    m_changed = false;
    prompter().inform(S("保存成功！"), kHint);
    return true;
}

// Takes the phrase as it stands in the grid, unsaved edits included; choosing does not write those
// to the database. The tick of CheckBox1 tells ChosenText whether the company's details are
// wanted.
void TFormSendSMS_Choice::choose()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || !DBGridEh1->item(row, 1))
        return;
    m_chosen = BulkMessages::ChosenText(DBGridEh1->item(row, 1)->text(), CheckBox1->isChecked());
    m_changed = false;
    accept();
}

// The exit button, Esc and the window's close button all arrive here, so one question covers them.
// Choosing a phrase ends through accept and does not ask.
void TFormSendSMS_Choice::reject()
{
    if (m_changed && !prompter().askYesNo(S("数据还没有保存，您确信要退出吗？"), kHint))
        return;
    QDialog::reject();
}
