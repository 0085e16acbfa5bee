#pragma once
// The printing of the wholesale bills beside the sale (return, order, replenishment list): the
// bill laid out in its kind's print format with the installation's template as the starter, and
// the variables every bill template of theirs may use (AllRows, CurrentXJ).

#include "BillModel.h"
#include "ReportLayout.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace WholesalePrint {

/// The template shipped for the kind ("XTD", "XDD", "BHD"); empty for another kind.
QByteArray StarterTemplate(const QString &kind);
/// Makes the shipped templates the starters of their kinds' bill formats.
void RegisterStarterTemplates();

/// A variable of the kind's own; std::nullopt for a name it does not know.
using OwnVariable = std::function<std::optional<QVariant>(const QString &name)>;

/// The open bill laid out for printing; `amount` is the amount in words, `own` the kind's
/// variables besides AllRows and CurrentXJ (the HJ of the current page's lines).
Report::Document Layout(BillModel &bill, double amount, const OwnVariable &own = {}, bool *preview = nullptr,
                        QStringList *problems = nullptr);

} // namespace WholesalePrint
