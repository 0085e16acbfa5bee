#pragma once
// Outside programs (the updater, the fingerprint tool, the calculator): started through this
// seam so that tests see what would have run instead of running it.

#include <QString>
#include <QStringList>

class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    /// Starts the program and returns at once; false when it cannot be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    /// Starts the program, waits without a time limit for it to end and returns its exit code;
    /// 0 when it cannot be started.
    virtual int runAndWait(const QString &program, const QStringList &arguments) = 0;

    enum class Outcome { Finished, NotStarted, TimedOut };
    struct Result {
        Outcome outcome = Outcome::NotStarted;
        int exitCode = 0;
    };
    /// Starts the program and waits at most `msecs` for it to end; a program still running then
    /// is killed. Runners without a clock of their own wait for the end.
    virtual Result runWithTimeout(const QString &program, const QStringList &arguments, int msecs)
    {
        Q_UNUSED(msecs)
        return {Outcome::Finished, runAndWait(program, arguments)};
    }
};

/// Runs programs for real through QProcess; arguments are passed as a list, never through a shell.
class ProcessRunner : public ProgramRunner {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    int runAndWait(const QString &program, const QStringList &arguments) override;
    Result runWithTimeout(const QString &program, const QStringList &arguments, int msecs) override;
};
