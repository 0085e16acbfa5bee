#pragma once
// The report and GSP report resolutions that load the resolved template into a report.

#include "PrintFormats.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "RowSet.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace PrintFormats {
/// What a bill's template is filled from, as far as the account set's column catalogue
/// (GG_TB_MX) describes it, for designing a bill kind's template without a bill at hand: the
/// header table's columns (kind + "_ZB") as the dataset "SQL_ZB" and as variables, the line
/// table's (kind + "_MX") as the dataset "MX", as a bill hands them over; no rows. Throws Db::Error.
Report::ReportData CatalogueReportData(const QString &kind);
} // namespace PrintFormats

namespace DMForm {
/// As the resolutions without a report; an existing file is loaded into `report` (a file that is
/// no template throws Report::TemplateError and leaves `report` as it was).
PrintFormats::Resolution ResolveReportPrintFormat(const QString &key, Report::Template &report);
PrintFormats::Resolution ResolveGspPrintFormat(const QString &key, Report::Template &report);

/// The variables a bill kind prints beside the shared ones; no value leaves the name to them.
using BillOwnVariables = std::function<std::optional<QVariant>(const QString &)>;

/// What a bill hands to its print: the header's fields as variables and the dataset "SQL_ZB",
/// the lines as "MX", the title and amount of the shared variables, and the kind's own variables
/// for a page of `rowsPerPage` lines (may be empty). The sets must outlive the print.
struct BillPrint {
    QString kind;               // the print-format key of the kind
    QByteArray starterTemplate; // printed when the format names no template that loads
    RowSet *header = nullptr;
    QStringList headerFields;
    RowSet *lines = nullptr;
    QString title;
    double amount = 0;
    std::function<BillOwnVariables(int rowsPerPage)> own;
};

/// The template of a resolved bill print format: its file, or `starterTemplate` when it names
/// none or one that does not load (the reason goes to `problems`).
Report::Template BillTemplate(const PrintFormats::Resolution &format, const QByteArray &starterTemplate,
                              QStringList *problems = nullptr);

/// The report data of a bill printed `rowsPerPage` lines a page.
Report::ReportData BillReportData(const BillPrint &bill, int rowsPerPage);

/// The bill laid out in the kind's print format (a format that cannot be read prints as none):
/// its template, or the starter template when it names none or one that does not load, with the
/// format's lines per page and copies. The template's and the layout's problems go to
/// `problems`, the format's preview tick to `preview`.
Report::Document LayoutBillPrint(const BillPrint &bill, bool *preview = nullptr, QStringList *problems = nullptr);
} // namespace DMForm
