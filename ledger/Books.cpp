#include "Books.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Database.h"
#include "PrintFormats.h"
#include "RowSetModel.h"

#include <QFile>

#include <QHash>

#include <algorithm>
#include <functional>

namespace Books {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

Db::Connection &db() { return FormDM->MainConnection; }

QString dayStart(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }
QString dayEnd(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 23:59:59")); }
QString yearStart(const QDate &d) { return dayStart(QDate(d.year(), 1, 1)); }

Decimal amount(const Db::Row &r, const QString &column) { return Decimal::fromVariant(r.value(column)); }
// A figure LoadAccountTree merged in (rounded to cents as a double).
Decimal merged(const RowSetModel &m, int row, const QString &field) { return Decimal::fromVariant(m.value(row, field)); }

bool debitSide(const QString &fx) { return fx == S("借"); }

} // namespace

const QStringList &PrintKeys()
{
    static const QStringList keys{QStringLiteral("ZW101"), QStringLiteral("ZW102"), QStringLiteral("ZW201"),
                                  QStringLiteral("ZW202"), QStringLiteral("ZW301"), QStringLiteral("ZW302")};
    return keys;
}

void RegisterTemplates()
{
    for (const QString &key : PrintKeys()) {
        QFile file(QStringLiteral(":/ledger/templates/%1.xml").arg(key));
        if (file.open(QIODevice::ReadOnly))
            PrintFormats::setStarterTemplate(PrintFormats::Family::Report, key, file.readAll());
    }
}

bool OneYear(const QDate &from, const QDate &to) { return from.year() == to.year(); }

QString CrossYearMessage() { return S("日期范围不能跨年度！"); }

QString Account::levelColumn() const
{
    return level == 1 ? QStringLiteral("KM2BM") : level == 2 ? QStringLiteral("KM3BM") : QStringLiteral("KM1BM");
}

Account ReadAccount(const QString &code)
{
    Account a;
    const Db::Rows rows = db().select(QStringLiteral("select * from BM_KM where BM=?"), {code});
    if (rows.empty())
        return a;
    const Db::Row &r = rows.front();
    a.found = true;
    a.code = r.text(QStringLiteral("BM"));
    a.fullName = r.text(QStringLiteral("QC"));
    if (a.fullName.isEmpty())
        a.fullName = r.text(QStringLiteral("MC"));
    a.fx = r.text(QStringLiteral("FX"));
    a.level = r.integer(QStringLiteral("CC"));
    if (r.flag(QStringLiteral("FZ_DW")))
        a.auxiliaryKind = QStringLiteral("DW");
    if (r.flag(QStringLiteral("FZ_BM")))
        a.auxiliaryKind = QStringLiteral("BM");
    if (r.flag(QStringLiteral("FZ_YG")))
        a.auxiliaryKind = QStringLiteral("YG");
    return a;
}

QString Item::column() const
{
    return kind == QLatin1String("BM") ? QStringLiteral("BMBM") : kind == QLatin1String("YG") ? QStringLiteral("YGBM") : QStringLiteral("DWBM");
}

Balance Balance::Of(const QString &accountFx, Decimal debit, Decimal credit)
{
    Balance b;
    b.amount = debitSide(accountFx) ? debit - credit : credit - debit;
    b.fx = b.amount == Decimal() ? S("平") : accountFx;
    return b;
}

std::vector<LedgerLine> Ledger(LedgerKind kind, const Account &account, const Item &item, const QDate &from, const QDate &to)
{
    // The lines of the account at its level, so a parent's book holds its sub-accounts' lines.
    QString condition = QStringLiteral(" and M.") + account.levelColumn() + QStringLiteral("=?");
    Db::Params accountParams{account.code};
    if (!item.code.isEmpty()) {
        condition += QStringLiteral(" and M.") + item.column() + QStringLiteral("=?");
        accountParams << item.code;
    }
    const Db::Row opening = db().first(
        QStringLiteral("select sum(M.NC_JF) as NC_JF,sum(M.NC_DF) as NC_DF,sum(M.LJ_JF) as LJ_JF,sum(M.LJ_DF) as LJ_DF\n"
                       "from QCKMD_ZB Z,QCKMD_MX M where Z.ID=M.ID and Z.RQ>=? and Z.RQ<?\n"
                       "and Z.SH='T' and M.KMBM=?"),
        {yearStart(from), dayStart(QDate(from.year() + 1, 1, 1)), account.code + item.code});
    // From the year's first day nothing comes before (and the file kind's plan for the empty
    // range walks every line of the account).
    Decimal priorDebit, priorCredit;
    if (from.dayOfYear() != 1) {
        Db::Params before{yearStart(from), dayStart(from)};
        before << accountParams;
        const Db::Row prior = db().first(QStringLiteral("select sum(M.JFJE) as JFJE,sum(M.DFJE) as DFJE from JZPZ_ZB Z,JZPZ_MX M\n"
                                                        "where Z.ID=M.ID and Z.SH='T' and Z.RQ>=? and Z.RQ<?")
                                             + condition,
                                         before);
        priorDebit = amount(prior, QStringLiteral("JFJE"));
        priorCredit = amount(prior, QStringLiteral("DFJE"));
    }
    std::vector<LedgerLine> lines;
    LedgerLine first;
    first.summary = S("期初余额");
    first.debit = amount(opening, QStringLiteral("NC_JF")) + amount(opening, QStringLiteral("LJ_JF")) + priorDebit;
    first.credit = amount(opening, QStringLiteral("NC_DF")) + amount(opening, QStringLiteral("LJ_DF")) + priorCredit;
    lines.push_back(first);

    Db::Params range{dayStart(from), dayEnd(to)};
    range << accountParams;
    Decimal rangeDebit, rangeCredit;
    if (kind == LedgerKind::General) {
        const QString day = db().dialect().dateText(QStringLiteral("Z.RQ"));
        for (const Db::Row &r : db().select(QStringLiteral("select ") + day
                                                + QStringLiteral(" as RQ,sum(M.JFJE) as JFJE,sum(M.DFJE) as DFJE from JZPZ_ZB Z,JZPZ_MX M\n"
                                                                 "where Z.ID=M.ID and Z.SH='T' and Z.RQ between ? and ?")
                                                + condition + QStringLiteral("\ngroup by ") + day + QStringLiteral(" order by 1"),
                                            range)) {
            LedgerLine l;
            l.date = QDate::fromString(r.text(QStringLiteral("RQ")).left(10), QStringLiteral("yyyy-MM-dd"));
            l.summary = S("汇总");
            l.debit = amount(r, QStringLiteral("JFJE"));
            l.credit = amount(r, QStringLiteral("DFJE"));
            lines.push_back(l);
        }
    } else {
        // A busy account's year is many lines: read in place, one line each.
        db().scan(QStringLiteral("select Z.ID,Z.RQ,Z.DJMC,Z.DJID,M.ZY,M.JFJE,M.DFJE from JZPZ_ZB Z,JZPZ_MX M\n"
                                 "where Z.ID=M.ID and Z.SH='T' and Z.RQ between ? and ?")
                      + condition + QStringLiteral("\norder by Z.RQ,Z.ID,M.XH"),
                  range, [&](const Db::RawRow &r) {
                      LedgerLine l;
                      QTime time;
                      r.dateTime(1, l.date, time);
                      l.voucherId = r.text(0);
                      l.sourceName = r.text(2);
                      l.sourceId = r.text(3);
                      l.summary = r.text(4);
                      l.debit = Decimal::fromDouble(r.number(5));
                      l.credit = Decimal::fromDouble(r.number(6));
                      lines.push_back(std::move(l));
                  });
    }
    Decimal debit, credit;
    for (LedgerLine &l : lines) {
        if (&l != &lines.front()) {
            rangeDebit += l.debit;
            rangeCredit += l.credit;
        }
        debit += l.debit;
        credit += l.credit;
        l.balance = Balance::Of(account.fx, debit, credit);
    }
    LedgerLine range1;
    range1.summary = S("本期发生额及本期余额");
    range1.debit = rangeDebit;
    range1.credit = rangeCredit;
    range1.balance = Balance::Of(account.fx, rangeDebit, rangeCredit);
    LedgerLine total;
    total.summary = S("累计发生额及期未余额");
    total.debit = debit;
    total.credit = credit;
    total.balance = Balance::Of(account.fx, debit, credit);
    lines.push_back(range1);
    lines.push_back(total);
    return lines;
}

std::vector<BalanceRow> BalanceTable(const QDate &from, const QDate &to)
{
    RowSetModel accounts;
    DMForm::LoadAccountTree(accounts, QStringLiteral("select * from BM_KM where FL<>'*' and QY_FLAG='T' order by BM"), {},
                            QStringLiteral("fc"), QString::number(from.year()));
    std::vector<BalanceRow> rows;
    rows.reserve(size_t(accounts.rowCount()));
    QHash<QString, size_t> rowOf;
    for (int i = 0; i < accounts.rowCount(); ++i) {
        BalanceRow r;
        r.code = accounts.value(i, QStringLiteral("BM")).toString();
        r.name = accounts.value(i, QStringLiteral("MC")).toString();
        r.fx = accounts.value(i, QStringLiteral("FX")).toString();
        r.level = accounts.value(i, QStringLiteral("CC")).toInt();
        r.ncJf = merged(accounts, i, QStringLiteral("NC_JF"));
        r.ncDf = merged(accounts, i, QStringLiteral("NC_DF"));
        r.qcfsJf = merged(accounts, i, QStringLiteral("LJ_JF"));
        r.qcfsDf = merged(accounts, i, QStringLiteral("LJ_DF"));
        rowOf.insert(r.code, rows.size());
        rows.push_back(r);
    }
    // Each group of level codes counts on the rows of all three of its codes.
    const auto addGroups = [&](const QString &dates, const Db::Params &params, bool before) {
        db().scan(QStringLiteral("select KM1BM,KM2BM,KM3BM,sum(M.JFJE) as JFJE,sum(M.DFJE) as DFJE from JZPZ_ZB Z,JZPZ_MX M\n"
                                 "where Z.ID=M.ID and Z.SH='T' and ")
                      + dates + QStringLiteral(" group by KM1BM,KM2BM,KM3BM"),
                  params, [&](const Db::RawRow &g) {
                      const Decimal debit = Decimal::fromDouble(g.number(3)), credit = Decimal::fromDouble(g.number(4));
                      for (int level = 0; level < 3; ++level) {
                          if (g.isNull(level))
                              continue;
                          const auto it = rowOf.constFind(g.text(level));
                          if (it == rowOf.cend())
                              continue;
                          BalanceRow &r = rows[*it];
                          (before ? r.qcfsJf : r.bqfsJf) += debit;
                          (before ? r.qcfsDf : r.bqfsDf) += credit;
                      }
                  });
    };
    addGroups(QStringLiteral("Z.RQ>=? and Z.RQ<?"), {yearStart(from), dayStart(from)}, true);
    addGroups(QStringLiteral("Z.RQ between ? and ?"), {dayStart(from), dayEnd(to)}, false);
    for (BalanceRow &r : rows) {
        if (debitSide(r.fx)) {
            r.qcyeJf = r.ncJf + r.qcfsJf - r.qcfsDf;
            r.qmyeJf = r.qcyeJf + r.bqfsJf - r.bqfsDf;
        } else {
            r.qcyeDf = r.ncDf + r.qcfsDf - r.qcfsJf;
            r.qmyeDf = r.qcyeDf + r.bqfsDf - r.bqfsJf;
        }
        r.bnljJf = r.qcfsJf + r.bqfsJf;
        r.bnljDf = r.qcfsDf + r.bqfsDf;
    }
    return rows;
}

std::vector<TrialRow> TrialBalance(const QDate &from, const QDate &to)
{
    RowSetModel accounts;
    DMForm::LoadAccountTree(accounts, QStringLiteral("select * from BM_KM where CC=0 order by BM"), {}, QString(),
                            QString::number(from.year()));
    std::vector<TrialRow> rows;
    QHash<QString, size_t> rowOf;
    for (int i = 0; i < accounts.rowCount(); ++i) {
        const Decimal ye = merged(accounts, i, QStringLiteral("YE"));
        if (ye == Decimal())
            continue;
        TrialRow r;
        r.code = accounts.value(i, QStringLiteral("BM")).toString();
        r.name = accounts.value(i, QStringLiteral("MC")).toString();
        r.fx = accounts.value(i, QStringLiteral("FX")).toString();
        (debitSide(r.fx) ? r.qcJf : r.qcDf) = ye;
        rowOf.insert(r.code, rows.size());
        rows.push_back(r);
    }
    const auto groups = [&](const QString &dates, const Db::Params &params, const std::function<void(TrialRow &, Decimal, Decimal)> &add) {
        for (const Db::Row &g : db().select(QStringLiteral("select B.BM,B.MC,B.FX,sum(M.JFJE) as JFJE,sum(M.DFJE) as DFJE "
                                                           "from JZPZ_ZB Z,JZPZ_MX M,BM_KM B\n"
                                                           "where Z.ID=M.ID and Z.SH='T' and M.KM1BM=B.BM and ")
                                                + dates + QStringLiteral("\ngroup by B.BM,B.MC,B.FX order by B.BM"),
                                            params)) {
            const QString code = g.text(QStringLiteral("BM"));
            auto it = rowOf.constFind(code);
            if (it == rowOf.cend()) {
                TrialRow r;
                r.code = code;
                r.name = g.text(QStringLiteral("MC"));
                r.fx = g.text(QStringLiteral("FX"));
                it = rowOf.insert(code, rows.size());
                rows.push_back(r);
            }
            add(rows[*it], amount(g, QStringLiteral("JFJE")), amount(g, QStringLiteral("DFJE")));
        }
    };
    groups(QStringLiteral("Z.RQ>=? and Z.RQ<?"), {yearStart(from), dayStart(from)}, [](TrialRow &r, Decimal debit, Decimal credit) {
        if (debitSide(r.fx))
            r.qcJf += debit - credit;
        else
            r.qcDf += credit - debit;
    });
    groups(QStringLiteral("Z.RQ between ? and ?"), {dayStart(from), dayEnd(to)}, [](TrialRow &r, Decimal debit, Decimal credit) {
        r.bqJf = debit;
        r.bqDf = credit;
    });
    std::sort(rows.begin(), rows.end(), [](const TrialRow &a, const TrialRow &b) { return a.code < b.code; });
    TrialRow total;
    total.code = QStringLiteral("99999");
    total.name = S("合 计");
    for (TrialRow &r : rows) {
        if (debitSide(r.fx))
            r.qmJf = r.qcJf + r.bqJf - r.qcDf - r.bqDf;
        else
            r.qmDf = r.qcDf + r.bqDf - r.qcJf - r.bqJf;
        total.qcJf += r.qcJf;
        total.qcDf += r.qcDf;
        total.bqJf += r.bqJf;
        total.bqDf += r.bqDf;
        total.qmJf += r.qmJf;
        total.qmDf += r.qmDf;
    }
    rows.push_back(total);
    return rows;
}

} // namespace Books
