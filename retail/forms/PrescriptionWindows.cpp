#include "PrescriptionWindows.h"

#include "DataModule.h"
#include "Prescription.h"
#include "RowSetModel.h"
#include "XS_CF_AddForm.h"
#include "XS_CF_ChoiceForm.h"

#include <QApplication>

namespace PrescriptionWindows {

void OpenPrescription(QWidget *owner, const RowSet *incompatibilities, const QString &patientCode,
                      const QString &number, int mode)
{
    if (Prescription::IsVeterinary()) {
        TFormXS_CF_Add_SY form(owner, incompatibilities, patientCode, number, mode);
        form.exec();
    } else {
        TFormXS_CF_Add form(owner, incompatibilities, patientCode, number, mode);
        form.exec();
    }
}

PrescriptionPickResult ChoosePrescription(QWidget *owner, const RowSet *incompatibilities, const QString &customerCode)
{
    TFormXS_CF_Choice dialog(owner, incompatibilities, customerCode);
    if (dialog.exec() != 1)
        return {};
    return dialog.pickResult();
}

void Register() { Prescription::RegisterStarterTemplate(); }

} // namespace PrescriptionWindows
