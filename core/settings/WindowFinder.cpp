#include "WindowFinder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
std::shared_ptr<WindowFinder> &installedFinder()
{
    static std::shared_ptr<WindowFinder> finder;
    return finder;
}
} // namespace

WindowFinder &WindowFinder::current()
{
    static WmctrlWindowFinder windowManager;
    WindowFinder *f = installedFinder().get();
    return f ? *f : windowManager;
}

void WindowFinder::setCurrent(std::shared_ptr<WindowFinder> finder) { installedFinder() = std::move(finder); }

QStringList WmctrlWindowFinder::topLevelCaptions()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (program.isEmpty())
        return {};
    QProcess p;
    p.start(program, {QStringLiteral("-l")});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return parseListing(p.readAllStandardOutput());
}

QStringList WmctrlWindowFinder::parseListing(const QByteArray &output)
{
    // The machine column is padded with blanks, and one blank separates it from the caption.
    static const QRegularExpression line(QStringLiteral("^\\S+\\s+-?\\d+\\s+\\S+ +(.*)$"));
    static const QRegularExpression noCaption(QStringLiteral("^\\S+\\s+-?\\d+\\s+\\S+\\s*$"));
    QStringList captions;
    for (const QString &text : QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            captions << m.captured(1);
        else if (noCaption.match(text).hasMatch())
            captions << QString();
    }
    return captions;
}
