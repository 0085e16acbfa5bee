/*
 * Keeps remembered logins as rows of GG_DL and converts their passwords on the way in and out.
 * Rows read by list and find pass through fromRow, which calls readBack, while store writes new
 * passwords through storedPassword. Both the protected form and the older scrambled form can
 * therefore be read, but only the protected one is written.
 */
#include "RememberedLogins.h"

#include "DataProtection.h"
#include "Gbk.h"
#include "TextScrambler.h"

namespace RememberedLogins {

namespace {

RememberedLogin fromRow(const Db::Row &r)
{
    RememberedLogin l;
    l.BM = r.text(QStringLiteral("BM"));
    l.MC = r.text(QStringLiteral("MC"));
    l.DLMC = r.text(QStringLiteral("DLMC"));
    l.JZMM = r.flag(QStringLiteral("JZMM"));
    l.Password = readBack(r.text(QStringLiteral("MM")));
    return l;
}

} // namespace

QString storedPassword(const QString &plain) { return DataProtection::protect(plain); }

QString readBack(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    if (DataProtection::isProtected(stored)) {
        bool ok = false;
        const QString plain = DataProtection::unprotect(stored, &ok);
        return ok ? plain : QString();
    }
    // An older value: the scrambled GBK bytes of the password.
    const QByteArray bytes = Gbk::encode(stored);
    // Text that does not survive the trip to GBK and back cannot be descrambled byte for byte, so
    // it counts as unreadable.
    if (Gbk::decode(bytes) != stored)
        return {};
    QByteArray plain;
    DMForm::ScrambleText(bytes, 1, plain);
    const QString text = Gbk::decode(plain);
    // The same round trip on the result: bytes that are not valid GBK give an empty password
    // instead of garbled text.
    return Gbk::encode(text) == plain ? text : QString();
}

std::vector<RememberedLogin> list(Db::Connection &zt)
{
    std::vector<RememberedLogin> out;
    zt.forEach(QStringLiteral("select * from GG_DL order by BM"), {},
               [&out](const Db::Row &r) { out.push_back(fromRow(r)); });
    return out;
}

std::optional<RememberedLogin> find(Db::Connection &zt, const QString &bm)
{
    const Db::Row r = zt.first(QStringLiteral("select * from GG_DL where BM=?"), {bm});
    // A row without columns is how a missing BM shows itself here.
    if (r.count() == 0)
        return std::nullopt;
    return fromRow(r);
}

void store(Db::Connection &zt, const RememberedLogin &login)
{
    // Without JZMM a password still held in the struct is dropped, and the upsert overwrites one
    // stored earlier.
    const QString mm = login.JZMM ? storedPassword(login.Password) : QString(QLatin1String(""));
    zt.exec(zt.dialect().upsert(QStringLiteral("GG_DL"),
                                {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("DLMC"),
                                 QStringLiteral("MM"), QStringLiteral("JZMM")},
                                {QStringLiteral("BM")}),
            {login.BM, login.MC, login.DLMC, mm, login.JZMM ? QStringLiteral("T") : QStringLiteral("F")});
}

void clear(Db::Connection &zt) { zt.exec(QStringLiteral("delete from GG_DL")); }

} // namespace RememberedLogins
