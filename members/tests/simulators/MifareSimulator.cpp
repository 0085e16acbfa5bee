// A contactless reader with a Mifare card (mwrf32): block 4 of sector 1 kept as 16 bytes, read
// back as upper-case hexadecimal text, behind the sector key FFFFFFFFFFFF.
#include "SimulatorCommon.h"

#include <cctype>

namespace {
// 0 means closed. ok() tests for that first, so a handle of 0 is refused while no reader is open.
long device = 0;
// The steps towards block access: a loaded key and a selected card allow authentication, and that
// allows reading and writing.
bool keyLoaded = false, selected = false, authenticated = false;
bool ok(long handle) { return device != 0 && handle == device; }
} // namespace

VMSIM_EXPORT long rf_init(int port, long baud)
{
    vmsim::record("rf_init", vmsim::num(port) + "," + vmsim::num(baud));
    if (vmsim::fails("rf_init"))
        return -1;
    // The handle is derived from the port, so port 1 gives 201. It stays distinct from the -1 of a
    // failure for ports from 0 up.
    device = 200 + port;
    // A new session starts with nothing carried over; key, card and authentication must be done
    // again.
    keyLoaded = selected = authenticated = false;
    return device;
}
VMSIM_EXPORT int rf_exit(long handle)
{
    vmsim::record("rf_exit", vmsim::num(handle));
    device = 0;
    return 0;
}
VMSIM_EXPORT int rf_get_status(long handle, char *version)
{
    vmsim::record("rf_get_status", vmsim::num(handle));
    std::strcpy(version, "VMSIM-R330");
    return ok(handle) && !vmsim::fails("rf_get_status") ? 0 : 1;
}
VMSIM_EXPORT int rf_load_key_hex(long handle, int mode, int sector, const char *key)
{
    vmsim::record("rf_load_key_hex", vmsim::num(handle) + "," + vmsim::num(mode) + "," + vmsim::num(sector) + "," + vmsim::text(key));
    // The comparison is case-sensitive, so the key has to come in capitals. A wrong key also
    // cancels one loaded before.
    keyLoaded = ok(handle) && std::strcmp(key, "FFFFFFFFFFFF") == 0 && !vmsim::fails("rf_load_key_hex");
    return keyLoaded ? 0 : 1;
}
VMSIM_EXPORT int rf_card(long handle, int mode, unsigned long *serial)
{
    vmsim::record("rf_card", vmsim::num(handle) + "," + vmsim::num(mode));
    // With no card present the earlier selection is lost, and *serial keeps the caller's value.
    selected = ok(handle) && vmsim::present() && !vmsim::fails("rf_card");
    if (selected)
        *serial = 0x12345678UL;
    return selected ? 0 : 1;
}
VMSIM_EXPORT int rf_authentication(long handle, int mode, int sector)
{
    vmsim::record("rf_authentication", vmsim::num(handle) + "," + vmsim::num(mode) + "," + vmsim::num(sector));
    // Key and card may come in either order, but both must precede this. Another sector fails and
    // drops the authentication.
    authenticated = keyLoaded && selected && sector == 1 && !vmsim::fails("rf_authentication");
    return authenticated ? 0 : 1;
}
VMSIM_EXPORT int rf_read_hex(long handle, int block, char *text)
{
    vmsim::record("rf_read_hex", vmsim::num(handle) + "," + vmsim::num(block));
    if (!ok(handle) || !authenticated || block != 4 || vmsim::fails("rf_read_hex"))
        return 1;
    // Each byte becomes two capitals plus a zero that the next pair overwrites: 0x0A gives "0A".
    // The last zero falls at index 32, so the buffer needs 33 bytes.
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02X", vmsim::card()[i]);
    return 0;
}
VMSIM_EXPORT int rf_write_hex(long handle, int block, const char *text)
{
    vmsim::record("rf_write_hex", vmsim::num(handle) + "," + vmsim::num(block) + "," + vmsim::text(text));
    // 32 characters are exactly the 16 bytes of the block; shorter or longer text is refused
    // before anything is stored.
    if (!ok(handle) || !authenticated || block != 4 || std::strlen(text) != 32 || vmsim::fails("rf_write_hex"))
        return 1;
    for (int i = 0; i < 16; ++i) {
        unsigned v = 0;
        // The width of 2 stops sscanf after one pair, or it would run on into the following bytes.
        if (std::sscanf(text + 2 * i, "%2x", &v) != 1)
            return 1;
        vmsim::card()[i] = static_cast<unsigned char>(v);
    }
    return 0;
}
VMSIM_EXPORT int rf_beep(long handle, int ms)
{
    vmsim::record("rf_beep", vmsim::num(handle) + "," + vmsim::num(ms));
    return 0;
}
