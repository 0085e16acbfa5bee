#include "ProgramRunner.h"

#include <QProcess>

bool ProcessRunner::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

int ProcessRunner::runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(-1))
        return 0;
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 0;
}

ProgramRunner::Result ProcessRunner::runWithTimeout(const QString &program, const QStringList &arguments, int msecs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(msecs))
        return {Outcome::NotStarted, 0};
    if (!p.waitForFinished(msecs)) {
        p.kill();
        p.waitForFinished(-1);
        return {Outcome::TimedOut, 0};
    }
    return {Outcome::Finished, p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}
