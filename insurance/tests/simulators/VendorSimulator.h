#pragma once
// What the vendor simulators share: copying answers into the caller's buffers, GBK and UTF-8
// through iconv, the requests kept for the tests, and being told to fail. A trade fails while
// the environment variable VMSIM_FAIL names it ("trade" or "trade=reason", several joined by
// ","), so a run by hand can fail a trade too; the reason defaults to "模拟失败".
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#define VMSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace vmsim {

inline void put(char *out, int size, const std::string &text)
{
    if (out && size > 0)
        std::snprintf(out, std::size_t(size), "%s", text.c_str());
}

inline std::string convert(const std::string &text, const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return text;
    std::string out(text.size() * 2 + 16, '\0');
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *dst = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}
inline std::string toGbk(const std::string &utf8) { return convert(utf8, "GBK", "UTF-8"); }
inline std::string fromGbk(const std::string &gbk) { return convert(gbk, "UTF-8", "GBK"); }

/// The requests by trade, the last one kept (UTF-8).
inline std::map<std::string, std::string> &requests()
{
    static std::map<std::string, std::string> r;
    return r;
}
/// Every trade in call order, joined by ",".
inline std::string &journal()
{
    static std::string j;
    return j;
}
inline void record(const std::string &trade, const std::string &input)
{
    requests()[trade] = input;
    if (!journal().empty())
        journal() += ',';
    journal() += trade;
}

/// True (with the reason) while VMSIM_FAIL names `trade`.
inline bool failing(const std::string &trade, std::string &reason)
{
    const char *env = std::getenv("VMSIM_FAIL");
    if (!env)
        return false;
    const std::string all = env;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(',', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string item = all.substr(start, end - start);
        const std::size_t eq = item.find('=');
        if (item.substr(0, eq) == trade) {
            reason = eq == std::string::npos ? "模拟失败" : item.substr(eq + 1);
            return true;
        }
        start = end + 1;
    }
    return false;
}

/// The text of the first element `name` in an XML text; empty without one.
inline std::string element(const std::string &xml, const std::string &name)
{
    const std::string open = "<" + name + ">";
    const std::size_t b = xml.find(open);
    if (b == std::string::npos)
        return {};
    const std::size_t e = xml.find("</" + name + ">", b);
    return e == std::string::npos ? std::string() : xml.substr(b + open.size(), e - b - open.size());
}

/// The fields of `text` between the separators `sep`, empty ones kept.
inline std::vector<std::string> split(const std::string &text, const std::string &sep)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + sep.size();
    }
}

inline std::string money(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// The plug-in stays loaded for the whole run: each test starts its numbers again.
inline int &serialCount()
{
    static int n = 0;
    return n;
}

inline int serial() { return ++serialCount(); }

} // namespace vmsim

/// For the tests: the last request of a trade, and the trades in call order.
VMSIM_EXPORT const char *vmsim_request(const char *trade)
{
    static std::string text;
    const auto it = vmsim::requests().find(trade ? trade : "");
    text = it == vmsim::requests().end() ? std::string() : it->second;
    return text.c_str();
}
VMSIM_EXPORT const char *vmsim_journal() { return vmsim::journal().c_str(); }
VMSIM_EXPORT void vmsim_restart_serials() { vmsim::serialCount() = 0; }
VMSIM_EXPORT void vmsim_clear()
{
    vmsim::requests().clear();
    vmsim::journal().clear();
}
