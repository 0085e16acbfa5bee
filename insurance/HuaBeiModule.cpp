/*
 * Sends trades as JSON envelopes through the wrapper program and turns the answers into the sale's
 * payment split or a catalogue match. PreSettle and UploadDrugCatalogue build the trade's data,
 * and Call wraps it with BuildEnvelope, exchanges it as text and parses the reply. No state is
 * kept between trades, so no call has to come before another. Call returns false on an empty,
 * unparsable or refused reply, and its answer is then not to be used.
 */
#include "HuaBeiModule.h"

#include "DataModule.h"
#include "RowSet.h"
#include "VendorCommon.h"
#include "WrapperExchange.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

void warn(const QString &message) { FormDM->prompter().warn(message, QStringLiteral("提示：")); }

} // namespace

// Succeeds without touching customerCode or cardNo, so the caller keeps whatever values it passed
// in.
bool TFormYB_HuaBei::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    (void)customerCode;
    (void)cardNo;
    (void)mode;
    return true;
}

QJsonObject TFormYB_HuaBei::BuildEnvelope(const QString &trade, const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("secret"), FormDM->GlobalSettings.YBSecret},
                       {QStringLiteral("version"), QStringLiteral("01")},
                       {QStringLiteral("type"), trade},
                       {QStringLiteral("data"), data}};
}

bool TFormYB_HuaBei::Call(const QString &trade, const QJsonObject &data, QJsonObject &answer)
{
    const QString request = QString::fromUtf8(QJsonDocument(BuildEnvelope(trade, data)).toJson(QJsonDocument::Indented));
    const QString reply = WrapperExchange::Call(QStringLiteral("HuaBei"), request);
    // An empty reply ends the trade without a message from here, unlike the two failures below.
    if (reply.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (!doc.isObject())
        return warn(error.errorString()), false;
    answer = doc.object();
    // Just "02" counts as a refusal; another code, or a missing one, passes as success. The comma
    // expression shows the message and then yields false.
    if (answer.value(QStringLiteral("result")).toString() == QLatin1String("02"))
        return warn(answer.value(QStringLiteral("returnMsg")).toString()), false;
    return true;
}

bool TFormYB_HuaBei::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    QJsonArray detail;
    // Each line is identified by its ID and NB together, so ID 15 with NB 3 is sent as "15-3".
    // Prices and quantities go out as text, not as JSON numbers.
    for (int row = 0; row < lines.rowCount(); ++row)
        detail.append(QJsonObject{{QStringLiteral("detailId"), Vendor::Text(lines, row, "ID") + QLatin1Char('-') + Vendor::Text(lines, row, "NB")},
                                  {QStringLiteral("drugId"), Vendor::Text(lines, row, "YPBM")},
                                  {QStringLiteral("price"), Vendor::Text(lines, row, "DJ")},
                                  {QStringLiteral("quantity"), Vendor::Text(lines, row, "SL")}});
    const QJsonObject data{{QStringLiteral("no"), header.text(QStringLiteral("ID"))},
                           {QStringLiteral("settlementTime"), Db::storedDateTimeText(header.value(QStringLiteral("RQ")))},
                           {QStringLiteral("totalAmount"), header.text(QStringLiteral("ZJE"))},
                           {QStringLiteral("detail"), detail}};
    QJsonObject answer;
    if (!Call(QStringLiteral("01"), data, answer))
        return false;
    const QJsonObject out = answer.value(QStringLiteral("data")).toObject();
    // These two are the outputs filled here; the other fields of result stay as the caller set
    // them.
    result.ZFZF = Vendor::JsonNumber(out.value(QStringLiteral("totalCash")));
    result.GRZF = Vendor::JsonNumber(out.value(QStringLiteral("totalInsurance")));
    return true;
}

bool TFormYB_HuaBei::UploadDrugCatalogue(RowSet &drugs)
{
    // Both ways out of the loop restore this row, so the caller's cursor does not depend on how
    // far the matching got.
    const int kept = drugs.currentRow();
    for (int row = 0; row < drugs.rowCount(); ++row) {
        QJsonObject answer;
        const QJsonObject data{{QStringLiteral("drugId"), Vendor::Text(drugs, row, "BM")},
                               {QStringLiteral("cmac"), Vendor::Text(drugs, row, "PZWH")},
                               {QStringLiteral("barcode"), Vendor::Text(drugs, row, "TM")},
                               {QStringLiteral("derc"), Vendor::Text(drugs, row, "YJBM")},
                               {QStringLiteral("price"), Vendor::Text(drugs, row, "LSJ")}};
        if (!Call(QStringLiteral("02"), data, answer)) {
            drugs.setCurrentRow(kept);
            return true;
        }
    }
    drugs.setCurrentRow(kept);
    warn(QStringLiteral("匹配成功"));
    return true;
}

void TFormYB_HuaBei::Register()
{
    Vendor::Register(kHuaBeiInterface, [] { return std::make_unique<TFormYB_HuaBei>(); });
}
