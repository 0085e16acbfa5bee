#include "HuaBeiModule.h"

#include "DataModule.h"
#include "RowSet.h"
#include "VendorCommon.h"
#include "WrapperExchange.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString text(const RowSet &set, int row, const char *field) { return set.value(row, QLatin1String(field)).toString(); }
double number(const QJsonValue &v) { return v.isDouble() ? v.toDouble() : v.toString().toDouble(); }
void warn(const QString &message) { FormDM->prompter().warn(message, QStringLiteral("提示：")); }

} // namespace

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
    if (reply.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (!doc.isObject())
        return warn(error.errorString()), false;
    answer = doc.object();
    if (answer.value(QStringLiteral("result")).toString() == QLatin1String("02"))
        return warn(answer.value(QStringLiteral("returnMsg")).toString()), false;
    return true;
}

bool TFormYB_HuaBei::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    QJsonArray detail;
    for (int row = 0; row < lines.rowCount(); ++row)
        detail.append(QJsonObject{{QStringLiteral("detailId"), text(lines, row, "ID") + QLatin1Char('-') + text(lines, row, "NB")},
                                  {QStringLiteral("drugId"), text(lines, row, "YPBM")},
                                  {QStringLiteral("price"), text(lines, row, "DJ")},
                                  {QStringLiteral("quantity"), text(lines, row, "SL")}});
    const QJsonObject data{{QStringLiteral("no"), header.text(QStringLiteral("ID"))},
                           {QStringLiteral("settlementTime"), Db::storedDateTimeText(header.value(QStringLiteral("RQ")))},
                           {QStringLiteral("totalAmount"), header.text(QStringLiteral("ZJE"))},
                           {QStringLiteral("detail"), detail}};
    QJsonObject answer;
    if (!Call(QStringLiteral("01"), data, answer))
        return false;
    const QJsonObject out = answer.value(QStringLiteral("data")).toObject();
    result.ZFZF = number(out.value(QStringLiteral("totalCash")));
    result.GRZF = number(out.value(QStringLiteral("totalInsurance")));
    return true;
}

bool TFormYB_HuaBei::UploadDrugCatalogue(RowSet &drugs)
{
    const int kept = drugs.currentRow();
    for (int row = 0; row < drugs.rowCount(); ++row) {
        QJsonObject answer;
        const QJsonObject data{{QStringLiteral("drugId"), text(drugs, row, "BM")},
                               {QStringLiteral("cmac"), text(drugs, row, "PZWH")},
                               {QStringLiteral("barcode"), text(drugs, row, "TM")},
                               {QStringLiteral("derc"), text(drugs, row, "YJBM")},
                               {QStringLiteral("price"), text(drugs, row, "LSJ")}};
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
