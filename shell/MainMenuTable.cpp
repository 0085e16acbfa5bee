#include "MainMenuTable.h"

#include <algorithm>

namespace MainMenuTable {

namespace {

TMenuRow top(const char *name, const char *caption, int order)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), QString(), order, QString(), TMenuShape::TopMenu, true};
}

TMenuRow item(const char *parent, int order, const char *name, const char *caption, TMenuShape shape,
              const char *shortCut = "", bool testsRight = true)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromUtf8(parent), order,
            QString::fromUtf8(shortCut), shape, testsRight};
}

TMenuRow line(const char *parent, int order, const char *name)
{
    return item(parent, order, name, "-", TMenuShape::Separator);
}

} // namespace

// Orders are the items' positions in the full menus, so rows added later slot in between.
const std::vector<TMenuRow> &Rows()
{
    using S = TMenuShape;
    static const std::vector<TMenuRow> rows = {
        top("XT", "系统维护(&X)", 1),
        item("XT", 4, "XT_ChangeZT", "账套切换", S::Modal),
        line("XT", 5, "XT_1"),
        item("XT", 6, "XT_Backup", "数据备份", S::Modal),
        line("XT", 11, "XT_2"),
        item("XT", 12, "XT_ChangePass", "密码修改", S::Modal),
        item("XT", 13, "XT_ReLogin", "用户切换", S::Modal),
        line("XT", 15, "XT_3"),
        item("XT", 18, "XT_PrinterSetup", "打印设置", S::Special, "", false),
        line("XT", 19, "XT_4"),
        item("XT", 20, "XT_UpdateSoft", "软件升级", S::Special),
        line("XT", 22, "XT_5"),
        item("XT", 23, "XT_LockScreen", "屏幕锁定", S::Modal, "Ctrl+Alt+L"),
        top("FZ", "辅助功能(&F)", 10),
        item("FZ", 26, "FZ_JSQ", "袖珍计算器(&J)", S::Special, "", false),
        top("Help", "帮助(&H)", 11),
        item("Help", 2, "Help_OperationGuide", "操作向导(&O)", S::Modal, "", false),
        item("Help", 3, "Help_Rjyl", "日积月累(&R)", S::Single, "", false),
        line("Help", 4, "Help_1"),
        item("Help", 5, "Help_About", "关于软件(&A)", S::Modal, "", false),
    };
    return rows;
}

const TMenuRow *Find(const QString &name)
{
    for (const TMenuRow &r : Rows())
        if (r.Name == name)
            return &r;
    return nullptr;
}

std::vector<const TMenuRow *> Children(const QString &parent)
{
    std::vector<const TMenuRow *> out;
    for (const TMenuRow &r : Rows())
        if (r.Parent == parent && r.Shape != TMenuShape::TopMenu)
            out.push_back(&r);
    std::stable_sort(out.begin(), out.end(), [](const TMenuRow *a, const TMenuRow *b) { return a->Order < b->Order; });
    return out;
}

const std::vector<TToolButtonRow> &ToolButtons()
{
    static const std::vector<TToolButtonRow> rows = {
        {QStringLiteral("TB_Calculate"), QStringLiteral("计算器"), 11, QStringLiteral("FZ_JSQ")},
        {QStringLiteral("TB_Backup"), QStringLiteral("数据备份"), 12, QStringLiteral("XT_Backup")},
        {QStringLiteral("TB_PrinterSetup"), QStringLiteral("打印机设置"), 13, QStringLiteral("XT_PrinterSetup")},
        {QStringLiteral("TB_Exit"), QStringLiteral("退出"), 15, QStringLiteral("TB_Exit")},
    };
    return rows;
}

const std::vector<THotKeyActionRow> &HotKeyActions()
{
    static const std::vector<THotKeyActionRow> rows = {
        {QStringLiteral("Action_RKD"), QStringLiteral("采购入库单"), QStringLiteral("Ctrl+Alt+R"), QStringLiteral("CG_RKD")},
        {QStringLiteral("Action_XSD"), QStringLiteral("销售出库单"), QStringLiteral("Ctrl+Alt+C"), QStringLiteral("XS_XSD")},
        {QStringLiteral("Action_XTD"), QStringLiteral("销售退货单"), QStringLiteral("Ctrl+Alt+T"), QStringLiteral("XS_THD")},
        {QStringLiteral("Action_DBD"), QStringLiteral("调拨单"), QStringLiteral("Ctrl+Alt+D"), QStringLiteral("KC_DBD")},
        {QStringLiteral("Action_LockScreen"), QStringLiteral("锁屏"), QStringLiteral("Ctrl+Alt+L"), QStringLiteral("XT_LockScreen")},
    };
    return rows;
}

} // namespace MainMenuTable
