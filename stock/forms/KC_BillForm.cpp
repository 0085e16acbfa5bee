/*
 * Runs the window shared by the stock bill kinds: the code given to the constructor picks the kind
 * and its flow, and these decide which header controls, tool buttons and line columns are built.
 * Controls a kind lacks stay null, and later code tests the pointers. Input goes into the model's
 * header or lines, or to StockBills, SplitBill and AssemblyBill; the model's signals then make
 * refreshOwnControls() copy the header back into the boxes. m_filling marks that copying so it is
 * not taken for input, and m_built holds the refresh back until the constructor is done.
 */
#include "forms/KC_BillForm.h"

#include "BillGridDataSet.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "IniFile.h"
#include "OperationLog.h"
#include "Rights.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"
#include "forms/DrugSideTableDialogs.h"
#include "forms/YPSplitForm.h"
#include "AssemblyBill.h"
#include "SplitBill.h"

#include <QTimer>
#include <QApplication>
#include <QCloseEvent>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
const QString kCostColumns = QStringLiteral("[DJ][JE]");

struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
};
// The lines of the kinds that move stock; the loss reason is the loss bill's alone.
const LineColumn kStockColumns[] = {
    {"NB", "序号", 36, false},        {"YPBM", "药品编码", 90, true},   {"YPTM", "药品条码", 100, false},
    {"YPMC", "药品名称", 150, false}, {"YPGG", "规格", 90, false},      {"JXMC", "剂型", 50, false},
    {"CDMC", "产地", 70, false},      {"SCCJ", "生产厂家", 120, false}, {"SCPH", "生产批号", 80, true},
    {"SCRQ", "生产日期", 80, false},  {"YXQZ", "有效期至", 80, false},  {"JLDW", "单位", 40, false},
    {"SL", "数量", 70, true},         {"DJ", "单价", 60, true},         {"JE", "金额", 70, true},
    {"BSYY", "报损原因", 100, true},  {"HWBH", "货位编号", 70, false}};
// The flags here have no effect on editing: buildGrid() adds the columns of the Value flow as
// read-only whatever they say, since GenerateCostLines() makes these lines.
const LineColumn kValueColumns[] = {
    {"NB", "序号", 36, false},        {"YPBM", "药品编码", 90, false},  {"YPTM", "药品条码", 100, false},
    {"YPMC", "药品名称", 150, false}, {"YPGG", "规格", 90, false},      {"SCPH", "生产批号", 80, false},
    {"SCRQ", "生产日期", 80, false},  {"YXQZ", "有效期至", 80, false},  {"JLDW", "单位", 40, false},
    {"JE", "成本差额", 80, false}};
// The split bill's lines are generated: only their cost and shelf are typed.
const LineColumn kSplitColumns[] = {
    {"NB", "序号", 36, false},        {"YPBM", "药品编码", 90, false},  {"YPTM", "药品条码", 100, false},
    {"YPMC", "药品名称", 150, false}, {"YPGG", "规格", 90, false},      {"JXMC", "剂型", 50, false},
    {"CDMC", "产地", 70, false},      {"SCCJ", "生产厂家", 120, false}, {"SCPH", "生产批号", 80, false},
    {"YXQZ", "有效期至", 80, false},  {"JLDW", "单位", 40, false},      {"SL", "数量", 70, false},
    {"DJ", "单价", 60, true},         {"JE", "金额", 70, true},         {"HWBH", "货位编号", 70, true}};
// Paired by index with StockBills::PriceColumns(). buildGrid() runs over that list and reads a
// title for each entry, so these titles must be at least as many and in the same order.
const char *const kPriceTitles[] = {"批发价", "零售价", "会员价", "价格1", "价格2", "价格3", "价格4", "价格5"};

// A code that is not in the box gives index -1, so the box shows nothing selected instead of
// keeping the entry of the bill shown before.
void setCombo(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }

// The position of an item picks the price column: BitBtn2Click() uses the box's index in
// StockBills::PriceColumns(). Reordering the captions alone would generate another price than the
// one named.
const char *const kGenerationItems[] = {"批发价生成幅度", "零售价生成幅度", "会员价生成幅度", "售价一生成幅度",
                                        "售价二生成幅度", "售价三生成幅度", "售价四生成幅度", "售价五生成幅度"};

} // namespace

void TFormKC_Bill::installServices() { InstallStockBillServices(); }

// The assembly's window keeps the name of its number series.
QString TFormKC_Bill::formClass(const QString &code) { return S("TFormKC_") + (code == QLatin1String("ASS") ? S("ZZD") : code); }

// Hands the bill logic its dialogs, printing and export as callbacks, so that it can ask the
// operator without knowing any window. Each constructor of TFormKC_Bill calls this again, which
// just assigns the same callbacks once more.
void InstallStockBillServices()
{
    StockBills::Services &s = StockBills::services();
    s.chooseDrugMatch = [](const Db::Rows &drugs, const QString &priceColumn) {
        return DMForm::ChooseAmongDrugs(drugs, priceColumn);
    };
    s.chooseEntryBatch = [](BillModel &bill, const QList<BatchAllocation::Batch> &batches) {
        return DMForm::ChooseAmongBatches(batches, bill.kind().code, Db::toDateTime(bill.header().value(0, S("RQ"))).date(),
                                          false);
    };
    s.choosePartnerMatch = DMForm::ChooseAmongPartners;
    // The bill keeps the reason by name, so the chosen code is dropped and the name alone goes
    // back to the caller.
    s.chooseLossReason = [](const QString &filter, QString &name) {
        QString code;
        return DMForm::ChooseCode(code, name, S("报损原因"), S("BM_BSYY"), filter);
    };
    s.printDocument = [](const Report::Document &document, bool preview) {
        return Report::printReport(document, preview, nullptr);
    };
    s.exportLines = [](BillModel &bill, const QString &title) {
        // The window of the bill being exported holds its grid.
        const auto exportFrom = [&](BillFormBase *form) {
            if (&form->model() == &bill)
                DMForm::ExportGridToExcel(*form->lineGrid(), title, QStringLiteral("黑体"), 18, form);
        };
        // Bill windows may stand alone or sit inside another window, such as a tab of the main
        // one, so both the top-level widgets and their children are searched. The match is by the
        // address of the model. When no window holds the bill, nothing is exported.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *own = qobject_cast<BillFormBase *>(w))
                exportFrom(own);
            for (auto *form : w->findChildren<BillFormBase *>())
                exportFrom(form);
        }
    };
}

// Tracks whether the cursor still rests where loading put it. A model reset sets m_atStart; an
// inserted line or a move to another row than the first clears it. Going back to the first row
// afterwards does not set it again, so that line can then be deleted by key.
StockLineDeleteKey::StockLineDeleteKey(BillModel &bill, DataGrid &grid, QObject *parent) : QObject(parent), m_bill(bill)
{
    connect(&bill.lines(), &QAbstractItemModel::modelReset, this, [this] { m_atStart = true; });
    connect(&bill.lines(), &QAbstractItemModel::rowsInserted, this, [this] { m_atStart = false; });
    connect(grid.dataSet(), &RowSetModel::currentRowChanged, this, [this](int row) {
        if (row != 0)
            m_atStart = false;
    });
}

// Does nothing while m_atStart holds, so the key pressed right after a bill was loaded does not
// take away its first line. It also does nothing without a current row.
void StockLineDeleteKey::press()
{
    const int row = m_bill.lines().currentRow();
    if (!m_atStart && row >= 0)
        m_bill.lines().removeRow(row);
}

// The order matters: the header comes before the grid because buildGrid() looks at tbSZBL, which
// buildHeader() creates. m_built is set after both, so signals arriving during the build find
// refreshOwnControls() returning at once instead of using boxes that do not exist yet. The two
// calls at the end then make up for what was held back.
TFormKC_Bill::TFormKC_Bill(const QString &code, QWidget *parent)
    : BillFormBase(StockBills::KindOf(code), formClass(code), parent), m_code(code), m_flow(StockBills::FlowOf(code))
{
    setWindowTitle(model().kind().caption);
    InstallStockBillServices();
    buildHeader();
    buildGrid();
    try {
        DMForm::OpenHotKeys(m_code, m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    connect(&model(), &BillModel::stateChanged, this, [this] {
        refreshOwnControls();
        // Completes what refreshOwnControls() had to put off: the warehouse was filled in while
        // the lines were still closed. The flag is cleared before generating, so a stateChanged
        // sent during GenerateCostLines() does not start it a second time.
        if (m_costLinesDue && model().lines().isOpen()) {
            m_costLinesDue = false;
            if (model().controls().editable)
                StockBills::GenerateCostLines(model());
        }
    });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    m_deleteKey = new StockLineDeleteKey(model(), *lineGrid(), this);
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    m_built = true;
    refreshOwnControls();
    updateControls();
}

// The edit is a child widget and is destroyed after this destructor body, when losing the focus
// can still send editingFinished. The connected lambda reads the model, so it is cut off while the
// window is still whole.
TFormKC_Bill::~TFormKC_Bill()
{
    if (Edit_DWBM)
        disconnect(Edit_DWBM, nullptr, this, nullptr);
}

// Asks the field list of the kind. The answer decides which controls exist: DWBM brings the
// partner boxes and the loan type, CKBM the warehouse box.
bool TFormKC_Bill::hasHeader(const char *field) const
{
    for (const auto &f : StockBills::HeaderFields(m_code))
        if (f.first == QLatin1String(field))
            return true;
    return false;
}

// Builds the header from top to bottom, reading the grid's row count again after each block,
// because addHeaderEdit() appends rows of its own. The boxes are connected at the end, after they
// were created and the departments filled in.
void TFormKC_Bill::buildHeader()
{
    QGridLayout *grid = headerPanel();
    int row = grid->rowCount();
    const auto addLabeled = [this, grid](const QString &label, QWidget *w, int r, int column) {
        grid->addWidget(new QLabel(label, this), r, column);
        grid->addWidget(w, r, column + 1);
    };
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(S(name));
        return box;
    };
    const QString keeper = StockBills::PersonLabel(m_code);
    if (hasHeader("DWBM")) {
        Edit_DWBM = addHeaderEdit(S("DWBM"), S("往来单位："), S("DBEdit_DW"));
        row = grid->rowCount() - 1;
        DBEdit_DWMC = addHeaderEdit(S("DWMC"), QString(), S("DBEdit_DWMC"));
        DBEdit_DWMC->setFocusPolicy(Qt::NoFocus);
        // Code, pick button and name on one line.
        QLayoutItem *nameLabel = grid->itemAtPosition(grid->rowCount() - 1, 0);
        grid->removeWidget(Edit_DWBM);
        grid->removeWidget(DBEdit_DWMC);
        if (nameLabel && nameLabel->widget())
            nameLabel->widget()->hide();
        btTS = new QPushButton(S("..."), this);
        btTS->setObjectName(S("btTS"));
        btTS->setMaximumWidth(32);
        btTS->setFocusPolicy(Qt::NoFocus);
        connect(btTS, &QPushButton::clicked, this, &TFormKC_Bill::btTSClick);
        Edit_DWBM->setMaximumWidth(140);
        auto *line = new QHBoxLayout;
        line->addWidget(Edit_DWBM);
        line->addWidget(btTS);
        line->addWidget(DBEdit_DWMC, 1);
        grid->addLayout(line, row, 1, 1, 3);
        // A partner not found keeps the focus for another try; queued, because the Enter that
        // ended the box moves the focus on after this.
        connect(Edit_DWBM, &QLineEdit::editingFinished, this, [this] {
            // The mark is used up here. If it stayed set, leaving the box later with a valid
            // partner would pull the focus back again.
            if (model().property("partnerRefused").toBool()) {
                model().setProperty("partnerRefused", false);
                QTimer::singleShot(0, Edit_DWBM, [box = Edit_DWBM] { box->setFocus(); });
            }
        });
        row = grid->rowCount();
        const bool in = m_code == QLatin1String("ORD");
        RadioGroup1 = new QGroupBox(in ? S("入库类型") : S("出库类型"), this);
        RadioGroup1->setObjectName(S("RadioGroup1"));
        m_loanTypes = new QButtonGroup(RadioGroup1);
        auto *types = new QHBoxLayout(RadioGroup1);
        const QStringList items = in ? QStringList{S("借入"), S("还回")} : QStringList{S("借出"), S("归还")};
        for (int i = 0; i < items.size(); ++i) {
            auto *rb = new QRadioButton(items[i], RadioGroup1);
            rb->setObjectName(S("RadioGroup1_%1").arg(i));
            // The button's id is the value stored in LX: 0 for the first item (借入 or 借出), 1 for
            // the second (还回 or 归还). refreshOwnControls() finds the button by the same number.
            m_loanTypes->addButton(rb, i);
            types->addWidget(rb);
        }
        types->addStretch();
        types->setContentsMargins(6, 2, 6, 2);
        m_loanTypes->button(0)->setChecked(true);
        grid->addWidget(RadioGroup1, row++, 0, 1, 2);
    }
    DBLookupComboboxEh_BM = combo("DBLookupComboboxEh_BM");
    addLabeled(S("部门"), DBLookupComboboxEh_BM, row, 0);
    if (hasHeader("CKBM")) {
        DBLookupComboboxEh_CK = combo("DBLookupComboboxEh_CK");
        addLabeled(S("仓库"), DBLookupComboboxEh_CK, row, 2);
    }
    DBLookupComboboxEh_JBR = combo("DBLookupComboboxEh_JBR");
    addLabeled(keeper, DBLookupComboboxEh_JBR, row, 4);
    Edit_BZ = addHeaderEdit(S("BZ"), S("备注"), S("Edit_BZ"));
    if (m_flow == StockBills::Flow::Split || m_flow == StockBills::Flow::Assembly)
        buildSplitControls();
    // The Value and Split flows generate their lines, so there is nothing to scan into them.
    // Edit_Codebar stays null there, which updateControls() and the hot key 301 test.
    if (m_flow != StockBills::Flow::Value && m_flow != StockBills::Flow::Split) {
        Edit_Codebar = new QLineEdit(this);
        Edit_Codebar->setObjectName(S("Edit_Codebar"));
        addLabeled(S("药品条码："), Edit_Codebar, grid->rowCount(), 0);
        connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormKC_Bill::Edit_CodebarKeyPress);
    }
    // The same member is the button 提取 on price bills, created in buildPriceControls().
    // BitBtn1Click() tells the two apart by the flow.
    if (m_code == QLatin1String("BSD")) {
        BitBtn1 = new QPushButton(S("提取已过期药品"), this);
        BitBtn1->setObjectName(S("BitBtn1"));
        grid->addWidget(BitBtn1, grid->rowCount() - 1, 2);
        connect(BitBtn1, &QPushButton::clicked, this, &TFormKC_Bill::BitBtn1Click);
    }
    if (m_flow == StockBills::Flow::Prices)
        buildPriceControls();

    // The cost difference's generated lines have no column set-up.
    if (m_flow != StockBills::Flow::Value) {
        tbSZBL = addToolButton(S("tbSZBL"), S("表栏[&B]"));
        connect(tbSZBL, &QToolButton::clicked, this, &TFormKC_Bill::tbSZBLClick);
    }
    tbHotKey = addToolButton(S("tbHotKey"), S("热键[&H]"));
    tbExit = addToolButton(S("tbExit"), S("退出[&E]"));
    connect(tbHotKey, &QToolButton::clicked, this, &TFormKC_Bill::tbHotKeyClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormKC_Bill::tbExitClick);

    // A failed read is shown to the operator and the window is still built, with an empty
    // department box.
    try {
        // A promotion may run in every department at once.
        DMForm::OpenDepartments(m_departments, false, true, m_code == QLatin1String("CXD") ? S("ALL") : QString());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    fillCombo(DBLookupComboboxEh_BM, m_departments);
    // activated is sent for a choice by the operator, not for setCurrentIndex(), so setting the
    // boxes from the header does not write back into it.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, [this] { headerChosen(DBLookupComboboxEh_BM, S("BMBM")); });
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this] { headerChosen(DBLookupComboboxEh_JBR, S("JBRBM")); });
    if (DBLookupComboboxEh_CK)
        connect(DBLookupComboboxEh_CK, &QComboBox::activated, this, [this] {
            headerChosen(DBLookupComboboxEh_CK, S("CKBM"));
            model().header().edit(0, S("CKMC"), DBLookupComboboxEh_CK->currentText());
            // The generated lines belong to the chosen warehouse, so picking one makes them at
            // once. The other flows leave their lines alone here.
            if (m_flow == StockBills::Flow::Value && model().controls().editable)
                StockBills::GenerateCostLines(model());
        });
    // Unlike activated, idToggled is also sent when refreshOwnControls() checks a button, hence
    // the test of m_filling. A change of choice sends it twice, once for the button going off, and
    // `on` lets only the new one write LX.
    if (m_loanTypes)
        connect(m_loanTypes, &QButtonGroup::idToggled, this, [this](int index, bool on) {
            if (on && !m_filling && model().isOpen() && !model().isAudited())
                model().header().edit(0, S("LX"), QString::number(index));
        });
}

// Adds the header part of the split and assembly bills: the drug with its pick button, its
// read-only details, the batch, the expiry and the quantity. The two flows differ in labels, in
// whether the expiry is typed, and in the fee, which the assembly alone has. That makes DBEdit_FY
// the sign of an assembly for the hot keys 211 to 214.
void TFormKC_Bill::buildSplitControls()
{
    QGridLayout *grid = headerPanel();
    const auto button = [this, grid](const char *name, int row) {
        auto *b = new QPushButton(S("..."), this);
        b->setObjectName(S(name));
        b->setMaximumWidth(32);
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, row, 4);
        return b;
    };
    const bool assembly = m_flow == StockBills::Flow::Assembly;
    DBEdit_BM = addHeaderEdit(S("YPBM"), assembly ? S("组装药品：") : S("拆零药品："), S("DBEdit_BM"));
    btTS = button("btTS", grid->rowCount() - 1);
    // Makes a box that only displays: it takes no typing and no focus, so Enter and Tab pass over
    // it.
    const auto shown = [this](const char *field, const char *label) {
        QLineEdit *e = addHeaderEdit(S(field), S(label), S("DBEdit_") + S(field));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    };
    shown("YPMC", "药品名称：");
    shown("YPGG", "规格：");
    shown("SCCJ", "生产厂家：");
    shown("JXMC", "剂型：");
    shown("JLDW", "单位：");
    DBEdit_PH = addHeaderEdit(S("SCPH"), S("生产批号："), S("DBEdit_PH"));
    btPH = button("btPH", grid->rowCount() - 1);
    if (assembly)
        DBEdit_YXQZ = addHeaderEdit(S("YXQZ"), S("有效期至："), S("DBEdit_YXQZ"));
    else
        shown("YXQZ", "有效期至：");
    DBEdit_SL = addHeaderEdit(S("SL"), assembly ? S("组装数量：") : S("拆零数量："), S("DBEdit_SL"));
    connect(btTS, &QPushButton::clicked, this, &TFormKC_Bill::btTSClick);
    connect(btPH, &QPushButton::clicked, this, &TFormKC_Bill::btPHClick);
    tbCL = addToolButton(assembly ? S("tbZZ") : S("tbCL"), S("定义[&C]"));
    connect(tbCL, &QToolButton::clicked, this, &TFormKC_Bill::tbCLClick);
    if (assembly) {
        DBEdit_FY = addHeaderEdit(S("FY"), S("组装费用："), S("DBEdit_FY"));
        // Costs are shown only to those who may see them.
        if (!DMForm::LacksOtherRight(false, S("SEE_CB"))) {
            shown("DJ", "组装单价：");
            shown("JE", "组装金额：");
        }
        return;
    }
    // Lines come from the definition only.
    lineGrid()->setRowAppender({}, false);
}

// One button for two uses. On a kind with a partner box it picks the partner; otherwise it picks
// the drug to split or assemble, which needs department and warehouse first.
void TFormKC_Bill::btTSClick()
{
    if (!model().controls().editable)
        return;
    BillRowSet &h = model().header();
    if (Edit_DWBM) {
        Edit_DWBM->setFocus();
        QString code, name;
        // A partner that EnterPartner() refuses puts the focus back into the code box for another
        // choice.
        if (DMForm::ChoosePartner(code, name, S("GHS")) && !StockBills::EnterPartner(model(), code, false))
            Edit_DWBM->setFocus();
        return;
    }
    if (BLL_2::CheckFilled(h.text(S("BMBM")).trimmed(), S("部门")) || BLL_2::CheckFilled(h.text(S("CKBM")).trimmed(), S("仓库")))
        return;
    QStringList codes;
    // The list carries the options into the pick-list and brings the chosen codes back. Its second
    // entry is "1" here, where one drug is wanted, and "0" in pickDrugs(), where several may come.
    if (m_flow == StockBills::Flow::Assembly) {
        // Any drug in use may be assembled.
        codes = QStringList{QString(), S("1")};
        if (!DMForm::ChooseDrugs(codes))
            return;
    } else {
        // A drug can be split only out of stock, so the choice is bound to the bill's stock
        // department and warehouse.
        TChoiceYP_KC rec;
        rec.DeptCode = StockBills::StockDepartment(model());
        rec.WarehouseCode = h.text(S("CKBM"));
        rec.PriceColumn = S("CBJJ");
        rec.BillKind = m_code;
        rec.SingleSelect = S("1");
        if (!DMForm::ChooseDrugsWithStock(rec, codes))
            return;
    }
    // The header holds a single drug, so the first code that is not blank is entered and the rest
    // is left.
    for (const QString &code : codes)
        if (!code.trimmed().isEmpty()) {
            if (m_flow == StockBills::Flow::Assembly)
                AssemblyBill::ChooseProduct(model(), code, true);
            else
                SplitBill::EnterSource(model(), code, true);
            break;
        }
    DBEdit_SL->setFocus();
}

// Returns without a message unless the header's drug has CB 'A', the mark of a drug kept by batch.
// For a split the chosen batch brings its cost price CBJJ along into EnterBatch().
void TFormKC_Bill::btPHClick()
{
    BillRowSet &h = model().header();
    if (!model().controls().editable || h.text(S("CB")) != QLatin1String("A"))
        return;
    if (BLL_2::CheckFilled(h.text(S("YPBM")).trimmed(), S("药品编码"))) {
        DBEdit_BM->setFocus();
        return;
    }
    TChoiceSCPH rec;
    rec.CKBM = h.text(S("CKBM"));
    if (m_flow == StockBills::Flow::Assembly) {
        // The assembled batch is a new one: typed, not picked.
        DBEdit_PH->setFocus();
        return;
    }
    if (DMForm::ChooseBatch(rec, StockBills::StockDepartment(model()), h.text(S("YPBM")), m_code,
                            Db::toDateTime(h.value(0, S("RQ"))).date(), true))
        SplitBill::EnterBatch(model(), rec.SCPH, rec.CBJJ);
}

// Opens the definition of the header's drug, for an audited bill as well, since the bill itself is
// not touched. Without an open bill the code is empty and the check stops here.
void TFormKC_Bill::tbCLClick()
{
    const QString drug = model().isOpen() ? model().header().text(S("YPBM")).trimmed() : QString();
    if (BLL_2::CheckFilled(drug, m_flow == StockBills::Flow::Assembly ? S("组装药品") : S("拆零药品")))
        return;
    if (m_flow == StockBills::Flow::Assembly) {
        TFormYPAssemble dialog(drug, this);
        dialog.exec();
        return;
    }
    TFormYPSplit dialog(drug, this);
    dialog.exec();
}

// Builds the price bills' own rows: for TJD the two targets of the change, for the other price
// kind the period and the special days. Below them both get the category with its extract button
// and the generation by percentage.
void TFormKC_Bill::buildPriceControls()
{
    QGridLayout *grid = headerPanel();
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    int row = grid->rowCount();
    // Each row of these controls lines up after its label, whatever the widths of the grid above.
    const auto strip = [grid](int r) {
        auto *box = new QHBoxLayout;
        grid->addLayout(box, r, 1, 1, -1);
        return box;
    };
    if (m_code == QLatin1String("TJD")) {
        RB1 = new QRadioButton(S("调整药品资料售价"), this);
        RB1->setObjectName(S("RB1"));
        RB2 = new QRadioButton(S("调整选中部门售价"), this);
        RB2->setObjectName(S("RB2"));
        // The settings keep the target last used. "0", also the default without a settings file,
        // selects RB1, and any other text selects RB2.
        const QString remembered = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("TJD"), S("LX"), S("0")) : S("0");
        (remembered == QLatin1String("0") ? RB1 : RB2)->setChecked(true);
        QHBoxLayout *box = strip(row);
        box->addWidget(RB1);
        box->addSpacing(24);
        box->addWidget(RB2);
        box->addStretch();
        // Connected after the remembered choice was checked, so that first setting writes nothing.
        // The button going off sends toggled too, but with `on` false, so LX is written once for a
        // change.
        for (QRadioButton *rb : {RB1, RB2})
            connect(rb, &QRadioButton::toggled, this, [this](bool on) {
                if (on && !m_filling && model().isOpen() && !model().isAudited())
                    model().header().edit(0, S("LX"), radioTarget());
            });
        ++row;
    } else {
        // The business date is preferred, and the computer's date stands in when none is set. The
        // period starts as that day and the thirtieth after it: from 1 March to 31 March.
        const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
        const auto picker = [this](const char *name, const QDate &date, const QString &field) {
            auto *p = new QDateTimeEdit(this);
            p->setObjectName(S(name));
            p->setDisplayFormat(S("yyyy-MM-dd"));
            p->setCalendarPopup(true);
            p->setDate(date);
            connect(p, &QDateTimeEdit::dateChanged, this, [this, field](const QDate &d) {
                // The header gets the day at midnight, as QDateTime puts an invalid time with a
                // valid date at 00:00.
                if (!m_filling && model().isOpen() && !model().isAudited())
                    model().header().edit(0, field, QDateTime(d, QTime()));
            });
            return p;
        };
        DateTimePicker_SSSJ1 = picker("DateTimePicker_SSSJ1", today, S("SSSJ1"));
        DateTimePicker_SSSJ2 = picker("DateTimePicker_SSSJ2", today.addDays(30), S("SSSJ2"));
        grid->addWidget(label(S("生效日期：")), row, 0);
        QHBoxLayout *box = strip(row);
        box->addWidget(DateTimePicker_SSSJ1);
        box->addWidget(label(S("至")));
        box->addWidget(DateTimePicker_SSSJ2);
        box->addStretch();
        Edit_TS = addHeaderEdit(S("TS"), S("特定日期"), S("Edit_TS"));
        Edit_TS->setPlaceholderText(S("特定日期(具体哪一天)"));
        Edit_TS->setToolTip(S("特定日期(具体哪一天)"));
        // addHeaderEdit() has just added a row, so the earlier number is out of date and the
        // category would land on the wrong line.
        row = grid->rowCount();
    }

    DBLookupComboboxEh_LB = new QComboBox(this);
    DBLookupComboboxEh_LB->setObjectName(S("DBLookupComboboxEh_LB"));
    try {
        DMForm::IndentTree(m_categories, S("select * from BM_YPLB where QY_FLAG='T' order by BM"), {}, S("ALL"));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    fillCombo(DBLookupComboboxEh_LB, m_categories);
    setCombo(DBLookupComboboxEh_LB, S("%"));
    DBLookupComboboxEh_LB->setMinimumWidth(200);
    grid->addWidget(label(S("药品类别：")), row, 0);
    QHBoxLayout *box = strip(row);
    box->addWidget(DBLookupComboboxEh_LB);
    BitBtn1 = new QPushButton(S("提取[&T]"), this);
    BitBtn1->setObjectName(S("BitBtn1"));
    box->addWidget(BitBtn1);
    box->addSpacing(24);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormKC_Bill::BitBtn1Click);

    ComboBox_ZK = new QComboBox(this);
    ComboBox_ZK->setObjectName(S("ComboBox_ZK"));
    for (const char *item : kGenerationItems)
        ComboBox_ZK->addItem(S(item));
    // Starts on the second item, the retail price.
    ComboBox_ZK->setCurrentIndex(1);
    Edit_ZK = new QLineEdit(this);
    Edit_ZK->setObjectName(S("Edit_ZK"));
    BitBtn2 = new QPushButton(S("执行[&R]"), this);
    BitBtn2->setObjectName(S("BitBtn2"));
    Edit_ZK->setMaximumWidth(80);
    box->addWidget(ComboBox_ZK);
    box->addWidget(Edit_ZK);
    box->addWidget(BitBtn2);
    box->addStretch();
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKC_Bill::BitBtn2Click);
}

// Kinds without the two radio buttons have no RB2 and get "0".
QString TFormKC_Bill::radioTarget() const { return RB2 && RB2->isChecked() ? S("1") : S("0"); }

// Clearing and filling moves the current index, so m_filling is set meanwhile. The old value is
// put back instead of false, because refreshOwnControls() calls this while its own m_filling has
// to stay on.
void TFormKC_Bill::fillCombo(QComboBox *box, RowSetModel &rows)
{
    const bool filling = m_filling;
    m_filling = true;
    box->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, S("MC")).toString().trimmed(), rows.value(r, S("BM")));
    m_filling = filling;
}

// The way from a box into the header. Nothing is written while the boxes are being filled from the
// header, without an open bill, or on an audited one.
void TFormKC_Bill::headerChosen(QComboBox *box, const QString &field)
{
    if (m_filling || !model().isOpen() || model().isAudited())
        return;
    model().header().edit(0, field, box->currentData().toString());
}

// Lays out the line grid by flow, applies the stored layout on top and sets up the footer. The
// stored layout comes after the columns because it has to find them in the grid.
void TFormKC_Bill::buildGrid()
{
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    const auto add = [this](const QString &field, const QString &title, int width, bool editable, bool button) {
        addLineColumn(field, title, width, editable, button);
    };
    if (m_flow == StockBills::Flow::Prices) {
        add(S("NB"), S("序号"), 36, false, false);
        add(S("YPBM"), S("药品编码"), 90, true, true);
        add(S("YPMC"), S("药品名称"), 150, false, false);
        add(S("YPGG"), S("规格"), 90, false, false);
        add(S("JLDW"), S("单位"), 40, false, false);
        add(S("JJ"), S("进价"), 60, false, false);
        const QStringList &prices = StockBills::PriceColumns();
        // Each price gives two columns side by side: the old one from the field with the ending
        // _OLD, read-only, and the new one, which is typed. The first pair is titled 原批发价 and
        // 新批发价.
        for (int i = 0; i < prices.size(); ++i) {
            add(prices[i] + S("_OLD"), S("原") + S(kPriceTitles[i]), 60, false, false);
            add(prices[i], S("新") + S(kPriceTitles[i]), 60, true, false);
        }
    } else if (m_flow == StockBills::Flow::Value) {
        for (const LineColumn &c : kValueColumns)
            add(S(c.field), S(c.title), c.width, false, false);
    } else if (m_flow == StockBills::Flow::Split) {
        for (const LineColumn &c : kSplitColumns)
            add(S(c.field), S(c.title), c.width, c.editable, false);
    } else {
        for (const LineColumn &c : kStockColumns) {
            const QString field = S(c.field);
            if (field == QLatin1String("BSYY") && m_code != QLatin1String("BSD"))
                continue;
            // The borrowing and lending lines keep no shelf.
            if (field == QLatin1String("HWBH") && hasHeader("DWBM"))
                continue;
            bool editable = c.editable;
            // Incoming goods bring their own dates and shelf; a loss types them only with negative stock.
            if (field == QLatin1String("SCRQ") || field == QLatin1String("YXQZ"))
                editable = m_flow == StockBills::Flow::In || negative;
            if (field == QLatin1String("HWBH"))
                editable = m_flow == StockBills::Flow::In;
            // The button column of the batch is left out for ORD, matching pickBatch(), which
            // refuses that kind.
            add(field, S(c.title), c.width, editable,
                field == QLatin1String("YPBM") || (field == QLatin1String("SCPH") && m_code != QLatin1String("ORD"))
                    || field == QLatin1String("BSYY"));
        }
    }
    layout.setFooterShown(true);
    layout.setFrozenCount(3);
    layout.endUpdate();
    // The cost difference's generated lines keep no layout of their own.
    applyLineLayout(tbSZBL ? m_code : QString(), kCostColumns);
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &TFormKC_Bill::gridButton);
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormKC_Bill::DBGridEh1DblClick);
    // The totals come from different places. An assembly sums JE over its lines, a split sums SL
    // over its lines but shows the header's JE, and the other kinds show ZSL and ZJE of the
    // header. Kinds without ZJE, or a window without a bill, get an empty footer.
    const auto footers = [this] {
        const BillRowSet &h = model().header();
        if ((m_flow == StockBills::Flow::Split || m_flow == StockBills::Flow::Assembly) && h.rowCount() > 0) {
            double sl = 0, je = 0;
            for (int row = 0; row < model().lines().rowCount(); ++row) {
                sl += model().lines().value(row, S("SL")).toDouble();
                je += model().lines().value(row, S("JE")).toDouble();
            }
            if (m_flow == StockBills::Flow::Assembly) {
                showFooterTexts({{S("YPBM"), S("合  计")}, {S("JE"), QString::number(je, 'f', 2)}});
                return;
            }
            // The split lines always carry the header amount.
            showFooterTexts({{S("YPBM"), S("合  计")},
                             {S("SL"), QString::number(sl, 'f', FormDM->GlobalSettings.QuantityDecimals)},
                             {S("JE"), QString::number(h.value(0, S("JE")).toDouble(), 'f', 2)}});
            return;
        }
        if (h.rowCount() == 0 || !h.hasColumn(S("ZJE"))) {
            showFooterTexts({});
            return;
        }
        showFooterTexts({{S("YPBM"), S("合  计")},
                         {S("SL"), QString::number(h.value(0, S("ZSL")).toDouble(), 'f', FormDM->GlobalSettings.QuantityDecimals)},
                         {S("JE"), QString::number(h.value(0, S("ZJE")).toDouble(), 'f', 2)}});
    };
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, footers);
    connect(&model().header(), &QAbstractItemModel::modelReset, this, footers);
    // These two flows sum the lines themselves, so a changed line must refresh the footer as well.
    // The others read totals from the header, whose own change signal is enough.
    if (m_flow == StockBills::Flow::Split || m_flow == StockBills::Flow::Assembly)
        connect(&model().lines(), &QAbstractItemModel::dataChanged, this, footers);
}

// Decides by field name, not by column number, because the columns differ from kind to kind.
void TFormKC_Bill::gridButton(int column, int row)
{
    if (!model().controls().editable)
        return;
    const QString field = lineButtonField(column, row);
    if (field == QLatin1String("YPBM"))
        pickDrugs();
    else if (field == QLatin1String("SCPH"))
        pickBatch();
    else if (field == QLatin1String("BSYY"))
        pickReason();
}

void TFormKC_Bill::pickDrugs()
{
    if (!model().controls().editable)
        return;
    BillRowSet &h = model().header();
    // Stops at the first missing field in the order of the kind's list, so the operator is warned
    // of one field at a time and lands in it. A kind without a warehouse field is not asked for
    // one.
    for (const auto &f : StockBills::HeaderFields(m_code))
        if ((f.first == QLatin1String("BMBM") || f.first == QLatin1String("CKBM")) && h.text(f.first).trimmed().isEmpty()) {
            FormDM->prompter().warn(S("请先填写[") + f.second + S("]！"), S("提示："));
            focusField(f.first);
            return;
        }
    QStringList codes;
    // Goods that leave the stock, and the parts of an assembly, are picked from what the stock
    // department and warehouse hold.
    if (m_flow == StockBills::Flow::Out || m_flow == StockBills::Flow::Assembly) {
        TChoiceYP_KC rec;
        rec.DeptCode = StockBills::StockDepartment(model());
        rec.WarehouseCode = h.text(S("CKBM"));
        rec.PriceColumn = S("CBJJ");
        rec.BillKind = m_code;
        rec.SingleSelect = S("0");
        if (!DMForm::ChooseDrugsWithStock(rec, codes))
            return;
    } else {
        // Incoming and price bills take any drug in use, whatever its stock.
        codes = QStringList{QString(), S("0")};
        if (!DMForm::ChooseDrugs(codes))
            return;
    }
    StockBills::EnterChosenDrugs(model(), codes);
    focusField(S("SL"));
}

// Fills the current line from a batch picked among the drug's stock. Without a drug it warns and
// moves to the code; for a drug whose CB is not 'A' it returns silently. A cancelled choice
// changes nothing.
void TFormKC_Bill::pickBatch()
{
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    if (!model().controls().editable || row < 0 || m_code == QLatin1String("ORD"))
        return;
    const QString drug = lines.value(row, S("YPBM")).toString().trimmed();
    if (drug.isEmpty()) {
        FormDM->prompter().warn(S("请先填写[药品编码]！"), S("提示："));
        focusField(S("YPBM"));
        return;
    }
    if (lines.value(row, S("CB")).toString() != QLatin1String("A"))
        return;
    TChoiceSCPH rec;
    rec.CKBM = model().header().text(S("CKBM"));
    if (!DMForm::ChooseBatch(rec, StockBills::StockDepartment(model()), drug, m_code,
                             Db::toDateTime(model().header().value(0, S("RQ"))).date(), true))
        return;
    lines.setValue(row, S("SCPH"), rec.SCPH);
    // An empty date text becomes a null value, so the cell stays empty and no invalid date is
    // stored.
    lines.setValue(row, S("SCRQ"), rec.SCRQ.isEmpty() ? QVariant() : QVariant(Db::toDateTime(rec.SCRQ)));
    lines.setValue(row, S("YXQZ"), rec.YXQZ.isEmpty() ? QVariant() : QVariant(Db::toDateTime(rec.YXQZ)));
    // A batch without a shelf leaves the shelf the line already has.
    if (!rec.HWBH.trimmed().isEmpty())
        lines.setValue(row, S("HWBH"), rec.HWBH);
    // The price goes in last and through edit(), unlike the setValue() calls above, so the batch
    // and its dates are already on the line when the price arrives.
    lines.edit(row, S("DJ"), rec.CBJJ);
}

void TFormKC_Bill::pickReason()
{
    BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    if (!model().controls().editable || row < 0)
        return;
    QString code, name;
    // The line stores the name of the reason, not its code, as the chooseLossReason service also
    // does.
    if (DMForm::ChooseCode(code, name, S("报损原因"), S("BM_BSYY"), QString()))
        lines.edit(row, S("BSYY"), name);
}

void TFormKC_Bill::BitBtn1Click()
{
    if (!model().controls().editable)
        return;
    try {
        if (m_flow != StockBills::Flow::Prices) {
            StockBills::FetchExpired(model());
            return;
        }
        if (!FormDM->prompter().askYesNo(S("您确信要提取选中类别中的全部药品吗?")))
            return;
        const QString category = DBLookupComboboxEh_LB->currentData().toString();
        // "%" stands for every category and also serves when the box has no selection, for example
        // after its list could not be read.
        StockBills::ExtractCategory(model(), category.isEmpty() ? S("%") : category);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormKC_Bill::BitBtn2Click()
{
    if (!model().controls().editable || !ComboBox_ZK)
        return;
    const QString caption = ComboBox_ZK->currentText();
    double percent = 0;
    // An empty or unreadable percentage ends here, before any line is changed, and the focus goes
    // to the price box.
    if (BLL_2::CheckFilled(Edit_ZK->text(), caption) || !BLL_2::TryParseFloat(Edit_ZK->text(), caption, percent)) {
        ComboBox_ZK->setFocus();
        return;
    }
    StockBills::GeneratePrices(model(), StockBills::PriceColumns().value(ComboBox_ZK->currentIndex()), percent);
}

// The map names the boxes of the header fields that are combo boxes or the partner edit. Those the
// kind lacks are null in it.
void TFormKC_Bill::focusField(const QString &field)
{
    focusHeaderOrLine(field, {{"BMBM", DBLookupComboboxEh_BM}, {"CKBM", DBLookupComboboxEh_CK}, {"JBRBM", DBLookupComboboxEh_JBR}, {"DWBM", Edit_DWBM}});
}

// Copies the header into the controls after a change. m_filling is on throughout: it keeps the
// controls' signals from writing back, and it ends the nested call that setValue() on the header
// would otherwise cause through dataChanged.
void TFormKC_Bill::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.value(0, S("BMBM")).toString() : QString();
    setCombo(DBLookupComboboxEh_BM, department);
    // This runs for any change of the header, so the department last loaded is remembered on the
    // box, and employees and warehouses are read again only when it differs.
    if (DBLookupComboboxEh_BM->property("department").toString() != department) {
        DBLookupComboboxEh_BM->setProperty("department", department);
        m_employees.load({});
        m_warehouses.load({});
        try {
            if (!department.isEmpty()) {
                // Prices are set by the pricing post, stock is kept by the keepers.
                DMForm::OpenEmployees(m_employees, department,
                                      m_flow == StockBills::Flow::Prices ? S("定价岗")
                                      : m_flow == StockBills::Flow::Split || m_flow == StockBills::Flow::Assembly ? S("库管岗,销售岗")
                                                                          : S("库管岗"));
                if (DBLookupComboboxEh_CK)
                    DMForm::OpenWarehouses(m_warehouses, StockBills::StockDepartment(model()));
            }
        } catch (const Db::Error &) {
        }
        fillCombo(DBLookupComboboxEh_JBR, m_employees);
        if (DBLookupComboboxEh_CK) {
            fillCombo(DBLookupComboboxEh_CK, m_warehouses);
            // The only warehouse of the department is the bill's.
            if (open && !model().isAudited() && m_warehouses.rowCount() == 1
                && h.value(0, S("CKBM")).toString() != m_warehouses.value(0, S("BM")).toString()) {
                // Filled in only for a bill that is open and not audited, and only when the code
                // differs, so opening a bill that already has this warehouse leaves its header
                // unchanged.
                model().header().setValue(0, S("CKBM"), m_warehouses.value(0, S("BM")));
                model().header().setValue(0, S("CKMC"), m_warehouses.value(0, S("MC")));
                // A warehouse filled in for the user is chosen as much as one picked in the box;
                // a new bill's lines are opened after its header, so they are generated then.
                if (m_flow == StockBills::Flow::Value && model().controls().editable) {
                    if (model().lines().isOpen())
                        StockBills::GenerateCostLines(model());
                    else
                        m_costLinesDue = true;
                }
            }
        }
    }
    const QString keeper = open ? h.value(0, S("JBRBM")).toString() : QString();
    // The bill's keeper may be missing from the department's present list. He is added with the
    // name the bill stored, as otherwise the box would show nothing for a filled field.
    if (!keeper.isEmpty() && DBLookupComboboxEh_JBR->findData(keeper) < 0)
        DBLookupComboboxEh_JBR->addItem(h.value(0, S("JBRMC")).toString(), keeper);
    setCombo(DBLookupComboboxEh_JBR, keeper);
    if (DBLookupComboboxEh_CK)
        setCombo(DBLookupComboboxEh_CK, open ? h.value(0, S("CKBM")).toString() : QString());
    if (m_loanTypes) {
        // An LX for which there is no button falls back to the first type, so the lookup cannot
        // end in a null pointer.
        QAbstractButton *type = m_loanTypes->button(open ? h.value(0, S("LX")).toInt() : 0);
        (type ? type : m_loanTypes->button(0))->setChecked(true);
    }
    if (RB1 && open) {
        // A new bill takes the remembered target; an existing one shows where it writes.
        if (model().isNew()) {
            if (h.value(0, S("LX")).toString() != radioTarget())
                model().header().setValue(0, S("LX"), radioTarget());
        } else {
            (h.value(0, S("LX")).toString() == QLatin1String("1") ? RB2 : RB1)->setChecked(true);
        }
    }
    if (DateTimePicker_SSSJ1 && open) {
        for (const auto &[picker, field] : {std::pair{DateTimePicker_SSSJ1, S("SSSJ1")}, std::pair{DateTimePicker_SSSJ2, S("SSSJ2")}}) {
            const QDateTime when = Db::toDateTime(h.value(0, field));
            // A bill without the date leaves the picker on the day it shows.
            if (when.isValid())
                picker->setDate(when.date());
        }
    }
    m_filling = false;
    updateControls();
}

// Adds the window's own controls to what the base class switches. It can be called while the
// header is still being built, hence the test of m_built before the members are used.
void TFormKC_Bill::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    for (QWidget *w : std::initializer_list<QWidget *>{DBLookupComboboxEh_BM, DBLookupComboboxEh_CK, DBLookupComboboxEh_JBR,
                                                       RadioGroup1, Edit_Codebar, BitBtn1, BitBtn2, RB1, RB2,
                                                       DBLookupComboboxEh_LB, ComboBox_ZK, Edit_ZK,
                                                       DateTimePicker_SSSJ1, DateTimePicker_SSSJ2, btTS, btPH, DBEdit_FY,
                                                       DBEdit_YXQZ})
        if (w)
            w->setEnabled(editable);
    if (DBEdit_PH) {
        // Only a drug kept by batch has a batch to choose.
        const bool batch = editable && model().header().rowCount() > 0 && model().header().text(S("CB")) == QLatin1String("A");
        DBEdit_PH->setReadOnly(!batch);
        DBEdit_PH->setFocusPolicy(batch ? Qt::StrongFocus : Qt::NoFocus);
        DBEdit_PH->setStyleSheet(batch ? QString() : S("background-color: #e0e0e0;"));
        btPH->setEnabled(batch && m_flow == StockBills::Flow::Split);
    }
    if (DBEdit_DWMC)
        DBEdit_DWMC->setReadOnly(true); // the partner's name comes with its code
    if (DBEdit_YXQZ) {
        // An expiry is typed only for a drug with a shelf life.
        const bool dated = editable && model().header().rowCount() > 0 && model().header().value(0, S("YXQX")).toInt() > 0;
        DBEdit_YXQZ->setReadOnly(!dated);
        DBEdit_YXQZ->setFocusPolicy(dated ? Qt::StrongFocus : Qt::NoFocus);
    }
}

// The box is emptied before the text is used, so it is ready for the next scan even when the
// barcode is refused. Enter in an empty box moves on to the next control.
void TFormKC_Bill::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text().trimmed();
    Edit_Codebar->clear();
    if (!model().isOpen())
        return;
    if (text.isEmpty()) {
        focusNextChild();
        return;
    }
    if (!model().controls().editable)
        return;
    try {
        StockBills::EnterBarcode(model(), text);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormKC_Bill::closeEvent(QCloseEvent *event)
{
    // RB1 exists on the TJD bill alone, so closing another kind does not overwrite the remembered
    // target.
    if (RB1 && FormDM->DefaultIni) {
        try {
            FormDM->DefaultIni->WriteString(S("TJD"), S("LX"), radioTarget());
        } catch (const std::exception &) {
            // A read-only settings file only loses the remembered choice.
        }
    }
    BillFormBase::closeEvent(event);
}

void TFormKC_Bill::tbSZBLClick()
{
    if (tbSZBL)
        editLineColumns();
}

// Gets m_keys itself, the table keyPressEvent() searches.
void TFormKC_Bill::tbHotKeyClick() { DMForm::EditHotKeys(m_code, &m_keys); }

void TFormKC_Bill::tbExitClick() { DMForm::CloseForm(this); }

// Serves the double click and the hot key 404. It goes by the current row and needs an open bill
// with a line.
void TFormKC_Bill::DBGridEh1DblClick()
{
    const int row = model().lines().currentRow();
    if (!model().isOpen() || row < 0)
        return;
    DMForm::ShowDrugPicture(model().lines().value(row, S("YPBM")).toString().trimmed(), StockBills::StockDepartment(model()));
}

// Looks the key up in the kind's table and runs the command found. Keys without a command, and all
// keys in review mode, go to the base class.
void TFormKC_Bill::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    if (command == 0 || model().reviewMode()) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const bool open = model().isOpen();
    // Wider than controls().editable, which the called methods test again for themselves where it
    // matters to them, such as btTSClick() and pickDrugs().
    const bool editable = open && !model().isAudited();
    const bool split = m_flow == StockBills::Flow::Split;
    // The flows whose lines the operator enters. Commands that add, find or delete a line by hand
    // are bound to this.
    const bool lines = m_flow != StockBills::Flow::Value && !split;
    // Stays true for a known command whose condition fails, so its key is swallowed without effect
    // and does not reach the base class with another meaning. Only an unknown number resets it.
    bool handled = true;
    switch (command) {
    case 101: findChild<QLineEdit *>(S("Edit_ID"))->setFocus(); break;
    case 421: DMForm::EditPrintFormats(S("DJ"), m_code, this); break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 404:
        if (open && split)
            DMForm::ShowDrugPicture(model().header().text(S("YPBM")).trimmed(), StockBills::StockDepartment(model()));
        else if (open)
            DBGridEh1DblClick();
        break;
    case 201: if (editable && split) DBEdit_BM->setFocus(); break;
    case 202: if (editable && split) DBEdit_PH->setFocus(); break;
    case 203: if (editable && split) DBEdit_SL->setFocus(); break;
    // DBEdit_FY exists for the assembly alone, so 211 to 214 act there, while 201 to 203 reach the
    // same boxes on a split.
    case 211: if (editable && DBEdit_FY) DBEdit_BM->setFocus(); break;
    case 212: if (editable && DBEdit_FY) DBEdit_PH->setFocus(); break;
    case 213: if (editable && DBEdit_FY) DBEdit_SL->setFocus(); break;
    case 214: if (editable && DBEdit_FY) DBEdit_FY->setFocus(); break;
    case 409: if (open) DMForm::SearchDrug(model().lines(), 0); break;
    case 102: if (editable) findChild<QWidget *>(S("DateTimePicker1"))->setFocus(); break;
    case 184: if (editable && DateTimePicker_SSSJ1) DateTimePicker_SSSJ1->setFocus(); break;
    case 111:
    case 151: if (editable) DBLookupComboboxEh_BM->setFocus(); break;
    case 121: if (editable && Edit_DWBM) Edit_DWBM->setFocus(); break;
    case 161: if (editable) DBLookupComboboxEh_JBR->setFocus(); break;
    case 301: if (editable && Edit_Codebar) Edit_Codebar->setFocus(); break;
    case 352: if (editable) Edit_BZ->setFocus(); break;
    case 361: if (editable && lines) focusField(S("YPBM")); break;
    case 401: if (editable && Edit_DWBM) btTSClick(); break;
    case 402:
        if (editable && split) {
            DBEdit_BM->setFocus();
            btTSClick();
        } else if (editable && lines) {
            focusField(S("YPBM"));
            pickDrugs();
        }
        break;
    // On a split this picks the batch of the header's drug, otherwise that of the current line.
    // Besides the Out and Assembly flows, BYD takes part by its code.
    case 403:
        if (editable && split) {
            DBEdit_PH->setFocus();
            btPHClick();
        } else if (editable && (m_flow == StockBills::Flow::Out || m_flow == StockBills::Flow::Assembly || m_code == QLatin1String("BYD"))) {
            focusField(S("SCPH"));
            pickBatch();
        }
        break;
    // Audit and its reversal need the model's own permission too, the same flags that controls()
    // gives for the window's buttons.
    case 501: if (editable && model().controls().audit) btOKClick(); break;
    case 502: if (open && model().controls().unaudit) btNotOKClick(); break;
    case 801:
        if (editable && lines)
            m_deleteKey->press();
        break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}
