/*
 * Holds the fixed texts of the operation guide, puts together the caption and body of a page from
 * one step, and reads and writes the start-up setting. The steps are constant data; the setting
 * lives only in the IniFile the caller passes in, so nothing is remembered here between calls.
 */
#include "OperationGuide.h"

#include "IniFile.h"

namespace OperationGuide {

// The numbers are part of the button captions and not computed from the position, so inserting or
// moving a step means renumbering the texts by hand.
const std::vector<TGuideStep> &Steps()
{
    // Each row gives Button, Page, Instruction and Explanation in that order. Button and Page are
    // written separately because one cannot be derived from the other: step 5 has "5.启用帐套" and
    // "帐套启用". The table is created on the first call, and references to it stay valid afterwards.
    static const std::vector<TGuideStep> steps = {
        {QStringLiteral("1.打开软件(开始)"), QStringLiteral("开始"),
         QStringLiteral("操作：打开软件，进入\"登录窗口\"（对于打开软件后出现的第一个窗口，我们习惯上称谓\"登录窗口\")。"),
         QStringLiteral("1.第一次使用本软件时，请以系统管理员\"admin\"的身份登录，登录后先建立员工资料并给员工分配权限。\n"
                        "2.新员工用自己的登录名称登录，由系统管理员在[系统维护->权限设置]中授予权限；员工登录后可以在[系统维护->密码修改]中设置自己的登录密码。\n"
                        "3.点击登录窗口中的[账套]按钮，可以新建、修改账套或选择要登录的账套。\n"
                        "4.员工的默认登录名称是员工姓名的拼音首字母。")},
        {QStringLiteral("2.录入基础资料"), QStringLiteral("录入基础资料"),
         QStringLiteral("操作：在软件的主窗口点击[基础资料]，然后依次点击相应的菜单。"),
         QStringLiteral("1.基础资料是所有业务单据的基础，业务单据中的部门、员工、仓库、往来单位、药品等都要从基础资料中选择，所以必须先录入基础资料。\n"
                        "2.录入药品资料之前，请先建立药品类别。\n"
                        "3.请为每个员工设置默认仓库，开单时将自动带出。")},
        {QStringLiteral("3.设置帐套选项"), QStringLiteral("设置帐套选项"),
         QStringLiteral("操作：在软件的主窗口点击[系统维护->帐套选项]。"),
         QStringLiteral("1.帐套选项用于设置软件运行的各项参数，如公司名称、税率、是否允许负库存、价格跟踪方式、会员积分规则等。\n"
                        "2.请在录入业务单据之前设置好帐套选项。")},
        {QStringLiteral("4.录入期初数据"), QStringLiteral("录入期初数据"),
         QStringLiteral("操作：在软件的主窗口点击[系统维护->期初建帐]。"),
         QStringLiteral("1.期初药品库存：录入启用软件时各仓库的药品库存数量和金额。\n"
                        "2.期初往来余额：录入启用软件时与各往来单位的应收、应付余额。\n"
                        "3.期初科目余额：录入启用软件时各会计科目的余额。")},
        {QStringLiteral("5.启用帐套"), QStringLiteral("帐套启用"),
         QStringLiteral("操作：在软件的主窗口点击[系统维护->帐套启用]。"),
         QStringLiteral("1.期初数据只有在帐套启用之后才生效。\n"
                        "2.使用会计功能(记帐凭证、结转损益、财务报表)之前必须先启用帐套。")},
        {QStringLiteral("6.录入业务单据"), QStringLiteral("录入业务单据"),
         QStringLiteral("操作：在软件的主窗口点击[业务管理]，然后依次点击相应的菜单。"),
         QStringLiteral("1.采购业务：采购订货单、采购收货单、采购验收单、采购入库单、采购退货单。\n"
                        "2.销售业务：销售订货单、销售出库单、销售退货单。\n"
                        "3.库存业务：调拨单、报损单、报溢单、盘点单、拆零单、调价单等。\n"
                        "4.往来业务：收款单、付款单、核销单。\n"
                        "5.现金银行业务：收入单、支出单、转帐单。")},
        {QStringLiteral("7.进销存业务查询"), QStringLiteral("进销存业务查询"),
         QStringLiteral("操作：在软件的主窗口点击[业务报表]，然后依次点击相应的菜单。"),
         QStringLiteral("1.进货类报表：采购订单、采购开单的汇总表与明细表，药品进价分析表。\n"
                        "2.销售类报表：销售订单、销售开单的汇总表与明细表，单品销售分析等。\n"
                        "3.库存类报表：药品库存汇总表、明细表、库存报警表、效期报警表等。\n"
                        "4.结算类报表：收款付款情况、应收应付账款的汇总、明细与分析表。")},
        {QStringLiteral("8.编制记帐凭证"), QStringLiteral("编制记帐凭证"),
         QStringLiteral("操作：在软件的主窗口点击[帐务管理->编制记帐凭证]。"),
         QStringLiteral("1.已审核的业务单据按照凭证规则自动生成记帐凭证。\n"
                        "2.只有使用会计功能时才需要编制记帐凭证。")},
        {QStringLiteral("9.月末结转损益"), QStringLiteral("月末结转损益"),
         QStringLiteral("操作：在软件的主窗口点击[帐务管理->月末结转损益]。"),
         QStringLiteral("1.每月月末将损益类科目的余额结转到本年利润科目。\n"
                        "2.结转损益后，会计期间自动进入下一个月。")},
        {QStringLiteral("10.年终结转(结束)"), QStringLiteral("年终结转"),
         QStringLiteral("操作：在软件的主窗口点击[系统维护->年终结转]。"),
         QStringLiteral("1.每年年末将各项余额结转到新的年度。\n"
                        "2.结转前请先做好数据备份。")},
    };
    return steps;
}

// Uses the button text, not the Page field, so the first step gives "【1.打开软件(开始)】操作说明".
QString PageCaption(const TGuideStep &step) { return QStringLiteral("【") + step.Button + QStringLiteral("】操作说明"); }

// The two line feeds leave an empty line between the instruction and the numbered explanations.
QString PageText(const TGuideStep &step) { return step.Instruction + QStringLiteral("\n\n") + step.Explanation; }

bool SkipAtStartup(const IniFile &ini)
{
    // The value is returned without negation although the key's name suggests the opposite sense.
    // With no entry in the file the result is true, so the guide stays closed.
    return ini.ReadBool(QStringLiteral("Public"), QStringLiteral("ShowOperationGuide"), true);
}

void SetSkipAtStartup(IniFile &ini, bool skip)
{
    // Stores the flag in the same sense as SkipAtStartup reads it; negating one without the other
    // would reverse the user's choice.
    ini.WriteBool(QStringLiteral("Public"), QStringLiteral("ShowOperationGuide"), skip);
}

} // namespace OperationGuide
