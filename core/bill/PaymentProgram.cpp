/*
 * Takes a mobile payment by exchanging XML files with an external helper program. pay() checks
 * that the program exists, clears old files, writes the request, runs the helper under a time
 * limit and turns the reply file into a PaymentReply. The file names, the XML root and the
 * helper's argument all follow from the payment kind, so the three must stay in step. Failures
 * along the way come back as an unpaid reply with a message for the operator.
 */
#include "PaymentProgram.h"

#include "DataModule.h"
#include "IniFile.h"
#include "ProgramRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kSection = QStringLiteral("Zelpaxo");

QString requestName(MobilePayment kind)
{
    return kind == MobilePayment::Alipay ? QStringLiteral("AliPayIn.xml") : QStringLiteral("WxPayIn.xml");
}

QString replyName(MobilePayment kind)
{
    return kind == MobilePayment::Alipay ? QStringLiteral("AliPayOut.xml") : QStringLiteral("WxPayOut.xml");
}

// The amount as plain decimal text, without exponent or trailing zeros.
QString amountText(double v)
{
    QString t = QString::number(v, 'f', 2);
    // The test for the point stops the loop from eating zeros of the whole part: 100.00 becomes
    // "100.0", "100." and then "100", while 12.50 ends as "12.5".
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t;
}

} // namespace

namespace PaymentProgram {

QString programPath()
{
    QString program = FormDM->DefaultIni->ReadString(kSection, QStringLiteral("Program"), QStringLiteral("Zelpaxo/Zelpaxo"));
    // A relative setting is resolved against the program folder, not the current directory, which
    // can change while the program runs.
    if (QFileInfo(program).isRelative())
        program = FormDM->programPath(program);
    return QFileInfo(program).absoluteFilePath();
}

QString folder() { return QFileInfo(programPath()).absolutePath(); }

int timeoutSeconds()
{
    const int s = FormDM->DefaultIni->ReadInteger(kSection, QStringLiteral("TimeOut"), 120);
    // Zero or a negative setting falls back to 120, so the helper always gets a positive limit.
    return s > 0 ? s : 120;
}

QString caption(MobilePayment kind)
{
    return kind == MobilePayment::Alipay ? QStringLiteral("支付宝支付") : QStringLiteral("微信支付");
}

QByteArray requestXml(MobilePayment kind, const PaymentRequest &r)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument(QStringLiteral("1.0"));
    // The two kinds differ in root element and in the name of the amount element, but both amounts
    // are the same decimal text from amountText. The operator and store go to Alipay only.
    if (kind == MobilePayment::Alipay) {
        w.writeStartElement(QStringLiteral("AliPayIn"));
        w.writeTextElement(QStringLiteral("out_trade_no"), r.tradeNo);
        w.writeTextElement(QStringLiteral("auth_code"), r.authCode);
        w.writeTextElement(QStringLiteral("total_amount"), amountText(r.amount));
        w.writeTextElement(QStringLiteral("subject"), QStringLiteral("条码支付"));
        w.writeTextElement(QStringLiteral("body"), r.body);
        w.writeTextElement(QStringLiteral("operator_id"), r.operatorId);
        w.writeTextElement(QStringLiteral("store_id"), r.storeId);
    } else {
        w.writeStartElement(QStringLiteral("WxPayIn"));
        w.writeTextElement(QStringLiteral("out_trade_no"), r.tradeNo);
        w.writeTextElement(QStringLiteral("auth_code"), r.authCode);
        w.writeTextElement(QStringLiteral("total_fee"), amountText(r.amount));
        w.writeTextElement(QStringLiteral("body"), r.body);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

PaymentReply pay(MobilePayment kind, const PaymentRequest &request)
{
    const QString program = programPath();
    if (!QFileInfo(program).isFile())
        return {false, QStringLiteral("[") + QDir::toNativeSeparators(program) + QStringLiteral("]文件不存在！")};
    const QDir dir(folder());
    const QString requestFile = dir.filePath(requestName(kind));
    const QString replyFile = dir.filePath(replyName(kind));
    // A reply left by an earlier run must go first, or a helper that writes nothing would seem to
    // have answered with the old result. The old request must go because NewOnly refuses an
    // existing file.
    QFile::remove(replyFile);
    QFile::remove(requestFile);
    {
        // The inner block closes the file, and so writes out its buffer, before the helper starts
        // to read it.
        QFile f(requestFile);
        // The payment code is a credential of the customer's: only the owner reads the file.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || f.write(requestXml(kind, request)) < 0) {
            f.remove();
            return {false, QStringLiteral("支付请求文件不能写入：") + QDir::toNativeSeparators(requestFile)};
        }
    }
    const int seconds = timeoutSeconds();
    const ProgramRunner::Result run = FormDM->runner().runWithTimeout(
        program, {kind == MobilePayment::Alipay ? QStringLiteral("Ali") : QStringLiteral("Wx")}, seconds * 1000);
    // The request holds the payment code, so it is deleted before the outcome is looked at and no
    // return below can leave it behind.
    QFile::remove(requestFile);
    PaymentReply reply;
    if (run.outcome == ProgramRunner::Outcome::TimedOut) {
        QFile::remove(replyFile);
        reply.message = QStringLiteral("支付程序在%1秒内没有应答，已被终止，本次支付没有完成！").arg(seconds);
        return reply;
    }
    if (run.outcome == ProgramRunner::Outcome::NotStarted) {
        QFile::remove(replyFile);
        reply.message = QStringLiteral("[") + QDir::toNativeSeparators(program) + QStringLiteral("]不能启动！");
        return reply;
    }
    QFile f(replyFile);
    if (!f.open(QIODevice::ReadOnly)) {
        reply.message = QStringLiteral("支付失败,请安装.net Framework4.0及以上版本");
        return reply;
    }
    QXmlStreamReader x(&f);
    QString code, message;
    bool hasCode = false, hasMessage = false;
    // Only direct children of the root count, which is depth 2; a retCode nested deeper is
    // ignored.
    int depth = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (depth == 2 && x.name() == QLatin1String("retCode")) {
                code = x.readElementText().trimmed();
                hasCode = true;
                // readElementText has already consumed the end tag, so the depth is lowered here
                // instead of in the end-element branch.
                --depth;
            } else if (depth == 2 && x.name() == QLatin1String("retMessage")) {
                message = x.readElementText();
                hasMessage = true;
                --depth;
            }
        } else if (x.isEndElement()) {
            --depth;
        }
    }
    const bool readable = !x.hasError();
    f.close();
    f.remove();
    // Payment needs well-formed XML, both elements present and the code exactly "0" after
    // trimming. The message may be empty but its element may not be absent, so a reply cut short
    // counts as unpaid.
    reply.paid = readable && hasCode && hasMessage && code == QLatin1String("0");
    if (!reply.paid)
        reply.message = !message.isEmpty() ? message
                        : hasCode          ? QStringLiteral("支付失败，支付程序返回[%1]。").arg(code)
                                           : QStringLiteral("支付失败，支付程序的应答不完整。");
    else
        reply.message = message;
    return reply;
}

} // namespace PaymentProgram
