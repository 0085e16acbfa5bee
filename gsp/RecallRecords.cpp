// The drug recall record (药品召回记录, a maker or supplier calls a batch back) and its twin, the
// drug retrieval record (药品追回记录, the business calls back what it sold). They differ in the
// table, the word 召/追 of their captions, the company column and that only a recall must name
// its company.
#include "GspRecords.h"

namespace Gsp {

namespace {

// Both variants share one body, so a field, grid column or rule added here reaches recall and
// retrieval alike. Whatever differs is settled from the flag in the locals word and company and in
// member, with one further test at the required list.
Record recall(bool retrieval)
{
    const QString word = retrieval ? QStringLiteral("追") : QStringLiteral("召");
    // Puts the variant's character between two caption halves: w("药品", "回记录") gives 药品召回记录 for a
    // recall and 药品追回记录 for a retrieval. An empty first half, as in w("", "回日期："), starts the
    // caption with that character.
    const auto w = [&word](const char *before, const char *after) {
        return QString::fromUtf8(before) + word + QString::fromUtf8(after);
    };
    const QString company = retrieval ? QStringLiteral("DWMC") : QStringLiteral("ZHQY");
    Record r;
    // The table, menu and condition keys derive from this name: a recall uses GSP_YPZHJL and a
    // retrieval GSP_YPZHJL2, while the report key stays without the prefix.
    r.member = retrieval ? QStringLiteral("YPZHJL2") : QStringLiteral("YPZHJL");
    r.table = QStringLiteral("GSP_") + r.member;
    r.caption = w("药品", "回记录");
    r.menuItem = r.table;
    r.reportKey = r.member;
    r.conditionsKey = r.table;
    r.periodColumn = QStringLiteral("ZHRQ");
    r.periodLabel = w("", "回日期：");
    // In each pair the record's column comes first and the drug table's second, so YPBM is taken
    // from BM. The first names must also stand in the field list below.
    r.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"},     {"BZGG", "BZGG"}, {"PZWH", "PZWH"},
                     {"SCCJ", "SCCJ"}, {"TYMC", "TYMC"}, {"JLDW", "JLDW"}};
    r.fields = {
        {.name = "YPBM", .label = "药品编码："},
        {.name = "TYMC", .label = "通用名称："},
        {.name = "YPMC", .label = "药品名称："},
        {.name = "BZGG", .label = "包装规格："},
        {.name = "PZWH", .label = "批准文号："},
        {.name = "SCCJ", .label = "生产厂家："},
        {.name = "SL", .label = w("", "回数量："), .kind = FieldKind::Number},
        {.name = "JLDW", .label = "单    位："},
        {.name = "YXQZ", .label = "有效期至：", .kind = FieldKind::Date},
        {.name = "SCPH", .label = "生产批号："},
        {.name = "ZHRQ", .label = w("", "回日期："), .kind = FieldKind::Date},
        {.name = company, .label = w("", "回企业：")},
        {.name = "ZHYY", .label = w("", "回原因：")},
        {.name = "WZHSL", .label = w("未", "回数量："), .kind = FieldKind::Number},
        {.name = "WZHYY", .label = w("未", "回原因：")},
        {.name = "XSSL", .label = "销售数量：", .kind = FieldKind::Number},
        {.name = "XSRQ", .label = "销售日期："}, // typed text, not a date
        {.name = "GMR", .label = "购 买 人："},
        {.name = "SFZCYLSG", .label = "是否造成医疗事故：", .kind = FieldKind::Choice, .choices = {"否", "是"},
         .initial = QStringLiteral("否")},
    };
    // The department name BMMC and the operator CZY are listed here although the dialog fields do
    // not include them. The company column uses the same variable as the field above, so both
    // follow the variant.
    r.grid = {{"BMMC", "部门"},
              {"ZHRQ", w("", "回日期"), false, "yyyy-MM-dd"},
              {"YPBM", "药品编码"},
              {"YPMC", "药品名称"},
              {"TYMC", "通用名称"},
              {"BZGG", "包装规格"},
              {"PZWH", "批准文号"},
              {"SCCJ", "生产厂家"},
              {"SCPH", "生产批号"},
              {"YXQZ", "有效期", false, "yyyy-MM-dd"},
              {"JLDW", "单位"},
              {"SL", w("", "回数量"), false, "0.00"},
              {company, w("", "回企业")},
              {"ZHYY", w("", "回原因")},
              {"WZHSL", w("未", "回数量"), false, "0.00"},
              {"WZHYY", w("未", "回原因")},
              {"XSSL", "销售数量", false, "0.00"},
              {"XSRQ", "销售日期"},
              {"GMR", "购买人"},
              {"SFZCYLSG", "是否造成医疗事故"},
              {"CZY", "操作员"}};
    r.required = {{"BMBM", "部门", Rule::Selected},
                  {"YPBM", "药品编码"},
                  {"YPMC", "药品名称"},
                  {"TYMC", "通用名称"},
                  {"BZGG", "包装规格"},
                  {"PZWH", "批准文号"},
                  {"SL", w("", "回数量"), Rule::NotZero}};
    // Added between the fixed rules and the reason so that the company keeps its place: a recall
    // ends with SL, ZHQY, ZHYY, a retrieval with SL, ZHYY.
    if (!retrieval)
        r.required.push_back({company, w("", "回企业")});
    r.required.push_back({"ZHYY", w("", "回原因")});
    return r;
}

} // namespace

Record DrugRecall() { return recall(false); }
Record DrugRetrieval() { return recall(true); }

} // namespace Gsp
