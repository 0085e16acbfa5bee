#pragma once
// The preparation of the small lists shown when a typed code matches several drugs or partners:
// labels, widths and visible fields, and the rows an operator may not see.

#include "RowSetModel.h"

namespace MasterData {

/// The first time a dataset comes here (its BM field still titled "BM") it gets the drug labels
/// and widths and every other field is hidden; then the price fields of `priceColumns` and LSJ
/// are shown (JJ only with the right to see costs), or none is changed for an empty list.
void PrepareDrugMatches(RowSetModel &dataSet, const QString &priceColumns);
/// Removes, from the dataset only, member rows (DWLX 3) without the right HY_SEE and supplier
/// rows (DWLX 1) without SEE_GHS, last to first; then shows BM, MC, DZ, DH, SJ only.
void PreparePartnerMatches(RowSetModel &dataSet);
/// The query a partner choice leaves behind: the full row of the code, and nothing else.
void ReopenPartner(RowSetModel &dataSet, const QString &code);

} // namespace MasterData
