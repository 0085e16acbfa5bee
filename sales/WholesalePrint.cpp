/*
 * Supplies the starter templates from the program's resources and hands an open bill to
 * LayoutBillPrint. Layout passes a factory along with the bill: given the rows per page, it makes
 * the resolver that answers AllRows and CurrentXJ itself and leaves other names to the caller's
 * function.
 */
#include "WholesalePrint.h"

#include "Decimal.h"
#include "PrintFormats.h"
#include "ReportPrintFormats.h"

#include <QFile>

namespace WholesalePrint {

namespace {
const QStringList kKinds{QStringLiteral("XTD"), QStringLiteral("XDD"), QStringLiteral("BHD")};
}

QByteArray StarterTemplate(const QString &kind)
{
    // Only a listed kind becomes a resource path; another kind, like a resource that cannot be
    // opened, gives an empty array.
    if (!kKinds.contains(kind))
        return {};
    QFile file(QStringLiteral(":/sales/templates/") + kind + QStringLiteral(".xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RegisterStarterTemplates()
{
    for (const QString &kind : kKinds)
        PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kind, StarterTemplate(kind));
}

Report::Document Layout(BillModel &bill, double amount, const OwnVariable &own, bool *preview, QStringList *problems)
{
    BillRowSet &h = bill.header();
    BillRowSet &lines = bill.lines();
    // The format is the key's (the counter's return prints by "XTD_POS"), the starter the kind's.
    const QString kind = bill.kind().rightsCode();
    DMForm::BillPrint print{kind, StarterTemplate(bill.kind().code), &h, h.columns(), &lines, bill.kind().caption, amount, {}};
    print.own = [&lines, own](int rowsPerPage) -> DMForm::BillOwnVariables {
        return [&lines, own, rowsPerPage](const QString &name) -> std::optional<QVariant> {
            if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0)
                return QVariant(rowsPerPage);
            if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0) {
                const int current = qMax(0, lines.currentRow());
                Decimal sum;
                // Starts at the first row of the current row's page: with 5 rows per page and
                // current row 7, rows 5, 6 and 7 are added. A bill without lines gives 0.
                for (int row = current - current % rowsPerPage; row <= current && row < lines.rowCount(); ++row)
                    sum += Decimal::fromVariant(lines.value(row, QStringLiteral("HJ")));
                return QVariant(sum.rounded(2).toDouble());
            }
            return own ? own(name) : std::nullopt;
        };
    };
    return DMForm::LayoutBillPrint(print, preview, problems);
}

} // namespace WholesalePrint
