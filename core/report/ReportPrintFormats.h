#pragma once
// The report and GSP report resolutions that load the resolved template into a report.

#include "PrintFormats.h"
#include "ReportTemplate.h"

namespace DMForm {
/// As the resolutions without a report; an existing file is loaded into `report` (a file that is
/// no template throws Report::TemplateError and leaves `report` as it was).
PrintFormats::Resolution ResolveReportPrintFormat(const QString &key, Report::Template &report);
PrintFormats::Resolution ResolveGspPrintFormat(const QString &key, Report::Template &report);
} // namespace DMForm
