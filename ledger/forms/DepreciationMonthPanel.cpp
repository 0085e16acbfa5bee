/*
 * Shows the depreciation rows of one month in a grid, with boxes for year, month and a filter.
 * m_rows holds the whole month and m_model only the rows that pass the filter; keepTyped() carries
 * edits from the model back before it is refilled. Leaving a date box with another month only
 * emits monthChosen(), and rows are read when reload() is called. m_filling marks changes the
 * panel makes itself, so that the dataChanged handler reacts to typing alone.
 */
#include "forms/DepreciationMonthPanel.h"

#include "DataModule.h"
#include "GridRules.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

struct Field {
    const char *name, *label;
    FieldKind kind;
};
// This order is the column order: the constructor adds the fields by it, and fill() lays out each
// row's values by it. The names are also the keys of Depreciation::Row, so a new column needs a
// matching key there.
const Field kFields[] = {
    {"Period", "会计期间", FieldKind::Text},           {"Audit", "已审核", FieldKind::Text},
    {"FaCode", "资产编号", FieldKind::Text},           {"FaName", "资产名称", FieldKind::Text},
    {"Specs", "型号规格", FieldKind::Text},            {"Factory", "生产厂家", FieldKind::Text},
    {"Unit", "单位", FieldKind::Text},                 {"TypeCode", "资产类别编码", FieldKind::Text},
    {"TypeName", "资产类别", FieldKind::Text},         {"UseDept", "使用部门", FieldKind::Text},
    {"UseState", "使用状态", FieldKind::Text},         {"Locat", "存放位置", FieldKind::Text},
    {"Remark", "备注", FieldKind::Text},               {"DepMode", "折旧类型", FieldKind::Text},
    {"OrgValue", "原值", FieldKind::Bcd},              {"LifeSpan", "预计使用期间或工作量", FieldKind::Bcd},
    {"PerRate", "每期或单位工作量折旧率", FieldKind::Bcd}, {"PerValue", "每期或单位工作量折旧额", FieldKind::Bcd},
    {"WorkUnit", "工作量单位", FieldKind::Text},       {"NetValue", "净残值", FieldKind::Bcd},
    {"CurWork", "本期工作量", FieldKind::Bcd},         {"LastWork", "上期累计工作量", FieldKind::Bcd},
    {"AccDepPerid", "累计工作量", FieldKind::Bcd},     {"CurDepValue", "本期折旧", FieldKind::Bcd},
    {"LastDepValue", "上期累计折旧", FieldKind::Bcd},  {"AccDepValue", "累计折旧", FieldKind::Bcd},
    {"RemainderValue", "净值", FieldKind::Bcd},        {"AccDepSubCode", "累计折旧科目编码", FieldKind::Text},
    {"AccDepSubName", "累计折旧科目名称", FieldKind::Text}, {"DepExpSubCode", "折旧费用科目编码", FieldKind::Text},
    {"DepExpSubName", "折旧费用科目名称", FieldKind::Text}, {"AddDate", "生成日期", FieldKind::DateTime},
    {"AuditMan", "审核人", FieldKind::Text},           {"VoucherWord", "记账凭证字", FieldKind::Text},
    {"VoucherNumber", "记账凭证号", FieldKind::Text}};

} // namespace

DepreciationMonthPanel::DepreciationMonthPanel(bool unitsOnly, QWidget *parent) : QWidget(parent), m_unitsOnly(unitsOnly)
{
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(S("年度："), this));
    edYear = new QLineEdit(QString::number(work.year()), this);
    edYear->setObjectName(QStringLiteral("edYear"));
    edYear->setMaximumWidth(60);
    bar->addWidget(edYear);
    bar->addWidget(new QLabel(S("月份："), this));
    edMonth = new QSpinBox(this);
    edMonth->setObjectName(QStringLiteral("edMonth"));
    edMonth->setRange(1, 12);
    edMonth->setWrapping(false);
    edMonth->setValue(work.month());
    bar->addWidget(edMonth);
    bar->addSpacing(20);
    bar->addWidget(new QLabel(S("过滤(F1)："), this));
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    bar->addWidget(edFilter);
    bar->addStretch();
    layout->addLayout(bar);

    for (const Field &f : kFields) {
        const QString name = QString::fromLatin1(f.name);
        // Amounts and work with their two decimals, the generation date as a day.
        DMForm::AddField(m_model, name, S(f.label), f.kind,
                         f.kind == FieldKind::Text ? 100 : f.kind == FieldKind::DateTime ? 10 : 0,
                         f.kind == FieldKind::Text ? 12 : 10, true);
        if (f.kind == FieldKind::Bcd)
            m_model.field(name)->displayFormat = QStringLiteral("0.00");
    }
    m_model.setObjectName(QStringLiteral("SQL_ZB"));
    m_model.open();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_model);
    GridLayout &grid = DBGridEh1->gridLayout();
    // Period, Audit, FaCode and FaName, the first four of kFields, stay in view while scrolling;
    // reordering the table changes which columns are frozen.
    grid.setFrozenCount(4);
    // In this mode only the work and the department can be typed, and their blue titles show it.
    // Otherwise the whole grid is read-only and the voucher number gets a button.
    if (unitsOnly) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString f = grid.column(c).fieldName;
            const bool typed = f == QLatin1String("CurWork") || f == QLatin1String("UseDept");
            grid.column(c).readOnly = !typed;
            grid.column(c).titleColour = typed ? TitleColour::Blue : TitleColour::WindowText;
        }
        DBGridEh1->setEnterMovesOn(true);
    } else {
        grid.setReadOnly(true);
        const int voucher = grid.indexOfField(QStringLiteral("VoucherNumber"));
        if (voucher >= 0)
            grid.column(voucher).editButton = true;
    }
    grid.notifyChanged();
    layout->addWidget(DBGridEh1, 1);

    const auto left = [this] {
        // Leaving a box without changing the month does nothing. m_shownPeriod is set only by
        // reload(), so the signal comes again on each leaving until the new month has been read.
        if (period() != m_shownPeriod)
            emit monthChosen();
    };
    // Only leaving a box chooses the month: stepping through months on the way makes no rows.
    connect(edYear, &QLineEdit::editingFinished, this, left);
    connect(edMonth, &QSpinBox::editingFinished, this, left);
    connect(edFilter, &QLineEdit::textChanged, this, &DepreciationMonthPanel::fill);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 reaches the filter only while the focus is inside this panel, which leaves the key free
    // elsewhere in the window.
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, edFilter, qOverload<>(&QWidget::setFocus));
    // Typed work: the row's charge and accumulated values follow at once.
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (m_filling || !m_unitsOnly)
            return;
        const int work = m_model.indexOfField(QStringLiteral("CurWork"));
        // The change may span several columns, so the work column has to lie within it. CurWork is
        // entry 20 of kFields: a change over columns 18 to 22 is handled, while typing a
        // department in column 9 stops here.
        if (work < from.column() || work > to.column())
            return;
        // The setValue() calls below raise dataChanged again; without the flag the handler would
        // call itself for its own results.
        m_filling = true;
        for (int r = from.row(); r <= to.row(); ++r) {
            // The calculation runs on a copy of the row, and just the work and the values that
            // depend on it are written back.
            Depreciation::Row row = rowAt(r);
            Depreciation::SetWork(row, row.value("CurWork"));
            for (const char *f : {"CurWork", "AccDepPerid", "CurDepValue", "AccDepValue", "RemainderValue"})
                m_model.setValue(r, QString::fromLatin1(f), row.value(QString::fromLatin1(f)));
        }
        m_filling = false;
    });
}

QString DepreciationMonthPanel::yearText() const { return edYear->text().trimmed(); }
int DepreciationMonthPanel::month() const { return edMonth->value(); }
// Reads the boxes as they stand, so it can differ from m_shownPeriod until the next reload().
QString DepreciationMonthPanel::period() const { return Depreciation::PeriodText(yearText(), month()); }

bool DepreciationMonthPanel::checkMonth()
{
    if (yearText().isEmpty()) {
        FormDM->prompter().warn(S("请输入年度！"), S("提示："));
        edYear->setFocus();
        return false;
    }
    // The text is tested and not the value, because a spin box whose text was erased still returns
    // a number from value().
    if (edMonth->text().trimmed().isEmpty()) {
        FormDM->prompter().warn(S("请输入月份！"), S("提示："));
        edMonth->setFocus();
        return false;
    }
    return true;
}

void DepreciationMonthPanel::reload()
{
    m_shownPeriod = period();
    m_filling = true;
    // Must come before fill(), which first runs keepTyped(): the same assets appear month after
    // month, so rows left in the model would overwrite the new month's rows with the old values by
    // FaCode.
    m_model.clearRows(); // the rows read now replace what was shown
    m_filling = false;
    // If the read fails, the error is reported and the grid stays empty instead of showing another
    // month's rows under the chosen date.
    m_rows.clear();
    DMForm::ReportErrors([&] { m_rows = Depreciation::Rows(FormDM->MainConnection, m_shownPeriod, m_unitsOnly); });
    fill();
}

// Includes the rows the filter hides, with the work typed so far, so the result doesn't depend on
// what is on screen.
std::vector<Depreciation::Row> DepreciationMonthPanel::allRows()
{
    keepTyped();
    return m_rows;
}

// Work typed into the rows shown is kept when the filter changes.
void DepreciationMonthPanel::keepTyped()
{
    for (int r = 0; r < m_model.rowCount(); ++r) {
        const Depreciation::Row row = rowAt(r);
        // Rows are matched by FaCode, which has to be unique within the month. The whole row is
        // replaced by one that carries just the kFields keys, so a value under any other key is
        // lost here; add it to kFields if it must survive.
        for (Depreciation::Row &kept : m_rows)
            if (kept.value("FaCode") == row.value("FaCode"))
                kept = row;
    }
}

void DepreciationMonthPanel::fill()
{
    // Has to run before the model is cleared, since until then typed work exists only there.
    keepTyped();
    m_filling = true;
    m_model.clearRows();
    const QString text = edFilter->text().trimmed();
    std::vector<std::vector<QVariant>> rows;
    for (const Depreciation::Row &r : m_rows) {
        // A row passes if the text occurs anywhere in its code or name, with case respected: "01"
        // finds both "0103" and "2001". An empty filter shows all rows.
        if (!text.isEmpty() && !r.value("FaCode").toString().contains(text) && !r.value("FaName").toString().contains(text))
            continue;
        std::vector<QVariant> values;
        // Values go in by position, in the order in which the constructor added the fields.
        for (const Field &f : kFields)
            values.push_back(r.value(QString::fromLatin1(f.name)));
        rows.push_back(std::move(values));
    }
    m_model.appendRows(std::move(rows));
    DBGridEh1->widenColumnsToContents(); // long titles and amounts whole
    if (m_model.rowCount() > 0) {
        m_model.setCurrentRow(0);
        // Work is what the clerk types here: the cursor starts on it.
        const int work = DBGridEh1->gridLayout().indexOfField(QStringLiteral("CurWork"));
        if (m_unitsOnly && work >= 0)
            DBGridEh1->view()->setCurrentIndex(DBGridEh1->view()->model()->index(0, work));
    }
    // Cleared only after the rows and the cursor are set, so filling doesn't set off the
    // recalculation.
    m_filling = false;
}

// Builds the row from the model, so it has edits that m_rows doesn't have yet.
Depreciation::Row DepreciationMonthPanel::rowAt(int row) const
{
    Depreciation::Row out;
    for (const Field &f : kFields)
        out.insert(QString::fromLatin1(f.name), m_model.value(row, QString::fromLatin1(f.name)));
    return out;
}

// Only the rows that pass the filter, in grid order; allRows() gives the whole month.
std::vector<Depreciation::Row> DepreciationMonthPanel::shownRows() const
{
    std::vector<Depreciation::Row> out;
    for (int r = 0; r < m_model.rowCount(); ++r)
        out.push_back(rowAt(r));
    return out;
}

Depreciation::Row DepreciationMonthPanel::currentRow() const
{
    const int r = m_model.currentRow();
    // An empty row stands for no current row, as when the filter matches nothing, so callers have
    // to check for it.
    return r >= 0 && r < m_model.rowCount() ? rowAt(r) : Depreciation::Row{};
}
