#pragma once
// 药品库存报警表: the drugs whose stock lies below their minimum or above their maximum, the
// department's own limits taking the place of the drug's where set, and the batches with their
// suppliers of one drug. No widgets.

#include "ReportFrame.h"

#include <QString>

#include <vector>

namespace StockLimits {

/// The result's columns (a client dataset keyed by YPBM).
std::vector<ReportFrame::Column> Columns();

struct Run {
    bool upper = false; ///< 上限报警; otherwise 下限报警
    QString department = QStringLiteral("%"); ///< exact code; "%" the operator's departments
    QString warehouse = QStringLiteral("%");
    QString category = QStringLiteral("%");
    QString supplier; ///< the drug's usual supplier; empty for all
};

/// The stock condition of a run on the stock rows K, kept for the batches of a drug.
SqlCondition StockCondition(const Run &run);

/// The drugs in use with a maximum above 0 and a category whose summed stock under the
/// condition breaks the limit, in category and code order: YPBM, YPMC, YPGG, JXMC, SCCJ, JLDW, MAXSL, MINSL, KCSL and
/// the difference CYSL. A department's limit of 0 leaves the drug's in force. Throws Db::Error.
void Limits(ReportFrame::ResultTable &table, const Run &run);

/// The batches of the drug under the run's stock condition with the supplier recorded on each,
/// by batch. Throws Db::Error.
Db::Rows Batches(const SqlCondition &stockCondition, const QString &drug);

} // namespace StockLimits
