/*
 * Closes an accounting month by moving its profit and loss balances into the current-year profit
 * account, and reverses that closing. Close advances the period row, sums the month's audited
 * movements, and builds up to one balanced voucher per category for VoucherStore to write. Undo
 * steps the period back and deletes the vouchers marked with the earlier month. Both do their work
 * inside one transaction and start with movePeriod, whose check of the expected current period
 * stops a caller holding an outdated month.
 */
#include "PeriodClosing.h"

#include "Database.h"
#include "VoucherStore.h"

#include <QDateTime>
#include <QHash>

#include <vector>

namespace PeriodClosing {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

QString monthText(const Month &m) { return QString::number(m.year) + S("年") + QString::number(m.month) + S("月"); }

// Moves the period row from `from` to `to`, only while it still holds `from`: the row is locked
// first, so a second closing of the same month waits for the first and then finds it moved.
void movePeriod(Db::Connection &db, const Month &from, const Month &to, bool startMonthToJanuary)
{
    const QString set = startMonthToJanuary ? QStringLiteral("update GG_XTBL set QYND=?,DQYF=?,QYYF=1 where QYND=? and DQYF=?")
                                            : QStringLiteral("update GG_XTBL set QYND=?,DQYF=? where QYND=? and DQYF=?");
    // The where clause carries the expected period, so a row count other than 1 means the period
    // has changed; the throw leaves the caller before its commit.
    if (db.exec(set, {to.year, to.month, from.year, from.month}) != 1)
        throw Db::Error(S("当前会计期间已不是") + monthText(from) + S("，请重新打开窗口！"));
}

} // namespace

const QStringList &Categories()
{
    // Order matters: Close treats the first kIncomeCategories entries as income and the rest as
    // expense, and numbers vouchers in this sequence. The texts must equal BM_KM.LX, which the
    // query filters on.
    static const QStringList categories{S("营业收入"), S("其它收益"), S("成本"), S("营业成本及税金"),
                                        S("期间费用"), S("其它损失"), S("所得税")};
    return categories;
}

// Matches names that end in 本年利润 and takes the lowest ID when several do. Close refuses an empty
// code.
QString ProfitAccountCode(Db::Connection &db)
{
    return db
        .scalar(QStringLiteral("select KMBM from GG_KM where KMMC like ? order by ID"), {QStringLiteral("%") + S("本年利润")})
        .toString()
        .trimmed();
}

// Month 3 gives 结转3月份损益; Close then appends a dash and the category, as in 结转3月份损益-成本.
QString DefaultSummary(int month) { return S("结转") + QString::number(month) + S("月份损益"); }

int Close(Db::Connection &db, const Request &r)
{
    if (r.profitAccount.isEmpty())
        throw Db::Error(S("还没有设置[本年利润]科目！"));
    const QDate first = r.month.first(), last = r.month.last();
    Db::Transaction tx(db);
    // Runs before the movements and the last serial are read, so a repeated closing of the same
    // month stops here with nothing built.
    movePeriod(db, r.month, r.month.next(), r.month.month == 12);

    // The period's audited movements of every top-level account in use of the seven categories,
    // closing vouchers left out: one group per level codes, account code and full name.
    QStringList marks;
    // The two dates come first because the query's between placeholders precede the category list.
    // The upper bound is 23:59:59 so that vouchers with a time on the last day still count.
    Db::Params params{QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59))};
    for (const QString &c : Categories()) {
        marks << QStringLiteral("?");
        params << c;
    }
    const Db::Rows groups = db.select(
        QStringLiteral("select B.LX,M.KM1BM,M.KM2BM,M.KM3BM,M.KMBM,M.KMQC,sum(M.JFJE) as JFJE,sum(M.DFJE) as DFJE "
                       "from JZPZ_ZB Z,JZPZ_MX M,BM_KM B where Z.ID=M.ID\n"
                       "and Z.SH='T' and Z.RQ between ? and ? and M.KM1BM=B.BM and B.CC=0 and B.QY_FLAG='T' and B.LX in (")
            + marks.join(QLatin1Char(','))
            + QStringLiteral(")\nand Z.DJLX<>'JZ' group by B.LX,M.KM1BM,M.KM2BM,M.KM3BM,M.KMBM,M.KMQC "
                             "order by M.KM1BM,M.KM2BM,M.KM3BM,M.KMBM,M.KMQC"),
        params);
    // Holds pointers into groups, which must stay alive and unchanged until the loop below ends.
    QHash<QString, std::vector<const Db::Row *>> byCategory;
    for (const Db::Row &g : groups)
        byCategory[g.text(QStringLiteral("LX"))].push_back(&g);

    const QString prefix = VoucherStore::NumberPrefix(last, r.operatorCode, VoucherStore::Closing);
    int serial = VoucherStore::LastSerial(db, prefix) + 1;
    const QString period = VoucherStore::ClosingPeriodText(r.month.year, r.month.month);
    std::vector<VoucherStore::Header> headers;
    std::vector<VoucherStore::Line> lines;
    for (int c = 0; c < Categories().size(); ++c) {
        const QString &category = Categories()[c];
        const bool income = c < kIncomeCategories;
        // The number is only tentative: serial advances once a voucher is really made, so a
        // category without balances leaves no gap.
        const QString id = VoucherStore::MachineNumber(prefix, serial);
        const QString summary = r.summary + QLatin1Char('-') + category;
        int count = 0;
        Decimal total;
        for (const Db::Row *g : byCategory.value(category)) {
            const Decimal debit = Decimal::fromVariant(g->value(QStringLiteral("JFJE")));
            const Decimal credit = Decimal::fromVariant(g->value(QStringLiteral("DFJE")));
            // Signed so that a normal balance is positive: income with credits 1000 and debits 200
            // gives 800, posted as debit 800 against profit credit 800. A reversed balance stays
            // on the same side as a negative amount.
            const Decimal balance = income ? credit - debit : debit - credit;
            if (balance == Decimal())
                continue;
            VoucherStore::Line l;
            l.id = id;
            l.xh = ++count;
            l.summary = summary;
            l.account = {g->text(QStringLiteral("KM1BM")), g->text(QStringLiteral("KM2BM")), g->text(QStringLiteral("KM3BM")),
                         g->text(QStringLiteral("KMBM")), g->text(QStringLiteral("KMQC"))};
            (income ? l.debit : l.credit) = balance;
            lines.push_back(l);
            total += balance;
        }
        if (count == 0)
            continue;
        // Reached when at least one account has a balance, even if the balances cancel to a zero
        // total.
        VoucherStore::Header h;
        h.id = id;
        h.date = last;
        h.word = r.word;
        h.attachments = 1;
        h.maker = h.auditor = r.operatorName;
        h.kind = VoucherStore::kClosing;
        h.machineNumber = id;
        h.audited = true;
        h.closingPeriod = period;
        headers.push_back(h);
        VoucherStore::Line profit;
        profit.id = id;
        profit.xh = ++count;
        profit.summary = summary;
        profit.account = {r.profitAccount, {}, {}, r.profitAccount, S("本年利润")};
        (income ? profit.credit : profit.debit) = total;
        lines.push_back(profit);
        ++serial;
    }
    VoucherStore::Write(db, headers, lines);
    tx.commit();
    return int(headers.size());
}

int Undo(Db::Connection &db, const Month &current)
{
    // The month to reopen is the one before the open period, and its text is built by the same
    // function Close uses, so the two match.
    const Month previous = current.previous();
    const QString period = VoucherStore::ClosingPeriodText(previous.year, previous.month);
    Db::Transaction tx(db);
    movePeriod(db, current, previous, false);
    // Lines go before headers, because the subselect finds them through the headers.
    db.exec(QStringLiteral("delete from JZPZ_MX where ID in (select ID from JZPZ_ZB where DJLX='JZ' and SSNY=?)"), {period});
    const int deleted = db.exec(QStringLiteral("delete from JZPZ_ZB where DJLX='JZ' and SSNY=?"), {period});
    tx.commit();
    return deleted;
}

} // namespace PeriodClosing
