#pragma once
// The client of the maker's WeChat card-coupon service: the value of a cash coupon when the
// cashier enters its code, and its write-off when the sale is saved. The shop's WeChat account
// ([SMS] msgCodeId) goes with every request as `account_id`.
//
// A coupon counts as written off only when the service says so: a reply that cannot be read,
// or no reply, leaves it unconsumed and the cashier is told.

#include <QJsonObject>
#include <QString>

#include <optional>

namespace WxCard {

/// The service's reply about the coupon, or nothing (no account, a failed transfer, a reply that
/// is not a JSON object). Only the missing account is shown.
std::optional<QJsonObject> QueryCardInfo(const QString &code, const QString &type);
/// The value in yuan of the cash coupon `code`; false when it cannot be used (unknown, written
/// off, refused, or the reply names no value).
bool CouponValue(const QString &code, double &value);
/// Writes the coupon off; true only on the service's explicit success.
bool ConsumeCoupon(const QString &code);

} // namespace WxCard
