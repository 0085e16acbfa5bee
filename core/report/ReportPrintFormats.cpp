#include "ReportPrintFormats.h"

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
