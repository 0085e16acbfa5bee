// The equipment ledger (设备台账) with the use records (设备使用记录) and the inspection and
// maintenance records (设备检修维护记录) of the equipment in the current row beneath it, and the
// period lists of both records. A record has no department of its own: it is its equipment's,
// chosen in the dialog among the department's equipment and stored by the equipment's ID.
#include "GspRecords.h"

namespace Gsp {

namespace {
// The alias goes in front of the column names: "T." gives T.SBBH for the lists that join the
// equipment table, an empty one gives plain SBBH for the ledger itself.
std::vector<ListFilter> equipmentFilters(const QString &alias)
{
    return {{.name = "Edit1", .label = "设备编号：", .column = alias + "SBBH"},
            {.name = "Edit2", .label = "设备名称：", .column = alias + "SBMC"}};
}

const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kMoment = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A record of the equipment, with its dialog; `own` are its own fields after the equipment's.
Record equipmentRecord(const char *member, const char *caption, const char *period, const char *periodLabel,
                       const std::vector<Field> &own)
{
    Record r;
    r.member = QLatin1String(member);
    // The table name follows from the member: SBSYJL gives GSP_SBSYJL. recordList takes the menu
    // item from this name and the report key from the member.
    r.table = QStringLiteral("GSP_") + r.member;
    r.caption = QString::fromUtf8(caption);
    r.editCaption = QStringLiteral("编辑[&E]");
    // The row holds no department; recordList gets it by joining GSP_SBXX through SBID.
    r.storesDepartment = false;
    // SBID stores the ID of the chosen GSP_SBXX row and is labelled as its number, SBBH. The
    // columns in masterShows are the read-only fields that follow; they are not stored, as they
    // belong to the equipment. Keep the names equal in both places.
    r.fields = {
        {.name = "SBID", .label = "设备编号：", .kind = FieldKind::Master, .master = "GSP_SBXX", .masterNumber = "SBBH",
         .masterShows = {"SBMC", "XHGG", "SCCJ", "PZDD"}},
        {.name = "SBMC", .label = "设备名称：", .readOnly = true, .stored = false},
        {.name = "XHGG", .label = "型号规格：", .readOnly = true, .stored = false},
        {.name = "SCCJ", .label = "生产厂家：", .readOnly = true, .stored = false},
        {.name = "PZDD", .label = "配置地点：", .readOnly = true, .stored = false},
        {.name = QLatin1String(period), .label = QString::fromUtf8(periodLabel), .kind = FieldKind::Date},
    };
    r.fields.insert(r.fields.end(), own.begin(), own.end());
    // The department is required although it is not stored, since the equipment is chosen among
    // that department's.
    r.required = {{"BMBM", "部门", Rule::Selected}, {"SBID", "设备", Rule::Selected}};
    r.departmentNameBox = true;
    return r;
}

Record useRecord()
{
    const Field keeper = {.name = "CZR", .label = "操 作 人：", .kind = FieldKind::Employee, .post = "库管岗"};
    Record r = equipmentRecord("SBSYJL", "设备使用记录", "JLRQ", "记录日期：",
                               {{.name = "KSSJ", .label = "开始时间：", .kind = FieldKind::DateTime},
                                {.name = "TZSJ", .label = "停止时间：", .kind = FieldKind::DateTime},
                                {.name = "SYYY", .label = "使用原因："},
                                {.name = "YZQK", .label = "运转情况："},
                                keeper,
                                {.name = "BZ", .label = "备    注："}});
    // These columns serve the page under the ledger, where the equipment is already known;
    // recordList replaces them with a grid that names the equipment.
    r.grid = {{"JLRQ", "记录日期", false, kDay}, {"KSSJ", "开始时间", false, kMoment}, {"TZSJ", "停止时间", false, kMoment},
              {"SYYY", "使用原因"}, {"YZQK", "运转情况"}, {"CZR", "操作人"}, {"BZ", "备注"}};
    return r;
}

Record maintenanceRecord()
{
    Record r = equipmentRecord("SBJXWHJL", "设备检修维护记录", "WXRQ", "维修日期：",
                               {{.name = "WXYY", .label = "维修原因："},
                                {.name = "WXNR", .label = "维修内容："},
                                {.name = "WXJG", .label = "维修结果："},
                                {.name = "WXR", .label = "维 修 人：", .kind = FieldKind::Employee, .post = "库管岗"},
                                {.name = "FCR", .label = "复 查 人：", .kind = FieldKind::Employee, .post = "库管岗"},
                                {.name = "BZ", .label = "备    注："}});
    r.grid = {{"WXRQ", "维修日期", false, kDay}, {"WXYY", "维修原因"}, {"WXNR", "维修内容"}, {"WXJG", "维修结果"},
              {"WXR", "维修人"}, {"FCR", "复查人"}, {"CZY", "操作员"}, {"BZ", "备注"}};
    return r;
}

// The period list of a record: its rows joined to their equipment.
Record recordList(Record r, const char *period, std::vector<GridColumn> grid)
{
    r.menuItem = r.table;
    r.reportKey = r.member;
    r.periodColumn = QStringLiteral("S.") + QLatin1String(period);
    // The period must name one of the record's fields, since the label is read straight from the
    // field found: JLRQ gives "记录日期：".
    r.periodLabel = r.field(QLatin1String(period))->label;
    r.periodStart = PeriodStart::MonthStart;
    // The join is an inner one: a record whose SBID matches no equipment does not appear. T.ID is
    // left out of the columns, so the ID in a result row is the record's own.
    r.listSelect = QStringLiteral("select T.BMMC,T.SBBH,T.SBMC,T.XHGG,T.SCCJ,T.PZDD,S.* from GSP_SBXX T,") + r.table
                   + QStringLiteral(" S where T.ID=S.SBID");
    // The department is the equipment's present one, so moving equipment to another department
    // takes its earlier records along.
    r.departmentColumn = QStringLiteral("T.BMBM");
    r.orderBy = QStringLiteral("S.ID");
    r.filters = equipmentFilters(QStringLiteral("T."));
    r.grid = std::move(grid);
    r.printsPeriod = false; // its prints know the department only
    return r;
}

// The ledger's details hold their record as const, so whatever differs for a page must be set
// before the wrapping, as listDepartments is.
std::shared_ptr<const Record> page(Record r)
{
    r.listDepartments = false; // the page is the current equipment's
    return std::make_shared<const Record>(std::move(r));
}
} // namespace

Record Equipment()
{
    Record r;
    r.member = QStringLiteral("SBXX");
    r.table = QStringLiteral("GSP_SBXX");
    r.caption = QStringLiteral("设备台账");
    r.dialogCaption = QStringLiteral("设备信息");
    r.menuItem = r.table;
    r.reportKey = QStringLiteral("SBTZ");
    r.editCaption = QStringLiteral("编辑[&E]");
    r.filters = equipmentFilters({});
    // The statuses after 全部 are the same texts as the choices of the SYZT field below. A status
    // added there must be added here too, or the filter cannot pick it out.
    r.filters.push_back({.name = "ComboBox1", .label = "使用状态：", .column = "SYZT",
                         .choices = {"全部", "使用中", "未使用", "不需用"}});
    r.fields = {
        {.name = "SBBH", .label = "设备编号："},
        {.name = "SBMC", .label = "设备名称："},
        {.name = "XHGG", .label = "型号规格："},
        {.name = "SCCJ", .label = "生产厂家："},
        {.name = "GZRQ", .label = "购置日期："}, // typed text, not a date
        {.name = "QYRQ", .label = "启用日期："},
        {.name = "PZDD", .label = "配置地点："},
        {.name = "SBYT", .label = "设备用途："},
        {.name = "GZJG", .label = "购置价格："},
        {.name = "FZR", .label = "负 责 人："},
        {.name = "SYZT", .label = "使用状态：", .kind = FieldKind::Choice, .choices = {"使用中", "未使用", "不需用"},
         .fixed = true, .initial = QStringLiteral("使用中")},
        {.name = "BZ", .label = "备    注："},
    };
    r.grid = {{"BMMC", "部门"},     {"SBBH", "设备编号"}, {"SBMC", "设备名称"}, {"XHGG", "型号规格"},
              {"SCCJ", "生产厂家"}, {"GZJG", "购置价格"}, {"GZRQ", "购置日期"}, {"QYRQ", "启用日期"},
              {"PZDD", "配置地点"}, {"SBYT", "设备用途"}, {"SYZT", "使用状态"}, {"FZR", "负责人"},
              {"CZY", "操作员"},    {"BZ", "备注"}};
    r.required = {{"BMBM", "部门", Rule::Selected}, {"SBBH", "设备编号"}, {"SBMC", "设备名称"}};
    // Each page is tied to the current ledger row by SBID. The records go in without recordList,
    // so they keep their short grids and have no join, period or filters.
    r.details = {{.title = "设备使用记录", .masterColumn = "SBID", .record = page(useRecord())},
                 {.title = "设备检修维护记录", .masterColumn = "SBID", .record = page(maintenanceRecord())}};
    return r;
}

// Starts from the same record as the ledger's page, so a field changed in useRecord changes in
// both places.
Record EquipmentUse()
{
    // BMMC, SBBH, SBMC, XHGG, SCCJ and PZDD come from the equipment side of the join, the other
    // columns from S.*; a column added here must be in one of them.
    return recordList(useRecord(), "JLRQ",
                      {{"JLRQ", "记录日期", false, kDay}, {"BMMC", "部门"}, {"SBBH", "设备编号"}, {"SBMC", "设备名称"},
                       {"KSSJ", "开始时间", false, kMoment}, {"TZSJ", "停止时间", false, kMoment}, {"SYYY", "使用原因"},
                       {"YZQK", "运转情况"}, {"CZR", "操作人"}, {"XHGG", "型号规格"}, {"SCCJ", "生产厂家"},
                       {"PZDD", "配置地点"}, {"CZY", "操作员"}, {"BZ", "备注"}});
}

Record EquipmentMaintenance()
{
    // WXRQ must stay the date column that maintenanceRecord uses, because the period and its label
    // both depend on it.
    return recordList(maintenanceRecord(), "WXRQ",
                      {{"WXRQ", "维修日期", false, kDay}, {"BMMC", "部门"}, {"SBBH", "设备编号"}, {"SBMC", "设备名称"},
                       {"WXYY", "维修原因"}, {"WXNR", "维修内容"}, {"WXJG", "维修结果"}, {"WXR", "维修人"},
                       {"FCR", "复查人"}, {"XHGG", "型号规格"}, {"SCCJ", "生产厂家"}, {"PZDD", "配置地点"},
                       {"CZY", "操作员"}, {"BZ", "备注"}});
}

} // namespace Gsp
