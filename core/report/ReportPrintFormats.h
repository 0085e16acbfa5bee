#pragma once
// The report and GSP report resolutions that load the resolved template into a report.

#include "PrintFormats.h"
#include "ReportData.h"
#include "ReportTemplate.h"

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
} // namespace DMForm
