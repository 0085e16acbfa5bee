#pragma once
// The cash drawer: the ESC p pulse sent over the port that the computer's settings name (QXFS,
// QXBTL, QXSTR of Default.ini), or the shop's own program started in its place.

#include <QByteArray>
#include <QString>

namespace DMForm {

/// The pulse of the choice in the first two characters of `qxstr` ("03:..." is choice 3); a text
/// that is not a number from 1 to 7 selects choice 4.
QByteArray CashDrawerPulse(const QString &qxstr);

/// Sends the pulse by QXFS, first match wins: containing "LPT" the port as a device file,
/// containing "COM" the serial port of QXFS's last digit at QXBTL baud, containing "USB" the USB
/// printer of that name once it answers, "驱动" the default printer queue; anything else starts
/// QXSTR as a program or document. Never retries; every failure ends in a message (caption
/// "提示") and returns, so a sale is never held up.
void OpenCashDrawer();

} // namespace DMForm
