#pragma once
// The product title: the brand word of the installation's SoftType followed by its product name,
// both from section Public of Default.ini. It names the single-instance lock and captions the
// login dialog, the main window and the about box.

#include <QString>

class IniFile;

namespace ProductTitle {

/// `SoftType` of section Public (2 when missing); -1 when it is not 0, 1 or 2.
int SoftType(const IniFile &ini);
/// "Dravik", "Selmont" or "Tavrin" followed, without a blank, by `SoftName0`..`SoftName2`
/// (defaults "医药管理系统", "药店管理系统", "医药管理系统"); empty when SoftType is not accepted.
QString Text(const IniFile &ini);

} // namespace ProductTitle
