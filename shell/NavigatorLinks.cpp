#include "NavigatorLinks.h"

#include <algorithm>

namespace NavigatorLinks {

namespace {

// Number, item, caption. The first digit of a number is its section (0: master data and the
// queries every page shows); 999 is the bulk SMS link of the help block. tools/navigator-pages
// reads this table to draw the pictures of the pages.
const std::vector<TNavigatorLink> kLinks = {
    {100, "ZL_BM", "部门资料"},
    {101, "ZL_CK", "仓库资料"},
    {102, "ZL_YG", "员工资料"},
    {201, "ZL_DWLB", "单位类别"},
    {202, "ZL_WLDW", "往来单位"},
    {301, "ZL_YPLB", "药品类别"},
    {302, "ZL_YPZL", "药品资料"},
    {401, "ZL_KM", "会计科目"},
    {402, "ZL_JSFS", "结算方式"},
    {901, "CX_FindDJ", "业务单据查找(&F)"},
    {902, "KC_KCMX", "药品库存明细表"},
    {903, "KC_KCFX", "药品库存分析表"},
    {999, "FZ_SendSMS", "短信群发(&S)"},
    {1101, "CG_DHD", "采购订货单"},
    {1102, "SP_DHD", "采购订货审核"},
    {1201, "CG_SHD", "采购收货单"},
    {1202, "CG_YSD", "采购验收单"},
    {1203, "CG_RKD", "采购入库单(&R)"},
    {1301, "CG_THD", "采购退货单"},
    {1302, "SP_THD", "采购退货复核"},
    {1801, "CG_DD_HZB", "采购订单汇总表"},
    {1802, "CG_DD_MXB", "采购订单明细表"},
    {1803, "CG_KD_HZB", "采购开单汇总表"},
    {1804, "CG_KD_MXB", "采购开单明细表"},
    {1805, "CG_JJFX", "药品进价分析表"},
    {1806, "CX_LSZ_CG", "药品采购流水帐"},
    {2101, "XS_DHD", "销售订货单"},
    {2102, "SP_XDD", "销售订货审核"},
    {2201, "XS_XSD", "销售出库单(&C)"},
    {2202, "SP_XSD", "销售出库复核"},
    {2301, "XS_THD", "销售退货单(&T)"},
    {2302, "SP_XTD", "销售退货验收"},
    {2801, "XS_DD_HZB", "销售订单汇总表"},
    {2802, "XS_DD_MXB", "销售订单明细表"},
    {2803, "XS_KD_HZB", "销售开单汇总表"},
    {2804, "XS_KD_MXB", "销售开单明细表"},
    {2805, "XS_KD_RBB", "销售开单日报表"},
    {2806, "XS_SK_MXB", "销售收款明细表"},
    {2807, "XS_KLFXB", "销售客流分析表"},
    {2808, "XS_TC", "员工提成明细表"},
    {2809, "CX_LSZ_XS", "药品销售流水帐"},
    {2810, "XS_BH_MXB", "销售补货明细表"},
    {3101, "KC_DBD", "调拨单(&D)"},
    {3102, "KC_BSD", "报损单"},
    {3103, "KC_BYD", "报溢单"},
    {3201, "KC_TJD", "调价单"},
    {3202, "KC_CXD", "促销单"},
    {3203, "KC_PDD", "盘点单"},
    {3800, "KC_KCHZ", "药品库存汇总表"},
    {3801, "KC_KCBJ", "药品库存报警表"},
    {3802, "KC_XQBJ", "药品效期报警表"},
    {3803, "KC_ZJBDB", "药品增减变动表"},
    {3804, "KC_TZ", "药品进销存台帐"},
    {3805, "KC_DCHZB", "调出药品汇总表"},
    {3806, "KC_DCMXB", "调出药品明细表"},
    {3807, "KC_DRHZB", "调入药品汇总表"},
    {3808, "KC_DRMXB", "调入药品明细表"},
    {3809, "KC_JCMXB", "借出药品明细表"},
    {3810, "KC_JRMXB", "借入药品明细表"},
    {4101, "JS_SKD", "收款单"},
    {4102, "JS_FKD", "付款单"},
    {4103, "JS_HXD", "核销单"},
    {4801, "JS_SFKHZB", "收款付款情况汇总表"},
    {4802, "JS_SFKMXB", "收款付款情况明细表"},
    {4803, "JS_SFKFXB", "收款付款情况分析表"},
    {4804, "JS_YSYFKMXB", "应收应付账款明细表"},
    {4805, "JS_YSYFKFXB", "应收应付账款分析表"},
    {5101, "JS_SRD", "收入单"},
    {5102, "JS_ZCD", "支出单"},
    {5103, "JS_ZZD", "转帐单"},
    {5201, "JS_FSD", "待摊费用发生单"},
    {5202, "JS_TXD", "待摊费用摊销单"},
    {6101, "ZW_MakeJzpz", "编制记账凭证(&B)"},
    {6102, "ZW_JZPZ", "登记记账凭证(&D)"},
    {6103, "ZW_JZ", "结转损益(&J)"},
    {6801, "ZW_PZCX", "凭证查询(&Q)"},
    {6802, "ZW_ZZ", "总账(&Z)"},
    {6803, "ZW_MXZ", "明细账"},
    {6804, "ZW_KMYEB", "科目余额表(&Y)"},
    {6805, "ZW_KMSSPHB", "科目试算平衡表(&K)"},
    {6806, "ZW_LRB", "利润表(&L)"},
    {6807, "ZW_ZCFZBCX", "资产负债表(&F)"},
    {7101, "GSP_FirstEnterprise_List", "首营企业审批记录"},
    {7102, "GSP_FirstMedicine_List", "首营品种审批记录"},
    {7105, "GSP_GHFRYZZ", "供货方人员资质"},
    {7106, "GSP_GHFPZGL", "供货方品种管理"},
    {7111, "GSP_Customer_List", "购货方资质审批表"},
    {7112, "GSP_ZLDA_List", "药品质量档案表"},
    {7121, "GSP_YPCGJL", "药品采购记录"},
    {7122, "GSP_ZYCCGJL", "中药材采购记录"},
    {7123, "GSP_ZYYPCGJL", "中药饮片采购记录"},
    {7124, "GSP_GJYPTCJL", "购进药品退出记录"},
    {7125, "GSP_GJYPYSJL", "购进药品验收记录"},
    {7126, "GSP_GJZYCYSJL", "购进中药材验收记录"},
    {7127, "GSP_GJZYYPYSJL", "购进中药饮片验收记录"},
    {7128, "GSP_DBYPYSJL", "调拨药品验收记录"},
    {7129, "GSP_LLYPDHJL", "药品到货记录"},
    {7131, "GSP_YPXSJL", "药品销售记录"},
    {7132, "GSP_XSTHJL", "销售退回记录"},
    {7133, "GSP_CFYXSJL", "处方药销售记录"},
    {7134, "GSP_YPCLXSJL", "药品拆零销售记录"},
    {7135, "GSP_YPCKFHJL", "药品出库复核记录"},
    {7137, "GSP_JXQYPGZJL", "近效期药品跟踪记录"},
    {7141, "GSP_TSTZ", "药品停售通知"},
    {7142, "GSP_JTTZ", "解除停售通知"},
    {7143, "GSP_ZJGQTX_QY", "企业证件过期预警"},
    {7144, "GSP_ZJGQTX_BM", "部门证件过期预警"},
    {7201, "GSP_ZDYHPZ", "重点养护品种"},
    {7202, "GSP_YHJH", "药品养护计划"},
    {7203, "GSP_YHJL", "药品养护记录"},
    {7211, "GSP_JCJH", "陈列药品检查计划"},
    {7212, "GSP_JCJL", "陈列药品检查记录"},
    {7221, "GSP_BFYPXHB", "报废药品销毁表"},
    {7222, "GSP_BHGYPBSSPB", "不合格药品报损审批表"},
    {7223, "GSP_BHGYPCLJL", "不合格药品处理记录"},
    {7231, "GSP_KJYWJCJL", "可见异物检查记录"},
    {7232, "GSP_QHDJJL", "缺货登记记录"},
    {7233, "GSP_YPZHJL", "药品召回记录"},
    {7234, "GSP_YPZHJL2", "药品追回记录"},
    {7235, "GSP_GQYPHSDJB", "过期药品回收登记表"},
    {7236, "GSP_YPJSBGD", "药品拒收报告单"},
    {7241, "GSP_ZYYPZDFHJL", "中药饮片装斗复核记录"},
    {7242, "GSP_ZYYPQDFHJL", "中药饮片清斗复核记录"},
    {7251, "GSP_YPBLFYBG", "药品不良反应/事件报告"},
    {7252, "GSP_HMHJLFFZJXSDJB", "含特殊药品复方制剂销售登记表"},
    {7301, "GSP_YGJKDA", "员工健康档案"},
    {7302, "GSP_YGJKJCHZB", "员工健康检查汇总表"},
    {7303, "GSP_YGPXJHYLB", "员工培训计划一览表"},
    {7304, "GSP_YGPXJL", "员工培训记录"},
    {7311, "GSP_YSXX", "药师信息"},
    {7312, "GSP_YSZGFWJL", "药师在岗服务记录"},
    {7321, "GSP_WSDJLB", "温湿度记录表"},
    {7322, "GSP_WSDCJB", "温湿度采集表"},
    {7331, "GSP_SBXX", "设备台账"},
    {7332, "GSP_SBSYJL", "设备使用记录"},
    {7333, "GSP_SBJXWHJL", "设备检修维护记录"},
    {7335, "GSP_JLQJ", "计量器具台账"},
    {7336, "GSP_JLQJJDJL", "计量器具检定记录"},
    {7341, "GSP_ZDJCKHJL", "制度检查考核记录"},
    {7351, "GSP_SJXGJL_List", "数据修改记录"},
    {7352, "GSP_SJXGJL_Audit", "数据修改审批"},
    {7361, "GSP_YSD_List", "药品运输记录"},
    {8101, "FZ_XS", "前台销售(&X)"},
    {8102, "FZ_JB", "交接班(&B)"},
    {8103, "FZ_TH", "前台退货(&T)"},
    {8201, "FZ_HY", "会员管理(&H)"},
    {8202, "FZ_GZ", "工资管理(&G)"},
    {8203, "FA_List", "固定资产清单"},
    {8204, "FZ_PriceManager", "定价管理(&P)"},
    {9101, "XT_Option", "账套选项"},
    {9102, "XT_ChangeZT", "账套切换"},
    {9103, "XT_UpdateDB", "账套升级"},
    {9201, "XT_DJGS", "单据格式"},
    {9202, "XT_InOut", "导入导出"},
    {9203, "XT_JK", "数据接口"},
    {9301, "XT_QX", "权限设置"},
    {9302, "XT_ChangePass", "密码修改"},
    {9303, "XT_ReLogin", "用户切换"},
};

const std::vector<TNavigatorSection> kSections = {
    {1, QStringLiteral("采购管理"), QStringLiteral("cggl.htm")},
    {2, QStringLiteral("销售管理"), QStringLiteral("xsgl.htm")},
    {3, QStringLiteral("仓库管理"), QStringLiteral("ckgl.htm")},
    {4, QStringLiteral("收款付款"), QStringLiteral("skfk.htm")},
    {5, QStringLiteral("收入支出"), QStringLiteral("srzc.htm")},
    {6, QStringLiteral("账务管理"), QStringLiteral("zwgl.htm")},
    {7, QStringLiteral("GSP 管理"), QStringLiteral("gsp.htm")},
    {8, QStringLiteral("辅助功能"), QStringLiteral("fzgn.htm")},
    {9, QStringLiteral("系统维护"), QStringLiteral("xtwh.htm")},
};

const QString kCommand = QStringLiteral("ShowForm");

} // namespace

const std::vector<TNavigatorLink> &Table() { return kLinks; }

const TNavigatorLink *Find(int number)
{
    const auto it = std::lower_bound(kLinks.begin(), kLinks.end(), number,
                                     [](const TNavigatorLink &l, int n) { return l.Number < n; });
    return it != kLinks.end() && it->Number == number ? &*it : nullptr;
}

QString ItemOfNumber(int number)
{
    const TNavigatorLink *l = Find(number);
    return l ? l->Item : QString();
}

TLinkAction Classify(const QString &address)
{
    TLinkAction a;
    if (address.contains(kCommand)) {
        a.Kind = TLinkKind::Command;
        bool ok = false;
        const int n = address.right(4).toInt(&ok);
        a.Number = ok ? n : 0;
        a.Item = ItemOfNumber(a.Number);
        return a;
    }
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return a;
    const QUrl url(trimmed);
    const QString scheme = url.scheme().toLower();
    // A one-letter scheme is a drive ("C:/..."), a local path as the old browser wrote it.
    if (scheme.isEmpty() || scheme == QLatin1String("file") || scheme.size() == 1) {
        a.Kind = TLinkKind::Page;
        a.Page = trimmed;
        return a;
    }
    if (scheme == QLatin1String("javascript") || scheme == QLatin1String("about") || !url.isValid())
        return a;
    a.Kind = TLinkKind::Outside;
    a.Url = url;
    return a;
}

const std::vector<TNavigatorSection> &Sections() { return kSections; }

int StartSection() { return 2; }

const TNavigatorSection *SectionOfPage(const QString &page)
{
    for (const TNavigatorSection &s : kSections)
        if (s.Page.compare(page, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace NavigatorLinks
