// What the camera simulators share: the log of the calls made (one "name(arguments)" a line),
// calls made to fail on purpose, the number of devices attached, and the bitmap file a camera
// writes (a 64 x 48 picture whose colour depends on the device). The tests reach these through
// the vmsim_ entry points of the loaded simulator; the program never calls them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#define VMSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace vmsim {

constexpr int kWidth = 64, kHeight = 48;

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
inline int &devices()
{
    static int count = 2;
    return count;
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

// The colour of a device's picture: red for device 0, green for 1, blue for any other.
inline void colourOf(int device, unsigned char &r, unsigned char &g, unsigned char &b)
{
    r = device == 0 ? 200 : 20;
    g = device == 1 ? 200 : 20;
    b = device > 1 ? 200 : 20;
}

// One frame: 24-bit pixels (blue, green, red) in rows from the bottom up, width x 3 bytes a row;
// the bottom line is white, so that a picture turned upside down shows.
inline void frame(int device, unsigned char *out)
{
    unsigned char r, g, b;
    colourOf(device, r, g, b);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const bool bottom = i < kWidth;
        out[i * 3] = bottom ? 255 : b;
        out[i * 3 + 1] = bottom ? 255 : g;
        out[i * 3 + 2] = bottom ? 255 : r;
    }
}

inline void put16(std::FILE *f, std::uint16_t v) { std::fwrite(&v, 2, 1, f); }
inline void put32(std::FILE *f, std::uint32_t v) { std::fwrite(&v, 4, 1, f); }

// Writes the device's picture as a bitmap file; false when the file cannot be written.
inline bool writeBitmap(const char *path, int device)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    const std::uint32_t pixels = kWidth * 3 * kHeight; // rows of 192 bytes need no padding
    std::fwrite("BM", 1, 2, f);
    put32(f, 54 + pixels);
    put32(f, 0);
    put32(f, 54);
    put32(f, 40);
    put32(f, kWidth);
    put32(f, kHeight);
    put16(f, 1);
    put16(f, 24);
    put32(f, 0);
    put32(f, pixels);
    put32(f, 2835);
    put32(f, 2835);
    put32(f, 0);
    put32(f, 0);
    unsigned char data[kWidth * kHeight * 3];
    frame(device, data);
    std::fwrite(data, 1, pixels, f);
    return std::fclose(f) == 0;
}

// UTF-16 text to UTF-8 for the log (the simulators' paths are ASCII in the tests).
inline std::string narrow(const char16_t *s)
{
    std::string out;
    for (; s && *s; ++s)
        out += *s < 0x80 ? char(*s) : '?';
    return out;
}

} // namespace vmsim

VMSIM_EXPORT const char *vmsim_log() { return vmsim::log().c_str(); }
VMSIM_EXPORT void vmsim_fail(const char *name) { vmsim::failing().insert(name); }
VMSIM_EXPORT void vmsim_devices(int count) { vmsim::devices() = count; }
VMSIM_EXPORT void vmsim_reset()
{
    vmsim::log().clear();
    vmsim::failing().clear();
    vmsim::devices() = 2;
}
