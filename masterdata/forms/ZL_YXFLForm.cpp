#include "forms/ZL_YXFLForm.h"

#include "ClassificationEditors.h"
#include "forms/CodeTableWindow.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
class MarketingTable : public CodeTableWindow {
public:
    explicit MarketingTable(QWidget *parent) : CodeTableWindow(new MarketingCategoryEditor, QStringLiteral("YXFL_Grid"), parent)
    {
        tbBL->hide();
        tbDC->setText(QStringLiteral("导出[&O]"));
        tbExit->setText(QStringLiteral("退出[&E]"));
        auto *tbUpdate = new QToolButton(this);
        tbUpdate->setObjectName(QStringLiteral("tbUpdate"));
        tbUpdate->setText(QStringLiteral("更新[&U]"));
        tbUpdate->setAutoRaise(true);
        toolBarLayout()->insertWidget(3, tbUpdate);
        connect(tbUpdate, &QToolButton::clicked, this, [this] {
            postEdit();
            static_cast<MarketingCategoryEditor &>(editor()).pushToDrugs();
        });
        addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 70);
        addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 120);
        addColumn(QStringLiteral("TCL_LR"), QStringLiteral("所属药品提成率(额)|毛利(%)"), 80, false);
        addColumn(QStringLiteral("TCL_JE"), QStringLiteral("所属药品提成率(额)|销售额(%)"), 80, false);
        addColumn(QStringLiteral("TCL_SL"), QStringLiteral("所属药品提成率(额)|数量"), 80, false);
        addColumn(QStringLiteral("JFGZ"), QStringLiteral("所属药品积分规则"), 90, false);
        addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
        finishGrid(false);
    }
};
} // namespace

TFormZL_YXFL::TFormZL_YXFL(QWidget *parent) : ModalCodeTable(QStringLiteral("FormZL_YXFL"), QStringLiteral("营销分类"), parent)
{
    setTable(new MarketingTable(this));
    resize(460, 420);
}
