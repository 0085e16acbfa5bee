#include "ReportPrintFormats.h"

#include "DataModule.h"

namespace PrintFormats {

Report::ReportData CatalogueReportData(const QString &kind)
{
    const auto columns = [](const QString &table) {
        QStringList names;
        for (const Db::Row &r : FormDM->MainConnection.select(
                 QStringLiteral("select MC from GG_TB_MX where upper(TableName)=? order by XH"), {table.toUpper()}))
            names << r.text(QStringLiteral("MC")).toUpper();
        return names;
    };
    Report::ReportData data;
    const QStringList header = columns(kind + QStringLiteral("_ZB"));
    const QStringList lines = columns(kind + QStringLiteral("_MX"));
    if (!header.isEmpty()) {
        data.addDataset(QStringLiteral("SQL_ZB"), std::make_shared<Report::TableDataset>(header));
        for (const QString &c : header)
            data.setVariable(c, QVariant());
    }
    if (!lines.isEmpty())
        data.addDataset(QStringLiteral("MX"), std::make_shared<Report::TableDataset>(lines));
    return data;
}

} // namespace PrintFormats

namespace DMForm {

namespace {
PrintFormats::Resolution loaded(PrintFormats::Resolution r, Report::Template &report)
{
    if (!r.fileName.isEmpty())
        report = Report::Template::fromFile(r.fileName);
    return r;
}
} // namespace

PrintFormats::Resolution ResolveReportPrintFormat(const QString &key, Report::Template &report)
{
    return loaded(ResolveReportPrintFormat(key), report);
}

PrintFormats::Resolution ResolveGspPrintFormat(const QString &key, Report::Template &report)
{
    return loaded(ResolveGspPrintFormat(key), report);
}

} // namespace DMForm
