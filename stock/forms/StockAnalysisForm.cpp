/*
 * Two report windows share one course: the constructor builds the conditions and the columns,
 * run() copies the conditions into a Run and has Summarise fill the frame's table, and the layout
 * and the chosen display are applied afterwards. The helpers above the classes give both the same
 * options, radio group and progress bar. A period that crosses a year ends a run early with a
 * warning, before any layout is applied. Register() ties each window to its menu key.
 */
#include "forms/StockAnalysisForm.h"

#include "DataModule.h"
#include "Prompter.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/StockLedgerForm.h"
#include "forms/StockDrillDowns.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The session's working date, or today's when none valid is set, so the result can go into a Run
// without a further check.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

ReportWindow::Options options(const char *name, const QString &caption, const QString &key)
{
    ReportWindow::Options o;
    o.objectName = QLatin1String(name);
    o.caption = caption;
    o.printKey = key;
    o.columnSetUp = false;
    o.noClinics = true;
    return o;
}

// A radio group of the report's own, its first row of the panel below the conditions.
QButtonGroup *radioGroup(ReportWindow &w, const QString &title, const QStringList &items, int checked,
                         QGroupBox *&box)
{
    // The box goes back to the caller through the reference, because addFilter() places the box
    // while the handlers need the button group.
    box = new QGroupBox(title, &w);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto *buttons = new QButtonGroup(&w);
    auto *row = new QHBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        // The id is the item's position in the list. TFormKc005 casts it to a Display and
        // TFormKc007 compares it with 1, so the order of the items is part of the logic.
        buttons->addButton(b, i);
        row->addWidget(b);
    }
    // `checked` must be an index into `items`, as button() returns null for an unknown id.
    // Checking in code emits no idClicked, so the preset choice starts no handler.
    buttons->button(checked)->setChecked(true);
    return buttons;
}

QProgressBar *progressBar(QWidget &w, int maximum)
{
    auto *bar = new QProgressBar(&w);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setRange(0, maximum);
    bar->setValue(0);
    // The cast holds only while the window's top layout is a QVBoxLayout. The bar is appended, so
    // it comes below what the layout holds at that moment.
    static_cast<QVBoxLayout *>(w.layout())->addWidget(bar);
    return bar;
}

void warnCrossYear()
{
    // Override cursors form a stack. One is taken off so that the message shows a normal pointer,
    // and one is pushed again afterwards, so the caller's own restore still finds its match.
    QApplication::restoreOverrideCursor();
    FormDM->prompter().warn(QStringLiteral("日期范围不能跨年度！"), QStringLiteral("提示："));
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace

// ---- 药品库存分析表 --------------------------------------------------------------------------------

TFormKc005::TFormKc005(QWidget *parent)
    : ReportWindow(options("TFormKc005", QStringLiteral("药品库存分析表"), StockAnalysis::Key()), parent)
{
    tbTZ = addReportButton("tbTZ", QStringLiteral("台帐[&T]"));
    connect(tbTZ, &QAction::triggered, this, &TFormKc005::tbTZClick);
    const QDate work = DateTimePicker2->date();
    // The period starts on the first of the month of the frame's end date: an end date of 17 March
    // gives 1 March.
    DateTimePicker1->setDate(QDate(work.year(), work.month(), 1));
    addWarehouseList();
    addCategoryList();
    addMarketingClassList();
    // The three items stand in the order of StockAnalysis::Display. The preset 1 leaves out the
    // drugs with a zero stock quantity.
    RadioGroup1Buttons = radioGroup(*this, QStringLiteral("显示类型"),
                                    {QStringLiteral("全部显示"), QStringLiteral("不显示库存数量为零的药品"),
                                     QStringLiteral("仅显示库存数量有差异的药品")},
                                    1, RadioGroup1);
    addFilter(QString(), RadioGroup1);
    connect(RadioGroup1Buttons, &QButtonGroup::idClicked, this, &TFormKc005::RadioGroup1Click);
    defineResult(StockAnalysis::Columns(), QStringLiteral("[CBJJ][JCJE]"));
    setDrugPictureField(QStringLiteral("YPBM"));
    // 32 is the top of the scale for the steps Summarise reports. run() sets the bar to the
    // maximum itself at the end.
    ProgressBar1 = progressBar(*this, 32);
}

void TFormKc005::run()
{
    StockAnalysis::Run r;
    r.from = DateTimePicker1->date();
    r.to = DateTimePicker2->date();
    r.workDate = workDate();
    r.scope.department = departmentCode();
    r.scope.warehouse = warehouseCode();
    r.scope.category = categoryCode();
    r.scope.marketingClass = marketingClass();
    ProgressBar1->setValue(0);
    // Summarise writes the rows into table() and the texts into m_texts, and moves the bar through
    // the callback.
    const StockAnalysis::Outcome outcome =
        StockAnalysis::Summarise(table(), r, m_texts, [this](int step) { ProgressBar1->setValue(step); });
    if (outcome == StockAnalysis::Outcome::CrossYear) {
        warnCrossYear();
        return;
    }
    applyLayout();
    // The display choice is applied again after each completed run, so the new rows follow the
    // button that is checked now and not just the next click.
    RadioGroup1Click();
    ProgressBar1->setValue(ProgressBar1->maximum());
}

void TFormKc005::RadioGroup1Click()
{
    // A negative totalsRow() means there is nothing to filter, and the click leaves the table as
    // it is.
    if (table().totalsRow() < 0)
        return;
    // checkedId() is -1 when no button is checked; max() turns that into 0, which shows
    // everything.
    StockAnalysis::ShowOnly(table(), StockAnalysis::Display(std::max(0, RadioGroup1Buttons->checkedId())));
}

void TFormKc005::tbTZClick()
{
    const int row = result().currentRow();
    // Without an open result and a valid current row there is no drug to look up.
    if (!result().isOpen() || row < 0 || row >= result().rowCount())
        return;
    // The empty batch asks for the ledger of the whole drug. ShowLedger does the check of the
    // operator's rights itself.
    StockDrillDowns::ShowLedger(departmentCode(), warehouseCode(), result().value(row, "YPBM").toString(), {},
                                DateTimePicker1->date(), DateTimePicker2->date());
}

std::optional<QVariant> TFormKc005::reportVariable(const QString &name) const
{
    // Answers the names this report adds and leaves the others to the frame. A window without the
    // warehouse box yields an empty text.
    if (name == QStringLiteral("仓库"))
        return DBLookupComboboxEh_CK ? DBLookupComboboxEh_CK->currentText() : QString();
    return ReportWindow::reportVariable(name);
}

// ---- 药品增减变动情况表 ----------------------------------------------------------------------------

TFormKc007::TFormKc007(QWidget *parent)
    : ReportWindow(options("TFormKc007", QStringLiteral("药品增减变动情况表"), StockMovement::Key()), parent)
{
    const QDate work = DateTimePicker2->date();
    DateTimePicker1->setDate(QDate(work.year(), work.month(), 1));
    addWarehouseList();
    addCategoryList();
    RadioGroup1Buttons = radioGroup(*this, QStringLiteral("汇总方式"),
                                    {StockMovement::ModeText(StockMovement::Mode::Quantity),
                                     StockMovement::ModeText(StockMovement::Mode::Amount)},
                                    0, RadioGroup1);
    addFilter(QString(), RadioGroup1);
    defineResult(StockMovement::Columns());
    setDrugPictureField(QStringLiteral("YPBM"));
    ProgressBar1 = progressBar(*this, 29);
}

StockMovement::Mode TFormKc007::mode() const
{
    // Any id other than 1 counts as quantities, including the -1 of a group with nothing checked.
    return RadioGroup1Buttons->checkedId() == 1 ? StockMovement::Mode::Amount : StockMovement::Mode::Quantity;
}

void TFormKc007::run()
{
    // The mode is read once, so the refusal, the titles, the figures and the formats of one run
    // agree.
    const StockMovement::Mode m = mode();
    // A refused mode returns before the titles and the table are touched, so the previous result
    // stays on screen with its own headings.
    if (const QString refusal = StockMovement::Refusal(m); !refusal.isEmpty()) {
        QApplication::restoreOverrideCursor();
        FormDM->prompter().warn(refusal, QStringLiteral("提示："));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // The opening and closing columns serve both modes, so their headings are set anew on each
    // run.
    retitle(QStringLiteral("QC"), StockMovement::OpeningTitle(m), true);
    retitle(QStringLiteral("QM"), StockMovement::ClosingTitle(m), true);
    StockMovement::Run r;
    r.from = DateTimePicker1->date();
    r.to = DateTimePicker2->date();
    r.mode = m;
    r.scope.department = departmentCode();
    r.scope.warehouse = warehouseCode();
    r.scope.category = categoryCode();
    ProgressBar1->setValue(0);
    m_shown = m;
    const StockMovement::Outcome outcome =
        StockMovement::Summarise(table(), r, m_texts, [this](int step) { ProgressBar1->setValue(step); });
    if (outcome == StockMovement::Outcome::CrossYear) {
        warnCrossYear();
        return;
    }
    applyLayout();
    // The grid's own number formats give way to the mode's.
    StockMovement::ApplyFormats(result(), m);
    ProgressBar1->setValue(ProgressBar1->maximum());
}

QString TFormKc007::outputTitle() const
{
    // The mode's text follows the window title after a hyphen, so a quantity and an amount output
    // can be told apart. exportTitle() uses the bare window title.
    return windowTitle() + QLatin1Char('-') + StockMovement::ModeText(mode());
}

std::optional<QVariant> TFormKc007::reportVariable(const QString &name) const
{
    if (name == QStringLiteral("仓库"))
        return DBLookupComboboxEh_CK ? DBLookupComboboxEh_CK->currentText() : QString();
    if (name == QStringLiteral("汇总方式"))
        return StockMovement::ModeText(mode());
    return ReportWindow::reportVariable(name);
}

namespace StockAnalysisWindows {

void Register()
{
    // The starter templates of both reports are registered along with the windows; the windows
    // themselves are built only when a factory is called.
    StockAnalysis::RegisterTemplates();
    StockMovement::RegisterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("KC_KCFX"), [] { return new TFormKc005; });
    r.registerSingle(QStringLiteral("KC_ZJBDB"), [] { return new TFormKc007; });
}

} // namespace StockAnalysisWindows
