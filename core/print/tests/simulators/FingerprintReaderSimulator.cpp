// A simulator of the fingerprint reader's vendor libraries (ZAZAPIt, ARTH_DLL, eAlgDLL) with their
// C calls: a USB reader (device type 2) with the factory access password 00000000 on which a
// finger lies from the third image attempt on. Its template begins with the byte 3; the two match
// calls score 100 for the same template and 20 for another. The tests load it under the three
// library names.

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 256, kHeight = 288, kTemplateBytes = 256;
int device = 0;
int imageAttempts = 0;

void fingerTemplate(unsigned char *out)
{
    out[0] = 3;
    for (int i = 1; i < kTemplateBytes; ++i)
        out[i] = static_cast<unsigned char>((i * 31 + 17) & 0xFF);
}

int score(const unsigned char *a, const unsigned char *b) { return std::memcmp(a, b, kTemplateBytes) == 0 ? 100 : 20; }

} // namespace

extern "C" {

__attribute__((visibility("default"))) int ZAZOpenDeviceEx(void **handle, int type, int, int, int, int)
{
    if (type != 2)
        return -1;
    imageAttempts = 0;
    *handle = &device;
    return 0;
}

__attribute__((visibility("default"))) int ZAZCloseDeviceEx(void *handle) { return handle == &device ? 0 : -1; }

__attribute__((visibility("default"))) int ZAZVfyPwd(void *handle, int address, unsigned char *password)
{
    static const unsigned char factory[4] = {0, 0, 0, 0};
    return handle == &device && address == -1 && std::memcmp(password, factory, 4) == 0 ? 0 : 1;
}

__attribute__((visibility("default"))) int ZAZGetImage(void *handle, int) { return handle == &device && ++imageAttempts >= 3 ? 0 : 2; }

__attribute__((visibility("default"))) int ZAZUpImage(void *handle, int, unsigned char *image, int *length)
{
    if (handle != &device)
        return -1;
    for (int i = 0; i < kWidth * kHeight; ++i)
        image[i] = static_cast<unsigned char>((i / kWidth + i % kWidth) & 0xFF);
    *length = kWidth * kHeight;
    return 0;
}

__attribute__((visibility("default"))) int ZAZImgData2BMP(unsigned char *, const char *fileName)
{
    std::FILE *f = std::fopen(fileName, "wb");
    if (!f)
        return -1;
    std::fputs("BM", f);
    std::fclose(f);
    return 0;
}

__attribute__((visibility("default"))) int ZAZGenChar(void *handle, int, int buffer) { return handle == &device && buffer == 2 ? 0 : -1; }

__attribute__((visibility("default"))) int ZAZUpChar(void *handle, int, int buffer, unsigned char *tpl, int *length)
{
    if (handle != &device || buffer != 2)
        return -1;
    fingerTemplate(tpl);
    *length = kTemplateBytes;
    return 0;
}

__attribute__((visibility("default"))) int Match2Fp(unsigned char *a, unsigned char *b) { return score(a, b); }
__attribute__((visibility("default"))) int CharMatch(unsigned char *a, unsigned char *b) { return score(a, b); }

} // extern "C"
