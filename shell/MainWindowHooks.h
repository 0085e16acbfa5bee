#pragma once
// What other modules hand the main window before it is created: the work of the start-up tick
// after the operation guide (the reminders window, subsystem reminders), and the routine that
// releases the data module at shut-down.

#include <functional>
#include <vector>

class MainWindowHooks {
public:
    static MainWindowHooks &instance();

    /// Runs at the start-up tick after the operation guide, in the order added, before the GSP
    /// prompts.
    void addStartupHook(std::function<void()> hook) { m_startup.push_back(std::move(hook)); }
    const std::vector<std::function<void()>> &startupHooks() const { return m_startup; }
    void clearStartupHooks() { m_startup.clear(); }

    /// The routine the close sequence runs after the updater settings are written and before the
    /// updater starts (`DMForm::CloseDataModule`); nothing when unset.
    void setCloseDataModule(std::function<void()> routine) { m_closeDataModule = std::move(routine); }
    void closeDataModule() const
    {
        if (m_closeDataModule)
            m_closeDataModule();
    }

private:
    std::vector<std::function<void()>> m_startup;
    std::function<void()> m_closeDataModule;
};
