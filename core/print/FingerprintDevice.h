#pragma once
// The fingerprint reader used through the fingerprint dialog (device setting "设备(1)"). The
// dialog installs itself here; without one, nothing can be captured or verified.

#include <QString>

#include <memory>

class FingerprintDevice {
public:
    virtual ~FingerprintDevice() = default;
    /// Captures a new template; empty when none was taken.
    virtual QString capture() = 0;
    /// True when the finger on the reader matches the template.
    virtual bool verify(const QString &tpl) = 0;

    /// The device installed for the process; null when there is none.
    static FingerprintDevice *installed();
    static void install(std::shared_ptr<FingerprintDevice> device);
};
