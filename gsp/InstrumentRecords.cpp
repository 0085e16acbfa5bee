// The ledger of measuring instruments (计量器具台账) with the verifications of the instrument in
// the current row beside it, and the period list of all verifications (计量器具检定记录). A
// verification has no department of its own: it is its instrument's, chosen in the dialog among
// the department's instruments and stored by the instrument's ID, so that two instruments of one
// number stay apart.
#include "GspRecords.h"

namespace Gsp {

namespace {
const std::vector<GridColumn> kVerificationColumns = {
    {"JDRQ", "检定日期", false, "yyyy/MM/dd"}, {"YSJLH", "原始记录编号"}, {"JXJJ", "检修简介"},
    {"JXJL", "检修结论"}, {"JYY", "检验员"}, {"CZY", "操作员"}};

std::vector<ListFilter> instrumentFilters(const QString &alias)
{
    return {{.name = "Edit_QJBH", .label = "器具编号：", .column = alias + "QJBH"},
            {.name = "Edit_QJMC", .label = "器具名称：", .column = alias + "QJMC"}};
}

// The verification and its dialog, as the ledger's detail page or the period list.
Record verification()
{
    Record r;
    r.member = QStringLiteral("JLQJJDJL");
    r.table = QStringLiteral("GSP_JLQJJDJL");
    r.caption = QStringLiteral("计量器具检定记录");
    r.editCaption = QStringLiteral("编辑[&E]");
    r.storesDepartment = false;
    r.fields = {
        {.name = "QJID", .label = "器具编号：", .kind = FieldKind::Master, .master = "GSP_JLQJ", .masterNumber = "QJBH",
         .masterShows = {"QJMC", "XHGG", "SCCJ"}},
        {.name = "QJMC", .label = "器具名称：", .readOnly = true, .stored = false},
        {.name = "XHGG", .label = "型号规格：", .readOnly = true, .stored = false},
        {.name = "SCCJ", .label = "生产厂家：", .readOnly = true, .stored = false},
        {.name = "JDRQ", .label = "检定日期：", .kind = FieldKind::Date},
        {.name = "YSJLH", .label = "原始记录编号："},
        {.name = "JXJJ", .label = "检修简介："},
        {.name = "JXJL", .label = "检修结论："},
        {.name = "JYY", .label = "检 验 员：", .kind = FieldKind::Employee, .post = "库管岗"},
    };
    r.required = {{"BMBM", "部门", Rule::Selected}, {"QJID", "器具", Rule::Selected}};
    r.departmentNameBox = true;
    r.grid = kVerificationColumns;
    return r;
}
} // namespace

Record Instruments()
{
    Record r;
    r.member = QStringLiteral("JLQJ");
    r.table = QStringLiteral("GSP_JLQJ");
    r.caption = QStringLiteral("计量器具台账");
    r.dialogCaption = QStringLiteral("计量器具");
    r.menuItem = r.table;
    r.reportKey = QStringLiteral("JLQJTZ");
    r.editCaption = QStringLiteral("编辑[&E]");
    r.filters = instrumentFilters({});
    r.fields = {
        {.name = "QJBH", .label = "器具编号："},
        {.name = "QJMC", .label = "器具名称："},
        {.name = "XHGG", .label = "型号规格："},
        {.name = "SCCJ", .label = "生产厂家："},
        {.name = "CLFW", .label = "测量范围："},
        {.name = "ZQDDJ", .label = "准确度等级："},
        {.name = "FDZ", .label = "分 度 值："},
        {.name = "JDZQ", .label = "检定周期："},
        {.name = "JDDW", .label = "检定单位："},
    };
    r.grid = {{"BMMC", "部门"},       {"QJBH", "器具编号"},   {"QJMC", "器具名称"}, {"XHGG", "型号规格"},
              {"SCCJ", "生产厂家"},   {"CLFW", "测量范围"},   {"FDZ", "分度值"},    {"ZQDDJ", "准确度等级"},
              {"JDZQ", "检定周期"},   {"JDDW", "检定单位"},   {"CZY", "操作员"}};
    r.required = {{"BMBM", "部门", Rule::Selected}, {"QJBH", "器具编号"}, {"QJMC", "器具名称"}};
    r.dialogDepartmentLabel = QStringLiteral("使用部门：");
    r.departmentNameBox = true;
    r.detailsBeside = true; // the verifications of the instrument at the ledger's right edge
    Record page = verification();
    page.listDepartments = false; // the page is the current instrument's
    r.details = {{.title = "计量器具检定记录", .masterColumn = "QJID", .record = std::make_shared<const Record>(page)}};
    return r;
}

Record InstrumentVerifications()
{
    Record r = verification();
    r.menuItem = QStringLiteral("GSP_JLQJJDJL");
    r.reportKey = QStringLiteral("JLQJJDJL");
    r.periodColumn = QStringLiteral("M.JDRQ");
    r.periodLabel = QStringLiteral("检定日期：");
    r.periodStart = PeriodStart::MonthStart;
    r.listSelect = QStringLiteral(
        "select Z.BMMC,Z.QJBH,Z.QJMC,Z.XHGG,Z.SCCJ,M.* from GSP_JLQJ Z,GSP_JLQJJDJL M where Z.ID=M.QJID");
    r.departmentColumn = QStringLiteral("Z.BMBM");
    r.orderBy = QStringLiteral("M.ID");
    r.filters = instrumentFilters(QStringLiteral("Z."));
    r.grid = {{"JDRQ", "检定日期", false, "yyyy/MM/dd"},
              {"BMMC", "部门"},
              {"QJBH", "器具编号"},
              {"QJMC", "器具名称"},
              {"XHGG", "型号规格"},
              {"SCCJ", "生产厂家"},
              {"YSJLH", "原始记录编号"},
              {"JXJJ", "检修简介"},
              {"JXJL", "检修结论"},
              {"JYY", "检验员"},
              {"CZY", "操作员"}};
    r.printsPeriod = false; // its prints know the department only
    return r;
}

} // namespace Gsp
