#include "forms/ZL_JBLBForm.h"

#include "ClassificationEditors.h"

#include <QHBoxLayout>
#include <QToolButton>

TFormZL_JBLB::TFormZL_JBLB(QWidget *parent) : CodeTableWindow(CategoryEditor::diseaseCategories(), QStringLiteral("FormZL_JBLB"), parent)
{
    tbBL->hide();
    tbDC->setText(QStringLiteral("导出[&O]"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    setTree({QStringLiteral("BM_JBLB"), QStringLiteral("*"), QStringLiteral("疾病类别"), false, {}});
    addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 90);
    addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 200);
    addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
    finishGrid(false);
}
