#pragma once
// Opens the account set chosen in the login or switch dialog: finds its catalogue row on
// ZTConnection, keeps the session values, resolves a dynamic server name and connects
// MainConnection. Every failure has already been shown when it returns false.

#include "AccountSetCatalogue.h"
#include "DataModule.h"

#include <QString>

#include <functional>

class AccountSetOpener {
public:
    /// Told when the wait for the connection starts (`finished` false) and when it has ended
    /// (`finished` true, also after a failure), with the account set's time-out in seconds.
    using Progress = std::function<void(bool finished, int timeoutSeconds)>;

    explicit AccountSetOpener(TFormDM &dm) : m_dm(dm) {}
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    /// Reads the list of the open catalogue (with the repairs of every list load). False after
    /// showing "读取账套配置信息失败！原因：..." when it cannot be read.
    bool loadList(AccountSetList &list);

    /// Opens the account set named `name` on MainConnection. False when the name is empty, the
    /// dynamic server name is unknown (no message), or after showing why it could not be opened.
    bool open(const QString &name);

    /// The time-out of the account set of the last `open`, in seconds.
    int timeoutSeconds() const { return m_timeout; }

private:
    void report(bool finished);

    TFormDM &m_dm;
    Progress m_progress;
    int m_timeout = 15;
};
