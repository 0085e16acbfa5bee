#pragma once
// The mobile-payment helper program (Alipay and WeChat Pay by payment code): a request file in
// the helper's folder, the helper run with "Ali" or "Wx", its reply file read back. The program
// and its time-out are settings (Default.ini section `Zelpaxo`, keys `Program`, relative to the
// program folder, and `TimeOut` in seconds). Only the reply code "0" is a payment; the request
// and reply are readable by their owner only and removed once read.

#include <QString>

enum class MobilePayment { Alipay, WeChat };

struct PaymentRequest {
    QString tradeNo;  ///< the bill's ID
    QString authCode; ///< the customer's payment code
    double amount = 0;
    QString body;       ///< the bill's summary
    QString operatorId; ///< Alipay only
    QString storeId;    ///< Alipay only
};

struct PaymentReply {
    bool paid = false;
    /// What the operator is told: the helper's message, or why there was no answer.
    QString message;
};

namespace PaymentProgram {

/// The helper program as configured, with its absolute path.
QString programPath();
/// The helper's folder (the folder of the program).
QString folder();
/// Seconds the helper may take before it is stopped.
int timeoutSeconds();
/// "支付宝支付" or "微信支付".
QString caption(MobilePayment kind);
/// The request as the helper reads it (UTF-8 XML).
QByteArray requestXml(MobilePayment kind, const PaymentRequest &request);
/// Writes the request, runs the helper through the program runner and reads its reply. Refusals
/// before the run (no program) come back unpaid with their message.
PaymentReply pay(MobilePayment kind, const PaymentRequest &request);

} // namespace PaymentProgram
