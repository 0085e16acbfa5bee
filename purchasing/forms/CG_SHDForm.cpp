/*
 * Runs the windows for purchase receiving notes and purchase acceptances on one shared base that
 * builds the header, tool buttons and line grid. User actions go to the note object behind the
 * window, which calls back through the services for pick-lists, messages and focus. Changes in the
 * model's header and lines come back as signals that refill the controls, with m_filling marking
 * that refill so it is not taken for user input. A window's constructor has to set its note,
 * create its own controls and call build() last, because m_built holds back the refresh methods
 * until then.
 */
#include "forms/CG_SHDForm.h"

#include "ApiService.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "OperationLog.h"
#include "SourceBillList.h"
#include "forms/BusinessHelperWidgets.h"
#include "forms/CX_DeliveryForms.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/GSP_YPJSBGDForms.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/CX_CKDJForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"
#include "forms/SignForm.h"
#include "GridRules.h"
#include "UpstreamService.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// For ASCII names only. Chinese text goes through QStringLiteral or fromUtf8, because fromLatin1
// would turn each byte of a UTF-8 character into a character of its own.
QString S(const char *latin) { return QString::fromLatin1(latin); }
// The brackets keep names apart that begin alike: "[DJ]" is not found inside "[DJ_HS]", while a
// bare "DJ" would be.
const QString kCostColumns = QStringLiteral("[YJ][YJ_HS][ZK][DJ][DJ_HS][JE][HJ]");

// One grid column as plain literals. The field name is read as Latin-1 and the title as UTF-8, so
// the two pointers can't be swapped or sent through the same conversion.
struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
    bool hidden;
};
// These come first in both grids, and their order matters: the frozen part is counted from the
// left, so a column put in before YPMC would push YPMC out of it.
const LineColumn kShared[] = {
    {"NB", "序号", 36, false, false},        {"YPBM", "药品编码", 90, true, false},   {"YPTM", "药品条码", 100, false, false},
    {"YPMC", "药品名称", 150, false, false}, {"YPGG", "规格", 90, false, false},      {"JXMC", "剂型", 50, false, false},
    {"CDMC", "产地", 70, false, false},      {"SCCJ", "生产厂家", 120, false, false}, {"PZWH", "批准文号", 110, false, true},
    {"SCPH", "生产批号", 80, true, false},   {"SCRQ", "生产日期", 80, true, false},   {"YXQZ", "有效期至", 80, true, false},
    {"JLDW", "单位", 40, false, false}};
// All of these take input, but only DJ, JE, JS and SS start visible. The others are still created,
// so their fields have a column in the grid.
const LineColumn kQuantities[] = {
    {"YJ", "原价", 60, true, true},      {"YJ_HS", "含税原价", 66, true, true}, {"ZK", "折扣(%)", 56, true, true},
    {"DJ", "单价", 60, true, false},     {"DJ_HS", "含税单价", 66, true, true}, {"JE", "金额", 70, true, false},
    {"RT", "税率(%)", 56, true, true},   {"SE", "税额", 60, true, true},        {"HJ", "价税合计", 72, true, true},
    {"JS", "整件数", 56, true, false},   {"SS", "散装数", 56, true, false}};
const LineColumn kPrices[] = {{"PFJ", "批发价", 60, true, false}, {"LSJ", "零售价", 60, true, false}, {"HYJ", "会员价", 60, true, false}};

// The kind with the window's printing and export.
BillKind withPrinting(BillKind k, BillFormBase *form)
{
    // The form is only captured here, while its base class is still being constructed. Nothing may
    // be called through it before a print or export really runs.
    k.print = [form](BillModel &m) {
        ReceivingNote *n = ReceivingNote::of(m);
        if (!n)
            return false;
        // layout() sets the flag. A preview returns false even when it was shown without trouble,
        // so the caller gets true only for a successful direct print.
        bool preview = false;
        const Report::Document document = n->layout(&preview);
        return Report::printReport(document, preview, form) && !preview;
    };
    k.exportLines = [form](BillModel &) {
        DMForm::ExportGridToExcel(*form->lineGrid(), FormDM->GlobalSettings.DWMC + form->windowTitle(), QStringLiteral("黑体"), 18, form);
    };
    return k;
}

} // namespace

// ---- the shared window --------------------------------------------------------------------

TFormReceivingBase::TFormReceivingBase(BillKind kind, const QString &objectName, const QString &caption)
    : BillFormBase(withPrinting(kind, this), objectName, nullptr), m_key(kind.code)
{
    setWindowTitle(caption);
    // Lines grow by Down on the last line only: Insert and Ctrl+Delete do nothing here.
    lineGrid()->setRowAppender([this] { return appendBlankLine(); }, false);
}

// The lambdas capture the window and read m_note when they are called. They can't take the note
// itself, since services() is evaluated as an argument of the note's constructor, before setNote()
// has run.
ReceivingNote::Services TFormReceivingBase::services()
{
    ReceivingNote::Services s;
    // ChooseDrugs receives its mode in the list and leaves the choice in the same list. An empty
    // list therefore tells the note that nothing was picked.
    s.chooseDrugs = [](bool addNew) {
        QStringList list = addNew ? QStringList{S("@@AddNewCode@@"), S("0")} : QStringList{QString(), S("1")};
        return DMForm::ChooseDrugs(list) ? list : QStringList();
    };
    // The result is a row index into the drugs handed in, so the rows have to be loaded in their
    // given order. ShowDrugMatches returns true for a cancel, the reverse of ChooseDrugs.
    s.chooseDrugMatch = [](const Db::Rows &drugs) {
        RowSetModel list;
        list.load(drugs);
        if (DMForm::ShowDrugMatches(list, QString()))
            return -1; // cancelled
        return list.currentRow();
    };
    s.choosePartnerMatch = DMForm::ChooseAmongPartners;
    s.chooseSourceBill = [this](const QString &table, const QString &caption, int mode) {
        RowSetModel list;
        // If the columns can't be described, the user sees the database message and the note gets
        // an empty bill id, without the dialog being opened.
        try {
            SourceBillList::describeColumns(list, table,
                                            {S("ID"), S("RQ"), S("DWMC"), S("BMMC"), S("JBRMC"), S("ZSL"), S("ZJE"), S("ZSE"), S("ZHJ"),
                                             S("ZDR"), S("SHR"), S("BZ")});
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
            return QString();
        }
        TFormCX_CKDJ dialog(this, m_note->stockDepartment(), model().header().text(S("DWBM")), table, caption, &list, mode);
        dialog.exec();
        return dialog.SelectedBillId;
    };
    s.chooseUpstreamBill = [this](const QString &department) {
        TFormCX_SK_CKD dialog(this, department);
        dialog.exec();
        return dialog.SelectedBillNo;
    };
    s.chooseSupervisionBill = [this](const QString &enterprise, QString &type, QString &id, QString &sender) {
        return PurchaseDialogs::ChooseDeliveryBill(this, int(DeliveryTakeover::Source::Supervision), enterprise, type, id, sender);
    };
    s.showText = [](const QString &caption, const QString &prompt, const QString &text) { BLL_2::ShowTextDialog(caption, prompt, text); };
    s.focusBack = [this] { focusLineField(S("YPBM")); };
    s.focusField = [this](const QString &field) { focusField(field); };
    // An exception from the service becomes false, so a failed query reaches the note as "no batch
    // data" and doesn't escape into the event loop.
    s.traceCodeBatch = [](const QString &code, QString &batch, QString &made, QString &expires) {
        try {
            return ApiService::GetTraceCodeBatch(code, S("PurchaseWareHouseIn"), batch, made, expires);
        } catch (const std::exception &) {
            return false;
        }
    };
    return s;
}

// Must run before the user can reach any control: the click handlers use m_note without testing it
// for null.
void TFormReceivingBase::setNote(ReceivingNote *note) { m_note = note; }

// Creates a box whose list is only a suggestion, since it is editable and stores whatever text is
// typed. The caller still has to place it in the header. The entry in m_choices lets
// refreshControls() load it, and the one in m_editors lets updateControls() lock it.
QComboBox *TFormReceivingBase::headerChoice(const QString &field, const QStringList &choices)
{
    auto *box = new QComboBox(this);
    box->setObjectName(S("ComboBox_") + field);
    box->setEditable(true);
    box->addItems(choices);
    m_choices.append({box, field});
    m_editors << box;
    connect(box, &QComboBox::currentTextChanged, this, [this, field](const QString &text) {
        // m_filling stops a refill from being written back as input. Comparing with the stored
        // text also avoids an edit that changes nothing, which would otherwise set off another
        // round of header signals.
        if (!m_filling && model().header().rowCount() > 0 && !model().isAudited() && model().header().text(field) != text)
            model().header().edit(0, field, text);
    });
    return box;
}

// Call this from the concrete window's constructor, not from the base's. It ends in
// updateControls() and refreshOwn(), and during the base constructor those calls would not reach
// the derived overrides. The position of each entry in sourceItems is the number later passed to
// sourceChosen().
void TFormReceivingBase::build(const QStringList &sourceItems)
{
    QGridLayout *grid = headerPanel();
    Edit_DWBM = placeHeaderEdit(S("DWBM"), QStringLiteral("供货商"), 1, 0, 1, S("Edit_DWBM"));
    btTS = new QPushButton(QStringLiteral("..."), this);
    btTS->setObjectName(S("btTS"));
    btTS->setFixedWidth(28);
    grid->addWidget(btTS, 1, 2);
    Edit_DWMC = placeHeaderEdit(S("DWMC"), QStringLiteral("名称"), 1, 3, 3, S("Edit_DWMC"));
    Edit_DWMC->setReadOnly(true);
    Edit_DWMC->setFocusPolicy(Qt::NoFocus);
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    placeHeaderWidget(QStringLiteral("部门"), DBLookupComboboxEh_BM, 2, 0, 2);
    DBLookupComboboxEh_JBR = new QComboBox(this);
    DBLookupComboboxEh_JBR->setObjectName(S("DBLookupComboboxEh_JBR"));
    placeHeaderWidget(m_key == QLatin1String("YSD") ? QStringLiteral("验收人") : QStringLiteral("收货人"), DBLookupComboboxEh_JBR, 2, 3);
    m_editors << btTS << DBLookupComboboxEh_BM << DBLookupComboboxEh_JBR;

    // Relies on the frame's first layout item being the horizontal tool row. If it is something
    // else the cast gives null, and the buttons exist without being inserted.
    auto *toolRow = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout());
    const auto tool = [this](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(caption);
        return b;
    };
    tbCK = tool("tbCK", QStringLiteral("参考[&K]"));
    tbCK->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(tbCK);
    for (int i = 0; i < sourceItems.size(); ++i) {
        QAction *action = menu->addAction(sourceItems[i]);
        // Without an upstream address there is no one to ask.
        if (sourceItems[i].startsWith(QStringLiteral("时空")))
            action->setEnabled(BLL_3::InitServerAddress());
        // The index is captured by value, because the loop variable is gone when the menu is used.
        // focusTakenLines() follows each choice, whether or not sourceChosen() brought in lines.
        connect(action, &QAction::triggered, this, [this, i] {
            sourceChosen(i);
            focusTakenLines();
        });
    }
    tbCK->setMenu(menu);
    tbImport = tool("tbImport", QStringLiteral("导入[&I]"));
    tbSZBL = tool("tbSZBL", QStringLiteral("表栏[&B]"));
    tbHotKey = tool("tbHotKey", QStringLiteral("热键[&H]"));
    tbExit = tool("tbExit", QStringLiteral("退出[&E]"));
    if (toolRow) {
        // With 6 items in the row, the buttons go in at 5, 6, 7, 8 and 9. Each insertion pushes
        // the stretch one place on, so it stays last.
        int at = toolRow->count() - 1; // before the stretch
        for (QToolButton *b : {tbCK, tbImport, tbSZBL, tbHotKey, tbExit})
            toolRow->insertWidget(at++, b);
    }
    // Only these two tool buttons are locked with the bill. Column setup, hot keys and exit stay
    // usable on an audited one.
    m_editors << tbCK << tbImport;
    btJSBGD = new QPushButton(QStringLiteral("登记<<药品拒收报告单>>(&B)"), this);
    btJSBGD->setObjectName(S("btJSBGD"));
    grid->addWidget(btJSBGD, 2, 5, 1, 2);

    // A failed read is reported and the window still opens, with no departments to choose from.
    try {
        DMForm::OpenDepartments(m_departments, false, true);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    m_filling = true;
    // The name is shown and the code kept as item data. refreshControls() finds the department by
    // that data, and the change handler writes it to the header.
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    m_filling = false;

    // The grid.
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    const auto add = [this](const LineColumn &c) {
        // The last argument is true for YPBM alone, the column whose button opens the drug choice.
        GridColumn &column = addLineColumn(S(c.field), QString::fromUtf8(c.title), c.width, c.editable,
                                           QLatin1String(c.field) == QLatin1String("YPBM"));
        column.visible = !c.hidden;
    };
    for (const LineColumn &c : kShared)
        add(c);
    // The kind's own columns are woven in between the shared tables, so positions differ from here
    // on. An acceptance ends up with 13 + 3 + 11 + 3 + 2 = 32 columns and a receiving note with 13
    // + 1 + 11 + 2 + 3 + 1 = 31. Address columns by field name, not by number.
    if (m_key == QLatin1String("YSD"))
        add({"DHRQ", "到货日期", 80, true, false});
    add({"SL", m_key == QLatin1String("YSD") ? "到货数量" : "数量", 70, true, false});
    if (m_key == QLatin1String("YSD"))
        add({"HGSL", "验收合格数量", 80, true, false});
    for (const LineColumn &c : kQuantities)
        add(c);
    if (m_key == QLatin1String("SHD")) {
        add({"QYWD", "起运温度", 60, true, false});
        add({"DHWD", "到货温度", 60, true, false});
    }
    for (const LineColumn &c : kPrices)
        add(c);
    if (m_key == QLatin1String("YSD"))
        add({"YSR2", "验收人二", 70, false, false});
    // The line remark can be typed in a receiving note but only read in an acceptance.
    add({"BZ", "备注", 120, m_key == QLatin1String("SHD"), false});
    layout.setFooterShown(true);
    // Covers NB, YPBM, YPTM and YPMC, so the drug's code and name stay in view while the
    // quantities and prices scroll.
    layout.setFrozenCount(4);
    layout.endUpdate();
    // Has to follow the column setup, as it works on the columns just added. The kind code keeps
    // the two windows' layouts apart.
    applyLineLayout(m_key, kCostColumns);
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        if (lineButtonField(column, row) == QLatin1String("YPBM"))
            DBGridEh1Columns3EditButtonClick();
    });
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormReceivingBase::DBGridEh1DblClick);
    // The footer texts are worked out anew from the whole line set each time. All four model
    // signals are needed: a reset, an insertion or a removal does not come with dataChanged.
    const auto footers = [this] { showFooterTexts(ReceivingNote::FooterTexts(model().lines())); };
    BillRowSet &lines = model().lines();
    connect(&lines, &QAbstractItemModel::modelReset, this, footers);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, footers);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, footers);
    connect(&lines, &QAbstractItemModel::dataChanged, this, footers);

    connect(btTS, &QPushButton::clicked, this, &TFormReceivingBase::btTSClick);
    connect(btJSBGD, &QPushButton::clicked, this, &TFormReceivingBase::btJSBGDClick);
    connect(tbImport, &QToolButton::clicked, this, &TFormReceivingBase::tbImportClick);
    connect(tbSZBL, &QToolButton::clicked, this, &TFormReceivingBase::tbSZBLClick);
    connect(tbHotKey, &QToolButton::clicked, this, &TFormReceivingBase::tbHotKeyClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormReceivingBase::tbExitClick);
    // activated is emitted only for a choice made by the user, so the setCurrentIndex() in
    // refreshControls() does not come back here as an edit.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormReceivingBase::DBLookupComboboxEh_BMKeyValueChanged);
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, &TFormReceivingBase::DBLookupComboboxEh_JBRKeyValueChanged);
    try {
        DMForm::OpenHotKeys(m_key, m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshControls(); });
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwn(); });
    connect(&model().lines(), &QAbstractItemModel::modelReset, this, [this] { refreshOwn(); });
    // This belongs to the view's present selection model. Giving the view another model replaces
    // that object, and the connection would have to be made again.
    if (QItemSelectionModel *selection = lineGrid()->view()->selectionModel())
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this] { refreshOwn(); });
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    // Signals that arrived earlier were ignored because of this flag, so both refreshes are run by
    // hand once it is set.
    m_built = true;
    refreshControls();
    updateControls();
}

// Copies the header into the boxes that are not bound to it. Without a header row they are
// blanked.
void TFormReceivingBase::refreshControls()
{
    if (m_filling || !m_built)
        return;
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.text(S("BMBM")) : QString();
    // A department that is not in the list gives -1 from findData, which leaves the box without a
    // selection instead of showing a wrong one.
    DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(department));
    // The people offered depend on the department and on the post, which differs between the two
    // kinds. The list is therefore refilled at each header change, not just once in build().
    DMForm::ShowEmployees(DBLookupComboboxEh_JBR, m_employees, department, m_key == QLatin1String("YSD") ? QStringLiteral("验收岗") : QStringLiteral("收货岗"),
                          open ? h.text(S("JBRBM")) : QString(), open ? h.text(S("JBRMC")) : QString(), true);
    for (const auto &[box, field] : m_choices)
        box->setCurrentText(open ? h.text(field) : QString());
    // The flag has to be cleared before refreshOwn(), because the acceptance's version returns at
    // once while it is set.
    m_filling = false;
    refreshOwn();
}

// The frame's update goes first, so that the settings below have the last word on the controls
// they touch.
void TFormReceivingBase::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    for (QWidget *w : m_editors)
        w->setEnabled(editable);
    // The rejection report is a dialog of its own that takes nothing from this bill, so it is
    // available even when the bill is audited or none is open.
    btJSBGD->setEnabled(true);
    Edit_DWMC->setReadOnly(true);
}

// Turns a field name from the note into a control. Header boxes win over grid columns: BZ exists
// in both, and Edit_BZ is found before the line's BZ is considered. A field with no box of its own
// ends up in the grid.
void TFormReceivingBase::focusField(const QString &field)
{
    if (field == QLatin1String("DWBM"))
        Edit_DWBM->setFocus();
    else if (field == QLatin1String("BMBM"))
        DBLookupComboboxEh_BM->setFocus();
    else if (field == QLatin1String("JBRBM"))
        DBLookupComboboxEh_JBR->setFocus();
    else if (QWidget *w = findChild<QWidget *>(S("Edit_") + field))
        w->setFocus();
    else
        focusLineField(field);
}

void TFormReceivingBase::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    if (DMForm::ChoosePartner(code, name, S("GHS")))
        m_note->applySupplier(code, false);
}

void TFormReceivingBase::tbSZBLClick() { editLineColumns(); }
void TFormReceivingBase::tbHotKeyClick() { DMForm::EditHotKeys(m_key, &m_keys); }
void TFormReceivingBase::tbExitClick() { DMForm::CloseForm(this); }

void TFormReceivingBase::tbImportClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    // The callback is run by the import and lets the note complete the new rows from what the
    // sheet supplied.
    importLines(m_key, [this] { m_note->completeImportedLines(); });
}

void TFormReceivingBase::btJSBGDClick()
{
    TFormGSP_YPJSBGD_Add dialog(this, nullptr);
    dialog.exec();
}

// An empty code is ignored, so this box can change the department but not erase it. The header's
// change signal then leads to refreshControls(), which loads the receivers of the new department.
void TFormReceivingBase::DBLookupComboboxEh_BMKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    const QString code = DBLookupComboboxEh_BM->currentData().toString();
    if (!code.isEmpty())
        model().header().edit(0, S("BMBM"), code);
}

void TFormReceivingBase::DBLookupComboboxEh_JBRKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    const QString code = DBLookupComboboxEh_JBR->currentData().toString();
    if (!code.isEmpty())
        model().header().edit(0, S("JBRBM"), code);
}

void TFormReceivingBase::DBGridEh1Columns3EditButtonClick() { m_note->pickDrugs(); }

// Needs an open bill and a current line but not an editable one, so pictures and stock can also be
// looked up on an audited bill.
void TFormReceivingBase::DBGridEh1DblClick()
{
    const int row = model().lines().currentRow();
    if (!model().isOpen() || row < 0)
        return;
    DMForm::ShowDrugPicture(model().lines().value(row, S("YPBM")).toString().trimmed(), m_note->stockDepartment());
}

// Commands have three levels: some work without a bill, some need an open one, and the rest need
// one that is open and not audited. A view-only window skips the key table and leaves everything
// to the frame.
void TFormReceivingBase::keyPressEvent(QKeyEvent *event)
{
    if (isViewOnly()) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    // Stays true for a known command even if its condition fails. Command 801 on an audited bill
    // deletes nothing, yet the key is used up and does not reach the frame with another meaning.
    bool handled = true;
    switch (command) {
    case 101: findChild<QLineEdit *>(S("Edit_ID"))->setFocus(); break;
    case 421:
        DMForm::EditPrintFormats(S("DJ"), m_key, this);
        break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 404: if (open) DBGridEh1DblClick(); break;
    case 409: if (open) DMForm::SearchDrug(model().lines(), 0); break;
    case 102: if (editable) findChild<QWidget *>(S("DateTimePicker1"))->setFocus(); break;
    case 111: if (editable) DBLookupComboboxEh_BM->setFocus(); break;
    case 121: if (editable) Edit_DWBM->setFocus(); break;
    case 161: if (editable) DBLookupComboboxEh_JBR->setFocus(); break;
    case 352: if (editable) focusField(S("BZ")); break;
    case 361: if (editable) focusLineField(S("YPBM")); break;
    case 401: if (editable) { Edit_DWBM->setFocus(); btTSClick(); } break;
    case 402: if (editable) { focusLineField(S("YPBM")); DBGridEh1Columns3EditButtonClick(); } break;
    // Auditing and its reversal ask the model's own control state, not the editable flag, since a
    // reversal applies to a bill that is no longer editable.
    case 501: if (open && model().controls().audit) btOKClick(); break;
    case 502: if (open && model().controls().unaudit) btNotOKClick(); break;
    case 801: if (editable && model().lines().rowCount() > 0) m_note->deleteCurrentLine(); break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    // Ctrl+Delete deletes no line here.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        // Accepting the event without calling the base keeps the frame from acting on the key.
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

void TFormReceivingBase::closeEvent(QCloseEvent *event)
{
    BillFormBase::closeEvent(event);
    // A close can be refused by the base, so leaving is logged only once the event is accepted.
    if (event->isAccepted())
        DMForm::WriteOperationLog(QStringLiteral("退出[") + windowTitle() + QStringLiteral("]"));
}

// ---- the receiving note -------------------------------------------------------------------

TFormCG_SHD::TFormCG_SHD(QWidget *parent)
    : TFormReceivingBase(ReceivingNote::Kind(), S("TFormCG_SHD"), QStringLiteral("采购收货单"))
{
    setParent(parent);
    setNote(new ReceivingNote(model(), services()));
    QGridLayout *grid = headerPanel();
    // Adds each box to m_editors as well, so updateControls() locks it together with the bill.
    const auto edit = [this](const char *field, const QString &label, int row, int column, int span = 1) {
        QLineEdit *e = placeHeaderEdit(S(field), label, row, column, span, S("Edit_") + QLatin1String(field));
        m_editors << e;
        return e;
    };
    edit("YSDW", QStringLiteral("运输单位"), 3, 0, 2);
    placeHeaderWidget(QStringLiteral("运输工具"),
                      headerChoice(S("YSGJ"), {QStringLiteral("厢式货车"), QStringLiteral("保温箱"), QStringLiteral("冷藏箱"),
                                                QStringLiteral("冷藏车")}),
                      3, 3);
    edit("FHDD", QStringLiteral("发货地点"), 3, 5);
    edit("QYSJ", QStringLiteral("起运时间"), 4, 0, 2);
    edit("DHSJ", QStringLiteral("到货时间"), 4, 3);
    const QStringList same{QStringLiteral("相符"), QStringLiteral("不相符")};
    const QStringList good{QStringLiteral("合格"), QStringLiteral("不合格")};
    placeHeaderWidget(QStringLiteral("随货同行"), headerChoice(S("SHTX_JL"), same), 5, 0, 2);
    edit("SHTX_BZ", QStringLiteral("说明"), 5, 3, 3);
    placeHeaderWidget(QStringLiteral("运输工具检查"), headerChoice(S("YSGJ_JL"), good), 6, 0, 2);
    edit("YSGJ_BZ", QStringLiteral("说明"), 6, 3, 3);
    placeHeaderWidget(QStringLiteral("到货药品检查"), headerChoice(S("DHYP_JL"), good), 7, 0, 2);
    edit("DHYP_BZ", QStringLiteral("说明"), 7, 3, 3);
    placeHeaderEdit(S("BZ"), QStringLiteral("备注"), 8, 0, 6, S("Edit_BZ"));
    // The two temperature boxes are not bound to a header field, so their text reaches the bill
    // only through setTemperature(). The object names still follow the "Edit_" pattern, which
    // means focusField("QYWD") lands here and not in the grid column of the same name.
    Edit_WD1 = new QLineEdit(this);
    Edit_WD1->setObjectName(S("Edit_QYWD"));
    Edit_WD2 = new QLineEdit(this);
    Edit_WD2->setObjectName(S("Edit_DHWD"));
    placeHeaderWidget(QStringLiteral("起运温度"), Edit_WD1, 9, 0, 2);
    placeHeaderWidget(QStringLiteral("到货温度"), Edit_WD2, 9, 3);
    m_editors << Edit_WD1 << Edit_WD2;
    connect(Edit_WD1, &QLineEdit::editingFinished, this, &TFormCG_SHD::Edit_WD1Exit);
    connect(Edit_WD2, &QLineEdit::editingFinished, this, &TFormCG_SHD::Edit_WD2Exit);
    // No row refills these boxes, so they are emptied here when the number changes and no bill is
    // open.
    connect(&model(), &BillModel::numberTextChanged, this, [this] {
        if (!model().isOpen()) {
            Edit_WD1->clear();
            Edit_WD2->clear();
        }
    });
    (void)grid;
    build({QStringLiteral("采购订货单(&D)"), QStringLiteral("时空软件上游企业出库单(&S)"), QStringLiteral("电子监管网上游企业出库单(&U)")});
}

// The numbers are positions in the list given to build(). They are not shared with the acceptance,
// whose list has one more entry: the upstream bill is 1 here and 2 there.
void TFormCG_SHD::sourceChosen(int item)
{
    switch (item) {
    case 0: m_note->takeOverOrder(); break;
    case 1: m_note->takeOverUpstreamBill(); break;
    case 2: m_note->takeOverSupervisionCodes(); break;
    default: break;
    }
}

void TFormCG_SHD::updateControls() { TFormReceivingBase::updateControls(); }

void TFormCG_SHD::Edit_WD1Exit() { m_note->setTemperature(S("QYWD"), Edit_WD1->text()); }
void TFormCG_SHD::Edit_WD2Exit() { m_note->setTemperature(S("DHWD"), Edit_WD2->text()); }

// ---- the acceptance -----------------------------------------------------------------------

TFormCG_YSD::TFormCG_YSD(QWidget *parent)
    : TFormReceivingBase(PurchaseAcceptance::Kind(), S("TFormCG_YSD"), QStringLiteral("采购验收单"))
{
    setParent(parent);
    // The same object is kept under two types: the base works through m_note, and this window
    // calls the acceptance's own methods through m_acceptance.
    m_acceptance = new PurchaseAcceptance(model(), services(), BLL_2::SignedBy);
    setNote(m_acceptance);
    QGridLayout *grid = headerPanel();
    placeHeaderEdit(S("BZ"), QStringLiteral("备注"), 3, 0, 6, S("Edit_BZ"));
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    placeHeaderWidget(QStringLiteral("药品条码："), Edit_Codebar, 4, 0, 2);
    Label_YPMC = new QLabel(this);
    Label_YPMC->setObjectName(S("Label_YPMC"));
    grid->addWidget(Label_YPMC, 4, 3, 1, 3);
    m_editors << Edit_Codebar;

    // "当前行药品验收情况：" — the quality columns of the current line.
    auto *panel = new QWidget(this);
    panel->setObjectName(S("Panel_Quality"));
    auto *row = new QGridLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("当前行药品验收情况："), panel), 0, 0);
    int at = 0;
    const QStringList good{QStringLiteral("合格"), QStringLiteral("不合格")};
    const QStringList have{QStringLiteral("有"), QStringLiteral("无")};
    const struct {
        const char *field, *label;
        int choices; // 0 a number, 1 合格/不合格, 2 有/无
    } quality[] = {{"CY_SL", "抽样数量", 0}, {"CY_HG", "抽样合格数量", 0}, {"CY_WG", "抽样外观", 1},  {"CY_BZ", "抽样包装", 1},
                   {"CY_BQ", "抽样标签", 1}, {"CY_SMS", "抽样说明书", 2},  {"CY_HGZ", "合格证", 2}, {"JYBGS", "检验报告书", 2},
                   {"ZLZK", "质量状况", 1},  {"YSJL", "验收结论", 1}};
    // Each entry takes two grid columns, the label and then its box. JYBGS has index 7, so it goes
    // to row 1 with its label in column 5 and its box in column 6. The last box is in column 10,
    // which leaves 11 for the buttons.
    for (const auto &q : quality) {
        // Two rows of five after the caption.
        const int line = at / 5, column = 1 + (at % 5) * 2;
        ++at;
        row->addWidget(new QLabel(QString::fromUtf8(q.label), panel), line, column);
        const QString field = S(q.field);
        QWidget *box = nullptr;
        if (q.choices == 0) {
            auto *e = new QLineEdit(panel);
            e->setMaximumWidth(60);
            // The line is looked up when the signal arrives, not when the box is made, so one set
            // of boxes serves whichever line is current.
            connect(e, &QLineEdit::editingFinished, this, [this, e, field] {
                const int line = model().lines().currentRow();
                if (!m_filling && line >= 0 && !model().isAudited())
                    model().lines().edit(line, field, e->text());
            });
            box = e;
        } else {
            auto *c = new QComboBox(panel);
            c->setEditable(true);
            c->addItems(q.choices == 1 ? good : have);
            // Moving to another line sets the box's text and fires this signal too. Without the
            // m_filling test the refill would be treated as an edit of the line just entered.
            connect(c, &QComboBox::currentTextChanged, this, [this, field](const QString &text) {
                const int line = model().lines().currentRow();
                if (!m_filling && line >= 0 && !model().isAudited() && model().lines().value(line, field).toString() != text)
                    model().lines().edit(line, field, text);
            });
            box = c;
        }
        box->setObjectName(S("DB_") + field);
        row->addWidget(box, line, column + 1);
        m_quality.append({box, field});
        m_editors << box;
    }
    btSign = new QPushButton(QStringLiteral("签字"), panel);
    btSign->setObjectName(S("btSign"));
    btPicture = new QPushButton(QStringLiteral("图片"), panel);
    btPicture->setObjectName(S("btPicture"));
    row->addWidget(btSign, 0, 11);
    row->addWidget(btPicture, 1, 11);
    row->setColumnStretch(12, 1);
    // The picture button is left out on purpose of this list's rule: updateControls() enables it
    // by the presence of lines, so it also works on an audited bill.
    m_editors << btSign;
    if (auto *top = qobject_cast<QBoxLayout *>(QWidget::layout()))
        top->insertWidget(top->count() - 1, panel);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormCG_YSD::Edit_CodebarKeyPress);
    connect(btSign, &QPushButton::clicked, this, &TFormCG_YSD::btSignClick);
    connect(btPicture, &QPushButton::clicked, this, &TFormCG_YSD::btPictureClick);
    // The panel, the label and m_quality must exist by now, because build() ends by calling
    // refreshOwn(), which uses them all.
    build({QStringLiteral("采购订货单(&D)"), QStringLiteral("采购收货单(&S)"), QStringLiteral("时空软件上游企业出库单(&S)"),
           QStringLiteral("电子监管网上游企业出库单(&U)")});
}

void TFormCG_YSD::sourceChosen(int item)
{
    switch (item) {
    case 0: m_acceptance->takeOverOrder(); break;
    case 1: m_acceptance->takeOverNote(); break;
    case 2: m_acceptance->takeOverUpstreamBill(); break;
    case 3: m_acceptance->takeOverSupervisionCodes(); break;
    default: break;
    }
}

// Shows the current line's quality values, or blanks when there is no bill or no line. The row is
// also checked against the row count before it is read. The boxes are editable, so a stored value
// outside their lists is shown as it is.
void TFormCG_YSD::refreshOwn()
{
    if (!m_built || m_filling)
        return;
    m_filling = true;
    const BillRowSet &lines = model().lines();
    const int row = model().isOpen() ? lines.currentRow() : -1;
    const bool has = row >= 0 && row < lines.rowCount();
    Label_YPMC->setText(has ? lines.value(row, S("YPMC")).toString() : QString());
    for (const auto &[box, field] : m_quality) {
        const QString text = has ? lines.value(row, field).toString() : QString();
        if (auto *c = qobject_cast<QComboBox *>(box))
            c->setCurrentText(text);
        else if (auto *e = qobject_cast<QLineEdit *>(box))
            e->setText(text);
    }
    m_filling = false;
}

void TFormCG_YSD::updateControls()
{
    TFormReceivingBase::updateControls();
    if (m_built)
        btPicture->setEnabled(model().isOpen() && model().lines().rowCount() > 0);
}

void TFormCG_YSD::Edit_CodebarKeyPress()
{
    if (!model().isOpen())
        return;
    // Enter on an empty box moves on like Tab. After any other result the box is cleared and keeps
    // the focus, ready for the next barcode.
    if (m_acceptance->barcodeEntered(Edit_Codebar->text()) == PurchaseAcceptance::BoxResult::Empty) {
        focusNextChild();
        return;
    }
    Edit_Codebar->clear();
}

void TFormCG_YSD::btSignClick()
{
    // A value still being typed in a cell has to reach the lines before the note signs them.
    commitEdits();
    m_acceptance->signSecond();
}

void TFormCG_YSD::btPictureClick()
{
    commitEdits();
    QString readOnly;
    // False means there is nothing to show, and the dialog is not built. Otherwise readOnly has
    // been filled in by the note and is handed on with its pictures.
    if (!m_acceptance->openPictures(readOnly))
        return;
    TFormGSP_CheckPic dialog(this, readOnly, m_acceptance->pictures());
    dialog.exec();
}
