// A simulator of document camera (1)'s library "dyp": devices "DYP-1000" and "DYP-2000", each
// offering six formats (the fifth "YUY2" 1600 x 1200), opening refused with a format the device
// does not offer, 64 x 48 preview frames and bitmap photos in the device's colour.

#include "CameraSimulatorCommon.h"

namespace {

// The record passed through pointers across the library's C interface, so field order and sizes
// are part of that interface: 16 + 4 + 4 = 24 bytes.
struct Format {
    char name[16];
    std::int32_t width;
    std::int32_t height;
};
static_assert(sizeof(Format) == 24);

const Format kFormats[] = {
    {"MJPG", 640, 480}, {"MJPG", 1280, 960}, {"MJPG", 1600, 1200}, {"YUY2", 640, 480}, {"YUY2", 1600, 1200}, {"YUY2", 2048, 1536},
};
// Must equal the number of entries in kFormats: callers size their array by it, while the copy
// takes the whole table.
constexpr int kFormatCount = 6;
// Index of the one open device, -1 when none is. vmsim_reset leaves it alone, so a device stays
// open across a reset until it is closed.
int opened = -1;

bool offered(const Format *f)
{
    for (const Format &k : kFormats)
        if (std::strncmp(k.name, f->name, 16) == 0 && k.width == f->width && k.height == f->height)
            return true;
    return false;
}

} // namespace

VMSIM_EXPORT int dypListDevices()
{
    vmsim::record("dypListDevices", "");
    return vmsim::devices();
}

VMSIM_EXPORT const char *dypGetDeviceName(int index)
{
    vmsim::record("dypGetDeviceName", vmsim::num(index));
    return index == 0 ? "DYP-1000" : "DYP-2000";
}

VMSIM_EXPORT int dypOpenDevice(int index, Format *format)
{
    vmsim::record("dypOpenDevice", vmsim::num(index) + "," + (format ? vmsim::num(format->width) + "x" + vmsim::num(format->height) : "null"));
    // A null format is accepted as no particular choice. With two devices, index 2 is refused, and
    // a refusal leaves the device already open as it was.
    if (vmsim::fails("dypOpenDevice") || index < 0 || index >= vmsim::devices() || (format && !offered(format)))
        return 0;
    opened = index;
    return 1;
}

VMSIM_EXPORT void dypCloseDevice(int index)
{
    vmsim::record("dypCloseDevice", vmsim::num(index));
    // Closing a device other than the open one is logged but changes nothing.
    if (index == opened)
        opened = -1;
}

VMSIM_EXPORT int dypGetSupportedFormats(int index, Format *formats)
{
    vmsim::record("dypGetSupportedFormats", vmsim::num(index) + (formats ? ",array" : ",null"));
    // Meant to be called twice: with null to learn the count, then with an array that has room for
    // all six entries.
    if (formats)
        std::memcpy(formats, kFormats, sizeof kFormats);
    return kFormatCount;
}

VMSIM_EXPORT int dypGetWidth(int) { return vmsim::kWidth; }
VMSIM_EXPORT int dypGetHeight(int) { return vmsim::kHeight; }
VMSIM_EXPORT int dypGetSize(int) { return vmsim::kWidth * vmsim::kHeight * 3; }

VMSIM_EXPORT int dypGetPreviewImage(int index, unsigned char *buffer, int)
{
    // Unlike the other device operations this leaves no log line. The buffer must hold 64 x 48 x 3
    // = 9216 bytes, since the size argument is ignored.
    if (index != opened)
        return 0;
    vmsim::frame(index, buffer);
    return 1;
}

VMSIM_EXPORT int dypSaveImage(int index, const char *path, int)
{
    vmsim::record("dypSaveImage", vmsim::num(index) + "," + vmsim::text(path));
    // Checked after logging, so a refused photo still shows in the log.
    if (index != opened || vmsim::fails("dypSaveImage"))
        return 0;
    return vmsim::writeBitmap(path, index) ? 1 : 0;
}
