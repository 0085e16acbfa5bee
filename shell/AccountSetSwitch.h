#pragma once
// The rules of the account-set switch TFormChangeZT (also the way back after a lost connection):
// another account set of the catalogue is opened and the operator checked as at the login.

#include "AccountSetChoice.h"

#include <QString>

class AccountSetSwitch : public AccountSetChoice {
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
    /// The session's login name and password, to prefill the two boxes.
    QString initialLoginName() const { return m_dm.SessionOperator.LoginName; }
    QString initialPassword() const { return m_dm.SessionOperator.LoginPassword; }

    Outcome login(int index, const QString &loginName, const QString &password);

    Result result() const { return m_result; }

private:
    Result m_result = Untouched;
};
