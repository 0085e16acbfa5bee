/*
 * Builds the yearly payroll summary window, read-only, with one table per person or per month.
 * Nothing is loaded until tbHZClick() runs: it fetches a Payroll::Summary, turns it into a new
 * RowSetModel and puts that under the grid. The window owns the model through m_rows while the
 * grid only points to it, so the order of replacement matters. Print and export work from what the
 * grid holds at that moment.
 */
#include "forms/GZ_HZBForm.h"

#include "DataModule.h"
#include "GridRules.h"
#include "Payroll.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormGZ_HZB::TFormGZ_HZB(QWidget *parent) : QWidget(parent), m_rows(std::make_unique<RowSetModel>())
{
    setObjectName(QStringLiteral("FormGZ_HZB"));
    setWindowTitle(S("工资汇总表"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbHZ = DMForm::AddToolBarAction(ToolBar1, QIcon(), S("汇总[&H]"));
    tbHZ->setObjectName(QStringLiteral("tbHZ"));
    tbPrint = DMForm::AddToolBarAction(ToolBar1, QIcon(), S("打印[&P]"));
    tbPrint->setObjectName(QStringLiteral("tbPrint"));
    tbExport = DMForm::AddToolBarAction(ToolBar1, QIcon(), S("导出[&O]"));
    tbExport->setObjectName(QStringLiteral("tbExport"));
    tbExit = DMForm::AddToolBarAction(ToolBar1, QIcon(), S("退出[&E]"));
    tbExit->setObjectName(QStringLiteral("tbExit"));
    layout->addWidget(ToolBar1);
    auto *bar = new QHBoxLayout;
    // The year starts from the work date, or from today when no valid one is set.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    bar->addWidget(new QLabel(S("年度："), this));
    edYear = new QLineEdit(QString::number(work.year()), this);
    edYear->setObjectName(QStringLiteral("edYear"));
    edYear->setMaximumWidth(60);
    bar->addWidget(edYear);
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    // The order is fixed by the code below: index 0 is the summary per person, and the other index
    // the one per month.
    cbKind->addItems({S("分人汇总表"), S("分月汇总表")});
    bar->addWidget(cbKind);
    bar->addStretch();
    layout->addLayout(bar);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    layout->addWidget(DBGridEh1, 1);
    connect(tbHZ, &QAction::triggered, this, &TFormGZ_HZB::tbHZClick);
    connect(tbPrint, &QAction::triggered, this, &TFormGZ_HZB::tbPrintClick);
    connect(tbExport, &QAction::triggered, this, &TFormGZ_HZB::tbExportClick);
    connect(tbExit, &QAction::triggered, this, [this] { DMForm::CloseForm(this); });
}

void TFormGZ_HZB::tbHZClick()
{
    DMForm::ReportErrors([&] {
        const QString year = edYear->text().trimmed();
        // The summary is fetched before anything on screen is touched, so a query that throws
        // leaves the previous table in place.
        const Payroll::Summary summary = cbKind->currentIndex() == 0 ? Payroll::SummaryByPerson(FormDM->MainConnection, year)
                                                                     : Payroll::SummaryByMonth(FormDM->MainConnection, year);
        auto rows = std::make_unique<RowSetModel>();
        rows->setObjectName(QStringLiteral("SQL_1"));
        for (int c = 0; c < summary.fields.size(); ++c) {
            // The leading columns that identify a row are text and the rest are amounts: two per
            // person, one per month. With five fields per person, columns 0 and 1 are text and 2
            // to 4 are decimals shown as 0.00.
            const bool text = c < (cbKind->currentIndex() == 0 ? 2 : 1);
            DMForm::AddField(*rows, summary.fields[c], summary.titles[c], text ? FieldKind::Text : FieldKind::Bcd,
                             text ? 20 : 0, 10, true);
            if (!text)
                rows->field(summary.fields[c])->displayFormat = QStringLiteral("0.00"); // pay with its fen
        }
        // The fields are all added before the model is opened, and the rows go in after that.
        rows->open();
        std::vector<std::vector<QVariant>> values;
        for (const QVariantList &r : summary.rows)
            values.emplace_back(r.begin(), r.end());
        rows->appendRows(std::move(values));
        // Columns of the previous summary must go, since the two kinds differ in their fields.
        DBGridEh1->gridLayout().clearColumns();
        // The grid moves to the new model before the assignment to m_rows destroys the old one;
        // the other way round it would point to a deleted model for a moment.
        DBGridEh1->setDataSet(rows.get());
        m_rows = std::move(rows);
    });
}

// The company setting DWMC followed by the chosen kind, used for both the printed and the exported
// table.
QString TFormGZ_HZB::title() const { return FormDM->GlobalSettings.DWMC + cbKind->currentText(); }

void TFormGZ_HZB::tbPrintClick()
{
    DMForm::PrintDataSetTable(title(), S("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                              QString(), *DBGridEh1->gridLayout().tableModel(), 9, cbKind->currentIndex() == 0, 0, 0, this);
}

void TFormGZ_HZB::tbExportClick() { DMForm::ExportGridToExcel(*DBGridEh1, title(), S("黑体"), 18, this); }
