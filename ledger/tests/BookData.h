#pragma once
// Vouchers and opening-balance bills written straight into the tables, for the suites of the
// closing and the books.
#include "TestEnv.h"

#include "Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable lists in failure messages.
inline void PrintTo(const QStringList &list, std::ostream *os) { *os << list.join(QStringLiteral(" ; ")).toStdString(); }

namespace bookdata {

inline QString S(const char *t) { return QString::fromUtf8(t); }

/// One voucher line: the posting code and its level codes are taken from `path`
/// ("5101,5101001"); `debit` and `credit` in cents-exact text or numbers.
struct L {
    const char *path;
    double debit = 0, credit = 0;
    const char *name = "";
    const char *partner = "";
};

/// A voucher `id` dated `date` (audited unless told), of kind `kind`, with `lines`.
inline void voucher(Db::Connection &db, const QString &id, const QDate &date, std::initializer_list<L> lines,
                    bool audited = true, const QString &kind = QStringLiteral("SG"), const QString &sourceName = {},
                    const QString &sourceId = {})
{
    db.exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SH,DJLX,DJMC,DJID) values(?,?,?,1,?,?,?,?,?)",
            {id, QDateTime(date, QTime(0, 0)), S("记"), S("张会计"), audited ? "T" : "F", kind,
             sourceName.isEmpty() ? QVariant() : sourceName, sourceId.isEmpty() ? QVariant() : sourceId});
    int xh = 0;
    for (const L &l : lines) {
        const QStringList codes = QString::fromUtf8(l.path).split(',');
        db.exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JFJE,DFJE,DWBM) values(?,?,?,?,?,?,?,?,?,?,?)",
                {id, ++xh, S("摘要") + id, codes.value(0), codes.size() > 1 ? codes[1] : QVariant(),
                 codes.size() > 2 ? codes[2] : QVariant(), codes.last(),
                 *l.name ? S(l.name) : codes.last(), l.debit, l.credit, *l.partner ? QVariant(S(l.partner)) : QVariant()});
    }
}

/// One line of an audited opening-balance bill of `year` for the account `path` ("1001" or
/// "2171,2171001") with its direction.
struct Opening {
    const char *path;
    const char *fx;
    double ncJf = 0, ncDf = 0, ljJf = 0, ljDf = 0;
    const char *code = nullptr; ///< KMBM when it differs from the deepest code (an item's line)
};

inline void openingBill(Db::Connection &db, int year, std::initializer_list<Opening> lines, bool audited = true)
{
    const QString id = QStringLiteral("QC%1%2").arg(year).arg(audited ? "T" : "F");
    db.exec("insert into QCKMD_ZB(ID,RQ,SH) values(?,?,?)", {id, QDateTime(QDate(year, 1, 1), QTime(0, 0)), audited ? "T" : "F"});
    for (const Opening &o : lines) {
        const QString path = QString::fromUtf8(o.path);
        const QString code = o.code ? QString::fromUtf8(o.code) : path.split(',').last();
        const QString parent = path.contains(',') ? path.section(',', 0, -2) : path.left(1);
        db.exec("insert into QCKMD_MX(ID,KMID,KMBM,KMMC,FL,FX,NC_JF,NC_DF,LJ_JF,LJ_DF,YE_JF,YE_DF) "
                "values(?,?,?,?,?,?,?,?,?,?,?,?)",
                {id, path, code, code, parent, S(o.fx), o.ncJf, o.ncDf, o.ljJf, o.ljDf, o.ncJf + o.ljJf, o.ncDf + o.ljDf});
    }
}

/// Sets the accounting period (live) and the code of "本年利润".
inline void livePeriod(Db::Connection &db, int year, int month, int startMonth = 1)
{
    db.exec("update GG_XTBL set QYBJ='T',QYND=?,DQYF=?,QYYF=?", {year, month, startMonth});
    FormDM->GlobalSettings.QYBJ = true;
    FormDM->GlobalSettings.QYND = year;
    FormDM->GlobalSettings.DQYF = month;
    FormDM->GlobalSettings.QYYF = startMonth;
}

/// The books of 2024 that the suites of the ledgers, balance tables and statements read: a
/// balanced opening bill (and an unaudited one that never counts), and vouchers from January to
/// March, one of them unaudited, with partner sub-accounts of 1131 and a level-2 account of 5502.
inline void yearOfBooks(Db::Connection &db)
{
    db.exec("insert into BM_KM(ID,BM,MC,QC,FL,CC,FX,FZ_DW,FZ_BM,FZ_YG,QY_FLAG) values(?,?,?,?,?,2,?,'F','F','F','T')",
            {"5502,5502001,5502001001", "5502001001", S("差旅"), S("管理费用 - 办公费 - 差旅"), "5502,5502001", S("借")});
    db.exec("update BM_KM set FZ_DW='T' where BM='1131'");
    openingBill(db, 2024,
                {{"1001", "借", 1000}, {"1002", "借", 5000, 0, 200, 100}, {"3101", "贷", 0, 6000},
                 {"5101", "贷", 0, 0, 0, 200}, {"5502", "借", 0, 0, 100}});
    openingBill(db, 2024, {{"1001", "借", 777}}, false);
    voucher(db, "V1", {2024, 1, 10}, {{"1001", 300}, {"5101", 0, 300}});
    voucher(db, "V2", {2024, 2, 5}, {{"5502,5502001", 120}, {"1001", 0, 120}});
    voucher(db, "V8", {2024, 2, 10}, {{"2121", 30}, {"1002", 0, 30}});
    voucher(db, "V3", {2024, 3, 5}, {{"1131,1131P1", 500, 0, "应收账款 - 甲(P1)", "P1"}, {"5101", 0, 500}}, true, "XSD",
            S("销售出库单"), "XS001");
    voucher(db, "V4", {2024, 3, 10}, {{"1001", 80}, {"1131,1131P2", 0, 80, "应收账款 - 乙(P2)", "P2"}});
    voucher(db, "V5", {2024, 3, 12}, {{"1001", 999}, {"5101", 0, 999}}, false);
    voucher(db, "V6", {2024, 3, 20}, {{"5502,5502001,5502001001", 40}, {"1001", 0, 40}});
    voucher(db, "V7", {2024, 3, 20}, {{"1001", 0.1}, {"1001", 0.2}, {"5101", 0, 0.3}});
}

/// The base of the closing's and the books' suites: a fresh account set of either kind with
/// "本年利润" coded 3131 and, when told, the books of 2024.
class BookTest : public vmtest::DbTest {
protected:
    explicit BookTest(bool books) : m_books(books) {}
    Db::Connection &db() { return env->db(); }
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        db().exec("update GG_KM set KMBM='3131' where KMMC=?", {S("本年利润")});
        if (m_books)
            yearOfBooks(db());
    }
    /// An amount as the books show it: two decimals, empty for zero.
    static QString money(Decimal d) { return d == Decimal() ? QString() : QString::number(d.toDouble(), 'f', 2); }

private:
    bool m_books;
};

} // namespace bookdata
