#include "forms/ZL_DWLBForm.h"

#include "CategoryTree.h"
#include "DataModule.h"
#include "PartnerEditors.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
PartnerCategoryEditor &categories(CodeTableEditor &e) { return static_cast<PartnerCategoryEditor &>(e); }
} // namespace

TFormZL_DWLB::TFormZL_DWLB(QWidget *parent) : CodeTableWindow(new PartnerCategoryEditor, QStringLiteral("FormZL_DWLB"), parent)
{
    tbBL->hide();
    tbDC->setText(QStringLiteral("导出[&O]"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    disconnect(tbDC, nullptr, this, nullptr);
    disconnect(tbPrint, nullptr, this, nullptr);
    connect(tbDC, &QToolButton::clicked, this, &TFormZL_DWLB::tbDCClick);
    connect(tbPrint, &QToolButton::clicked, this, &TFormZL_DWLB::tbPrintClick);

    TC = new QTabBar(this);
    TC->setObjectName(QStringLiteral("TC"));
    TC->setShape(QTabBar::RoundedNorth);
    TC->setDrawBase(false);
    for (const QString &caption : PartnerCategoryEditor::TabCaptions())
        TC->addTab(caption);
    rightLayout()->insertWidget(0, TC);
    connect(TC, &QTabBar::currentChanged, this, &TFormZL_DWLB::TCChange);

    addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 90);
    addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 180);
    addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
    finishGrid(false);
    loadKind();
}

void TFormZL_DWLB::loadKind()
{
    const int kind = TC->currentIndex() + 1;
    categories(editor()).setKind(kind);
    const QString caption = TC->tabText(TC->currentIndex());
    try {
        BLL_1::LoadPartnerCategoryTree(caption, kind, 0); // gives a kind without categories its first
        setTree({QStringLiteral("BM_DWLB"), QStringLiteral("*"), caption, false, {QStringLiteral(" and LX=?"), {kind}}});
        editor().openNode(QStringLiteral("*"));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormZL_DWLB::TCChange(int)
{
    postEdit();
    if (editor().hasPendingChanges()
        && FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), kDefaultCaption, PromptButton::Yes))
        tbSaveClick();
    loadKind();
}

void TFormZL_DWLB::tbDCClick()
{
    if (!editor().isOpen())
        return;
    postEdit();
    DMForm::ExportGridToExcel(*grid(),
                                 windowTitle() + QLatin1Char('-') + TC->tabText(TC->currentIndex()), QStringLiteral("黑体"), 18,
                                 this);
}

void TFormZL_DWLB::tbPrintClick()
{
    if (!editor().isOpen())
        return;
    postEdit();
    DMForm::PrintDataSetTable(windowTitle() + QLatin1Char('-') + TC->tabText(TC->currentIndex()), QString(), QString(),
                              *grid()->gridLayout().tableModel(), 9, false, 1, 0, this);
}
