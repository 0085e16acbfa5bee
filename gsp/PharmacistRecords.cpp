// The pharmacist register of each department (药师信息) and the on-duty service record (药师在岗服务
// 记录), one row per arrival at or departure from the post; a service row takes the pharmacist's
// sex, age and identity number from the register by the name chosen.
#include "GspRecords.h"

#include "DataModule.h"
#include "GspEditor.h"

namespace Gsp {

namespace {
const Field kSex = {.name = "XB", .label = "性    别：", .kind = FieldKind::Choice, .choices = {"男", "女"},
                    .fixed = true, .initial = QStringLiteral("男")};
} // namespace

Record Pharmacists()
{
    Record r = MemberRecord("YSXX", "药师信息表", "药师信息", "", ""); // no period
    r.fields = {
        {.name = "XM", .label = "姓    名："},
        kSex,
        {.name = "NL", .label = "年    龄："},
        {.name = "SFZH", .label = "身份证号："},
        {.name = "ZYZG", .label = "职业资格：", .kind = FieldKind::Choice,
         .choices = {"执业药师", "临床执业、助理医师", "口腔执业药师", "中医师"}},
        {.name = "ZSBH", .label = "证书编号："},
        {.name = "YXQ", .label = "有 效 期：", .kind = FieldKind::Date},
        {.name = "SFGP", .label = "是否挂牌：", .kind = FieldKind::Choice, .choices = {"是", "否"},
         .initial = QStringLiteral("是")},
    };
    r.grid = {{"BMMC", "部门"},     {"XM", "姓名"},       {"XB", "性别"},
              {"NL", "年龄"},       {"SFZH", "身份证号"}, {"ZYZG", "职业资格"},
              {"ZSBH", "证书编号"}, {"YXQ", "有效期", false, "yyyy-MM-dd"},
              {"SFGP", "是否挂牌"}, {"CZY", "操作员"}};
    r.required = {{"BMBM", "部门", Rule::Selected}, {"XM", "姓名"}, {"SFZH", "身份证号"}, {"ZYZG", "职业资格"}};
    // A certificate proposed for a new pharmacist is valid for a year from the working date.
    r.hooks.newRow = [](GspEditor &e) {
        const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
        e.setValue(QStringLiteral("YXQ"), QDateTime(work.addDays(365), QTime(0, 0)));
    };
    return r;
}

Record PharmacistService()
{
    Record r = MemberRecord("YSZGFWJL", "药师在岗服务记录", "药师在岗服务记录", "FWSJ", "日期范围：");
    r.printsTimes = true; // the print's period and its variables carry the whole days' times
    r.fields = {
        {.name = "XM", .label = "药师姓名：", .remembered = true, .remembersFrom = "GSP_YSXX"},
        {.name = "XB", .label = kSex.label, .kind = FieldKind::Choice, .choices = kSex.choices, .fixed = true},
        {.name = "NL", .label = "年    龄："},
        {.name = "SFZH", .label = "身份证号："},
        {.name = "FWSJ", .label = "服务时间：", .kind = FieldKind::DateTime},
        {.name = "FWLX", .label = "服务类型：", .kind = FieldKind::Choice, .choices = {"到岗", "离岗"},
         .initial = QStringLiteral("到岗")},
    };
    r.grid = {{"BMMC", "部门"},     {"XM", "姓名"}, {"XB", "性别"}, {"NL", "年龄"}, {"SFZH", "身份证号"},
              {"FWSJ", "服务时间", false, "yyyy-MM-dd HH:mm:ss"}, {"FWLX", "服务类型"}, {"CZY", "操作员"}};
    r.required = {{"BMBM", "部门", Rule::Selected}, {"XM", "药师姓名"}, {"FWLX", "服务类型"}};
    // The name chosen brings the register's details of the first pharmacist of that name; a name
    // not in the register clears them.
    r.hooks.changed = [](GspEditor &e, const QString &field) {
        if (field != QLatin1String("XM"))
            return;
        const Db::Row row = e.connection().first(QStringLiteral("select XB,NL,SFZH from GSP_YSXX where XM=? order by ID"),
                                               {e.text(QStringLiteral("XM"))});
        for (const char *column : {"XB", "NL", "SFZH"})
            e.setValue(QLatin1String(column), row.count() > 0 ? row.value(QLatin1String(column)) : QVariant());
    };
    return r;
}

} // namespace Gsp
