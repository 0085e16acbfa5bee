/*
 * Connects the sales order rules in SalesOrder with the bill frame's model and the controls of the
 * order window. The operator's actions go to m_order or into the header, and the model's signals
 * come back through refreshOwnControls, which refills the boxes and then sets what is enabled. A
 * second path follows the current line and shows that drug's past sales to the customer, with
 * m_pastKey preventing repeated queries. m_built holds both paths back until the constructor is
 * done, and m_filling marks the time when the window itself is filling its boxes. The second
 * constructor builds on the first to show one bill for review.
 */
#include "forms/XS_DHDForm.h"

#include "BillGridDataSet.h"
#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "OperationLog.h"
#include "Rights.h"
#include "WholesalePrint.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/ReportPreview.h"
#include "forms/WholesaleHeader.h"
#include "forms/XS_BHDForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QTableView>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
};
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false},       {"YPBM", "药品编码", 90, true},  {"YPMC", "药品名称", 150, false},
    {"YPGG", "规格", 90, false},     {"JXMC", "剂型", 50, false},     {"SCCJ", "生产厂家", 120, false},
    {"JLDW", "单位", 40, false},     {"SL", "数量", 70, true},        {"YFSL", "已发货数量", 70, false},
    {"WFSL", "未发货数量", 70, false}, {"KYSL", "库存数量", 70, false}, {"YJ", "原价", 60, true},
    {"ZK", "折扣(%)", 56, true},     {"DJ", "单价", 60, true},        {"DJ_HS", "含税单价", 66, true},
    {"JE", "金额", 70, true},        {"RT", "税率(%)", 56, true},     {"SE", "税额", 60, true},
    {"HJ", "价税合计", 72, true},    {"JS", "整件数", 56, true},      {"SS", "散装数", 56, true},
    {"DJ_LSJ", "零售价", 60, false}, {"DJ_ZDJ", "最低价", 60, false}};

// The order's kind with the printing and export of its window.
BillKind kindOf(BillFormBase *form)
{
    BillKind k = SalesOrder::Kind();
    k.print = [form](BillModel &m) {
        bool preview = false;
        const Report::Document document = WholesalePrint::Layout(m, m.header().value(0, S("ZHJ")).toDouble(), {}, &preview);
        // A preview does not count as printed, even when the report call succeeds.
        return Report::printReport(document, preview, form) && !preview;
    };
    k.exportLines = [form](BillModel &m) { ExportLinesOfCustomer(*form, m); };
    return k;
}

} // namespace

TFormXS_DHD::TFormXS_DHD(QWidget *parent) : BillFormBase(kindOf(this), S("TFormXS_DHD"), parent)
{
    setWindowTitle(QStringLiteral("销售订货单"));
    SalesOrder::Services services;
    // Choices that need a window are passed in as callbacks, so SalesOrder itself stays free of
    // dialogs.
    services.chooseDrugMatch = [](const Db::Rows &drugs, const QString &priceColumn) {
        return DMForm::ChooseAmongDrugs(drugs, priceColumn);
    };
    services.choosePartnerMatch = DMForm::ChooseAmongPartners;
    services.focusBack = [this] { focusLineField(S("YPBM")); };
    m_order = new SalesOrder(model(), services);

    QGridLayout *grid = headerPanel();
    Edit_DWBM = addHeaderEdit(S("DWBM"), QStringLiteral("客户"), S("Edit_DWBM"));
    btTS = new QPushButton(QStringLiteral("..."), this);
    btTS->setObjectName(S("btTS"));
    btTS->setFixedWidth(28);
    attachBoxButton(Edit_DWBM, btTS);
    Edit_DWMC = addHeaderEdit(S("DWMC"), QStringLiteral("名称"), S("Edit_DWMC"));
    Edit_DWMC->setReadOnly(true);
    Edit_DWMC->setFocusPolicy(Qt::NoFocus);
    // The settlement-method box is requested here, limited to kinds 0 and 1. Hot key 341 relies on
    // it and uses method() without a null check.
    m_header = new WholesaleHeader(model(), this, grid, grid->rowCount(), QStringLiteral("业务员"), QStringLiteral("销售岗"), true,
                                   S("0,1"));
    const int typeRow = grid->rowCount();
    ComboBox_LX = new QComboBox(this);
    ComboBox_LX->setObjectName(S("ComboBox_LX"));
    ComboBox_LX->addItems({QStringLiteral("零售"), QStringLiteral("批发")});
    grid->addWidget(new QLabel(QStringLiteral("销售类型"), this), typeRow, 0);
    grid->addWidget(ComboBox_LX, typeRow, 1);
    addHeaderEdit(S("YJS"), QStringLiteral("预收"), S("Edit_YJS"));
    QLineEdit *total = addHeaderEdit(S("ZHJ"), QStringLiteral("总合计"), S("Edit_ZHJ"));
    total->setReadOnly(true);
    total->setFocusPolicy(Qt::NoFocus);
    addHeaderMemo(S("BZ"), QStringLiteral("备注"));
    Label_Balances = new QLabel(this);
    Label_Balances->setObjectName(S("Label_Balances"));
    grid->addWidget(Label_Balances, grid->rowCount(), 0, 1, 6);

    auto *reference = addToolButton(S("tbCK"), QStringLiteral("参考[&K]"));
    auto *menu = new QMenu(reference);
    connect(menu->addAction(QStringLiteral("采购订货单(&C)")), &QAction::triggered, this, &TFormXS_DHD::PopupMenu1_DHDClick);
    connect(menu->addAction(QStringLiteral("销售订货单(&D)")), &QAction::triggered, this, &TFormXS_DHD::PopupMenu1_XDDClick);
    reference->setMenu(menu);
    reference->setPopupMode(QToolButton::InstantPopup);
    connect(addToolButton(S("tbImport"), QStringLiteral("导入[&I]")), &QToolButton::clicked, this, &TFormXS_DHD::tbImportClick);
    connect(addToolButton(S("tbExit"), QStringLiteral("退出[&E]")), &QToolButton::clicked, this, &TFormXS_DHD::tbExitClick);

    btGenerate = new QPushButton(QStringLiteral("生成补货单(&B)"), this);
    btGenerate->setObjectName(S("btGenerate"));
    if (auto *buttons = qobject_cast<QHBoxLayout *>(layout()->itemAt(layout()->count() - 1)->layout()))
        buttons->insertWidget(1, btGenerate);
    connect(btGenerate, &QPushButton::clicked, this, &TFormXS_DHD::btGenerateClick);
    connect(btTS, &QPushButton::clicked, this, &TFormXS_DHD::btTSClick);
    // activated comes from the operator's choice and not from setCurrentIndex, so refilling the
    // box does not write to the header. The other tests keep a closed or audited bill unchanged.
    connect(ComboBox_LX, &QComboBox::activated, this, [this] {
        if (!m_filling && model().isOpen() && !model().isAudited())
            model().header().edit(0, S("LX"), ComboBox_LX->currentText());
    });

    // Hides QWidget::layout() for the rest of the constructor, which is why the past-sales grid
    // below names the base class explicitly.
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const LineColumn &c : kColumns)
        addLineColumn(S(c.field), QString::fromUtf8(c.title), c.width, c.editable, QLatin1String(c.field) == QLatin1String("YPBM"));
    layout.setFooterShown(true);
    layout.endUpdate();
    applyLineLayout(S("XDD"), QString());
    // The three quantities use the quantity decimals, while the amounts and the JS and SS sums use
    // two.
    OnLinesChanged(*this, [this] { showFooterTexts(LineFooters(model().lines(), {S("SL"), S("YFSL"), S("WFSL")}, {S("JE"), S("SE"), S("HJ"), S("JS"), S("SS")})); });
    ShowSettlementColumns(settlementGrid());
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        if (lineButtonField(column, row) == QLatin1String("YPBM"))
            DBGridEh1Columns1EditButtonClick();
    });
    try {
        DMForm::OpenHotKeys(S("XDD"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }

    // The past sales of the current drug, under the lines.
    CheckBox_XSJL = new QCheckBox(QStringLiteral("显示历史销售记录"), this);
    CheckBox_XSJL->setObjectName(S("CheckBox_XSJL"));
    // On unless the ini holds a stored "off"; without an ini object it is on as well.
    CheckBox_XSJL->setChecked(!FormDM->DefaultIni || FormDM->DefaultIni->ReadBool(S("XDD"), S("XSJL"), true));
    grid->addWidget(CheckBox_XSJL, grid->rowCount(), 0, 1, 3);
    const struct {
        const char *name, *label;
    } past[] = {{"RQ", "日期"}, {"ID", "单号"}, {"SL", "数量"}, {"DJ", "单价"}, {"JE", "金额"},
                {"SE", "税额"}, {"HJ", "价税合计"}, {"JBRMC", "经办人"}, {"BZ", "备注"}};
    // The fields are defined before the set is opened, so the grid has its columns while there are
    // no rows yet.
    for (const auto &f : past) {
        DataField d;
        d.name = S(f.name);
        d.label = QString::fromUtf8(f.label);
        m_pastSales.addField(d);
    }
    m_pastSales.setClientDataSet(true);
    m_pastSales.open();
    DBGridEh3 = new DataGrid(this);
    DBGridEh3->setObjectName(S("DBGridEh3"));
    DBGridEh3->setDataSet(&m_pastSales);
    DBGridEh3->gridLayout().setReadOnly(true);
    DBGridEh3->setMaximumHeight(150);
    if (auto *top = qobject_cast<QBoxLayout *>(QWidget::layout()))
        top->insertWidget(top->count() - 1, DBGridEh3);
    connect(CheckBox_XSJL, &QCheckBox::toggled, this, [this](bool on) {
        DBGridEh3->setVisible(on);
        // An empty key differs from any built key, which has at least the "|", so switching the
        // list on reloads it even for an unchanged line. When switched off, the call below returns
        // at once.
        m_pastKey.clear();
        DBEdit_YPBMChange();
    });
    DBGridEh3->setVisible(CheckBox_XSJL->isChecked());
    // A change in the lines, a reset of the model and a move to another row can each change the
    // current drug. They may arrive together; the key comparison lets one query through.
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { DBEdit_YPBMChange(); });
    connect(&model().lines(), &QAbstractItemModel::modelReset, this, [this] { DBEdit_YPBMChange(); });
    if (QItemSelectionModel *selection = lineGrid()->view()->selectionModel())
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this] { DBEdit_YPBMChange(); });

    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    // From here on the handlers may use the controls. The explicit refresh makes up for signals
    // ignored during construction.
    m_built = true;
    refreshOwnControls();
}

TFormXS_DHD::TFormXS_DHD(QWidget *parent, const QString &billId) : TFormXS_DHD(parent)
{
    // The mode is set before the bill is opened, so opening already runs under it. The delegated
    // constructor has finished by now, so all controls exist.
    model().setReviewMode(true);
    setWindowTitle(windowTitle() + QStringLiteral("审核 ( 单号: ") + billId + QStringLiteral(" )"));
    model().openNumber(billId);
    setViewOnly();
    // Hiding the grid does not untick the box, so the value written on close is still the
    // operator's own setting.
    CheckBox_XSJL->hide();
    DBGridEh3->hide();
    letVoucherButtonPrint(QStringLiteral("打印凭证(&D)"));
}

void TFormXS_DHD::refreshOwnControls()
{
    // The header's dataChanged leads back here, so m_filling stops a change made during the refill
    // from starting another one.
    if (!m_built || m_filling)
        return;
    m_filling = true;
    m_header->refresh();
    const BillRowSet &h = model().header();
    // With no header row the box shows the order's default sale type. A type not among the items
    // gives -1 and leaves the box blank.
    ComboBox_LX->setCurrentIndex(ComboBox_LX->findText(h.rowCount() > 0 ? h.text(S("LX")) : m_order->saleType()));
    const SalesOrder::Balances b = m_order->balances();
    Label_Balances->setText(model().isOpen() ? BalancesText(b.advance, b.receivable, b.payable) : QString());
    m_filling = false;
    // Called after m_filling is cleared, so that the enabled states are set outside the filling
    // phase.
    updateControls();
}

void TFormXS_DHD::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    btTS->setEnabled(editable);
    ComboBox_LX->setEnabled(editable && m_order->wholesaleAllowed());
    // The opposite of the other controls: a replenishment list is made from an audited order, when
    // the rest can no longer be edited.
    btGenerate->setEnabled(model().isOpen() && model().isAudited());
}

void TFormXS_DHD::DBEdit_YPBMChange()
{
    if (!m_built || !CheckBox_XSJL->isChecked())
        return;
    const BillRowSet &lines = model().lines();
    // The row may be -1 or past the end while the lines are being reset. The drug is then empty,
    // and an empty list is loaded without a query.
    const int row = lines.currentRow();
    const QString customer = model().isOpen() ? model().header().text(S("DWBM")) : QString();
    const QString drug = row >= 0 && row < lines.rowCount() ? lines.value(row, S("YPBM")).toString() : QString();
    const QString key = customer + QLatin1Char('|') + drug;
    if (key == m_pastKey)
        return;
    // Remembered before the query, so a failed read is not repeated on every signal. For customer
    // K1 and drug Y5 the key is "K1|Y5", and a new attempt waits until either part changes or the
    // box is toggled.
    m_pastKey = key;
    Db::Rows rows;
    if (!customer.isEmpty() && !drug.isEmpty()) {
        try {
            rows = SalesOrder::PastSales(model().connection(), customer, drug);
        } catch (const Db::Error &) {
            // The past sales are a help; the order goes on without them.
        }
    }
    m_pastSales.load(rows);
}

void TFormXS_DHD::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    // The code goes through applyCustomer and not straight into the header, so the order's own
    // rules for a customer apply. Cancelling changes nothing.
    if (DMForm::ChoosePartner(code, name, S("KH")))
        m_order->applyCustomer(code, false);
}

void TFormXS_DHD::PopupMenu1_DHDClick()
{
    // A true result from CheckFilled stops the command; the department is needed because the
    // picker lists source bills for it.
    if (!model().isOpen() || model().isAudited() || BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")))
        return;
    const QString id = PickSourceBill(this, m_order->stockDepartment(), QString(), S("DHD_ZB"), QStringLiteral("采购订货单"));
    if (!id.isEmpty())
        m_order->copyFromPurchaseOrder(id);
}

void TFormXS_DHD::PopupMenu1_XDDClick()
{
    if (!model().isOpen() || model().isAudited() || BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")))
        return;
    // Unlike the purchase-order variant, this one also passes the bill's customer to the picker.
    const QString id = PickSourceBill(this, m_order->stockDepartment(), model().header().text(S("DWBM")), S("XDD_ZB"),
                                      QStringLiteral("销售订货单"));
    if (!id.isEmpty())
        m_order->copyFromSalesOrder(id);
}

void TFormXS_DHD::tbImportClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    const int before = model().lines().rowCount();
    // Completion starts at the last row that stood there before the import, which covers an import
    // that begins in that row. With 5 rows before, it starts at index 4; with none, qMax keeps it
    // at 0.
    importLines(S("XDD"), [this, before] { m_order->completeImportedLines(qMax(0, before - 1)); });
}

void TFormXS_DHD::btGenerateClick()
{
    if (!model().isOpen() || !model().isAudited())
        return;
    QString list;
    try {
        list = SalesOrder::ReplenishmentOf(model().connection(), model().billId());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // Exactly one of the two ids is filled. An existing list is opened by its number; otherwise
    // the order's id is passed and a new list is made from it.
    TFormXS_BHD dialog(this, list, list.isEmpty() ? model().billId() : QString());
    dialog.exec();
}

void TFormXS_DHD::DBGridEh1Columns1EditButtonClick()
{
    if (!model().isOpen() || model().isAudited() || BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")))
        return;
    // The price column comes from the order, so the pick-list works with the same price as the
    // lines.
    TChoiceYP_KC rec{m_order->stockDepartment(), QString(), m_order->priceColumn(), S("XDD"), S("0")};
    QStringList codes;
    if (!DMForm::ChooseDrugsWithStock(rec, codes))
        return;
    for (int i = 0; i < codes.size(); ++i) {
        // The current line takes the first drug and appended lines take the rest; an empty
        // selection leaves the lines alone.
        const int target = i == 0 ? model().lines().currentRow() : model().appendLine();
        m_order->lookupDrug(target, codes[i], true);
    }
}

void TFormXS_DHD::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    // No hot key works in review mode.
    if (command == 0 || model().reviewMode()) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const bool editable = model().isOpen() && !model().isAudited();
    bool handled = true;
    // The cases below count as handled even when the bill cannot be edited, so their keys have no
    // effect there and do not reach the frame.
    switch (command) {
    case 121: if (editable) Edit_DWBM->setFocus(); break;
    case 171: if (editable) ComboBox_LX->setFocus(); break;
    // Found by the object name the constructor passes to addHeaderEdit. The result is used
    // unchecked, so the two names must stay the same.
    case 316: if (editable) findChild<QLineEdit *>(S("Edit_YJS"))->setFocus(); break;
    case 341: if (editable) m_header->method()->setFocus(); break;
    case 401: if (editable) { Edit_DWBM->setFocus(); btTSClick(); } break;
    case 402: if (editable) DBGridEh1Columns1EditButtonClick(); break;
    case 406:
        if (editable) {
            // The current whole-bill discount is offered as the starting text, and cancelling the
            // question leaves it as it is.
            QString value = model().header().text(S("ZDZK"));
            if (FormDM->prompter().askText(QStringLiteral("请输入整单折扣："), QStringLiteral("整单折扣"), value))
                m_order->setWholeDiscount(value);
        }
        break;
    default: handled = SharedBillHotKey(*this, command, m_order->stockDepartment());
    }
    if (!handled) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TFormXS_DHD::tbExitClick() { close(); }

void TFormXS_DHD::closeEvent(QCloseEvent *event)
{
    // The approval centre's review keeps what was changed without asking.
    if (model().reviewMode() && model().isOpen() && !model().isAudited()
        && (model().header().hasPendingChanges() || model().lines().hasPendingChanges()))
        model().save(true);
    // Runs after the review save, so changes already saved are no longer pending when the frame
    // handles the close.
    BillFormBase::closeEvent(event);
    if (event->isAccepted()) {
        // Settings are stored once the close is certain; a refused close keeps the window open and
        // writes nothing.
        m_order->writeSettings();
        if (FormDM->DefaultIni)
            FormDM->DefaultIni->WriteBool(S("XDD"), S("XSJL"), CheckBox_XSJL->isChecked());
    }
}
