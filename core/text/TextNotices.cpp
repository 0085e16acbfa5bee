#include "TextNotices.h"

#include <utility>

namespace Text {

namespace {
NoticeSink &currentSink()
{
    static NoticeSink sink;
    return sink;
}
} // namespace

NoticeSink setNoticeSink(NoticeSink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

void inform(const QString &text)
{
    if (const NoticeSink &sink = currentSink())
        sink(text);
}

} // namespace Text
