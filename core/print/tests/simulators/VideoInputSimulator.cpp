// A simulator of document camera (3)'s library "VideoInput": devices "VI-Front" and "VI-Top"
// (the count set by the tests), bitmap photos in the colour of the device last opened.

#include "CameraSimulatorCommon.h"

namespace {
int input = 0;
int opened = -1;
} // namespace

VMSIM_EXPORT void *CreateVideoInput()
{
    vmsim::record("CreateVideoInput", "");
    return &input;
}

VMSIM_EXPORT void SetPreviewWindow(void *, std::uintptr_t) { vmsim::record("SetPreviewWindow", ""); }

VMSIM_EXPORT int GetDeviceCount(void *)
{
    vmsim::record("GetDeviceCount", "");
    return vmsim::devices();
}

VMSIM_EXPORT void GetDeviceName(void *, int device, char16_t *buffer, int size)
{
    const char16_t *name = device == 0 ? u"VI-Front" : u"VI-Top";
    int i = 0;
    for (; name[i] && i < size - 1; ++i)
        buffer[i] = name[i];
    buffer[i] = u'\0';
}

VMSIM_EXPORT void OpenDevice(void *, int device)
{
    vmsim::record("OpenDevice", vmsim::num(device));
    opened = device;
}

VMSIM_EXPORT void StartPlayDevice(void *, int device) { vmsim::record("StartPlayDevice", vmsim::num(device)); }

VMSIM_EXPORT void GrabToFile(void *, const char16_t *path)
{
    vmsim::record("GrabToFile", vmsim::narrow(path));
    if (opened >= 0 && !vmsim::fails("GrabToFile"))
        vmsim::writeBitmap(vmsim::narrow(path).c_str(), opened);
}

VMSIM_EXPORT void ReleaseVideoInput(void *)
{
    vmsim::record("ReleaseVideoInput", "");
    opened = -1;
}
