/*
 * Binds the shared qualification list to the drug approval record, with a callback that runs the
 * drug approval dialog modally, built anew for each code opened.
 */
#include "forms/GSP_FirstMedicine_ListForm.h"

#include "forms/GSP_FirstMedicineForm.h"

TFormGSP_FirstMedicine_List::TFormGSP_FirstMedicine_List(QWidget *parent)
    : TFormGSP_Qualification_List({Gsp::DrugApprovalList(), 0, QStringLiteral("药品类别"), QStringLiteral("YPBM"),
                                   [](QWidget *owner, const QString &code) {
                                       TFormGSP_FirstMedicine dialog(owner, code);
                                       dialog.exec();
                                   }},
                                  parent)
{
}
