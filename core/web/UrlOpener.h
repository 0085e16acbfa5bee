#pragma once
// Web addresses opened in the user's web browser, behind a seam so that tests see the address
// instead of a browser starting.

#include <QUrl>

#include <memory>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Hands the address to the browser; false when it could not be handed over.
    virtual bool openUrl(const QUrl &url) = 0;

    /// The opener in use: the one installed, else the desktop's.
    static UrlOpener &current();
    /// Installs an opener for the process; null brings back the desktop's.
    static void setCurrent(std::shared_ptr<UrlOpener> opener);
};

/// Opens through the desktop's default browser (QDesktopServices); false in a process without a
/// GUI application object.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override;
};
