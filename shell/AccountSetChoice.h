#pragma once
// What the login and the account-set switch share: the catalogue, the list of account sets, the
// opening of the chosen one with its time-based progress, and the failure count.

#include "AccountSetCatalogue.h"
#include "AccountSetOpener.h"
#include "ConnectProgress.h"
#include "DataModule.h"

#include <QObject>
#include <QString>

class AccountSetChoice : public QObject {
    Q_OBJECT
public:
    explicit AccountSetChoice(TFormDM &dm, QObject *parent = nullptr);
    ~AccountSetChoice() override;

    /// The account-set names in list order and the preselected one (-1 when none).
    const AccountSetList &accountSets() const { return m_list; }
    /// Another account set was chosen: the next login click opens it.
    void accountSetChanged();
    bool connected() const { return m_connected; }
    /// The dialog closes: the catalogue is closed.
    void close();
    /// Wrong passwords so far.
    int failures() const { return m_failures; }
    /// One second of the progress timer.
    void progressTick();
    const ConnectProgress &progress() const { return m_progress; }

signals:
    /// The progress text changed (cleared when the list loads or the set changes).
    void progressChanged(const QString &text);
    /// The wait for a connection started (the form starts its 1-second timer) or ended.
    void progressRunning(bool running);

protected:
    /// Opens the catalogue; false when it cannot be opened (the error has been shown).
    bool openCatalogue();
    /// Opens the account set at `index` unless it is open already; false when it is not open.
    bool connectTo(int index);

    TFormDM &m_dm;
    AccountSetOpener m_opener;
    ConnectProgress m_progress;
    AccountSetList m_list;
    bool m_catalogueOpen = false;
    bool m_connected = false;
    int m_failures = 0;
};
