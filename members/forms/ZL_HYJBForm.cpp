/*
 * Builds two code-table dialogs, one for member levels and one for recharge types. Each dialog
 * creates a table widget that brings its own editor, relabels the shared toolbar, adds its columns
 * and closes the grid with finishGrid(), and then hands that widget to ModalCodeTable through
 * setTable(). The level table also has an extra button that pushes the level values onto the
 * members through its editor.
 */
#include "forms/ZL_HYJBForm.h"

#include "MemberLevels.h"
#include "forms/CodeTableWindow.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

class LevelTable : public CodeTableWindow {
public:
    explicit LevelTable(QWidget *parent) : CodeTableWindow(new MemberLevelEditor, QStringLiteral("FormZL_HYJB"), parent)
    {
        tbBL->hide();
        tbSave->setText(QStringLiteral("保存[&S]"));
        tbDC->setText(QStringLiteral("导出[&O]"));
        tbPrint->setText(QStringLiteral("打印[&P]"));
        tbExit->setText(QStringLiteral("退出[&E]"));
        update = WindowParts::ToolButton(this, QStringLiteral("btUpdate"), QStringLiteral("更新[&U]"));
        toolBarLayout()->addWidget(update);
        connect(update, &QToolButton::clicked, this, [this] {
            // Pending input is posted before the push starts. Override cursors stack, so each
            // click needs exactly one restore for its one set, or the wait cursor would stay on
            // the whole application. The cast holds because this class's constructor passes a
            // MemberLevelEditor to the base.
            postEdit();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            WindowParts::ReportedAsError([&] { static_cast<MemberLevelEditor &>(editor()).pushToMembers(); });
            QApplication::restoreOverrideCursor();
        });
        addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 50);
        addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 100);
        addColumn(QStringLiteral("SX"), QStringLiteral("会员标准|最低积分"), 80);
        addColumn(QStringLiteral("XX"), QStringLiteral("会员标准|最高积分"), 80);
        addPickColumn(QStringLiteral("JG"), QStringLiteral("适用价格"), MemberPriceColumns(), false, 80);
        addColumn(QStringLiteral("ZK"), QStringLiteral("适用折扣(%)"), 80);
        addColumn(QStringLiteral("full_discount"), QStringLiteral("全场打折活动折扣(%)"), 120);
        // The two strings are the values for ticked and unticked; the enabled column below leaves
        // them to the helper's defaults.
        addCheckColumn(QStringLiteral("SB_FLAG"), QStringLiteral("双倍积分"), QStringLiteral("T"), QStringLiteral("F"), 60);
        addCheckColumn(QStringLiteral("SJ_FLAG"), QStringLiteral("自动升级"), QStringLiteral("T"), QStringLiteral("F"), 60);
        addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
        finishGrid(false);
    }
    QToolButton *update = nullptr;
};

class RechargeTable : public CodeTableWindow {
public:
    explicit RechargeTable(QWidget *parent) : CodeTableWindow(new RechargeTypeEditor, QStringLiteral("FormZL_CZLX"), parent)
    {
        tbBL->hide();
        tbSave->setText(QStringLiteral("保存[&S]"));
        tbDC->setText(QStringLiteral("导出[&O]"));
        tbPrint->setText(QStringLiteral("打印[&P]"));
        tbExit->setText(QStringLiteral("退出[&E]"));
        addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 50);
        addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 120);
        addColumn(QStringLiteral("CZJE"), QStringLiteral("充值金额"), 90);
        addColumn(QStringLiteral("ZSJE"), QStringLiteral("赠送金额"), 90);
        addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
        finishGrid(false);
    }
};

} // namespace

TFormZL_HYJB::TFormZL_HYJB(QWidget *parent) : ModalCodeTable(QStringLiteral("FormZL_HYJB"), QStringLiteral("会员级别"), parent)
{
    auto *table = new LevelTable(this);
    // The inner table type is local to this source file, so its extra button is published here for
    // code outside.
    btUpdate = table->update;
    setTable(table);
    resize(860, 420);
}

TFormZL_CZLX::TFormZL_CZLX(QWidget *parent) : ModalCodeTable(QStringLiteral("FormZL_CZLX"), QStringLiteral("充值类型"), parent)
{
    setTable(new RechargeTable(this));
    resize(520, 400);
}
