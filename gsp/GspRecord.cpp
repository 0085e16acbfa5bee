/*
 * Translates column names between the engine and a record's table, finds dialog fields, and keeps
 * the one partner chooser that the windows share. Both translations read the same tableNames
 * pairs, ignore case and return an unmapped name unchanged, so callers need not check first.
 */
#include "GspRecord.h"

namespace Gsp {

// The result points into `fields`, so adding or removing fields invalidates it; an unknown name
// gives nullptr.
const Field *Record::field(const QString &name) const
{
    for (const Field &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString Record::tableColumn(const QString &name) const
{
    for (const auto &[engine, column] : tableNames)
        if (engine.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return name;
}

QString Record::engineColumn(const QString &column) const
{
    for (const auto &[engine, own] : tableNames)
        if (own.compare(column, Qt::CaseInsensitive) == 0)
            return engine;
    return column;
}

std::vector<std::pair<QString, QString>> StandardDrugColumns()
{
    return {{QStringLiteral("YPBM"), QStringLiteral("BM")}, {QStringLiteral("YPMC"), QStringLiteral("MC")},
            {QStringLiteral("YPGG"), QStringLiteral("GG")}, {QStringLiteral("JXMC"), QStringLiteral("JXMC")},
            {QStringLiteral("SCCJ"), QStringLiteral("SCCJ")}, {QStringLiteral("TYMC"), QStringLiteral("TYMC")},
            {QStringLiteral("JLDW"), QStringLiteral("JLDW")}};
}

namespace {
ChoosePartner &partnerChooser()
{
    // Created on first use, so a chooser can be installed even during static initialization.
    static ChoosePartner chooser;
    return chooser;
}
} // namespace

void SetPartnerChooser(ChoosePartner chooser) { partnerChooser() = std::move(chooser); }
const ChoosePartner &PartnerChooser() { return partnerChooser(); }

} // namespace Gsp
