/*
 * Lets the user pick a dictionary type from a fixed list and shows the values the national service
 * returns for it. The list text carries the code, which btnQueryClick cuts out and sends; the
 * reply is poured into a result set whose columns come from the "dic" layout. Each query builds a
 * new result set, so the grid is detached from the old one first and attached to the new one once
 * that is open.
 */
#include "YB_ZdcxForm.h"

#include "DataModule.h"
#include "NationReports.h"
#include "NationService.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/WindowParts.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dictionary types, each its code in brackets and its name; the last item is empty.
const char16_t *const kTypes[] = {
    u"【dcla_souc】申报来源",
    u"【matn_type】生育类别",
    u"【birctrl_type】计划生育手术类别",
    u"【nwb_flag】新生儿标志",
    u"【hosp_appr_flag】医院审批标志",
    u"【hosp_prep_flag】医院制剂标志",
    u"【tcmdrug_used_way】中药使用方式",
    u"【cvlserv_flag】公务员标志",
    u"【dscg_way】离院方式",
    u"【psn_type】人员类别",
    u"【stmt_rslt】对账结果",
    u"【fixmedins_type】定点医药机构类型",
    u"【psn_cert_type】人员证件类型",
    u"【gend】性别",
    u"【naty】民族",
    u"【lmt_used_flag】限制使用标志",
    u"【prodplac_type】产地类型",
    u"【bas_medn_flag】基本药物标志",
    u"【hi_nego_drug_flag】医保谈判药品标志",
    u"【chrgitm_lv】收费项目等级",
    u"【agnter_rlts】代办人关系",
    u"【ars_year_ipt_flag】跨年度住院标志",
    u"【clr_type】清算类别",
    u"【refd_setl_flag】退费结算标志",
    u"【latechb_flag】晚育标志",
    u"【pre_pay_flag】先行支付标志",
    u"【pay_loc】支付地点类别",
    u"【med_type】医疗类别",
    u"【cvlserv_lv】公务员级别",
    u"【insutype】险种类型",
    u"【vali_flag】有效标志",
    u"【inhosp_stas】在院状态",
    u"【cop_flag】合作标志",
    u"【dscg_tkdrug_flag】出院带药标志",
    u"【mdtrt_cert_type】就诊凭证类型",
    u"【flxempe_flag】灵活就业标志",
    u"【list_sp_item_flag】目录特项标志",
    u"【dedc_hosp_lv】起付线医院等级",
    u"【clr_way】清算方式",
    u"【matn_fee_flag】生育费用标志",
    u"【lmtpric_hosp_lv】限价医院等级",
    u"【med_chrgitm_type】医疗收费项目类别",
    u"【drord_type】医嘱类别",
    u"【pret_flag】早产标志",
    u"【drt_reim_flag】直接报销标志",
    u"【turnaround_hosp_lv】转诊医院等级",
    u"【fund_pay_type】基金支付类型",
    u"【list_type】目录类别",
    u"【biz_appy_type】业务申请类型",
    u"【rx_flag】处方药标志",
    u"【inv_chg_type】库存变更类型",
    u"【hi_feesetl_type】医保费用结算类型",
    u"【inout_diag_type】出入院诊断类别",
    u"【diag_type】诊断类别",
    u"【bank_type_code】银行类型代码",
    u"【hosp_lv】医院等级",
    u"【fix_onln_open_flag】定点联网开通标志",
    u"【out_flag】异地标志",
    u"【etip_flag】外检标志",
    u"【chld_medc_flag】儿童用药标志",
    u"【maindiag_flag】主诊断标志",
    u"【drug_dosform】药品剂型",
    u"【tcmpat_flag】中成药标志",
    u"【prcunt_type】计价单位类型",
    u"【pacmatl】包装材质",
    u"【min_useunt】最小使用单位",
    u"【sp_lmtpric_drug_flag】特殊限价药品标志",
    u"【sp_drug_flag】特殊药品标志",
    u"【servitem_type】服务项目类别",
    u"【prod_pacmatl】产品包装材质",
    u"【case_flag】病案标志",
    u"【highval_mcs_flag】高值耗材标志",
    u"【impt_matl_hmorgn_flag】植入材料和人体器官标志",
    u"【impt_itvt_clss_flag】植入或介入类标志",
    u"【dspo_used_flag】一次性使用标志",
    u"【trt_chk_type】待遇检查类型",
    u"【trt_enjymnt_flag】基金款项待遇享受标志",
    u"【vola_amt_stas】违规金额状态",
    u"【sev_deg】严重程度",
    u"【vola_bhvr_type】违规行为类型",
    u"【vola_item_type】违规项目类型",
    u"【transaction_type】交易类型",
    u"【fixmedins_refd_setl_flag】定点医药机构退费结算标志",
    u"【nwb_adm_type】新生儿入院类型",
    u"【trdn_flag】拆零标志",
    u"【psn_idet_type】人员身份类别",
    u"【disa_lv】残疾等级",
    u"【nat_regn_code】国家地区代码",
    u"【adm_way】入院途径",
    u"【ipt_med_type】住院医疗类型",
    u"【trt_type】治疗类别",
    u"【hi_paymtd】医保支付方式",
    u"【dept】科室",
    u"【rgst_type_code】挂号类别代码",
    u"【rgst_way_code】挂号方式代码",
    u"【ordr_way_code】预约方式代码",
    u"【aise_code】过敏源代码",
    u"【disa_info_code】残疾情况代码",
    u"【symp_code】症状代码",
    u"【rx_type_code】处方类别代码",
    u"【rx_item_type_code】处方项目类别代码",
    u"【tcmdrug_type_code】中药类别代码",
    u"【medn_type_code】药物类型代码",
    u"【drug_medc_way_code】用药途径代码",
    u"【rgst_back】挂号退号",
    u"【fstdiag】初诊标志",
    u"【rgst_mdtrt】挂号就诊",
    u"【maindise】主病",
    u"【skintst_dicm】皮试判别",
    u"【main_medc】主要用药",
    u"【urgt】加急标志",
    u"【mrg_stas】婚姻状况",
    u"【drug_dicm】药品判别",
    u"【die_autp】死亡尸检",
    u"【blotype_abo】ABO血型",
    u"【blotype_rh】Rh血型",
    u"【die_code】死亡代码",
    u"【medcas_qlt_code】病案质量代码",
    u"【days_rinp_flag_31】出院31天内再住院标志",
    u"【ipt_dise_crsp】住院病情转归",
    u"【ipt_dise_inscp_code】住院疾病范围代码",
    u"【dscg_trt_rslt_code】出院治疗结果代码",
    u"【hbsag】HBsAg",
    u"【hcv-ab】HCV-Ab",
    u"【hiv-ab】HIV-Ab",
    u"【hosp_dise_fsttime】本院疾病首次",
    u"【hif_pay_code】医保基金支付代码",
    u"【medfee_paymtd_code】医疗费用支付方式代码",
    u"【ipt_dise_type_code】住院疾病类型代码",
    u"【adm_dise_cond_code】入院病情代码",
    u"【adm_cond_code】入院情况代码",
    u"【high_dise_evid】最高诊断依据",
    u"【bkup_deg_code】分化程度代码",
    u"【oprn_oprt_lv_code】手术操作级别代码",
    u"【sinc_heal_lv_code】切口愈合等级代码",
    u"【anst_mtd_code】麻醉方法代码",
    u"【oprn_oper_part_code】手术操作部位代码",
    u"【anst_lv_code】麻醉分级代码",
    u"【oprn_patn_type _code】手术患者类型代码",
    u"【main_oprn】主要手术",
    u"【canc_oprn】取消手术",
    u"【back_icu】返回重症监护室",
    u"【drord_item_type】医嘱项目类别",
    u"【use_vent】使用呼吸机",
    u"【exam_test_type】检查检验类别",
    u"【exam_rslt_poit】检查结果阳性",
    u"【exam_rslt_abn】检查结果异常",
    u"【rpt_type_code】报告类别代码",
    u"【reta_rslt_code】复查结果代码",
    u"【exam_test】检查检验",
    u"【bfpn_inhosp_infect】院内感染",
    u"【back_oprn】重返手术",
    u"【selv】择期手术",
    u"【prev_abtl_medn】预防性抗菌药物",
    u"【oprn_asps】手术无菌",
    u"【oprn_asps_ifet】手术无菌感染",
    u"【oprn_merg】手术合并症",
    u"【oprn_conc】手术并发症",
    u"【out_std_oprn_time】超出标准手术时间",
    u"【bld_natu_code】输血性质代码",
    u"【bld_cat_code】输血品种代码",
    u"【bld_defs_type_code】输血反应类型代码",
    u"【stte_rele】病情相关",
    u"【infect】感染",
    u"【mtl_stas_norm】精神状态正常",
    u"【smok】吸烟",
    u"【drnk】饮酒",
    u"【agre_corp_dset】协议单位",
    u"【matn_stas】生育状态",
    u"【drord_dr_profttl】医嘱医生职称",
    u"【med_use_flag】用药标志",
    u"【matn_used_flag】生育使用标志",
    u"【lmt_cpnd_type】限复方使用类型",
    u"【matn_trt_dclaer_type】生育待遇申报人类别",
    u"【medins_psn_type】医药机构人员类别",
    u"【hi_dr_flag】医保医师标志",
    u"【hosp_agre_refl_flag】医院同意转院标志",
    u"【rute】途径",
    u"【adm_cond_type】入院病情类型",
    u"【hi_setl_lv】医保结算等级",
    u"【hilist_lmtprc_type】医保目录限价类型",
    u"【selfpay_prop_psn_type】自付比例人员类别",
    u"【selfpay_prop_type】自付比例类型",
    u"【onln_pay_cnfm_flag】线上支付确认标志",
    u"【opter_type】经办人类别",
    u"【mid_setl_flag】中途结算标志",
    u"【refl_type】转院类型",
    u"【oprn_oprt_type】手术操作类别",
    u"【patn_cert_type】患者证件类别",
    u"【prfs】职业",
    u"【patn_rlts】患者关系",
    u"【hi_type】医保类型",
    u"【sp_psn_type】特殊人员类型",
    u"【psn_setlway】个人结算方式",
    u"【unif_purc_drug】统一采购药品",
    u"【used_frqu】使用频次",
    u"【hlcon】健康状况",
    u"【rx_cotn_flag】续方标志",
    u"【sp_dise_flag】特殊病种标志",
    u"【acct_used_flag】个人账户使用标志",
    u"【rx_chk_stas_codg】处方审核状态代码",
    u"【delv_stas_codg】配送状态代码",
    u"【delver_geo_type】配送地理类型",
    u"【maf_psn_flag】医疗救助人员标志",
    u"【hilist_lmtpric_type】医保目录限价类型",
    u"",
};

} // namespace

// The service is kept by reference and used on each query, so it must outlive the dialog. The
// widgets have the dialog as parent and are deleted by Qt, while the result set belongs to
// m_result.
TFormYB_Zdcx::TFormYB_Zdcx(TYB_NationService &service, QWidget *parent) : QDialog(parent), m_service(service)
{
    setObjectName(QStringLiteral("FormYB_Zdcx"));
    setWindowTitle(QStringLiteral("字典查询"));
    setFont(DMForm::FormFont());
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    // fromUtf16 without a length reads up to the terminating zero, which the u"" literals supply.
    // The empty last entry becomes a blank item that can be selected like the others.
    for (const char16_t *t : kTypes)
        m_list->addItem(QString::fromUtf16(t));
    // Makes the first type current, so the query button has an item to work with as soon as the
    // dialog opens.
    m_list->setCurrentRow(0);
    // The cap on the list and the grid's stretch of 1 give the grid the extra width when the
    // dialog is enlarged.
    m_list->setMaximumWidth(300);
    left->addWidget(m_list, 1);
    QPushButton *query = WindowParts::PushButton(this, QStringLiteral("btnQuery"), QStringLiteral("查询"));
    // Push buttons in a QDialog are auto-default; without this, pressing Enter in the list could
    // start a query.
    query->setAutoDefault(false);
    left->addWidget(query);
    layout->addLayout(left);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    layout->addWidget(m_grid, 1);
    connect(query, &QPushButton::clicked, this, &TFormYB_Zdcx::btnQueryClick);
    // The signal passes the clicked item, which Qt drops because the slot takes no argument. The
    // slot reads the current item instead, and the mouse press has already made the clicked item
    // current.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFormYB_Zdcx::btnQueryClick);
    resize(900, 600);
}

// Each early return leaves the grid without a data set, so an unsuccessful query shows nothing
// rather than the previous type's values. Callers of result() must expect null after such a query.
void TFormYB_Zdcx::btnQueryClick()
{
    // The returns below leave the lambda, not the slot, so anything added after this call would
    // still run when a query stops early.
    WindowParts::Reported([&] {
        // The grid was given a raw pointer to the old result set. Detaching must come before the
        // reset, or the grid would be left pointing at a destroyed object.
        m_grid->setDataSet(nullptr);
        m_result.reset();
        // The item "【gend】性别" stands for the code gend, so the bracketed part of each list entry
        // is data for the request and not mere decoration. With no current item the type is an
        // empty string.
        const QString type = m_list->currentItem() ? NationReports::CodeInBrackets(m_list->currentItem()->text()) : QString();
        // Checked before the request, so Dictionary() is not called on a service that reports
        // itself not ready.
        if (!m_service.api().EnsureReady())
            return;
        const auto list = m_service.api().Dictionary(type);
        // No list means the lookup gave no result; the new result set is not even created then,
        // and m_result stays null.
        if (!list)
            return;
        m_result = TReportColumnService().Columns(QStringLiteral("dic"));
        // Here m_result is already set, so result() can return a set that is not open and that the
        // grid does not show.
        if (!m_result->isOpen())
            return;
        m_grid->setDataSet(m_result.get());
        m_grid->gridLayout().setReadOnly(true);
        // Comes last because it needs both the open columns and the list; the grid is already
        // attached and read-only by then.
        NationReports::FillFromArray(*m_result, *list);
    });
}
