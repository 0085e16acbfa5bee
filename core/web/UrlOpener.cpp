/*
 * Looks up the opener anew at each call and falls back to a built-in desktop one, so nothing has
 * to be installed first. A reference from current() should not be kept across setCurrent(), which
 * may free its object.
 */
#include "UrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace {
std::shared_ptr<UrlOpener> &installedOpener()
{
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}
} // namespace

UrlOpener &UrlOpener::current()
{
    static DesktopUrlOpener desktop;
    UrlOpener *o = installedOpener().get();
    return o ? *o : desktop;
}

void UrlOpener::setCurrent(std::shared_ptr<UrlOpener> opener) { installedOpener() = std::move(opener); }

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    // QDesktopServices needs the platform integration of a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(url);
}
