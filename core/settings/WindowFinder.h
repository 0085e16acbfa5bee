#pragma once
// The top-level windows of the desktop, asked to see whether an outside client program runs.
// Behind this seam so that tests need no desktop.

#include <QByteArray>
#include <QStringList>

#include <memory>

class WindowFinder {
public:
    virtual ~WindowFinder() = default;
    /// The captions of the desktop's top-level windows; empty when they cannot be listed.
    virtual QStringList topLevelCaptions() = 0;

    /// The finder in use: the one installed, else the window-manager one.
    static WindowFinder &current();
    /// Installs a finder for the process; null brings back the window-manager one.
    static void setCurrent(std::shared_ptr<WindowFinder> finder);
};

/// Asks the window manager through `wmctrl -l`; no windows when wmctrl is not installed or there
/// is no desktop.
class WmctrlWindowFinder : public WindowFinder {
public:
    QStringList topLevelCaptions() override;
    /// The captions of a `wmctrl -l` listing: each line is the window id, the desktop, the
    /// client machine padded to a common width, and the caption.
    static QStringList parseListing(const QByteArray &output);
};
