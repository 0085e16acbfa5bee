/*
 * Keeps one entry per menu item in a hash, filled by the register methods and read through find.
 */
#include "WindowRegistry.h"

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerSingle(const QString &item, std::function<QWidget *()> create)
{
    TWindowEntry e;
    e.Kind = TWindowKind::Single;
    e.Create = std::move(create);
    m_entries.insert(item, std::move(e));
}

void WindowRegistry::registerModal(const QString &item, std::function<int(QWidget *owner)> run)
{
    TWindowEntry e;
    e.Kind = TWindowKind::Modal;
    e.Run = std::move(run);
    m_entries.insert(item, std::move(e));
}

void WindowRegistry::remove(const QString &item) { m_entries.remove(item); }

const TWindowEntry *WindowRegistry::find(const QString &item) const
{
    auto it = m_entries.constFind(item);
    // The pointer leads into the hash, so it must not be kept across a later registration or
    // removal, which may move or delete the entry.
    return it == m_entries.constEnd() ? nullptr : &it.value();
}
