#include "forms/ZL_YPLBForm.h"

#include "ClassificationEditors.h"

#include <QHBoxLayout>
#include <QToolButton>

TFormZL_YPLB::TFormZL_YPLB(QWidget *parent) : CodeTableWindow(CategoryEditor::drugCategories(), QStringLiteral("FormZL_YPLB"), parent)
{
    tbBL->hide();
    tbDC->setText(QStringLiteral("导出[&O]"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    tbUpdate = new QToolButton(this);
    tbUpdate->setObjectName(QStringLiteral("tbUpdate"));
    tbUpdate->setText(QStringLiteral("更新[&U]"));
    tbUpdate->setAutoRaise(true);
    toolBarLayout()->insertWidget(3, tbUpdate);
    connect(tbUpdate, &QToolButton::clicked, this, &TFormZL_YPLB::tbUpdateClick);
    setTree({QStringLiteral("BM_YPLB"), QStringLiteral("*"), QStringLiteral("药品类别"), false, {}});
    addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 90);
    addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 200);
    addColumn(QStringLiteral("JFGZ"), QStringLiteral("积分规则"), 80);
    addColumn(QStringLiteral("FD_PFJ"), QStringLiteral("价格生成幅度(%)|批发价"), 80, false);
    addColumn(QStringLiteral("FD_LSJ"), QStringLiteral("价格生成幅度(%)|零售价"), 80, false);
    addColumn(QStringLiteral("FD_HYJ"), QStringLiteral("价格生成幅度(%)|会员价"), 80, false);
    addColumn(QStringLiteral("FD1"), QStringLiteral("价格生成幅度(%)|售价一"), 80, false);
    addColumn(QStringLiteral("FD2"), QStringLiteral("价格生成幅度(%)|售价二"), 80, false);
    addColumn(QStringLiteral("FD3"), QStringLiteral("价格生成幅度(%)|售价三"), 80, false);
    addColumn(QStringLiteral("FD4"), QStringLiteral("价格生成幅度(%)|售价四"), 80, false);
    addColumn(QStringLiteral("FD5"), QStringLiteral("价格生成幅度(%)|售价五"), 80, false);
    addColumn(QStringLiteral("TCL_LR"), QStringLiteral("提成率(额)|毛利(%)"), 80, false);
    addColumn(QStringLiteral("TCL_JE"), QStringLiteral("提成率(额)|销售额(%)"), 80, false);
    addColumn(QStringLiteral("TCL_SL"), QStringLiteral("提成率(额)|数量"), 80, false);
    addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
    finishGrid(false);
}

void TFormZL_YPLB::tbUpdateClick()
{
    postEdit();
    PushDrugCategoryDefaults(editor());
}
