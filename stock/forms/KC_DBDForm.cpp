/*
 * Builds the transfer bill window on top of BillFormBase, adding header combos, line columns, a
 * barcode box and a copy menu, and leaves the transfer rules to StockTransfer. Input reaches
 * model() through chosen(), the grid and the barcode box; the model's signals then run
 * refreshOwnControls(), which reloads department-dependent lists and ends in updateControls().
 * m_filling marks changes made by code so that they are not taken for the user's, and m_built
 * holds the refresh back until the widgets exist. The second constructor turns the same window
 * into the review of one numbered bill.
 */
#include "forms/KC_DBDForm.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "IniFile.h"
#include "Rights.h"
#include "StockBills.h"
#include "StockPosting.h"
#include "StockTransfer.h"
#include "BarcodeBoxEntry.h"
#include "SourceBillList.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/KC_BillForm.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/CX_CKDJForm.h"
#include "forms/Kc006Form.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"
#include "forms/SignForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
// An unknown code gives index -1, which leaves the box blank instead of showing a wrong entry.
void setCombo(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }

// The batch pick-list of the sending warehouse for a line's drug.
bool chooseBatch(BillModel &bill, int row, StockTransfer::ChosenBatch &chosen)
{
    // Narrowed to the sending warehouse in DCCKBM. If nothing is chosen the function returns false
    // and leaves `chosen` as it was.
    TChoiceSCPH rec;
    rec.CKBM = bill.header().text(S("DCCKBM"));
    if (!DMForm::ChooseBatch(rec, StockBills::StockDepartment(bill), bill.lines().value(row, S("YPBM")).toString().trimmed(),
                             S("DBD"), Db::toDateTime(bill.header().value(0, S("RQ"))).date(), true))
        return false;
    // Filled by position, so this order must match the members of ChosenBatch.
    chosen = {rec.SCPH, rec.SCRQ, rec.YXQZ, rec.DWBM, rec.DWMC, rec.HWBH, rec.CBJJ};
    return true;
}

// One column of the line grid. `button` gives the cell an edit button, whose click buildGrid()
// passes on by field name.
struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
    bool button;
};
// The array order is the order on screen. buildGrid() leaves some entries out: the four cost
// fields for users who may not see them, and FHSL always.
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false, false},        {"YPBM", "药品编码", 90, true, true},    {"YPTM", "药品条码", 100, false, false},
    {"YPMC", "药品名称", 150, false, false}, {"YPGG", "规格", 90, false, false},      {"JXMC", "剂型", 50, false, false},
    {"SCCJ", "生产厂家", 120, false, false}, {"SCPH", "生产批号", 80, true, true},   {"SCRQ", "生产日期", 80, false, false},
    {"YXQZ", "有效期至", 80, false, false},  {"JLDW", "单位", 40, false, false},      {"SL", "数量", 70, true, true},
    {"JS", "整件数", 60, true, false},       {"SS", "散装数", 60, true, false},       {"DJ", "调拨价", 60, true, false},
    {"JE", "调拨金额", 70, true, false},     {"DBCB", "调拨成本", 70, false, false},  {"DBCE", "调拨差额", 70, false, false},
    {"HWBH", "货位编号", 70, false, false},  {"FHSL", "复核数量", 70, false, false}};

} // namespace

TFormKC_DBD::TFormKC_DBD(QWidget *parent) : BillFormBase(StockTransfer::Kind(), S("TFormKC_DBD"), parent)
{
    setWindowTitle(S("调拨单"));
    InstallStockBillServices();
    // Lets StockTransfer open the batch list during entry without knowing this window. The hook is
    // shared, and each window sets the same function.
    StockTransfer::EntryBatchChooser() = chooseBatch;
    const QString remembered = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("DBD"), S("SYJG"), S("成本价")) : S("成本价");
    // A user without the YJDB right gets the cost price caption whatever was remembered; others
    // get the caption stored when such a window was last closed. It is put on the model as a
    // property, before any bill is opened here.
    model().setProperty("priceCaption", DMForm::LacksOtherRight(false, S("YJDB")) ? S("成本价") : remembered);
    buildHeader();
    buildGrid();
    try {
        DMForm::OpenHotKeys(S("DBD"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    auto *tbCK = addToolButton(S("tbCK"), S("参考[&K]"));
    auto *menu = new QMenu(tbCK);
    // Adds one entry to the copy menu. The kind is held by value in the slot, and copyFrom()
    // builds the table name from it: RKD becomes RKD_ZB.
    const auto source = [this, menu](const char *name, const char *caption, const char *kind) {
        QAction *a = menu->addAction(S(caption));
        a->setObjectName(S(name));
        connect(a, &QAction::triggered, this, [this, k = S(kind)] { copyFrom(k); });
    };
    source("PopupMenu1_RKD", "入库单(&R)", "RKD");
    source("PopupMenu1_DBD", "调拨单(&D)", "DBD");
    source("PopupMenu1_BHD", "补货单(&B)", "BHD");
    tbCK->setMenu(menu);
    tbCK->setPopupMode(QToolButton::InstantPopup);
    auto *tbSZBL = addToolButton(S("tbSZBL"), S("表栏[&B]"));
    auto *tbHotKey = addToolButton(S("tbHotKey"), S("热键[&H]"));
    auto *tbExit = addToolButton(S("tbExit"), S("退出[&E]"));
    connect(tbExit, &QToolButton::clicked, this, [this] { DMForm::CloseForm(this); });
    connect(tbSZBL, &QToolButton::clicked, this, &TFormKC_DBD::tbSZBLClick);
    connect(tbHotKey, &QToolButton::clicked, this, &TFormKC_DBD::tbHotKeyClick);
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormKC_DBD::DBGridEh1DblClick);
    // Both signals are needed: stateChanged for the bill's state, dataChanged for header values
    // set by the rules rather than through the combos.
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    // Set only now that all combos exist. Until then refreshOwnControls() returns at once and
    // updateControls() stops after the base class's part.
    m_built = true;
    refreshOwnControls();
    updateControls();
}

TFormKC_DBD::TFormKC_DBD(QWidget *parent, const QString &billId) : TFormKC_DBD(parent)
{
    // Comes before openNumber(), so that the bill is loaded with review mode already on.
    model().setReviewMode(true);
    setWindowTitle(windowTitle() + S("复核 ( 单号: ") + billId + S(" )"));
    if (FormDM->GlobalSettings.FH_NEED)
        addLineColumn(S("FHSL"), S("复核数量"), 70, false, false);
    // The panel is built before the bill is opened, so its connections are in place when the lines
    // arrive and showReviewOfLine() fills it.
    buildReviewPanel();
    model().openNumber(billId);
    // The review prints the bill under review from the voucher button.
    letVoucherButtonPrint(S("打印凭证(&D)"));
}

TFormKC_DBD::~TFormKC_DBD() = default;

void TFormKC_DBD::buildReviewPanel()
{
    QGridLayout *grid = headerPanel();
    // The next free row, so the panel lands below everything the base class and buildHeader()
    // placed.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(S("当前行药品复核情况："), this), row, 0);
    auto *strip = new QHBoxLayout;
    grid->addLayout(strip, row, 1, 1, -1);
    // Each pair gives a line field and its caption. The box and its field go into m_review, from
    // which showReviewOfLine() fills them again; a further verdict needs only another pair here.
    for (const auto &[field, caption] : {std::pair{"BZQK", "包装情况"}, std::pair{"ZLZK", "质量状况"}, std::pair{"FHJL", "复核结论"}}) {
        auto *box = new QComboBox(this);
        box->setObjectName(S("DBComboBox_") + S(field));
        box->addItems({S("合格"), S("不合格")});
        strip->addWidget(new QLabel(S(caption), this));
        strip->addWidget(box);
        m_review << qMakePair(S(field), box);
        // `activated` comes only from a choice by the user, not from setCurrentIndex(). The choice
        // is written to the line that is current at that moment, and an audited bill is left
        // alone.
        connect(box, &QComboBox::activated, this, [this, box, f = S(field)] {
            const int line = model().lines().currentRow();
            if (!m_filling && line >= 0 && !model().isAudited())
                model().lines().setValue(line, f, box->currentText());
        });
    }
    strip->addWidget(new QLabel(S("复核人二"), this));
    lbFHR2 = new QLabel(this);
    lbFHR2->setObjectName(S("lbFHR2"));
    strip->addWidget(lbFHR2);
    auto *btSign = new QPushButton(S("签字"), this);
    btSign->setObjectName(S("btSign"));
    auto *btAllPassed = new QPushButton(S("全部合格(&H)"), this);
    btAllPassed->setObjectName(S("btAllPassed"));
    auto *btScan = new QPushButton(S("扫码复核(&F)"), this);
    btScan->setObjectName(S("btScan"));
    strip->addWidget(btSign);
    strip->addWidget(btAllPassed);
    strip->addWidget(btScan);
    connect(btScan, &QPushButton::clicked, this, &TFormKC_DBD::btScanClick);
    strip->addStretch();
    connect(btSign, &QPushButton::clicked, this, &TFormKC_DBD::btSignClick);
    connect(btAllPassed, &QPushButton::clicked, this, &TFormKC_DBD::btAllPassedClick);
    BillRowSet &lines = model().lines();
    // The panel shows one line, so it has to follow changed values, a reloaded bill and a move to
    // another row; each has its own signal.
    connect(&lines, &QAbstractItemModel::dataChanged, this, [this] { showReviewOfLine(); });
    connect(&lines, &QAbstractItemModel::modelReset, this, [this] { showReviewOfLine(); });
    connect(lineGrid()->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showReviewOfLine(); });
}

// Copies the current line's verdicts into the panel. With no current line the boxes are blank and
// disabled.
void TFormKC_DBD::showReviewOfLine()
{
    const BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    m_filling = true;
    for (const auto &[field, box] : m_review) {
        // A stored text that is neither of the two entries gives -1, so a line not yet judged
        // shows a blank box rather than a pass.
        box->setCurrentIndex(row >= 0 ? box->findText(lines.value(row, field).toString()) : -1);
        box->setEnabled(row >= 0 && !model().isAudited());
    }
    if (lbFHR2)
        lbFHR2->setText(row >= 0 ? lines.value(row, S("FHR2")).toString() : QString());
    m_filling = false;
}

// Signs the current line only. The signer is checked for the review post in the bill's stock
// department, and of the returned code and name the line keeps just the name.
void TFormKC_DBD::btSignClick()
{
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    if (!model().isOpen() || model().isAudited() || row < 0)
        return;
    QString code, name;
    if (BLL_2::SignedBy(StockBills::StockDepartment(model()), S("复核岗"), code, name))
        lines.setValue(row, S("FHR2"), name);
}

// Passes every line at once, overwriting verdicts already given, including failed ones. The second
// reviewer's name in FHR2 is not touched.
void TFormKC_DBD::btAllPassedClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    BillRowSet &lines = model().lines();
    // The program's working date goes before the computer's. The null time makes it midnight, so
    // FHRQ holds a plain date.
    const QDateTime today(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(), QTime());
    for (int row = 0; row < lines.rowCount(); ++row) {
        for (const char *f : {"BZQK", "ZLZK", "FHJL"})
            lines.setValue(row, S(f), S("合格"));
        lines.setValue(row, S("FHRQ"), today);
    }
}

void TFormKC_DBD::buildHeader()
{
    QGridLayout *grid = headerPanel();
    int row = grid->rowCount();
    // Puts the label in the given column and the box in the one to its right: column 2 means label
    // in 2, box in 3. The callers therefore step by two.
    const auto combo = [this, grid](const char *name, const char *label, int r, int column) {
        auto *box = new QComboBox(this);
        box->setObjectName(S(name));
        grid->addWidget(new QLabel(S(label), this), r, column);
        grid->addWidget(box, r, column + 1);
        return box;
    };
    DBLookupComboboxEh_DCBM = combo("DBLookupComboboxEh_DCBM", "调出部门", row, 0);
    DBLookupComboboxEh_DCCK = combo("DBLookupComboboxEh_DCCK", "调出仓库", row, 2);
    DBLookupComboboxEh_JBR = combo("DBLookupComboboxEh_JBR", "库管员", row, 4);
    ++row;
    DBLookupComboboxEh_DRBM = combo("DBLookupComboboxEh_DRBM", "调入部门", row, 0);
    DBLookupComboboxEh_DRCK = combo("DBLookupComboboxEh_DRCK", "调入仓库", row, 2);
    DBComboBox_JG = combo("DBComboBox_JG", "适用价格", row, 4);
    DBComboBox_JG->addItems(StockTransfer::PriceCaptions());
    addHeaderEdit(S("BZ"), S("备注"), S("Edit_BZ"));
    // Read again, because addHeaderEdit() above may have added a row to the grid.
    row = grid->rowCount();
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    grid->addWidget(new QLabel(S("药品条码："), this), row, 0);
    grid->addWidget(Edit_Codebar, row, 1);
    DBLookupComboboxEh_LB = new QComboBox(this);
    DBLookupComboboxEh_LB->setObjectName(S("DBLookupComboboxEh_LB"));
    grid->addWidget(DBLookupComboboxEh_LB, row, 3);
    lbMessage = new QLabel(this);
    lbMessage->setObjectName(S("lbMessage"));
    lbMessage->setStyleSheet(S("color: red; font-weight: bold;"));
    grid->addWidget(lbMessage, row, 5);
    btALL = new QPushButton(S("全部调拨(&V)"), this);
    btALL->setObjectName(S("btALL"));
    grid->addWidget(btALL, row, 4);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormKC_DBD::Edit_CodebarKeyPress);
    connect(btALL, &QPushButton::clicked, this, &TFormKC_DBD::btALLClick);
    connect(DBComboBox_JG, &QComboBox::activated, this, &TFormKC_DBD::DBComboBox_JGClick);

    // A failed query is reported once and the window still opens; lists that were not reached stay
    // empty.
    try {
        DMForm::OpenDepartments(m_sendingDepartments, false, true);
        DMForm::OpenDepartments(m_receivingDepartments, false, false);
        DMForm::IndentTree(m_categories, S("select * from BM_YPLB where QY_FLAG='T' order by BM"), {}, S("ALL"));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    fillCombo(DBLookupComboboxEh_DCBM, m_sendingDepartments);
    fillCombo(DBLookupComboboxEh_DRBM, m_receivingDepartments);
    fillCombo(DBLookupComboboxEh_LB, m_categories);
    // "%" stands for all categories here. If the list has no such entry the box goes blank, and
    // btALLClick() falls back to "%" itself.
    setCombo(DBLookupComboboxEh_LB, S("%"));
    connect(DBLookupComboboxEh_DCBM, &QComboBox::activated, this,
            [this] { chosen(DBLookupComboboxEh_DCBM, S("DCBMBM"), S("DCBMMC")); });
    connect(DBLookupComboboxEh_DCCK, &QComboBox::activated, this,
            [this] { chosen(DBLookupComboboxEh_DCCK, S("DCCKBM"), S("DCCKMC")); });
    connect(DBLookupComboboxEh_DRCK, &QComboBox::activated, this,
            [this] { chosen(DBLookupComboboxEh_DRCK, S("DRCKBM"), S("DRCKMC")); });
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this,
            [this] { chosen(DBLookupComboboxEh_JBR, S("JBRBM"), S("JBRMC")); });
    // The only combo with a second step: the department must already be in the header when
    // StockTransfer reacts to it. The flag tells whether this user may change the price, read from
    // the state of the price box.
    connect(DBLookupComboboxEh_DRBM, &QComboBox::activated, this, [this] {
        chosen(DBLookupComboboxEh_DRBM, S("DRBMBM"), S("DRBMMC"));
        if (model().isOpen() && !model().isAudited())
            StockTransfer::ReceivingDepartmentChosen(model(), DBComboBox_JG->isEnabled());
    });
}

void TFormKC_DBD::buildGrid()
{
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    // With ALLOW_FKC set, production and expiry date can be typed into the line; otherwise they
    // stay read-only.
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    const bool seesCost = !DMForm::LacksOtherRight(false, S("SEE_CB"));
    for (const LineColumn &c : kColumns) {
        const QString field = S(c.field);
        const bool cost = field == QLatin1String("DJ") || field == QLatin1String("JE") || field == QLatin1String("DBCB")
                          || field == QLatin1String("DBCE");
        // Cost columns are not merely hidden but never added, so other code must not count on DJ,
        // JE, DBCB or DBCE being in the grid.
        if (cost && !seesCost)
            continue;
        if (field == QLatin1String("FHSL"))
            continue; // the review's own column
        const bool dates = field == QLatin1String("SCRQ") || field == QLatin1String("YXQZ");
        addLineColumn(field, S(c.title), c.width, c.editable || (dates && negative), c.button);
    }
    layout.setFooterShown(true);
    // Number, drug code and barcode stay in place while scrolling. None of these three is ever
    // skipped above.
    layout.setFrozenCount(3);
    layout.endUpdate();
    // Names the same four fields as the cost test in the loop; a new cost field has to be added in
    // both places.
    applyLineLayout(S("DBD"), S("[DJ][JE][DBCB][DBCE]"));
    // Goes by field name and not by column number, so columns can be moved or left out without a
    // click reaching the wrong handler. The numbers in the handlers' names play no part.
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        const QString field = lineButtonField(column, row);
        if (field == QLatin1String("YPBM"))
            DBGridEh1Columns1EditButtonClick();
        else if (field == QLatin1String("SCPH"))
            DBGridEh1Columns9EditButtonClick();
        else if (field == QLatin1String("SL"))
            DBGridEh1Columns13EditButtonClick();
    });
    // Totals are read from the header, not summed from the lines here. A zero amount is left blank
    // and 12.5 shows as 12.50, while the quantity is shown even when it is zero.
    const auto footers = [this] {
        const BillRowSet &h = model().header();
        if (h.rowCount() == 0) {
            showFooterTexts({});
            return;
        }
        const auto money = [&h](const char *f) {
            const double v = h.value(0, S(f)).toDouble();
            return v == 0 ? QString() : QString::number(v, 'f', 2);
        };
        showFooterTexts({{S("YPBM"), S("合  计")},
                         {S("SL"), QString::number(h.value(0, S("ZSL")).toDouble(), 'f', FormDM->GlobalSettings.QuantityDecimals)},
                         {S("JE"), money("ZJE")},
                         {S("DBCB"), money("ZCB")},
                         {S("DBCE"), money("ZCE")}});
    };
    // dataChanged covers totals that move while lines are edited, modelReset a bill that is opened
    // or closed, where the header may have no row.
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, footers);
    connect(&model().header(), &QAbstractItemModel::modelReset, this, footers);
}

// Shows the name MC and keeps the code BM as item data, which setCombo() searches. Adding to an
// empty box selects its first entry, so the right code has to be set afterwards, as the callers
// here do.
void TFormKC_DBD::fillCombo(QComboBox *box, RowSetModel &rows)
{
    // The earlier value is put back instead of false, because refreshOwnControls() calls this with
    // the flag already set and still needs it on return.
    const bool filling = m_filling;
    m_filling = true;
    box->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, S("MC")).toString().trimmed(), rows.value(r, S("BM")));
    m_filling = filling;
}

// Takes a choice from a combo into the header: the code from the item data, the name from the
// text. Ignored while lists are being filled and on a closed or audited bill.
void TFormKC_DBD::chosen(QComboBox *box, const QString &codeField, const QString &nameField)
{
    if (m_filling || !model().isOpen() || model().isAudited())
        return;
    model().header().edit(0, codeField, box->currentData().toString());
    model().header().setValue(0, nameField, box->currentText().trimmed());
    // The keeper list belongs to the sending department, so choosing a department there clears the
    // keeper. Changing the receiving one leaves him.
    if (codeField == QLatin1String("DCBMBM")) {
        model().header().setValue(0, S("JBRBM"), QVariant());
        model().header().setValue(0, S("JBRMC"), QVariant());
    }
}

void TFormKC_DBD::refreshOwnControls()
{
    // Also stops recursion: the setValue() calls below fire dataChanged, which is connected to
    // this very method.
    if (m_filling || !m_built)
        return;
    m_filling = true;
    BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const bool editable = open && !model().isAudited();
    // Brings one side of the transfer up to date: department, warehouse list, warehouse. `keepers`
    // is true for the sending side alone, whose department also decides the list of keepers.
    const auto side = [&](QComboBox *department, QComboBox *warehouse, RowSetModel &warehouses, const char *deptField,
                          const char *deptName, const char *whField, const char *whName, bool keepers) {
        const QString code = open ? h.value(0, S(deptField)).toString() : QString();
        setCombo(department, code);
        // A department proposed by the new bill, not chosen, still needs its name on the bill.
        if (editable && !code.isEmpty() && department->currentIndex() >= 0
            && h.value(0, S(deptName)).toString() != department->currentText().trimmed())
            h.setValue(0, S(deptName), department->currentText().trimmed());
        // The property remembers the department whose lists are loaded. A header change that
        // leaves the code alone, such as a new total, therefore runs no query.
        if (department->property("department").toString() != code) {
            department->setProperty("department", code);
            // Emptied first, so a failed query leaves no warehouses of the previous department on
            // offer. As the code is already noted, the query is not repeated at each later change.
            warehouses.load({});
            try {
                if (!code.isEmpty()) {
                    // Warehouses are looked up under the stock department that belongs to the
                    // code, keepers under the code itself.
                    DMForm::OpenWarehouses(warehouses, StockPosting::StockDepartment(FormDM->MainConnection, code));
                    if (keepers)
                        DMForm::OpenEmployees(m_employees, code, S("库管岗"));
                }
            } catch (const Db::Error &) {
            }
            fillCombo(warehouse, warehouses);
            if (keepers)
                fillCombo(DBLookupComboboxEh_JBR, m_employees);
            // A department with a single warehouse leaves nothing to choose, so it is filled in,
            // replacing a different one. With two or more the user has to pick. This happens only
            // when the list was just reloaded and the bill can be edited.
            if (editable && warehouses.rowCount() == 1 && h.value(0, S(whField)).toString() != warehouses.value(0, S("BM")).toString()) {
                h.setValue(0, S(whField), warehouses.value(0, S("BM")));
                h.setValue(0, S(whName), warehouses.value(0, S("MC")));
            }
        }
        // Comes after the automatic choice, so that the box shows the warehouse just written.
        setCombo(warehouse, open ? h.value(0, S(whField)).toString() : QString());
    };
    side(DBLookupComboboxEh_DCBM, DBLookupComboboxEh_DCCK, m_sendingWarehouses, "DCBMBM", "DCBMMC", "DCCKBM", "DCCKMC", true);
    side(DBLookupComboboxEh_DRBM, DBLookupComboboxEh_DRCK, m_receivingWarehouses, "DRBMBM", "DRBMMC", "DRCKBM", "DRCKMC", false);
    const QString keeper = open ? h.value(0, S("JBRBM")).toString() : QString();
    // A keeper on the bill who is not in the department's list is added under his stored name;
    // otherwise the box would be blank although the bill names one.
    if (!keeper.isEmpty() && DBLookupComboboxEh_JBR->findData(keeper) < 0)
        DBLookupComboboxEh_JBR->addItem(h.value(0, S("JBRMC")).toString(), keeper);
    setCombo(DBLookupComboboxEh_JBR, keeper);
    if (open)
        DBComboBox_JG->setCurrentText(h.value(0, S("SYJG")).toString());
    // Where the goods are on their way to the receiving side.
    const bool shown = open && !model().isNew() && FormDM->GlobalSettings.QR_DBD;
    // Shown only for an open bill that is no longer new, and only with QR_DBD set.
    lbMessage->setVisible(shown);
    lbMessage->setText(shown ? S("【") + StockTransfer::StateText(h, 0) + S("】") : QString());
    m_filling = false;
    // Last, because the header values written above may have changed what can be enabled.
    updateControls();
}

void TFormKC_DBD::updateControls()
{
    // The base class has to go first: the rules below tighten its result, and in the other order
    // it could enable the audit button again.
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    for (QWidget *w : std::initializer_list<QWidget *>{DBLookupComboboxEh_DCBM, DBLookupComboboxEh_DCCK, DBLookupComboboxEh_DRBM,
                                                       DBLookupComboboxEh_DRCK, DBLookupComboboxEh_JBR, Edit_Codebar, btALL,
                                                       DBLookupComboboxEh_LB})
        w->setEnabled(editable);
    // Takes an editable bill and the YJDB right. Other methods read this box's enabled state to
    // learn whether the user may set prices.
    DBComboBox_JG->setEnabled(editable && !DMForm::LacksOtherRight(false, S("YJDB")));
    // A transfer to be reviewed is audited only in its review.
    if (FormDM->GlobalSettings.FH_NEED && !model().reviewMode())
        if (auto *ok = findChild<QPushButton *>(S("btOK")))
            ok->setEnabled(false);
}

// The box is enabled only on an editable bill for a user with the price right, so neither is
// tested again here.
void TFormKC_DBD::DBComboBox_JGClick()
{
    if (m_filling)
        return;
    StockTransfer::SetPriceCaption(model(), DBComboBox_JG->currentText(), true);
}

// One box takes four kinds of entry, tried in turn: quantity, price, trace code, and otherwise a
// drug. The order matters, since the drug lookup accepts whatever text is left over.
void TFormKC_DBD::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text().trimmed();
    // Cleared before the entry is handled, so the next scan starts with an empty box even after an
    // early return or an error.
    Edit_Codebar->clear();
    if (!model().isOpen())
        return;
    // Enter in an empty box moves on like Tab.
    if (text.isEmpty()) {
        focusNextChild();
        return;
    }
    if (!model().controls().editable)
        return;
    BillRowSet &lines = model().lines();
    int row = lines.currentRow();
    try {
        if (DMForm::IsQuantityEntry(text)) {
            // The first character only marks the text as a quantity and is dropped: a marker
            // followed by 12 writes 12. Without a current line the entry is ignored.
            if (row >= 0)
                lines.edit(row, S("SL"), text.mid(1));
            return;
        }
        // For a user who may not set prices the text is not taken as a price and goes on to the
        // tests below.
        if (DMForm::IsPriceEntry(text) && DBComboBox_JG->isEnabled()) {
            if (row >= 0)
                lines.edit(row, S("DJ"), text.toDouble());
            return;
        }
        if (DMForm::IsTraceCode(text)) {
            StockTransfer::EnterTraceCode(model(), text, StockTransfer::TraceCodeLookup());
            return;
        }
        // A barcode the drug's barcodes know gives its code; any other text is looked up as typed.
        const QString drug = BLL_2::DrugCodeOfBarcode(text);
        // Reuses the current line while it has no drug code; otherwise a line is appended, so a
        // scan never overwrites a drug already entered.
        if (row < 0 || !lines.value(row, S("YPBM")).toString().isEmpty())
            row = model().appendLine();
        // A negative row means that no line could be added, and the entry is dropped.
        if (row >= 0) {
            lines.setCurrentRow(row);
            lines.edit(row, S("YPBM"), drug.isEmpty() ? text : drug);
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormKC_DBD::DBGridEh1Columns9EditButtonClick()
{
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    if (!model().controls().editable || row < 0)
        return;
    const QString drug = lines.value(row, S("YPBM")).toString().trimmed();
    // Batches are listed per drug, so a line without one sends the user back to the drug cell.
    if (drug.isEmpty()) {
        FormDM->prompter().warn(S("请先填写[药品编码]！"), S("提示："));
        focusLineField(S("YPBM"));
        return;
    }
    // Only lines whose CB is "A" are kept by batch; for others the button does nothing.
    if (lines.value(row, S("CB")).toString() != QLatin1String("A"))
        return;
    StockTransfer::ChosenBatch chosen;
    if (chooseBatch(model(), row, chosen))
        StockTransfer::TakeBatch(model(), row, chosen);
}

// Copies the lines of an earlier bill into this one. All four departments and warehouses must be
// filled first, and the first one missing is named and ends the attempt.
void TFormKC_DBD::copyFrom(const QString &source)
{
    if (!model().controls().editable)
        return;
    BillRowSet &h = model().header();
    for (const auto &[field, caption] : {std::pair{"DCBMBM", "调出部门"}, std::pair{"DCCKBM", "调出仓库"},
                                         std::pair{"DRBMBM", "调入部门"}, std::pair{"DRCKBM", "调入仓库"}})
        if (h.text(S(field)).trimmed().isEmpty()) {
            FormDM->prompter().warn(S("请先填写[") + S(caption) + S("]！"), S("提示："));
            return;
        }
    const bool replenishment = source == QLatin1String("BHD");
    // A replenishment list is the receiving department's; its goods still leave the sending one.
    const QString department = StockPosting::StockDepartment(FormDM->MainConnection, h.text(replenishment ? S("DRBMBM") : S("DCBMBM")));
    const QString table = source + S("_ZB");
    const QString caption = source == QLatin1String("RKD") ? S("采购入库单") : replenishment ? S("销售补货单") : S("调拨单");
    try {
        RowSetModel list;
        // The list needs its columns described for the source table before the dialog can show
        // bills in it.
        SourceBillList::describeColumns(list, table);
        TFormCX_CKDJ dialog(this, department, QString(), table, caption, &list, 1);
        dialog.exec();
        // No selected number means that the dialog was left without a choice, and the bill stays
        // as it is.
        if (dialog.SelectedBillId.isEmpty())
            return;
        StockTransfer::CopyLines(model(), source, dialog.SelectedBillId);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// Searches the bill's lines with mode 2, where hot key 409 uses mode 0 for the ordinary search.
void TFormKC_DBD::btScanClick()
{
    if (model().isOpen())
        DMForm::SearchDrug(model().lines(), 2);
}

// Reads only, so it is allowed on an audited bill too. Hot key 404 comes here as well.
void TFormKC_DBD::DBGridEh1DblClick()
{
    const int row = model().lines().currentRow();
    if (!model().isOpen() || row < 0)
        return;
    DMForm::ShowDrugPicture(model().lines().value(row, S("YPBM")).toString().trimmed(), StockBills::StockDepartment(model()));
}

void TFormKC_DBD::tbSZBLClick()
{
    editLineColumns();
    // The review quantity shows only in a review that needs it.
    GridLayout &layout = lineGrid()->gridLayout();
    // The visibility is set again after the column dialog, which may have changed it. The column
    // is missing from an ordinary transfer, where the index is negative and there is nothing to
    // do.
    const int review = layout.indexOfField(S("FHSL"));
    if (review >= 0) {
        GridLayout::Update update(layout);
        layout.column(review).visible = model().reviewMode() && FormDM->GlobalSettings.FH_NEED;
    }
}

// Passes the very table that keyPressEvent() searches, by address.
void TFormKC_DBD::tbHotKeyClick() { DMForm::EditHotKeys(S("DBD"), &m_keys); }

void TFormKC_DBD::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    // In a review none of this window's hot keys apply, so Delete-like or entry commands cannot
    // change the bill under review; the base class gets the key.
    if (command == 0 || model().reviewMode()) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    bool handled = true;
    // A known command that the bill's state forbids does nothing but still counts as handled, so
    // the key does not go on to the base class with another meaning.
    switch (command) {
    case 101: findChild<QLineEdit *>(S("Edit_ID"))->setFocus(); break;
    case 421: DMForm::EditPrintFormats(S("DJ"), S("DBD"), this); break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 404: if (open) DBGridEh1DblClick(); break;
    case 409: if (open) DMForm::SearchDrug(model().lines(), 0); break;
    case 102: if (editable) findChild<QWidget *>(S("DateTimePicker1"))->setFocus(); break;
    case 131: if (editable) DBLookupComboboxEh_DCBM->setFocus(); break;
    case 132: if (editable) DBLookupComboboxEh_DRBM->setFocus(); break;
    case 161: if (editable) DBLookupComboboxEh_JBR->setFocus(); break;
    case 301: if (editable) Edit_Codebar->setFocus(); break;
    case 352:
        // The remark box is looked up by the name buildHeader() gave it, and the focus moves only
        // if it is found and the bill can be edited.
        if (auto *remark = findChild<QWidget *>(S("Edit_BZ")); editable && remark)
            remark->setFocus();
        break;
    case 361: if (editable) focusLineField(S("YPBM")); break;
    case 402:
        // The cell gets the focus before the pick-list opens, so the user is back in the drug
        // column if the list is left without a choice.
        if (editable) {
            focusLineField(S("YPBM"));
            DBGridEh1Columns1EditButtonClick();
        }
        break;
    case 403:
        if (editable) {
            focusLineField(S("SCPH"));
            DBGridEh1Columns9EditButtonClick();
        }
        break;
    case 405: if (editable) DBGridEh1Columns13EditButtonClick(); break;
    case 410:
        if (editable && model().lines().currentRow() >= 0) {
            TFormKc006 dialog(this, model().lines().value(model().lines().currentRow(), S("YPBM")).toString(), QString());
            dialog.exec();
        }
        break;
    // Goes further than `editable`: the controls must also allow the audit, so the key cannot do
    // what the button would refuse.
    case 501: if (editable && model().controls().audit) btOKClick(); break;
    case 502: if (open && model().isAudited() && model().controls().unaudit) btNotOKClick(); break;
    // Removes the current line without asking; with no current line the key is only swallowed.
    case 801:
        if (editable && model().lines().currentRow() >= 0)
            model().lines().removeRow(model().lines().currentRow());
        break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

// Lets the user pick several drugs from the sending warehouse's stock. Unlike copyFrom(), it does
// not ask for the receiving warehouse, but the receiving department must be known.
void TFormKC_DBD::DBGridEh1Columns1EditButtonClick()
{
    if (!model().controls().editable)
        return;
    BillRowSet &h = model().header();
    for (const auto &[field, caption] : {std::pair{"DCBMBM", "调出部门"}, std::pair{"DCCKBM", "调出仓库"}, std::pair{"DRBMBM", "调入部门"}})
        if (h.text(S(field)).trimmed().isEmpty()) {
            FormDM->prompter().warn(S("请先填写[") + S(caption) + S("]！"), S("提示："));
            return;
        }
    TChoiceYP_KC rec;
    rec.DeptCode = StockBills::StockDepartment(model());
    rec.WarehouseCode = h.text(S("DCCKBM"));
    // The list shows the price the bill uses: the caption in SYJG is turned into its price field.
    rec.PriceColumn = StockTransfer::PriceFieldOf(h.text(S("SYJG")));
    rec.BillKind = S("DBD");
    // "0" permits several drugs at once, and the whole list of codes is handed on; the quantity is
    // what remains to be entered, so the focus goes there.
    rec.SingleSelect = S("0");
    QStringList codes;
    if (!DMForm::ChooseDrugsWithStock(rec, codes))
        return;
    StockBills::EnterChosenDrugs(model(), codes);
    focusLineField(S("SL"));
}

// Opens the trace codes of the current line, which only lines with JG "T" have. Drug and batch are
// asked for first, in that order.
void TFormKC_DBD::DBGridEh1Columns13EditButtonClick()
{
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    if (!model().controls().editable || row < 0 || lines.value(row, S("JG")).toString() != QLatin1String("T"))
        return;
    if (lines.value(row, S("YPBM")).toString().trimmed().isEmpty()) {
        FormDM->prompter().warn(S("请先填写[药品编码]！"), S("提示："));
        focusLineField(S("YPBM"));
        return;
    }
    // A missing batch matters only where CB is "A"; a line not kept by batch goes straight on to
    // its trace codes.
    if (BLL_2::WarnIf(lines.value(row, S("CB")).toString() == QLatin1String("A")
                          && lines.value(row, S("SCPH")).toString().trimmed().isEmpty(),
                      S("请先输入[生产批号]！"))) {
        focusLineField(S("SCPH"));
        return;
    }
    editLineTraceCodes();
}

// Fills the bill from the sending side's stock for the category chosen beside the button.
void TFormKC_DBD::btALLClick()
{
    if (!model().controls().editable)
        return;
    try {
        const QString category = DBLookupComboboxEh_LB->currentData().toString();
        // A box without a selection gives an empty code, which is widened to "%" so that it means
        // all categories.
        StockTransfer::FillFromStock(model(), category.isEmpty() ? S("%") : category);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormKC_DBD::closeEvent(QCloseEvent *event)
{
    // The base class decides first whether the window may close. The price caption is stored only
    // once the close is accepted, and the constructor reads it back for the next window.
    BillFormBase::closeEvent(event);
    if (event->isAccepted() && FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(S("DBD"), S("SYJG"), DBComboBox_JG->currentText());
}
