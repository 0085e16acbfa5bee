#pragma once
// The drill-down of the stock reports into the ledger: the one ledger window, shown again when it
// is open and created as its menu item creates it when not.

class TFormCX_TZ;

namespace StockLedgerOpener {

/// The menu-rights rule of the drill-down: "admin", an operator without a menu-rights list, or
/// one whose list holds the ledger's item KC_TZ.
bool MayOpen();

/// The open ledger brought forward, or a new one shown; `thisMonth` gives a new one the period
/// "本月". Pending window messages run before it returns. Null when the ledger's window is not
/// registered.
TFormCX_TZ *Show(bool thisMonth);

} // namespace StockLedgerOpener
