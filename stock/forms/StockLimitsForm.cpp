/*
 * Lists the drugs beyond a stock limit and, beneath them, the batches of the current drug. run()
 * reads the filters once and derives from them the title, the result rows and the stock condition
 * m_stock. Each later row change reuses m_stock to fetch batches, so they match the filters of the
 * last run even when the boxes have been changed since.
 */
#include "forms/StockLimitsForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "ReportErrors.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

ReportWindow::Options limitOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("TFormKc003");
    o.caption = QStringLiteral("药品库存报警表");
    o.dates = false;
    o.columnSetUp = false;
    o.noClinics = true;
    return o;
}

} // namespace

TFormKc003::TFormKc003(QWidget *parent) : ReportWindow(limitOptions(), parent)
{
    addWarehouseList();
    addCategoryList();
    RB1 = new QRadioButton(QStringLiteral("下限报警"), this);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB1->setChecked(true);
    RB2 = new QRadioButton(QStringLiteral("上限报警"), this);
    RB2->setObjectName(QStringLiteral("RB2"));
    addFilter(QString(), RB1);
    addFilter(QString(), RB2);
    addSupplierBox(QStringLiteral("供货商："));
    defineResult(StockLimits::Columns());
    table().setKey(QStringLiteral("YPBM"));
    setDrugPictureField(QStringLiteral("YPBM"));
    // The activated signal comes only from a choice by the user, so filling the list or setting
    // its index in code starts no report.
    connect(DBLookupComboboxEh_LB, &QComboBox::activated, this, &ReportWindow::tbHZClick);

    const char *fields[][2] = {{"SCPH", "生产批号"}, {"SCRQ", "生产日期"}, {"YXQZ", "有效期至"},
                               {"KCSL", "库存数量"}, {"BM", "供货商编码"}, {"MC", "供货商名称"},
                               {"DZ", "地址"},       {"DH", "电话"},       {"SJ", "手机"}};
    // KCSL becomes a decimal field, SCRQ and YXQZ become dates, and the rest are text of length
    // 255; for example SCPH gets Text with 255 and KCSL gets Bcd with 0. The names double as the
    // keys by which batch values are copied, so they must match the column names of the batch
    // query.
    for (const auto &f : fields) {
        const QString name = QLatin1String(f[0]);
        const FieldKind kind = name == QLatin1String("KCSL")                                  ? FieldKind::Bcd
                               : name == QLatin1String("SCRQ") || name == QLatin1String("YXQZ") ? FieldKind::DateTime
                                                                                                : FieldKind::Text;
        DMForm::AddField(m_batches, name, QString::fromUtf8(f[1]), kind, kind == FieldKind::Text ? 255 : 0, 12, true);
    }
    m_batches.setObjectName(QStringLiteral("SQL_MX"));
    m_batches.open();
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->gridLayout().setReadOnly(true);
    DBGridEh2->setDataSet(&m_batches);
    DMForm::ReportErrors([&] { DMForm::ApplyGridLayout(DBGridEh2->gridLayout(), QString(), QString()); });
    if (auto *main = qobject_cast<QVBoxLayout *>(layout())) {
        main->addWidget(new QLabel(QStringLiteral(" 当前行药品库存明细"), this));
        main->addWidget(DBGridEh2);
    }
    connect(DBGridEh2->view(), &QAbstractItemView::doubleClicked, this, &ReportWindow::DBGridEh1DblClick);
    connect(&result(), &RowSetModel::currentRowChanged, this, &TFormKc003::ClientDataSet1AfterScroll);
}

void TFormKc003::run()
{
    StockLimits::Run r;
    r.upper = RB2->isChecked();
    r.department = departmentCode();
    // A warehouse counts only within a chosen department; with department "%" it is forced to "%",
    // whatever its box shows.
    r.warehouse = r.department == QLatin1String("%") ? QStringLiteral("%") : warehouseCode();
    r.category = categoryCode();
    r.supplier = supplierCode();
    m_title = r.upper ? QStringLiteral("药品库存上限报警表") : QStringLiteral("药品库存下限报警表");
    if (r.department != QLatin1String("%")) {
        // Department 西药房 with warehouse 一库 and the lower limit gives 【西药房】药品库存下限报警表(一库); without a
        // department the plain title stays.
        m_title = QStringLiteral("【") + DBLookupComboboxEh_BM->currentText().trimmed() + QStringLiteral("】") + m_title;
        if (r.warehouse != QLatin1String("%"))
            m_title += QStringLiteral("(") + DBLookupComboboxEh_CK->currentText() + QStringLiteral(")");
    }
    m_stock = StockLimits::StockCondition(r);
    // Filling the table can move its current row, and each move would otherwise query batches for
    // a result that is still being built.
    m_filling = true;
    m_batches.clearRows();
    StockLimits::Limits(table(), r);
    m_filling = false;
    applyLayout();
    if (result().rowCount() > 0)
        result().setCurrentRow(0);
    // Called directly because row signals during the fill were ignored and an empty result has no
    // row to select; in that case the batch grid simply stays empty.
    ClientDataSet1AfterScroll();
}

void TFormKc003::ClientDataSet1AfterScroll()
{
    if (m_filling)
        return;
    RowSetModel &m = result();
    const int row = m.currentRow();
    // Cleared before the range check, so a missing current row leaves an empty grid and not the
    // batches of the previous drug.
    m_batches.clearRows();
    if (row < 0 || row >= m.rowCount())
        return;
    DMForm::ReportErrors([&] {
        const Db::Rows rows = StockLimits::Batches(m_stock, m.value(row, "YPBM").toString());
        for (const Db::Row &b : rows) {
            const int r = m_batches.appendRow();
            // Copies by field name, so the column order of the query does not matter and columns
            // without a field here are left out.
            for (int i = 0; i < m_batches.fieldCount(); ++i) {
                const QString f = m_batches.fieldAt(i).name;
                m_batches.setValue(r, f, b.value(f));
            }
        }
        if (!rows.empty())
            m_batches.setCurrentRow(0);
    });
}

QString TFormKc003::pageFooter() const
{
    // Falls back to the computer's date when the session has no valid work date.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    return QStringLiteral("制表日期:") + work.toString(QStringLiteral("yyyy-MM-dd"));
}
