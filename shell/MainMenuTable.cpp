/*
 * Holds the main menu, the toolbar and the hot keys as constant tables, with look-ups over the
 * menu rows. Small builder functions create a row for each kind of entry, and chained modifiers
 * add what only some rows need. Rows() builds the menu table once; Find, Children and ItemOfLink
 * all read that one table, and Find and Children hand out pointers into it. The toolbar and hot
 * key tables refer to menu entries by name, so renaming an entry means changing those names too.
 */
#include "MainMenuTable.h"

#include <QHash>

#include <algorithm>

// Appends to the arguments already there, so a second call on the same row adds to the list and
// does not replace it. Arguments let several entries share one target: SP_DHD and SP_XSD both name
// TFormCheckCenter and differ in the texts they pass. An argument need not equal the caption:
// ZQ_JGFD is captioned "价格生成幅度设置" but passes "价格生成幅度", so a new caption must not be copied into it
// blindly.
TMenuRow &TMenuRow::args(std::initializer_list<const char *> values)
{
    for (const char *v : values)
        Arguments << QString::fromUtf8(v);
    // Returning the row itself is what allows chaining. In the table the row is a temporary that
    // lives until the end of the full expression and is copied into the vector; a reference kept
    // from such a chain beyond its statement would dangle.
    return *this;
}

// Holds one follow-up per row, so a second call replaces the first. In the table only modal rows
// carry one. Different entries may share a follow-up: XT_ReLogin and FZ_JB both use
// OperatorRefresh, and XT_ZTQY and ZW_JZ both use CaptionAndStatus, so a change to what one of
// these values does reaches both entries.
TMenuRow &TMenuRow::then(TMenuFollowUp followUp)
{
    FollowUp = followUp;
    return *this;
}

// Gives the entry the number by which ItemOfLink finds it. The number must be above zero, because
// ItemOfLink answers smaller ones with an empty name, and it must not be in use already, because
// only the first row with a number is found. It is independent of the position in the menu: FZ_TH
// stands before FZ_JB but has 8103 against 8102.
TMenuRow &TMenuRow::link(int number)
{
    Link = number;
    return *this;
}

// Stores the key combination as text, such as "Ctrl+Alt+R". The five combinations set in the menu
// table occur again in HotKeyActions, paired with the same entries, so a changed key has to be
// changed in both tables if they are to agree.
TMenuRow &TMenuRow::key(const char *shortCut)
{
    ShortCut = QString::fromUtf8(shortCut);
    return *this;
}

// Clears the flag that makes the handler test the operator's right. This is separate from the
// shape of the entry: XT_PrinterSetup and XT_UpdateSoft are both special, but only the first is
// open to all, while Help_Rjyl is an ordinary single window and is open. A new entry therefore
// keeps the test unless this is called.
TMenuRow &TMenuRow::openToAll()
{
    HandlerTestsRight = false;
    return *this;
}

namespace MainMenuTable {

namespace {

// The common base of the builders below. It fills the name, caption, parent, order, shape and
// target; arguments, follow-up, link, shortcut and the right test keep the defaults of TMenuRow
// until a modifier changes them. Shapes that open no window leave out the target, which is then
// empty. Nothing here checks that the parent exists or that the name is new, so a mistyped parent
// gives an entry that no menu's Children call returns.
TMenuRow row(const char *parent, int order, const char *name, const char *caption, TMenuShape shape,
             const char *target = "")
{
    TMenuRow r;
    // The narrow literals must reach the program as UTF-8, since fromUtf8 would otherwise garble
    // the Chinese captions.
    r.Name = QString::fromUtf8(name);
    r.Caption = QString::fromUtf8(caption);
    r.Parent = QString::fromUtf8(parent);
    r.Order = order;
    r.Shape = shape;
    r.Target = QString::fromUtf8(target);
    return r;
}

// The parent is empty, and the order counts among the top menus, from 1 for XT to 11 for Help.
// Note that the order comes last here, while the other builders take it second, after the parent.
TMenuRow top(const char *name, const char *caption, int order) { return row("", order, name, caption, TMenuShape::TopMenu); }
// The name given here is what the entries inside use as their parent. XT_QCJZ, for example, is
// entry 2 of XT and itself the parent of four entries whose order starts again at 1. The prefix of
// a name does not settle its place: ZT_Clear lies in XT_QCJZ, and CG_DHD lies in YW.
TMenuRow sub(const char *parent, int order, const char *name, const char *caption)
{
    return row(parent, order, name, caption, TMenuShape::SubMenu);
}
// A separator is a full row with its own order, so it takes a number among its neighbours: XT_1 is
// entry 5 of XT, between 4 and 6. It also needs a name of its own, because Find indexes it like
// any other row.
TMenuRow line(const char *parent, int order, const char *name) { return row(parent, order, name, "-", TMenuShape::Separator); }
// Entries with a caption but no target. The table uses this shape for the three choices of the
// XT_MENU submenu.
TMenuRow inert(const char *parent, int order, const char *name, const char *caption)
{
    return row(parent, order, name, caption, TMenuShape::Inert);
}
// The window class goes into the target as plain text, so the compiler cannot notice a misspelt
// one. It does not identify the entry: eight entries of ZL_GLSX share TFormYP_Relation and are
// told apart by their arguments. Code that needs one particular entry has to go by its name.
TMenuRow single(const char *parent, int order, const char *name, const char *caption, const char *windowClass)
{
    return row(parent, order, name, caption, TMenuShape::Single, windowClass);
}
// Built like a single entry, but with the modal shape. The target is not always a bare class name:
// the entries of the national insurance platform use a dotted form such as
// TYB_Nation.ShowVisitQuery. Code that reads the target of a modal row must therefore accept both
// forms.
TMenuRow modal(const char *parent, int order, const char *name, const char *caption, const char *windowClass)
{
    return row(parent, order, name, caption, TMenuShape::Modal, windowClass);
}
// Has no target to open, so whatever carries out such an entry must recognise it by its name;
// renaming one, such as FZ_JSQ, affects more than the table.
TMenuRow special(const char *parent, int order, const char *name, const char *caption)
{
    return row(parent, order, name, caption, TMenuShape::Special);
}

} // namespace

// One row per menu entry, separators included, in the order of the menus. The windows of the
// single and modal items are registered by their modules (WindowRegistry); until then the item
// stays in its menu, disabled. Only the harmless items (help, about box, calculator, printer
// set-up, screen saver, the online-store page) are open to every operator's handler call.
const std::vector<TMenuRow> &Rows()
{
    using F = TMenuFollowUp;
    // Built on the first call and constant from then on, so references and pointers to its rows
    // stay valid while the program runs. The order number restarts at 1 in each menu and decides
    // the place there, not the position of the line in this list. To insert an entry, give it a
    // free name, an existing parent and an order, and move up the orders behind it. A window that
    // serves several entries also needs arguments to tell them apart.
    static const std::vector<TMenuRow> rows = {
        top("XT", "系统维护(&X)", 1),
        modal("XT", 1, "XT_Option", "账套选项", "TFormZT_Option").then(F::OptionsRefresh).link(9101),
        sub("XT", 2, "XT_QCJZ", "期初建账"),
        modal("XT_QCJZ", 1, "ZT_Clear", "账套数据清理", "TFormZT_Clear"),
        single("XT_QCJZ", 2, "ZT_YPKC", "期初药品库存", "TFormQC_KCD"),
        single("XT_QCJZ", 3, "ZT_WLYE", "期初往来余额", "TFormQC_WLD"),
        single("XT_QCJZ", 4, "ZT_KMYE", "期初科目余额", "TFormQC_KMD"),
        modal("XT", 3, "XT_ZTQY", "账套启用", "TFormZT_QY").then(F::CaptionAndStatus),
        modal("XT", 4, "XT_ChangeZT", "账套切换", "TFormChangeZT").then(F::AccountSetSwitch).link(9102),
        line("XT", 5, "XT_1"),
        modal("XT", 6, "XT_Backup", "数据备份", "TFormZT_Backup"),
        modal("XT", 7, "XT_Restore", "数据恢复", "TFormZT_Restore").then(F::RestoreRefresh),
        single("XT", 8, "XT_JK", "数据接口", "TFormZT_JK").link(9203),
        modal("XT", 9, "XT_InOut", "导入导出", "TFormZT_InOut").link(9202),
        modal("XT", 10, "XT_JZ", "年终结转", "TFormZT_JZ").then(F::CarryForwardRefresh),
        line("XT", 11, "XT_2"),
        modal("XT", 12, "XT_ChangePass", "密码修改", "TFormChangePass").link(9302),
        modal("XT", 13, "XT_ReLogin", "用户切换", "TFormReLogin").then(F::OperatorRefresh).link(9303),
        single("XT", 14, "XT_QX", "权限设置", "TFormSetupQX").link(9301),
        line("XT", 15, "XT_3"),
        single("XT", 16, "XT_DJGS", "单据格式", "TFormPrintFormat_DJ").link(9201),
        single("XT", 17, "XT_BBGS", "报表格式", "TFormPrintFormat_BB"),
        special("XT", 18, "XT_PrinterSetup", "打印设置").openToAll(),
        line("XT", 19, "XT_4"),
        special("XT", 20, "XT_UpdateSoft", "软件升级"),
        modal("XT", 21, "XT_UpdateDB", "账套升级", "TFormZT_UpdateDB").args({"2"}).then(F::SettingsReload).link(9103),
        line("XT", 22, "XT_5"),
        modal("XT", 23, "XT_LockScreen", "屏幕锁定", "TFormLockScreen").key("Ctrl+Alt+L"),
        special("XT", 24, "XT_Protect", "屏幕保护").openToAll(),
        sub("XT", 25, "XT_MENU", "导航窗口"),
        inert("XT_MENU", 1, "XT_MENU1", "居中"),
        inert("XT_MENU", 2, "XT_MENU2", "左上"),
        inert("XT_MENU", 3, "XT_MENU3", "禁用"),
        top("ZL", "基础资料(&J)", 2),
        single("ZL", 1, "ZL_BM", "部门资料", "TFormZL_BM").link(100),
        single("ZL", 2, "ZL_YG", "员工资料", "TFormZL_YG").link(102),
        single("ZL", 3, "ZL_CK", "仓库资料", "TFormZL_CK").link(101),
        line("ZL", 4, "ZL_1"),
        single("ZL", 5, "ZL_DWLB", "单位类别", "TFormZL_DWLB").link(201),
        modal("ZL", 6, "ZL_HYJB", "会员级别", "TFormZL_HYJB"),
        modal("ZL", 7, "ZL_CZLX", "充值类型", "TFormZL_CZLX"),
        modal("ZL", 8, "ZL_JYFW", "经营范围", "TFormZL_Jyfw"),
        single("ZL", 9, "ZL_WLDW", "往来单位", "TFormZL_WLDW").link(202),
        line("ZL", 10, "ZL_2"),
        single("ZL", 11, "ZL_DQ", "地区资料", "TFormZL_DQ"),
        single("ZL", 12, "ZL_SCCJ", "生产厂家", "TFormZL_SCCJ"),
        line("ZL", 13, "ZL_3"),
        modal("ZL", 14, "ZL_YXFL", "营销分类", "TFormZL_YXFL"),
        single("ZL", 15, "ZL_YPLB", "药品类别", "TFormZL_YPLB").link(301),
        single("ZL", 16, "ZL_YPZL", "药品资料", "TFormZL_YP").link(302),
        single("ZL", 17, "ZL_JBLB", "疾病类别", "TFormZL_JBLB"),
        single("ZL", 18, "ZL_JBZL", "疾病资料", "TFormZL_JB"),
        single("ZL", 19, "ZL_CFLB", "处方类别", "TFormZL_CFLB"),
        sub("ZL", 20, "ZL_GLSX", "增强属性"),
        single("ZL_GLSX", 1, "ZQ_YPSJ", "药品售价设置", "TFormYP_Relation").args({"药品售价设置"}),
        single("ZL_GLSX", 2, "ZQ_HWBH", "货位编号设置", "TFormYP_Relation").args({"货位编号设置"}),
        single("ZL_GLSX", 3, "ZQ_KCYJ", "库存预警设置", "TFormYP_Relation").args({"库存预警设置"}),
        single("ZL_GLSX", 4, "ZQ_KBXS", "捆绑销售设置", "TFormYP_Relation").args({"捆绑销售设置"}),
        single("ZL_GLSX", 5, "ZQ_YPDM", "一品多码设置", "TFormYP_Relation").args({"一品多码设置"}),
        single("ZL_GLSX", 6, "ZQ_YPTP", "药品图片设置", "TFormYP_Relation").args({"药品图片设置"}),
        single("ZL_GLSX", 7, "ZQ_TCLE", "提成率(额)设置", "TFormYP_Relation").args({"提成率(额)"}),
        single("ZL_GLSX", 8, "ZQ_JGFD", "价格生成幅度设置", "TFormYP_Relation").args({"价格生成幅度"}),
        line("ZL", 21, "ZL_4"),
        single("ZL", 22, "ZL_KM", "会计科目", "TFormZL_KM").link(401),
        single("ZL", 23, "ZL_JSFS", "结算方式", "TFormZL_JSFS").link(402),
        line("ZL", 24, "ZL_5"),
        modal("ZL", 25, "ZL_PY", "拼音首字", "TFormZL_PY"),
        top("YW", "业务管理(&Y)", 3),
        single("YW", 1, "CG_DHD", "采购订货单", "TFormCG_DHD").link(1101),
        single("YW", 2, "CG_SHD", "采购收货单", "TFormCG_SHD").link(1201),
        single("YW", 3, "CG_YSD", "采购验收单", "TFormCG_YSD").link(1202),
        single("YW", 4, "CG_RKD", "采购入库单(&R)", "TFormCG_RKD").link(1203).key("Ctrl+Alt+R"),
        single("YW", 5, "CG_THD", "采购退货单", "TFormCG_THD").link(1301),
        line("YW", 6, "YW_1"),
        single("YW", 7, "XS_DHD", "销售订货单", "TFormXS_DHD").link(2101),
        single("YW", 8, "XS_XSD", "销售出库单(&C)", "TFormXS_XSD").link(2201).key("Ctrl+Alt+C"),
        single("YW", 9, "XS_THD", "销售退货单(&T)", "TFormXS_THD").link(2301).key("Ctrl+Alt+T"),
        line("YW", 10, "YW_2"),
        single("YW", 11, "KC_DBD", "调拨单(&D)", "TFormKC_DBD").link(3101).key("Ctrl+Alt+D"),
        single("YW", 12, "KC_DRSH", "调入收货", "TFormKC_DRSH"),
        single("YW", 13, "KC_DRYS", "调入验收", "TFormKC_DRYS"),
        line("YW", 14, "YW_3"),
        single("YW", 15, "KC_BSD", "报损单", "TFormKC_BSD").link(3102),
        single("YW", 16, "KC_BYD", "报溢单", "TFormKC_BYD").link(3103),
        single("YW", 17, "KC_PDD", "盘点单", "TFormKC_PDD").link(3203),
        single("YW", 18, "KC_CLD", "拆零单", "TFormKC_CLD"),
        single("YW", 19, "KC_ZZD", "组装单", "TFormKC_ZZD"),
        single("YW", 20, "KC_TJD", "调价单", "TFormKC_TJD").link(3201),
        single("YW", 21, "KC_CXD", "促销单", "TFormKC_CXD").link(3202),
        single("YW", 22, "KC_ORD", "其它入库单", "TFormKC_ORD"),
        single("YW", 23, "KC_OCD", "其它出库单", "TFormKC_OCD"),
        single("YW", 24, "KC_TZD", "库存差额调整单", "TFormKC_TZD"),
        line("YW", 25, "YW_4"),
        single("YW", 26, "JS_SKD", "收款单", "TFormJS_SKD").link(4101),
        single("YW", 27, "JS_FKD", "付款单", "TFormJS_FKD").link(4102),
        single("YW", 28, "JS_HXD", "核销单", "TFormJS_HXD").link(4103),
        line("YW", 29, "YW_5"),
        single("YW", 30, "JS_SRD", "收入单", "TFormJS_SRD").link(5101),
        single("YW", 31, "JS_ZCD", "支出单", "TFormJS_ZCD").link(5102),
        modal("YW", 32, "JS_ZZD", "转帐单", "TFormJS_ZZD").link(5103),
        single("YW", 33, "JS_FSD", "待摊费用发生单", "TFormJS_FSD").link(5201),
        single("YW", 34, "JS_TXD", "待摊费用摊销单", "TFormJS_TXD").link(5202),
        top("SP", "审批管理", 4),
        single("SP", 1, "SP_DHD", "采购订货审核", "TFormCheckCenter").args({"DHD", "采购订货审核", "审核[S]"}).link(1102),
        single("SP", 2, "SP_XDD", "销售订货审核", "TFormCheckCenter").args({"XDD", "销售订货审核", "审核[S]"}).link(2102),
        line("SP", 3, "SP_1"),
        single("SP", 4, "SP_THD", "采购退货复核", "TFormCheckCenter").args({"THD", "采购退货复核", "复核[F]"}).link(1302),
        single("SP", 5, "SP_XSD", "销售出库复核", "TFormCheckCenter").args({"XSD", "销售出库复核", "复核[S]"}).link(2202),
        single("SP", 6, "SP_DBD", "调拨出库复核", "TFormCheckCenter").args({"DBD", "调拨出库复核", "复核[S]"}),
        line("SP", 7, "SP_2"),
        single("SP", 8, "SP_XTD", "销售退货验收", "TFormCheckCenter").args({"XTD", "销售退货验收", "验收[S]"}).link(2302),
        top("BB", "业务报表(&B)", 5),
        sub("BB", 1, "BB_CG", "进货类报表"),
        single("BB_CG", 1, "CG_DD_HZB", "采购订单汇总表", "TFormCG001").link(1801),
        single("BB_CG", 2, "CG_DD_MXB", "采购订单明细表", "TFormCG002").link(1802),
        single("BB_CG", 3, "CG_KD_HZB", "采购开单汇总表", "TFormCG101").link(1803),
        single("BB_CG", 4, "CG_KD_MXB", "采购开单明细表", "TFormCG102").link(1804),
        single("BB_CG", 5, "CG_JJFX", "药品进价分析表", "TFormCG103").link(1805),
        single("BB_CG", 6, "CX_LSZ_CG", "药品采购流水帐", "TFormCX_LSZ_CG").link(1806),
        sub("BB", 2, "BB_XS", "销售类报表"),
        single("BB_XS", 1, "XS_DD_HZB", "销售订单汇总表", "TFormXS001").link(2801),
        single("BB_XS", 2, "XS_DD_MXB", "销售订单明细表", "TFormXS002").link(2802),
        single("BB_XS", 3, "XS_KD_HZB", "销售开单汇总表", "TFormXS101").link(2803),
        single("BB_XS", 4, "XS_KD_MXB", "销售开单明细表", "TFormXS102").link(2804),
        single("BB_XS", 5, "XS_KD_RBB", "销售开单日报表", "TFormXS108").link(2805),
        single("BB_XS", 6, "XS_KD_DP_FXB", "单品销售分析表", "TFormXS112"),
        single("BB_XS", 7, "XS_KD_DP_HZB", "单品销售汇总表", "TFormXS114"),
        single("BB_XS", 8, "XS_SK_MXB", "销售收款明细表", "TFormXS109").link(2806),
        single("BB_XS", 9, "XS_KLFXB", "销售客流分析表", "TFormXS110").link(2807),
        single("BB_XS", 10, "XS_LXB", "药品销售流向表", "TFormXS106"),
        single("BB_XS", 11, "XS_ZX", "滞销药品明细表", "TFormXS105"),
        single("BB_XS", 12, "XS_TC", "员工提成明细表", "TFormXS107").link(2808),
        single("BB_XS", 13, "XS_GHSXSFX", "供货商销售分析", "TFormXS104"),
        single("BB_XS", 14, "XS_CFMXB", "处方销售明细表", "TFormXS103"),
        single("BB_XS", 15, "CX_LSZ_XS", "药品销售流水帐", "TFormCX_LSZ_XS").link(2809),
        single("BB_XS", 16, "XS_BH_MXB", "销售补货明细表", "TFormXS111").link(2810),
        sub("BB", 3, "BB_KC", "库存类报表"),
        single("BB_KC", 1, "KC_KCHZ", "药品库存汇总表", "TFormKc001").link(3800),
        single("BB_KC", 2, "KC_KCMX", "药品库存明细表", "TFormKc008").link(902),
        single("BB_KC", 3, "KC_KCFX", "药品库存分析表", "TFormKc005").link(903),
        single("BB_KC", 4, "KC_KCBJ", "药品库存报警表", "TFormKc003").link(3801),
        single("BB_KC", 5, "KC_XQBJ", "药品效期报警表", "TFormKc002").link(3802),
        line("BB_KC", 6, "KC_1"),
        single("BB_KC", 7, "KC_DCHZB", "调出药品汇总表", "TFormKc106").link(3805),
        single("BB_KC", 8, "KC_DCMXB", "调出药品明细表", "TFormKc107").link(3806),
        single("BB_KC", 9, "KC_DRHZB", "调入药品汇总表", "TFormKc108").link(3807),
        single("BB_KC", 10, "KC_DRMXB", "调入药品明细表", "TFormKc109").link(3808),
        line("BB_KC", 11, "KC_2"),
        single("BB_KC", 12, "KC_JRMXB", "借入药品明细表", "TFormKc101").link(3810),
        single("BB_KC", 13, "KC_JCMXB", "借出药品明细表", "TFormKc102").link(3809),
        single("BB_KC", 14, "KC_ZJBDB", "药品增减变动表", "TFormKc007").link(3803),
        single("BB_KC", 15, "KC_TZ", "药品进销存台帐", "TFormCX_TZ").link(3804),
        sub("BB", 4, "BB_JS", "结算类报表"),
        single("BB_JS", 1, "JS_SFKHZB", "收款付款情况汇总表", "TFormJS101").link(4801),
        single("BB_JS", 2, "JS_SFKMXB", "收款付款情况明细表", "TFormJS102").link(4802),
        single("BB_JS", 3, "JS_SFKFXB", "收款付款情况分析表", "TFormJS107").link(4803),
        single("BB_JS", 4, "JS_YSYFKMXB", "应收应付账款明细表", "TFormJS103").link(4804),
        single("BB_JS", 5, "JS_YSYFKFXB", "应收应付账款分析表", "TFormJS106").link(4805),
        line("BB", 5, "BB_1"),
        single("BB", 6, "CX_FindDJ", "业务单据查找(&F)", "TFormCX_FindDJ").link(901),
        single("BB", 7, "CX_WJQDJQC", "未结清业务单据清册", "TFormJS108"),
        top("FA", "固定资产(&A)", 6),
        modal("FA", 1, "FA_Add", "固定资产增加", "TFormFA_Change").args({"增加"}),
        modal("FA", 2, "FA_Cut", "固定资产减少", "TFormFA_Change").args({"减少"}),
        modal("FA", 3, "FA_Edit", "固定资产修改", "TFormFA_Change").args({"修改"}),
        line("FA", 4, "FA_1"),
        modal("FA", 5, "FA_InputWork", "月工作量输入", "TFormFA_InputWork"),
        single("FA", 6, "FA_Depreciation", "固定资产折旧", "TFormFA_Depreciation"),
        line("FA", 7, "FA_2"),
        single("FA", 8, "FA_List", "固定资产清单", "TFormFA_List").link(8203),
        single("FA", 9, "FA_Changes", "固定资产变动情况", "TFormFA_Changes"),
        top("ZW", "账务管理(&Z)", 7),
        single("ZW", 1, "ZW_JZPZ", "登记记账凭证(&D)", "TFormZW_Jzpz").link(6102),
        modal("ZW", 2, "ZW_MakeJzpz", "编制记账凭证(&B)", "TFormZW_MakeJzpz").link(6101),
        line("ZW", 3, "ZW_1"),
        modal("ZW", 4, "ZW_JZ", "结转损益(&J)", "TFormZW_JZ").then(F::CaptionAndStatus).link(6103),
        line("ZW", 5, "ZW_2"),
        single("ZW", 6, "ZW_PZCX", "凭证查询(&Q)", "TFormZW_JzpzQuery").link(6801),
        single("ZW", 7, "ZW_ZZ", "总账(&Z)", "TFormZW_ZZ").link(6802),
        single("ZW", 8, "ZW_MXZ", "明细账", "TFormZW_MXZ").link(6803),
        single("ZW", 9, "ZW_KMYEB", "科目余额表(&Y)", "TFormZW_KMYEB").link(6804),
        single("ZW", 10, "ZW_KMSSPHB", "科目试算平衡表(&K)", "TFormZW_KMSSPHB").link(6805),
        single("ZW", 11, "ZW_LRB", "利润表(&L)", "TFormZW_LRB").link(6806),
        single("ZW", 12, "ZW_ZCFZBCX", "资产负债表(&F)", "TFormZW_ZCFZB").link(6807),
        top("GSP", "GSP管理(&G)", 8),
        sub("GSP", 1, "GSP_GXGL", "GSP购销管理"),
        single("GSP_GXGL", 1, "GSP_FirstEnterprise_List", "首营企业审批记录", "TFormGSP_FirstEnterPrise_List").link(7101),
        single("GSP_GXGL", 2, "GSP_FirstMedicine_List", "首营品种审批记录", "TFormGSP_FirstMedicine_List").link(7102),
        single("GSP_GXGL", 3, "GSP_GHFRYZZ", "供货方人员资质", "TFormGSP_RYZZ_List").link(7105),
        single("GSP_GXGL", 4, "GSP_GHFPZGL", "供货方品种管理", "TFormGSP_JYPZ_List").link(7106),
        single("GSP_GXGL", 5, "GSP_Customer_List", "购货方资质审批表", "TFormGSP_Customer_List").link(7111),
        single("GSP_GXGL", 6, "GSP_ZLDA_List", "药品质量档案表", "TFormGSP_ZLDA_List").link(7112),
        single("GSP_GXGL", 7, "GSP_ZJGQTX_QY", "企业证件过期预警", "TFormGSP_ZJGQTX_QY").link(7143),
        single("GSP_GXGL", 8, "GSP_ZJGQTX_BM", "部门证件过期预警", "TFormGSP_ZJGQTX_BM").link(7144),
        line("GSP_GXGL", 9, "GSP_11"),
        single("GSP_GXGL", 10, "GSP_YPCGJL", "药品采购记录", "TFormGSP_YPCGJL_List").link(7121),
        single("GSP_GXGL", 11, "GSP_ZYCCGJL", "中药材采购记录", "TFormGSP_ZYCCGJL_List").link(7122),
        single("GSP_GXGL", 12, "GSP_ZYYPCGJL", "中药饮片采购记录", "TFormGSP_ZYYPCGJL_List").link(7123),
        single("GSP_GXGL", 13, "GSP_LLYPDHJL", "药品到货记录", "TFormGSP_LLYPDHJL_List").link(7129),
        single("GSP_GXGL", 14, "GSP_GJYPYSJL", "购进药品验收记录", "TFormGSP_GJYPYSJL_List").link(7125),
        single("GSP_GXGL", 15, "GSP_GJBJPYSJL", "购进保健品验收记录", "TFormGSP_GJBJPYSJL_List"),
        single("GSP_GXGL", 16, "GSP_GJZYCYSJL", "购进中药材验收记录", "TFormGSP_GJZYCYSJL_List").link(7126),
        single("GSP_GXGL", 17, "GSP_GJZYYPYSJL", "购进中药饮片验收记录", "TFormGSP_GJZYYPYSJL_List").link(7127),
        single("GSP_GXGL", 18, "GSP_GJQXYSJL", "购进医疗器械验收记录", "TFormGSP_GJQXYSJL_List"),
        single("GSP_GXGL", 19, "GSP_DBYPYSJL", "调拨药品验收记录", "TFormGSP_DBYPYSJL_List").link(7128),
        single("GSP_GXGL", 20, "GSP_GJYPTCJL", "购进药品退出记录", "TFormGSP_GJYPTCJL_List").link(7124),
        single("GSP_GXGL", 21, "GSP_YPXSJL", "药品销售记录", "TFormGSP_YPXSJL_List").link(7131),
        single("GSP_GXGL", 22, "GSP_XSTHJL", "销售退回记录", "TFormGSP_XSTHJL_List").link(7132),
        single("GSP_GXGL", 23, "GSP_CFYXSJL", "处方药销售记录", "TFormGSP_CFYXSJL_List").link(7133),
        single("GSP_GXGL", 24, "GSP_YPCLXSJL", "药品拆零销售记录", "TFormGSP_YPCLXSJL_List").link(7134),
        single("GSP_GXGL", 25, "GSP_YPCKFHJL", "药品出库复核记录", "TFormGSP_YPCKFHJL_List").link(7135),
        single("GSP_GXGL", 26, "GSP_JXQYPGZJL", "近效期药品跟踪记录", "TFormGSP_JXQYPGZJL_List").link(7137),
        single("GSP_GXGL", 27, "GSP_TSTZ", "药品停售通知", "TFormGSP_TSTZ_List").link(7141),
        single("GSP_GXGL", 28, "GSP_JTTZ", "解除停售通知", "TFormGSP_JTTZ_List").link(7142),
        sub("GSP", 2, "GSP_ZLGL1", "GSP质量管理(一)"),
        single("GSP_ZLGL1", 1, "GSP_ZDYHPZ", "重点养护品种", "TFormGSP_ZDYHPZ_List").link(7201),
        single("GSP_ZLGL1", 2, "GSP_YHJH", "药品养护计划", "TFormGSP_YHJH_List").link(7202),
        single("GSP_ZLGL1", 3, "GSP_YHJL", "药品养护记录", "TFormGSP_YHJL_List").link(7203),
        line("GSP_ZLGL1", 4, "GSP_21"),
        single("GSP_ZLGL1", 5, "GSP_JCJH", "陈列药品检查计划", "TFormGSP_JCJH_List").link(7211),
        single("GSP_ZLGL1", 6, "GSP_JCJL", "陈列药品检查记录", "TFormGSP_JCJL_List").link(7212),
        line("GSP_ZLGL1", 7, "GSP_22"),
        single("GSP_ZLGL1", 8, "GSP_BFYPXHB", "报废药品销毁表", "TFormGSP_BFYPXHB_List").link(7221),
        single("GSP_ZLGL1", 9, "GSP_BHGYPBSSPB", "不合格药品报损审批表", "TFormGSP_BHGYPBSSPB_List").link(7222),
        single("GSP_ZLGL1", 10, "GSP_BHGYPCLJL", "不合格药品处理记录", "TFormGSP_BHGYPCLJL_List").link(7223),
        single("GSP_ZLGL1", 11, "GSP_KJYWJCJL", "可见异物检查记录", "TFormGSP_KJYWJCJL_List").link(7231),
        single("GSP_ZLGL1", 12, "GSP_QHDJJL", "缺货登记记录", "TFormGSP_QHDJJL_List").link(7232),
        single("GSP_ZLGL1", 13, "GSP_YPZHJL", "药品召回记录", "TFormGSP_YPZHJL_List").link(7233),
        single("GSP_ZLGL1", 14, "GSP_YPZHJL2", "药品追回记录", "TFormGSP_YPZHJL2_List").link(7234),
        single("GSP_ZLGL1", 15, "GSP_GQYPHSDJB", "过期药品回收登记表", "TFormGSP_GQYPHSDJB_List").link(7235),
        single("GSP_ZLGL1", 16, "GSP_YPJSBGD", "药品拒收报告单", "TFormGSP_YPJSBGD_List").link(7236),
        single("GSP_ZLGL1", 17, "GSP_ZYYPZDFHJL", "中药饮片装斗复核记录", "TFormGSP_ZYYPZDFHJL_List").link(7241),
        single("GSP_ZLGL1", 18, "GSP_ZYYPQDFHJL", "中药饮片清斗复核记录", "TFormGSP_ZYYPQDFHJL_List").link(7242),
        single("GSP_ZLGL1", 19, "GSP_YPBLFYBG", "药品不良反应/事件报告", "TFormGSP_YPBLFYBG_List").link(7251),
        single("GSP_ZLGL1", 20, "GSP_HMHJLFFZJXSDJB", "含特殊药品复方制剂销售登记表", "TFormGSP_HMHJLFFZJXSDJB_List").link(7252),
        single("GSP_ZLGL1", 21, "GSP_GMYXSDJB", "感冒药销售登记表", "TFormGSP_GMYXSDJB_List"),
        sub("GSP", 3, "GSP_ZLGL2", "GSP质量管理(二)"),
        single("GSP_ZLGL2", 1, "GSP_YGJKDA", "员工健康档案", "TFormGSP_YGJKDA_List").link(7301),
        single("GSP_ZLGL2", 2, "GSP_YGJKJCHZB", "员工健康检查汇总表", "TFormGSP_YGJKJC_List").link(7302),
        single("GSP_ZLGL2", 3, "GSP_YGPXJHYLB", "员工培训计划一览表", "TFormGSP_YGPXJHYLB_List").link(7303),
        single("GSP_ZLGL2", 4, "GSP_YGPXJL", "员工培训记录", "TFormGSP_YGPXJL_List").link(7304),
        single("GSP_ZLGL2", 5, "GSP_ZDJCKHJL", "制度检查考核记录", "TFormGSP_ZDJCKHJL_List").link(7341),
        line("GSP_ZLGL2", 6, "GSP_31"),
        single("GSP_ZLGL2", 7, "GSP_YSXX", "药师信息", "TFormGSP_YSXX_List").link(7311),
        single("GSP_ZLGL2", 8, "GSP_YSZGFWJL", "药师在岗服务记录", "TFormGSP_YSZGFWJL_List").link(7312),
        line("GSP_ZLGL2", 9, "GSP_32"),
        single("GSP_ZLGL2", 10, "GSP_WSDJLB", "温湿度记录表", "TFormGSP_WSDJLB_List").link(7321),
        single("GSP_ZLGL2", 11, "GSP_WSDCJB", "温湿度采集表", "TFormGSP_WSDCJB_List").link(7322),
        line("GSP_ZLGL2", 12, "GSP_33"),
        single("GSP_ZLGL2", 13, "GSP_SBXX", "设备台账", "TFormGSP_SBXX_List").link(7331),
        single("GSP_ZLGL2", 14, "GSP_SBSYJL", "设备使用记录", "TFormGSP_SBSYJL_List").link(7332),
        single("GSP_ZLGL2", 15, "GSP_SBJXWHJL", "设备检修维护记录", "TFormGSP_SBJXWHJL_List").link(7333),
        line("GSP_ZLGL2", 16, "GSP_34"),
        single("GSP_ZLGL2", 17, "GSP_JLQJ", "计量器具台账", "TFormGSP_JLQJ_List").link(7335),
        single("GSP_ZLGL2", 18, "GSP_JLQJJDJL", "计量器具检定记录", "TFormGSP_JLQJJDJL_List").link(7336),
        line("GSP_ZLGL2", 19, "GSP_35"),
        single("GSP_ZLGL2", 20, "GSP_SJXGJL_List", "数据修改记录", "TFormGSP_SJXGJL_List").link(7351),
        single("GSP_ZLGL2", 21, "GSP_SJXGJL_Audit", "数据修改审批", "TFormGSP_SJXGJL_Audit").link(7352),
        sub("GSP", 4, "GSP_YSGL", "GSP运输管理"),
        single("GSP_YSGL", 1, "GSP_CYDW_List", "承运单位管理", "TFormGSP_CYDW_List"),
        single("GSP_YSGL", 2, "GSP_SJXX_List", "司机信息管理", "TFormGSP_SJXX_List"),
        single("GSP_YSGL", 3, "GSP_CLXX_List", "车辆信息管理", "TFormGSP_CLXX_List"),
        single("GSP_YSGL", 4, "GSP_YSD_List", "药品运输记录", "TFormGSP_YSD_List").link(7361),
        single("GSP", 5, "GSP_DOC", "GSP常用文档", "TFormGSP_Doc"),
        single("GSP", 6, "GSP_Printformat", "GSP报表格式", "TFormPrintFormat_GSP"),
        line("GSP", 7, "GSP_1"),
        single("GSP", 8, "GSP_Export", "电子监管码上传", "TFormGSP_Export"),
        single("GSP", 9, "GSP_JgmQuery", "电子监管码查询", "TFormGSP_JgmQuery"),
        special("GSP", 10, "GSP_YJJK", "药监局数据上报接口"),
        top("WB", "外部数据(&W)", 9),
        single("WB", 1, "YB_Yinhai_Summary", "医保结算汇总表", "TFormYB_Yinhai_Summary"),
        single("WB", 2, "YB_Yinhai_Detail", "医保结算明细表", "TFormYB_Yinhai_Detail"),
        modal("WB", 3, "YB_Yinhai_Confirm", "不确定交易处理", "TFormYB_Yinhai_Confirm"),
        single("WB", 4, "YB_NeuSoft_Check", "医保对账明细下载", "TFormYB_NeuSoft_Check"),
        single("WB", 5, "YB_NeuSoft_Detail", "医保本地结算明细表", "TFormYB_NeuSoft_Detail"),
        modal("WB", 6, "YB_UploadJXC", "数据上报对账", "TFormYB_Wonders_Jxc"),
        // The national platform's items test their rights like every other item: they download,
        // upload and reconcile the insurer's data.
        modal("WB", 7, "YB_Mlxz", "医保目录下载", "TYB_Nation.ShowCatalogueDownload"),
        modal("WB", 8, "YB_Mlcx", "医保目录查询", "TYB_Nation.ShowCatalogueQuery"),
        modal("WB", 9, "YB_Zdcx", "医保字典查询", "TYB_Nation.ShowDictionaryQuery"),
        sub("WB", 10, "YB_Ybfwcx", "医保服务查询"),
        modal("YB_Ybfwcx", 1, "YB_Jzxxcx", "就诊信息查询", "TYB_Nation.ShowVisitQuery"),
        modal("YB_Ybfwcx", 2, "YB_Zdxxcx", "诊断信息查询", "TYB_Nation.ShowDiagnosisQuery"),
        modal("YB_Ybfwcx", 3, "YB_Jsxxcx", "结算信息查询", "TYB_Nation.ShowSettlementQuery"),
        modal("YB_Ybfwcx", 4, "YB_Fymxcx", "费用明细查询", "TYB_Nation.ShowFeeDetailQuery"),
        modal("YB_Ybfwcx", 5, "YB_Yyxxcx", "人员慢特病用药记录查询", "TYB_Nation.ShowChronicDrugQuery"),
        modal("YB_Ybfwcx", 6, "YB_Ljxxcx", "人员累计信息查询", "TYB_Nation.ShowAccumulationQuery"),
        modal("WB", 11, "YB_JxcUpload", "医保进销存上传", "TYB_Nation.ShowStockUpload"),
        modal("WB", 12, "YB_CheckLedger", "医保对账", "TYB_Nation.ShowReconciliation"),
        single("WB", 13, "YB_YPXX", "医保对码", "TFormYB_YPXX"),
        line("WB", 14, "WB_line_1"),
        single("WB", 15, "SK_YPXX", "时空软件药品信息表", "TFormSK_YPXX"),
        top("FZ", "辅助功能(&F)", 10),
        modal("FZ", 1, "FZ_XS", "前台销售(&X)", "TFormXS_XSD_POS").link(8101),
        modal("FZ", 2, "FZ_TH", "前台退货(&T)", "TFormXS_THD_POS").link(8103),
        modal("FZ", 3, "FZ_JB", "交接班(&B)", "TFormXS_JBD").args({"后台"}).then(F::OperatorRefresh).link(8102),
        single("FZ", 4, "FZ_HY", "会员管理(&H)", "TFormHY").link(8201),
        special("FZ", 5, "FZ_DD", "网店订单").openToAll(),
        line("FZ", 6, "FZ_1"),
        single("FZ", 7, "FZ_PriceManager", "定价管理(&P)", "TFormPriceManager").link(8204),
        single("FZ", 8, "FZ_ZpcxManager", "赠品促销(&C)", "TFormZpcxManager"),
        single("FZ", 9, "FZ_DJQ", "代金券管理", "TFormDJQ_Main"),
        line("FZ", 10, "FZ_2"),
        single("FZ", 11, "FZ_YCSF", "远程审方", "TFormXS_CF_Manager"),
        single("FZ", 12, "FZ_BDCF", "处方登记", "TFormXS_CF_BDCF"),
        single("FZ", 13, "FZ_PWJJ", "配伍禁忌", "TFormPwjj"),
        line("FZ", 14, "FZ_3"),
        single("FZ", 15, "FZ_PrintTM", "条码打印", "TFormPrintTM"),
        single("FZ", 16, "FZ_PrintJQ", "价签打印", "TFormPrintJQ"),
        line("FZ", 17, "FZ_4"),
        modal("FZ", 18, "FZ_KQ", "考勤管理(&K)", "TFormKQ_Main"),
        single("FZ", 19, "FZ_GZ", "工资管理(&G)", "TFormGZ_Main").link(8202),
        line("FZ", 20, "FZ_5"),
        single("FZ", 21, "FZ_SendSMS", "短信群发(&S)", "TFormSendSMS").link(999),
        modal("FZ", 22, "FZ_Remind", "提醒事项(&R)", "TFormRemind"),
        modal("FZ", 23, "FZ_MSG", "公告信息(&N)", "TFormMsg"),
        // Tested as well: the log shows every operator's actions.
        single("FZ", 24, "FZ_LOG", "系统日志(&L)", "TFormSystemLog"),
        line("FZ", 25, "FZ_6"),
        special("FZ", 26, "FZ_JSQ", "袖珍计算器(&J)").openToAll(),
        single("FZ", 27, "FZ_FXQ", "迷你分析器(&F)", "TFormFxq"),
        top("Help", "帮助(&H)", 11),
        special("Help", 1, "Help_Help", "操作手册(&H)").openToAll(),
        modal("Help", 2, "Help_OperationGuide", "操作向导(&O)", "TFormOperationGuide").openToAll(),
        single("Help", 3, "Help_Rjyl", "日积月累(&R)", "TFormRjyl").openToAll(),
        line("Help", 4, "Help_1"),
        modal("Help", 5, "Help_About", "关于软件(&A)", "TFormAbout").openToAll(),
    };
    return rows;
}

// Looks up an entry by its exact name, including upper and lower case. The result is null for a
// name that is not in the menu, which can happen with names from this very file: the toolbar's
// TB_Exit has no menu row. The names that the GSP start-up prompts carry, such as GSP_YHJL, are
// rows here and are found.
const TMenuRow *Find(const QString &name)
{
    // The index is built once, on the first call. Calling Rows() inside the initialiser completes
    // the table before the index, and the stored pointers stay good because the table never grows
    // afterwards.
    static const QHash<QString, const TMenuRow *> index = [] {
        QHash<QString, const TMenuRow *> h;
        // insert replaces an earlier entry with the same name. If two rows shared a name, Find
        // would return the later one, while Children would still list both, so names have to be
        // unique across all menus and not just within one.
        for (const TMenuRow &r : Rows())
            h.insert(r.Name, &r);
        return h;
    }();
    return index.value(name, nullptr);
}

// Returns the direct entries of one menu, separators and submenus included. The entries of a
// submenu need a call of their own: Children("XT") contains XT_QCJZ, and Children("XT_QCJZ") then
// gives ZT_Clear, ZT_YPKC, ZT_WLYE and ZT_KMYE. A name without entries gives an empty vector. The
// whole table is scanned on each call, and the vector belongs to the caller while the rows do not.
std::vector<const TMenuRow *> Children(const QString &parent)
{
    std::vector<const TMenuRow *> out;
    // Top menus have an empty parent, so without the shape test a call with an empty name would
    // return them. With it, that call returns nothing, and the top menus have to be picked from
    // Rows() by their shape.
    for (const TMenuRow &r : Rows())
        if (r.Parent == parent && r.Shape != TMenuShape::TopMenu)
            out.push_back(&r);
    // Sorting by the order number allows an entry to be written anywhere in the table. The sort is
    // stable, so two entries given the same order by mistake keep their sequence from the table
    // and do not change places between runs.
    std::stable_sort(out.begin(), out.end(), [](const TMenuRow *a, const TMenuRow *b) { return a->Order < b->Order; });
    return out;
}

// Turns a link number into the name of its entry: 1203 gives CG_RKD and 902 gives KC_KCMX. A
// number that no row carries gives an empty name, so the caller has to test for that before using
// the result with Find. Entries without a link call, such as ZT_Clear, cannot be reached this way.
QString ItemOfLink(int number)
{
    // Turned away before the scan, so that zero can never match a row to which no link was given.
    if (number <= 0)
        return {};
    for (const TMenuRow &r : Rows())
        if (r.Link == number)
            return r.Name;
    return {};
}

// The toolbar in display sequence as written; nothing here sorts it. The number in the third place
// is not the position: TB_HY is the seventh row but has 8, and TB_MSG is the ninth and has 6. The
// last text names the entry behind the button and is a menu row for every button except TB_Exit,
// which names itself. Labels are kept apart from the menu captions, so TB_KCCX reads "库存明细" while
// its entry KC_KCMX reads "药品库存明细表".
const std::vector<TToolButtonRow> &ToolButtons()
{
    static const std::vector<TToolButtonRow> rows = {
        {QStringLiteral("TB_RKD"), QStringLiteral("采购入库单"), 0, QStringLiteral("CG_RKD")},
        {QStringLiteral("TB_XSD"), QStringLiteral("销售出库单"), 1, QStringLiteral("XS_XSD")},
        {QStringLiteral("TB_DB"), QStringLiteral("调拨单"), 2, QStringLiteral("KC_DBD")},
        {QStringLiteral("TB_KCCX"), QStringLiteral("库存明细"), 3, QStringLiteral("KC_KCMX")},
        {QStringLiteral("TB_KMYE"), QStringLiteral("科目余额"), 4, QStringLiteral("ZW_KMYEB")},
        {QStringLiteral("TB_YPZL"), QStringLiteral("药品资料"), 5, QStringLiteral("ZL_YPZL")},
        {QStringLiteral("TB_HY"), QStringLiteral("会员管理"), 8, QStringLiteral("FZ_HY")},
        {QStringLiteral("TB_JK"), QStringLiteral("数据接口"), 10, QStringLiteral("XT_JK")},
        {QStringLiteral("TB_MSG"), QStringLiteral("公告信息"), 6, QStringLiteral("FZ_MSG")},
        {QStringLiteral("TB_Calculate"), QStringLiteral("计算器"), 11, QStringLiteral("FZ_JSQ")},
        {QStringLiteral("TB_Backup"), QStringLiteral("数据备份"), 12, QStringLiteral("XT_Backup")},
        {QStringLiteral("TB_PrinterSetup"), QStringLiteral("打印机设置"), 13, QStringLiteral("XT_PrinterSetup")},
        {QStringLiteral("TB_Help"), QStringLiteral("帮助"), 14, QStringLiteral("Help_Help")},
        {QStringLiteral("TB_Exit"), QStringLiteral("退出"), 15, QStringLiteral("TB_Exit")},
    };
    return rows;
}

// Pairs each hot key with the menu entry it stands for. The action's name is no guide to the
// entry: Action_XTD leads to XS_THD, the sales return, and must not be confused with CG_THD, the
// purchase return. Each combination is the one its entry also has in the menu table, so a new hot
// key for a menu entry belongs in both places, and its last text must be a name that Find knows.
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
