#pragma once
// A bounded random driver for the parsers of outside input: variants of a few sound inputs
// (bytes flipped, runs cut, doubled or moved, tokens of the format put in, two inputs spliced),
// handed to a routine for a bounded time. A single input that takes longer than the hang limit
// ends the process with that input on standard error. The choices follow a fixed seed, so a
// crash comes back at the same input under a debugger.

#include <QByteArray>
#include <QByteArrayList>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace randominput {

class Mutator {
public:
    Mutator(QByteArrayList seeds, QByteArrayList tokens, quint32 seed = 66)
        : m_seeds(std::move(seeds)), m_tokens(std::move(tokens)), m_random(seed)
    {
        if (m_seeds.isEmpty())
            m_seeds << QByteArray();
    }

    QByteArray next()
    {
        QByteArray b = m_seeds.at(int(m_random.bounded(quint32(m_seeds.size()))));
        const int steps = 1 + int(m_random.bounded(8));
        for (int i = 0; i < steps; ++i)
            mutate(b);
        if (b.size() > kMaxSize)
            b.truncate(kMaxSize);
        return b;
    }

private:
    static constexpr int kMaxSize = 1 << 16;
    int at(const QByteArray &b) { return b.isEmpty() ? 0 : int(m_random.bounded(quint32(b.size() + 1))); }
    void mutate(QByteArray &b)
    {
        switch (m_random.bounded(8)) {
        case 0: // a byte flipped
            if (!b.isEmpty())
                b[int(m_random.bounded(quint32(b.size())))] ^= char(1 << m_random.bounded(8));
            break;
        case 1: // a random byte put in
            b.insert(at(b), char(m_random.bounded(256)));
            break;
        case 2: { // a run cut out
            const int from = at(b);
            b.remove(from, int(m_random.bounded(quint32(b.size() - from + 1))));
            break;
        }
        case 3: { // a run doubled
            const int from = at(b);
            const QByteArray run = b.mid(from, int(m_random.bounded(64)) + 1);
            b.insert(from, run);
            break;
        }
        case 4: // a token of the format
        case 5:
            if (!m_tokens.isEmpty())
                b.insert(at(b), m_tokens.at(int(m_random.bounded(quint32(m_tokens.size())))));
            break;
        case 6: { // spliced with another sound input
            const QByteArray &other = m_seeds.at(int(m_random.bounded(quint32(m_seeds.size()))));
            b = b.left(at(b)) + other.mid(at(other));
            break;
        }
        default: // cut short
            b.truncate(at(b));
            break;
        }
    }

    QByteArrayList m_seeds, m_tokens;
    QRandomGenerator m_random;
};

/// Milliseconds each target runs: VELMORA_FUZZ_MS, else `defaultMs`.
inline int budgetMs(int defaultMs)
{
    const int ms = qEnvironmentVariableIntValue("VELMORA_FUZZ_MS");
    return ms > 0 ? ms : defaultMs;
}

/// Feeds `target` variants from `mutator` (the seeds themselves first) for `ms` milliseconds
/// or `maxRuns` inputs; returns how many were tried. An input running past `hangMs` aborts.
inline int drive(const char *name, Mutator &mutator, const QByteArrayList &seeds,
                 const std::function<void(const QByteArray &)> &target, int ms, int maxRuns = 1000000,
                 int hangMs = 5000)
{
    using Clock = std::chrono::steady_clock;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    QByteArray current;
    Clock::time_point started{};
    bool busy = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        while (!finished) {
            wake.wait_for(lock, std::chrono::milliseconds(100));
            if (busy && Clock::now() - started > std::chrono::milliseconds(hangMs)) {
                std::fprintf(stderr, "%s: an input ran longer than %d ms (base64): %s\n", name, hangMs,
                             current.toBase64().constData());
                std::abort();
            }
        }
    });
    // An input that throws must name itself and end the watchdog before the test sees it.
    auto stopWatchdog = [&] {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        wake.notify_all();
        watchdog.join();
    };
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    int runs = 0;
    for (; runs < maxRuns && (runs < seeds.size() || Clock::now() < end); ++runs) {
        QByteArray input = runs < seeds.size() ? seeds.at(runs) : mutator.next();
        {
            std::lock_guard lock(mutex);
            current = input;
            started = Clock::now();
            busy = true;
        }
        try {
            target(input);
        } catch (...) {
            stopWatchdog();
            std::fprintf(stderr, "%s: an input threw (base64): %s\n", name, input.toBase64().constData());
            throw;
        }
        std::lock_guard lock(mutex);
        busy = false;
    }
    stopWatchdog();
    std::printf("%s: %d inputs\n", name, runs);
    return runs;
}

} // namespace randominput
