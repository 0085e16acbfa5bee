#pragma once
// The GSP qualification gates of the bill forms: suppliers and buyers must be approved with valid
// certificates, drugs must have their first-business approval. Each gate returns true when the
// action is BLOCKED, having shown the one message that says why.

#include <QDate>
#include <QString>

namespace DMForm {

/// The supplier's first-business approval (GSP_FirstEnterprise) is missing, not yet approved, or
/// one of its certificates expired before `atDate`. A missing approval blocks only with the
/// option GspCheck and `mode` 1.
bool SupplierBlocked(const QString &partnerCode, int mode, const QDate &atDate);

/// The same for a buyer (GSP_Customer); a missing approval blocks only with GspCheck and `mode`
/// 2, and the two food-and-disinfectant certificates XQ4 and XQ5 are not checked.
bool BuyerBlocked(const QString &partnerCode, int mode, const QDate &atDate);

/// The drug's first-business approval (GSP_FirstMedicine) is not approved, or is missing while
/// both `enforce` and GspCheck are on.
bool DrugFirstApprovalMissing(const QString &drugCode, bool enforce);

} // namespace DMForm
