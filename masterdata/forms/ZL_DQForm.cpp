/*
 * Fits the shared code-table window to regions, with the BM_DQ tree beside a grid of code, name
 * and enabled flag.
 */
#include "forms/ZL_DQForm.h"

#include "OrganisationEditors.h"

#include <QToolButton>

TFormZL_DQ::TFormZL_DQ(QWidget *parent) : CodeTableWindow(new RegionEditor, QStringLiteral("FormZL_DQ"), parent)
{
    tbBL->hide();
    setTree({QStringLiteral("BM_DQ"), QStringLiteral("*"), QStringLiteral("地区资料"), false, {}});
    addColumn("BM", "编码", 90);
    addColumn("MC", "名称", 180);
    addCheckColumn("QY_FLAG", "启用");
    finishGrid(false);
}
