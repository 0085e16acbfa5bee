/*
 * Supplies the shared qualification list with the supplier approval record and a callback that
 * opens the approval dialog on the chosen partner's code; exec() blocks until the dialog is
 * closed.
 */
#include "forms/GSP_FirstEnterPrise_ListForm.h"

#include "forms/GSP_FirstEnterPriseForm.h"

TFormGSP_FirstEnterPrise_List::TFormGSP_FirstEnterPrise_List(QWidget *parent)
    : TFormGSP_Qualification_List({Gsp::SupplierApprovalList(), 1, QStringLiteral("供货商类别"), QStringLiteral("DWBM"),
                                   [](QWidget *owner, const QString &code) {
                                       TFormGSP_FirstEnterPrise dialog(owner, code);
                                       dialog.exec();
                                   }},
                                  parent)
{
}
