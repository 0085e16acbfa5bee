#pragma once
// "医保支付二维码": the insurer's QR codes of a sale, one per group of five lines, for the insured
// person to scan and pay; OK means the customer has paid. The images are asked while the window
// is made; a refusal (settings missing, more than 30 lines) is shown and leaves them empty.

#include "RowSet.h"

#include <QDialog>

class QLabel;

class TFormYB_Qrcode : public QDialog {
    Q_OBJECT
public:
    TFormYB_Qrcode(QWidget *owner, const RowSet &header, const RowSet &lines);

    /// Image box k (1 to 6) holds a code.
    bool hasImage(int k) const;

    /// The payment of the payment split's insurance button for this vendor: the whole amount due
    /// once the window closes with OK.
    static void RegisterInsuranceAdapter();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_images[6] = {};
};
