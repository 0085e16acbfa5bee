/*
 * Hands the buyer's approval definition to the shared approval form.
 */
#include "forms/GSP_CustomerForm.h"

TFormGSP_Customer::TFormGSP_Customer(QWidget *owner, const QString &partnerCode)
    : TFormGSP_FirstEnterPrise(Gsp::BuyerApproval(), owner, partnerCode)
{
}
