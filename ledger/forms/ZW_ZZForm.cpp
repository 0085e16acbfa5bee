/*
 * Fixes kind, caption and code; LedgerWindow supplies the ledger itself.
 */
#include "forms/ZW_ZZForm.h"

TFormZW_ZZ::TFormZW_ZZ(QWidget *parent)
    : LedgerWindow(Books::LedgerKind::General, QStringLiteral("TFormZW_ZZ"), QString::fromUtf8("总账"), QStringLiteral("ZW101"), parent)
{
}
