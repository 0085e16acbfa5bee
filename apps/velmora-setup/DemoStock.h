#pragma once
// The stock of the demo account set, posted as a clerk would post it: an audited opening-stock
// bill of the head office and of each own store, and an audited receipt from a supplier, so batches, expiry dates and
// the supplier's payable exist from the start; and an audited purchase order from the maker of
// patent medicines, with which the road of goods (receiving note, acceptance, receipt) begins.

class TFormDM;

namespace DemoStock {

/// Posts the bills on the data module's MainConnection (the demo set, just built) as the
/// administrator in the head office. Throws Db::Error naming the bill that was refused.
void Post(TFormDM &dm);

} // namespace DemoStock
