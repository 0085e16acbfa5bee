// A resident-ID-card reader of the DKQ-116D kind, or with VMSIM_A16D of the DKQ-A16D kind (which
// finds its reader and takes output options first). The card's record (GBK, fixed-width fields)
// lies in the card memory; an empty memory gets a sample card.
#include "SimulatorCommon.h"

namespace {
// 0 stands for a closed port, which works because Syn_OpenPort refuses 0 and below.
int openPort = 0;
// Result of the last search; selecting and reading both depend on it.
bool found = false;

// Lays out the sample only if the first byte is zero, so a record that a test has put in
// beforehand is kept.
void sampleCard()
{
    unsigned char *c = vmsim::card();
    if (c[0])
        return;
    // "王小明", "男", "汉", "1980.09.23", "北京市东城区和平里1号" in GBK.
    const char name[] = "\xCD\xF5\xD0\xA1\xC3\xF7";
    const char sex[] = "\xC4\xD0";
    const char nation[] = "\xBA\xBA";
    const char birth[] = "1980.09.23";
    // The digit is a literal of its own because a hex escape swallows each hex digit that follows:
    // "\xEF1" would be read as one escape, too large for a char.
    const char address[] = "\xB1\xB1\xBE\xA9\xCA\xD0\xB6\xAB\xB3\xC7\xC7\xF8\xBA\xCD\xC6\xBD\xC0\xEF" "1" "\xBA\xC5";
    const char id[] = "110101198009230011";
    // sizeof counts the closing zero, so each text ends within its field. The name takes 7 bytes
    // of the 32 before the sex, and the number takes 19 from offset 148, ending before 167.
    std::memcpy(c, name, sizeof name);
    std::memcpy(c + 32, sex, sizeof sex);
    std::memcpy(c + 38, nation, sizeof nation);
    std::memcpy(c + 58, birth, sizeof birth);
    std::memcpy(c + 76, address, sizeof address);
    std::memcpy(c + 148, id, sizeof id);
}
} // namespace

VMSIM_EXPORT int Syn_OpenPort(int port)
{
    vmsim::record("Syn_OpenPort", vmsim::num(port));
    // A failed open leaves openPort as it was.
    if (vmsim::fails("Syn_OpenPort") || port <= 0)
        return 1;
    openPort = port;
    return 0;
}
VMSIM_EXPORT int Syn_ClosePort(int port)
{
    vmsim::record("Syn_ClosePort", vmsim::num(port));
    openPort = 0;
    return 0;
}
VMSIM_EXPORT int Syn_StartFindIDCard(int port, unsigned char *, int ifOpen)
{
    vmsim::record("Syn_StartFindIDCard", vmsim::num(port) + "," + vmsim::num(ifOpen));
    // Set afresh on each search, so a card taken off the reader cancels an earlier find.
    found = port == openPort && vmsim::present();
    return found ? 0 : 1;
}
VMSIM_EXPORT int Syn_SelectIDCard(int port, unsigned char *, int ifOpen)
{
    vmsim::record("Syn_SelectIDCard", vmsim::num(port) + "," + vmsim::num(ifOpen));
    // Rests on the search alone; the port is logged but not compared again.
    return found ? 0 : 1;
}
VMSIM_EXPORT int Syn_ReadMsg(int port, int ifOpen, void *record)
{
    vmsim::record("Syn_ReadMsg", vmsim::num(port) + "," + vmsim::num(ifOpen));
    // The port is compared here too, so a read on the former port fails once it has been closed.
    if (!found || port != openPort || vmsim::fails("Syn_ReadMsg"))
        return 1;
    // Filled in at the read and not at the open, so a test may place its own record at any moment
    // before this call.
    sampleCard();
    // The caller must provide 256 bytes; the sample's last field ends well inside them.
    std::memcpy(record, vmsim::card(), 256);
    return 0;
}
VMSIM_EXPORT int Syn_SendSound(int command)
{
    vmsim::record("Syn_SendSound", vmsim::num(command));
    return 0;
}
// Reports success without a log line, as there is no photo file to delete.
VMSIM_EXPORT int Syn_DelPhotoFile() { return 0; }

#ifdef VMSIM_A16D
namespace {
// Shared by the output options: the call is logged and succeeds, even if its name was given to
// vmsim_fail.
int option(const char *name, const std::string &arguments)
{
    vmsim::record(name, arguments);
    return 0;
}
} // namespace
VMSIM_EXPORT int Syn_FindReader()
{
    vmsim::record("Syn_FindReader", "");
    // Here 0 is the failure and a port number the success, the reverse of the other calls. The
    // 1001 is positive, so Syn_OpenPort accepts it.
    return vmsim::fails("Syn_FindReader") ? 0 : 1001;
}
VMSIM_EXPORT int Syn_SetSexType(int v) { return option("Syn_SetSexType", vmsim::num(v)); }
VMSIM_EXPORT int Syn_SetNationType(int v) { return option("Syn_SetNationType", vmsim::num(v)); }
VMSIM_EXPORT int Syn_SetBornType(int v) { return option("Syn_SetBornType", vmsim::num(v)); }
VMSIM_EXPORT int Syn_SetUserLifeBType(int v) { return option("Syn_SetUserLifeBType", vmsim::num(v)); }
VMSIM_EXPORT int Syn_SetUserLifeEType(int v, int w) { return option("Syn_SetUserLifeEType", vmsim::num(v) + "," + vmsim::num(w)); }
VMSIM_EXPORT int Syn_SetMaxRFByte(int port, unsigned char bytes, int ifOpen)
{
    return option("Syn_SetMaxRFByte", vmsim::num(port) + "," + vmsim::num(bytes) + "," + vmsim::num(ifOpen));
}
// From here on the calls are fixed answers that leave no log line. Those that would deliver data
// return 1 and leave the caller's buffers untouched; the plain settings and the module checks
// return 0.
VMSIM_EXPORT int Syn_GetCOMBaud(int, unsigned int *) { return 1; }
VMSIM_EXPORT int Syn_SetCOMBaud(int, unsigned int, unsigned int) { return 1; }
VMSIM_EXPORT int Syn_ResetSAM(int, int) { return 0; }
VMSIM_EXPORT int Syn_GetSAMStatus(int, int) { return 0; }
VMSIM_EXPORT int Syn_GetSAMID(int, unsigned char *, int) { return 1; }
VMSIM_EXPORT int Syn_GetSAMIDToStr(int, char *, int) { return 1; }
VMSIM_EXPORT int Syn_ReadBaseMsg(int, unsigned char *, unsigned int *, unsigned char *, unsigned int *, int) { return 1; }
VMSIM_EXPORT int Syn_ReadIINSNDN(int, unsigned char *, int) { return 1; }
VMSIM_EXPORT int Syn_ReadBaseMsgToFile(int, char *, unsigned int *, char *, unsigned int *, int) { return 1; }
VMSIM_EXPORT int Syn_ReadIINSNDNToASCII(int, unsigned char *, int) { return 1; }
VMSIM_EXPORT int Syn_ReadNewAppMsg(int, unsigned char *, unsigned int *, int) { return 1; }
VMSIM_EXPORT int Syn_GetBmp(int, char *) { return 1; }
VMSIM_EXPORT int Syn_SetPhotoPath(int, char *) { return 0; }
VMSIM_EXPORT int Syn_SetPhotoType(int) { return 0; }
VMSIM_EXPORT int Syn_SetPhotoName(int) { return 0; }
#endif
