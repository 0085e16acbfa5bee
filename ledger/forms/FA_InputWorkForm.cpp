/*
 * Builds the modal dialog in which a month's work is typed and saved. Choosing a month runs
 * openMonth(), which makes the rows if there are none and loads them into the panel; btSaveClick()
 * hands all the panel's rows to Depreciation::SaveWork. Export and print save first and go on only
 * if that succeeded.
 */
#include "forms/FA_InputWorkForm.h"

#include "DataModule.h"
#include "Depreciation.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DepreciationMonthPanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormFA_InputWork::TFormFA_InputWork(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFA_InputWork"));
    setWindowTitle(S("月工作量输入"));
    auto *layout = new QVBoxLayout(this);
    panel = new DepreciationMonthPanel(true, this);
    layout->addWidget(panel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(S(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed
        // while typing could then trigger one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btSave, "btSave", "保存[&S]");
    button(btExport, "btExport", "导出[&O]");
    button(btPrint, "btPrint", "打印[&P]");
    button(btExit, "btExit", "退出[&E]");
    layout->addLayout(buttons);
    // The lambda fixes quiet to false; a direct connection would pass the checked flag of
    // clicked() as quiet.
    connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(false); });
    connect(btExport, &QPushButton::clicked, this, &TFormFA_InputWork::btExportClick);
    connect(btPrint, &QPushButton::clicked, this, &TFormFA_InputWork::btPrintClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(panel, &DepreciationMonthPanel::monthChosen, this, &TFormFA_InputWork::openMonth);
    resize(900, 520);
    // The dialog opens on the panel's initial month, so showing it can already create that month's
    // rows.
    openMonth();
}

QString TFormFA_InputWork::title() const
{
    return Depreciation::Title(panel->yearText(), panel->month(), S("月固定资产工作量记录"));
}

void TFormFA_InputWork::openMonth()
{
    // A refused month must stop here, before anything is generated for its period.
    if (!panel->checkMonth())
        return;
    DMForm::ReportErrors([&] {
        // Opened first in a month, the dialog makes the month's rows without the entry-date bound.
        if (!Depreciation::Generated(FormDM->MainConnection, panel->period()))
            Depreciation::Generate(FormDM->MainConnection, panel->period(), false);
        panel->reload();
    });
}

bool TFormFA_InputWork::btSaveClick(bool quiet)
{
    // Starts as false so that a save that ends in an exception counts as failed and the export or
    // print that asked for it does not run.
    bool saved = false;
    DMForm::ReportErrors([&] { saved = Depreciation::SaveWork(FormDM->MainConnection, panel->allRows(), quiet); });
    return saved;
}

void TFormFA_InputWork::btExportClick()
{
    // The quiet save comes first so that the exported figures are also the stored ones; a failed
    // save exports nothing.
    if (btSaveClick(true))
        DMForm::ExportGridToExcel(*panel->DBGridEh1, title(), S("黑体"), 18, this);
}

void TFormFA_InputWork::btPrintClick()
{
    if (!btSaveClick(true))
        return;
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DMForm::PrintDataSetTable(title(), QString(), S("制表日期：") + work.toString(QStringLiteral("yyyy-MM-dd")),
                              *panel->DBGridEh1->gridLayout().tableModel(), 9, true, 0, 0, this);
}
