// A serial IC card reader (SURE32WC): zone 1 of the card kept in memory, opened by the zone code
// FFFF.
#include "SimulatorCommon.h"

namespace {
// Three stages, each resting on the one before: port opened, card powered, code accepted. rd_str
// and wr_str look only at the last.
bool opened = false, powered = false, checked = false;
}

VMSIM_EXPORT int init_com(int port)
{
    vmsim::record("init_com", vmsim::num(port));
    opened = port >= 0 && !vmsim::fails("init_com");
    // Failure to open is reported as 4, not as the 1 of the other calls; 0 is success here too.
    return opened ? 0 : 4;
}
VMSIM_EXPORT int sele_card(int type)
{
    vmsim::record("sele_card", vmsim::num(type));
    return 0;
}
VMSIM_EXPORT int power_on()
{
    vmsim::record("power_on", "");
    // Needs an open port and a card on the reader.
    powered = opened && vmsim::present() && !vmsim::fails("power_on");
    // Powering up forgets the code, so chk_sc must follow each power_on.
    checked = false;
    return powered ? 0 : 1;
}
VMSIM_EXPORT int power_off()
{
    powered = false;
    return 0;
}
VMSIM_EXPORT int close_com()
{
    vmsim::record("close_com", "");
    opened = powered = false;
    return 0;
}
VMSIM_EXPORT int chk_sc(int zone, int length, const char *code)
{
    vmsim::record("chk_sc", vmsim::num(zone) + "," + vmsim::num(length) + "," + vmsim::text(code));
    // Only the code's text decides; zone and length are logged but not compared. A wrong code
    // withdraws an earlier acceptance.
    checked = powered && std::strcmp(code, "FFFF") == 0 && !vmsim::fails("chk_sc");
    return checked ? 0 : 1;
}
VMSIM_EXPORT int wr_sc(int, int, const char *) { return 1; }
VMSIM_EXPORT int rd_str(int zone, int address, int length, char *buffer)
{
    vmsim::record("rd_str", vmsim::num(zone) + "," + vmsim::num(address) + "," + vmsim::num(length));
    // The end of the range is measured against the 512 bytes of the shared card memory: address
    // 500 with length 12 passes, 13 doesn't.
    if (!checked || zone != 1 || address + length > 512 || vmsim::fails("rd_str"))
        return 1;
    std::memcpy(buffer, vmsim::card() + address, size_t(length));
    // The added zero means that the buffer must hold length + 1 bytes.
    buffer[length] = 0;
    return 0;
}
VMSIM_EXPORT int wr_str(int zone, int address, int length, const char *data)
{
    vmsim::record("wr_str", vmsim::num(zone) + "," + vmsim::num(address) + "," + vmsim::num(length) + "," + vmsim::text(data));
    if (!checked || zone != 1 || address + length > 512 || vmsim::fails("wr_str"))
        return 1;
    std::memset(vmsim::card() + address, 0, size_t(length));
    // Stores at most length characters and adds no zero when the data fills the field, so the next
    // field is left alone: "12345" with length 4 stores "1234".
    std::strncpy(reinterpret_cast<char *>(vmsim::card()) + address, data, size_t(length));
    return 0;
}
// The asc calls share the str routines, so they are logged under the str names and fail when those
// are made to fail.
VMSIM_EXPORT int rd_asc(int zone, int address, int length, char *buffer) { return rd_str(zone, address, length, buffer); }
VMSIM_EXPORT int wr_asc(int zone, int address, int length, const char *data) { return wr_str(zone, address, length, data); }
