#pragma once
// The split-sales register (药品拆零销售记录) without widgets: the audited split lines of a
// period, and for one split line the sales of its department, drug and batch that followed it,
// sold down from the split quantity in memory.

#include "GspRecord.h"
#include "RowSetModel.h"

namespace Gsp {

/// The upper list: audited split lines of the period and department, visible drugs only, the
/// conditions "GSP_YP"; in the order the database returns them. Report key "YPCLJL".
Record SplitLines();

/// The fields of the sale tracking, in order (RQ, LX, ID, CLRQ, XSRQ, drug and batch columns,
/// CLSL, XSSL, KCSL, SWRQ, CLR, JBR, FHR); RQ, LX and ID hidden. Report key "YPCLXSJL".
void DefineSplitTracking(RowSetModel &table);

/// Fills `table` with the split line `row` of `splits` and the audited sales of the split's
/// department, drug and batch from the split's moment on (a line of more than the split quantity
/// is never one of them), in the order moment, split before sales, number. The remainder starts
/// at the split quantity; each sale it covers is subtracted, the remainder (when not 0) shown in
/// KCSL, and the sale that brings it to 0 gets the sold-out date SWRQ; a sale the remainder
/// cannot cover is left out, and the remainder stays for the sales after it. Quantities are
/// rounded to the decimals configured for SL. Throws Db::Error (the table then holds the split
/// row alone).
void TrackSplitSales(Db::Connection &db, const RowSet &splits, int row, RowSetModel &table);

} // namespace Gsp
