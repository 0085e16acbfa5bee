#include "BarcodeBoxEntry.h"

#include "NumberEntry.h"
#include "DrugTextIndex.h"
#include "KeptPattern.h"

namespace DMForm {

bool IsPaymentShortCode(const QString &text, const Db::Rows &settlementMethods, int &row)
{
    if (text.size() > 2)
        return false;
    for (int i = 0; i < int(settlementMethods.size()); ++i) {
        if (settlementMethods[i].text(QStringLiteral("BM")).compare(text, Qt::CaseInsensitive) == 0) {
            row = i;
            return true;
        }
    }
    return false;
}

bool IsPriceEntry(const QString &text)
{
    return text.contains(QLatin1Char('.')) && text.size() <= 12 && IsNumber(text);
}

bool IsQuantityEntry(const QString &text)
{
    if (!text.startsWith(QLatin1Char('+')))
        return false;
    const QString rest = text.mid(1);
    return rest.size() <= 12 && IsNumber(rest);
}

bool IsTraceCode(const QString &text)
{
    return (text.startsWith(QLatin1Char('8')) && text.size() == 20) ||
           (text.startsWith(QLatin1Char('1')) && text.size() == 16);
}

bool IsCompositeCode(const QString &text)
{
    return text.size() >= 16 && (text.contains(QStringLiteral("，")) || text.contains(QLatin1Char('-')));
}

QString ExtractCodeFromUrl(const QString &text)
{
    for (const QChar mark : {QLatin1Char('='), QLatin1Char('?'), QLatin1Char('/')}) {
        const qsizetype at = text.lastIndexOf(mark);
        if (at >= 0)
            return text.mid(at + 1);
    }
    return text;
}

SqlCondition DrugEntryCondition(const Db::Dialect &dialect, DrugEntry entry, const QString &text, const QString &alias)
{
    const auto col = [&alias](const char *name) { return alias + QLatin1String(name); };
    switch (entry) {
    case DrugEntry::PickList:
    case DrugEntry::BarcodeDrug:
    case DrugEntry::TraceReceived:
        return {col("BM") + QStringLiteral("=?"), {text}};
    case DrugEntry::TraceCode:
        return {dialect.likeCaseless(col("ID")), {QLatin1Char('%') + Db::escapeLike(text.left(7)) + QLatin1Char('%')}};
    case DrugEntry::Typed:
    case DrugEntry::BarcodeText:
        break;
    }
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    return {QStringLiteral("(") + col("TM") + QStringLiteral("=? or ") + col("BM") + QStringLiteral("=? or ")
                + dialect.likeCaseless(col("JP")) + QStringLiteral(" or ") + dialect.likeCaseless(col("PZWH"))
                + QStringLiteral(")"),
            {text, text, pattern, pattern}};
}

SqlCondition IndexedDrugEntryCondition(Db::Connection &db, DrugEntry entry, const QString &text, const QString &alias)
{
    if ((entry != DrugEntry::Typed && entry != DrugEntry::BarcodeText) || text.isEmpty())
        return DrugEntryCondition(db.dialect(), entry, text, alias);
    const QStringList columns{QStringLiteral("JP"), QStringLiteral("PZWH")};
    const bool server = db.kind() == Db::Kind::PostgreSQL;
    // On the server the index's statistics are read by the statement itself, not before it.
    const DrugTextIndex::Gated gated =
        server ? DrugTextIndex::gatedCandidates(db, columns, text, QStringLiteral("X")) : DrugTextIndex::Gated{};
    const SqlCondition narrowed =
        server ? gated.narrowing : DrugTextIndex::candidates(db, columns, text, QStringLiteral("X"), true);
    if (narrowed.isEmpty())
        return DrugEntryCondition(db.dialect(), entry, text, alias);
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    // On the server the candidates name their rows and the drugs are read by them (a tid scan): an
    // equality with the found codes, joined or as an array, is served from the code's trigram
    // index, far slower than the key, and a range of one can only be joined with every drug on
    // the outer side, each drug's stock summed before the candidates are looked at.
    // The server is not shown the values, so that it plans the statement once, not at every scan.
    const QString key = server ? QStringLiteral("ctid") : QStringLiteral("BM");
    const QString value = DrugTextIndex::unplannedValue(db.kind());
    // The candidates are few and come from the text index: the LIKE keeps its statement prepared.
    const QString bound = server ? value : Db::keptPattern(db.dialect());
    const SqlCondition like{QStringLiteral("(") + db.dialect().likeCaseless(QStringLiteral("X.JP"), bound)
                                + QStringLiteral(" or ") + db.dialect().likeCaseless(QStringLiteral("X.PZWH"), bound)
                                + QStringLiteral(")"),
                            {pattern, pattern}};
    SqlCondition out{alias + (server ? QStringLiteral("ctid = any(array(") : QStringLiteral("BM in ")), {}};
    // The server takes the narrowed branch or the plain one by G, each a step the other's answer
    // skips: the plain one where the trigram indexes serve the text, else where the index's
    // statistics, read only then, tell it dense.
    if (server)
        out += SqlCondition{QStringLiteral("with G as materialized (select case when (select cast(? as text))='T' then true "
                                           "else ")
                                + gated.dense.text + QStringLiteral(" end as D) "),
                            Db::Params{gated.trigrams ? QStringLiteral("T") : QStringLiteral("F")} + gated.dense.params};
    out += SqlCondition{QStringLiteral("%3select %1 from BM_YP where TM=%2 union select %1 from BM_YP where BM=%2 "
                                       "union select X.%1 from BM_YP X where %4")
                            .arg(key, value, server ? QString() : QStringLiteral("("),
                                 server ? QStringLiteral("(select D from G) is not true and ") : QString()),
                        {text, text}};
    out += narrowed;
    out.text += QStringLiteral(" and ");
    out += like;
    if (server) {
        out.text += QStringLiteral(" union select X.ctid from BM_YP X where (select D from G) and ");
        out += like;
    }
    out.text += server ? QStringLiteral("))") : QStringLiteral(")");
    return out;
}

} // namespace DMForm
