/*
 * Provides the entry windows for opening balances: partner balances in TFormQC_WLD, account
 * balances in TFormQC_KMD, both on the common OpeningBillWindow. The base adds a number combo to
 * the bill frame, and a number goes to the model in two steps, ComboBox1Change() to set the text
 * and ComboBox1Exit() to open the bill. The model answers with numberTextChanged and stateChanged,
 * from which the combo list, fields, footers and buttons are refreshed. The rules for lines live
 * in OpeningPartnerBalances and OpeningAccountBalances; the windows pass them the model and the
 * current row. Database errors mostly end in reported(), which shows them as a message.
 */
#include "forms/OpeningBalancesForms.h"

#include "BillGridDataSet.h"
#include "BillModel.h"
#include "DataModule.h"
#include "GridRules.h"
#include "NumberEntry.h"
#include "OpeningBalances.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/Keyboard.h"
#include "forms/PickListDelegate.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/MdiTabs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示：");

// Command numbers as FindHotKey returns them. 0 stands for no command, so it must not be used
// here. sharedHotKey() handles all but kPartner and kDeleteLine, which belong to the partner
// window.
enum Command { kNumber = 101, kDate = 102, kRemark = 352, kGrid = 361, kPartner = 401, kAudit = 501, kUnaudit = 502, kDeleteLine = 801 };

// Runs `work` and shows a Db::Error instead of letting it escape into Qt's event loop. The caller
// goes on afterwards, so a flag set inside `work` must start with the value that is right for a
// failure. Other exceptions pass through.
template <typename F>
void reported(F &&work)
{
    try {
        work();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// The function is copied into the hook, because the reference ends with this call. The window
// passes a lambda on `this` before its base is constructed, so the function may only be stored
// here, not called.
BillKind withExport(BillKind k, const std::function<void()> &exportToExcel)
{
    k.exportLines = [exportToExcel](BillModel &) { exportToExcel(); };
    return k;
}

} // namespace

// ---- the number box ------------------------------------------------------------------------

OpeningBillWindow::OpeningBillWindow(BillKind kind, const QString &objectName, QWidget *parent)
    : BillFormBase(withExport(kind, [this] { exportToExcel(); }), objectName, parent), m_formKey(kind.code)
{
    // The frame's own number box gives way to ComboBox1, which also lists the stored bills.
    if (auto *frameNumber = findChild<QLineEdit *>(QStringLiteral("Edit_ID")))
        frameNumber->hide();
    if (auto *print = findChild<QToolButton *>(QStringLiteral("tbPrint")))
        print->hide(); // the opening bills have no print
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Keeps Qt from adding typed text on Enter; the list is meant to hold stored bills only.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumContentsLength(18);
    headerPanel()->addWidget(ComboBox1, 0, 1);
    reported([&] {
        // The sort by RQ, then ID, matters beyond looks: the derived windows open the last item of
        // this list at start.
        for (const Db::Row &r : model().connection().select(QStringLiteral("select ID from ") + kind.headerTable()
                                                            + QStringLiteral(" order by RQ,ID")))
            ComboBox1->addItem(r.text(QStringLiteral("ID")));
    });
    // The first item added to an empty combo becomes current and shows its text; this empties the
    // box again.
    ComboBox1->setEditText(QString());
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &OpeningBillWindow::ComboBox1Change);
    connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this, &OpeningBillWindow::ComboBox1Exit);
    // Picking from the list does not emit textEdited, so both steps of a typed number are run by
    // hand, in their usual order.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        ComboBox1Change(ComboBox1->itemText(index));
        ComboBox1Exit();
    });
    connect(&model(), &BillModel::numberTextChanged, this, [this](const QString &text) {
        // Text that is already equal is not set again, since that would move the caret while the
        // user types.
        if (ComboBox1->currentText() != text)
            ComboBox1->setEditText(text);
    });
    connect(&model(), &BillModel::stateChanged, this, [this] {
        // A bill stored for the first time joins the list once.
        if (model().isOpen() && !model().isNew() && ComboBox1->findText(model().billId()) < 0)
            ComboBox1->addItem(model().billId());
        if (!model().isOpen() && ComboBox1->findText(ComboBox1->currentText()) >= 0
            && ComboBox1->currentText().isEmpty() == false && !model().isOpen()) {
            // A deleted bill leaves the list.
            const QString gone = ComboBox1->currentText();
            // A bill that is not open need not be deleted, so the table is asked and the entry
            // goes only if no row has this ID. When the query fails the entry simply stays,
            // without a message.
            try {
                if (model().connection().first(QStringLiteral("select ID from ") + model().kind().headerTable()
                                                   + QStringLiteral(" where ID=?"),
                                               {gone})
                        .count()
                    == 0)
                    ComboBox1->removeItem(ComboBox1->findText(gone));
            } catch (const Db::Error &) {
            }
        }
    });
    connect(addToolButton(QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]")), &QToolButton::clicked, this,
            &OpeningBillWindow::tbHotKeyClick);
    connect(addToolButton(QStringLiteral("tbExit"), QStringLiteral("退出[&E]")), &QToolButton::clicked, this,
            &OpeningBillWindow::tbExitClick);
    reported([&] { DMForm::OpenHotKeys(m_formKey, m_keys); });
}

// Only sets the number; no bill is opened until ComboBox1Exit(), so half-typed numbers load
// nothing.
void OpeningBillWindow::ComboBox1Change(const QString &text) { model().setNumberText(text.trimmed()); }

void OpeningBillWindow::ComboBox1Exit() { model().openNumber(); }

void OpeningBillWindow::tbHotKeyClick()
{
    reported([&] { DMForm::EditHotKeys(m_formKey, &m_keys); });
}

void OpeningBillWindow::tbExitClick() { DMForm::CloseForm(this); }

void OpeningBillWindow::exportToExcel()
{
    // The title is read at the time of the export, so it is the one the derived constructor has
    // set by then.
    DMForm::ExportGridToExcel(*lineGrid(), FormDM->GlobalSettings.DWMC + windowTitle(), QStringLiteral("黑体"), 18, this);
}

// Returns true when the key is used up, false when the caller may go on with it. A command that
// does not fit the state of the bill gives false: kDate, for instance, on an audited or closed
// bill.
bool OpeningBillWindow::sharedHotKey(int command)
{
    BillModel &bill = model();
    const bool open = bill.isOpen();
    const bool editable = open && !bill.isAudited();
    switch (command) {
    case kNumber:
        ComboBox1->setFocus();
        return true;
    case kUnaudit:
        // The key is used up on an audited bill even if the operator's controls do not offer the
        // reversal; it then does nothing. kAudit below works the same way.
        if (open && bill.isAudited() && bill.controls().unaudit)
            btNotOKClick();
        return open && bill.isAudited();
    case kDate:
        if (editable)
            if (auto *date = findChild<QDateTimeEdit *>(QStringLiteral("DateTimePicker1")))
                date->setFocus();
        return editable;
    case kRemark:
        if (editable)
            if (auto *remark = findChild<QWidget *>(QStringLiteral("Edit_BZ")))
                remark->setFocus();
        return editable;
    case kGrid:
        if (editable)
            focusLineField(firstEditField());
        return editable;
    case kAudit:
        if (editable && bill.controls().audit)
            btOKClick();
        return editable;
    default:
        return false;
    }
}

// ---- the opening partner balances ------------------------------------------------------------

namespace {

// The hooks are shared by all partner windows and outlive each of them, so the lambdas capture no
// window. A hook that is already set is kept.
void installPartnerPickLists()
{
    OpeningPartnerBalances::EntryHooks &hooks = OpeningPartnerBalances::entryHooks();
    if (!hooks.choosePartner)
        hooks.choosePartner = [](QString &code, QString &name) { return DMForm::ChoosePartner(code, name, QStringLiteral("GHS")); };
    if (!hooks.choosePartnerAmong)
        hooks.choosePartnerAmong = [](const Db::Rows &partners) {
            bool cancelled = false;
            const int chosen = DMForm::ChooseAmongPartners(partners, cancelled);
            // The chooser reports a cancel through a separate flag; the hook has just one number
            // to return, so -1 stands for it.
            return cancelled ? -1 : chosen;
        };
    if (!hooks.chooseDepartment)
        hooks.chooseDepartment = [](QString &code, QString &name) { return DMForm::ChooseDepartment(code, name); };
    if (!hooks.chooseEmployee)
        hooks.chooseEmployee = [](QString &code, QString &name, const QString &filter, const QString &department) {
            // Filter and department change places between the hook and the chooser; both are
            // strings, so the compiler would not notice a swap.
            return DMForm::ChooseEmployee(code, name, QStringLiteral("员工"), department, filter);
        };
}

// One grid column as addLineColumn() takes it. `field` is read as Latin-1 and `title` as UTF-8,
// `editable` lets the user type, and `button` puts an edit button in the cell.
struct ColumnSpec {
    const char *field;
    const char *title;
    int width;
    bool editable;
    bool button;
};

// The columns with a button, DWBM, BMBM and JBRMC, are the ones the editButtonClicked handler
// knows. A further button here needs a branch there, or a click on it does nothing.
const ColumnSpec kPartnerColumns[] = {
    {"NB", "序号", 40, false, false},          {"DWBM", "往来单位编码", 90, true, true},
    {"DWMC", "往来单位名称", 160, false, false}, {"KXLX", "款项类型", 80, true, false},
    {"YJS", "应结算金额", 90, true, false},     {"EJS", "已结算金额", 90, false, false},
    {"WJS", "未结算金额", 90, true, false},     {"JSQZ", "结算期至", 90, true, false},
    {"BMBM", "部门编码", 70, true, true},       {"BMMC", "部门名称", 100, false, false},
    {"JBRMC", "经办人", 80, true, true},        {"DJLX", "单据类型", 100, false, false},
    {"DJID", "原单据编号", 110, false, false},  {"DJRQ", "原单据日期", 90, false, false},
    {"BZ", "备注", 160, true, false},
};

} // namespace

// The order counts: pick-list hooks and columns first, then the signals, and the last bill at the
// very end, so that its stateChanged meets a finished window.
TFormQC_WLD::TFormQC_WLD(QWidget *parent)
    : OpeningBillWindow(OpeningPartnerBalances::Kind(), QStringLiteral("TFormQC_WLD"), parent)
{
    installPartnerPickLists();
    setWindowTitle(OpeningPartnerBalances::kCaption);
    addHeaderMemo(QStringLiteral("BZ"), QStringLiteral("备注："));
    connect(addToolButton(QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]")), &QToolButton::clicked, this,
            &TFormQC_WLD::tbSZBLClick);

    GridLayout &grid = lineGrid()->gridLayout();
    for (const ColumnSpec &c : kPartnerColumns)
        addLineColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, c.editable, c.button);
    applyLineLayout(m_formKey, QString());
    grid.setFooterShown(true);
    grid.notifyChanged();
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        // The click is resolved to a field name, not a position, so it still finds the right
        // chooser after the user has rearranged the columns. The numbers in the handler names are
        // not used.
        const QString field = lineButtonField(column, row);
        if (field == QLatin1String("DWBM"))
            DBGridEh1Columns4EditButtonClick();
        else if (field == QLatin1String("BMBM"))
            DBGridEh1Columns11EditButtonClick();
        else if (field == QLatin1String("JBRMC"))
            DBGridEh1Columns13EditButtonClick();
    });
    // Keys pressed in the grid go to its view first, so the hot keys have to be caught there as
    // well as in keyPressEvent().
    lineGrid()->view()->installEventFilter(this);

    // The note on what the amounts mean for the member kinds.
    auto *note = new QLabel(OpeningPartnerBalances::NoteLines().join(QLatin1Char('\n')), this);
    note->setObjectName(QStringLiteral("Memo_Note"));
    note->setWordWrap(true);
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->addWidget(note);

    // Every way the lines can change leads to the footer: a reload, a line added or removed, and
    // an edited cell.
    BillRowSet &lines = model().lines();
    connect(&lines, &QAbstractItemModel::modelReset, this, &TFormQC_WLD::refreshFooter);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, &TFormQC_WLD::refreshFooter);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, &TFormQC_WLD::refreshFooter);
    connect(&lines, &QAbstractItemModel::dataChanged, this, &TFormQC_WLD::refreshFooter);
    connect(&model(), &BillModel::stateChanged, this, [this] {
        // The fields may not exist yet when the window is built, so this is tried again at each
        // change of state until it has worked once.
        prepareFields();
        refreshFooter();
    });
    prepareFields();
    resize(1000, 600);
    updateControls();
    // The last stored bill opens with the window.
    if (ComboBox1->count() > 0) {
        const QString last = ComboBox1->itemText(ComboBox1->count() - 1);
        // Setting the text by program does not emit textEdited, so the two handlers are called
        // directly, as if the number had been typed and left.
        ComboBox1->setEditText(last);
        ComboBox1Change(last);
        ComboBox1Exit();
    }
}

// Installs the entry hooks once. Until the dataset has the field DWBM it returns without setting
// the flag, so that a later call can do the work.
void TFormQC_WLD::prepareFields()
{
    RowSetModel &data = lineData();
    if (m_fieldsPrepared || !data.field(QStringLiteral("DWBM")))
        return;
    m_fieldsPrepared = true;
    DMForm::HookBcdSetText(data, [](EntryField &field, const QString &text) { DMForm::SetFieldFromText(field, text, QString()); });
    DMForm::SetColumnPickList(lineGrid(), QStringLiteral("KXLX"), OpeningPartnerBalances::ItemKinds(), false);
    // A function rather than a number, because the hooks below are installed once but need the row
    // that is current at each entry.
    const auto currentRow = [this] { return model().lines().currentRow(); };
    // The look-ups fill the line themselves, so a code found is no refusal and the cursor moves
    // on; only a code that finds nothing keeps the caret in its cell with the text typed.
    if (DataField *f = data.field(QStringLiteral("DWBM")))
        f->setText = [this, currentRow](EntryField &field, const QString &text) {
            // A blank code counts as entered and the look-up is skipped by the `||`. If the
            // look-up throws, the flag is still false, so the entry is refused after the message.
            bool entered = text.trimmed().isEmpty();
            reported([&] { entered = entered || OpeningPartnerBalances::PartnerEntered(model(), currentRow(), text, false); });
            if (!entered)
                field.refuse();
        };
    if (DataField *f = data.field(QStringLiteral("BMBM")))
        f->setText = [this, currentRow](EntryField &field, const QString &text) {
            // Unlike the partner code, a blank text is also passed on, and DepartmentEntered()
            // decides whether it is accepted.
            bool entered = false;
            reported([&] { entered = OpeningPartnerBalances::DepartmentEntered(model(), currentRow(), text); });
            if (!entered)
                field.refuse();
        };
    if (DataField *f = data.field(QStringLiteral("JBRMC")))
        f->setText = [this, currentRow](EntryField &field, const QString &text) {
            bool entered = false;
            reported([&] { entered = OpeningPartnerBalances::EmployeeEntered(model(), currentRow(), text); });
            if (entered)
                return;
            // Without a department the employee cannot be found: the department comes first,
            // once the grid has moved on from this cell.
            if (model().lines().value(currentRow(), QStringLiteral("BMBM")).toString().trimmed().isEmpty())
                QTimer::singleShot(0, this, [this] {
                    // The inner timer starts only when the outer one fires, so the focus moves two
                    // turns of the event loop later, behind events queued in between. The direct
                    // call might be undone by the grid's own cursor move.
                    QTimer::singleShot(0, this, [this] { focusLineField(QStringLiteral("BMBM")); });
                });
            else
                field.refuse();
        };
}

void TFormQC_WLD::refreshFooter()
{
    // The label stands under DWBM and the total under WJS. The total comes ready as text from
    // OpenFooter().
    QHash<QString, QString> footers;
    footers.insert(QStringLiteral("DWBM"), QStringLiteral("合 计"));
    footers.insert(QStringLiteral("WJS"), OpeningPartnerBalances::OpenFooter(model().lines()));
    showFooterTexts(footers);
}

// A line counts as blank when it has no partner code, whatever its other cells hold. The
// const_cast is there because model() is called on a non-const window; the line is only read.
bool TFormQC_WLD::lineIsBlank(int row) const
{
    return const_cast<TFormQC_WLD *>(this)->model().lines().value(row, QStringLiteral("DWBM")).toString().trimmed().isEmpty();
}

void TFormQC_WLD::DBGridEh1Columns4EditButtonClick()
{
    reported([&] { OpeningPartnerBalances::ChooseLinePartner(model(), model().lines().currentRow()); });
}

void TFormQC_WLD::DBGridEh1Columns11EditButtonClick()
{
    reported([&] { OpeningPartnerBalances::ChooseLineDepartment(model(), model().lines().currentRow()); });
}

void TFormQC_WLD::DBGridEh1Columns13EditButtonClick()
{
    reported([&] {
        // If no employee was chosen and the line has no department, the cursor goes to the
        // department, the same rule as for a typed employee. After a choice the second test is not
        // reached.
        if (!OpeningPartnerBalances::ChooseLineEmployee(model(), model().lines().currentRow())
            && model().lines().value(model().lines().currentRow(), QStringLiteral("BMBM")).toString().trimmed().isEmpty())
            focusLineField(QStringLiteral("BMBM"));
    });
}

void TFormQC_WLD::tbSZBLClick()
{
    editLineColumns();
}

// Called from both keyPressEvent() and the grid's event filter; true means the key is used up. The
// shared commands come first because some work on an audited or closed bill, while those below
// need an open, unaudited one.
bool TFormQC_WLD::hotKey(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    if (command == 0)
        return false;
    if (sharedHotKey(command))
        return true;
    const bool editable = model().isOpen() && !model().isAudited();
    if (!editable)
        return false;
    if (command == kPartner) {
        DBGridEh1Columns4EditButtonClick();
        return true;
    }
    if (command == kDeleteLine) {
        const int row = model().lines().currentRow();
        // Without a current line nothing is removed, yet the key is still used up and does not
        // reach the grid.
        if (row >= 0)
            model().removeLine(row);
        return true;
    }
    return false;
}

void TFormQC_WLD::keyPressEvent(QKeyEvent *event)
{
    if (!isViewOnly() && hotKey(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QChar key(u'\r');
        // `key` goes in as a carriage return and comes back null when EnterAsTab has dealt with
        // it. Otherwise the Enter goes on to the frame like other keys.
        DMForm::EnterAsTab(this, QApplication::focusWidget(), key, 0);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    BillFormBase::keyPressEvent(event);
}

bool TFormQC_WLD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineGrid()->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Insert and Ctrl+Delete are swallowed before the view or the hot keys see them, so the
        // grid's own handling of them does not run. Delete alone passes.
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)))
            return true;
        if (!isViewOnly() && hotKey(key))
            return true;
    }
    return BillFormBase::eventFilter(watched, event);
}

// ---- the opening account balances ------------------------------------------------------------

namespace {

// Typing is allowed in the four NC_ and LJ_ columns. The account columns and the two YE_ balances
// are read-only, and no column has a button, so this window needs no button handler.
const ColumnSpec kAccountColumns[] = {
    {"KMBM", "科目编码", 90, false, false},          {"KMMC", "科目名称", 200, false, false},
    {"FX", "方向", 40, false, false},                {"NC_JF", "本年年初|借方", 90, true, false},
    {"NC_DF", "本年年初|贷方", 90, true, false},     {"LJ_JF", "本年累计|借方", 90, true, false},
    {"LJ_DF", "本年累计|贷方", 90, true, false},     {"YE_JF", "期初余额|借方", 90, false, false},
    {"YE_DF", "期初余额|贷方", 90, false, false},
};

// The position gives the key: the entry at index 1, "2.负债类", gets the path "2", which tv_kmClick()
// compares with FL. Reordering the list would attach the wrong accounts.
const char *const kClassNodes[] = {"1.资产类", "2.负债类", "3.权益类", "4.成本类", "5.损益类"};

// Item data that identifies a tree node: "1" to "5" for a class, the ID of the BM_KM row for an
// account. The root has none and is told apart by its missing parent.
constexpr int kPathRole = Qt::UserRole;

} // namespace

TFormQC_KMD::TFormQC_KMD(QWidget *parent)
    : OpeningBillWindow(OpeningAccountBalances::Kind(), QStringLiteral("TFormQC_KMD"), parent)
{
    setWindowTitle(OpeningAccountBalances::kCaption);
    addHeaderMemo(QStringLiteral("BZ"), QStringLiteral("备注："));
    auto *nvDelete = addToolButton(QStringLiteral("nvDelete"), QStringLiteral("删除行"));
    connect(nvDelete, &QToolButton::clicked, this, &TFormQC_KMD::nvDeleteClick);

    // Only the form adds lines: the chart's accounts.
    lineGrid()->setRowAppender({});
    GridLayout &grid = lineGrid()->gridLayout();
    for (const ColumnSpec &c : kAccountColumns)
        addLineColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, c.editable, c.button);
    grid.notifyChanged();
    applyLineLayout(QString(), QString());

    // The tree beside the grid locates accounts.
    tv_km = new QTreeWidget(this);
    tv_km->setObjectName(QStringLiteral("tv_km"));
    tv_km->setHeaderHidden(true);
    tv_km->setMaximumWidth(220);
    auto *root = new QTreeWidgetItem(tv_km, {QStringLiteral("会计科目快速定位")});
    for (int i = 0; i < 5; ++i) {
        auto *node = new QTreeWidgetItem(root, {QString::fromUtf8(kClassNodes[i])});
        node->setData(0, kPathRole, QString::number(i + 1));
    }
    root->setExpanded(true);
    // Done before currentItemChanged is connected, so that this first selection does not try to
    // locate an account.
    tv_km->setCurrentItem(root);
    if (auto *split = new QSplitter(this); split) {
        // The splitter has to take the grid's place while the grid is still in that layout; only
        // then is the grid moved into the splitter.
        lineGrid()->parentWidget()->layout()->replaceWidget(lineGrid(), split);
        split->addWidget(tv_km);
        split->addWidget(lineGrid());
        // Index 1 is the grid, which takes the extra width when the window grows.
        split->setStretchFactor(1, 1);
    }
    connect(tv_km, &QTreeWidget::currentItemChanged, this, &TFormQC_KMD::tv_kmChange);
    connect(tv_km, &QTreeWidget::itemClicked, this, &TFormQC_KMD::tv_kmClick);

    auto *below = new QHBoxLayout;
    const char *captions[] = {"资产合计：", "负债合计：", "权益合计：", "资产－负债－权益："};
    // The boxes follow the order of `captions`, and showTrial() fills them by the same index;
    // change one only together with the other.
    for (int i = 0; i < 4; ++i) {
        below->addWidget(new QLabel(QString::fromUtf8(captions[i]), this));
        m_trial[i] = new QLineEdit(this);
        m_trial[i]->setObjectName(QStringLiteral("Edit_Trial%1").arg(i + 1));
        m_trial[i]->setReadOnly(true);
        below->addWidget(m_trial[i]);
    }
    ButtonTest = new QPushButton(QStringLiteral("试算平衡(&P)"), this);
    ButtonTest->setObjectName(QStringLiteral("ButtonTest"));
    below->addWidget(ButtonTest);
    btGetData = new QPushButton(QStringLiteral("提取数据(&T)"), this);
    btGetData->setObjectName(QStringLiteral("btGetData"));
    // Stays hidden until refreshPullButton() finds that the current line has an account to pull
    // data for.
    btGetData->hide();
    below->addWidget(btGetData);
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->addLayout(below);
    connect(ButtonTest, &QPushButton::clicked, this, &TFormQC_KMD::ButtonTestClick);
    connect(btGetData, &QPushButton::clicked, this, &TFormQC_KMD::btGetDataClick);
    // The grid's dataset follows the bill's current line.
    connect(&lineData(), &RowSetModel::currentRowChanged, this, [this](int row) {
        // The row is checked against the lines, since the dataset's row need not exist there. The
        // last test leaves a row alone that is already current, which stops the two from setting
        // each other in turn.
        if (row >= 0 && row < model().lines().rowCount() && model().lines().currentRow() != row)
            model().lines().setCurrentRow(row);
        refreshPullButton();
    });
    connect(&model(), &BillModel::stateChanged, this, [this] {
        prepareFields();
        refreshPullButton();
    });
    prepareFields();
    resize(1100, 640);
    updateControls();
    if (ComboBox1->count() > 0) {
        const QString last = ComboBox1->itemText(ComboBox1->count() - 1);
        ComboBox1->setEditText(last);
        ComboBox1Change(last);
        ComboBox1Exit();
    }
}

void TFormQC_KMD::prepareFields()
{
    RowSetModel &data = lineData();
    // As in the partner window, the flag is set only once the fields exist, here judged by NC_JF.
    if (m_fieldsPrepared || !data.field(QStringLiteral("NC_JF")))
        return;
    m_fieldsPrepared = true;
    // A number that fits, then the line's own rule (leaves only) in the bill's hook.
    DMForm::HookBcdSetText(data, [](EntryField &field, const QString &text) { DMForm::SetFieldFromText(field, text, QString()); });
}

void TFormQC_KMD::updateControls()
{
    OpeningBillWindow::updateControls();
    const bool editable = model().isOpen() && !model().isAudited();
    // The pointer is tested because the controls may be refreshed while the button is not there
    // yet.
    if (ButtonTest)
        ButtonTest->setEnabled(editable);
    refreshPullButton();
}

// Visibility depends on the current line, enabling on the bill: on an audited bill the button can
// be seen but not pressed. It runs whenever either may have changed.
void TFormQC_KMD::refreshPullButton()
{
    if (!btGetData)
        return;
    const QString account = OpeningAccountBalances::PullableAccount(model().lines(), model().lines().currentRow());
    btGetData->setVisible(!account.isEmpty());
    btGetData->setEnabled(model().isOpen() && !model().isAudited());
    if (!account.isEmpty())
        btGetData->setText(OpeningAccountBalances::PullCaption(account));
}

// Fills the four boxes in any case; `announce` adds the message on whether the accounts balance.
void TFormQC_KMD::showTrial(bool announce)
{
    const OpeningAccountBalances::TrialBalance t = OpeningAccountBalances::Trial(model().lines());
    // Same order as the captions in the constructor.
    const double values[] = {t.assets, t.liabilities, t.equity, t.difference};
    for (int i = 0; i < 4; ++i)
        m_trial[i]->setText(OpeningAccountBalances::TrialText(values[i]));
    if (!announce)
        return;
    if (t.balanced())
        FormDM->prompter().inform(QStringLiteral("恭喜您，期初会计科目余额平衡！"), kHint);
    else
        FormDM->prompter().warn(QStringLiteral("期初会计科目余额不平,请认真核对！"), kHint);
}

void TFormQC_KMD::ButtonTestClick()
{
    // Repeats the condition that enables the button, so the check holds for a direct call to this
    // slot as well.
    if (model().isOpen() && !model().isAudited())
        showTrial(true);
}

void TFormQC_KMD::btGetDataClick()
{
    // Worked out again at the click, so the pull goes to the line that is current now, not to the
    // one the caption was made for.
    const QString account = OpeningAccountBalances::PullableAccount(model().lines(), model().lines().currentRow());
    reported([&] { OpeningAccountBalances::Pull(model(), account); });
}

void TFormQC_KMD::tv_kmChange()
{
    QTreeWidgetItem *node = tv_km->currentItem();
    // The root has no parent and names no account, and without an open bill there are no lines to
    // search.
    if (!node || !node->parent() || !model().isOpen())
        return;
    reported([&] {
        const int row = OpeningAccountBalances::LocateAccount(model(), node->data(0, kPathRole).toString());
        // A negative row means the account was not found; the cursor then stays where it is.
        if (row >= 0) {
            // The bill's line is set first, so when the dataset follows, the currentRowChanged
            // handler finds both equal and sets nothing back.
            model().lines().setCurrentRow(row);
            lineData().setCurrentRow(row);
        }
        refreshPullButton();
    });
}

// Loads the tree one level at a time, on the first click on a node. A node that has children is
// not queried again; one that got none is asked anew at each click.
void TFormQC_KMD::tv_kmClick()
{
    QTreeWidgetItem *node = tv_km->currentItem();
    if (!node || !node->parent() || node->childCount() > 0)
        return;
    reported([&] {
        // A click on "1.资产类" selects the rows with FL "1". Each child keeps its own ID as path, so
        // a click on it asks for the rows whose FL is that ID.
        for (const Db::Row &r : model().connection().select(QStringLiteral("select BM,MC,ID from BM_KM where FL=? order by BM"),
                                                            {node->data(0, kPathRole)})) {
            // Code and name are joined by a dot: BM 1001 with MC 现金 reads "1001.现金".
            auto *child = new QTreeWidgetItem(node, {r.text(QStringLiteral("BM")) + QLatin1Char('.') + r.text(QStringLiteral("MC"))});
            child->setData(0, kPathRole, r.text(QStringLiteral("ID")));
        }
    });
    node->setExpanded(true);
}

void TFormQC_KMD::nvDeleteClick()
{
    reported([&] { OpeningAccountBalances::RemoveLine(model(), model().lines().currentRow()); });
}

// Knows the shared commands only: for kPartner and kDeleteLine sharedHotKey() returns false and
// the key goes on. In a view-only window no hot key is looked up, but Enter still moves on.
void TFormQC_KMD::keyPressEvent(QKeyEvent *event)
{
    if (!isViewOnly()) {
        const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
        if (command != 0 && sharedHotKey(command)) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QChar key(u'\r');
        DMForm::EnterAsTab(this, QApplication::focusWidget(), key, 0);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    BillFormBase::keyPressEvent(event);
}
