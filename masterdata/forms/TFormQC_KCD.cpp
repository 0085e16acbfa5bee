#include "forms/TFormQC_KCD.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "OpeningStock.h"
#include "forms/DataGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

struct ColumnSpec {
    const char *field;
    const char *title;
    int width;
    bool editable;
};

const ColumnSpec kColumns[] = {
    {"NB", "序号", 40, false},          {"YPBM", "药品编码", 90, true},   {"YPMC", "药品名称", 150, false},
    {"YPGG", "规格", 90, false},         {"JXMC", "剂型", 50, false},      {"SCCJ", "生产厂家", 130, false},
    {"SCPH", "生产批号", 90, true},      {"SCRQ", "生产日期", 90, true},   {"YXQZ", "有效期至", 90, true},
    {"JLDW", "单位", 40, false},         {"SL", "数量", 70, true},         {"DJ", "单价", 70, true},
    {"JE", "金额", 80, true},            {"JS", "整件数", 60, true},       {"SS", "散装数", 60, true},
    {"JCSL", "借出数量", 70, true},      {"JRSL", "借入数量", 70, true},   {"CKBM", "仓库编码", 70, true},
    {"CKMC", "仓库名称", 90, false},     {"HWBH", "货位编号", 70, true},
};

} // namespace

TFormQC_KCD::TFormQC_KCD(QWidget *parent) : BillFormBase(OpeningStock::Kind(), QStringLiteral("TFormQC_KCD"), parent)
{
    addHeaderEdit(QStringLiteral("BMBM"), QStringLiteral("部门："), QStringLiteral("DBLookupComboboxEh_BM"));
    addHeaderEdit(QStringLiteral("BMMC"), QStringLiteral("部门名称："))->setEnabled(false);
    addHeaderEdit(QStringLiteral("BZ"), QStringLiteral("备注："));
    const int row = headerPanel()->rowCount();
    headerPanel()->addWidget(new QLabel(QStringLiteral("药品条码："), this), row, 0);
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(QStringLiteral("Edit_Codebar"));
    headerPanel()->addWidget(Edit_Codebar, row, 1, 1, 3);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormQC_KCD::Edit_CodebarKeyPress);

    GridLayout &grid = lineGrid()->gridLayout();
    for (const ColumnSpec &c : kColumns) {
        const int i = grid.addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        GridColumn &column = grid.column(i);
        column.readOnly = !c.editable;
        column.titleColour = c.editable ? TitleColour::Blue : TitleColour::WindowText;
        column.editButton = QLatin1String(c.field) == QLatin1String("YPBM");
        // Lent and borrowed quantities are seldom used at go-live.
        column.visible = QLatin1String(c.field) != QLatin1String("JCSL") && QLatin1String(c.field) != QLatin1String("JRSL");
    }
    DMForm::SetGridFooterSums(grid, QString(), QStringLiteral("SL,JE,JS,SS,JCSL,JRSL"));
    grid.column(grid.indexOfField(QStringLiteral("YPBM"))).footerValue = FooterValue::Text;
    grid.column(grid.indexOfField(QStringLiteral("YPBM"))).footerText = QStringLiteral("合  计");
    grid.setFooterShown(true);
    try {
        DMForm::ApplyGridLayout(grid, QStringLiteral("QCKCD"), QStringLiteral("[DJ][JE]"));
    } catch (const Db::Error &) {
        // Without the stored layouts the grid keeps the columns above.
    }
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int) {
        if (lineGrid()->gridLayout().column(column).fieldName.compare(QStringLiteral("YPBM"), Qt::CaseInsensitive) == 0)
            DBGridEh1Columns1EditButtonClick();
    });
    resize(1000, 600);
    updateControls();
}

void TFormQC_KCD::updateControls()
{
    BillFormBase::updateControls();
    if (Edit_Codebar)
        Edit_Codebar->setEnabled(model().controls().editable);
}

void TFormQC_KCD::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text().trimmed();
    if (text.isEmpty()) {
        focusNextChild();
        return;
    }
    if (!model().controls().editable)
        return;
    try {
        const QString drug = BLL_2::DrugCodeOfBarcode(text);
        if (drug.isEmpty())
            OpeningStock::FillLineFromDrug(model(), text, 3);
        else
            OpeningStock::FillLineFromDrug(model(), drug, 4);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    Edit_Codebar->clear();
}

void TFormQC_KCD::DBGridEh1Columns1EditButtonClick()
{
    BillModel &bill = model();
    if (!bill.controls().editable || bill.header().rowCount() == 0)
        return;
    if (BLL_2::CheckFilled(bill.header().value(0, QStringLiteral("BMBM")).toString().trimmed(), QStringLiteral("部门")))
        return;
    const auto &choose = OpeningStock::entryHooks().chooseDrugs;
    if (!choose)
        return;
    const QStringList codes = choose();
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0)
            bill.appendLine();
        OpeningStock::FillLineFromDrug(bill, codes[i], 1);
    }
}
