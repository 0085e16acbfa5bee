#pragma once
// "购货方资质审批表": the buyer's qualification approval, on the layout of the supplier approval
// with the buyer's labels, certificates, sign-off posts and print.

#include "forms/GSP_FirstEnterPriseForm.h"

class TFormGSP_Customer : public TFormGSP_FirstEnterPrise {
    Q_OBJECT
public:
    /// With a code the partner is loaded at once.
    TFormGSP_Customer(QWidget *owner, const QString &partnerCode);
};
