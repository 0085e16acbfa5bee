/*
 * Fits the shared code-table window to warehouses: the tree shows departments from BM_BM, narrowed
 * by WarehouseEditor::TreeCondition(), while the grid columns describe warehouses, with BMBM
 * naming the department each belongs to.
 */
#include "forms/ZL_CKForm.h"

#include "OrganisationEditors.h"

#include <QToolButton>

TFormZL_CK::TFormZL_CK(QWidget *parent) : CodeTableWindow(new WarehouseEditor, QStringLiteral("FormZL_CK"), parent)
{
    tbBL->hide();
    setTree({QStringLiteral("BM_BM"), QStringLiteral("%"), QStringLiteral("部门"), false, WarehouseEditor::TreeCondition()});
    addColumn("BM", "编码", 80);
    addColumn("MC", "名称", 150);
    addPickColumn("CCTJ", "储藏条件", WarehouseEditor::StorageConditions(), false, 70);
    addColumn("DZ", "地址", 180);
    addColumn("DH", "电话", 100);
    addColumn("LXR", "联系人", 70);
    addColumn("BMBM", "所属部门", 70);
    addCheckColumn("QY_FLAG", "启用");
    finishGrid(false);
}
