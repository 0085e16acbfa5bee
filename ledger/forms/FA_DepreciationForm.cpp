/*
 * Builds the tab window for one month of depreciation. The window keeps no rows of its own: the
 * DepreciationMonthPanel supplies the period, the rows and the current row, and the Depreciation
 * functions work with them on FormDM->MainConnection. The delete, audit and voucher handlers stop
 * when the panel has no rows, then run inside DMForm::ReportErrors and reload the panel. Export
 * and print take their content from the panel's grid and share title().
 */
#include "forms/FA_DepreciationForm.h"

#include "DataModule.h"
#include "Depreciation.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DepreciationMonthPanel.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/ZW_JzpzShowForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormFA_Depreciation::TFormFA_Depreciation(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormFA_Depreciation"));
    setWindowTitle(S("固定资产折旧"));
    // Closing destroys the window, so it has to be created with new and a pointer to it must not
    // be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Stores the new action in the member passed by reference and connects it to a slot without
    // parameters. A handler that is a lambda does not fit the slot parameter, which is why 表栏 and
    // 退出 are added by hand further down.
    const auto action = [this](QAction *&a, const char *name, const char *text, void (TFormFA_Depreciation::*slot)()) {
        a = DMForm::AddToolBarAction(ToolBar1, QIcon(), S(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        // The month's steps have no letter: Tab reaches them and Space presses them.
        if (QWidget *button = ToolBar1->widgetForAction(a))
            button->setFocusPolicy(Qt::TabFocus);
    };
    action(tbMake, "tbMake", "生成折旧", &TFormFA_Depreciation::tbMakeClick);
    action(tbDelete, "tbDelete", "全部删除", &TFormFA_Depreciation::tbDeleteClick);
    ToolBar1->addSeparator();
    action(tbAduit, "tbAduit", "审核通过", &TFormFA_Depreciation::tbAduitClick);
    action(tbUnAudit, "tbUnAudit", "取消审核", &TFormFA_Depreciation::tbUnAuditClick);
    action(tbVoucher, "tbVoucher", "生成凭证", &TFormFA_Depreciation::tbVoucherClick);
    ToolBar1->addSeparator();
    action(tbDC, "tbDC", "导出[&D]", &TFormFA_Depreciation::tbDCClick);
    action(tbPrint, "tbPrint", "打印[&P]", &TFormFA_Depreciation::tbPrintClick);
    tbBL = DMForm::AddToolBarAction(ToolBar1, QIcon(), S("表栏[&B]"));
    tbBL->setObjectName(QStringLiteral("tbBL"));
    tbExit = DMForm::AddToolBarAction(ToolBar1, QIcon(), S("退出[&E]"));
    tbExit->setObjectName(QStringLiteral("tbExit"));
    layout->addWidget(ToolBar1);
    panel = new DepreciationMonthPanel(false, this);
    layout->addWidget(panel, 1);
    auto *nav = new QHBoxLayout;
    nvDelete = new QToolButton(this);
    nvDelete->setObjectName(QStringLiteral("nvDelete"));
    nvDelete->setText(QStringLiteral("−"));
    nvDelete->setToolTip(S("删除"));
    nav->addWidget(nvDelete);
    nav->addStretch();
    layout->addLayout(nav);

    connect(tbBL, &QAction::triggered, this,
            [this] { DMForm::ReportErrors([&] { DMForm::EditGridColumns(panel->DBGridEh1, objectName(), QString()); }); });
    connect(tbExit, &QAction::triggered, this, [this] { DMForm::CloseForm(this); });
    connect(nvDelete, &QToolButton::clicked, this, &TFormFA_Depreciation::nvDeleteClick);
    // The month is checked before the reload, so a month that checkMonth() refuses is not loaded.
    connect(panel, &DepreciationMonthPanel::monthChosen, this, [this] {
        if (panel->checkMonth())
            panel->reload();
    });
    // The button in a grid cell opens the voucher of its own row, found through the VoucherNumber
    // field; a row not yet booked has no number and the click does nothing.
    connect(panel->DBGridEh1, &DataGrid::editButtonClicked, this, [this](int, int row) {
        const QString number = panel->model().value(row, QStringLiteral("VoucherNumber")).toString();
        if (number.isEmpty())
            return;
        TFormZW_JzpzShow viewer(this, number);
        viewer.exec();
    });
    // The first load is made here because the monthChosen connection exists only from this
    // constructor on.
    panel->reload();
}

QString TFormFA_Depreciation::title() const
{
    return Depreciation::Title(panel->yearText(), panel->month(), S("月固定资产折旧记录"));
}

void TFormFA_Depreciation::tbMakeClick()
{
    if (!panel->checkMonth())
        return;
    DMForm::ReportErrors([&] {
        // The result has three cases: a negative number ends the step with the grid untouched, 0
        // reloads and tells the user that nothing needed depreciation, and a positive number, say
        // 12, reloads without a message. The last argument keeps the entry-date bound, which the
        // work input dialog leaves out by passing false.
        const int made = Depreciation::Generate(FormDM->MainConnection, panel->period(), true);
        if (made < 0)
            return;
        panel->reload();
        if (made == 0)
            FormDM->prompter().inform(S("本期没有需要计提折旧的固定资产！"), S("提示："));
    });
}

void TFormFA_Depreciation::tbDeleteClick()
{
    if (!panel->hasRows())
        return;
    DMForm::ReportErrors([&] {
        // DeleteMonth gets the period as well as the current row, whereas nvDeleteClick passes the
        // row alone. The panel is reloaded only when the call returns true.
        if (Depreciation::DeleteMonth(FormDM->MainConnection, panel->period(), panel->currentRow()))
            panel->reload();
    });
}

void TFormFA_Depreciation::tbAduitClick()
{
    if (!panel->hasRows())
        return;
    DMForm::ReportErrors([&] {
        // The audit is given the rows the panel shows, not allRows() as the work input dialog
        // passes when it saves.
        if (Depreciation::Audit(FormDM->MainConnection, panel->shownRows(), panel->currentRow()))
            panel->reload();
    });
}

void TFormFA_Depreciation::tbUnAuditClick()
{
    if (!panel->hasRows())
        return;
    DMForm::ReportErrors([&] {
        if (Depreciation::Unaudit(FormDM->MainConnection, panel->shownRows(), panel->currentRow()))
            panel->reload();
    });
}

void TFormFA_Depreciation::tbVoucherClick()
{
    if (!panel->hasRows())
        return;
    DMForm::ReportErrors([&] {
        // The callback receives the voucher's id and shows it in a modal viewer, so MakeVoucher
        // waits inside the callback until the viewer is closed.
        Depreciation::MakeVoucher(FormDM->MainConnection, panel->shownRows(), panel->currentRow(), [this](const QString &id) {
            TFormZW_JzpzShow viewer(this, id);
            viewer.exec();
        });
        // No result is consulted here: the rows are read again whenever MakeVoucher returns, and
        // an exception from it skips the reload.
        panel->reload();
    });
}

void TFormFA_Depreciation::nvDeleteClick()
{
    if (!panel->hasRows())
        return;
    DMForm::ReportErrors([&] {
        if (Depreciation::DeleteRow(FormDM->MainConnection, panel->currentRow()))
            panel->reload();
    });
}

void TFormFA_Depreciation::tbDCClick()
{
    DMForm::ExportGridToExcel(*panel->DBGridEh1, title(), S("黑体"), 18, this);
}

void TFormFA_Depreciation::tbPrintClick()
{
    // Without a valid work date the sheet carries today's date.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DMForm::PrintDataSetTable(title(), QString(), S("制表日期：") + work.toString(QStringLiteral("yyyy-MM-dd")),
                              *panel->DBGridEh1->gridLayout().tableModel(), 9, true, 0, 0, this);
}
