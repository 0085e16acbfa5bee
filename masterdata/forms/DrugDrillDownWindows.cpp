/*
 * Builds the dialogs that list one drug's records. The history window can be queried again for
 * another date range, while the borrow window loads its rows once in its constructor. In both, the
 * grid draws on the window's own row set, so the fields have to be there before the grid is made.
 * A history query starts from the constructor or the tbHZ button and ends in the text filter,
 * which picks the rows to show among those loaded. Export and print go through two helpers that
 * both windows share.
 */
#include "DrugDrillDownWindows.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "GridRules.h"
#include "LoadedRowView.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/PeriodChoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DrugDrillDowns;
using LoadedRowView::ToolButton;

namespace {

const QString kFooterCaption = QStringLiteral("制表日期：");

void setUpWindow(QDialog *w, const QString &objectName, const QString &caption)
{
    w->setObjectName(objectName);
    w->setFont(DMForm::FormFont());
    w->setWindowTitle(caption);
    // setWindowFlags replaces the whole set of flags, so Qt::Dialog has to be named again beside
    // the title, close and maximize hints for the window to stay a dialog.
    w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    w->resize(900, 520);
    // The shortcut is a child of the window and is deleted with it, so the captured pointer cannot
    // outlive the dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), w, [w] { w->reject(); });
}

// The grid as shown (columns, order, hidden rows) under the window's title.
void exportGrid(DataGrid *grid, const QString &title, QWidget *parent)
{
    DMForm::ExportGridToExcel(*grid, title, QStringLiteral("黑体"), 18, parent);
}

void printGrid(DataGrid *grid, const QString &title, QWidget *parent)
{
    // The footer is put together at each print, so it carries the work date text of that moment
    // and not of the opening of the window.
    DMForm::PrintDataSetTable(title, QString(), kFooterCaption + DMForm::WorkDateText(), *grid->gridLayout().tableModel(), 9,
                              false, 1, 0, parent);
}

} // namespace

// ---- purchase-in and sales-out history -------------------------------------------------------

DrugHistoryWindow::DrugHistoryWindow(QWidget *owner, HistoryKind kind, const DrugScope &scope)
    : QDialog(owner), m_kind(kind), m_scope(scope)
{
    // One constructor serves both kinds: the flag chooses the object name, the caption, the title
    // of the DWMC column and the filter label. The columns themselves are the same for both.
    const bool purchase = kind == HistoryKind::PurchaseIn;
    setUpWindow(this, purchase ? QStringLiteral("FormCX_RKJL") : QStringLiteral("FormCX_XSJL"),
                (purchase ? QStringLiteral("药品采购入库记录") : QStringLiteral("药品销售出库记录")) + CaptionSuffix(scope));

    tbHZ = ToolButton(this, QStringLiteral("tbHZ"), QStringLiteral("汇总[&H]"));
    tbExport = ToolButton(this, QStringLiteral("tbExport"), QStringLiteral("导出[&O]"));
    tbPrint = ToolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"));
    tbExit = ToolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));

    // Without a valid work date the range is built on today. A work date of 17 May gives 1 January
    // to 17 May of the same year.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DateTimePicker1 = new QDateEdit(QDate(work.year(), 1, 1), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(work, this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *e : {DateTimePicker1, DateTimePicker2}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    ComboBox_Period = new QComboBox(this);
    ComboBox_Period->setObjectName(QStringLiteral("ComboBox_Period"));
    DMForm::FillPeriodNames(ComboBox_Period);
    Edit_Filter = new QLineEdit(this);
    Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));

    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {tbHZ, tbExport, tbPrint, tbExit})
        bar->addWidget(b);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("日期范围："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(ComboBox_Period);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(purchase ? QStringLiteral("过滤[供货商]：") : QStringLiteral("过滤[客户]："), this));
    bar->addWidget(Edit_Filter, 1);

    // The fields with their titles, so that the grid has its columns before the first rows.
    LoadedRowView::AddFields(m_rows, {{"RQ", "单据日期", FieldKind::DateTime, 19}, {"ID", "单据号码", FieldKind::Text, 18},
                                      {"BMMC", "部门", FieldKind::Text, 12},
                                      {"DWMC", purchase ? "供货商" : "客户", FieldKind::Text, 24},
                                      {"SL", "数量", FieldKind::Bcd, 10},     {"DJ", "单价", FieldKind::Bcd, 10},
                                      {"JE", "金额", FieldKind::Bcd, 10},     {"SE", "税额", FieldKind::Bcd, 10},
                                      {"HJ", "价税合计", FieldKind::Bcd, 10}, {"JBRMC", "经办人", FieldKind::Text, 8},
                                      {"BZ", "备注", FieldKind::Text, 20}});
    DMForm::ApplyDecimalFormats(m_rows);

    DBGridEh1 = LoadedRowView::ReadOnlyGrid(this, m_rows);
    // Sorting by a click on the title is switched on for the history only; the borrow window
    // leaves the grid's default.
    DBGridEh1->setTitleClickSorts(true);
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), QString(), QString());

    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(DBGridEh1, 1);

    connect(tbHZ, &QToolButton::clicked, this, &DrugHistoryWindow::tbHZClick);
    connect(tbExport, &QToolButton::clicked, this, &DrugHistoryWindow::tbExportClick);
    connect(tbPrint, &QToolButton::clicked, this, &DrugHistoryWindow::tbPrintClick);
    // Exit and Escape both end in reject(), and nothing here calls accept(), so a caller learns
    // nothing from the dialog's result.
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
    // Connected after the names were filled in: filling an empty combo box selects its first
    // entry, and that signal would already have changed the range set above. A chosen period only
    // sets the two dates; the rows follow at the next click on tbHZ.
    connect(ComboBox_Period, &QComboBox::currentTextChanged, this,
            [this](const QString &name) { DMForm::ApplyPeriod(name, DateTimePicker1, DateTimePicker2); });
    connect(Edit_Filter, &QLineEdit::textChanged, this, &DrugHistoryWindow::Edit_FilterChange);

    // The first query comes last because it reads both date edits, the filter box and the grid.
    tbHZClick();
}

// The heading for export and print, without the scope suffix that the window caption carries.
QString DrugHistoryWindow::title() const
{
    return m_kind == HistoryKind::PurchaseIn ? QStringLiteral("采购入库记录") : QStringLiteral("销售出库记录");
}

void DrugHistoryWindow::tbHZClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadHistory(m_rows, m_kind, m_scope, DateTimePicker1->date(), DateTimePicker2->date());
    QApplication::restoreOverrideCursor();
    // The filter judges rows by their number in m_rows, so it has to run again after a load;
    // otherwise the choice of visible rows would still belong to the earlier result.
    Edit_FilterChange();
}

// Runs at each change of the text and works on the loaded rows without a query. Case is ignored,
// so "ab" keeps a row whose DWMC is "XAB". The text is not trimmed, so a typed space has to occur
// in the name too; an empty box shows every row.
void DrugHistoryWindow::Edit_FilterChange()
{
    const QString text = Edit_Filter->text();
    LoadedRowView::ShowRows(DBGridEh1, [&](int row) {
        return text.isEmpty() || m_rows.value(row, QStringLiteral("DWMC")).toString().contains(text, Qt::CaseInsensitive);
    });
}

void DrugHistoryWindow::tbExportClick() { exportGrid(DBGridEh1, title(), this); }

void DrugHistoryWindow::tbPrintClick() { printGrid(DBGridEh1, title(), this); }

// ---- borrowed-in and lent-out records --------------------------------------------------------

DrugBorrowWindow::DrugBorrowWindow(QWidget *owner, BorrowKind kind, const DrugScope &scope) : QDialog(owner)
{
    const bool in = kind == BorrowKind::BorrowedIn;
    setUpWindow(this, in ? QStringLiteral("FormKc103") : QStringLiteral("FormKc104"),
                (in ? QStringLiteral("药品借入记录") : QStringLiteral("药品借出记录")) + CaptionSuffix(scope));

    tbExport = ToolButton(this, QStringLiteral("tbExport"), QStringLiteral("导出[&O]"));
    tbPrint = ToolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"));
    tbExit = ToolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {tbExport, tbPrint, tbExit})
        bar->addWidget(b);
    // The stretch keeps the buttons at the left; in the history window the filter box takes up the
    // spare width instead.
    bar->addStretch();

    // No fields are declared here as they are for the history, so the load has to come first: the
    // formats and the grid columns depend on the fields it brings.
    LoadBorrowRecord(m_rows, kind, scope);
    DMForm::ApplyDecimalFormats(m_rows);
    DBGridEh1 = LoadedRowView::ReadOnlyGrid(this, m_rows);
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), QString(), QString());

    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(DBGridEh1, 1);

    connect(tbExport, &QToolButton::clicked, this, &DrugBorrowWindow::tbExportClick);
    connect(tbPrint, &QToolButton::clicked, this, &DrugBorrowWindow::tbPrintClick);
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
}

// The whole window caption is the heading here, so the output also shows the scope suffix.
void DrugBorrowWindow::tbExportClick() { exportGrid(DBGridEh1, windowTitle(), this); }

void DrugBorrowWindow::tbPrintClick() { printGrid(DBGridEh1, windowTitle(), this); }
