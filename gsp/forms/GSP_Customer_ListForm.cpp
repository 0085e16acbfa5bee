/*
 * Sets up the shared qualification list for buyers; its callback opens the buyer dialog for a
 * given code and returns only when that dialog is closed.
 */
#include "forms/GSP_Customer_ListForm.h"

#include "forms/GSP_CustomerForm.h"

TFormGSP_Customer_List::TFormGSP_Customer_List(QWidget *parent)
    : TFormGSP_Qualification_List({Gsp::BuyerApprovalList(), 2, QStringLiteral("经销商类别"), QStringLiteral("DWBM"),
                                   [](QWidget *owner, const QString &code) {
                                       TFormGSP_Customer dialog(owner, code);
                                       dialog.exec();
                                   }},
                                  parent)
{
}
