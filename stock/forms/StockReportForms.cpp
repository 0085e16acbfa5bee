/*
 * Lists near-expiry or expired batches and colours each row's text by the days left. run() gathers
 * the filters, lets StockReports::NearExpiry fill the table and builds the title. While the grid
 * paints, ExpiryDelegate asks rowColour for the colour of each cell's row, which is worked out
 * from the row's current values and not stored.
 */
#include "forms/StockReportForms.h"

#include "DataModule.h"
#include "GridFooter.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/StockSummaryForms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

ReportWindow::Options nearExpiryOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("TFormKc002");
    o.caption = QStringLiteral("药品近效期报警表");
    o.printKey = StockReports::NearExpiryKey();
    o.dates = false;
    return o;
}

// The query, the row colours, the footer and the report variable all take their day from here, so
// they agree even when the work date differs from the computer's date.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

// Paints a row's text in the legend colour of its days left.
class ExpiryDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the form, so the form has to outlive the delegate.
    ExpiryDelegate(const TFormKc002 &form, QObject *parent) : QStyledItemDelegate(parent), m_form(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the model, palette included, so it must come first
        // or it could overwrite the legend colour.
        QStyledItemDelegate::initStyleOption(option, index);
        // Indexed by the numeric value of ExpiryColour: the order must follow that enum, and a new
        // enum value needs an entry here.
        static const Qt::GlobalColor colours[] = {Qt::black, Qt::green, Qt::darkGreen, Qt::blue};
        const StockReports::ExpiryColour c = m_form.rowColour(index.row());
        if (c != StockReports::ExpiryColour::None)
            option->palette.setColor(QPalette::Text, colours[int(c)]);
    }

private:
    const TFormKc002 &m_form;
};

} // namespace

TFormKc002::TFormKc002(QWidget *parent) : ReportWindow(nearExpiryOptions(), parent)
{
    addCategoryList();
    addWarehouseList();
    rb1 = new QRadioButton(QStringLiteral("近效期药品"), this);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb1->setChecked(true);
    rb2 = new QRadioButton(QStringLiteral("已过期药品"), this);
    rb2->setObjectName(QStringLiteral("rb2"));
    addFilter(QString(), rb1);
    addFilter(QString(), rb2);
    Edit_Day = new QLineEdit(this);
    Edit_Day->setObjectName(QStringLiteral("Edit_Day"));
    addFilter(QStringLiteral("指定[近效期]："), Edit_Day);
    // The CSS names differ from Qt's: CSS lime is Qt::green and CSS green is Qt::darkGreen. A
    // colour changed here has to change in the delegate's table too.
    auto *legend = new QLabel(QStringLiteral("<span style='color:lime'>&lt; 60天</span> "
                                             "<span style='color:green'>&lt; 90天</span> "
                                             "<span style='color:blue'>&lt; 180天</span>"),
                              this);
    addFilter(QStringLiteral("近效期警示色："), legend);
    defineResult(StockReports::NearExpiryColumns());
    DBGridEh1->gridLayout().setFooterShown(true);
    DBGridEh1->gridLayout().setFrozenCount(2);
    DBGridEh1->view()->setItemDelegate(new ExpiryDelegate(*this, DBGridEh1));
    setDrugPictureField(QStringLiteral("BM"));
    // A category change runs the summary; creating the window does not.
    connect(DBLookupComboboxEh_LB, &QComboBox::activated, this, &ReportWindow::tbHZClick);
}

StockReports::ExpiryColour TFormKc002::rowColour(int row) const
{
    // The const_cast is there only to reach result() from a const method; the rows are read and
    // not changed.
    auto &m = const_cast<TFormKc002 *>(this)->result();
    // A YXQX that is empty, not a number, zero or negative converts to 0 or less and leaves the
    // row uncoloured.
    if (!m_shownNear || row < 0 || row >= m.rowCount() || m.value(row, "YXQX").toInt() <= 0)
        return StockReports::ExpiryColour::None;
    const QDate expires = Db::toDate(m.value(row, "YXQZ"));
    return expires.isValid() ? StockReports::NearExpiryColour(workDate(), expires) : StockReports::ExpiryColour::None;
}

void TFormKc002::run()
{
    StockReports::NearExpiryRun r;
    r.day = workDate();
    r.expired = rb2->isChecked();
    bool whole = false;
    // Text that is empty or not a whole number, such as "1.5" or "90天", leaves the flag false, and
    // r.days keeps the default of NearExpiryRun. " 45 " is trimmed and gives 45.
    const int days = Edit_Day->text().trimmed().toInt(&whole);
    if (whole)
        r.days = days;
    r.department = departmentCode();
    r.warehouse = warehouseCode();
    r.category = categoryCode();
    StockReports::NearExpiry(table(), r);
    // Remembered from the run because the radio buttons can be switched without running again; the
    // colours have to follow the rows on screen.
    m_shownNear = !r.expired;
    m_title = windowTitle();
    if (r.department != QLatin1String("%")) {
        // With the window title 药品近效期报警表, department 西药房 and warehouse 一库, a near-expiry run gives
        // 【西药房】药品近效期报警表－一库－近效期药品. The warehouse is named only together with a department.
        m_title = QStringLiteral("【") + DBLookupComboboxEh_BM->currentText().trimmed() + QStringLiteral("】") + m_title;
        if (r.warehouse != QLatin1String("%"))
            m_title += QStringLiteral("－") + DBLookupComboboxEh_CK->currentText();
    }
    m_title += QStringLiteral("－") + (r.expired ? QStringLiteral("已过期药品") : QStringLiteral("近效期药品"));
    applyLayout();
    DMForm::SetGridFooterSums(DBGridEh1->gridLayout(), QStringLiteral("BM"), QStringLiteral("KCSL,KCJE"));
}

QString TFormKc002::pageFooter() const
{
    return QStringLiteral("制表日期:") + workDate().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QVariant> TFormKc002::reportVariable(const QString &name) const
{
    // Answers the two names this report supplies itself and passes every other name to the frame.
    // Without a warehouse box the first yields an empty string.
    if (name == QStringLiteral("仓库"))
        return DBLookupComboboxEh_CK ? DBLookupComboboxEh_CK->currentText() : QString();
    if (name == QStringLiteral("截止日期"))
        return workDate().toString(QStringLiteral("yyyy-MM-dd"));
    return ReportWindow::reportVariable(name);
}

namespace StockReportWindows {

void Register()
{
    StockReports::RegisterTemplates();
    WindowRegistry::instance().registerSingle(QStringLiteral("KC_XQBJ"), [] { return new TFormKc002; });
    // The summary windows are registered from here as well, so a caller of this function need not
    // do it separately.
    StockSummaryWindows::Register();
}

} // namespace StockReportWindows
