/*
 * Edits the list of account sets: a grid with one row per set, and below it a page with the
 * connection details of the current row. Grid row i is entry i of m_setup, which holds the working
 * copies and does the storing. An edit goes from a cell or box into a copy of the entry, back
 * through setRow, and is stored by Post when the row is left, a new one is inserted or the dialog
 * closes. m_filling marks the form's own grid changes, so that the signal handlers skip them.
 */
#include "forms/ZT_SetupForm.h"

#include "ReportErrors.h"
#include "WindowRegistry.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"
#include "forms/FrozenTableWidget.h"
#include "forms/SessionWindows.h"
#include "forms/UserManagerForm.h"
#include "forms/ZT_UpdateDBForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

const QString kCaption = QStringLiteral("提示：");
// Used both to write the date cell and to read it back, and it has to agree with the input mask of
// DateMaskDelegate.
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

// A cell made with editable set to false can be selected, but no editor opens on it.
QTableWidgetItem *textItem(const QString &text, bool editable = true, bool centred = false)
{
    auto *item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// The item is checkable but not editable, so a click toggles the box and no text editor opens over
// it.
QTableWidgetItem *checkItem(bool checked)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

/// The grid's keys: Enter moves to the next cell (from the last column to the next row), Insert
/// adds a row and Ctrl+Delete deletes one, as the navigator's buttons do.
class GridKeys : public QObject {
public:
    // The frozen columns are a view of their own with their own key events, so the filter is
    // installed on both. The grid is the parent and deletes this object.
    GridKeys(FrozenTableWidget *grid, std::function<void()> insert, std::function<void()> remove)
        : QObject(grid), m_grid(grid), m_insert(std::move(insert)), m_remove(std::move(remove))
    {
        grid->installEventFilter(this);
        m_frozen = grid->frozenView();
        m_frozen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys from the numeric pad carry KeypadModifier; removing it lets the pad's Enter and
        // Insert work like the main ones.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            m_insert();
            return true;
        }
        if (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
            m_remove();
            return true;
        }
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || mods != Qt::NoModifier)
            return false;
        // Enter passed on by an open cell editor: the editor's closing moves on, once its text is in.
        QWidget *focus = m_grid->window()->focusWidget();
        // With the focus in a child of the grid, such as a cell editor, the key is left alone. The
        // constructor's closeEditor connection then calls moveOn, so the cursor advances once and
        // not twice.
        if (focus && focus != m_grid && focus != m_frozen && m_grid->isAncestorOf(focus))
            return false;
        moveOn();
        return true;
    }

public:
    // From the last column it goes to cMC of the next row. On the last row the row number stays:
    // with 4 rows, row 3 gives min(4, 3) = 3. In an empty grid the row is -1 and nothing happens.
    void moveOn()
    {
        int row = m_grid->currentRow();
        int column = m_grid->currentColumn() + 1;
        if (column >= m_grid->columnCount()) {
            column = TFormZT_Setup::cMC;
            row = std::min(row + 1, m_grid->rowCount() - 1);
        }
        if (row >= 0)
            m_grid->setCurrentCell(row, column);
    }

private:
    QTableWidget *m_grid;
    QWidget *m_frozen = nullptr;
    std::function<void()> m_insert;
    std::function<void()> m_remove;
};

/// The date is typed into the mask "9999/99/99" (blanks shown as "_").
class DateMaskDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        // The mask fixes the digits and slashes, for example 2024/03/05. Whether the text is a
        // real date is decided in gridItemChanged.
        edit->setInputMask(QStringLiteral("9999/99/99;_"));
        return edit;
    }
};

/// The line column is picked from 1 to 5.
class LineNoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        for (int n = 1; n <= 5; ++n)
            box->addItem(QString::number(n));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The number becomes a list index: 3 selects index 2. Values outside the list go to the
        // nearest end, so 0 or an unreadable text opens on 1, and 9 opens on 5.
        static_cast<QComboBox *>(editor)->setCurrentIndex(std::clamp(index.data().toInt(), 1, 5) - 1);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writes the chosen number as text, which gridItemChanged converts back.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

} // namespace

void TFormZT_Setup::Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    // Makes a second call do nothing, so the window is registered once.
    if (r.contains(SessionWindows::kAccountSetup))
        return;
    r.registerModal(SessionWindows::kAccountSetup, [](QWidget *owner) {
        // FormDM is dereferenced when the window is opened, not when it is registered, so it must
        // be set by then. Each opening builds a new dialog and loads the list afresh.
        TFormZT_Setup dialog(*FormDM, owner);
        return dialog.exec();
    });
}

TFormZT_Setup::TFormZT_Setup(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_setup(dm)
{
    setObjectName(QStringLiteral("FormZT_Setup"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("账套管理"));

    auto *headline = new QLabel(QStringLiteral("功能：用于新建.修改.删除账套。"), this);
    headline->setObjectName(QStringLiteral("LabelHead"));

    auto navButton = [this](QToolButton *&b, const char *name, const QString &text, const QString &hint) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        // Without focus of their own, these buttons leave the keyboard focus in the grid when
        // clicked.
        b->setFocusPolicy(Qt::NoFocus);
    };
    navButton(navFirst, "navFirst", QStringLiteral("|<"), QStringLiteral("首行"));
    navButton(navPrior, "navPrior", QStringLiteral("<"), QStringLiteral("上行"));
    navButton(navNext, "navNext", QStringLiteral(">"), QStringLiteral("下行"));
    navButton(navLast, "navLast", QStringLiteral(">|"), QStringLiteral("尾行"));
    navButton(navInsert, "navInsert", QStringLiteral("+"), QStringLiteral("增加"));
    navButton(navDelete, "navDelete", QStringLiteral("-"), QStringLiteral("删除"));
    BitBtn1 = new QPushButton(QStringLiteral("退出[&E]"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(headline, 1);
    for (QToolButton *b : {navFirst, navPrior, navNext, navLast, navInsert, navDelete})
        top->addWidget(b);
    top->addSpacing(12);
    top->addWidget(BitBtn1);

    DBGridEh1 = new FrozenTableWidget(0, cCount, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("账套名称"), QStringLiteral("建账日期"),
                                          QStringLiteral("Access"), QStringLiteral("SQLServer"), QStringLiteral("链接超时(秒)"),
                                          QStringLiteral("解析线路"), QStringLiteral("黙认账套"), QStringLiteral("总店账套"),
                                          QStringLiteral("说明")});
    for (int c : {int(cAccess), int(cServer)})
        DBGridEh1->horizontalHeaderItem(c)->setToolTip(QStringLiteral("数据库类型"));
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DBGridEh1->verticalHeader()->hide();
    // The grid does not take ownership of a column delegate; giving it as the parent is what gets
    // the delegate deleted.
    DBGridEh1->setItemDelegateForColumn(cLineNo, new LineNoDelegate(DBGridEh1));
    DBGridEh1->setItemDelegateForColumn(cRQ, new DateMaskDelegate(DBGridEh1));
    DBGridEh1->setTabKeyNavigation(false); // Enter moves between the cells, Tab on to the page
    DBGridEh1->horizontalHeader()->setSectionResizeMode(cDetail, QHeaderView::Stretch);
    const int widths[cCount] = {40, 140, 86, 56, 72, 88, 64, 64, 64, 120};
    for (int c = 0; c < cCount; ++c)
        DBGridEh1->setColumnWidth(c, widths[c]);
    DBGridEh1->setFrozenCount(2); // 序号 and 账套名称 stay when the grid scrolls sideways

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabAccess = new QWidget(PageControl1);
    LabelAccess = new QLabel(QStringLiteral("系统默认的数据库存放位置是 ") + QDir::toNativeSeparators(dm.programPath(QStringLiteral("data"))),
                             TabAccess);
    LabelAccess->setObjectName(QStringLiteral("LabelAccess"));
    DBEdit_DBName1 = new QLineEdit(TabAccess);
    DBEdit_DBName1->setObjectName(QStringLiteral("DBEdit_DBName1"));
    DBEdit_DBName1->setMaxLength(200);
    spBrowse = new QPushButton(QStringLiteral("浏览..."), TabAccess);
    spBrowse->setObjectName(QStringLiteral("spBrowse"));
    spBrowse->setAutoDefault(false);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("数据库文件："), TabAccess));
    fileRow->addWidget(DBEdit_DBName1, 1);
    fileRow->addWidget(spBrowse);
    auto *accessLayout = new QVBoxLayout(TabAccess);
    accessLayout->addWidget(LabelAccess);
    accessLayout->addLayout(fileRow);
    accessLayout->addStretch(1);
    PageControl1->addTab(TabAccess, QStringLiteral("Access"));

    TabServer = new QWidget(PageControl1);
    MemoServer = new QPlainTextEdit(TabServer);
    MemoServer->setObjectName(QStringLiteral("MemoServer"));
    MemoServer->setReadOnly(true);
    MemoServer->setFocusPolicy(Qt::NoFocus);
    MemoServer->setFixedHeight(64);
    MemoServer->setPlainText(AccountSetSetup::MachineNote().join(QLatin1Char('\n')));
    auto serverEdit = [this](QLineEdit *&e, const char *name, int length) {
        e = new QLineEdit(TabServer);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(length);
    };
    serverEdit(DBEdit_ServerName, "DBEdit_ServerName", 50);
    serverEdit(DBEdit_UserID, "DBEdit_UserID", 50);
    serverEdit(DBEdit_UserPass, "DBEdit_UserPass", 50);
    DBEdit_UserPass->setEchoMode(QLineEdit::Password);
    serverEdit(DBEdit_DBName2, "DBEdit_DBName2", 200);
    btUserManager = new QPushButton(QStringLiteral("SQLServer数据库登录用户维护"), TabServer);
    btUserManager->setObjectName(QStringLiteral("btUserManager"));
    btUserManager->setAutoDefault(false);
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(DBEdit_ServerName, 1);
    serverRow->addWidget(new QLabel(QStringLiteral("-> 请填服务器名称、IP或IP伺服器帐号"), TabServer));
    auto *serverFields = new QFormLayout;
    serverFields->addRow(QStringLiteral("服务器："), serverRow);
    serverFields->addRow(QStringLiteral("用户名："), DBEdit_UserID);
    serverFields->addRow(QStringLiteral("密  码："), DBEdit_UserPass);
    serverFields->addRow(QStringLiteral("数据库："), DBEdit_DBName2);
    auto *serverLayout = new QVBoxLayout(TabServer);
    serverLayout->addWidget(MemoServer);
    serverLayout->addLayout(serverFields);
    serverLayout->addWidget(btUserManager, 0, Qt::AlignLeft);
    // ShowDatabasePage inserts the button panel just before the last layout item, so this stretch
    // has to stay the last one.
    serverLayout->addStretch(1);
    PageControl1->addTab(TabServer, QStringLiteral("SQLServer"));

    TabHelp = new QWidget(PageControl1);
    auto *help = new QPlainTextEdit(TabHelp);
    help->setObjectName(QStringLiteral("MemoHelp"));
    help->setReadOnly(true);
    help->setPlainText(QStringLiteral("1、点击[+]增加账套，点击[-]删除账套（只删除账套记录，数据库仍保留）。\n"
                                      "2、填写账套名称并选择数据库类型，正式使用请点击[创建正式数据库]，否则点击[创建演示数据库]。\n"
                                      "3、单机使用请选择Access（文件）数据库，网络使用请选择SQLServer（服务器）数据库。"));
    auto *helpLayout = new QVBoxLayout(TabHelp);
    helpLayout->addWidget(help);
    PageControl1->addTab(TabHelp, QStringLiteral("操作方法"));

    // There is one set of these buttons for both database types. It starts on the Access page and
    // ShowDatabasePage moves it when the current row needs the other page.
    PanelButtons = new QWidget(TabAccess);
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    auto panelButton = [this](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, PanelButtons);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
    };
    panelButton(btCreate, "btCreate", QStringLiteral("创建正式数据库"));
    panelButton(btDemo, "btDemo", QStringLiteral("创建演示数据库"));
    // Both create buttons run btCreateClick, which tells them apart by this property. btCreate has
    // none, and a missing property reads as 0.
    btDemo->setProperty("Tag", 1);
    panelButton(btPublic, "btPublic", QStringLiteral("压缩修复数据库"));
    panelButton(btUpdate, "btUpdate", QStringLiteral("升级数据库"));
    auto *panelLayout = new QHBoxLayout(PanelButtons);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btCreate, btDemo, btPublic, btUpdate})
        panelLayout->addWidget(b);
    panelLayout->addStretch(1);
    accessLayout->addWidget(PanelButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(PageControl1);
    resize(std::max(860, sizeHint().width()), std::max(600, sizeHint().height()));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormZT_Setup::BitBtn1Click);
    connect(navFirst, &QToolButton::clicked, this, [this] { moveTo(0); });
    connect(navPrior, &QToolButton::clicked, this, [this] { moveTo(currentIndex() - 1); });
    connect(navNext, &QToolButton::clicked, this, [this] { moveTo(currentIndex() + 1); });
    connect(navLast, &QToolButton::clicked, this, [this] { moveTo(m_setup.count() - 1); });
    connect(navInsert, &QToolButton::clicked, this, &TFormZT_Setup::SQL_GG_ZTAfterInsert);
    connect(navDelete, &QToolButton::clicked, this, &TFormZT_Setup::SQL_GG_ZTAfterDelete);
    connect(spBrowse, &QPushButton::clicked, this, &TFormZT_Setup::spBrowseClick);
    connect(btCreate, &QPushButton::clicked, this, &TFormZT_Setup::btCreateClick);
    connect(btDemo, &QPushButton::clicked, this, &TFormZT_Setup::btCreateClick);
    connect(btPublic, &QPushButton::clicked, this, &TFormZT_Setup::btPublicClick);
    connect(btUpdate, &QPushButton::clicked, this, &TFormZT_Setup::btUpdateClick);
    connect(btUserManager, &QPushButton::clicked, this, &TFormZT_Setup::btUserManagerClick);
    // cellChanged also fires when the code fills a cell; without the test, fillRow would feed its
    // own values back into the entry.
    connect(DBGridEh1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling)
            gridItemChanged(row, column);
    });
    // Acts only when the row changes, not on a move within it. The row being left is posted first,
    // then the boxes are filled for the new one. The upper bound on previous covers a row that has
    // since gone from the list.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (m_filling || row == previous)
            return;
        if (previous >= 0 && previous < m_setup.count())
            DMForm::ReportErrors([&] { m_setup.Post(previous); });
        showRow(row);
    });
    // textEdited comes from typing only, unlike textChanged. The setText calls in showRow
    // therefore do not write the boxes back into the entry.
    for (QLineEdit *e : {DBEdit_DBName1, DBEdit_ServerName, DBEdit_UserID, DBEdit_UserPass, DBEdit_DBName2})
        connect(e, &QLineEdit::textEdited, this, &TFormZT_Setup::pageFieldEdited);
    auto *serverAddress = new QShortcut(QKeySequence(QStringLiteral("Ctrl+/")), this);
    connect(serverAddress, &QShortcut::activated, this, &TFormZT_Setup::FormKeyDown);

    new DialogKeys(this, BitBtn1);
    auto *keys = new GridKeys(DBGridEh1, [this] { SQL_GG_ZTAfterInsert(); }, [this] { SQL_GG_ZTAfterDelete(); });
    // Enter in a cell's editor keeps the text and moves on as well.
    for (QAbstractItemDelegate *delegate : {DBGridEh1->itemDelegate(), DBGridEh1->itemDelegateForColumn(cLineNo),
                                            DBGridEh1->itemDelegateForColumn(cRQ), DBGridEh1->frozenView()->itemDelegate()})
        connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                [keys](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                    // Qt's delegates send this hint for Enter; Escape and Tab send others and do
                    // not come here. The call is queued so that the editor has finished closing
                    // before the current cell changes.
                    if (hint == QAbstractItemDelegate::SubmitModelCache)
                        QMetaObject::invokeMethod(keys, &GridKeys::moveOn, Qt::QueuedConnection);
                });

    DMForm::ReportErrors([&] { m_setup.Load(); });
    fillGrid();
    if (m_setup.count() > 0)
        DBGridEh1->setCurrentCell(0, cMC);
    // Called explicitly because an empty list sets no current cell and sends no signal. The boxes
    // are then cleared and disabled.
    showRow(currentIndex());
    DBGridEh1->setFocus();
}

// The index shared by the grid and m_setup, or -1 if no row is current or the row has no entry.
// Callers test for a negative value before they use it.
int TFormZT_Setup::currentIndex() const
{
    const int row = DBGridEh1->currentRow();
    return row >= 0 && row < m_setup.count() ? row : -1;
}

void TFormZT_Setup::fillRow(int index)
{
    // The earlier value is put back at the end rather than false, because fillGrid calls this in a
    // loop and needs the flag to stay set until it is done.
    const bool filling = m_filling;
    m_filling = true;
    const AccountSetEntry &e = m_setup.row(index);
    // The cells are filled in place: a cell editor that is closing still holds its item.
    auto text = [&](int column, const QString &value, bool editable = true, bool centred = false) {
        if (QTableWidgetItem *item = DBGridEh1->item(index, column))
            item->setText(value);
        else
            DBGridEh1->setItem(index, column, textItem(value, editable, centred));
    };
    auto check = [&](int column, bool checked) {
        if (QTableWidgetItem *item = DBGridEh1->item(index, column))
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        else
            DBGridEh1->setItem(index, column, checkItem(checked));
    };
    text(cXH, QString::number(e.XH), false, true);
    text(cMC, e.MC);
    text(cRQ, e.RQ.isValid() ? e.RQ.date().toString(kDateFormat) : QString());
    // Two columns show one value: DBType 0 ticks cAccess and anything else ticks cServer, so
    // exactly one of them is ticked.
    check(cAccess, e.DBType == 0);
    check(cServer, e.DBType != 0);
    text(cTimeOut, QString::number(e.TimeOut), true, true);
    // Limits what is shown and leaves the entry as it is: a stored 0 appears as 1, a stored 8 as
    // 5.
    text(cLineNo, QString::number(std::clamp(e.LineNo, 1, 5)), true, true);
    check(cDefault, e.Default == 1);
    check(cZTType, e.ZTType == 0);
    text(cDetail, e.Detail);
    m_filling = filling;
}

void TFormZT_Setup::fillGrid()
{
    m_filling = true;
    // Going to zero first removes the old items, so fillRow makes new ones for each entry. The
    // current cell is lost with them, and the callers set it again.
    DBGridEh1->setRowCount(0);
    DBGridEh1->setRowCount(m_setup.count());
    for (int i = 0; i < m_setup.count(); ++i)
        fillRow(i);
    m_filling = false;
}

// Targets outside the list are ignored, so the previous button on row 0 asks for -1 and stays put.
// The column is kept, but moved to cMC if it lies before that.
void TFormZT_Setup::moveTo(int index)
{
    if (index >= 0 && index < m_setup.count())
        DBGridEh1->setCurrentCell(index, std::max(DBGridEh1->currentColumn(), int(cMC)));
}

// Fills the boxes from one entry; a negative index clears and disables them. The grid and the
// insert button stay enabled, so a first account set can still be added.
void TFormZT_Setup::showRow(int index)
{
    m_shownRow = index;
    const bool have = index >= 0;
    const AccountSetEntry e = have ? m_setup.row(index) : AccountSetEntry{};
    DBEdit_DBName1->setText(e.DBName1);
    DBEdit_ServerName->setText(e.ServerName);
    DBEdit_UserID->setText(e.UserID);
    // The password does not come from the entry like the other boxes but from typedPassword, the
    // counterpart of setTypedPassword in pageFieldEdited.
    DBEdit_UserPass->setText(have ? m_setup.typedPassword(index) : QString());
    DBEdit_DBName2->setText(e.DBName2);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit_DBName1, DBEdit_ServerName, DBEdit_UserID, DBEdit_UserPass,
                                                      DBEdit_DBName2, spBrowse, btCreate, btDemo, btPublic, btUpdate,
                                                      btUserManager})
        w->setEnabled(have);
    ShowDatabasePage();
}

void TFormZT_Setup::ShowDatabasePage()
{
    const int index = currentIndex();
    const AccountSetEntry e = index >= 0 ? m_setup.row(index) : AccountSetEntry{};
    const bool server = e.DBType != 0;
    QWidget *page = server ? TabServer : TabAccess;
    const int shown = PageControl1->indexOf(page);
    // Asked before the tabs change, because hiding the current tab makes QTabWidget select another
    // one. An operator reading the help page is left there.
    const bool onHelp = PageControl1->currentWidget() == TabHelp;
    PageControl1->setTabVisible(shown, true);
    PageControl1->setTabVisible(PageControl1->indexOf(TabAccess), !server);
    PageControl1->setTabVisible(PageControl1->indexOf(TabServer), server);
    PageControl1->setTabText(shown, AccountSetSetup::PageCaption(e));
    btPublic->setText(AccountSetSetup::PublicCaption(e));
    btPublic->setProperty("Tag", server ? 1 : 0);
    if (PanelButtons->parentWidget() != page) {
        // The cast relies on both pages having a QVBoxLayout. On the server page, with 4 items
        // before the move, the panel goes in at index 3 and the stretch moves to index 4.
        auto *layout = static_cast<QVBoxLayout *>(page->layout());
        PanelButtons->setParent(page);
        // Above the trailing stretch of the page.
        layout->insertWidget(layout->count() - 1, PanelButtons);
        // setParent hides the widget, so it must be shown again.
        PanelButtons->show();
    }
    if (!onHelp)
        PageControl1->setCurrentWidget(page);
    // From the grid through the shown page's boxes to its buttons, the moved panel's included.
    std::vector<QWidget *> order{DBGridEh1};
    if (server)
        order.insert(order.end(), {DBEdit_ServerName, DBEdit_UserID, DBEdit_UserPass, DBEdit_DBName2, btUserManager});
    else
        order.insert(order.end(), {DBEdit_DBName1, spBrowse});
    order.insert(order.end(), {btCreate, btDemo, btPublic, btUpdate, BitBtn1});
    // setTabOrder links two widgets at a time, so the chain is built from the front, each pair
    // starting with the widget that ended the last.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Takes one changed cell into a copy of the entry, stores the copy with setRow and draws the row
// again from it. Post is not called here, so the change waits until the row is left or the dialog
// closes.
void TFormZT_Setup::gridItemChanged(int row, int column)
{
    if (row < 0 || row >= m_setup.count())
        return;
    QTableWidgetItem *item = DBGridEh1->item(row, column);
    if (!item)
        return;
    AccountSetEntry e = m_setup.row(row);
    const bool checked = item->checkState() == Qt::Checked;
    switch (column) {
    case cMC:
        e.MC = item->text().left(30);
        break;
    case cRQ: {
        // An impossible date such as 2024/02/30 leaves e.RQ alone, and fillRow then puts the old
        // date back in the cell. A valid one replaces the day and keeps the time, so 14:30 stays
        // 14:30; without an earlier date the time is midnight.
        const QDate d = QDate::fromString(item->text().trimmed(), kDateFormat);
        if (d.isValid())
            e.RQ = QDateTime(d, e.RQ.isValid() ? e.RQ.time() : QTime(0, 0));
        break;
    }
    // Clearing one type box chooses the other: unticking cAccess sets DBType to 1, and fillRow
    // then ticks cServer.
    case cAccess:
        e.DBType = checked ? 0 : 1;
        break;
    case cServer:
        e.DBType = checked ? 1 : 0;
        break;
    case cTimeOut:
        // Text that is not a number becomes 0, and the cell then shows 0.
        e.TimeOut = item->text().trimmed().toInt();
        break;
    case cLineNo:
        // The same limits as in the display, but here they go into the entry: 9 is kept as 5, and
        // an empty text becomes 1.
        e.LineNo = std::clamp(item->text().trimmed().toInt(), 1, 5);
        break;
    case cDefault:
        m_setup.setRow(row, e);
        DMForm::ReportErrors([&] { m_setup.SetDefault(row, checked); });
        // Each row is drawn again, not just this one, so a default mark that changed on another
        // row shows as well. After an error this also brings the ticks back to what m_setup holds.
        for (int r = 0; r < m_setup.count(); ++r)
            fillRow(r);
        return;
    case cZTType:
        e.ZTType = checked ? 0 : 1;
        break;
    case cDetail:
        e.Detail = item->text().left(100);
        break;
    default:
        return;
    }
    m_setup.setRow(row, e);
    fillRow(row); // what was refused or cut shows as it is kept
    // The database type decides which page is visible, and the tab caption is made from the entry,
    // so these columns need the page updated.
    if (row == currentIndex() && (column == cMC || column == cAccess || column == cServer))
        ShowDatabasePage();
}

// Copies the four plain boxes whichever of them was edited; they all show the current row, so the
// untouched ones write back their own values.
void TFormZT_Setup::pageFieldEdited()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    AccountSetEntry e = m_setup.row(index);
    e.DBName1 = DBEdit_DBName1->text();
    e.ServerName = DBEdit_ServerName->text();
    e.UserID = DBEdit_UserID->text();
    e.DBName2 = DBEdit_DBName2->text();
    m_setup.setRow(index, e);
    // The password is passed on only when its own box was edited, so typing a server name does not
    // count as typing a password. sender() is valid only while a signal is being handled, so this
    // slot is not for direct calls.
    if (sender() == DBEdit_UserPass)
        m_setup.setTypedPassword(index, DBEdit_UserPass->text());
}

// Returns true when there is nothing to post. A failure is reported through the result alone, with
// no message, unlike the posts made when rows change.
bool TFormZT_Setup::postCurrent()
{
    const int index = currentIndex();
    if (index < 0)
        return true;
    try {
        m_setup.Post(index);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TFormZT_Setup::SQL_GG_ZTAfterInsert()
{
    const int previous = currentIndex();
    // The row being left is posted here because m_filling, set below, keeps the currentCellChanged
    // handler from doing it.
    if (previous >= 0)
        DMForm::ReportErrors([&] { m_setup.Post(previous); });
    const int index = m_setup.Insert();
    m_filling = true;
    DBGridEh1->setRowCount(m_setup.count());
    // Only the new row is filled, which relies on Insert adding its entry at the end of the list.
    fillRow(index);
    DBGridEh1->setCurrentCell(index, cMC);
    m_filling = false;
    showRow(index);
    DBGridEh1->setFocus();
}

void TFormZT_Setup::SQL_GG_ZTAfterDelete()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    DMForm::ReportErrors([&] { m_setup.Delete(index); });
    fillGrid();
    // The row that moves up takes the place of the deleted one. Deleting index 2 of 3 leaves 2
    // entries, and min(2, 1) selects 1. After the last entry has gone the result is -1, and
    // showRow disables the boxes.
    const int next = std::min(index, m_setup.count() - 1);
    // Held during the move so that the handler does not post a row by an index that dates from
    // before the deletion.
    m_filling = true;
    if (next >= 0)
        DBGridEh1->setCurrentCell(next, cMC);
    m_filling = false;
    showRow(next);
}

void TFormZT_Setup::spBrowseClick()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择数据库"), m_dm.programPath(QStringLiteral("data")),
                                                      QStringLiteral("数据库文件 (*.db)"));
    if (file.isEmpty())
        return;
    // setText does not emit textEdited, so pageFieldEdited is not called and the name is put into
    // the entry by hand below.
    DBEdit_DBName1->setText(file);
    AccountSetEntry e = m_setup.row(index);
    e.DBName1 = file;
    m_setup.setRow(index, e);
}

void TFormZT_Setup::btCreateClick()
{
    const int index = currentIndex();
    // The button is needed for its Tag and its caption, so a call that does not come from a
    // button's signal ends here.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (index < 0 || !button)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back however the function is left, including by an exception from
    // CreateDatabase.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_setup.CreateDatabase(m_setup.row(index), button->property("Tag").toInt() == 1, button->text());
}

void TFormZT_Setup::btPublicClick()
{
    const int index = currentIndex();
    if (index >= 0)
        m_setup.CompactDatabase(m_setup.row(index));
}

void TFormZT_Setup::btUpdateClick()
{
    const int index = currentIndex();
    // The upgrade dialog is given m_dm and not the entry, so the connection to the chosen account
    // set has to succeed before it opens.
    if (index < 0 || !m_setup.ConnectForUpgrade(m_setup.row(index)))
        return;
    TFormZT_UpdateDB dialog(m_dm, 1, this);
    dialog.exec();
}

void TFormZT_Setup::btUserManagerClick()
{
    const int index = currentIndex();
    // The dialog works on MainConnection, so it opens only after ConnectForLogins has succeeded
    // for this row.
    if (index < 0 || !m_setup.ConnectForLogins(m_setup.row(index)))
        return;
    TFormUserManager dialog(m_dm, m_dm.MainConnection, this);
    dialog.exec();
}

// Run by the Ctrl+/ shortcut. If no server can be resolved for the row, no message appears.
void TFormZT_Setup::FormKeyDown()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    if (const std::optional<QString> server = m_setup.ResolvedServer(m_setup.row(index)))
        m_dm.prompter().inform(QStringLiteral("您的服务器IP:") + *server, kCaption);
}

void TFormZT_Setup::BitBtn1Click() { reject(); }

// Qt's reject, Escape and the window's close button all end here, so the closing work is done once
// for each way out. The order matters: the editor's text reaches the entry, the entry is posted,
// and Finish runs while the dialog is still open.
void TFormZT_Setup::done(int result)
{
    // A pending edit is kept; an error while posting it does not hold the dialog open.
    BitBtn1->setFocus(); // an open cell editor hands over its text as it loses the focus
    postCurrent();
    m_setup.Finish();
    QDialog::done(result);
}
