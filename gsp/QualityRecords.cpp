// The quality records of storage and staff: destroyed scrapped drugs (报废药品销毁表), the staff
// health checks (员工健康检查汇总表) with each person's health file (员工健康档案, the same table
// read by the whole name), the loss approvals of unqualified drugs (不合格药品报损审批表, signed by
// the department's 负责人 and then locked for everybody else), their handling records and the
// checks for visible foreign matter.
#include "GspRecords.h"

namespace Gsp {

namespace {
// Display formats shared by the grids below. The objects here are set up at program start, so the
// record functions must not be called from static initialisers in another file.
const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kAmount = QStringLiteral("0.00");

// Shared by the two records that hold both a drug and a quantity. An entry that names no rule
// keeps the default of Required. BMBM is demanded although it is not among the dialog fields
// listed in this code.
const std::vector<Required> kDrugRequired = {
    {"BMBM", "部门", Rule::Selected}, {"YPBM", "药品编码"}, {"YPMC", "药品名称"}, {"SL", "数量", Rule::NotZero}};

// The health checks' dialog serves the summary and the person file alike.
void healthCheckDialog(Record &r)
{
    // Everything set here replaces what MemberRecord put into the record, so the helper has to run
    // after it. Both health records thereby read and write one table, and a field added below
    // appears in both dialogs; the grids are separate and need their own entry.
    r.table = QStringLiteral("GSP_YGJKJCJL");
    r.dialogCaption = QStringLiteral("员工健康检查记录");
    r.editCaption = QStringLiteral("编辑[&E]");
    r.fields = {
        {.name = "XM", .label = "姓    名："},
        {.name = "XB", .label = "性    别：", .kind = FieldKind::Choice, .choices = {"男", "女"}, .fixed = true,
         .initial = QStringLiteral("男")},
        {.name = "NL", .label = "年    龄："},
        {.name = "JCRQ", .label = "检查日期：", .kind = FieldKind::Date},
        {.name = "GWZW", .label = "岗位职务：", .remembered = true},
        {.name = "JCXM", .label = "检查项目：", .remembered = true},
        {.name = "JCJG", .label = "检查机构：", .remembered = true},
        {.name = "JCJL", .label = "检查结果："},
        {.name = "CQCS", .label = "采取措施："},
        {.name = "XCTJSJ", .label = "下次体检时间："}, // any text, never compared as a date
        {.name = "BZ", .label = "备    注："},
    };
    // Only the department and the name are demanded; a check may be stored without a date or a
    // result.
    r.required = {{"BMBM", "部门", Rule::Selected}, {"XM", "姓名"}};
}
} // namespace

Record ScrapDestruction()
{
    Record r = MemberRecord("BFYPXHB", "报废药品销毁表", "报废药品销毁表基本信息", "XHRQ", "销毁日期：");
    // The standard drug columns and DrugRecordFields come as a pair from shared helpers, and this
    // record only appends the details of the destruction. A change in those helpers therefore
    // reaches this dialog too.
    r.drugColumns = StandardDrugColumns();
    r.fields = DrugRecordFields();
    r.fields.insert(r.fields.end(), {
        {.name = "XHFS", .label = "销毁方式：", .remembered = true},
        {.name = "XHRQ", .label = "销毁日期：", .kind = FieldKind::Date},
        {.name = "XHDD", .label = "销毁地点："},
        {.name = "XHRY", .label = "销毁人员："},
        {.name = "JDRY", .label = "监督人员："},
    });
    // The grid has its own column list and does not follow the dialog: BMMC and CZY are shown here
    // but are not among the fields added above. A new field needs an entry in both places to be
    // visible in the list.
    r.grid = {{"BMMC", "部门"},       {"YPBM", "药品编码"}, {"YPMC", "药品名称"},
              {"TYMC", "通用名称"},   {"YPGG", "规格"},     {"JXMC", "剂型"},
              {"SCCJ", "生产厂家"},   {"SCPH", "生产批号"}, {"YXQZ", "有效期", false, kDay},
              {"JLDW", "单位"},       {"SL", "数量", false, kAmount},
              {"XHFS", "销毁方式"},   {"XHRQ", "销毁日期", false, kDay},
              {"XHDD", "销毁地点"},   {"XHRY", "销毁人员"}, {"JDRY", "监督人员"},
              {"CZY", "操作员"}};
    r.required = kDrugRequired;
    return r;
}

Record StaffHealthChecks()
{
    // The dialog caption is left empty here because healthCheckDialog sets it next.
    Record r = MemberRecord("YGJKJC", "企业员工健康检查汇总表", "", "JCRQ", "检查日期：");
    healthCheckDialog(r);
    // The menu item and report key are set explicitly and differ from the member name YGJKJC, so
    // renaming one does not rename the others.
    r.menuItem = QStringLiteral("GSP_YGJKJCHZB");
    r.reportKey = QStringLiteral("YGJKJCJL");
    r.grid = {{"BMMC", "部门"},     {"XM", "姓名"},         {"XB", "性别"},
              {"NL", "年龄"},       {"JCRQ", "检查日期", false, kDay},
              {"GWZW", "岗位职务"}, {"JCXM", "检查项目"},   {"JCJG", "检查机构"},
              {"JCJL", "检查结果"}, {"CQCS", "采取措施"},   {"XCTJSJ", "下次体检时间"},
              {"CZY", "操作员"},    {"BZ", "备注"}};
    return r;
}

Record StaffHealthFile()
{
    // Shares its table and dialog with StaffHealthChecks; only the view differs. It shows the
    // history of one person, ordered by check date and with the period beginning at the start of
    // the year, where the summary covers the staff as a whole.
    Record r = MemberRecord("YGJKDA", "企业员工个人健康档案", "", "JCRQ", "检查日期：");
    healthCheckDialog(r);
    r.conditionsKey.clear();
    r.listDepartments = false;
    r.periodStart = PeriodStart::YearStart;
    r.orderBy = QStringLiteral("JCRQ");
    // The name is required and must match as a whole, since a partial match would mix the checks
    // of several people in one file. It is also marked as printed, because the grid below has no
    // name column to tell whose file it is.
    r.filters = {{.name = "Edit1", .label = "姓名：", .column = "XM", .match = ListFilter::Match::Equals,
                  .remembered = true, .required = true, .printed = true}};
    r.grid = {{"JCRQ", "检查日期", false, kDay}, {"JCXM", "检查项目"}, {"JCJG", "检查机构"},
              {"JCJL", "检查结果"},              {"CQCS", "采取措施"}, {"XCTJSJ", "下次体检时间"},
              {"BZ", "备注"}};
    return r;
}

Record UnqualifiedLossApproval()
{
    // Unlike the other drug records here, this one names no single drug: it holds totals, a reason
    // and opinions, so neither drugColumns nor the shared drug requirements are set.
    Record r = MemberRecord("BHGYPBSSPB", "不合格药品报损审批表", "不合格药品报损审批表", "BGRQ", "检查日期：");
    r.conditionsKey.clear();
    // The same column FZR appears three times: as signer column, as filter and as the Signature
    // field that carries the post. All of them must keep the same name, or the lock, the search
    // and the signature would refer to different columns.
    r.signerColumn = QStringLiteral("FZR");
    r.filters = {{.name = "Edit1", .label = "负责人：", .column = "FZR", .match = ListFilter::Match::Contains}};
    r.fields = {
        {.name = "BSZS", .label = "报损总数：", .kind = FieldKind::Number},
        {.name = "BSZE", .label = "报损总额：", .kind = FieldKind::Number},
        {.name = "BSYY", .label = "报损原因："},
        {.name = "BGYYJ", .label = "保管员意见："},
        {.name = "ZGYYJ", .label = "质管员意见："},
        {.name = "FZR", .label = "负 责 人：", .kind = FieldKind::Signature, .post = "负责人"},
        {.name = "BGRQ", .label = "报告日期：", .kind = FieldKind::Date},
    };
    r.grid = {{"BMMC", "部门"},       {"BGRQ", "报告日期", false, kDay},
              {"BSZS", "报损总数", false, kAmount}, {"BSZE", "报损总额", false, kAmount},
              {"BSYY", "报损原因"},   {"BGYYJ", "保管员意见"}, {"ZGYYJ", "质管员意见"},
              {"FZR", "负责人"},      {"CZY", "操作员"}};
    // A loss of zero in number or in amount is refused, so both totals have to be entered before
    // the approval can be stored.
    r.required = {{"BSZS", "报损总数", Rule::NotZero}, {"BSZE", "报损总额", Rule::NotZero},
                  {"BMBM", "部门", Rule::Selected}};
    return r;
}

Record UnqualifiedHandling()
{
    Record r = MemberRecord("BHGYPCLJL", "不合格药品处理记录", "不合格药品处理记录", "CLRQ", "处理日期：");
    // The standard pairs are extended with four more. In each pair the first name is this record's
    // column and the second the drug's, so CPBZ takes its value from BZGG and GHDW from GHSMC.
    // Each of the four targets also has a field below, where the value can be seen.
    r.drugColumns = StandardDrugColumns();
    r.drugColumns.insert(r.drugColumns.end(),
                         {{"CPBZ", "BZGG"}, {"CDMC", "CDMC"}, {"PZWH", "PZWH"}, {"GHDW", "GHSMC"}});
    // The fields are written out in full instead of starting from DrugRecordFields, because
    // packaging, origin, approval number and supplier sit between the usual drug entries. FZR is
    // an ordinary field here: no Signature kind and no signer column, so the signing of the loss
    // approval does not apply to these records.
    r.fields = {
        {.name = "YPBM", .label = "药品编码："},
        {.name = "YPMC", .label = "药品名称："},
        {.name = "TYMC", .label = "通用名称："},
        {.name = "YPGG", .label = "规    格："},
        {.name = "JXMC", .label = "剂    型："},
        {.name = "CPBZ", .label = "产品包装："},
        {.name = "JLDW", .label = "单    位："},
        {.name = "CDMC", .label = "产    地："},
        {.name = "SCCJ", .label = "生产厂家："},
        {.name = "PZWH", .label = "批准文号："},
        {.name = "GHDW", .label = "供货单位："},
        {.name = "SCPH", .label = "生产批号："},
        {.name = "SL", .label = "数    量：", .kind = FieldKind::Number},
        {.name = "YXQZ", .label = "有效期至：", .kind = FieldKind::Date},
        {.name = "SCRQ", .label = "生产日期：", .kind = FieldKind::Date},
        {.name = "GJRQ", .label = "购进日期：", .kind = FieldKind::Date},
        {.name = "CLRQ", .label = "处理日期：", .kind = FieldKind::Date},
        {.name = "CLYY", .label = "处理原因："},
        {.name = "CLYJ", .label = "处理意见："},
        {.name = "FZR", .label = "负 责 人："},
        {.name = "JBR", .label = "经 办 人："},
    };
    // All five dates of the dialog are shown with the day format, and the quantity with two
    // decimals, so 5 appears as 5.00.
    r.grid = {{"BMMC", "部门"},     {"YPBM", "药品编码"}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"},
              {"YPGG", "规格"},     {"JXMC", "剂型"},     {"CDMC", "产地"},     {"SCCJ", "生产厂家"},
              {"PZWH", "批准文号"}, {"GHDW", "供货单位"}, {"CPBZ", "产品包装"}, {"JLDW", "单位"},
              {"SL", "数量", false, kAmount},             {"SCPH", "生产批号"},
              {"YXQZ", "有效期", false, kDay},            {"SCRQ", "生产日期", false, kDay},
              {"GJRQ", "购进日期", false, kDay},          {"CLRQ", "处理日期", false, kDay},
              {"CLYY", "处理原因"}, {"CLYJ", "处理意见"}, {"FZR", "负责人"},     {"JBR", "经办人"},
              {"CZY", "操作员"}};
    r.required = kDrugRequired;
    return r;
}

Record ForeignMatterChecks()
{
    Record r = MemberRecord("KJYWJCJL", "可见异物检查记录", "可见异物检查记录", "JCRQ", "检查日期：");
    r.editCaption = QStringLiteral("编辑[&E]");
    // A shorter set than the standard columns, written out pair by pair: choosing a drug whose MC
    // and GG are filled puts them into YPMC and YPGG. The common name is left out, and the dialog
    // has no field for it.
    r.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"},     {"YPGG", "GG"},
                     {"JXMC", "JXMC"}, {"SCCJ", "SCCJ"}, {"JLDW", "JLDW"}};
    // The sample count, light level and reject count keep the default field kind and are not
    // declared as Number, unlike the quantity SL of the handling record. Only the two dates have a
    // kind of their own.
    r.fields = {
        {.name = "YPBM", .label = "药品编码："},
        {.name = "YPMC", .label = "药品名称："},
        {.name = "YPGG", .label = "规    格："},
        {.name = "JXMC", .label = "剂    型："},
        {.name = "JLDW", .label = "单    位："},
        {.name = "SCCJ", .label = "生产厂家："},
        {.name = "SCPH", .label = "生产批号："},
        {.name = "QYS", .label = "取 样 数："},
        {.name = "GZD", .label = "光 照 度："},
        {.name = "BHGS", .label = "不合格数："},
        {.name = "JCR", .label = "检 查 人："},
        {.name = "JCRQ", .label = "检查日期：", .kind = FieldKind::Date},
        {.name = "JCJG", .label = "检查结果："},
        {.name = "FCR", .label = "复 查 人："},
        {.name = "FCRQ", .label = "复查日期：", .kind = FieldKind::Date},
        {.name = "FCJG", .label = "复查结果："},
        {.name = "CLYJ", .label = "处理意见："},
    };
    r.grid = {{"BMMC", "部门"},     {"YPBM", "药品编码"}, {"YPMC", "药品名称"},
              {"YPGG", "规格"},     {"JXMC", "剂型"},     {"SCCJ", "生产厂家"},
              {"JLDW", "单位"},     {"SCPH", "生产批号"}, {"QYS", "取样数"},
              {"GZD", "光照度"},    {"BHGS", "不合格数"}, {"JCR", "检查人"},
              {"JCRQ", "检查日期", false, kDay},          {"JCJG", "检查结果"},
              {"FCR", "复查人"},    {"FCRQ", "复查日期", false, kDay},
              {"FCJG", "复查结果"}, {"CLYJ", "处理意见"}, {"CZY", "操作员"}};
    // kDrugRequired does not fit here because it also demands the quantity SL, which this record
    // does not have. The recheck entries are not required, so a check can be stored before any
    // recheck has taken place.
    r.required = {{"BMBM", "部门", Rule::Selected}, {"YPBM", "药品编码"}, {"YPMC", "药品名称"}};
    return r;
}

} // namespace Gsp
