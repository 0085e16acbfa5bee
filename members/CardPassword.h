#pragma once
// Card passwords (MM of HY_CARD) are kept only as a salted one-way digest (libsodium's
// crypto_pwhash string, Argon2id); every place that sets or tests a card password goes through
// here. Cards of older databases may hold the password as typed or as an MD5 digest: such a value
// still verifies, once, and is then stored in the new form.

#include <QString>

namespace Db {
class Connection;
}

namespace CardPassword {

/// The stored form of a typed password; empty text for an empty password.
QString Hash(const QString &password);
/// Whether the typed password matches the stored value (an empty value matches only an empty
/// password).
bool Matches(const QString &stored, const QString &typed);
/// Whether a stored value is of an older form (plain text or an MD5 digest).
bool IsOlderForm(const QString &stored);

/// Tests the typed password of a card against its MM; a match of an older form is stored again
/// as a digest (only while MM is still that value). False for an unknown card.
bool VerifyCard(Db::Connection &db, const QString &card, const QString &typed);

} // namespace CardPassword
