// What every card-reader simulator shares: the log of the calls made (one "name(arguments)" a
// line), calls made to fail on purpose, and the in-memory card. The tests reach these through
// the vmsim_ entry points of the loaded simulator; the program never calls them.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <set>

#define VMSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace vmsim {

inline std::string &log()
{
    static std::string text;
    return text;
}
inline std::set<std::string> &failing()
{
    static std::set<std::string> names;
    return names;
}
// The card on the reader; `present` false is an empty reader.
inline unsigned char *card()
{
    static unsigned char bytes[512];
    return bytes;
}
inline bool &present()
{
    static bool on = true;
    return on;
}

inline void record(const char *name, const std::string &arguments)
{
    log() += name;
    log() += '(';
    log() += arguments;
    log() += ")\n";
}
inline bool fails(const char *name) { return failing().count(name) > 0; }
inline std::string num(long v) { return std::to_string(v); }
inline std::string text(const char *s) { return std::string("\"") + (s ? s : "") + "\""; }

} // namespace vmsim

VMSIM_EXPORT const char *vmsim_log() { return vmsim::log().c_str(); }
VMSIM_EXPORT void vmsim_clear_log() { vmsim::log().clear(); }
VMSIM_EXPORT void vmsim_fail(const char *name) { vmsim::failing().insert(name); }
VMSIM_EXPORT void vmsim_reset()
{
    vmsim::log().clear();
    vmsim::failing().clear();
    vmsim::present() = true;
    std::memset(vmsim::card(), 0, 512);
}
VMSIM_EXPORT void vmsim_present(int on) { vmsim::present() = on != 0; }
VMSIM_EXPORT unsigned char *vmsim_card() { return vmsim::card(); }
