/*
 * Fits the shared code-table window to the prescription categories in BM_CFLB: tree and grid
 * columns are declared first, and finishGrid() closes the set-up, so a new column belongs before
 * that call.
 */
#include "forms/ZL_CFLBForm.h"

#include "ClassificationEditors.h"

#include <QHBoxLayout>
#include <QToolButton>

TFormZL_CFLB::TFormZL_CFLB(QWidget *parent) : CodeTableWindow(CategoryEditor::prescriptionCategories(), QStringLiteral("FormZL_CFLB"), parent)
{
    tbBL->hide();
    tbDC->setText(QStringLiteral("导出[&O]"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    setTree({QStringLiteral("BM_CFLB"), QStringLiteral("*"), QStringLiteral("处方类别"), false, {}});
    addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 90);
    addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 200);
    addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
    finishGrid(false);
}
