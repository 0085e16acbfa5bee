/*
 * Works out the numbers of a voucher batch, checks and stores the batch with one row per voucher,
 * and lists, tests or deletes stored batches. PH ties a batch row in DJQ_ZB to its voucher rows in
 * DJQ_MX, where ZT starts at 0 and is 1 for a used voucher. SaveBatch makes its checks first and
 * opens the transaction only when they have passed, so a refused batch writes nothing.
 */
#include "CashVouchers.h"

#include "BusinessHelpers.h"
#include "DataModule.h"

namespace CashVouchers {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
}

QString LastNumber(int count, const QString &first)
{
    // The first number counts as one of the batch, hence the minus 1: 5 vouchers from "0098" end
    // at "102". The result has no leading zeros.
    bool ok = false;
    const qlonglong start = first.trimmed().toLongLong(&ok);
    if (!ok || count <= 0 || start < 0)
        return {};
    return QString::number(start + count - 1);
}

QStringList VoucherNumbers(int count, const QString &first)
{
    const QString last = LastNumber(count, first);
    if (last.isEmpty())
        return {};
    const qlonglong start = first.trimmed().toLongLong();
    QStringList out;
    out.reserve(count);
    // From 98 with a count of 5 come 098, 099, 100, 101 and 102. The equal width makes the text
    // order of HM the number order, which Vouchers and the overlap check in SaveBatch rely on.
    for (int i = 0; i < count; ++i)
        out << QString::number(start + i).rightJustified(int(last.size()), QLatin1Char('0'));
    return out;
}

bool BatchExists(Db::Connection &db, const QString &batch)
{
    return !batch.isEmpty() && db.first(S("select PH from DJQ_ZB where PH=?"), {batch}).count() > 0;
}

bool SaveBatch(Db::Connection &db, const Batch &b, bool isNew)
{
    // CheckFilled tests a text, so a face value or count of 0 is passed as an empty text and any
    // other value as "x".
    if (BLL_2::CheckFilled(b.name.trimmed(), S("代金券名称")) || BLL_2::CheckFilled(b.faceValue == 0 ? QString() : S("x"), S("代金券面值"))
        || BLL_2::CheckFilled(b.count == 0 ? QString() : S("x"), S("发行数量")) || BLL_2::CheckFilled(b.first.trimmed(), S("起止号码")))
        return false;
    const QString last = LastNumber(b.count, b.first);
    // LastNumber is also empty for a count that is not above 0, so the count is tested here to
    // keep this message for a bad first number.
    if (isNew && BLL_2::WarnIf(last.isEmpty() && b.count > 0, S("[起止号码]必须为数字！")))
        return false;
    if (BLL_2::CheckNotZero(S("发行数量"), b.count) || BLL_2::CheckNotZero(S("起止号码"), b.first.trimmed().toDouble()))
        return false;
    if (isNew) {
        // The last number is the widest: 5 vouchers from 9999999998 end at 10000000002, which has
        // 11 digits and is refused.
        if (BLL_2::WarnIf(last.size() > kNumberWidth, S("[起止号码]不能超过") + QString::number(kNumberWidth) + S("位！")))
            return false;
        if (BLL_2::WarnIf(db.first(S("select PH from DJQ_ZB where PH=?"), {b.ph}).count() > 0, S("该批号已经使用！")))
            return false;
        // Voucher numbers are unique across batches. The batch's numbers all have the last
        // number's width, so among stored numbers of that width a text range is a number range.
        const QStringList numbers = VoucherNumbers(b.count, b.first);
        const QString taken =
            db.scalar(S("select min(HM) from DJQ_MX where length(HM)=? and HM between ? and ?"),
                      {int(last.size()), numbers.first(), numbers.last()})
                .toString();
        if (BLL_2::WarnIf(!taken.isEmpty(), S("代金券编号[") + taken + S("]已被其它批次使用！")))
            return false;
    }
    const QString op = FormDM->SessionOperator.Name.left(10);
    const QVariant issued = QDateTime(b.issued, QTime()), from = QDateTime(b.validFrom, QTime()), to = QDateTime(b.validTo, QTime());
    Db::Transaction t(db);
    if (isNew) {
        for (const QString &number : VoucherNumbers(b.count, b.first))
            db.exec(S("insert into DJQ_MX(PH,HM,ZT) values(?,?,0)"), {b.ph, number});
        db.exec(S("insert into DJQ_ZB(PH,MC,MZ,SL,QH,ZH,RQ,QQ,ZQ,CZY,BZ) values(?,?,?,?,?,?,?,?,?,?,?)"),
                {b.ph, b.name, b.faceValue, b.count, b.first, last, issued, from, to, op, b.note});
    } else {
        // SL, QH and ZH are left out because the voucher rows were already written from them.
        db.exec(S("update DJQ_ZB set MC=?,MZ=?,RQ=?,QQ=?,ZQ=?,CZY=?,BZ=? where PH=?"), {b.name, b.faceValue, issued, from, to, op, b.note, b.ph});
    }
    t.commit();
    return true;
}

Db::Rows Batches(Db::Connection &db, const QDate &from, const QDate &to)
{
    // The end of the period is the last second of its day, so batches issued on that day are
    // included.
    return db.select(S("select * from DJQ_ZB where RQ between ? and ? order by PH"),
                     {QDateTime(from, QTime()), QDateTime(to, QTime(23, 59, 59))});
}

Db::Rows Vouchers(Db::Connection &db, const QString &batch, int state)
{
    QString sql = S("select * from DJQ_MX where PH=?");
    if (state == 1)
        sql += S(" and ZT=0");
    else if (state == 2)
        sql += S(" and ZT=1");
    return db.select(sql + S(" order by HM"), {batch});
}

bool HasUsedVoucher(Db::Connection &db, const QString &batch)
{
    return db.first(db.dialect().limit(S("select HM from DJQ_MX where PH=? and ZT=1"), 1), {batch}).count() > 0;
}

bool DeleteBatch(Db::Connection &db, const QString &batch)
{
    Db::Transaction t(db);
    // The test comes before both deletes, so a refused batch keeps its rows.
    if (HasUsedVoucher(db, batch))
        return false;
    db.exec(S("delete from DJQ_MX where PH=?"), {batch});
    db.exec(S("delete from DJQ_ZB where PH=?"), {batch});
    t.commit();
    return true;
}

} // namespace CashVouchers
