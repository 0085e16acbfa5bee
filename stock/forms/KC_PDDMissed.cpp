/*
 * Shows in one modal, read-only window what a stocktaking has left out. The constructor used
 * decides the mode through m_batches, and build() derives the columns from it. Nothing is queried
 * on opening: tbQueryClick() runs the query of that mode with the chosen category and shelf and
 * loads m_result, which the grid, the export and the printout share. Leaving by button or Escape
 * goes through reject() to done(), which closes the result.
 */
#include "forms/KC_PDDMissed.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Stocktaking.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

// One result column. `batches` and `drugs` each restrict it to one mode; with both false it
// appears in both modes.
struct Column {
    const char *field, *title;
    bool batches; // only in the missed batches
    bool drugs;   // only in the missed drugs
};
// Four entries are marked for batches only, so the batch list has twelve columns and the drug list
// eight, without batch number, expiry date, average cost and stock amount. The field names have to
// match those the queries return.
const Column kColumns[] = {{"BM", "药品编码", false, false},   {"MC", "药品名称", false, false}, {"GG", "规格", false, false},
                           {"JXMC", "剂型", false, false},     {"SCCJ", "生产厂家", false, false}, {"SCPH", "生产批号", true, false},
                           {"YXQZ", "有效期至", true, false},  {"JLDW", "单位", false, false},   {"KCSL", "库存数量", false, false},
                           {"CBJJ", "成本均价", true, false},  {"KCJE", "库存金额", true, false}, {"HWBH", "货位编号", false, false}};
} // namespace

TFormKC_LPMX::TFormKC_LPMX(const QString &warehouse, const QString &department, QWidget *parent)
    : QDialog(parent), m_warehouse(warehouse), m_department(department)
{
    setObjectName(S("TFormKC_LPMX1"));
    build();
}

// The bill ID is what sets this mode apart: it turns m_batches on, which selects both the columns
// and the query.
TFormKC_LPMX::TFormKC_LPMX(const QString &warehouse, const QString &department, const QString &billId, QWidget *parent)
    : QDialog(parent), m_warehouse(warehouse), m_department(department), m_billId(billId), m_batches(true)
{
    setObjectName(S("TFormKC_LPMX2"));
    build();
}

TFormKC_LPMX::~TFormKC_LPMX() = default;

// Reads m_batches to choose the columns, so it may run only after the members are initialised,
// which is why both constructors call it from their bodies.
void TFormKC_LPMX::build()
{
    setWindowTitle(S("漏盘药品明细表"));
    setModal(true);
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    layout->addLayout(tools);
    const auto tool = [this, tools](const char *name, const char *caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(S(caption));
        tools->addWidget(b);
        return b;
    };
    connect(tool("tbQuery", "汇总[&H]"), &QToolButton::clicked, this, &TFormKC_LPMX::tbQueryClick);
    connect(tool("tbDC", "导出[&O]"), &QToolButton::clicked, this, &TFormKC_LPMX::tbDCClick);
    connect(tool("tbPrint", "打印[&P]"), &QToolButton::clicked, this, &TFormKC_LPMX::tbPrintClick);
    connect(tool("tbExit", "退出[&E]"), &QToolButton::clicked, this, &QDialog::reject);
    tools->addSpacing(20);
    tools->addWidget(new QLabel(S("药品类别"), this));
    DBLookupComboboxEh_LB = new QComboBox(this);
    DBLookupComboboxEh_LB->setObjectName(S("DBLookupComboboxEh_LB"));
    tools->addWidget(DBLookupComboboxEh_LB);
    tools->addWidget(new QLabel(S("货位编号"), this));
    Edit_HWBH = new QLineEdit(this);
    Edit_HWBH->setObjectName(S("Edit_HWBH"));
    tools->addWidget(Edit_HWBH);
    tools->addStretch();
    try {
        DMForm::IndentTree(m_categories, S("select * from BM_YPLB where QY_FLAG='T' order by BM"), {}, S("ALL"));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    for (int r = 0; r < m_categories.rowCount(); ++r)
        DBLookupComboboxEh_LB->addItem(m_categories.value(r, S("MC")).toString(), m_categories.value(r, S("BM")));
    // Starts on the "%" entry. If that is missing, findData() gives -1 and the first entry is
    // taken instead, so a filled list is not left without a selection.
    DBLookupComboboxEh_LB->setCurrentIndex(std::max(0, DBLookupComboboxEh_LB->findData(S("%"))));

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    layout->addWidget(DBGridEh1, 1);
    m_result.setObjectName(S("SQL_LPMX"));
    for (const Column &c : kColumns) {
        // Fields are added only for the current mode. The grid columns further down are made from
        // these fields, so both stay in step without a second test.
        if ((c.batches && !m_batches) || (c.drugs && m_batches))
            continue;
        DataField f;
        f.name = S(c.field);
        f.label = S(c.title);
        const QString name = f.name;
        if (name == QLatin1String("KCSL") || name == QLatin1String("KCJE") || name == QLatin1String("CBJJ")) {
            f.kind = FieldKind::Bcd;
            // The average cost follows the configured price decimals; quantity and amount are
            // fixed at two. The display format is built from the same number, so the two cannot
            // differ.
            f.size = name == QLatin1String("CBJJ") ? FormDM->GlobalSettings.PriceDecimals : 2;
            f.displayFormat = numberFormat(f.size);
        } else if (name == QLatin1String("YXQZ")) {
            f.kind = FieldKind::DateTime;
            f.displayFormat = S("yyyy/MM/dd");
        }
        m_result.addField(f);
    }
    DBGridEh1->setDataSet(&m_result);
    GridLayout &grid = DBGridEh1->gridLayout();
    grid.beginUpdate();
    grid.clearColumns();
    for (int i = 0; i < m_result.fieldCount(); ++i)
        grid.addColumn(m_result.fieldAt(i).name, m_result.fieldAt(i).label, 90);
    grid.setReadOnly(true);
    grid.endUpdate();
}

// If the query throws, load() has not been reached, so the rows of the previous run stay on screen
// behind the message.
void TFormKC_LPMX::tbQueryClick()
{
    const QString category = DBLookupComboboxEh_LB->currentData().toString();
    try {
        m_result.load(m_batches ? Stocktaking::MissedBatches(FormDM->MainConnection, m_department, m_warehouse, m_billId,
                                                             category, Edit_HWBH->text())
                                : Stocktaking::MissedDrugs(FormDM->MainConnection, m_department, m_warehouse, category,
                                                           Edit_HWBH->text()));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormKC_LPMX::tbDCClick()
{
    // Without an open result there is nothing to export, and the button does nothing.
    if (m_result.isOpen())
        DMForm::ExportDataSetToExcel(m_result, windowTitle(), S("黑体"), 18, this);
}

void TFormKC_LPMX::tbPrintClick()
{
    // The program's work date goes on the printout when it is set; otherwise the computer's date
    // does.
    const QString day = (FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate()).toString(S("yyyy-MM-dd"));
    DMForm::PrintDataSetTable(windowTitle(), QString(), S("制表日期：") + day, m_result, 9, false, 0, 0, this);
}

void TFormKC_LPMX::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormKC_LPMX::done(int result)
{
    // The result is closed before the base class ends the dialog, so callers cannot read rows from
    // result() after exec() returns.
    m_result.close();
    QDialog::done(result);
}
