// The drug rejection reports (药品拒收报告单, listed here, written by the purchasing dialog that
// the receiving and acceptance bills open too), the loading and clearing checks of the herbal
// pieces' dispensing drawers (中药饮片装斗复核记录, 中药饮片清斗复核记录) and the inspections of how
// the quality rules are kept (制度检查考核记录).
#include "GspRecords.h"

#include "CodeLookups.h"
#include "GspEditor.h"

namespace Gsp {

namespace {
const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kSlashDay = QStringLiteral("yyyy/MM/dd");
const QString kAmount = QStringLiteral("0.00");

// A drawer check: the herbal piece looked up by its approval number too, the date kept at the
// working date for operators without ChangeBillRQ, the persons chosen among the department's
// warehouse keepers; listed only while its drug is in BM_YP (the list joins it for CCTJ).
Record drawerCheck(const char *name, const char *caption, const char *period, const char *periodLabel,
                   std::vector<Field> own)
{
    // MemberRecord comes first because the lines below build on the table and period column it
    // fills in.
    Record r = MemberRecord(name, caption, "", period, periodLabel);
    // For ZYYPZDFHJL this gives "from GSP_ZYYPZDFHJL Z,BM_YP Y". The aliases Z and Y are relied on
    // by the department, order and period columns below and by the grid's CCTJ.
    r.listSelect = QStringLiteral("select Z.*,Y.CCTJ from ") + r.table + QStringLiteral(" Z,BM_YP Y where Z.YPBM=Y.BM");
    r.departmentColumn = QStringLiteral("Z.BMBM");
    r.orderBy = QStringLiteral("Z.ID");
    // Qualifies the bare name for the joined select: "ZDRQ" becomes "Z.ZDRQ". The callers
    // therefore pass the period column without an alias.
    r.periodColumn = QStringLiteral("Z.") + r.periodColumn;
    // Pairs a field of the check with the BM_YP column it is filled from, so YPBM takes BM and
    // YPMC takes MC. GJQY and SCPH have no pair here and are not filled from the chosen drug.
    r.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"}, {"TYMC", "TYMC"}, {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"}};
    r.hooks.findDrugs = [](GspEditor &, Db::Connection &db, const QString &text, bool exact) -> std::optional<Db::Rows> {
        return DMForm::FindDrugsByText(db, text, exact, true);
    };
    r.fields = {
        {.name = "YPBM", .label = "饮片编码："},
        {.name = "YPMC", .label = "饮片名称："},
        {.name = "TYMC", .label = "通用名称："},
        {.name = "CDMC", .label = "产    地："},
        {.name = "SCCJ", .label = "生产厂家："},
        {.name = "GJQY", .label = "购进企业："},
        {.name = "SCPH", .label = "生产批号："},
    };
    // The caller's fields go between the batch number and the remark, which keeps BZ last in both
    // drawer dialogs.
    r.fields.insert(r.fields.end(), own.begin(), own.end());
    r.fields.push_back({.name = "BZ", .label = "备    注："});
    return r;
}

// The label is decoded as UTF-8 because it holds Chinese text; the name is a plain column name,
// for which Latin-1 is enough.
Field keeper(const char *name, const char *label)
{
    return {.name = QLatin1String(name), .label = QString::fromUtf8(label), .kind = FieldKind::Employee, .post = "库管岗"};
}

// Puts the caller's columns between the shared drug columns and the closing FHR, CZY and BZ.
// Callers must leave FHR out of their own columns although they declare it as a dialog field, or
// it would be listed twice. CCTJ is no field of the check; it comes from the join in drawerCheck.
std::vector<GridColumn> herbGrid(std::vector<GridColumn> own)
{
    std::vector<GridColumn> g = {{"BMMC", "部门"},     {"YPBM", "饮片编码"}, {"YPMC", "饮片名称"},
                                 {"TYMC", "通用名称"}, {"CDMC", "产地"},     {"SCCJ", "生产企业"},
                                 {"CCTJ", "存储条件"}, {"GJQY", "购进企业"}, {"SCPH", "生产批号"}};
    g.insert(g.end(), own.begin(), own.end());
    g.insert(g.end(), {{"FHR", "复核人"}, {"CZY", "操作员"}, {"BZ", "备注"}});
    return g;
}
} // namespace

Record RejectionReports()
{
    // 新增 and 编辑 open purchasing's dialog (GspWindows registers it for this member).
    Record r = MemberRecord("YPJSBGD", "药品拒收报告单", "", "RQ1", "验收日期：");
    // Opinion, signature and date repeat for three departments under the suffixes 1 to 3. The text
    // before the bar in a caption is the same for the three neighbouring columns of a department,
    // so keep each trio together. RQ1, the acceptance date, is also the column the period applies
    // to.
    r.grid = {{"BMMC", "部门"},
              {"YPBM", "药品编码"},
              {"YPMC", "药品名称"},
              {"TYMC", "通用名称"},
              {"YPGG", "规格"},
              {"JXMC", "剂型"},
              {"SCCJ", "生产厂家"},
              {"PZWH", "批准文号"},
              {"GJQY", "购进企业"},
              {"JLDW", "单位"},
              {"SCPH", "生产批号"},
              {"YXQZ", "有效期", false, kSlashDay},
              {"SL", "拒收数量", false, kAmount},
              {"JSYY", "拒收原因"},
              {"YJ1", "验收部门|处理意见"},
              {"QZ1", "验收部门|验收人"},
              {"RQ1", "验收部门|验收日期", false, kDay},
              {"YJ2", "业务部门|处理意见"},
              {"QZ2", "业务部门|负责人"},
              {"RQ2", "业务部门|签字日期", false, kDay},
              {"YJ3", "质管部门|处理意见"},
              {"QZ3", "质管部门|负责人"},
              {"RQ3", "质管部门|签字日期", false, kDay},
              {"CZY", "操作员"}};
    return r;
}

Record HerbalLoadingChecks()
{
    // ZDRQ appears three times and must agree: as the period column, as the date field here and as
    // a grid column below. The ZLZK choices have no initial value, unlike SFCD in the clearing
    // check.
    Record r = drawerCheck("ZYYPZDFHJL", "中药饮片装斗复核记录", "ZDRQ", "装斗日期：",
                           {{.name = "ZDSL", .label = "装斗数量：", .kind = FieldKind::Number},
                            {.name = "ZLZK", .label = "质量状况：", .kind = FieldKind::Choice, .choices = {"合  格", "不合格"}},
                            {.name = "ZDRQ", .label = "装斗日期：", .kind = FieldKind::Date, .right = "ChangeBillRQ"},
                            keeper("ZDR", "装 斗 人："),
                            keeper("FHR", "复 核 人：")});
    // Runs on each choice of a drug, so picking another one puts a quantity already typed back to
    // 1. The value also satisfies the NotZero rule below without further input.
    r.hooks.drugChosen = [](GspEditor &e, const Db::Row &) { e.setValue(QStringLiteral("ZDSL"), 1.0); };
    r.grid = herbGrid({{"ZDSL", "装斗数量", false, kAmount},
                       {"ZLZK", "质量状况"},
                       {"ZDRQ", "装斗日期", false, kSlashDay},
                       {"ZDR", "装斗人"}});
    // BMBM is checked as a selection since the department is not among the record's fields. A
    // quantity of 0 does not pass, while the quality state, the date and both persons may stay
    // open.
    r.required = {{"BMBM", "部门", Rule::Selected},
                  {"YPBM", "饮片编码"},
                  {"YPMC", "饮片名称"},
                  {"ZDSL", "装斗数量", Rule::NotZero}};
    return r;
}

Record HerbalClearingChecks()
{
    // Follows the loading check but has no quantity, and so needs no drugChosen hook. SFCD starts
    // at "是", so a clearing that was not thorough has to be marked by hand.
    Record r = drawerCheck("ZYYPQDFHJL", "中药饮片清斗复核记录", "QDRQ", "清斗日期：",
                           {{.name = "QDYY", .label = "清斗原因："},
                            {.name = "SFCD", .label = "是否彻底：", .kind = FieldKind::Choice, .choices = {"是", "否"},
                             .initial = QStringLiteral("是")},
                            {.name = "QDRQ", .label = "清斗日期：", .kind = FieldKind::Date, .right = "ChangeBillRQ"},
                            keeper("QDR", "清 斗 人："),
                            keeper("FHR", "复 核 人：")});
    r.grid = herbGrid({{"QDRQ", "清斗日期", false, kSlashDay},
                       {"QDYY", "清斗原因"},
                       {"SFCD", "是否彻底"},
                       {"QDR", "清斗人"}});
    // The reason QDYY takes the place that the quantity has among the loading check's required
    // entries.
    r.required = {{"BMBM", "部门", Rule::Selected}, {"YPBM", "饮片编码"}, {"YPMC", "饮片名称"}, {"QDYY", "清斗原因"}};
    return r;
}

Record SystemInspections()
{
    Record r = MemberRecord("ZDJCKHJL", "制度检查考核记录", "", "KHRQ", "考核日期：");
    // Drops the conditions key MemberRecord has set; this record concerns a rule of the house and
    // has no drug fields.
    r.conditionsKey.clear();
    // KHRQ names no right, so the ChangeBillRQ restriction of the drawer checks does not apply to
    // this date. KHBM is a plain text field, separate from the record's own department BMBM, and
    // it alone is remembered.
    r.fields = {
        {.name = "ZDMC", .label = "制度名称："},
        {.name = "KHBM", .label = "考核部门：", .remembered = true},
        {.name = "KHRY", .label = "考核人员："},
        {.name = "KHRQ", .label = "考核日期：", .kind = FieldKind::Date},
        {.name = "ZXQK", .label = "执行情况：", .kind = FieldKind::Memo},
        {.name = "LSQK", .label = "落实情况：", .kind = FieldKind::Memo},
        {.name = "CZWT", .label = "存在问题：", .kind = FieldKind::Memo},
        {.name = "ZGCS", .label = "整改措施：", .kind = FieldKind::Memo},
        {.name = "KHJL", .label = "考核结论：", .kind = FieldKind::Memo},
    };
    // Some captions are longer than the dialog labels, such as LSQK, "落实情况：" there and "反馈措施落实情况"
    // here. The column name is what ties the two together.
    r.grid = {{"BMMC", "部门"},         {"KHRQ", "考核日期", false, kDay}, {"ZDMC", "制度名称"},
              {"KHRY", "考核人员"},     {"KHBM", "考核部门"},              {"ZXQK", "制度执行情况"},
              {"LSQK", "反馈措施落实情况"}, {"CZWT", "主要存在问题"},      {"ZGCS", "整改措施"},
              {"KHJL", "考核结论"},     {"CZY", "操作员"}};
    r.required = {{"BMBM", "部门", Rule::Selected}, {"ZDMC", "制度名称"}};
    return r;
}

} // namespace Gsp
