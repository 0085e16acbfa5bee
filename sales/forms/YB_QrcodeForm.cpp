/*
 * Shows a sale's payment codes in a modal window and turns its closing into a payment result. The
 * constructor builds the whole window and then fills the image boxes, so the codes are fetched
 * before the window appears. The registered adapter runs the window on the bill's header and lines
 * and reports a payment only when it was accepted.
 */
#include "forms/YB_QrcodeForm.h"

#include "BillModel.h"
#include "DataModule.h"
#include "InsuranceQrcode.h"
#include "PaymentSplit.h"
#include "forms/FormFont.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFormYB_Qrcode::TFormYB_Qrcode(QWidget *owner, const RowSet &header, const RowSet &lines) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormYB_Qrcode"));
    setWindowTitle(QStringLiteral("医保支付二维码"));
    setFont(DMForm::FormFont());
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int k = 0; k < 6; ++k) {
        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        image->setFixedSize(180, 180);
        image->setAlignment(Qt::AlignCenter);
        image->setScaledContents(true);
        // Three boxes to a row: k = 4 lands in row 1, column 1 and is named Image5.
        grid->addWidget(image, k / 3, k % 3);
        m_images[k] = image;
    }
    top->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(F1或+)"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    for (QPushButton *b : {ok, cancel}) {
        // Otherwise Enter would press a button of the dialog, and pressing OK counts as paid.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The buttons are already connected here, so either early return leaves a window that can
    // still be closed.
    if (const QString refusal = InsuranceQrcode::Refusal(lines.rowCount()); !refusal.isEmpty()) {
        FormDM->prompter().warn(refusal, QStringLiteral("提示"));
        return;
    }
    QStringList payloads;
    try {
        payloads = InsuranceQrcode::Payloads(FormDM->MainConnection, header, lines);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    for (int k = 0; k < payloads.size() && k < 6; ++k) {
        // A failed request or a reply that is no JPEG leaves its box empty.
        const QImage image = QImage::fromData(InsuranceQrcode::FetchImage(payloads[k]), "JPEG");
        if (!image.isNull())
            m_images[k]->setPixmap(QPixmap::fromImage(image));
    }
}

bool TFormYB_Qrcode::hasImage(int k) const
{
    // k counts from 1 but the array from 0; the range is tested first so that no index outside it
    // is read.
    return k >= 1 && k <= 6 && !m_images[k - 1]->pixmap().isNull();
}

void TFormYB_Qrcode::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 || event->key() == Qt::Key_Plus) {
        accept();
        return;
    }
    // Escape reaches QDialog here and rejects.
    QDialog::keyPressEvent(event);
}

void TFormYB_Qrcode::RegisterInsuranceAdapter()
{
    PaymentSplit::registerInsuranceAdapter(QStringLiteral("东软二维码"), [](BillModel &bill, InsurancePayment &payment) {
        TFormYB_Qrcode window(QApplication::activeWindow(), bill.header(), bill.lines());
        // A rejected window leaves the payment's fields untouched.
        if (window.exec() != QDialog::Accepted)
            return false;
        payment.paid = bill.header().value(0, QStringLiteral("YJS")).toDouble();
        payment.cash = 0;
        return true;
    });
}
