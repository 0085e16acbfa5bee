#pragma once
// The rules of the account-set switch TFormChangeZT (also the way back after a lost connection):
// another account set of the catalogue is opened and the operator checked as at the login.

#include "AccountSetCatalogue.h"
#include "AccountSetOpener.h"
#include "ConnectProgress.h"
#include "DataModule.h"

#include <QObject>
#include <QString>

class AccountSetSwitch : public QObject {
    Q_OBJECT
public:
    /// What the main window reads when the dialog has closed.
    enum Result {
        Untouched = 0, ///< no login click: the previous account set is still open
        Failed = 1,    ///< clicks were made and none succeeded: MainConnection may be closed
        Switched = 2,  ///< logged into the chosen account set
    };
    enum class Outcome {
        Stay,           ///< the dialog stays open
        FocusLoginName, ///< the login name is missing: focus its box
        Accepted,       ///< switched: close with OK
        EndProgram,     ///< fourth wrong password: the program ends at once
    };

    explicit AccountSetSwitch(TFormDM &dm, QObject *parent = nullptr);
    ~AccountSetSwitch() override;

    /// Opens the catalogue and reads the list (without the repairs of the login). False when the
    /// catalogue cannot be read (the error has been shown).
    bool create();
    bool reloadList();
    const AccountSetList &accountSets() const { return m_list; }
    /// The session's login name and password, to prefill the two boxes.
    QString initialLoginName() const { return m_dm.SessionOperator.LoginName; }
    QString initialPassword() const { return m_dm.SessionOperator.LoginPassword; }

    void accountSetChanged();
    bool connected() const { return m_connected; }
    Outcome login(int index, const QString &loginName, const QString &password);
    void close();

    Result result() const { return m_result; }
    int failures() const { return m_failures; }

    void progressTick();
    const ConnectProgress &progress() const { return m_progress; }

signals:
    void progressChanged(const QString &text);
    void progressRunning(bool running);

private:
    TFormDM &m_dm;
    AccountSetOpener m_opener;
    ConnectProgress m_progress;
    AccountSetList m_list;
    Result m_result = Untouched;
    bool m_catalogueOpen = false;
    bool m_connected = false;
    int m_failures = 0;
};
