/*
 * Brings together the template and the data for printing a bill, and loads templates for resolved
 * report formats. LayoutBillPrint runs the whole path: it resolves the kind's format, gets a
 * template from BillTemplate, fills the data with BillReportData and passes both to the layout.
 * CatalogueReportData builds the same dataset names without a bill, from column names alone.
 */
#include "ReportPrintFormats.h"

#include "DataModule.h"
#include "ReportVariables.h"

namespace PrintFormats {

Report::ReportData CatalogueReportData(const QString &kind)
{
    // Column names in catalogue order, in upper case. The table name is compared in upper case on
    // both sides, so the case of `kind` does not matter.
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
    // A table without catalogue entries adds no dataset, so the result may be empty without an
    // error.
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
    // The assignment happens after fromFile has returned, so a throw cannot leave a half-loaded
    // report.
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

Report::Template BillTemplate(const PrintFormats::Resolution &format, const QByteArray &starterTemplate,
                              QStringList *problems)
{
    // A missing file name, a format of another type and a failed load all end at the starter
    // template; only the failed load is reported.
    if (!format.fileName.isEmpty() && format.isReportTemplate()) {
        try {
            return Report::Template::fromFile(format.fileName);
        } catch (const Report::TemplateError &e) {
            if (problems)
                *problems << QString::fromUtf8(e.what());
        }
    }
    return Report::Template::fromXml(starterTemplate);
}

// The bill's header and lines must be set, as both are dereferenced. Only the fields in
// headerFields become variables, taken from the header's first row.
Report::ReportData BillReportData(const BillPrint &bill, int rowsPerPage)
{
    Report::ReportData data;
    QVariantMap headerValues;
    for (const QString &c : bill.headerFields)
        headerValues.insert(c, bill.header->value(0, c));
    data.setVariables(headerValues);
    data.addRowSet(QStringLiteral("SQL_ZB"), *bill.header);
    data.addRowSet(QStringLiteral("MX"), *bill.lines);
    data.setValueRequest(ReportVariables(*bill.header, *bill.lines, bill.title, bill.amount,
                                         bill.own ? bill.own(rowsPerPage) : BillOwnVariables()));
    return data;
}

Report::Document LayoutBillPrint(const BillPrint &bill, bool *preview, QStringList *problems)
{
    PrintFormats::Resolution format;
    try {
        format = ResolveBillPrintFormat(bill.kind);
    } catch (const Db::Error &) {
        // A database error must not stop the print: the emptied format leads to the starter
        // template. Other exceptions pass through.
        format = {};
    }
    const Report::Template tpl = BillTemplate(format, bill.starterTemplate, problems);
    if (preview)
        *preview = format.preview;

    Report::LayoutOptions options;
    options.rowsPerPage = format.linesPerPage();
    options.copies = format.copies();
    // The data gets the same row count as the layout, so the kind's own variables reckon with the
    // page length in use.
    Report::Document document = Report::layoutReport(tpl, BillReportData(bill, options.rowsPerPage), options);
    if (problems)
        *problems << document.problems;
    return document;
}

} // namespace DMForm
