// A card time clock (JBC2900) at address 3: a write stores the card number and the member code
// as a record of 251 characters (the member code from the 20th character); a read delivers it,
// and ClearRam empties the record memory.
#include "SimulatorCommon.h"

namespace {
// Connection state of the loaded library. vmsim_reset doesn't touch it, so an open clock stays
// open, and the mode stays set, across a reset.
bool opened = false;
constexpr int kAddress = 3;
int mode = 0;
}

VMSIM_EXPORT int Open_ComX(const char *port, int baud)
{
    // Logged before the outcome is decided, so a call made to fail still appears in the log.
    vmsim::record("Open_ComX", vmsim::text(port) + "," + vmsim::num(baud));
    opened = !vmsim::fails("Open_ComX");
    return opened ? 0 : 1;
}
VMSIM_EXPORT int Close_ComX()
{
    vmsim::record("Close_ComX", "");
    opened = false;
    return 0;
}
VMSIM_EXPORT int SearchAR(int address)
{
    vmsim::record("SearchAR", vmsim::num(address));
    // The clock answers only when the port is open and the address is 3; any other address looks
    // like an absent device.
    return opened && address == kAddress && !vmsim::fails("SearchAR") ? 0 : 1;
}
VMSIM_EXPORT int SetMode(int address, int m)
{
    vmsim::record("SetMode", vmsim::num(address) + "," + vmsim::num(m));
    mode = m;
    return address == kAddress ? 0 : 1;
}
VMSIM_EXPORT int StorageMode(int address, int m)
{
    vmsim::record("StorageMode", vmsim::num(address) + "," + vmsim::num(m));
    return address == kAddress ? 0 : 1;
}
VMSIM_EXPORT int SetMasterCard(int, const char *) { return 0; }
VMSIM_EXPORT int ReadMasterCard(int, char *) { return 1; }
VMSIM_EXPORT int WriteCardIDRegister(int address, const char *card, const char *member, const char *fixed, const char *d, int n)
{
    vmsim::record("WriteCardIDRegister", vmsim::num(address) + "," + vmsim::text(card) + "," + vmsim::text(member) + "," +
                                             vmsim::text(fixed) + "," + vmsim::text(d) + "," + vmsim::num(n));
    // A write needs an earlier SetMode with 1, besides the open port and the right address.
    if (!opened || address != kAddress || mode != 1 || vmsim::fails("WriteCardIDRegister"))
        return 1;
    char *record = reinterpret_cast<char *>(vmsim::card());
    // Blanks first, then the terminator, so short fields stay padded and the record is 252 bytes
    // with its zero.
    std::memset(record, ' ', 251);
    record[251] = 0;
    // At most 19 characters of card and 6 of member are copied, without their terminators. Card
    // "12345" leaves 14 blanks before the member code at offset 19.
    std::memcpy(record, card, std::strlen(card) < 19 ? std::strlen(card) : 19);
    std::memcpy(record + 19, member, std::strlen(member) < 6 ? std::strlen(member) : 6);
    return 0;
}
VMSIM_EXPORT int ReadRamOne(int address, char *buffer)
{
    vmsim::record("ReadRamOne", vmsim::num(address));
    // A zero first byte means that no record is held.
    if (!opened || address != kAddress || !vmsim::card()[0] || vmsim::fails("ReadRamOne"))
        return 1;
    // The caller's buffer must take 252 bytes. The record stays in memory, so it can be read again
    // until ClearRam.
    std::memcpy(buffer, vmsim::card(), 252);
    return 0;
}
VMSIM_EXPORT int ClearRam(int address)
{
    vmsim::record("ClearRam", vmsim::num(address));
    if (vmsim::fails("ClearRam"))
        return 1;
    std::memset(vmsim::card(), 0, 512);
    return 0;
}
