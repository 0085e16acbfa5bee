/*
 * Asks the card service about a coupon and writes it off, each time by a GET that carries the
 * shop's account. Both paths first fetch the account and stop without a request when it is empty.
 * Replies pass through one parser and one reader of `retcode`, where "0" is a refusal. Looking up
 * a value fails silently after that, while a failed write-off ends in a warning.
 */
#include "WxCard.h"

#include "ApiService.h"
#include "DataModule.h"

#include <QJsonDocument>

namespace WxCard {

namespace {

const QString kCaption = QStringLiteral("提示：");

// The account, or empty after telling the operator to set it.
QString account()
{
    const QString id = FormDM->GlobalSettings.msgCodeId.trimmed();
    if (id.isEmpty())
        FormDM->prompter().inform(QStringLiteral("请先在帐套选项中填写微信帐号"), kCaption);
    return id;
}

std::optional<QJsonObject> parse(const QString &reply)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// `retcode` as text whether the service sent it as a number or a string; empty when absent.
QString code(const QJsonObject &reply)
{
    const QJsonValue v = reply.value(QStringLiteral("retcode"));
    // A number 0 becomes "0", so callers compare a single form whichever type was sent.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.isString() ? v.toString().trimmed() : QString();
}

QString get(const QString &operation, std::initializer_list<std::pair<const char *, QString>> parameters)
{
    return BLL_2::HttpGetText(ApiService::MakerWebApiUrl(QStringLiteral("/api/WxCard/") + operation, parameters));
}

} // namespace

std::optional<QJsonObject> QueryCardInfo(const QString &code, const QString &type)
{
    const QString id = account();
    if (id.isEmpty())
        return std::nullopt;
    try {
        return parse(get(QStringLiteral("GetCardInfo"), {{"code", code}, {"type", type}, {"account_id", id}}));
    } catch (const BLL_2::HttpError &) {
        return std::nullopt;
    }
}

// The parameter is not called `code` here, since that name would hide the helper that reads
// `retcode`.
bool CouponValue(const QString &couponCode, double &value)
{
    const std::optional<QJsonObject> reply = QueryCardInfo(couponCode, QStringLiteral("cash"));
    if (!reply || code(*reply) == QLatin1String("0"))
        return false;
    const QJsonValue cost = reply->value(QStringLiteral("privateInfo")).toObject().value(QStringLiteral("reduce_cost"));
    // Accepts 5 as well as "5.00"; an absent member is neither number nor text, leaves `ok` false
    // and `value` untouched.
    bool ok = cost.isDouble();
    double v = cost.toDouble();
    if (cost.isString())
        v = cost.toString().trimmed().toDouble(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

bool ConsumeCoupon(const QString &couponCode)
{
    const QString id = account();
    if (id.isEmpty())
        return false;
    // Refusal, unreadable reply and failed transfer each fill this and share the one warning
    // below.
    QString reason;
    try {
        const std::optional<QJsonObject> reply = parse(get(QStringLiteral("Consume"), {{"code", couponCode}, {"account_id", id}}));
        if (reply && !code(*reply).isEmpty()) {
            if (code(*reply) != QLatin1String("0"))
                return true;
            reason = reply->value(QStringLiteral("retmsg")).toVariant().toString();
        } else {
            reason = QStringLiteral("卡券服务的答复无法识别。");
        }
    } catch (const BLL_2::HttpError &e) {
        reason = e.message();
    }
    FormDM->prompter().warn(QStringLiteral("核销卡券失败，原因：") + reason, kCaption);
    return false;
}

} // namespace WxCard
