/*
 * Runs the prescription form and the pick list as modal dialogs and installs two closures in
 * SaleDialogs, through which the sale screens reach both. Each closure reads the incompatibility
 * list from the database again at every call and passes its address down to the dialog.
 */
#include "PrescriptionWindows.h"

#include "DataModule.h"
#include "Prescription.h"
#include "RowSetModel.h"
#include "XS_CF_AddForm.h"
#include "XS_CF_ChoiceForm.h"
#include "forms/SaleDialogs.h"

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
    // Code 1 is QDialog::Accepted; closing or cancelling gives a default result, and the choose
    // closure below passes on just its id.
    if (dialog.exec() != 1)
        return {};
    return dialog.pickResult();
}

void Register()
{
    Prescription::RegisterStarterTemplate();
    // The sales outbound bill's "处方[&I]" reaches the pick list and the form through these.
    SaleDialogs::PrescriptionDialogs dialogs;
    dialogs.choose = [](QWidget *owner, const QString &customerCode) {
        // A local list is enough here: exec() blocks until the dialog has closed, so the pointer
        // handed down stays valid throughout.
        RowSetModel incompatibilities;
        Prescription::LoadIncompatibilities(FormDM->MainConnection, incompatibilities);
        return ChoosePrescription(owner, &incompatibilities, customerCode).id;
    };
    dialogs.show = [](QWidget *owner, const QString &number) {
        RowSetModel incompatibilities;
        Prescription::LoadIncompatibilities(FormDM->MainConnection, incompatibilities);
        OpenPrescription(owner, &incompatibilities, QString(), number, 0);
    };
    SaleDialogs::InstallPrescriptionDialogs(std::move(dialogs));
}

} // namespace PrescriptionWindows
