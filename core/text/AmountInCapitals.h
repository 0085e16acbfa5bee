#pragma once
// An amount of money in Chinese capital figures, as printed on bills and receipts.

#include <QString>

namespace DMForm {

/// The amount in whole fen (rounded half away from zero) in capital figures: 12.30 gives
/// "壹拾贰元叁角整", 0 gives "零元整", -5.07 gives "负伍元零柒分".
QString AmountInChineseCapitals(double value);

} // namespace DMForm
