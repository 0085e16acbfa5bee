/*
 * Puts the purchase return bill "采购退货单" window together and passes what the user does to a
 * PurchaseReturn object, which holds the rules. That object gets a set of callbacks from
 * services(), through which it asks for pick-lists, focus moves, printing and export without
 * knowing the widgets. Edits go into the header and line models of the bill frame, and the models'
 * signals bring them back through refreshOwnControls(), while updateControls() decides what may be
 * used. Two flags keep this loop in order: m_built holds refreshing back until construction is
 * complete, and m_filling marks changes made by the code itself. Most actions check that the bill
 * is open and not audited before they touch it.
 */
#include "forms/CG_THDForm.h"

#include "ApiService.h"
#include "BillGridDataSet.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "OperationLog.h"
#include "PurchaseBill.h"
#include "Rights.h"
#include "SourceBillList.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/MdiTabs.h"
#include "forms/ReportPreview.h"
#include "forms/AssignJE1Form.h"
#include "forms/CX_CKDJForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/PurchaseLineColumns.h"
#include "forms/SearchYPForm.h"
#include "forms/Keyboard.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/SignForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Latin-1 only, so it suits field names, object names and SQL. Chinese text has to go through
// QStringLiteral, or through QString::fromUtf8 as the column titles do, or it would come out
// garbled.
QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kForm = QStringLiteral("TFormCG_THD");
const QString kKind = QStringLiteral("THD");

// The line columns in the order the window shows them (the drug, batch, quantity and warehouse
// buttons on columns 1, 9, 13 and 26); blue titles are typed into.
const PurchaseLineColumns::Columns kColumns = PurchaseLineColumns::Join(
    {PurchaseLineColumns::Drug(),
     {{"SCPH", "生产批号", 80, true}, {"SCRQ", "生产日期", 80, false}, {"YXQZ", "有效期至", 80, false},
      {"JLDW", "单位", 40, false}, {"SL", "数量", 78, true}},
     PurchaseLineColumns::Prices(),
     {{"ZKJE", "折扣额", 60, false}, {"JS", "整件数", 56, true}, {"SS", "散装数", 56, true},
      {"CKBM", "仓库编码", 66, false}, {"CKMC", "仓库名称", 80, false}, {"HWBH", "货位编号", 70, true},
      {"BZQK", "包装情况", 60, false}, {"ZLZK", "质量状况", 60, false}, {"FHJL", "复核结论", 60, false},
      {"FHRQ", "复核日期", 80, false}, {"FHR2", "复核人二", 60, false}}});

} // namespace

// The order matters: m_return must exist before buildHeader(), which reads its invoice kind, and
// the widgets must exist before the signals that refresh them are connected. m_built is set last,
// so earlier calls to updateControls() or refreshOwnControls() do not reach unmade controls. The
// two calls at the end then do the work that was held back.
TFormCG_THD::TFormCG_THD(QWidget *parent) : BillFormBase(PurchaseReturn::Kind(), kForm, parent)
{
    m_return = new PurchaseReturn(model(), services());
    // The lines grow by Down on the last line only: Insert does nothing here.
    lineGrid()->setRowAppender([this] { return appendBlankLine(); }, false);
    buildHeader();
    buildGrid();
    try {
        DMForm::OpenHotKeys(kKind, m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    connect(&model(), &BillModel::stateChanged, this, [this] {
        // A state change may come with fields that lack the two-decimal format, so it is checked
        // each time. The grid is told only if a format really changed: the first pass sets "0.00"
        // and calls fieldsChanged(), a second pass over the same fields finds nothing to do.
        bool changed = false;
        for (const char *f : {"JE", "SE", "HJ", "ZKJE", "JS", "SS"})
            if (DataField *field = lineData().field(S(f)); field && field->displayFormat != S("0.00")) {
                field->displayFormat = S("0.00");
                changed = true;
            }
        if (changed)
            lineData().fieldsChanged();
        refreshOwnControls();
    });
    // Rules write to the models as well as the user does, so the controls follow the models'
    // signals and not the action that caused the change. The refresh cannot nest, since m_filling
    // turns a second call away.
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    m_built = true;
    refreshOwnControls();
    updateControls();
}

TFormCG_THD::~TFormCG_THD() = default;

// The text is added to the title the window has at that moment, so this is meant to be called once
// per window; a second call would append a second suffix. closeEvent() logs windowTitle(), so the
// exit entry of a review carries the bill number as well.
void TFormCG_THD::prepareReview(const QString &billId)
{
    setWindowTitle(windowTitle() + QStringLiteral("复核 ( 单号: ") + billId + QStringLiteral(" )"));
    letVoucherButtonPrint(QStringLiteral("打印凭证(&D)"));
}

// Several callbacks capture this, so the PurchaseReturn holding them must not call them after the
// window is gone. A pick-list that was cancelled answers with an empty string, an empty list or
// false, and callers have to take that as "change nothing".
PurchaseReturn::Services TFormCG_THD::services()
{
    PurchaseReturn::Services s;
    s.chooseDrugs = [](const QString &department) {
        TChoiceYP_KC rec{department, QString(), S("JJ"), kKind, S("0")};
        QStringList codes;
        return DMForm::ChooseDrugsWithStock(rec, codes) ? codes : QStringList();
    };
    s.chooseDrugMatch = [](const Db::Rows &drugs) { return DMForm::ChooseAmongDrugs(drugs); };
    s.choosePartnerMatch = DMForm::ChooseAmongPartners;
    s.chooseSupplier = [] {
        QString code, name;
        return DMForm::ChoosePartner(code, name, S("GHS")) ? code : QString();
    };
    s.chooseWarehouse = [](const QString &department, QString &code, QString &name) {
        return DMForm::ChooseWarehouse(code, name, department);
    };
    // The bill date is read from header row 0 when the batches are asked for, not when the
    // callback is made, so a date changed in the meantime counts. chooseBatch below gets its date
    // from the caller instead.
    s.chooseBatchOf = [this](const QList<BatchAllocation::Batch> &batches) {
        return DMForm::ChooseAmongBatches(batches, kKind, Db::toDateTime(model().header().value(0, S("RQ"))).date(), true);
    };
    s.chooseBatch = [](const QString &department, const QString &drug, const QDate &date, BatchAllocation::Batch &b) {
        TChoiceSCPH rec;
        if (!DMForm::ChooseBatch(rec, department, drug, kKind, date, true))
            return false;
        // Reached only after a choice, so a cancelled list leaves b as the caller had it. The
        // first ten characters drop a time part: "2024-05-01 00:00:00" becomes "2024-05-01", and
        // the invalid QTime() makes it midnight. Text in another form gives an invalid date, not
        // an error.
        b.batch = rec.SCPH;
        b.made = QDateTime(QDate::fromString(rec.SCRQ.left(10), S("yyyy-MM-dd")), QTime());
        b.expires = QDateTime(QDate::fromString(rec.YXQZ.left(10), S("yyyy-MM-dd")), QTime());
        b.warehouseCode = rec.CKBM;
        b.warehouseName = rec.CKMC;
        b.location = rec.HWBH;
        b.cost = Decimal::fromDouble(rec.CBJJ);
        return true;
    };
    s.chooseReceipt = [this](const QString &department, const QString &supplier) {
        // The dialog works on a pointer to this list, so the list is declared first and outlives
        // the dialog. If the columns cannot be described, the error is shown and the empty result
        // reads as no receipt chosen.
        RowSetModel list;
        try {
            SourceBillList::describeColumns(list, S("RKD_ZB"),
                                            {S("ID"), S("RQ"), S("DWMC"), S("BMMC"), S("JBRMC"), S("ZSL"), S("ZJE"),
                                             S("ZSE"), S("ZHJ"), S("ZDR"), S("SHR"), S("BZ")});
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
            return QString();
        }
        TFormCX_CKDJ dialog(this, department, supplier, S("RKD_ZB"), QStringLiteral("采购入库单"), &list, 0);
        // The result of exec() is not looked at; SelectedBillId alone says whether a receipt was
        // taken.
        dialog.exec();
        return dialog.SelectedBillId;
    };
    s.editTraceCodes = [this] { editLineTraceCodes(); };
    s.focusBack = [this] { focusPreviousChild(); };
    s.focusField = [this](const QString &field) { focusField(field); };
    s.printDocument = [this](const Report::Document &document, bool preview) {
        return Report::printReport(document, preview, this);
    };
    s.exportLines = [this](const QString &title) {
        DMForm::ExportDataSetToExcel(lineData(), title, QStringLiteral("黑体"), 18, this);
    };
    s.traceCodeBatch = [](const QString &code, QString &batch) {
        QString made, expires;
        // The query goes out to a service, and a failure there must not stop the entry of a line.
        // Each standard exception therefore turns into false, the same answer as for a code
        // without a batch. The two dates are demanded by the call but not passed on.
        try {
            return ApiService::GetTraceCodeBatch(code, S("PurchaseReturnWareHouseOut"), batch, made, expires);
        } catch (const std::exception &) {
            return false;
        }
    };
    return s;
}

void TFormCG_THD::buildHeader()
{
    QGridLayout *grid = headerPanel();
    const auto place = [this](const char *field, const QString &label, int row, int column, int span = 1) {
        return placeHeaderEdit(S(field), label, row, column, span);
    };
    const auto addLabeled = [this](const QString &label, QWidget *w, int row, int column, int span = 1) {
        placeHeaderWidget(label, w, row, column, span);
    };
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(S(name));
        return box;
    };

    // The six members handed over here are set by this call and used further down, when the boxes
    // are filled and connected, so it has to stay ahead of them.
    placePartnerRows(QStringLiteral("供货商"), QStringLiteral("退货人"),
                     {Edit_DWBM, btTS, Edit_DWMC, DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR, DBLookupComboboxEh_JSFS});
    btAssignJE = new QPushButton(QStringLiteral("结算金额分配(&F)"), this);
    btAssignJE->setObjectName(S("btAssignJE"));
    grid->addWidget(btAssignJE, 2, 7);

    ComboBox_SKQX = combo("ComboBox_SKQX");
    ComboBox_SKQX->setEditable(true);
    ComboBox_SKQX->addItems({S("30"), S("50"), S("100"), S("270"), S("360")});
    addLabeled(QStringLiteral("收款期限"), ComboBox_SKQX, 3, 0, 2);
    ComboBox_PJLX = combo("ComboBox_PJLX");
    ComboBox_PJLX->addItems(BLL_2::InvoiceKinds());
    // The bound keeps a stored kind from pointing past the list: with three entries, a stored 5
    // selects index 2 and a stored -1 selects index 0. refreshOwnControls() applies the same
    // bound.
    ComboBox_PJLX->setCurrentIndex(qBound(0, m_return->invoiceKind(), ComboBox_PJLX->count() - 1));
    addLabeled(QStringLiteral("票据类型"), ComboBox_PJLX, 3, 3);
    Edit_PJHM = place("PJHM", QStringLiteral("票据号码"), 3, 5);

    Edit_ZHJ = place("ZHJ", QStringLiteral("合计金额"), 4, 0, 2);
    Edit_TJE = place("TJE", QStringLiteral("调减"), 4, 3);
    Edit_XJS = place("XJS", QStringLiteral("本次现收"), 4, 5);
    Edit_YJS = place("YJS", QStringLiteral("应收"), 5, 0, 2);
    Edit_WJS = place("WJS", QStringLiteral("未收"), 5, 3);
    // Computed amounts: read-only keeps them from being typed into, and without a focus policy Tab
    // and the mouse pass them by. updateControls() sets them read-only again after the base class
    // has run.
    for (QLineEdit *e : {Edit_ZHJ, Edit_YJS, Edit_WJS}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    Edit_BZ = place("BZ", QStringLiteral("备注"), 5, 5, 3);

    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    addLabeled(QStringLiteral("药品条码："), Edit_Codebar, 6, 0, 2);
    CheckBox_Price = new QCheckBox(QStringLiteral("使用当前供货商最近一次供货价格"), this);
    CheckBox_Price->setObjectName(S("CheckBox_Price"));
    grid->addWidget(CheckBox_Price, 6, 3, 1, 2);
    auto *balances = new QWidget(this);
    auto *row = new QHBoxLayout(balances);
    row->setContentsMargins(0, 0, 0, 0);
    const auto balanceBox = [balances, row](const char *name, const QString &caption) {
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
    grid->addWidget(balances, 6, 5, 1, 3);

    // The re-check panel of the approval centre's review.
    Panel_FH = new QWidget(this);
    Panel_FH->setObjectName(S("Panel_FH"));
    auto *panel = new QHBoxLayout(Panel_FH);
    panel->addWidget(new QLabel(QStringLiteral("当前行药品复核情况："), Panel_FH));
    const auto verdict = [this, panel](const char *name, const QString &label) {
        auto *box = new QComboBox(Panel_FH);
        box->setObjectName(S(name));
        box->addItems({QStringLiteral("合格"), QStringLiteral("不合格")});
        panel->addWidget(new QLabel(label, Panel_FH));
        panel->addWidget(box);
        return box;
    };
    DBComboBox_BZQK = verdict("DBComboBox_BZQK", QStringLiteral("包装情况："));
    DBComboBox_ZLZK = verdict("DBComboBox_ZLZK", QStringLiteral("质量状况："));
    DBComboBox_FHJL = verdict("DBComboBox_FHJL", QStringLiteral("复核结论："));
    panel->addWidget(new QLabel(QStringLiteral("复核人二："), Panel_FH));
    Label_FHR2 = new QLabel(Panel_FH);
    Label_FHR2->setObjectName(S("Label_FHR2"));
    panel->addWidget(Label_FHR2);
    auto *sign = new QPushButton(QStringLiteral("签字"), Panel_FH);
    sign->setObjectName(S("btSign"));
    auto *all = new QPushButton(QStringLiteral("全部合格"), Panel_FH);
    all->setObjectName(S("btAllPassed"));
    panel->addWidget(sign);
    panel->addWidget(all);
    grid->addWidget(Panel_FH, 7, 0, 1, 8);
    // Stays hidden until updateControls() finds the model in review mode.
    Panel_FH->hide();
    // The field name is captured as a bare pointer, so it must be a string literal, which lives as
    // long as the program. The signal is activated, which Qt sends for a user's choice and not for
    // setCurrentText(), so showing another line does not write the verdict back into it. The line
    // is looked up when the choice is made, so one set of boxes serves the whole grid.
    const auto lineVerdict = [this](QComboBox *box, const char *field) {
        connect(box, &QComboBox::activated, this, [this, box, field] {
            const int line = model().lines().currentRow();
            if (m_filling || line < 0 || model().isAudited())
                return;
            model().lines().edit(line, S(field), box->currentText());
        });
    };
    lineVerdict(DBComboBox_BZQK, "BZQK");
    lineVerdict(DBComboBox_ZLZK, "ZLZK");
    lineVerdict(DBComboBox_FHJL, "FHJL");
    connect(sign, &QPushButton::clicked, this, &TFormCG_THD::btSignClick);
    connect(all, &QPushButton::clicked, this, &TFormCG_THD::btAllPassedClick);

    // Without SEE_CB the amounts are not shown; without JETJ the reduction is not typed into.
    const bool seeCost = !DMForm::LacksOtherRight(false, S("SEE_CB"));
    for (QLineEdit *e : {Edit_ZHJ, Edit_YJS, Edit_XJS})
        e->setVisible(seeCost);
    if (DMForm::LacksOtherRight(false, S("JETJ"))) {
        Edit_TJE->setReadOnly(true);
        Edit_TJE->setFocusPolicy(Qt::NoFocus);
        Edit_TJE->setBackgroundRole(QPalette::Button);
    }

    tbCK = addToolButton(S("tbCK"), QStringLiteral("参考[&K]"));
    tbSZBL = addToolButton(S("tbSZBL"), QStringLiteral("表栏[&B]")); // Alt+L is 调阅凭证(&L)
    tbHotKey = addToolButton(S("tbHotKey"), QStringLiteral("热键[&R]"));
    tbExit = addToolButton(S("tbExit"), QStringLiteral("退出[&E]"));

    // Both lists are loaded in one step: if the departments fail, the settlement methods are not
    // asked for. The error is shown and the window opens with whatever was loaded, the boxes for
    // the rest being empty.
    try {
        DMForm::OpenDepartments(m_departments, false, true);
        m_methods.load(FormDM->MainConnection.select(S("select * from BM_JSFS where QY_FLAG=? and LX in (0,1,9) order by BM"), {S("T")}));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    m_filling = true;
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    // Entries are added in row order with none left out, so an index in the box is also a row of
    // m_methods. updateControls() relies on this to find LX; sorting the box or adding a blank
    // first entry would make it read the wrong row.
    for (int r = 0; r < m_methods.rowCount(); ++r)
        DBLookupComboboxEh_JSFS->addItem(m_methods.value(r, S("MC")).toString(), m_methods.value(r, S("BM")));
    m_filling = false;

    connect(btTS, &QPushButton::clicked, this, &TFormCG_THD::btTSClick);
    connect(btAssignJE, &QPushButton::clicked, this, &TFormCG_THD::btAssignJEClick);
    connect(tbCK, &QToolButton::clicked, this, &TFormCG_THD::tbCKClick);
    connect(tbSZBL, &QToolButton::clicked, this, &TFormCG_THD::tbSZBLClick);
    connect(tbHotKey, &QToolButton::clicked, this, &TFormCG_THD::tbHotKeyClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormCG_THD::tbExitClick);
    connect(CheckBox_Price, &QCheckBox::clicked, this, &TFormCG_THD::CheckBox_PriceClick);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormCG_THD::Edit_CodebarKeyPress);
    // An entry without a code is not written to the header, but updateControls() still runs,
    // because the settlement method chosen decides whether btAssignJE can be used.
    const auto headerCombo = [this](QComboBox *box, const char *field) {
        connect(box, &QComboBox::activated, this, [this, box, field] {
            if (m_filling || model().header().rowCount() == 0 || model().isAudited())
                return;
            const QString code = box->currentData().toString();
            if (!code.isEmpty())
                model().header().edit(0, S(field), code);
            updateControls();
        });
    };
    headerCombo(DBLookupComboboxEh_BM, "BMBM");
    headerCombo(DBLookupComboboxEh_JBR, "JBRBM");
    headerCombo(DBLookupComboboxEh_JSFS, "JSFSBM");
    // This box takes free text, so the signal is currentTextChanged, which fires at every
    // keystroke: typing 270 writes 2, then 27, then 270. Text that is no whole number, such as
    // "30x" or an empty box, is not written and the header keeps its last value. m_filling is what
    // stops a refresh from writing its own text back.
    connect(ComboBox_SKQX, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_filling || model().header().rowCount() == 0 || model().isAudited())
            return;
        bool ok = false;
        const int days = text.trimmed().toInt(&ok);
        if (ok)
            model().header().edit(0, S("SKQX"), days);
    });
    connect(ComboBox_PJLX, &QComboBox::activated, this, [this](int index) { m_return->setInvoiceKind(index); });
}

// Column changes stand between beginUpdate() and endUpdate(), which must stay paired.
// applyLineLayout() comes after that, since it needs the columns to exist.
void TFormCG_THD::buildGrid()
{
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const PurchaseLineColumns::Column &c : kColumns) {
        const QString field = S(c.field);
        // The last argument gives the column its button. The four fields named here are the ones
        // gridButton() answers to, so a button added here needs a branch there too.
        GridColumn &column = addLineColumn(field, QString::fromUtf8(c.title), c.width, c.editable,
                                           field == QLatin1String("YPBM") || field == QLatin1String("SCPH")
                                               || field == QLatin1String("SL") || field == QLatin1String("CKBM"));
        column.visible = field != QLatin1String("PZWH");
    }
    // With negative stock allowed, dates and warehouse are typed too.
    if (FormDM->GlobalSettings.ALLOW_FKC)
        DMForm::SetColumnsReadOnly(layout, S("SCRQ,YXQZ,CKBM"), false, TitleColour::Blue);
    layout.setFooterShown(true);
    layout.setFrozenCount(4);
    layout.endUpdate();
    applyLineLayout(kKind, S("[YJ][YJ_HS][ZK][DJ][DJ_HS][JE][HJ]"));

    GridLayout &settlement = settlementGrid()->gridLayout();
    settlement.beginUpdate();
    settlement.clearColumns();
    settlement.addColumn(S("XH"), QStringLiteral("序号"), 40);
    settlement.addColumn(S("MC"), QStringLiteral("结算方式"), 120);
    settlement.addColumn(S("JSJE"), QStringLiteral("结算金额"), 90);
    // addColumn() returns the index of the new column, here 3, and the loop locks columns 0 to 2.
    // That leaves PH as the only one typed into; a column added ahead of it is locked without
    // further change.
    const int number = settlement.addColumn(S("PH"), QStringLiteral("票据号码"), 160);
    for (int i = 0; i < number; ++i)
        settlement.column(i).readOnly = true;
    settlement.column(number).titleColour = TitleColour::Blue;
    settlement.endUpdate();
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &TFormCG_THD::gridButton);
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormCG_THD::DBGridEh1DblClick);
    BillRowSet &lines = model().lines();
    // The totals are worked out from the lines each time, so every way the lines can change has to
    // be connected: reset, insert, remove and edit. The call at the end fills the footer before
    // the first signal arrives.
    const auto footers = [this] { showFooterTexts(PurchaseBill::FooterTexts(model().lines(), false)); };
    connect(&lines, &QAbstractItemModel::modelReset, this, footers);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, footers);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, footers);
    connect(&lines, &QAbstractItemModel::dataChanged, this, footers);
    footers();
}

// Only an open bill and a current line are asked for, so the picture can be seen on an audited
// bill too. The stock department comes first; if it is empty, the department in the header is
// used.
void TFormCG_THD::DBGridEh1DblClick()
{
    BillModel &bill = model();
    const int row = bill.lines().currentRow();
    if (!bill.isOpen() || row < 0)
        return;
    QString department = m_return->stockDepartment();
    if (department.isEmpty())
        department = bill.header().text(S("BMBM"));
    DMForm::ShowDrugPicture(bill.lines().value(row, S("YPBM")).toString().trimmed(), department);
}

void TFormCG_THD::editPrintFormats()
{
    // The sample data lives on this stack frame, so the pointer to it is good only until
    // EditPrintFormats() returns.
    const Report::ReportData data = m_return->reportData();
    DMForm::EditPrintFormats(S("DJ"), kKind, this, &data);
}

// The column is turned into its field name first, so the branches do not depend on column
// positions. View-only windows and audited bills are turned away here, before a pick-list can open
// and change the lines.
void TFormCG_THD::gridButton(int column, int row)
{
    if (model().isAudited() || isViewOnly())
        return;
    const QString field = lineButtonField(column, row);
    if (field == QLatin1String("YPBM"))
        m_return->pickDrugs();
    else if (field == QLatin1String("SCPH"))
        m_return->pickBatch();
    else if (field == QLatin1String("SL"))
        m_return->editTraceCodes();
    else if (field == QLatin1String("CKBM"))
        m_return->pickWarehouse();
}

// The rules name a field and know no widget; this table gives the header fields that have a
// control of their own here. The services' callback and the hot keys both come through it.
void TFormCG_THD::focusField(const QString &field)
{
    focusHeaderOrLine(field, {{"DWBM", Edit_DWBM}, {"BMBM", DBLookupComboboxEh_BM}, {"JBRBM", DBLookupComboboxEh_JBR}, {"JSFSBM", DBLookupComboboxEh_JSFS}});
}

void TFormCG_THD::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    // Marks the changes below as the program's own; without it, setting the payment term text
    // would be written to the header as if typed. Every path from here has to reach the line that
    // clears the flag, so do not add an early return in between.
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    const QString department = open ? h.value(0, S("BMBM")).toString() : QString();
    // A code that is not in the list gives -1 from findData(), which leaves the box without a
    // selection. The department is read first because the employee list that follows depends on
    // it.
    DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(department));
    DMForm::ShowEmployees(DBLookupComboboxEh_JBR, m_employees, department, QStringLiteral("库管岗"),
                          open ? h.value(0, S("JBRBM")).toString() : QString(),
                          open ? h.value(0, S("JBRMC")).toString() : QString(), true);
    DBLookupComboboxEh_JSFS->setCurrentIndex(DBLookupComboboxEh_JSFS->findData(open ? h.value(0, S("JSFSBM")).toString() : QString()));
    ComboBox_SKQX->setEditText(open && !h.value(0, S("SKQX")).isNull() ? h.value(0, S("SKQX")).toString() : QString());
    if (open)
        ComboBox_PJLX->setCurrentIndex(qBound(0, m_return->invoiceKind(), ComboBox_PJLX->count() - 1));
    const PurchaseReturn::Balances b = m_return->balances();
    // A zero balance is shown as blank, as is any balance while no bill is open: 0 gives an empty
    // box, 1234.5 gives "1234.50".
    const auto shown = [open](double amount) { return open && amount != 0 ? QString::number(amount, 'f', 2) : QString(); };
    stYUFYE->setText(shown(b.advance));
    stYINFYE->setText(shown(b.payable));
    stYINSYE->setText(shown(b.receivable));
    const BillRowSet &lines = model().lines();
    const int row = lines.currentRow();
    if (row >= 0 && row < lines.rowCount()) {
        DBComboBox_BZQK->setCurrentText(lines.value(row, S("BZQK")).toString());
        DBComboBox_ZLZK->setCurrentText(lines.value(row, S("ZLZK")).toString());
        DBComboBox_FHJL->setCurrentText(lines.value(row, S("FHJL")).toString());
        Label_FHR2->setText(lines.value(row, S("FHR2")).toString());
    }
    m_filling = false;
}

// The base class goes first and this window's own rules are laid over its result, so the read-only
// settings are repeated on every pass. In the other order the base class could undo them.
void TFormCG_THD::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    for (QWidget *w : std::initializer_list<QWidget *>{btTS, DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR,
                                                       DBLookupComboboxEh_JSFS, ComboBox_SKQX, ComboBox_PJLX, Edit_Codebar,
                                                       tbCK, CheckBox_Price})
        w->setEnabled(editable);
    for (QLineEdit *e : {Edit_ZHJ, Edit_YJS, Edit_WJS, Edit_DWMC})
        e->setReadOnly(true);
    if (DMForm::LacksOtherRight(false, S("JETJ")))
        Edit_TJE->setReadOnly(true);
    // -1 stands for no method selected, so the button stays off for an empty box. Only a method
    // whose LX is 9 opens the assignment: on an editable bill, LX 1 leaves btAssignJE disabled and
    // out of the Tab order, LX 9 enables it.
    int lx = -1;
    const int method = DBLookupComboboxEh_JSFS->currentIndex();
    if (method >= 0 && method < m_methods.rowCount())
        lx = m_methods.value(method, S("LX")).toInt();
    btAssignJE->setEnabled(editable && lx == 9);
    btAssignJE->setFocusPolicy(lx == 9 ? Qt::StrongFocus : Qt::NoFocus);
    Panel_FH->setVisible(model().reviewMode());
    Panel_FH->setEnabled(model().isOpen() && !model().isAudited());
}

// Hot key 401 calls this directly as well as the button, so the state of the bill is checked here
// and not left to the disabled button.
void TFormCG_THD::btTSClick()
{
    if (!model().isOpen() || model().isAudited() || !m_return->services().chooseSupplier)
        return;
    const QString code = m_return->services().chooseSupplier();
    if (!code.isEmpty())
        m_return->applySupplier(code, false);
}

void TFormCG_THD::btAssignJEClick()
{
    // The button's state carries the whole condition worked out by updateControls(), an editable
    // bill and a method with LX 9, so it is asked here instead of repeating the test.
    if (!btAssignJE->isEnabled())
        return;
    try {
        TFormAssignJE1 dialog(this, model(), kKind, QString(), false);
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // Once the amounts are assigned, focus goes on to the btOK button, found by its object name.
    // If there is none or it is disabled, focus stays where it is; after a database error this
    // step is not reached.
    if (QPushButton *ok = findChild<QPushButton *>(S("btOK")); ok && ok->isEnabled())
        ok->setFocus();
}

void TFormCG_THD::tbCKClick() { m_return->copyFromReceipt(); }

void TFormCG_THD::tbSZBLClick() { editLineColumns(); }

void TFormCG_THD::tbHotKeyClick() { DMForm::EditHotKeys(kKind, &m_keys); }

void TFormCG_THD::tbExitClick() { DMForm::CloseForm(this); }

void TFormCG_THD::btSignClick()
{
    const int row = model().lines().currentRow();
    if (!model().isOpen() || model().isAudited() || row < 0)
        return;
    QString code, name;
    // The name is written only when the signature succeeded and gave a name, so a cancelled one
    // leaves an earlier FHR2 in place.
    if (BLL_2::SignedBy(m_return->stockDepartment(), QStringLiteral("复核岗"), code, name) && !name.isEmpty())
        model().lines().setValue(row, S("FHR2"), name);
    refreshOwnControls();
}

void TFormCG_THD::btAllPassedClick()
{
    m_return->allPassed();
    refreshOwnControls();
}

void TFormCG_THD::CheckBox_PriceClick() { m_return->setLastSupplierPrices(CheckBox_Price->isChecked()); }

void TFormCG_THD::Edit_CodebarKeyPress()
{
    // The text is taken and the box cleared before it is handled, so the next scan starts in an
    // empty box whatever the result. Enter on an empty box comes back as Empty and moves on to the
    // next control, as Tab would.
    const QString text = Edit_Codebar->text();
    Edit_Codebar->clear();
    if (m_return->barcodeEntered(text) == PurchaseReturn::BoxResult::Empty)
        focusNextChild();
}

void TFormCG_THD::wholeDiscountClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    // The dialog starts from the discount already in the header. A cancelled input changes
    // nothing, and the text is handed to setWholeDiscount() as typed.
    QString value = model().header().text(S("ZDZK"));
    if (DMForm::InputText(QStringLiteral("整单折扣"), QStringLiteral("请输入整单折扣："), 0, value))
        m_return->setWholeDiscount(value);
}

void TFormCG_THD::keyPressEvent(QKeyEvent *event)
{
    if (isViewOnly() || model().reviewMode()) { // no hot keys in a viewer or the review
        BillFormBase::keyPressEvent(event);
        return;
    }
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    // Shared commands are tried first, so a number they take never reaches the switch below.
    if (runSharedHotKey(command)) {
        event->accept();
        return;
    }
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    // A command known to the switch counts as handled even when its condition fails: 401 on an
    // audited bill does nothing, but the key is still used up and not passed to the base class.
    // Only unknown commands go on. 421 needs no open bill, 404 and 409 need an open one, and the
    // rest need one that can be edited.
    bool handled = true;
    switch (command) {
    case 421: editPrintFormats(); break;
    case 404: if (open) DBGridEh1DblClick(); break;
    case 409: if (open) DMForm::SearchDrug(model().lines(), 0); break;
    case 182: if (editable) ComboBox_SKQX->setFocus(); break;
    case 191: if (editable) ComboBox_PJLX->setFocus(); break;
    case 192: if (editable) Edit_PJHM->setFocus(); break;
    case 301: if (editable) Edit_Codebar->setFocus(); break;
    case 311: if (editable) Edit_TJE->setFocus(); break;
    case 321: if (editable) Edit_XJS->setFocus(); break;
    case 401: if (editable) { Edit_DWBM->setFocus(); btTSClick(); } break;
    // The cell is focused before the pick-list opens, here and in the two cases below, so that
    // focus is on the field being filled.
    case 402: if (editable) { focusField(S("YPBM")); m_return->pickDrugs(); } break;
    case 403: if (editable) { focusField(S("SCPH")); m_return->pickBatch(); } break;
    case 405: if (editable) { focusField(S("SL")); m_return->editTraceCodes(); } break;
    case 406: if (editable) wholeDiscountClick(); break;
    case 801: if (editable && model().lines().currentRow() >= 0) m_return->deleteCurrentLine(); break;
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}

void TFormCG_THD::closeEvent(QCloseEvent *event)
{
    // The review keeps what was re-checked without asking.
    if (model().reviewMode() && model().isOpen() && !model().isAudited()
        && (model().header().hasPendingChanges() || model().lines().hasPendingChanges()))
        model().save(true);
    BillFormBase::closeEvent(event);
    // The base class may refuse the close, and the window then stays in use. Logging the exit and
    // writing the settings therefore wait until the event is known to be accepted.
    if (!event->isAccepted())
        return;
    DMForm::WriteOperationLog(QStringLiteral("退出[") + windowTitle() + QStringLiteral("]"));
    m_return->writeSettings();
}
