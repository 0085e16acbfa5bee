/*
 * Lets a clerk enter and edit a purchase receipt, connecting header boxes, line grid, tool bar and
 * hot keys to a PurchaseReceipt that carries the rules. The receipt asks its questions through
 * callbacks built in services(), so it needs no knowledge of the dialogs. A choice in a box is
 * written to the model's header; the header's change signal then runs refreshOwnControls(), which
 * shows the stored values again. Two flags keep this in order: m_filling marks changes made by the
 * window itself, and m_built holds back refreshes until the controls exist.
 */
#include "forms/CG_RKDForm.h"

#include "UpstreamService.h"
#include "forms/BusinessHelperWidgets.h"
#include "forms/CX_DeliveryForms.h"

#include "forms/MdiTabs.h"

#include "ApiService.h"
#include "BillGridDataSet.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridExcel.h"
#include "GridRules.h"
#include "OperationLog.h"
#include "Rights.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/Keyboard.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/AssignJE1Form.h"
#include "forms/CX_CKDJForm.h"
#include "forms/InputJGBM1Form.h"
#include "forms/PickListDelegate.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/PurchaseLineColumns.h"
#include "forms/SearchYPForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kForm = QStringLiteral("TFormCG_RKD");

// The line columns in the order the window shows them; blue titles are typed into.
const PurchaseLineColumns::Columns kColumns = PurchaseLineColumns::Join(
    {PurchaseLineColumns::Drug(),
     {{"SCPH", "生产批号", 80, true}, {"SCRQ", "生产日期", 80, true}, {"YXQZ", "有效期至", 80, true},
      {"JLDW", "单位", 40, false}, {"SL", "数量", 78, true}},
     PurchaseLineColumns::Prices(),
     {{"ZKJE", "折扣额", 60, false}, {"PFJ", "批发价", 60, true}, {"LSJ", "零售价", 60, true},
      {"HYJ", "会员价", 60, true}, {"JS", "整件数", 56, true}, {"SS", "散装数", 56, true},
      {"CKBM", "仓库编码", 66, true}, {"CKMC", "仓库名称", 80, false}, {"HWBH", "货位编号", 70, true},
      {"YXFL", "营销分类", 80, true}, {"BZ", "备注", 120, true}}});

} // namespace

// The receipt has to exist before buildHeader() and buildGrid(), which read its invoice kind,
// price settings and marketing categories. Its callbacks may refer to controls not built yet,
// because they look them up only when called.
TFormCG_RKD::TFormCG_RKD(QWidget *parent) : BillFormBase(PurchaseReceipt::Kind(), kForm, parent)
{
    m_receipt = new PurchaseReceipt(model(), services());
    buildHeader();
    buildGrid();
    try {
        DMForm::OpenHotKeys(S("RKD"), m_keys); // the receipt's keys are kept under its kind
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    // Runs on every change of the bill's state, so the formats are compared first and set only
    // where they differ.
    connect(&model(), &BillModel::stateChanged, this, [this] {
        // The amounts and pack counts show and sum with two decimals (the fields exist once the
        // lines were first opened).
        bool changed = false;
        for (const char *f : {"JE", "SE", "HJ", "ZKJE", "JS", "SS"})
            if (DataField *field = lineData().field(S(f)); field && field->displayFormat != S("0.00")) {
                field->displayFormat = S("0.00");
                changed = true;
            }
        // One notice covers all the fields changed in this pass, and none is sent when the formats
        // were already right.
        if (changed)
            lineData().fieldsChanged();
        refreshOwnControls();
    });
    // An edit made through one of the boxes also comes back this way, so the window shows what the
    // model has stored and not just what was picked.
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    // Up to here refreshOwnControls() and this window's part of updateControls() return early; the
    // two calls below make up for it.
    m_built = true;
    refreshOwnControls();
    updateControls();
}

TFormCG_RKD::~TFormCG_RKD() = default;

// The questions and actions the receipt leaves to the window. Many of the callbacks capture this,
// so they must not be called once the window is gone. An empty string or list, or false, tells the
// receipt that nothing was chosen.
PurchaseReceipt::Services TFormCG_RKD::services()
{
    PurchaseReceipt::Services s;
    s.chooseDeliveryBill = [this](int source, const QString &argument, QString &type, QString &id, QString &sender) {
        return PurchaseDialogs::ChooseDeliveryBill(this, source, argument, type, id, sender);
    };
    s.showText = [](const QString &caption, const QString &prompt, const QString &text) { BLL_2::ShowTextDialog(caption, prompt, text); };
    // Returns the number of the chosen bill, or an empty string after a cancel or a failed query.
    s.chooseSourceBill = [this](const QString &table, const QString &caption, int mode) {
        // The columns the clerk chooses by, under the headers' own titles.
        RowSetModel list;
        try {
            SourceBillList::describeColumns(list, table,
                                            {S("ID"), S("RQ"), S("DWMC"), S("BMMC"), S("JBRMC"), S("ZSL"), S("ZJE"),
                                             S("ZSE"), S("ZHJ"), S("ZDR"), S("SHR"), S("BZ")});
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
            return QString();
        }
        // The dialog gets the header's department and supplier and a pointer to the local list,
        // which outlives it because it was declared earlier.
        TFormCX_CKDJ dialog(this, model().header().text(S("BMBM")), model().header().text(S("DWBM")), table, caption,
                            &list, mode);
        dialog.exec();
        // The result of exec() is not needed: SelectedBillId alone says whether a bill was taken.
        return dialog.SelectedBillId;
    };
    // The list works both ways: two option strings go in, and the chosen drugs come out in the
    // same object.
    s.chooseDrugs = [this](bool addNew) {
        // The receipt takes any drug: only the purchase order limits the list to the supplier's.
        QStringList list = addNew ? QStringList{S("@@AddNewCode@@"), S("0")} : QStringList{QString(), S("1")};
        return DMForm::ChooseDrugs(list) ? list : QStringList();
    };
    s.chooseSupplier = [] {
        QString code, name;
        return DMForm::ChoosePartner(code, name, S("GHS")) ? code : QString();
    };
    s.chooseWarehouse = [](const QString &department, QString &code, QString &name) {
        return DMForm::ChooseWarehouse(code, name, department);
    };
    // ShowDrugMatches answers the other way round from the pick-lists above, with true for a
    // cancel. Otherwise the list's current row is the choice.
    s.chooseDrugMatch = [](const Db::Rows &drugs) {
        RowSetModel list;
        list.load(drugs);
        if (DMForm::ShowDrugMatches(list, QString()))
            return -1; // cancelled
        return list.currentRow();
    };
    s.choosePartnerMatch = DMForm::ChooseAmongPartners;
    s.editTraceCodes = [this] { editLineTraceCodes(); };
    s.focusBack = [this] { focusPreviousChild(); };
    s.focusField = [this](const QString &field) { focusField(field); };
    s.printDocument = [this](const Report::Document &document, bool preview) {
        return Report::printReport(document, preview, this);
    };
    s.exportLines = [this](const QString &title) {
        DMForm::ExportGridToExcel(*lineGrid(), title, QStringLiteral("黑体"), 18, this);
    };
    // A failed call to the service is treated like a code without batch data: the receipt gets
    // false and no exception reaches it.
    s.traceCodeBatch = [](const QString &code, QString &batch, QString &made, QString &expires) {
        try {
            return ApiService::GetTraceCodeBatch(code, S("PurchaseWareHouseIn"), batch, made, expires);
        } catch (const std::exception &) {
            return false;
        }
    };
    return s;
}

// Builds the controls row by row, then the tool buttons, then fills the look-up boxes, and makes
// most of the connections at the end, when the controls they name exist.
void TFormCG_RKD::buildHeader()
{
    QGridLayout *grid = headerPanel();
    // Each bound box comes from the frame; it is moved to its place in the panel.
    const auto place = [this](const char *field, const QString &label, int row, int column, int span = 1) {
        return placeHeaderEdit(S(field), label, row, column, span);
    };
    const auto addLabeled = [this](const QString &label, QWidget *w, int row, int column, int span = 1) {
        placeHeaderWidget(label, w, row, column, span);
    };

    // Nothing else here creates these six controls, so this call has to come before the boxes are
    // filled and connected further down.
    placePartnerRows(QStringLiteral("供货商"), QStringLiteral("入库人"),
                     {Edit_DWBM, btTS, Edit_DWMC, DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR, DBLookupComboboxEh_JSFS});
    btAssignJE = new QPushButton(QStringLiteral("结算金额分配(&F)"), this);
    btAssignJE->setObjectName(S("btAssignJE"));
    grid->addWidget(btAssignJE, 2, 7);

    ComboBox_FKQX = new QComboBox(this);
    ComboBox_FKQX->setObjectName(S("ComboBox_FKQX"));
    // Other terms than the five offered can be typed; the handler below accepts whole numbers
    // only.
    ComboBox_FKQX->setEditable(true);
    ComboBox_FKQX->addItems({S("30"), S("50"), S("100"), S("270"), S("360")});
    addLabeled(QStringLiteral("付款期限"), ComboBox_FKQX, 3, 0, 2);
    ComboBox_PJLX = new QComboBox(this);
    ComboBox_PJLX->setObjectName(S("ComboBox_PJLX"));
    ComboBox_PJLX->addItems(BLL_2::InvoiceKinds());
    // An invoice kind beyond the end of the list shows the first entry.
    ComboBox_PJLX->setCurrentIndex(m_receipt->invoiceKind() < ComboBox_PJLX->count() ? m_receipt->invoiceKind() : 0);
    addLabeled(QStringLiteral("票据类型"), ComboBox_PJLX, 3, 3);
    Edit_PJHM = place("PJHM", QStringLiteral("票据号码"), 3, 5);

    Edit_ZHJ = place("ZHJ", QStringLiteral("合计金额"), 4, 0, 2);
    Edit_TJE = place("TJE", QStringLiteral("调减"), 4, 3);
    Edit_XJS = place("XJS", QStringLiteral("本次现付"), 4, 5);
    Edit_YJS = place("YJS", QStringLiteral("应付"), 5, 0, 2);
    Edit_WJS = place("WJS", QStringLiteral("未付"), 5, 3);
    // These three are results and not inputs. Without focus they are also skipped when the clerk
    // tabs through the header.
    for (QLineEdit *e : {Edit_ZHJ, Edit_YJS, Edit_WJS}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    Edit_BZ = place("BZ", QStringLiteral("备注"), 5, 5, 3);

    // Not bound to any field: the text is handed to the receipt on Enter and the box is emptied.
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    addLabeled(QStringLiteral("药品条码："), Edit_Codebar, 6, 0, 2);
    CheckBox_Price1 = new QCheckBox(QStringLiteral("使用当前供货商最近一次供货价格"), this);
    CheckBox_Price1->setObjectName(S("CheckBox_Price1"));
    CheckBox_Price1->setChecked(m_receipt->lastSupplierPrices());
    grid->addWidget(CheckBox_Price1, 6, 3, 1, 2);
    CheckBox_Price2 = new QCheckBox(QStringLiteral("分部门填写售价"), this);
    CheckBox_Price2->setObjectName(S("CheckBox_Price2"));
    CheckBox_Price2->setChecked(m_receipt->departmentPrices());
    // Only hidden, not removed, when JG_AUTO is on. CheckBox_Price1Click still passes on whatever
    // state the box has.
    CheckBox_Price2->setVisible(!FormDM->GlobalSettings.JG_AUTO);
    grid->addWidget(CheckBox_Price2, 6, 5);
    // The supplier's balances, each in a box captioned with what it holds, so none is taken for
    // the bill's own amount due.
    auto *balances = new QWidget(this);
    auto *row = new QHBoxLayout(balances);
    row->setContentsMargins(0, 0, 0, 0);
    // Makes a captioned, read-only box that takes no focus. The object name lets it be found from
    // outside; the amount is filled in by refreshOwnControls().
    const auto balanceBox = [this, balances, row](const char *name, const QString &caption) {
        auto *box = new QLineEdit(balances);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(caption);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight);
        box->setMinimumWidth(70);
        row->addWidget(new QLabel(caption, balances));
        row->addWidget(box, 1);
        return box;
    };
    stYUFYE = balanceBox("stYUFYE", QStringLiteral("预付余额"));
    stYINFYE = balanceBox("stYINFYE", QStringLiteral("应付余额"));
    stYINSYE = balanceBox("stYINSYE", QStringLiteral("应收余额"));
    grid->addWidget(balances, 6, 6, 1, 2);

    // Without SEE_CB the amounts are not shown; without JETJ the write-down is not typed into.
    const bool seeCost = !DMForm::LacksOtherRight(false, S("SEE_CB"));
    // The amounts are hidden but the boxes still exist, so the code that sets them needs no test
    // for the right.
    for (QLineEdit *e : {Edit_ZHJ, Edit_YJS, Edit_XJS})
        e->setVisible(seeCost);
    if (DMForm::LacksOtherRight(false, S("JETJ"))) {
        Edit_TJE->setReadOnly(true);
        Edit_TJE->setFocusPolicy(Qt::NoFocus);
        Edit_TJE->setBackgroundRole(QPalette::Button);
    }

    // The tool bar's own buttons of this window.
    auto *toolRow = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout());
    tbCK = new QToolButton(this);
    tbCK->setObjectName(S("tbCK"));
    tbCK->setText(QStringLiteral("参考[&K]"));
    // A click opens the menu at once; the button has no action of its own.
    tbCK->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(tbCK);
    // The position of an entry is the index PopupMenu1_DHDClick looks up in its array of sources,
    // so both lists must keep the same order.
    const QString items[3] = {QStringLiteral("采购订货单(&D)"), QStringLiteral("采购验收单(&D)"), QStringLiteral("采购入库单(&R)")};
    for (int i = 0; i < 3; ++i)
        connect(menu->addAction(items[i]), &QAction::triggered, this, [this, i] { PopupMenu1_DHDClick(i); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("用友软件上游企业出库单(&S)")), &QAction::triggered, this,
            [this] { m_receipt->takeOverYonyouBill(); });
    QAction *upstream = menu->addAction(QStringLiteral("时空软件上游企业出库单(&S)"));
    upstream->setObjectName(S("PopupMenu1_SK_CKD"));
    // Without an upstream address there is no one to ask.
    upstream->setEnabled(BLL_3::InitServerAddress());
    connect(upstream, &QAction::triggered, this, [this] { m_receipt->takeOverSkBill(); });
    connect(menu->addAction(QStringLiteral("电子监管网上游企业出库单(&U)")), &QAction::triggered, this,
            [this] { m_receipt->takeOverSupervisionBill(); });
    tbCK->setMenu(menu);
    tbSZBL = new QToolButton(this);
    tbSZBL->setObjectName(S("tbSZBL"));
    tbSZBL->setText(QStringLiteral("表栏[&B]"));
    tbHotKey = new QToolButton(this);
    tbHotKey->setObjectName(S("tbHotKey"));
    tbHotKey->setText(QStringLiteral("热键[&H]"));
    tbImport = new QToolButton(this);
    tbImport->setObjectName(S("tbImport"));
    tbImport->setText(QStringLiteral("导入[&I]"));
    tbExit = new QToolButton(this);
    tbExit->setObjectName(S("tbExit"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    connect(tbExit, &QToolButton::clicked, this, &TFormCG_RKD::tbExitClick);
    // The cast gives null if the frame's first layout item is not a horizontal row, and the
    // buttons are then not inserted.
    if (toolRow) {
        // With six items the stretch is at index 5: the five buttons take 5 to 9 and push it to
        // 10, so they stay next to the frame's own buttons.
        const int at = toolRow->count() - 1; // before the stretch
        toolRow->insertWidget(at, tbCK);
        toolRow->insertWidget(at + 1, tbImport);
        toolRow->insertWidget(at + 2, tbSZBL);
        toolRow->insertWidget(at + 3, tbHotKey);
        toolRow->insertWidget(at + 4, tbExit);
    }

    // Look-up lists.
    try {
        // If the second query fails, the departments already loaded can still be used. The message
        // is shown and the window opens with whatever lists it has.
        DMForm::OpenDepartments(m_departments, false, true);
        m_methods.load(FormDM->MainConnection.select(
            S("select BM,MC,LX from BM_JSFS where QY_FLAG=? and LX in (0,1,9) order by BM"), {S("T")}));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // Adding the first item to an empty box also selects it, so the filling is marked as the
    // window's own change.
    m_filling = true;
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    // One entry for each row, in row order. updateControls() relies on this when it uses the box's
    // index as a row number in m_methods, so the entries must not be sorted or preceded by an
    // extra one.
    for (int r = 0; r < m_methods.rowCount(); ++r)
        DBLookupComboboxEh_JSFS->addItem(m_methods.value(r, S("MC")).toString(), m_methods.value(r, S("BM")));
    m_filling = false;

    connect(btTS, &QPushButton::clicked, this, &TFormCG_RKD::btTSClick);
    connect(btAssignJE, &QPushButton::clicked, this, &TFormCG_RKD::btAssignJEClick);
    connect(tbSZBL, &QToolButton::clicked, this, &TFormCG_RKD::tbSZBLClick);
    connect(tbHotKey, &QToolButton::clicked, this, &TFormCG_RKD::tbHotKeyClick);
    connect(tbImport, &QToolButton::clicked, this, &TFormCG_RKD::tbImportClick);
    // Both price boxes lead to the same slot, because the receipt takes their two states together.
    // clicked is not sent by setChecked, so the initial states set above cause no call.
    connect(CheckBox_Price1, &QCheckBox::clicked, this, &TFormCG_RKD::CheckBox_Price1Click);
    connect(CheckBox_Price2, &QCheckBox::clicked, this, &TFormCG_RKD::CheckBox_Price1Click);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormCG_RKD::Edit_CodebarKeyPress);
    // activated comes only from a choice by the user. Setting the index in refreshOwnControls()
    // therefore doesn't write back to the header.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormCG_RKD::DBLookupComboboxEh_BMKeyValueChanged);
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, &TFormCG_RKD::DBLookupComboboxEh_JBRKeyValueChanged);
    connect(DBLookupComboboxEh_JSFS, &QComboBox::activated, this, &TFormCG_RKD::DBLookupComboboxEh_JSFSKeyValueChanged);
    // This signal, unlike activated, is also sent when the window itself sets the text, hence the
    // test of m_filling. Typing "45" stores 45; an empty text or "45x" is no number and leaves the
    // stored term as it was.
    connect(ComboBox_FKQX, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (!m_filling && model().header().rowCount() > 0 && !model().isAudited()) {
            bool ok = false;
            const int days = text.trimmed().toInt(&ok);
            if (ok)
                model().header().edit(0, S("FKQX"), days);
        }
    });
    // No test for an audited bill here, since the invoice kind stays editable after the audit.
    connect(ComboBox_PJLX, &QComboBox::activated, this, [this](int index) { m_receipt->setInvoiceKind(index); });
}

// Lays out the two grids and ties the footers to the lines. Columns are cleared and added between
// beginUpdate() and endUpdate(), so the grid takes them as one change.
void TFormCG_RKD::buildGrid()
{
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const PurchaseLineColumns::Column &c : kColumns) {
        // The last argument is true for the drug, quantity and warehouse columns, the three fields
        // gridButton() has an action for. A button on another column needs a branch there too.
        GridColumn &column = addLineColumn(S(c.field), QString::fromUtf8(c.title), c.width, c.editable,
                                           QLatin1String(c.field) == QLatin1String("YPBM")
                                               || QLatin1String(c.field) == QLatin1String("SL")
                                               || QLatin1String(c.field) == QLatin1String("CKBM"));
        // The approval number is part of the layout but starts hidden.
        column.visible = QLatin1String(c.field) != QLatin1String("PZWH");
    }
    layout.setFooterShown(true);
    // The first four columns stay in place while the others scroll sideways.
    layout.setFrozenCount(4);
    layout.endUpdate();
    applyLineLayout(S("RKD"), S("[YJ][YJ_HS][ZK][DJ][DJ_HS][JE][HJ]"));
    // Other text may be typed as well; the drug takes the category typed on its line.
    DMForm::SetColumnPickList(lineGrid(), S("YXFL"), m_receipt->marketingCategories(), true);

    GridLayout &settlement = settlementGrid()->gridLayout();
    settlement.beginUpdate();
    settlement.clearColumns();
    settlement.addColumn(S("XH"), QStringLiteral("序号"), 40);
    settlement.addColumn(S("MC"), QStringLiteral("结算方式"), 120);
    settlement.addColumn(S("JSJE"), QStringLiteral("结算金额"), 90);
    // addColumn returns the index of the new column, here 3. The loop then locks columns 0 to 2,
    // which leaves the document number as the only one typed into, and its blue title says so.
    const int number = settlement.addColumn(S("PH"), QStringLiteral("票据号码"), 160);
    for (int i = 0; i < number; ++i)
        settlement.column(i).readOnly = true;
    settlement.column(number).titleColour = TitleColour::Blue;
    settlement.endUpdate();
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &TFormCG_RKD::gridButton);
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormCG_RKD::DBGridEh1DblClick);
    BillRowSet &lines = model().lines();
    // The four signals cover reloading, adding, removing and editing lines, so the totals never
    // depend on how a line was changed.
    connect(&lines, &QAbstractItemModel::modelReset, this, &TFormCG_RKD::refreshFooters);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, &TFormCG_RKD::refreshFooters);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, &TFormCG_RKD::refreshFooters);
    connect(&lines, &QAbstractItemModel::dataChanged, this, &TFormCG_RKD::refreshFooters);
    // No signal has reached these connections yet, so the first totals are set by hand.
    refreshFooters();
}

// The texts are worked out again from all lines each time, not adjusted by the difference.
void TFormCG_RKD::refreshFooters()
{
    showFooterTexts(PurchaseReceipt::FooterTexts(model().lines()));
}

// Shows the picture of the current line's drug. Hot key 404 comes here as well, so the tests for
// an open bill and a current line can't be left to the grid.
void TFormCG_RKD::DBGridEh1DblClick()
{
    BillModel &bill = model();
    const int row = bill.lines().currentRow();
    if (!bill.isOpen() || row < 0)
        return;
    // The receipt's stock department goes first; the header's department is used only when that
    // one is empty.
    QString department = m_receipt->stockDepartment();
    if (department.isEmpty())
        department = bill.header().text(S("BMBM"));
    DMForm::ShowDrugPicture(bill.lines().value(row, S("YPBM")).toString().trimmed(), department);
}

void TFormCG_RKD::tbImportClick()
{
    BillModel &bill = model();
    if (!bill.controls().editable)
        return;
    // CheckFilled returns true when the value is missing. The cursor then goes to the department
    // and nothing is imported.
    if (BLL_2::CheckFilled(bill.header().text(S("BMBM")).trimmed(), QStringLiteral("部门"))) {
        focusField(S("BMBM"));
        return;
    }
    // Completing the lines is passed as a callback, so the moment for it is chosen by
    // importLines().
    importLines(S("RKD"), [this] { m_receipt->completeImportedLines(); });
}

void TFormCG_RKD::editPrintFormats()
{
    // The template is resolved afresh at every print, so the edited format is the one printed.
    // The designer shows this bill's fields and previews it.
    const Report::ReportData data = m_receipt->reportData();
    // The pointer leads to a local object and is valid only during this call.
    DMForm::EditPrintFormats(S("DJ"), S("RKD"), this, &data);
}

// Sends the click on a cell button to the receipt, by field name and not by column number, so
// moving the columns does no harm. The drug and quantity actions are the same as hot keys 402 and
// 405.
void TFormCG_RKD::gridButton(int column, int row)
{
    if (model().isAudited())
        return;
    const QString field = lineButtonField(column, row);
    if (field == QLatin1String("YPBM"))
        m_receipt->pickDrugs();
    else if (field == QLatin1String("SL"))
        m_receipt->editTraceCodes();
    else if (field == QLatin1String("CKBM"))
        m_receipt->pickWarehouse();
}

// Gives the frame the boxes that belong to four header fields; a field not in this map, such as
// one of a line, is for the frame to find.
void TFormCG_RKD::focusField(const QString &field)
{
    focusHeaderOrLine(field, {{"DWBM", Edit_DWBM}, {"BMBM", DBLookupComboboxEh_BM}, {"JBRBM", DBLookupComboboxEh_JBR}, {"JSFSBM", DBLookupComboboxEh_JSFS}});
}

void TFormCG_RKD::setCombo(QComboBox *box, const RowSetModel &, const QString &code)
{
    // A code that is not in the list gives -1, which clears the box, so no wrong entry is shown
    // for it.
    const int index = box->findData(code);
    box->setCurrentIndex(index);
}

// Copies the header's values into the boxes that are not bound to a field, and clears most of them
// when no bill is open. It returns at once while a refresh is already running.
void TFormCG_RKD::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    // Without this flag, setting the payment term below would be taken for typing and written back
    // to the header. There must be no return before the flag is reset at the end, or the handlers
    // would go on ignoring the clerk.
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    setCombo(DBLookupComboboxEh_BM, m_departments, open ? h.value(0, S("BMBM")).toString() : QString());
    const QString department = open ? h.value(0, S("BMBM")).toString() : QString();
    // The employees depend on the department, so the call is repeated at each refresh; after a
    // change of department it asks for the new one. The stored code and name are passed along.
    DMForm::ShowEmployees(DBLookupComboboxEh_JBR, m_employees, department, QStringLiteral("库管岗"),
                          open ? h.value(0, S("JBRBM")).toString() : QString(), open ? h.value(0, S("JBRMC")).toString() : QString(), true);
    setCombo(DBLookupComboboxEh_JSFS, m_methods, open ? h.value(0, S("JSFSBM")).toString() : QString());
    // A term that was never set shows as an empty box, while a stored 0 shows as "0".
    ComboBox_FKQX->setEditText(open && !h.value(0, S("FKQX")).isNull() ? h.value(0, S("FKQX")).toString() : QString());
    // The kind is kept within the list: with three entries, kind 5 selects index 2 and a negative
    // one index 0.
    if (open)
        ComboBox_PJLX->setCurrentIndex(qBound(0, m_receipt->invoiceKind(), ComboBox_PJLX->count() - 1));
    const PurchaseReceipt::Balances b = m_receipt->balances();
    // Zero is left blank like a missing bill, so a box with text always means a balance: 1234.5
    // shows as "1234.50", 0 as nothing.
    const auto shown = [open](double amount) { return open && amount != 0 ? QString::number(amount, 'f', 2) : QString(); };
    stYUFYE->setText(shown(b.advance));
    stYINFYE->setText(shown(b.payable));
    stYINSYE->setText(shown(b.receivable));
    m_filling = false;
}

// The frame goes first and this window's rules after it, so the latter have the last word on a
// shared control.
void TFormCG_RKD::updateControls()
{
    BillFormBase::updateControls();
    // The frame's part may run before the boxes exist; the constructor calls this again when they
    // do.
    if (!m_built)
        return;
    const BillControls c = model().controls();
    const bool editable = c.editable;
    for (QWidget *w : std::initializer_list<QWidget *>{btTS, DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR,
                                                       DBLookupComboboxEh_JSFS, ComboBox_FKQX, Edit_Codebar, tbCK,
                                                       tbImport})
        w->setEnabled(editable);
    // An audited bill keeps its invoice number, invoice kind and remark editable.
    const bool open = model().isOpen() && !isViewOnly();
    ComboBox_PJLX->setEnabled(open);
    Edit_PJHM->setReadOnly(!open);
    Edit_BZ->setReadOnly(!open);
    // The results stay locked even while the bill can be edited.
    for (QLineEdit *e : {Edit_ZHJ, Edit_YJS, Edit_WJS, Edit_DWMC})
        e->setReadOnly(true);
    // Repeated at each update, so that nothing the frame's part does can open the write-down to a
    // user without the right.
    if (DMForm::LacksOtherRight(false, S("JETJ")))
        Edit_TJE->setReadOnly(true);
    // Stays -1 when no method is selected, which keeps the allocation button off.
    int lx = -1;
    const int method = DBLookupComboboxEh_JSFS->currentIndex();
    if (method >= 0 && method < m_methods.rowCount())
        lx = m_methods.value(method, S("LX")).toInt();
    // Only a settlement method of type 9 allows dividing the amount. For the others the button is
    // disabled and also leaves the tab order.
    btAssignJE->setEnabled(editable && lx == 9);
    btAssignJE->setFocusPolicy(lx == 9 ? Qt::StrongFocus : Qt::NoFocus);
}

// Also reached by hot key 401, so the state of the bill is tested here and not only through the
// button. An empty code means the choice was cancelled, and the old supplier remains.
void TFormCG_RKD::btTSClick()
{
    if (!model().isOpen() || model().isAudited() || !m_receipt->services().chooseSupplier)
        return;
    const QString code = m_receipt->services().chooseSupplier();
    if (!code.isEmpty())
        m_receipt->applySupplier(code, false);
}

void TFormCG_RKD::btAssignJEClick()
{
    if (!btAssignJE->isEnabled())
        return;
    try {
        TFormAssignJE1 dialog(this, model(), S("RKD"), QString(), false);
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // After the allocation the cursor goes to the frame's OK button, which is found by its object
    // name; if it is missing or disabled, the focus stays where it is.
    if (QPushButton *ok = findChild<QPushButton *>(S("btOK")); ok && ok->isEnabled())
        ok->setFocus();
}

void TFormCG_RKD::tbSZBLClick()
{
    editLineColumns();
}

// The address of the table is passed, so the dialog can change the very keys that keyPressEvent()
// searches.
void TFormCG_RKD::tbHotKeyClick() { DMForm::EditHotKeys(S("RKD"), &m_keys); }

void TFormCG_RKD::CheckBox_Price1Click()
{
    m_receipt->setPriceBoxes(CheckBox_Price1->isChecked(), CheckBox_Price2->isChecked());
}

void TFormCG_RKD::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text();
    // Emptied before the code is handled, so the box is ready for the next scan even while the
    // receipt is still asking something.
    Edit_Codebar->clear();
    // Enter in an empty box means there is nothing more to scan, and the focus moves on.
    if (m_receipt->barcodeEntered(text) == PurchaseReceipt::BoxResult::Empty)
        focusNextChild();
}

// Writes the chosen department to the header, unless the window is filling the box, no bill is
// open or the bill is audited. The header's signal then brings up the matching employees.
void TFormCG_RKD::DBLookupComboboxEh_BMKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    const QString code = DBLookupComboboxEh_BM->currentData().toString();
    // An entry without a code is ignored, so the department can't be cleared from here.
    if (!code.isEmpty())
        model().header().edit(0, S("BMBM"), code);
}

void TFormCG_RKD::DBLookupComboboxEh_JBRKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    // Unlike the department, an empty code is written too and clears the employee.
    model().header().edit(0, S("JBRBM"), DBLookupComboboxEh_JBR->currentData().toString());
}

void TFormCG_RKD::DBLookupComboboxEh_JSFSKeyValueChanged()
{
    if (m_filling || model().header().rowCount() == 0 || model().isAudited())
        return;
    model().header().edit(0, S("JSFSBM"), DBLookupComboboxEh_JSFS->currentData().toString());
    // The edit only leads to refreshOwnControls(), and the allocation button depends on the type
    // of the new method, so the controls are updated here as well.
    updateControls();
}

void TFormCG_RKD::PopupMenu1_DHDClick(int item)
{
    static const PurchaseReceipt::Source sources[3] = {PurchaseReceipt::Source::Order,
                                                       PurchaseReceipt::Source::Acceptance,
                                                       PurchaseReceipt::Source::Receipt};
    // A number outside 0 to 2 is ignored and never reaches the array.
    if (item >= 0 && item < 3) {
        m_receipt->takeOverSource(sources[item]);
        // Moves the focus to the lines after the take-over.
        focusTakenLines();
    }
}

void TFormCG_RKD::WholeDiscountClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    // The present discount is offered for editing. It is passed on as text, and only when the
    // dialog was confirmed.
    QString value = model().header().text(S("ZDZK"));
    if (DMForm::InputText(QStringLiteral("整单折扣"), QStringLiteral("请输入整单折扣："), 0, value))
        m_receipt->setWholeDiscount(value);
}

// Looks for a command in three stages: the keys shared by the bill windows, then the commands of
// this window, then the frame's own handling of the key.
void TFormCG_RKD::keyPressEvent(QKeyEvent *event)
{
    if (isViewOnly()) { // a viewer has no hot keys
        BillFormBase::keyPressEvent(event);
        return;
    }
    // Qt's key code is converted first, because the table is searched by virtual key together with
    // the modifiers.
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    if (runSharedHotKey(command)) {
        event->accept();
        return;
    }
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    // A listed command counts as handled even if the bill doesn't allow it. On an audited bill the
    // key of 402 does nothing but is still accepted, so it triggers nothing else; only an unlisted
    // command goes on to the frame.
    bool handled = true;
    switch (command) {
    case 421: editPrintFormats(); break;
    case 404: if (open) DBGridEh1DblClick(); break;
    case 409: if (open) DMForm::SearchDrug(model().lines(), 0); break;
    case 181: if (editable) ComboBox_FKQX->setFocus(); break;
    case 191: if (editable) ComboBox_PJLX->setFocus(); break;
    case 192: if (editable) Edit_PJHM->setFocus(); break;
    case 301: if (editable) Edit_Codebar->setFocus(); break;
    case 311: if (editable) Edit_TJE->setFocus(); break;
    case 322: if (editable) Edit_XJS->setFocus(); break;
    case 401: if (editable) btTSClick(); break;
    case 402: if (editable) m_receipt->pickDrugs(); break;
    case 405: if (editable) m_receipt->editTraceCodes(); break;
    case 406: if (editable) WholeDiscountClick(); break;
    case 801: if (editable) m_receipt->deleteCurrentLine(); break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

void TFormCG_RKD::closeEvent(QCloseEvent *event)
{
    BillFormBase::closeEvent(event);
    // The frame may refuse to close. The window then stays open, and neither the log entry nor the
    // settings are written.
    if (!event->isAccepted())
        return;
    // The counterpart of the entry written by the constructor, with the title the window has now.
    DMForm::WriteOperationLog(QStringLiteral("退出[") + windowTitle() + QStringLiteral("]"));
    m_receipt->writeSettings();
}

void TFormCG_RKD::tbExitClick() { DMForm::CloseForm(this); }
