/*
 * Puts the voucher editor on top of the general bill form: its own header fields, line columns,
 * footer totals, balance button and hot keys. The bill's data stays in model(), while VoucherEntry
 * holds the voucher's rules, and this form passes the clerk's actions to it. Changes in the model
 * come back through refreshVoucherControls(), which recalculates the totals and rewrites footer,
 * word box and names. Editing actions depend on the bill being open and not audited. VoucherEntry
 * reaches pick-lists, printing and export through the functions that InstallServices() supplies.
 */
#include "forms/VoucherForm.h"

#include "GridLayout.h"
#include "DataModule.h"
#include "forms/AccountForms.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/ReportPreview.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

} // namespace

// Fills only the slots that are still empty, so a function set beforehand is kept and the call
// from every constructor does no harm.
void VoucherForm::InstallServices()
{
    VoucherServices &s = voucherServices();
    // The caller wants the summary's text only; the code that the pick-list also returns is
    // dropped.
    if (!s.summary)
        s.summary = [](const QString &filter, QString &name) {
            QString code;
            return DMForm::ChooseCode(code, name, S("摘要"), QStringLiteral("BM_ZY"), filter);
        };
    if (!s.account)
        s.account = [](QStringList &path, QString &fullName, QString &auxiliary) {
            return DMForm::ChooseAccount(QStringLiteral("1"), path, fullName, auxiliary);
        };
    if (!s.item)
        s.item = [](const QString &kind, const QString &current, QString &code, QString &name) {
            return DMForm::ChooseAuxItem(code, name, kind, current);
        };
    if (!s.printDocument)
        s.printDocument = [](const Report::Document &document, bool preview) {
            return Report::printReport(document, preview, nullptr);
        };
    if (!s.exportLines)
        s.exportLines = [](BillModel &bill, const QString &title) {
            // The service is given a model, not a form, so the form is found by comparing model
            // addresses among the children of the top-level windows. If none matches, nothing is
            // exported.
            for (QWidget *w : QApplication::topLevelWidgets())
                for (auto *form : w->findChildren<VoucherForm *>())
                    if (&form->model() == &bill)
                        DMForm::ExportGridToExcel(*form->lineGrid(), title, S("黑体"), 18, form);
        };
}

VoucherForm::VoucherForm(const VoucherWords &words, const QString &objectName, QWidget *parent)
    : BillFormBase(VoucherEntry::Kind(words), objectName, parent)
{
    InstallServices();
    m_entry = new VoucherEntry(model(), words);

    // The header: word, attachments, number and date.
    QGridLayout *grid = headerPanel();
    // Any label other than the number's is taken for the date's. This must run before the word and
    // attachment fields are placed, or their labels would be renamed too.
    for (int i = 0; i < grid->count(); ++i)
        if (auto *label = qobject_cast<QLabel *>(grid->itemAt(i)->widget()))
            label->setText(label->text() == S("单据编号") ? S("凭证编号：") : S("日期："));
    ComboBox_PZZ = new QComboBox(this);
    ComboBox_PZZ->setObjectName(QStringLiteral("ComboBox_PZZ"));
    ComboBox_PZZ->setEditable(true);
    ComboBox_PZZ->addItems({S("记"), S("收"), S("付"), S("转")});
    ComboBox_PZZ->lineEdit()->setMaxLength(10);
    placeHeaderWidget(S("凭证字："), ComboBox_PZZ, 1, 0);
    connect(m_entry, &VoucherEntry::emptyWordRefused, ComboBox_PZZ, [this] { ComboBox_PZZ->setFocus(); });
    // editingFinished also comes when the focus leaves an untouched box, so the word is written
    // only if it differs from the stored one; otherwise merely passing through would edit the
    // header.
    connect(ComboBox_PZZ->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (model().isOpen() && !model().isAudited() && model().header().value(0, QStringLiteral("PZZ")).toString() != ComboBox_PZZ->currentText())
            model().header().edit(0, QStringLiteral("PZZ"), ComboBox_PZZ->currentText());
    });
    // A choice from the drop-down is stored at once, without waiting for the focus to leave the
    // box.
    connect(ComboBox_PZZ, &QComboBox::activated, this, [this] {
        if (model().isOpen() && !model().isAudited())
            model().header().edit(0, QStringLiteral("PZZ"), ComboBox_PZZ->currentText());
    });
    Edit_FJS = placeHeaderEdit(QStringLiteral("FJS"), S("附件数量(张)："), 1, 2, 1, QStringLiteral("Edit_FJS"));

    // The lines: the editable columns have blue titles.
    GridLayout &layout = lineGrid()->gridLayout();
    {
        GridLayout::Update update(layout);
        addLineColumn(QStringLiteral("ZY"), S("摘要"), 240, true, true);
        addLineColumn(QStringLiteral("KMBM"), S("科目编码"), 110, true, true);
        addLineColumn(QStringLiteral("KMQC"), S("科目全称"), 300, false, false);
        addLineColumn(QStringLiteral("JFJE"), S("借方金额"), 110, true, false);
        addLineColumn(QStringLiteral("DFJE"), S("贷方金额"), 110, true, false);
        layout.setFooterShown(true);
    }
    applyLineLayout(QString(), QString());
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &VoucherForm::lineButton);
    // A double-click in any column picks the account of that row, not just one in the account
    // column.
    connect(lineGrid()->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && !model().isAudited())
            m_entry->pickAccount(index.row());
    });
    // The connection is to the selection model the view has at this moment. Giving the view
    // another model later would create a new selection model, and leftCell() would no longer be
    // called.
    if (QItemSelectionModel *sm = lineGrid()->view()->selectionModel())
        connect(sm, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &, const QModelIndex &from) { leftCell(from); });

    // Below the lines: maker, auditor and the voucher's buttons.
    auto *bottom = new QHBoxLayout;
    lbZDR = new QLabel(this);
    lbZDR->setObjectName(QStringLiteral("lbZDR"));
    lbSHR = new QLabel(this);
    lbSHR->setObjectName(QStringLiteral("lbSHR"));
    bottom->addWidget(lbZDR);
    bottom->addSpacing(40);
    bottom->addWidget(lbSHR);
    bottom->addStretch();
    btBalance = new QPushButton(S("自动找平(&B)"), this);
    btBalance->setObjectName(QStringLiteral("btBalance"));
    btPrior = new QPushButton(S("前翻(Ctrl+↑)"), this);
    btPrior->setObjectName(QStringLiteral("btPrior"));
    btNext = new QPushButton(S("后翻(Ctrl+↓)"), this);
    btNext->setObjectName(QStringLiteral("btNext"));
    for (QPushButton *b : {btBalance, btPrior, btNext})
        bottom->addWidget(b);
    // The local variable layout hides the method of that name, hence the qualified call. The new
    // row goes before the last item of the frame's layout: with four items it is inserted at index
    // 3.
    if (auto *top = qobject_cast<QVBoxLayout *>(QWidget::layout()))
        top->insertLayout(top->count() - 1, bottom);
    connect(btBalance, &QPushButton::clicked, this, &VoucherForm::btBalanceClick);
    connect(btPrior, &QPushButton::clicked, this, &BillFormBase::PriorBillClick);
    connect(btNext, &QPushButton::clicked, this, &BillFormBase::NextBillClick);
    // Ctrl+↑ / Ctrl+↓ from wherever the keyboard is in the voucher: the grid and the date picker
    // would otherwise take them as their own arrow keys.
    const std::pair<QKeyCombination, void (BillFormBase::*)()> steps[] = {{Qt::CTRL | Qt::Key_Up, &BillFormBase::PriorBillClick},
                                                                          {Qt::CTRL | Qt::Key_Down, &BillFormBase::NextBillClick}};
    for (const auto &[keys, step] : steps) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        // The keys work only while the focus is inside this form, so another open voucher doesn't
        // turn its pages as well.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, step);
    }

    QToolButton *hotKeys = addToolButton(QStringLiteral("tbHotKey"), S("热键[&H]"));
    connect(hotKeys, &QToolButton::clicked, this, &VoucherForm::tbHotKeyClick);
    QToolButton *exit = addToolButton(QStringLiteral("tbExit"), S("退出[&E]"));
    connect(exit, &QToolButton::clicked, this, &VoucherForm::tbExitClick);

    try {
        DMForm::OpenHotKeys(QStringLiteral("JZPZ"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its buttons.
    }
    // Any edit of header or lines, and any removed line, leads to new totals and labels; no caller
    // has to ask for them after changing a cell.
    connect(&model(), &BillModel::stateChanged, this, &VoucherForm::refreshVoucherControls);
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, &VoucherForm::refreshVoucherControls);
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, &VoucherForm::refreshVoucherControls);
    connect(&model().lines(), &QAbstractItemModel::rowsRemoved, this, &VoucherForm::refreshVoucherControls);
    // Until this point refreshVoucherControls() does nothing and updateControls() stops after the
    // base's part, because signals may arrive while the widgets they touch are still being made.
    // The two calls below make up for what was skipped.
    m_built = true;
    refreshVoucherControls();
    updateControls();
}

void VoucherForm::refreshVoucherControls()
{
    if (!m_built)
        return;
    // The totals come first, as the footer texts are read from m_entry right after.
    m_entry->recalcTotals();
    showFooterTexts({{QStringLiteral("ZY"), S("合  计")},
                     {QStringLiteral("JFJE"), m_entry->debitFooter()},
                     {QStringLiteral("DFJE"), m_entry->creditFooter()}});
    const bool open = model().isOpen();
    BillRowSet &h = model().header();
    const QString word = open ? h.value(0, QStringLiteral("PZZ")).toString() : QString();
    // The box is rewritten only when it differs, since setting the same text again would move the
    // cursor. With no open bill the word is empty.
    if (ComboBox_PZZ->currentText() != word)
        ComboBox_PZZ->setEditText(word);
    lbZDR->setText(S("制单人：") + (open ? h.value(0, QStringLiteral("ZDR")).toString() : QString()));
    lbSHR->setText(S("审核人：") + (open ? h.value(0, QStringLiteral("SHR")).toString() : QString()));
}

void VoucherForm::updateControls()
{
    // The base sets its controls first, so the states set below are the ones that stand.
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().isOpen() && !model().isAudited();
    ComboBox_PZZ->setEnabled(editable);
    Edit_FJS->setEnabled(editable);
    btBalance->setEnabled(editable);
}

// The summary alone doesn't fill a line: a row with a text in ZY, no account and two zero amounts
// is blank, while one with an account or a debit of 0.01 is not. Missing amounts count as 0. The
// cast is there only to reach model() from a const method, and nothing is written.
bool VoucherForm::lineIsBlank(int row) const
{
    BillRowSet &lines = const_cast<VoucherForm *>(this)->model().lines();
    return lines.value(row, QStringLiteral("KMBM")).toString().trimmed().isEmpty()
           && lines.value(row, QStringLiteral("JFJE")).toDouble() == 0 && lines.value(row, QStringLiteral("DFJE")).toDouble() == 0;
}

VoucherForm::~VoucherForm()
{
    // The word box loses the focus while the frame (and its model) is torn down.
    ComboBox_PZZ->lineEdit()->disconnect(this);
}

void VoucherForm::focusNewLine() { focusLineField(QStringLiteral("ZY")); }

void VoucherForm::lineButton(int column, int row)
{
    const QString field = lineButtonField(column, row);
    if (field == QLatin1String("ZY"))
        m_entry->pickSummary(row);
    else if (field == QLatin1String("KMBM"))
        m_entry->pickAccount(row);
}

// Leaving an empty summary or account cell of an unaudited voucher opens its pick-list.
void VoucherForm::leftCell(const QModelIndex &from)
{
    // Only the clerk's own moves in the grid, not the lines the voucher itself fills or appends.
    if (!from.isValid() || !lineGrid()->view()->hasFocus() || !model().isOpen() || model().isAudited()
        || from.row() >= model().lines().rowCount())
        return;
    // The index belongs to the cell just left, so its column is looked up in the layout for the
    // field name; upper case makes the comparisons below independent of its spelling.
    const QString field = lineGrid()->gridLayout().column(from.column()).fieldName.toUpper();
    if (field != QLatin1String("ZY") && field != QLatin1String("KMBM"))
        return;
    // A cell holding nothing but spaces counts as empty.
    if (!model().lines().value(from.row(), field).toString().trimmed().isEmpty())
        return;
    if (field == QLatin1String("ZY"))
        m_entry->pickSummary(from.row());
    else
        m_entry->pickAccount(from.row());
}

void VoucherForm::btBalanceClick()
{
    // The amount still being typed must reach the model first, or the balance would be worked out
    // without it.
    commitEdits();
    m_entry->balance();
    refreshVoucherControls();
}

// The editor gets this form's own key table, the one keyPressEvent() searches.
void VoucherForm::tbHotKeyClick() { DMForm::EditHotKeys(QStringLiteral("JZPZ"), &m_keys); }

void VoucherForm::tbExitClick() { DMForm::CloseForm(this); }

void VoucherForm::closeEvent(QCloseEvent *event)
{
    // A cell still in its editor has to be stored before the test for pending changes, which would
    // otherwise miss it.
    commitEdits();
    // Edits not yet saved have the frame's own question; a stored voucher that does not balance
    // has this one.
    if (!model().header().hasPendingChanges() && !model().lines().hasPendingChanges() && !m_entry->closeQuery()) {
        // Ignoring the event keeps the window open; the base's closing code is not reached.
        event->ignore();
        return;
    }
    BillFormBase::closeEvent(event);
}

void VoucherForm::keyPressEvent(QKeyEvent *event)
{
    // The key table turns a key with its modifiers into a command number, and 0 means no hot key.
    // In a view-only form even known hot keys go to the base.
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    if (command == 0 || isViewOnly()) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const bool editable = model().isOpen() && !model().isAudited();
    // Used for the fields that may only be entered while the voucher is editable; otherwise the
    // focus stays where it is.
    const auto focus = [editable](QWidget *w) {
        if (editable && w)
            w->setFocus();
    };
    BillRowSet &lines = model().lines();
    switch (command) {
    case 1: findChild<QLineEdit *>(QStringLiteral("Edit_ID"))->setFocus(); break;
    case 421: DMForm::EditPrintFormats(QStringLiteral("DJ"), QStringLiteral("JZPZ"), this); break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 2: focus(findChild<QWidget *>(QStringLiteral("DateTimePicker1"))); break;
    case 3: focus(ComboBox_PZZ); break;
    case 4: focus(Edit_FJS); break;
    case 361:
        if (editable)
            focusLineField(QStringLiteral("ZY"));
        break;
    case 411:
    case 412:
        if (editable) {
            // The pick-lists write into the current line, so an empty voucher gets a blank one
            // first.
            if (lines.rowCount() == 0)
                appendBlankLine();
            focusLineField(command == 411 ? QStringLiteral("ZY") : QStringLiteral("KMBM"));
            // 411 opens the summary list and 412 the account list, each on the current row after
            // the focus has moved to the matching cell.
            command == 411 ? m_entry->pickSummary(lines.currentRow()) : m_entry->pickAccount(lines.currentRow());
        }
        break;
    case 501:
        // The key obeys the button's state, so it can't do what a click couldn't. The same holds
        // for btNotOK below.
        if (findChild<QPushButton *>(QStringLiteral("btOK"))->isEnabled())
            btOKClick();
        break;
    case 502:
        if (findChild<QPushButton *>(QStringLiteral("btNotOK"))->isEnabled())
            btNotOKClick();
        break;
    case 801:
        // The current row is negative when no line is selected, and then nothing is removed.
        if (editable && lines.currentRow() >= 0)
            model().removeLine(lines.currentRow());
        break;
    default: BillFormBase::keyPressEvent(event); return;
    }
    // Reached also when a command did nothing, for instance on an audited voucher, so a hot key
    // doesn't travel on and act as an ordinary key elsewhere.
    event->accept();
}
