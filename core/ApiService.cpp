/*
 * Builds the addresses of the maker's web service and reads its replies; ResolveDynamicServer
 * sends its one request through ApiGet.
 */
#include "ApiService.h"

#include "DataModule.h"

#include <QUrl>

namespace ApiService {

QString ApiGet(const QString &subHost, const QString &path, const QString &query)
{
    return BLL_2::HttpGetText(DMForm::BuildMakerServiceUrl(subHost) + QStringLiteral("/api/") + path + QLatin1Char('?') + query);
}

bool ResolveDynamicServer(QString &server)
{
    server = server.trimmed().toLower();
    if (!server.contains(QLatin1String(".org")) && !server.contains(QLatin1String(".top")))
        return false;
    QString name = server;
    QString portPart;
    // The port part keeps its comma: "shop.top,5000" asks for "shop.top" and appends ",5000" to
    // the reply.
    const int comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        portPart = name.mid(comma);
        name.truncate(comma);
    }
    const QString reply = ApiGet(QStringLiteral("ip"), QStringLiteral("/ErpUser/GetServerDynIp"),
                                 QStringLiteral("compCode=") + QString::fromLatin1(QUrl::toPercentEncoding(name)))
                              .trimmed();
    // An unknown name is answered with the bare text null; server then keeps its trimmed,
    // lower-cased form.
    if (reply == QLatin1String("null"))
        return true;
    server = reply + portPart;
    return false;
}

} // namespace ApiService
