// The social-security card plug-in without a reader: a sample card of area 610100 (another one
// can be laid on with vmsim_set_card), a resident ID card and an electronic voucher, and the
// password functions. Calls named with vmsim_fail answer as failing; vmsim_log lists the calls.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#define VMSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string &log()
{
    static std::string text;
    return text;
}
std::set<std::string> &failing()
{
    static std::set<std::string> names;
    return names;
}
std::string &card()
{
    static std::string fields = "610100|612345199001011234|C12345678|610100D156000005000000000001|张三|3B6D|2.00|20200101|20300101|T01|D01";
    return fields;
}
bool initialised = false;

void record(const char *name, const std::string &arguments)
{
    log() += name;
    log() += '(';
    log() += arguments;
    log() += ")\n";
}
bool fails(const char *name) { return failing().count(name) > 0; }
void put(char *out, int size, const std::string &text)
{
    if (!out || size <= 0)
        return;
    std::snprintf(out, std::size_t(size), "%s", text.c_str());
}
std::string s(const char *t) { return t ? t : ""; }

} // namespace

VMSIM_EXPORT int Init(const char *address, const char *area)
{
    record("Init", s(address) + "," + s(area));
    if (fails("Init") || s(address).empty())
        return -1;
    initialised = true;
    return 0;
}

VMSIM_EXPORT int ReadCardBas(char *out, int outSize, char *out2, int out2Size)
{
    record("ReadCardBas", "");
    put(out2, out2Size, "");
    if (!initialised || fails("ReadCardBas")) {
        put(out, outSize, "读卡失败：卡片未插入");
        return -1;
    }
    put(out, outSize, card());
    return 0;
}

VMSIM_EXPORT int ReadSFZ(char *out, int outSize, char *out2, int out2Size)
{
    record("ReadSFZ", "");
    put(out2, out2Size, "");
    if (!initialised || fails("ReadSFZ"))
        return -1;
    put(out, outSize, "110101198009230011^王小明^男^汉^19800923^北京市东城区和平里1号^北京市公安局^20300101^");
    return 0;
}

VMSIM_EXPORT int ReadEcVoucher(int kind, char *out, int outSize, char *out2, int out2Size)
{
    record("ReadEcVoucher", std::to_string(kind));
    put(out2, out2Size, "");
    if (!initialised || fails("ReadEcVoucher"))
        return -1;
    put(out, outSize, "EC6101000000000000000001");
    return 0;
}

VMSIM_EXPORT int ChangeYBPZPass(const char *institution, const char *certNo, const char *name, const char *area, char *msg, int msgSize)
{
    record("ChangeYBPZPass", s(institution) + "," + s(certNo) + "," + s(name) + "," + s(area));
    if (fails("ChangeYBPZPass")) {
        put(msg, msgSize, "密码修改失败");
        return -1;
    }
    put(msg, msgSize, "");
    return 0;
}

VMSIM_EXPORT int VerifyYBPZPass(const char *institution, const char *certNo, const char *area, char *msg, int msgSize)
{
    record("VerifyYBPZPass", s(institution) + "," + s(certNo) + "," + s(area));
    if (fails("VerifyYBPZPass")) {
        put(msg, msgSize, "密码错误");
        return -1;
    }
    put(msg, msgSize, "");
    return 0;
}

VMSIM_EXPORT const char *vmsim_log() { return log().c_str(); }
VMSIM_EXPORT void vmsim_fail(const char *name) { failing().insert(s(name)); }
VMSIM_EXPORT void vmsim_set_card(const char *fields) { card() = s(fields); }
VMSIM_EXPORT void vmsim_reset()
{
    log().clear();
    failing().clear();
    card() = "610100|612345199001011234|C12345678|610100D156000005000000000001|张三|3B6D|2.00|20200101|20300101|T01|D01";
    initialised = false;
}
