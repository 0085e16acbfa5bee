// A simulator of document camera (2)'s scanning control, its operations by dispatch id through
// the one call ScanCtrlInvoke: devices "SCAN-A" and "SCAN-B", three resolutions, size class 8
// (the standard sizes and A3), and bitmap photos in the chosen device's colour. An operation made
// to fail answers 1 with the reason "设备未连接".

#include "CameraSimulatorCommon.h"

namespace {

const int kResolutions[][2] = {{2592, 1944}, {2048, 1536}, {1600, 1200}};
int device = 0;

void answer(char16_t *out, int size, const char16_t *text)
{
    int i = 0;
    for (; text[i] && i < size - 1; ++i)
        out[i] = text[i];
    out[i] = u'\0';
}

} // namespace

VMSIM_EXPORT int ScanCtrlInvoke(int id, int argument, const char16_t *text, int *result, char16_t *out, int size)
{
    vmsim::record("ScanCtrlInvoke", vmsim::num(id) + "," + vmsim::num(argument) + (id == 9 ? "," + vmsim::narrow(text) : ""));
    if (vmsim::fails(("ScanCtrlInvoke" + vmsim::num(id)).c_str())) {
        answer(out, size, u"设备未连接");
        return 1;
    }
    switch (id) {
    case 40: *result = vmsim::devices(); break;
    case 41: answer(out, size, argument == 0 ? u"SCAN-A" : u"SCAN-B"); break;
    case 42:
        device = argument;
        *result = argument >= 0 && argument < vmsim::devices();
        break;
    case 5: *result = 3; break;
    case 6: *result = argument >= 0 && argument < 3 ? kResolutions[argument][0] : 0; break;
    case 7: *result = argument >= 0 && argument < 3 ? kResolutions[argument][1] : 0; break;
    case 8: *result = 8; break;
    case 10:
    case 11: *result = argument >= 0; break;
    case 3:
    case 4: break;
    case 9: *result = vmsim::writeBitmap(vmsim::narrow(text).c_str(), device); break;
    default: answer(out, size, u"未知操作"); return 1;
    }
    return 0;
}
