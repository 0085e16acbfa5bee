// A magnetic-stripe reader-writer of the HCE300 and YLE300 kind (VMSIM_PREFIX names which): the
// card's track 2 is kept as text in the card memory.
#include "SimulatorCommon.h"

// The paste takes two steps because ## doesn't expand its operands: the outer macro expands
// VMSIM_PREFIX first. With a prefix X, VMSIM_NAME(_Open) becomes X_Open.
#define VMSIM_CAT2(a, b) a##b
#define VMSIM_CAT(a, b) VMSIM_CAT2(a, b)
#define VMSIM_NAME(call) VMSIM_CAT(VMSIM_PREFIX, call)
// The same detour for #, which would otherwise give the text "VMSIM_PREFIX".
#define VMSIM_TEXT2(x) #x
#define VMSIM_TEXT(x) VMSIM_TEXT2(x)
// Two neighbouring literals that the compiler joins, so the logged name equals the exported one.
// Tests must pass vmsim_fail this full name, prefix included.
#define VMSIM_LOGNAME(call) VMSIM_TEXT(VMSIM_PREFIX) #call

namespace {
bool opened = false;
// Index 0 holds the track 2 density and 1 the record format, which the getters at the end hand
// back.
int settings[3] = {};
// Serves the calls without arguments: log the name, then fail only if told to.
int simple(const char *name)
{
    vmsim::record(name, "");
    return vmsim::fails(name) ? 1 : 0;
}
} // namespace

VMSIM_EXPORT int VMSIM_NAME(_Open)(int port)
{
    vmsim::record(VMSIM_LOGNAME(_Open), vmsim::num(port));
    // A failed open also ends an earlier successful one.
    opened = !vmsim::fails(VMSIM_LOGNAME(_Open)) && port > 0;
    return opened ? 0 : 1;
}
VMSIM_EXPORT int VMSIM_NAME(_Close)()
{
    // The reader counts as closed even when the close is made to report failure.
    opened = false;
    return simple(VMSIM_LOGNAME(_Close));
}
VMSIM_EXPORT int VMSIM_NAME(_Reset)() { return simple(VMSIM_LOGNAME(_Reset)); }
VMSIM_EXPORT int VMSIM_NAME(_Read)(int track, char *buffer)
{
    vmsim::record(VMSIM_LOGNAME(_Read), vmsim::num(track));
    // A card with nothing written on it fails the read just as a missing card does.
    if (!opened || track != 2 || !vmsim::present() || vmsim::fails(VMSIM_LOGNAME(_Read)) || !vmsim::card()[0])
        return 1;
    // Copies up to the zero byte. After a _Write that is at most 127 characters, so the buffer
    // then needs up to 128 bytes.
    std::strcpy(buffer, reinterpret_cast<const char *>(vmsim::card()));
    return 0;
}
VMSIM_EXPORT int VMSIM_NAME(_Write)(int track, const char *text)
{
    vmsim::record(VMSIM_LOGNAME(_Write), vmsim::num(track) + "," + vmsim::text(text));
    if (!opened || track != 2 || !vmsim::present() || vmsim::fails(VMSIM_LOGNAME(_Write)))
        return 1;
    // Cuts longer text to 127 characters and a zero. Writing an empty text makes the card count as
    // blank at the next read.
    std::snprintf(reinterpret_cast<char *>(vmsim::card()), 128, "%s", text);
    return 0;
}
VMSIM_EXPORT int VMSIM_NAME(_GetLastStatus)() { return simple(VMSIM_LOGNAME(_GetLastStatus)); }
VMSIM_EXPORT int VMSIM_NAME(_SetTrack2Density)(int v)
{
    vmsim::record(VMSIM_LOGNAME(_SetTrack2Density), vmsim::num(v));
    settings[0] = v;
    return 0;
}
VMSIM_EXPORT int VMSIM_NAME(_SetRecordFormat)(int v)
{
    vmsim::record(VMSIM_LOGNAME(_SetRecordFormat), vmsim::num(v));
    settings[1] = v;
    return 0;
}
VMSIM_EXPORT int VMSIM_NAME(_SetShowDialog)(int v)
{
    vmsim::record(VMSIM_LOGNAME(_SetShowDialog), vmsim::num(v));
    settings[2] = v;
    return 0;
}
VMSIM_EXPORT int VMSIM_NAME(_Break)() { return simple(VMSIM_LOGNAME(_Break)); }
VMSIM_EXPORT int VMSIM_NAME(_SetDeviceType)(int v)
{
    vmsim::record(VMSIM_LOGNAME(_SetDeviceType), vmsim::num(v));
    return 0;
}
VMSIM_EXPORT int VMSIM_NAME(_GetDeviceType)() { return 0; }
VMSIM_EXPORT int VMSIM_NAME(_GetTrack2Density)() { return settings[0]; }
VMSIM_EXPORT int VMSIM_NAME(_GetRecordFormat)() { return settings[1]; }
