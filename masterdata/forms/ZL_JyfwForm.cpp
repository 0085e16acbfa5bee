#include "forms/ZL_JyfwForm.h"

#include "PartnerEditors.h"
#include "forms/CodeTableWindow.h"

#include <QToolButton>

namespace {
class ScopeTable : public CodeTableWindow {
public:
    explicit ScopeTable(QWidget *parent) : CodeTableWindow(new BusinessScopeEditor, QStringLiteral("Jyfw_Grid"), parent)
    {
        tbBL->hide();
        tbDC->setText(QStringLiteral("导出[&O]"));
        tbExit->setText(QStringLiteral("退出[&E]"));
        addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 60);
        addColumn(QStringLiteral("MC"), QStringLiteral("经营范围"), 200);
        addColumn(QStringLiteral("LX"), QStringLiteral("类型"), 50);
        addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
        finishGrid(false);
    }
};
} // namespace

TFormZL_Jyfw::TFormZL_Jyfw(QWidget *parent) : ModalCodeTable(QStringLiteral("FormZL_Jyfw"), QStringLiteral("经营范围"), parent)
{
    setTable(new ScopeTable(this));
    resize(460, 420);
}
