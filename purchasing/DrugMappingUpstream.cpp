#include "DrugMappingUpstream.h"

#include "HttpClient.h"
#include "DrugMapping.h"
#include "UpstreamService.h"

namespace DrugMappingUpstream {

void Install()
{
    DrugMapping::Upstream &u = DrugMapping::upstream();
    u.initAddress = [] { return BLL_3::InitServerAddress(); };
    u.page = [](int start, int count, int &total) {
        try {
            return BLL_3::GetPageTable(QStringLiteral("spkfk"), QString(), QStringLiteral("*"), QStringLiteral("spid"), start,
                                       count, total);
        } catch (const BLL_2::HttpError &) {
            // An unreachable service is a page without rows; the download ends on it.
            return QString();
        }
    };
}

} // namespace DrugMappingUpstream
