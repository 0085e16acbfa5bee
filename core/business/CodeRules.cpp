/*
 * Works out new codes and checks existing ones by querying the code tables on FormDM's main
 * connection. NextTableCode takes the larger of the caller's code and the largest stored one,
 * counts its digits up and confirms that the result is free. CheckCodeInUse walks the tables that
 * the catalogue lists for a column and stops at the first one holding the value. TopMemberLevel
 * reads one row and passes its values back through the reference parameters. Nothing here writes
 * to the database, so a code is not reserved by being returned.
 */
#include "CodeRules.h"

#include "DataModule.h"
#include "Database.h"

#include <QSet>

namespace BLL_1 {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

// Codes compare by length first, then in byte order, so that 100 follows 99.
bool codeGreater(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
}

// The digits counted up by one, keeping their width unless they overflow it; empty when the text
// is not a number. Counted digit by digit, so long tails stay exact.
QString incremented(const QString &digits)
{
    // "0109" becomes "0110" and "099" becomes "100", while "99" overflows to "100" and grows by
    // one digit. A sign, a blank or a letter makes the result empty.
    if (digits.isEmpty())
        return {};
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    QString out = digits;
    for (int i = out.size() - 1; i >= 0; --i) {
        if (out.at(i) != QLatin1Char('9')) {
            out[i] = QChar(out.at(i).unicode() + 1);
            return out;
        }
        // A 9 turns to 0 and the carry moves on to the digit to its left.
        out[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + out;
}

} // namespace

QString NextTableCode(const QString &Code, const QString &Parent, const QString &FirstSuffix,
                      const QString &Table, const QString &Kind)
{
    const QString table = FormDM->dialect().checkedIdent(Table);
    const QString kind = Kind.toLower();
    QString where;
    Db::Params params;
    static const QSet<QString> equalKinds = {QStringLiteral("lx"),  QStringLiteral("dwlx"), QStringLiteral("fl"),
                                             QStringLiteral("ck"),  QStringLiteral("dq"),   QStringLiteral("smz"),
                                             QStringLiteral("cmz"), QStringLiteral("ssks")};
    static const QSet<QString> prefixKinds = {QStringLiteral("ssbm"), QStringLiteral("bmbm"), QStringLiteral("ckbm"),
                                              QStringLiteral("lb")};
    // The kind itself, in upper case, is the column name. It needs no identifier check because
    // only the words listed above get here. Any other kind leaves `where` empty and the whole
    // table is searched.
    if (equalKinds.contains(kind)) {
        where = QStringLiteral(" where %1=?").arg(kind.toUpper());
        params << Parent;
    } else if (prefixKinds.contains(kind)) {
        where = QStringLiteral(" where %1 like ? escape '\\'").arg(kind.toUpper());
        params << Db::escapeLike(Parent) + QLatin1Char('%');
    }
    QString base = db().scalar(QStringLiteral("select max(BM) from ") + table + where, params).toString();
    // An empty base loses to any code the caller gives, so a first code can also continue from
    // Code.
    if (codeGreater(Code, base))
        base = Code;

    // No starting point at all: the first code is the parent plus the suffix. Parent "01" with
    // suffix "01" gives "0101"; "*" is a marker and not part of the code.
    if (base.isEmpty())
        return Parent == QLatin1String("*") ? FirstSuffix : Parent + FirstSuffix;

    QString next;
    // Parent "01" and base "0109" leave the tail "09", giving "0110". An empty Parent is a prefix
    // of everything, so the whole code is counted. When base equals Parent the tail is empty and
    // no code results.
    if (base.startsWith(Parent)) {
        const QString tail = incremented(base.mid(Parent.size()));
        if (!tail.isEmpty())
            next = Parent + tail;
    } else {
        next = incremented(base);
    }
    if (next.isEmpty())
        return {};
    // The search above may have been limited to one parent, but BM is compared here across the
    // whole table, so a code held under another parent is not handed out.
    const Db::Row taken =
        db().first(FormDM->dialect().limit(QStringLiteral("select 1 from ") + table + QStringLiteral(" where BM=?"), 1),
                   {next});
    return taken.count() > 0 ? QString() : next;
}

bool CheckCodeInUse(const QString &ColumnName, const QString &Value, const QString &Caption)
{
    const QString column = FormDM->dialect().checkedIdent(ColumnName);
    // The catalogue also describes tables an account set may not have; those hold nothing.
    QSet<QString> present;
    // Names are held in upper case because the catalogue may write them differently from the
    // database.
    for (const QString &t : db().database().tables())
        present.insert(t.toUpper());
    const Db::Rows tables = db().select(
        QStringLiteral("select distinct TableName from GG_TB_MX where upper(MC)=upper(?) order by TableName"),
        {ColumnName});
    for (const Db::Row &row : tables) {
        const QString tableName = row.text(QStringLiteral("TableName"));
        // The table name is data read from the catalogue and is joined into the statement, so it
        // must be a plain identifier; other names are skipped.
        if (!Db::isPlainIdentifier(tableName) || !present.contains(tableName.toUpper()))
            continue;
        const QString sql = FormDM->dialect().limit(
            QStringLiteral("select 1 from ") + tableName + QStringLiteral(" where ") + column + QStringLiteral("=?"), 1);
        if (db().first(sql, {Value}).count() == 0)
            continue;
        const QString displayName =
            db().scalar(QStringLiteral("select DisplayName from GG_TB_ZB where TableName=?"), {tableName}).toString();
        FormDM->prompter().warn(QStringLiteral("该[") + Caption + QStringLiteral("]在[") + displayName +
                                    QStringLiteral("]中已使用，不能删除！"),
                                QStringLiteral("提示："));
        return true;
    }
    return false;
}

void TopMemberLevel(QString &Code, QString &PriceField, QString &SB_FLAG, QString &SJ_FLAG, QString &Discount)
{
    // Levels without a rate come last, as they always did on the old server.
    const Db::Row level = db().first(
        FormDM->dialect().limit(QStringLiteral("select * from BM_HYJB order by ZK desc nulls last,BM"), 1));
    // Code, SB_FLAG and SJ_FLAG keep what the caller passed in, so they should be set beforehand.
    if (level.count() == 0) {
        PriceField = QStringLiteral("零售价");
        Discount = QStringLiteral("100");
        return;
    }
    Code = level.text(QStringLiteral("BM"));
    PriceField = level.text(QStringLiteral("JG"));
    SB_FLAG = level.text(QStringLiteral("SB_FLAG"));
    SJ_FLAG = level.text(QStringLiteral("SJ_FLAG"));
    // ZK is null here only when no level has a rate, since nulls sort last. The format drops
    // trailing zeros: 95.00 reads "95" and 8.5 reads "8.5".
    Discount = level.isNull(QStringLiteral("ZK")) ? QString() : QString::number(level.number(QStringLiteral("ZK")), 'g', 15);
}

} // namespace BLL_1
