// The staff training plan (员工培训计划一览表) and the training record of each employee
// (员工培训记录, found by the whole name typed in the filter bar).
#include "GspRecords.h"

namespace Gsp {

namespace {
const QString kDay = QStringLiteral("yyyy-MM-dd");

// Both are listed by their training time, without conditions.
Record training(const char *member, const char *caption)
{
    // Everything the two records share is set here, and the callers add fields, grid and rules.
    // The member decides the names: YGPXJL gives the table and menu item GSP_YGPXJL and the report
    // key YGPXJL.
    Record r;
    r.member = QLatin1String(member);
    r.table = QStringLiteral("GSP_") + r.member;
    r.caption = QString::fromUtf8(caption);
    r.menuItem = r.table;
    r.reportKey = r.member;
    r.editCaption = QStringLiteral("编辑[&E]");
    // Since the period filter works on this column, both records must keep a PXSJ field and table
    // column.
    r.periodColumn = QStringLiteral("PXSJ");
    r.periodLabel = QStringLiteral("培训时间：");
    return r;
}
} // namespace

Record TrainingPlan()
{
    Record r = training("YGPXJHYLB", "员工培训计划一览表");
    // The assessment method offers two choices but sets no initial value and is not marked fixed,
    // unlike the sex field of the training record.
    r.fields = {
        {.name = "PXNR", .label = "培训内容："},
        {.name = "PXFS", .label = "培训方式："},
        {.name = "PXSJ", .label = "培训时间：", .kind = FieldKind::Date},
        {.name = "PXDX", .label = "培训对象："},
        {.name = "SKR", .label = "授 课 人："},
        {.name = "KHFS", .label = "考核方式：", .kind = FieldKind::Choice, .choices = {"口试", "面试"}},
        {.name = "BZ", .label = "备    注："},
    };
    r.grid = {{"BMMC", "部门"},     {"PXNR", "培训内容"}, {"PXFS", "培训方式"},
              {"PXSJ", "培训时间", false, kDay}, {"PXDX", "培训对象"}, {"SKR", "授课人"},
              {"KHFS", "考核方式"}, {"BZ", "备注"},       {"CZY", "操作员"}};
    // The department is not among the fields above, yet it is checked here under its code BMBM,
    // while the grid shows its name BMMC.
    r.required = {{"BMBM", "部门", Rule::Selected}, {"PXNR", "培训内容"}};
    return r;
}

Record TrainingRecord()
{
    Record r = training("YGPXJL", "员工培训记录");
    // The match is on equality, so typing just the first character of a name finds nothing.
    r.filters = {{.name = "Edit_XM", .label = "姓名：", .column = "XM", .match = ListFilter::Match::Equals}};
    // The initial value of XB has to be one of its choices. NL and KSCJ are not declared as
    // numbers and take the same default kind as the name.
    r.fields = {
        {.name = "XM", .label = "姓    名："},
        {.name = "XB", .label = "性    别：", .kind = FieldKind::Choice, .choices = {"男", "女"}, .fixed = true,
         .initial = QStringLiteral("男")},
        {.name = "NL", .label = "年    龄："},
        {.name = "JSZC", .label = "技术职称："},
        {.name = "KSCJ", .label = "考试成绩："},
        {.name = "SKR", .label = "授 课 人："},
        {.name = "PXXS", .label = "培训形式："},
        {.name = "PXNR", .label = "培训内容："},
        {.name = "PXSJ", .label = "培训时间：", .kind = FieldKind::Date},
        {.name = "PXDW", .label = "培训单位："},
    };
    // BMMC and CZY appear in the list without being dialog fields; the other columns mirror the
    // fields in the same order.
    r.grid = {{"BMMC", "部门"},     {"XM", "姓名"},       {"XB", "性别"},     {"NL", "年龄"},
              {"JSZC", "技术职称"}, {"KSCJ", "考试成绩"}, {"SKR", "授课人"},  {"PXXS", "培训形式"},
              {"PXNR", "培训内容"}, {"PXSJ", "培训时间", false, kDay},       {"PXDW", "培训单位"},
              {"CZY", "操作员"}};
    r.required = {{"BMBM", "部门", Rule::Selected}, {"XM", "姓名"}};
    return r;
}

} // namespace Gsp
