// The 万达 card driver plug-in without a reader: a sample card whose record carries the PSAM chip
// number, the medical certificate number, the encryption factor and the version; the verify
// call answers chip, factor and version. vmsim_fail_at(name, n) makes the n-th call of a
// function fail (0: every call); vmsim_log lists the calls with their requests.
#include <cstdio>
#include <map>
#include <string>

#define VMSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string &log()
{
    static std::string text;
    return text;
}
std::map<std::string, int> &failing()
{
    static std::map<std::string, int> at;
    return at;
}
std::map<std::string, int> &calls()
{
    static std::map<std::string, int> n;
    return n;
}
const char *const kCard = "310000|310101199001011234|C0001|310000D15600000500|张三|3B6D|2.00|20200101|20300101|T01|DEV01|"
                          "PSAM0001|YL0001|FACTOR01|V1.0";

bool call(const char *name, const char *request)
{
    log() += std::string(name) + "(" + (request ? request : "") + ")\n";
    const int n = ++calls()[name];
    const auto f = failing().find(name);
    return f == failing().end() || (f->second != 0 && f->second != n);
}
void put(char *out, const char *text) { std::snprintf(out, 1024, "%s", text); }

} // namespace

VMSIM_EXPORT int iReadCardBas(int kind, const char *request, char *output)
{
    (void)kind;
    if (!call("iReadCardBas", request))
        return put(output, "卡片未插入"), -1;
    put(output, kCard);
    return 0;
}

VMSIM_EXPORT int iVerifyCode(const char *request, char *output)
{
    if (!call("iVerifyCode", request))
        return put(output, "PSAM卡错误"), -1;
    put(output, "PSAM0002|FACTOR02|V2.0");
    return 0;
}

VMSIM_EXPORT const char *vmsim_log() { return log().c_str(); }
VMSIM_EXPORT void vmsim_fail_at(const char *name, int n) { failing()[name ? name : ""] = n; }
VMSIM_EXPORT void vmsim_reset()
{
    log().clear();
    failing().clear();
    calls().clear();
}
