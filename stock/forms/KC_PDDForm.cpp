/*
 * Runs the editing window of one stocktaking bill on top of BillFormBase. The constructor builds
 * the header, grid and generation panel, connects the model's signals and then sets m_built; from
 * there a change in the bill header flows into refreshOwnControls(), which brings the combos in
 * line and ends in updateControls(). A choice by the user goes the other way: chosen() writes code
 * and name into the header. m_filling is the guard between the two directions. Generating,
 * selecting and zeroing lines is left to Stocktaking, while the form commits open edits beforehand
 * where needed and shows database errors.
 */
#include "forms/KC_PDDForm.h"

#include "BillGridDataSet.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "IniFile.h"
#include "OperationLog.h"
#include "StockBills.h"
#include "StockPosting.h"
#include "Stocktaking.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/KC_BillForm.h"
#include "forms/KC_PDDMissed.h"
#include "forms/KC_PDDPreparation.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
// Bracketed field names handed to applyLineLayout() along with the layout key; of the money
// columns, the stock amount KCJE is not in the list.
const QString kCostColumns = QStringLiteral("[DJ][JE]");
// A code that is not in the list gives index -1, so the combo goes blank instead of keeping the
// previous entry. Setting the index in code does not emit activated, so chosen() is not run by it.
void setCombo(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }

// One grid column. A column with `button` set also needs a branch in the editButtonClicked handler
// of buildGrid(), or its button does nothing.
struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
    bool button;
};
// The order here is the order in which buildGrid() adds the columns. It freezes three, so NB, YPBM
// and YPTM are the fixed ones; a new entry before YPTM would push that column out of the frozen
// part.
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false, false},         {"YPBM", "药品编码", 90, true, true},    {"YPTM", "药品条码", 100, false, false},
    {"YPMC", "药品名称", 150, false, false},  {"YPGG", "规格", 90, false, false},      {"JXMC", "剂型", 50, false, false},
    {"CDMC", "产地", 70, false, false},       {"SCCJ", "生产厂家", 120, false, false}, {"SCPH", "生产批号", 80, true, true},
    {"SCRQ", "生产日期", 80, true, false},    {"YXQZ", "有效期至", 80, true, false},   {"JLDW", "单位", 40, false, false},
    {"ZMSL", "帐面数量", 70, false, false},   {"SPSL", "实盘数量", 70, true, false},   {"SL", "盈亏数量", 70, false, false},
    {"DJ", "单价", 60, true, false},          {"JE", "盈亏金额", 70, true, false},     {"KCJE", "库存金额", 70, false, false},
    {"HWBH", "货位编号", 70, true, false},    {"FLAG", "选择", 40, true, false}};

} // namespace

TFormKC_PDD::TFormKC_PDD(QWidget *parent) : BillFormBase(Stocktaking::Kind(), S("TFormKC_PDD"), parent)
{
    setWindowTitle(S("盘点单"));
    TFormKC_Bill::installServices();
    // The chooser is reached through a reference shared outside this window, and each window
    // opened assigns it again. The lambda captures nothing, so it stays valid after the window is
    // gone. It takes warehouse, drug and date from the bill it is given, and a null string tells
    // the caller that no batch was chosen.
    Stocktaking::batchChooser() = [](BillModel &bill, int row) {
        TChoiceSCPH rec;
        rec.CKBM = bill.header().text(S("CKBM"));
        if (!DMForm::ChooseBatch(rec, StockBills::StockDepartment(bill), bill.lines().value(row, S("YPBM")).toString().trimmed(),
                                 S("PDD"), Db::toDateTime(bill.header().value(0, S("RQ"))).date(), true))
            return QString();
        return rec.SCPH;
    };
    buildHeader();
    buildGrid();
    buildPanel();
    try {
        DMForm::OpenHotKeys(S("PDD"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    // State changes, single header edits and a reload of the header arrive as three different
    // signals, and each has to bring the combos back in line with the bill.
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::modelReset, this, [this] { refreshOwnControls(); });
    m_deleteKey = new StockLineDeleteKey(model(), *lineGrid(), this);
    DMForm::WriteOperationLog(S("进入[") + windowTitle() + S("]"));
    // Until this is set, refreshOwnControls() returns at once and updateControls() stops after the
    // base part, so signals raised while building cannot touch widgets that do not exist yet. What
    // they skipped is made up by the calls that follow.
    m_built = true;
    refreshOwnControls();
    updateControls();
}

TFormKC_PDD::~TFormKC_PDD() = default;

void TFormKC_PDD::buildHeader()
{
    QGridLayout *grid = headerPanel();
    // Taken once before anything is added, because rowCount() grows with the first widget. The
    // three combos then share this row as label and box pairs in columns 0-1, 2-3 and 4-5.
    const int row = grid->rowCount();
    const auto combo = [this, grid](const char *name, const char *label, int r, int column) {
        auto *box = new QComboBox(this);
        box->setObjectName(S(name));
        grid->addWidget(new QLabel(S(label), this), r, column);
        grid->addWidget(box, r, column + 1);
        return box;
    };
    DBLookupComboboxEh_BM = combo("DBLookupComboboxEh_BM", "部  门", row, 0);
    DBLookupComboboxEh_CK = combo("DBLookupComboboxEh_CK", "仓  库", row, 2);
    DBLookupComboboxEh_JBR = combo("DBLookupComboboxEh_JBR", "库管员", row, 4);
    addHeaderEdit(S("BZ"), S("备注"), S("Edit_BZ"));
    CheckBox_Veryfy = new QCheckBox(S("[审核通过]时先验证[帐面数量]是否变化"), this);
    CheckBox_Veryfy->setObjectName(S("CheckBox_Veryfy"));
    // Ticked before the signal is connected, so SetVerifyBook() is called only when the box is
    // changed later.
    CheckBox_Veryfy->setChecked(true);
    grid->addWidget(CheckBox_Veryfy, grid->rowCount(), 0, 1, 4);
    connect(CheckBox_Veryfy, &QCheckBox::toggled, this, [this](bool on) { Stocktaking::SetVerifyBook(model(), on); });

    // A failed query is reported and the window still opens, with whatever the department list
    // holds by then.
    try {
        // Clinics keep no stock of their own to count.
        DMForm::OpenDepartments(m_departments, true, true);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    fillCombo(DBLookupComboboxEh_BM, m_departments);
    // The activated signal comes from a user's choice only, unlike currentIndexChanged, which
    // would also fire while the lists are being filled.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, [this] { chosen(DBLookupComboboxEh_BM, S("BMBM"), S("BMMC")); });
    connect(DBLookupComboboxEh_CK, &QComboBox::activated, this, [this] { chosen(DBLookupComboboxEh_CK, S("CKBM"), S("CKMC")); });
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this,
            [this] { chosen(DBLookupComboboxEh_JBR, S("JBRBM"), S("JBRMC")); });

    auto *top = new QHBoxLayout;
    grid->addLayout(top, grid->rowCount(), 0, 1, -1);
    const auto button = [this, top](const char *name, const char *caption) {
        auto *b = new QPushButton(S(caption), this);
        b->setObjectName(S(name));
        b->setAutoDefault(false);
        top->addWidget(b);
        return b;
    };
    BitBtn1 = button("BitBtn1", "全选");
    BitBtn2 = button("BitBtn2", "全撤");
    BitBtn3 = button("BitBtn3", "实盘数量置为零");
    top->addStretch();
    connect(BitBtn1, &QPushButton::clicked, this, &TFormKC_PDD::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKC_PDD::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormKC_PDD::BitBtn3Click);

    tbSZBL = addToolButton(S("tbSZBL"), S("表栏[&B]"));
    tbHotKey = addToolButton(S("tbHotKey"), S("热键[&H]"));
    sbLPYP = addToolButton(S("sbLPYP"), S("漏盘药品[&L]"));
    auto *exit = addToolButton(S("tbExit"), S("退出[&E]"));
    connect(exit, &QToolButton::clicked, this, [this] { DMForm::CloseForm(this); });
    connect(tbSZBL, &QToolButton::clicked, this, &TFormKC_PDD::tbSZBLClick);
    connect(tbHotKey, &QToolButton::clicked, this, &TFormKC_PDD::tbHotKeyClick);
    connect(sbLPYP, &QToolButton::clicked, this, &TFormKC_PDD::sbLPYPClick);
}

// Lays out the two ways to make lines side by side. The first works through the preparation list,
// so it has a button to edit that list and one to turn it into lines; the second needs no list and
// carries the filter controls that btGenerate2Click() reads.
void TFormKC_PDD::buildPanel()
{
    QGridLayout *grid = headerPanel();
    auto *panel = new QHBoxLayout;
    grid->addLayout(panel, grid->rowCount(), 0, 1, -1);
    auto *way1 = new QGroupBox(S("盘点方式一"), this);
    auto *w1 = new QHBoxLayout(way1);
    btPdzbb = new QPushButton(S("<1> 登记盘点准备表"), way1);
    btPdzbb->setObjectName(S("btPdzbb"));
    btGenerate1 = new QPushButton(S("<2> 根据盘点准备表生成盘点单明细"), way1);
    btGenerate1->setObjectName(S("btGenerate1"));
    w1->addWidget(btPdzbb);
    w1->addWidget(btGenerate1);
    auto *way2 = new QGroupBox(S("盘点方式二"), this);
    auto *w2 = new QHBoxLayout(way2);
    w2->addWidget(new QLabel(S("<1> 药品类别："), way2));
    DBLookupComboboxEh_LB = new QComboBox(way2);
    DBLookupComboboxEh_LB->setObjectName(S("DBLookupComboboxEh_LB"));
    w2->addWidget(DBLookupComboboxEh_LB);
    CheckBox_FKC = new QCheckBox(S("含负库存药品"), way2);
    CheckBox_FKC->setObjectName(S("CheckBox_FKC"));
    // Restored from the same ini key that closeEvent() writes; without an ini object the box
    // starts unticked.
    CheckBox_FKC->setChecked(FormDM->DefaultIni && FormDM->DefaultIni->ReadBool(S("PDD"), S("Show_FKC"), false));
    w2->addWidget(CheckBox_FKC);
    w2->addWidget(new QLabel(S("货位编号："), way2));
    Edit_HWBH = new QLineEdit(way2);
    Edit_HWBH->setObjectName(S("Edit_HWBH"));
    w2->addWidget(Edit_HWBH);
    btGenerate2 = new QPushButton(S("<2> 根据库存帐面数据生成盘点单明细"), way2);
    btGenerate2->setObjectName(S("btGenerate2"));
    w2->addWidget(btGenerate2);
    panel->addWidget(way1);
    panel->addWidget(way2, 1);
    for (QPushButton *b : {btPdzbb, btGenerate1, btGenerate2})
        b->setAutoDefault(false);
    connect(btPdzbb, &QPushButton::clicked, this, &TFormKC_PDD::btPdzbbClick);
    connect(btGenerate1, &QPushButton::clicked, this, &TFormKC_PDD::btGenerate1Click);
    connect(btGenerate2, &QPushButton::clicked, this, &TFormKC_PDD::btGenerate2Click);
    try {
        DMForm::IndentTree(m_categories, S("select * from BM_YPLB where QY_FLAG='T' order by BM"), {}, S("ALL"));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    fillCombo(DBLookupComboboxEh_LB, m_categories);
    // Preselects the entry whose code is "%". If the category query failed and there is no such
    // entry, nothing is selected, and btGenerate2Click() falls back to "%" by itself.
    setCombo(DBLookupComboboxEh_LB, S("%"));
}

// Builds the line columns from kColumns inside one beginUpdate/endUpdate pair, and applies the
// layout kept under PDD only afterwards, when the columns it refers to exist.
void TFormKC_PDD::buildGrid()
{
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const LineColumn &c : kColumns) {
        GridColumn &column = addLineColumn(S(c.field), S(c.title), c.width, c.editable, c.button);
        if (QLatin1String(c.field) == QLatin1String("FLAG"))
            column.checkBox = true;
    }
    layout.setFooterShown(true);
    layout.setFrozenCount(3);
    layout.endUpdate();
    applyLineLayout(S("PDD"), kCostColumns);
    // Lines grow by Down on the last line only; Insert does nothing here.
    lineGrid()->setRowAppender([this] { return appendBlankLine(); }, false);
    // The click is resolved to a field name instead of a fixed column number, so the right
    // pick-list opens wherever the column stands. The numbers in the handler names play no part.
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        const QString field = lineButtonField(column, row);
        if (field == QLatin1String("YPBM"))
            DBGridEh1Columns1EditButtonClick();
        else if (field == QLatin1String("SCPH"))
            DBGridEh1Columns8EditButtonClick();
    });
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormKC_PDD::DBGridEh1DblClick);
    // The totals are read from the header fields ZSL and ZJE, not summed from the lines here, so
    // the footer follows header signals. A zero total is shown as blank; with two quantity
    // decimals, 12.5 reads 12.50. Without a header row the footer is emptied.
    const auto footers = [this] {
        const BillRowSet &h = model().header();
        if (h.rowCount() == 0) {
            showFooterTexts({});
            return;
        }
        const double sl = h.value(0, S("ZSL")).toDouble();
        const double je = h.value(0, S("ZJE")).toDouble();
        showFooterTexts({{S("YPBM"), S("合计")},
                         {S("SL"), sl == 0 ? QString() : QString::number(sl, 'f', FormDM->GlobalSettings.QuantityDecimals)},
                         {S("JE"), je == 0 ? QString() : QString::number(je, 'f', 2)}});
    };
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, footers);
    connect(&model().header(), &QAbstractItemModel::modelReset, this, footers);
}

// Shows the trimmed MC and keeps BM untrimmed as item data, which setCombo() later matches by
// value. The previous state of m_filling is put back instead of false, because
// refreshOwnControls() calls this with the guard already up and needs it to stay up.
void TFormKC_PDD::fillCombo(QComboBox *box, RowSetModel &rows)
{
    const bool filling = m_filling;
    m_filling = true;
    box->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, S("MC")).toString().trimmed(), rows.value(r, S("BM")));
    m_filling = filling;
}

// Writes a user's choice to the bill. Choosing the entry the bill already has ends early, so
// picking the same warehouse again does not raise the question about deleting lines. On an audited
// bill nothing is written.
void TFormKC_PDD::chosen(QComboBox *box, const QString &codeField, const QString &nameField)
{
    if (m_filling || !model().isOpen() || model().isAudited())
        return;
    BillRowSet &h = model().header();
    const QString code = box->currentData().toString();
    if (code == h.value(0, codeField).toString())
        return;
    if (codeField == QLatin1String("CKBM") && model().lines().rowCount() > 0) {
        // The lines are of the old warehouse: they go, but only when the operator agrees.
        if (!FormDM->prompter().askYesNo(S("更换仓库将删除该盘点单的全部明细，您确信要更换仓库吗?"), S("提示："))) {
            // The combo already shows the warehouse the operator has just declined, so the refresh
            // sets it back to the one in the header.
            refreshOwnControls();
            return;
        }
        // Runs before the new code is written, while the header still names the warehouse the
        // lines belong to.
        Stocktaking::WarehouseChosen(model());
    }
    h.edit(0, codeField, code);
    h.setValue(0, nameField, box->currentText().trimmed());
    // Storekeepers are listed per department, so the one chosen for the old department is cleared
    // from the bill, both code and name.
    if (codeField == QLatin1String("BMBM")) {
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
    }
}

// Brings the combos and line formats in line with the open bill, or blanks the selections when
// there is none. It writes to the header itself in one case; m_filling makes the dataChanged
// signal of that write return at the top instead of recursing.
void TFormKC_PDD::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    m_filling = true;
    BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.value(0, S("BMBM")).toString() : QString();
    setCombo(DBLookupComboboxEh_BM, department);
    // The department last loaded is kept as a property on the combo, so the warehouse and
    // storekeeper queries run when the department changes and not on every header edit.
    if (DBLookupComboboxEh_BM->property("department").toString() != department) {
        DBLookupComboboxEh_BM->setProperty("department", department);
        // Emptied first, so that with no department, or when the query fails, the warehouses of
        // the previous department are not offered.
        m_warehouses.load({});
        try {
            if (!department.isEmpty()) {
                // Warehouses are looked up for the stock department that StockPosting derives from
                // the chosen one, while storekeepers are looked up for the chosen department
                // itself.
                DMForm::OpenWarehouses(m_warehouses, StockPosting::StockDepartment(FormDM->MainConnection, department));
                DMForm::OpenEmployees(m_employees, department, S("库管岗"));
            }
        } catch (const Db::Error &) {
        }
        fillCombo(DBLookupComboboxEh_CK, m_warehouses);
        fillCombo(DBLookupComboboxEh_JBR, m_employees);
        // The only warehouse of the department is the bill's (a new bill has no lines yet).
        if (open && !model().isAudited() && m_warehouses.rowCount() == 1 && model().lines().rowCount() == 0
            && h.value(0, S("CKBM")).toString() != m_warehouses.value(0, S("BM")).toString()) {
            // Has to come before the warehouse combo is set below, which then already shows the
            // filled-in code.
            h.setValue(0, S("CKBM"), m_warehouses.value(0, S("BM")));
            h.setValue(0, S("CKMC"), m_warehouses.value(0, S("MC")));
        }
    }
    setCombo(DBLookupComboboxEh_CK, open ? h.value(0, S("CKBM")).toString() : QString());
    const QString keeper = open ? h.value(0, S("JBRBM")).toString() : QString();
    // A bill may name a storekeeper who is not in the list loaded for the department. An entry is
    // added for him so the combo shows his name instead of going blank; the next fillCombo() drops
    // it again.
    if (!keeper.isEmpty() && DBLookupComboboxEh_JBR->findData(keeper) < 0)
        DBLookupComboboxEh_JBR->addItem(h.value(0, S("JBRMC")).toString(), keeper);
    setCombo(DBLookupComboboxEh_JBR, keeper);
    // The line fields exist once the first bill is open.
    bool changed = false;
    // Formats are compared before they are set, so fieldsChanged() is sent only when one really
    // differs and not on each refresh. A field that does not exist yet is passed over and picked
    // up by a later call.
    for (const auto &[name, format] : {std::pair{"SCRQ", "yyyy/MM/dd"}, std::pair{"YXQZ", "yyyy/MM/dd"}, std::pair{"DJ", "0.000"}})
        if (DataField *f = lineData().field(S(name)); f && f->displayFormat != S(format)) {
            f->displayFormat = S(format);
            changed = true;
        }
    if (changed)
        lineData().fieldsChanged();
    // Lowered before updateControls(), which only enables and disables widgets and needs no guard.
    m_filling = false;
    updateControls();
}

void TFormKC_PDD::updateControls()
{
    BillFormBase::updateControls();
    // The pointers below are null until the build methods have run.
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    // The book re-check box and the missed-drugs button are not in this list, so their state does
    // not follow `editable` here.
    for (QWidget *w : std::initializer_list<QWidget *>{DBLookupComboboxEh_BM, DBLookupComboboxEh_CK, DBLookupComboboxEh_JBR,
                                                       DBLookupComboboxEh_LB, CheckBox_FKC, Edit_HWBH, btPdzbb, btGenerate1,
                                                       btGenerate2, BitBtn1, BitBtn2, BitBtn3})
        w->setEnabled(editable);
}

// Opens the preparation list as a modal window. It gets the department and warehouse but not the
// bill, so what is registered there reaches the lines only through btGenerate1Click().
void TFormKC_PDD::btPdzbbClick()
{
    if (!Stocktaking::CheckCanGenerate(model()))
        return;
    const BillRowSet &h = model().header();
    TFormKC_Pdzbb list(StockBills::StockDepartment(model()), h.value(0, S("BMMC")).toString(), h.value(0, S("CKBM")).toString(),
                       h.value(0, S("CKMC")).toString(), this);
    list.exec();
}

void TFormKC_PDD::btGenerate1Click()
{
    // Brings a value still in a cell editor into the bill before lines are generated.
    commitEdits();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Stocktaking::GenerateFromList(model());
    } catch (const Db::Error &e) {
        // Override cursors are stacked, so each path needs exactly one restore. It comes before
        // the message so the box does not appear under a wait cursor.
        QApplication::restoreOverrideCursor();
        FormDM->prompter().error(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFormKC_PDD::btGenerate2Click()
{
    commitEdits();
    Stocktaking::StockFilter filter;
    const QString category = DBLookupComboboxEh_LB->currentData().toString();
    // With nothing selected currentData() is invalid and gives an empty string, which is replaced
    // by the "%" entry's code.
    filter.category = category.isEmpty() ? S("%") : category;
    filter.location = Edit_HWBH->text();
    filter.withNegative = CheckBox_FKC->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Stocktaking::GenerateFromStock(model(), filter);
    } catch (const Db::Error &e) {
        QApplication::restoreOverrideCursor();
        FormDM->prompter().error(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFormKC_PDD::sbLPYPClick()
{
    if (!model().isOpen())
        return;
    // The missed batches are looked up by the bill's ID against its saved lines, so a new bill has
    // to be saved first.
    if (BLL_2::WarnIf(model().isNew(), S("该先保存盘点单！")))
        return;
    const BillRowSet &h = model().header();
    TFormKC_LPMX missed(h.value(0, S("CKBM")).toString(), StockBills::StockDepartment(model()), h.value(0, S("ID")).toString(), this);
    missed.exec();
}

void TFormKC_PDD::BitBtn1Click() { Stocktaking::SelectAll(model(), true); }
void TFormKC_PDD::BitBtn2Click() { Stocktaking::SelectAll(model(), false); }
void TFormKC_PDD::BitBtn3Click()
{
    // Commits first, so a count still in the cell editor cannot land on top of the zeros.
    commitEdits();
    Stocktaking::ZeroCounts(model());
}

void TFormKC_PDD::tbSZBLClick() { editLineColumns(); }
// Hands over the same table that keyPressEvent() searches, not a copy.
void TFormKC_PDD::tbHotKeyClick() { DMForm::EditHotKeys(S("PDD"), &m_keys); }

QString TFormKC_PDD::chooseBatch() { return Stocktaking::batchChooser()(model(), model().lines().currentRow()); }

void TFormKC_PDD::DBGridEh1Columns1EditButtonClick()
{
    if (!model().controls().editable)
        return;
    const BillRowSet &h = model().header();
    // CheckFilled() is used as "is missing": true ends the method. The department is tested first,
    // so only one of the two is reported at a time.
    if (BLL_2::CheckFilled(h.value(0, S("BMBM")).toString(), S("部门")) || BLL_2::CheckFilled(h.value(0, S("CKBM")).toString(), S("仓库")))
        return;
    QStringList codes{QString(), S("0")};
    if (!DMForm::ChooseDrugs(codes))
        return;
    // A null and an empty QString compare equal, so this removes empty codes as well as the null
    // placeholder put in above.
    codes.removeAll(QString());
    BillRowSet &lines = model().lines();
    for (int i = 0; i < codes.size(); ++i) {
        int row = lines.currentRow();
        if (i > 0 || row < 0)
            row = model().appendLine();
        // If no line can be added the rest of the codes is dropped; drugs entered so far stay.
        if (row < 0)
            return;
        // Needed before EnterDrug(), because the callback chooseBatch() works on the current row
        // and would otherwise offer batches for the wrong line.
        lines.setCurrentRow(row);
        Stocktaking::EnterDrug(model(), row, codes[i], true, [this] { return chooseBatch(); });
    }
    focusLineField(S("SPSL"));
}

void TFormKC_PDD::DBGridEh1Columns8EditButtonClick()
{
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    // Batch choice is open only to lines whose CB is "A"; on others the button silently does
    // nothing.
    if (!model().controls().editable || row < 0 || lines.value(row, S("CB")).toString() != QLatin1String("A"))
        return;
    if (BLL_2::CheckFilled(lines.value(row, S("YPBM")).toString().trimmed(), S("药品编码"))) {
        focusLineField(S("YPBM"));
        return;
    }
    const QString batch = chooseBatch();
    // Tests for null, not for empty: null means the choice was cancelled, while an empty batch
    // number is passed on to EnterBatch().
    if (!batch.isNull())
        Stocktaking::EnterBatch(model(), row, batch);
}

void TFormKC_PDD::DBGridEh1DblClick()
{
    const int row = model().lines().currentRow();
    if (!model().isOpen() || row < 0)
        return;
    DMForm::ShowDrugPicture(model().lines().value(row, S("YPBM")).toString().trimmed(), StockBills::StockDepartment(model()));
}

// Looks the key up in the operator's table and acts on the command number found. A known command
// counts as handled even when its condition fails: command 111 on an audited bill moves no focus,
// yet the key does not go on to the base class. Only numbers without a case do.
void TFormKC_PDD::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    bool handled = true;
    switch (command) {
    case 101: findChild<QLineEdit *>(S("Edit_ID"))->setFocus(); break;
    case 102: if (editable) findChild<QWidget *>(S("DateTimePicker1"))->setFocus(); break;
    case 111: if (editable) DBLookupComboboxEh_BM->setFocus(); break;
    case 161: if (editable) DBLookupComboboxEh_JBR->setFocus(); break;
    case 352: if (editable) findChild<QWidget *>(S("Edit_BZ"))->setFocus(); break;
    case 361: if (editable) focusLineField(S("YPBM")); break;
    // Focus is moved to the field first, so the pick-list opens with the drug code cell as the
    // place of work. Command 403 does the same for the batch.
    case 402: if (editable) { focusLineField(S("YPBM")); DBGridEh1Columns1EditButtonClick(); } break;
    case 403: if (editable) { focusLineField(S("SCPH")); DBGridEh1Columns8EditButtonClick(); } break;
    case 404: if (open) DBGridEh1DblClick(); break;
    case 409:
        if (open) {
            DMForm::SearchDrug(model().lines(), model().isAudited() ? 0 : 1);
            focusLineField(S("SPSL"));
        }
        break;
    case 421: DMForm::EditPrintFormats(S("DJ"), S("PDD"), this); break;
    // Hot keys bypass the buttons, so the conditions are checked here as well: auditing needs an
    // editable bill and the audit control, undoing it needs an audited bill and its own control.
    case 501: if (editable && model().controls().audit) btOKClick(); break;
    case 502: if (open && model().isAudited() && model().controls().unaudit) btNotOKClick(); break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 801: if (editable) m_deleteKey->press(); break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

void TFormKC_PDD::closeEvent(QCloseEvent *event)
{
    // The base class decides first whether the window may close; the box is saved only when the
    // event is still accepted.
    BillFormBase::closeEvent(event);
    if (event->isAccepted() && FormDM->DefaultIni)
        FormDM->DefaultIni->WriteBool(S("PDD"), S("Show_FKC"), CheckBox_FKC->isChecked());
}
