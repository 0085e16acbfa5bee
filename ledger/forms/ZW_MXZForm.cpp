/*
 * Fixes kind, caption and code; LedgerWindow supplies the ledger itself.
 */
#include "forms/ZW_MXZForm.h"

TFormZW_MXZ::TFormZW_MXZ(QWidget *parent)
    : LedgerWindow(Books::LedgerKind::Detail, QStringLiteral("TFormZW_MXZ"), QString::fromUtf8("明细账"), QStringLiteral("ZW102"), parent)
{
}
