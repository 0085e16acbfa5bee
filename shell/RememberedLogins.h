#pragma once
// The logins remembered at this computer (GG_DL of the account-set catalogue). A remembered
// password only fills in the password box; it is never compared with anything.

#include "Database.h"

#include <QString>

#include <optional>
#include <vector>

struct RememberedLogin {
    QString BM;   ///< operator code, the key ("0000" for the administrator)
    QString MC;   ///< operator name
    QString DLMC; ///< login name as typed
    QString Password; ///< the remembered password in plain text; empty when not remembered
    bool JZMM = false; ///< the password is remembered
};

namespace RememberedLogins {

/// The stored form of a remembered password: protected for the current user.
QString storedPassword(const QString &plain);
/// The password of a stored MM: unprotected, or for an older value descrambled
/// (DMForm::ScrambleText mode 1 over its GBK bytes); empty when it cannot be read back.
QString readBack(const QString &stored);

/// The remembered logins in BM order, passwords read back.
std::vector<RememberedLogin> list(Db::Connection &zt);
std::optional<RememberedLogin> find(Db::Connection &zt, const QString &bm);
/// Writes the row of `login.BM`, adding it when missing: with JZMM the password is stored
/// protected and JZMM is 'T'; otherwise MM is empty and JZMM 'F'.
void store(Db::Connection &zt, const RememberedLogin &login);
/// Forgets every remembered login.
void clear(Db::Connection &zt);

} // namespace RememberedLogins
