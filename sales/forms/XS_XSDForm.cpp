#include "forms/XS_XSDForm.h"

#include "BillGridDataSet.h"
#include "DataModule.h"
#include "OperationLog.h"
#include "RowSetModel.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kForm = QStringLiteral("TFormXS_XSD");

struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
};
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false},        {"YPBM", "药品编码", 90, true},   {"YPMC", "药品名称", 150, false},
    {"YPGG", "规格", 90, false},      {"JXMC", "剂型", 50, false},      {"SCCJ", "生产厂家", 120, false},
    {"SCPH", "生产批号", 80, true},   {"YXQZ", "有效期至", 80, false},  {"JLDW", "单位", 40, false},
    {"XS", "数量", 78, true},         {"YJ", "原价", 60, true},         {"ZK", "折扣(%)", 56, true},
    {"DJ", "单价", 60, true},         {"DJ_HS", "含税单价", 66, true},  {"JE", "金额", 70, true},
    {"RT", "税率(%)", 56, true},      {"SE", "税额", 60, true},         {"HJ", "价税合计", 72, true},
    {"ZKJE", "折扣额", 60, false},    {"XSCB", "销售成本", 70, false},  {"XSML", "销售毛利", 70, false},
    {"JS", "整件数", 56, true},       {"SS", "散装数", 56, true},       {"CKMC", "仓库名称", 80, false},
    {"HWBH", "货位编号", 70, false},  {"Notes", "备注", 120, true}};

} // namespace

TFormXS_XSD::TFormXS_XSD(QWidget *parent) : BillFormBase(SalesOutbound::Kind(), kForm, parent)
{
    setWindowTitle(QStringLiteral("销售出库单"));
    m_sale = new SalesOutbound(model(), services());
    addHeaderEdit(S("DWBM"), QStringLiteral("客户"), S("Edit_DWBM"));
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    pick->setObjectName(S("btTS"));
    headerPanel()->addWidget(pick, headerPanel()->rowCount() - 1, headerPanel()->columnCount());
    connect(pick, &QPushButton::clicked, this, &TFormXS_XSD::btTSClick);
    addHeaderEdit(S("DWMC"), QStringLiteral("客户名称"), S("Edit_DWMC"))->setReadOnly(true);
    addHeaderEdit(S("BMBM"), QStringLiteral("部门"), S("Edit_BMBM"));
    addHeaderEdit(S("JBRBM"), QStringLiteral("业务员"), S("Edit_JBRBM"));
    addHeaderEdit(S("JSFSBM"), QStringLiteral("结算方式"), S("Edit_JSFSBM"));
    addHeaderEdit(S("ZHJ"), QStringLiteral("总合计"), S("Edit_ZHJ"))->setReadOnly(true);
    addHeaderEdit(S("TJE"), QStringLiteral("调减"), S("Edit_TJE"));
    addHeaderEdit(S("YJS"), QStringLiteral("应收"), S("Edit_YJS"));
    addHeaderEdit(S("SK"), QStringLiteral("收款"), S("Edit_SK"));
    addHeaderEdit(S("ZL"), QStringLiteral("找零"), S("Edit_ZL"))->setReadOnly(true);
    addHeaderEdit(S("WJS"), QStringLiteral("未结算"), S("Edit_WJS"))->setReadOnly(true);
    addHeaderEdit(S("BZ"), QStringLiteral("备注"), S("Edit_BZ"));
    const int row = headerPanel()->rowCount();
    headerPanel()->addWidget(new QLabel(QStringLiteral("药品条码："), this), row, 0);
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    headerPanel()->addWidget(Edit_Codebar, row, 1);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormXS_XSD::Edit_CodebarKeyPress);
    Label_Balances = new QLabel(this);
    Label_Balances->setObjectName(S("Label_Balances"));
    headerPanel()->addWidget(Label_Balances, row, 2, 1, 4);
    buildGrid();
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    m_built = true;
    refreshOwnControls();
    updateControls();
}

TFormXS_XSD::TFormXS_XSD(QWidget *parent, const QString &billId) : TFormXS_XSD(parent)
{
    model().setReviewMode(true);
    setWindowTitle(windowTitle() + QStringLiteral("复核 ( 单号: ") + billId + QStringLiteral(" )"));
    model().openNumber(billId);
}

TFormXS_XSD::~TFormXS_XSD() = default;

SalesOutbound::Services TFormXS_XSD::services()
{
    SalesOutbound::Services s;
    s.chooseDrugs = [](const QString &department, const QString &priceColumn) {
        TChoiceYP_KC rec{department, QString(), priceColumn, S("XSD"), S("0")};
        QStringList codes;
        return DMForm::ChooseDrugsWithStock(rec, codes) ? codes : QStringList();
    };
    s.chooseDrugMatch = [](const Db::Rows &drugs, const QString &priceColumn) {
        RowSetModel list;
        list.load(drugs);
        if (DMForm::ShowDrugMatches(list, priceColumn))
            return -1; // cancelled
        return list.currentRow();
    };
    s.choosePartnerMatch = [](const Db::Rows &partners, bool &cancelled) {
        RowSetModel list;
        list.load(partners);
        cancelled = DMForm::ShowPartnerMatches(list);
        const QString code = list.rowCount() > 0 ? list.value(qMax(0, list.currentRow()), S("BM")).toString() : QString();
        for (size_t i = 0; i < partners.size(); ++i)
            if (partners[i].text(S("BM")) == code)
                return int(i);
        return 0;
    };
    s.focusField = [this](const QString &field) {
        if (field == QLatin1String("YPBM") || field == QLatin1String("SCPH")) {
            lineGrid()->setFocus();
            return;
        }
        if (auto *box = findChild<QLineEdit *>(S("Edit_") + field))
            box->setFocus();
    };
    s.focusBack = [this] { lineGrid()->setFocus(); };
    return s;
}

void TFormXS_XSD::buildGrid()
{
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const LineColumn &c : kColumns) {
        const int i = layout.addColumn(S(c.field), QString::fromUtf8(c.title), c.width);
        GridColumn &column = layout.column(i);
        column.readOnly = !c.editable;
        column.titleColour = c.editable ? TitleColour::Blue : TitleColour::WindowText;
        column.editButton = QLatin1String(c.field) == QLatin1String("YPBM");
    }
    layout.setFooterShown(true);
    layout.setFrozenCount(3);
    layout.endUpdate();

    GridLayout &settlement = settlementGrid()->gridLayout();
    settlement.beginUpdate();
    settlement.clearColumns();
    settlement.addColumn(S("XH"), QStringLiteral("序号"), 40);
    settlement.addColumn(S("MC"), QStringLiteral("结算方式"), 120);
    settlement.addColumn(S("JSJE"), QStringLiteral("结算金额"), 90);
    const int number = settlement.addColumn(S("PH"), QStringLiteral("票据号码"), 160);
    for (int i = 0; i < number; ++i)
        settlement.column(i).readOnly = true;
    settlement.column(number).titleColour = TitleColour::Blue;
    settlement.endUpdate();
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &TFormXS_XSD::gridButton);
    BillRowSet &lines = model().lines();
    const auto footers = [this] { showFooterTexts(SalesOutbound::FooterTexts(model().lines())); };
    connect(&lines, &QAbstractItemModel::modelReset, this, footers);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, footers);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, footers);
    connect(&lines, &QAbstractItemModel::dataChanged, this, footers);
}

void TFormXS_XSD::gridButton(int column, int)
{
    if (lineGrid()->gridLayout().column(column).fieldName == QLatin1String("YPBM"))
        m_sale->pickDrugs();
}

void TFormXS_XSD::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text();
    Edit_Codebar->clear();
    if (m_sale->barcodeEntered(text) == SalesOutbound::BoxResult::Empty)
        focusNextChild();
}

void TFormXS_XSD::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    if (DMForm::ChoosePartner(code, name, S("KH")))
        m_sale->applyCustomer(code, false);
}

void TFormXS_XSD::refreshOwnControls()
{
    if (!m_built)
        return;
    const SalesOutbound::Balances b = m_sale->balances();
    QStringList parts;
    if (b.advance != 0)
        parts << QStringLiteral("预收余额：") + QString::number(b.advance, 'f', 2);
    if (b.receivable != 0)
        parts << QStringLiteral("应收余额：") + QString::number(b.receivable, 'f', 2);
    if (b.payable != 0)
        parts << QStringLiteral("应付余额：") + QString::number(b.payable, 'f', 2);
    Label_Balances->setText(parts.join(QStringLiteral("  ")));
}

void TFormXS_XSD::updateControls()
{
    BillFormBase::updateControls();
    if (Edit_Codebar)
        Edit_Codebar->setEnabled(model().isOpen() && !model().isAudited());
}

void TFormXS_XSD::closeEvent(QCloseEvent *event)
{
    BillFormBase::closeEvent(event);
    if (event->isAccepted())
        m_sale->writeSettings();
}
