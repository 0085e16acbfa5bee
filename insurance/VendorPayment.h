#pragma once
// The card payment of a regional vendor in the payment split: the module's pre-settlement over
// the bill, its amounts handed to the split (the insurer's share is the pooled fund plus the
// account payment, the cash line gets the person's cash share).

#include <QString>

namespace VendorPayment {
/// Registers the payment of `vendor`, whose module the switchboard holds.
void Register(const QString &vendor);
void Unregister(const QString &vendor);
} // namespace VendorPayment
