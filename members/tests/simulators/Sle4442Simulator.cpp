// A contact reader with an SLE4442 memory card (MWIC_32): 256 bytes of main memory and the
// security code FF FF FF that must be presented before reads and writes.
#include "SimulatorCommon.h"

namespace {
// 0 means closed; ok() accepts only the handle given out by the last successful auto_init.
long device = 0;
bool unlocked = false;
bool ok(long handle) { return device != 0 && handle == device; }
} // namespace

VMSIM_EXPORT long auto_init(int port, long baud)
{
    vmsim::record("auto_init", vmsim::num(port) + "," + vmsim::num(baud));
    if (vmsim::fails("auto_init") || port < 0)
        return -1;
    // Port 0 is allowed here and gives 100, still different from the closed 0. Negative ports are
    // refused above.
    device = 100 + port;
    // The code has to be presented again after each start.
    unlocked = false;
    return device;
}
// Goes through auto_init, so the log shows that name, and it is auto_init that a test must name to
// make this call fail.
VMSIM_EXPORT long ic_init(int port, long baud) { return auto_init(port, baud); }
VMSIM_EXPORT int ic_exit(long handle)
{
    vmsim::record("ic_exit", vmsim::num(handle));
    // From here ok() refuses the old handle, so later reads and writes fail.
    device = 0;
    return 0;
}
VMSIM_EXPORT int get_status(long handle, short *status)
{
    vmsim::record("get_status", vmsim::num(handle));
    *status = vmsim::present() ? 1 : 0;
    // *status tells whether a card is present even when the call itself reports failure.
    return ok(handle) && vmsim::present() && !vmsim::fails("get_status") ? 0 : 1;
}
VMSIM_EXPORT int chk_4442(long handle)
{
    vmsim::record("chk_4442", vmsim::num(handle));
    return ok(handle) && !vmsim::fails("chk_4442") ? 0 : 1;
}
VMSIM_EXPORT int asc_hex(const char *asc, unsigned char *hex, int length)
{
    vmsim::record("asc_hex", vmsim::text(asc) + "," + vmsim::num(length));
    // Turns two characters into one byte: "FF" gives 255. v starts at 0 each time, so a pair that
    // isn't hexadecimal yields 0. asc must hold 2 * length characters.
    for (int i = 0; i < length; ++i) {
        unsigned v = 0;
        std::sscanf(asc + 2 * i, "%2x", &v);
        hex[i] = static_cast<unsigned char>(v);
    }
    return 0;
}
VMSIM_EXPORT int hex_asc(const unsigned char *hex, char *asc, int length)
{
    // The reverse of asc_hex. The target needs 2 * length + 1 bytes for the closing zero. No log
    // line is written, so its use in csc_4442 doesn't show in the log.
    for (int i = 0; i < length; ++i)
        std::snprintf(asc + 2 * i, 3, "%02X", hex[i]);
    return 0;
}
VMSIM_EXPORT int csc_4442(long handle, int length, unsigned char *code)
{
    char shown[8] = {};
    // Capped at three bytes: six digits and a zero fit into the eight characters of shown.
    hex_asc(code, shown, length < 3 ? length : 3);
    vmsim::record("csc_4442", vmsim::num(handle) + "," + vmsim::num(length) + "," + shown);
    // Exactly three bytes FF are accepted. A wrong code locks a card that was open before.
    unlocked = ok(handle) && length == 3 && code[0] == 0xFF && code[1] == 0xFF && code[2] == 0xFF && !vmsim::fails("csc_4442");
    return unlocked ? 0 : 1;
}
VMSIM_EXPORT int srd_4442(long handle, int offset, int length, unsigned char *buffer)
{
    vmsim::record("srd_4442", vmsim::num(handle) + "," + vmsim::num(offset) + "," + vmsim::num(length));
    // Reading asks for the handle and the range but not for the code; only swr_4442 looks at
    // unlocked. Offset 250 with length 6 ends at 256 and passes, length 7 is refused.
    if (!ok(handle) || offset < 0 || offset + length > 256 || vmsim::fails("srd_4442"))
        return 1;
    std::memcpy(buffer, vmsim::card() + offset, size_t(length));
    return 0;
}
VMSIM_EXPORT int swr_4442(long handle, int offset, int length, unsigned char *data)
{
    // The log shows the data as text and so ends at the first zero byte, whereas the copy below
    // takes all length bytes.
    vmsim::record("swr_4442", vmsim::num(handle) + "," + vmsim::num(offset) + "," + vmsim::num(length) + "," +
                                  vmsim::text(reinterpret_cast<const char *>(data)));
    if (!ok(handle) || !unlocked || offset < 0 || offset + length > 256 || vmsim::fails("swr_4442"))
        return 1;
    std::memcpy(vmsim::card() + offset, data, size_t(length));
    return 0;
}
VMSIM_EXPORT int dv_beep(long handle, int ms)
{
    vmsim::record("dv_beep", vmsim::num(handle) + "," + vmsim::num(ms));
    return 0;
}
// The remaining calls are fixed answers without a log line: 1 for those that would exchange data,
// codes or counters with the card, 0 for switching and mode commands.
VMSIM_EXPORT int prd_4442(long, int, unsigned char *) { return 1; }
VMSIM_EXPORT int pwr_4442(long, int, int, unsigned char *) { return 1; }
VMSIM_EXPORT int wsc_4442(long, int, unsigned char *) { return 1; }
VMSIM_EXPORT int rsc_4442(long, int, unsigned char *) { return 1; }
VMSIM_EXPORT int rsct_4442(long, unsigned char *) { return 1; }
VMSIM_EXPORT int cmp_dvsc(long, int, unsigned char *) { return 1; }
VMSIM_EXPORT int setsc_md(long, int) { return 0; }
VMSIM_EXPORT int srd_dvsc(long, int, int, unsigned char *) { return 1; }
VMSIM_EXPORT int swr_dvsc(long, int, int, unsigned char *) { return 1; }
VMSIM_EXPORT int turn_off(long) { return 0; }
VMSIM_EXPORT int turn_on(long) { return 0; }
VMSIM_EXPORT int auto_pull(long) { return 0; }
VMSIM_EXPORT int srd_ver(long, int, char *) { return 1; }
VMSIM_EXPORT int ic_encrypt(const char *, const char *, int, char *) { return 1; }
VMSIM_EXPORT int ic_decrypt(const char *, const char *, int, char *) { return 1; }
