#pragma once
// The trace of one supervision code: every JG_JGDTB row that carries it (every bill that moved
// the package), with the drug's and department's names.

#include "RowSetModel.h"

#include <QString>

namespace SupervisionQuery {

/// The bill-kind name shown for a DJLX ("RKD" 采购入库单, "BSD" 报损单, ...); empty for others.
QString KindName(const QString &kind);

/// The rows of the code, matched exactly, by drug code and time: SJ, YPBM, YPMC, YPGG, JXMC,
/// SCCJ, SCPH, DJLX, LXMC, DJID, BMMC, CZY. A row whose drug or department is no longer in
/// BM_YP or BM_BM is still listed, with the names empty and the department's code for its name.
void Trace(RowSetModel &rows, const QString &code);

} // namespace SupervisionQuery
