// The monthly temperature and humidity sheet (温湿度记录表): a department's month in the layout of
// the paper sheet, a line per day with a morning and an afternoon half, edited in the list's own
// grid and saved as a whole. A reading entered in a half fills that half's recorder once.
#include "GspRecords.h"

namespace Gsp {

namespace {
// The fifteen columns of a half ("SW_" morning, "XW_" afternoon) under its title.
void half(std::vector<GridColumn> &grid, QStringList &flags, const QString &prefix, const QString &title)
{
    const auto add = [&](const char *column, const char *subtitle) {
        grid.push_back({prefix + QLatin1String(column), title + QLatin1Char('|') + QString::fromUtf8(subtitle)});
    };
    add("JLSJ", "记录时间");
    add("TQZK", "天气状况");
    grid.back().choices = {"阴", "晴", "雨", "雪"};
    add("KN_WD", "库内|温度℃");
    add("KN_SD", "库内|相对湿度%");
    add("KW_WD", "库外|温度℃");
    add("KW_SD", "库外|相对湿度%");
    const char *const measures[][2] = {{"CS_TF", "通风"}, {"CS_PQ", "排气"}, {"CS_XS", "吸湿"}, {"CS_JW", "降温"}, {"CS_SW", "升温"}};
    for (const auto &m : measures) {
        add(m[0], (std::string("采取措施(库内)|") + m[1]).c_str());
        flags << prefix + QLatin1String(m[0]);
    }
    add("XG_JLSJ", "采取措施后|记录时间");
    add("XG_WD", "采取措施后|温度℃");
    add("XG_SD", "采取措施后|相对湿度%");
    add("JLR", "记录人");
}
} // namespace

Record TemperatureSheet()
{
    Record r;
    r.member = QStringLiteral("WSDJLB");
    r.table = QStringLiteral("GSP_WSDJLB");
    r.caption = QStringLiteral("温湿度记录表");
    r.menuItem = r.table;
    r.reportKey = r.member;
    r.orderBy = QStringLiteral("R");
    r.grid = {{.name = "R", .title = "日期", .readOnly = true}};
    half(r.grid, r.sheet.flags, QStringLiteral("SW_"), QStringLiteral("上午"));
    half(r.grid, r.sheet.flags, QStringLiteral("XW_"), QStringLiteral("下午"));
    // The morning's time of reading alone names no recorder; the afternoon's does.
    r.sheet.recorders = {{"SW_", "SW_JLR", {"SW_JLSJ"}}, {"XW_", "XW_JLR", {}}};
    r.sheet.deleteQuestion = QStringLiteral("您确信要删除本月温湿度记录记录吗?");
    return r;
}

} // namespace Gsp
