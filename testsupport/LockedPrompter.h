/*
 * Puts one mutex in front of a ScriptedPrompter: each call locks it, forwards its arguments and
 * returns the inner answer, so calls through the same wrapper never overlap.
 */
#pragma once
// The scripted prompter is not made for two threads; concurrent postings share it through this.

#include "Prompter.h"

#include <mutex>

namespace vmtest {

class LockedPrompter : public Prompter {
public:
    explicit LockedPrompter(ScriptedPrompter &inner) : m_inner(inner) {}
    void inform(const QString &t, const QString &c) override { std::lock_guard l(m_mutex); m_inner.inform(t, c); }
    void warn(const QString &t, const QString &c) override { std::lock_guard l(m_mutex); m_inner.warn(t, c); }
    void error(const QString &t, const QString &c) override { std::lock_guard l(m_mutex); m_inner.error(t, c); }
    PromptButton ask(const QString &t, const QString &c, PromptButtons b, PromptButton d) override
    {
        std::lock_guard l(m_mutex);
        return m_inner.ask(t, c, b, d);
    }
    bool askText(const QString &t, const QString &c, QString &v, TextMode m) override
    {
        std::lock_guard l(m_mutex);
        return m_inner.askText(t, c, v, m);
    }

private:
    std::mutex m_mutex;
    // Not owned: it has to outlive this wrapper, and threads must share one wrapper, since each
    // has its own mutex.
    ScriptedPrompter &m_inner;
};

} // namespace vmtest
