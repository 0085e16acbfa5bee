#pragma once
// The consistency checker of the load and fault tests: after any number of counters selling,
// returning and receiving at once, or a process killed in the middle of a commit, the account
// set must still agree with itself.
//
// - every stock row's quantity is what the audited movements give it (the stock ledger's own
//   sources), and its available quantity is the quantity less what is reserved and lent;
// - every partner's receivable and payable, and a member's spending, points and card, are what
//   the audited sales, returns, receipts and purchase returns give them; the net balance is the
//   net of the four;
// - every audited bill is whole: it has lines, its totals are its lines' sums, what is due is
//   the total less the discount, what was paid now and what was left open add up to it, and
//   what was paid now is what its settlement rows took.
//
// Stock rows and balances made otherwise (opening rows written by a fixture, balances of other
// kinds of bill) are taken into account by a baseline taken before the work: what counts is that
// the work moved each figure exactly as its bills did.

#include "Database.h"

#include <QString>
#include <QStringList>

#include <map>

namespace Consistency {

/// Per figure, what the account set holds beyond what the audited bills explain.
struct Baseline {
    std::map<QString, double> offsets;
};

/// The baseline now, on the data module's account set.
Baseline Take();

/// Every disagreement, one readable line each; empty when the account set agrees with itself.
/// Without a baseline every figure must be exactly what its bills give it.
QStringList Differences(const Baseline &before = {});

} // namespace Consistency
