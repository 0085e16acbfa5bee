// The transport registers: the carriers (承运单位) with their licences, and the drivers and
// vehicles of each carrier. Lists without period and department, narrowed in memory by the
// filter box; the drivers' and vehicles' lists join their carrier, so one whose carrier was
// deleted is no longer listed (its row stays).
#include "GspRecords.h"

namespace Gsp {

namespace {

// Builds what the three registers share from the member name: "CYDW" gives the table GSP_CYDW, the
// menu item GSP_CYDW_List and the report key CYDW. Renaming a member therefore changes all of
// them. The member name is plain ASCII; the captions are UTF-8.
Record transport(const char *member, const char *caption, const char *dialogCaption)
{
    Record r;
    r.member = QLatin1String(member);
    r.table = QStringLiteral("GSP_") + r.member;
    r.caption = QString::fromUtf8(caption);
    r.dialogCaption = QString::fromUtf8(dialogCaption);
    r.menuItem = r.table + QStringLiteral("_List");
    r.reportKey = r.member;
    r.editCaption = QStringLiteral("编辑[&E]");
    r.departments = false;
    return r;
}

// The carrier box of the drivers' and vehicles' lists, with 全部.
ListFilter carrierFilter()
{
    // The column is written with the alias C, so this filter fits only a list whose select names
    // GSP_CYDW as C, as those of the drivers and vehicles do.
    return {.name = "DBLookupComboboxEh_DW", .label = "承运单位：", .column = "C.ID", .match = ListFilter::Match::Carrier};
}

// Shared by the three grids and appended after their own columns, so these two stand last in each.
const std::vector<GridColumn> kSigned = {{"CZY", "操作员", true}, {"SHR", "审核人", true}};

} // namespace

// The carriers themselves: the other two registers store a carrier's ID in DWID and take DWMC from
// here through their join. This list needs no join and so sets no select of its own.
Record Carriers()
{
    Record r = transport("CYDW", "承运单位管理", "承运单位");
    r.fields = {
        {.name = "DWMC", .label = "单位名称："},
        {.name = "FZR", .label = "负责人："},
        {.name = "DH", .label = "电话："},
        {.name = "DZ", .label = "地址："},
        {.name = "YSJYXKZ", .label = "运输经营许可证："},
        {.name = "YSFWXYBH", .label = "运输服务协议编号："},
        {.name = "SWDJZ", .label = "税务登记证："},
        {.name = "YYZZ", .label = "营业执照："},
        {.name = "ZZJGDMZ", .label = "组织机构代码证："},
        {.name = "TSYPYSZZ", .label = "特殊药品运输资质："},
        {.name = "BZ", .label = "备注：", .kind = FieldKind::Memo},
    };
    r.grid = {{"DWMC", "单位名称"},         {"FZR", "负责人", true},
              {"DH", "电话"},               {"DZ", "地址"},
              {"YSJYXKZ", "运输经营许可证"}, {"YSFWXYBH", "运输服务协议编号"},
              {"SWDJZ", "税务登记证"},       {"YYZZ", "营业执照"},
              {"ZZJGDMZ", "组织机构代码证"}, {"TSYPYSZZ", "特殊药品运输资质"},
              {"BZ", "备注"}};
    r.grid.insert(r.grid.end(), kSigned.begin(), kSigned.end());
    // The box names DWMC first and then its further columns; they are all columns of this list's
    // grid.
    r.filterBox = {"DWMC", {"DZ", "DH", "FZR"}};
    r.required = {{"DWMC", "单位名称"}};
    return r;
}

Record Drivers()
{
    Record r = transport("SJXX", "司机信息管理", "司机信息");
    // DWMC is the carrier's and everything else comes from the driver's row, so the ID in the
    // result is the driver's.
    r.listSelect = QStringLiteral("select C.DWMC,S.* from GSP_SJXX S,GSP_CYDW C where S.DWID=C.ID");
    // The alias is needed because both joined tables have an ID; a bare "ID" would be ambiguous in
    // the order clause.
    r.orderBy = QStringLiteral("S.ID");
    r.filters = {carrierFilter()};
    r.fields = {
        {.name = "DWID", .label = "承运单位：", .kind = FieldKind::Carrier},
        {.name = "XM", .label = "司机姓名："},
        {.name = "XB", .label = "性    别：", .kind = FieldKind::Choice, .choices = {"男", "女"}, .fixed = true,
         .initial = QStringLiteral("男")},
        {.name = "SFZH", .label = "身份证号："},
        {.name = "JSZH", .label = "驾驶证号："},
        {.name = "JKZK", .label = "健康状况："},
        {.name = "PXQK", .label = "培训情况："},
        {.name = "BZ", .label = "备注：", .kind = FieldKind::Memo},
    };
    r.grid = {{"DWMC", "承运单位"}, {"XM", "司机姓名", true}, {"XB", "司机性别"}, {"SFZH", "身份证号"},
              {"JSZH", "驾驶证号"}, {"JKZK", "健康状况"},      {"PXQK", "培训情况"}, {"BZ", "备注"}};
    r.grid.insert(r.grid.end(), kSigned.begin(), kSigned.end());
    r.filterBox = {"XM", {"XB", "SFZH", "JSZH"}};
    // DWID is picked from a list and not typed, hence the Selected rule; the name uses the
    // ordinary one.
    r.required = {{"DWID", "承运单位", Rule::Selected}, {"XM", "司机姓名"}};
    return r;
}

// Built like the drivers' register, with L as the alias of the vehicle table. The vehicle's name
// and its number plate are both required, besides the carrier.
Record Vehicles()
{
    Record r = transport("CLXX", "车辆信息管理", "车辆信息");
    r.listSelect = QStringLiteral("select C.DWMC,L.* from GSP_CLXX L,GSP_CYDW C where L.DWID=C.ID");
    r.orderBy = QStringLiteral("L.ID");
    r.filters = {carrierFilter()};
    r.fields = {
        {.name = "DWID", .label = "承运单位：", .kind = FieldKind::Carrier},
        {.name = "CLMC", .label = "车辆名称："},
        {.name = "CPH", .label = "车牌号："},
        {.name = "CLLX", .label = "车辆类型："},
        {.name = "CLZK", .label = "车况："},
        {.name = "BXQK", .label = "保险情况："},
        {.name = "BZ", .label = "备注：", .kind = FieldKind::Memo},
    };
    r.grid = {{"DWMC", "承运单位"}, {"CLMC", "车辆名称", true}, {"CPH", "车牌号"}, {"CLLX", "车辆类型"},
              {"CLZK", "车辆状况"}, {"BXQK", "保险情况"},       {"BZ", "备注"}};
    r.grid.insert(r.grid.end(), kSigned.begin(), kSigned.end());
    r.filterBox = {"CLMC", {"CPH", "CLLX", "CLZK", "BXQK"}};
    r.required = {{"DWID", "承运单位", Rule::Selected}, {"CLMC", "车辆名称"}, {"CPH", "车牌号"}};
    return r;
}

} // namespace Gsp
