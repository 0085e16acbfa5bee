#pragma once
// A program runner for tests: records what would have run and answers through a callback.

#include "ProgramRunner.h"

#include <functional>
#include <vector>

class RecordingRunner : public ProgramRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        calls.push_back({program, arguments});
        return true;
    }
    int runAndWait(const QString &program, const QStringList &arguments) override
    {
        calls.push_back({program, arguments});
        return onRun ? onRun(program, arguments) : 0;
    }
    std::vector<Call> calls;
    std::function<int(const QString &, const QStringList &)> onRun;
};
