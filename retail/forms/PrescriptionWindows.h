#pragma once
// How the sale screens reach the prescriptions: open one for a bill, choose one from the pick
// list; and what the program registers for them at start-up.

#include "PrescriptionPickList.h"

#include <QString>

class QWidget;
class RowSet;

namespace PrescriptionWindows {
/// Shows the prescription form modally (the veterinary one on a veterinary installation):
/// `incompatibilities` the caller's list (BM1, BM2, JJJB; may be null), `patientCode` the
/// customer a new record takes, `number` empty for a new one, `mode` 0 enter and submit, 1
/// review by a remote pharmacist.
void OpenPrescription(QWidget *owner, const RowSet *incompatibilities, const QString &patientCode,
                      const QString &number, int mode);
/// Shows the pick list; the result's number is empty unless a prescription was chosen.
PrescriptionPickResult ChoosePrescription(QWidget *owner, const RowSet *incompatibilities, const QString &customerCode);
/// Registers the starter print template of the prescription.
void Register();
} // namespace PrescriptionWindows
