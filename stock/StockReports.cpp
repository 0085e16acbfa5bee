/*
 * Lists the stock rows whose expiry date falls into a chosen window, through one statement with
 * positional parameters. NearExpiry picks one of three date conditions, adds the category and the
 * filter on warehouse, drug visibility and department, and appends the rows under the names from
 * NearExpiryColumns. NearExpiryColour works on two dates alone and reads no data.
 */
#include "StockReports.h"

#include "DataModule.h"
#include "PrintFormats.h"

#include <QFile>

namespace StockReports {

QString NearExpiryKey() { return QStringLiteral("KC002"); }

std::vector<ReportFrame::Column> NearExpiryColumns()
{
    using ReportFrame::Column;
    // The names are matched with the select list of NearExpiry by position, hidden columns
    // included, so a column added or moved here needs the same change there.
    return {{"BM", "药品编码", FieldKind::Text, 20, 10},      {"MC", "药品名称", FieldKind::Text, 255, 20},
            {"GG", "规格", FieldKind::Text, 50, 10},          {"JXMC", "剂型", FieldKind::Text, 10, 6},
            {"SCCJ", "生产厂家", FieldKind::Text, 50, 20},    {"SCPH", "生产批号", FieldKind::Text, 20, 10},
            {"SCRQ", "生产日期", FieldKind::DateTime, 10, 10, false},
            {"YXQZ", "有效期至", FieldKind::DateTime, 10, 10}, {"JLDW", "单位", FieldKind::Text, 10, 4},
            {"KCSL", "数量", FieldKind::Bcd, 0, 10},          {"CBJJ", "成本均价", FieldKind::Bcd, 0, 10, true, true},
            {"KCJE", "库存金额", FieldKind::Bcd, 0, 10, true, true},
            {"BMMC", "部门", FieldKind::Text, 50, 12},        {"CKMC", "仓库", FieldKind::Text, 50, 12},
            {"HWBH", "货位编号", FieldKind::Text, 20, 8},     {"YXQX", "", FieldKind::Integer, 0, 4, false},
            {"BMBM", "", FieldKind::Text, 20, 4, false},      {"CKBM", "", FieldKind::Text, 20, 4, false}};
}

void NearExpiry(ReportFrame::ResultTable &table, const NearExpiryRun &run)
{
    Db::Connection &db = FormDM->MainConnection;
    const QString dayStart = run.day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    SqlCondition sql;
    sql.text = QStringLiteral("select Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,K.SCPH,K.SCRQ,K.YXQZ,Y.JLDW,K.KCSL,K.CBJJ,K.KCJE,"
                              "B.MC as BMMC,K.CKMC,Y.HWBH,Y.YXQX,K.BMBM,K.CKBM from KC_KCDTB K,BM_YP Y,BM_BM B "
                              "where K.YPBM=Y.BM and K.BMBM=B.BM and K.KCSL>0 and Y.YXQX>0");
    // Expired wins over a typed window. The comparison is strict, so a batch that expires on the
    // working day itself is not yet expired and belongs to the near-expiry window.
    if (run.expired) {
        sql.text += QStringLiteral(" and K.YXQZ<?");
        sql.params << dayStart;
    } else if (run.days) {
        // The window's last day counts whole, to its last second.
        sql.text += QStringLiteral(" and K.YXQZ between ? and ?");
        // From 2024-03-01 with 30 days the window ends on 2024-03-31 at 23:59:59. A typed 0 is
        // still a value and covers the working day alone.
        sql.params << dayStart
                   << run.day.addDays(*run.days).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    } else {
        // Here the end differs from drug to drug, so the database adds Y.JXQX to the end of the
        // working day. Outside SQLite the parameter is cast, which gives the date arithmetic a
        // typed operand.
        const QString end = db.kind() == Db::Kind::SQLite ? QStringLiteral("?") : QStringLiteral("cast(? as timestamp)");
        sql.text += QStringLiteral(" and K.YXQZ>=? and K.YXQZ<=") + db.dialect().addDays(end, QStringLiteral("Y.JXQX"));
        sql.params << dayStart << run.day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    }
    ReportFrame::Filter filter;
    // A warehouse counts together with a single department; for "%" it is passed as empty.
    filter.equals(QStringLiteral("K.CKBM"), run.department == QLatin1String("%") ? QString() : run.warehouse);
    // Drugs without a category are never listed, the root included.
    sql.text += QStringLiteral(" and Y.LB like ? escape '\\'");
    // Goes in ahead of the filter's parameters: the filter has been collecting since before this
    // line, but its text and values join the statement further down.
    sql.params << (run.category == QLatin1String("%") ? QString() : Db::escapeLike(run.category)) + QLatin1Char('%');
    filter.drugVisibility();
    if (run.department == QLatin1String("%"))
        filter.department(QStringLiteral("K.BMBM"), run.department);
    else
        filter.equals(QStringLiteral("K.BMBM"), run.department);
    sql += filter.sql();
    sql.text += QStringLiteral(" order by K.BMBM,K.CKBM,Y.LB,Y.BM");
    table.clear();
    QStringList fields;
    for (const ReportFrame::Column &c : NearExpiryColumns())
        fields << c.name;
    table.append(db.select(sql.text, sql.params, Db::Plan::PerValues), fields);
}

ExpiryColour NearExpiryColour(const QDate &day, const QDate &expires)
{
    // The sign is dropped, so the colour depends on the distance alone: 10 days before and 10 days
    // after the expiry date both give Lime. The bounds belong to the next step, so 60 days is
    // already Green and 90 already Blue.
    const qint64 n = std::abs(day.daysTo(expires));
    if (n < 60)
        return ExpiryColour::Lime;
    if (n < 90)
        return ExpiryColour::Green;
    if (n < 180)
        return ExpiryColour::Blue;
    return ExpiryColour::None;
}

void RegisterTemplates()
{
    QFile file(QStringLiteral(":/stock/templates/%1.xml").arg(NearExpiryKey()));
    if (file.open(QIODevice::ReadOnly))
        PrintFormats::setStarterTemplate(PrintFormats::Family::Report, NearExpiryKey(), file.readAll());
}

} // namespace StockReports
