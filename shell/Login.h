#pragma once
// The rules of the login dialog TFormLogin: the account-set list of the catalogue, the operator
// and password check, the remembered logins and the session values of a successful login. The
// form builds the widgets and hands their values in; nothing here needs a screen.

#include "AccountSetChoice.h"
#include "RememberedLogins.h"

#include <QString>

#include <vector>

class Login : public AccountSetChoice {
    Q_OBJECT
public:
    /// What a login click leaves the dialog to do.
    enum class Outcome {
        Stay,           ///< the dialog stays open (a message has been shown)
        FocusLoginName, ///< the login name is missing: focus its box
        Accepted,       ///< logged in: close with OK
        Refused,        ///< close with Cancel: the program ends
    };

    explicit Login(TFormDM &dm, QObject *parent = nullptr);
    ~Login() override;

    /// The set-up of the dialog: machine name, the remembered-user choice, the catalogue and its
    /// repairs, the account-set list, the remembered logins and the last login name. False when
    /// the catalogue cannot be opened (the error has been shown; the program cannot go on).
    bool create();

    /// False after "读取账套配置信息失败！" (the dialog then has no list).
    bool listLoaded() const { return m_listLoaded; }
    /// Reads the list again (after the set-up dialog); false when it cannot be read.
    bool reloadList();
    /// The remembered logins were read: the set-up succeeded as far as the list (the set-up
    /// dialog and the clearing of the list need it).
    bool rememberedListOpen() const { return m_rememberedOpen; }

    bool rememberUser() const { return m_rememberUser; }
    bool rememberPassword() const { return m_rememberPassword; }
    /// The check boxes: unchecking "记住用户" unchecks "记住密码", checking "记住密码" checks
    /// "记住用户".
    void setRememberUser(bool checked);
    void setRememberPassword(bool checked);

    /// The login name the box starts with (empty unless the user is remembered).
    QString initialLoginName() const { return m_initialLoginName; }
    /// The remembered logins in BM order.
    const std::vector<RememberedLogin> &rememberedLogins() const { return m_remembered; }
    /// A remembered login was chosen: "记住密码" follows its JZMM and the password box gets its
    /// remembered password (empty when not remembered or not readable).
    QString rememberedLoginChosen(const QString &bm);
    /// Asks "您确信要清空[登录名称]列表吗?" and on Yes forgets every remembered login. True when the
    /// list was cleared.
    bool clearRememberedLogins();

    /// The login click for the account set at `index` of the list.
    Outcome login(int index, const QString &loginName, const QString &password);
    /// The exit button: closes the data module.
    void exit();
    /// The dialog closes: the catalogue is closed.
    void close();

    /// The help panel's lines, with the installation's default administrator password.
    QStringList helpLines() const;

private:
    bool loadList();
    void loadRemembered();
    void rememberLogin(const QString &loginName, const QString &password);

    std::vector<RememberedLogin> m_remembered;
    QString m_initialLoginName;
    bool m_listLoaded = false;
    bool m_rememberedOpen = false; ///< GG_DL was read (not when the list failed)
    bool m_rememberUser = true;
    bool m_rememberPassword = false;
};
