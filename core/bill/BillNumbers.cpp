#include "BillNumbers.h"

#include "DataModule.h"
#include "NumberEntry.h"
#include "Rights.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace DMForm {

namespace {

constexpr int kMaxSerial = 9999;

QString kindDigit(int dbType) { return dbType == 0 ? QStringLiteral("0") : QStringLiteral("1"); }

QString dateText() { return FormDM->WorkDate.toString(QStringLiteral("yyyyMMdd")); }

QString operatorPart()
{
    const TSessionOperator &s = FormDM->SessionOperator;
    return s.Id.isEmpty() ? s.Code.right(4) : s.Id;
}

// The date, operator and infix parts: the operator's prefix of the day.
QString todayPrefix()
{
    return dateText().right(6) + operatorPart() + FormDM->SessionOperator.BillNumberInfix;
}

QString serialText(int serial) { return (QStringLiteral("0000") + QString::number(serial)).right(4); }

QString checkedTable(const QString &table)
{
    if (!Db::isPlainIdentifier(table))
        throw std::invalid_argument("bill numbers: invalid table name " + table.toStdString());
    return table;
}

// The header table of a kind is named from code; a kind that is not a plain name never reaches SQL.
QString headerTable(const QString &billKind) { return checkedTable(billKind + QStringLiteral("_ZB")); }

// The four-digit serial has room for 9999 bills a day of one operator and kind.
[[noreturn]] void refuseExhausted(const QString &kindName)
{
    const TSessionOperator &s = FormDM->SessionOperator;
    const QString who = s.Name.isEmpty() ? s.Code : s.Name + QStringLiteral("(") + s.Code + QStringLiteral(")");
    throw Db::Error(QStringLiteral("操作员[%1]今天的[%2]单据号已经用完（每人每天最多%3张），请换一个操作员登录后再保存！")
                        .arg(who, kindName)
                        .arg(kMaxSerial));
}

// Keeps GG_LSH at the current day's row of the operator and kind. Another connection may have
// stored a serial for today since it was read, so today's row is kept, never replaced.
void ensureDayRow(Db::Connection &db, const QString &kind)
{
    const QString op = FormDM->SessionOperator.Code;
    const QString day = dateText();
    Db::Transaction tx(db);
    db.exec(QStringLiteral("delete from GG_LSH where YGBM=? and DJLX=? and (RQ<>? or RQ is null)"), {op, kind, day});
    db.exec(QStringLiteral("insert into GG_LSH(YGBM,DJLX,RQ,LSH) values(?,?,?,0) on conflict(YGBM,DJLX) do nothing"),
            {op, kind, day});
    tx.commit();
}

bool headerExists(Db::Connection &db, const QString &table, const QString &id)
{
    return db.scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ID=?"), {id}).toInt() > 0;
}

bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return !text.isEmpty();
}

} // namespace

QString LoginBillNumberInfix(int dbType, int position) { return kindDigit(dbType) + QString::number(position); }

QString SwitchBillNumberInfix(int dbType, int position) { return QString::number(position + 1) + kindDigit(dbType); }

QString NextBillNumber(const QString &billKind)
{
    Db::Connection &db = FormDM->MainConnection;
    const QVariant stored = db.scalar(QStringLiteral("select LSH from GG_LSH where YGBM=? and DJLX=? and RQ=?"),
                                      {FormDM->SessionOperator.Code, billKind, dateText()});
    const int serial = stored.toInt() + 1;
    if (serial == 1)
        ensureDayRow(db, billKind);
    // Past the last serial the number would wrap onto "0000": the save refuses it in words.
    return todayPrefix() + serialText(std::min(serial, kMaxSerial));
}

QString CommitBillNumber(Db::Connection &db, const QString &billKind, const QString &number, const BillNumberSeat &seat)
{
    const QString tail = number.right(4);
    double value = 0;
    if (!TryTextToFloat(tail, value) || value < -999 || value > kMaxSerial) // four characters such as "9e99"
        return number;
    int serial = static_cast<int>(value);

    const QString op = FormDM->SessionOperator.Code;
    const QString day = dateText();
    QString result = number;

    // A failure here fails the caller's transaction as a whole: no savepoint of its own inside
    // one, a transaction of its own outside.
    std::optional<Db::Transaction> own;
    if (db.transactionDepth() == 0)
        own.emplace(db);
    // Makes the day's row current (another day's serial starts again from 0, a row another
    // connection stored for today is kept) and locks it (the file kind's transaction holds the
    // whole database) until the caller's transaction ends: a second save of this operator and
    // kind waits here and then reads what the first one stored.
    int last = 0;
    db.scan(QStringLiteral("insert into GG_LSH(YGBM,DJLX,RQ,LSH) values(?,?,?,0) on conflict(YGBM,DJLX) do update set "
                           "RQ=excluded.RQ,LSH=case when GG_LSH.RQ=excluded.RQ then coalesce(GG_LSH.LSH,0) else 0 end "
                           "returning LSH"),
            {op, billKind, day}, [&last](const Db::RawRow &r) { last = int(r.number(0)); });

    const QString prefix = todayPrefix();
    if (number.size() == prefix.size() + 4 && number.startsWith(prefix) && allDigits(tail) && last >= serial) {
        const QString table = seat.headerTable.isEmpty() ? headerTable(billKind) : checkedTable(seat.headerTable);
        if (serial == 0 || headerExists(db, table, number)) {
            // Another save took this number after it was proposed: take the next free serial.
            int next = last + 1;
            while (next <= kMaxSerial && headerExists(db, table, prefix + serialText(next)))
                ++next;
            if (next > kMaxSerial)
                refuseExhausted(seat.kindName.isEmpty() ? billKind : seat.kindName);
            serial = next;
            result = prefix + serialText(next);
        }
    }
    // The serial only moves forward: at or below the one the locked row holds, nothing to store.
    // Nothing reads what the store answers: on the server it goes with the bill's next statement.
    if (serial > last)
        db.execDeferred(QStringLiteral("update GG_LSH set LSH=? where YGBM=? and DJLX=? and RQ=? and coalesce(LSH,0)<?"),
                {serial, op, billKind, day, serial});
    if (own)
        own->commit();
    return result;
}

QString CommitBillNumber(const QString &billKind, const QString &number, const BillNumberSeat &seat)
{
    return CommitBillNumber(FormDM->MainConnection, billKind, number, seat);
}

QString NeighbourBillId(const QString &billKind, const QString &currentId, const QString &direction)
{
    if (currentId.isEmpty())
        return {};
    const bool prior = direction == QLatin1String("prior");
    const TSessionOperator &s = FormDM->SessionOperator;
    Db::Connection &db = FormDM->MainConnection;

    QString filter;
    Db::Params params{currentId};
    if (LacksOtherRight(false, QStringLiteral("SEE_ALL_DJ"))) {
        filter += QStringLiteral(" and ZDR=?");
        params << s.Name;
    }
    if (billKind != QLatin1String("JZPZ")) {
        const ScopeClause scope = DepartmentScopeClause(
            billKind == QLatin1String("DBD") ? QStringLiteral("DCBMBM") : QStringLiteral("BMBM"), QStringLiteral("and"));
        filter += scope.clause;
        params << scope.params;
    }
    const QString sql = QStringLiteral("select ID from ") + headerTable(billKind) + QStringLiteral(" where ID")
                        + (prior ? QStringLiteral("<") : QStringLiteral(">")) + QStringLiteral("?") + filter
                        + QStringLiteral(" order by ID") + (prior ? QStringLiteral(" desc") : QString());
    const QVariant found = db.scalar(db.dialect().limit(sql, 1), params);
    if (found.isValid())
        return found.toString();

    const QString prefix = todayPrefix();
    if (currentId.startsWith(prefix)) {
        bool ok = false;
        const int serial = currentId.right(4).toInt(&ok);
        int next = 1;
        if (ok) {
            if (prior)
                next = serial > 1 ? serial - 1 : kMaxSerial;
            else
                next = serial >= kMaxSerial ? 1 : serial + 1;
        }
        return prefix + serialText(next);
    }
    if (!prior)
        return prefix + QStringLiteral("0001");
    FormDM->prompter().inform(QStringLiteral("不好意思，前面已经没有单据了！"));
    return currentId;
}

} // namespace DMForm
