/*
 * Supplies values for named variables on printed reports and fills a bill's ZY summary.
 * ResolvePrintVariable sends names with a point to fieldReference, which reads the header or looks
 * a column up in a listed table, and works out the others from header, detail, session or
 * database. An empty optional means the name has no answer here, while an empty string is an
 * answer that prints blank. ReportVariables wraps this as a callback that asks the caller's own
 * resolver first. The summary functions find a name in GG_PZ by prefix and pass it to
 * FillSummaryFromName.
 */
#include "ReportVariables.h"

#include "AmountInCapitals.h"
#include "DataModule.h"
#include "KeptPattern.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace DMForm {

namespace {

Db::Connection &db()
{
    return FormDM->MainConnection;
}

// A null or missing value counts as 0 in the sums below.
double number(const QVariant &v)
{
    return v.toDouble();
}

QString numberText(double value)
{
    return GeneralFloatText(value);
}

// The first value of a one-value query; invalid when no row is found.
QVariant lookUp(const QString &sql, const Db::Params &params)
{
    return db().scalar(db().dialect().limit(sql, 1), params);
}

// Chooses the text by the type the value arrives with. Numbers that arrive as text skip the number
// formatting and are returned as they are.
QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return numberText(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return Db::dateTimeText(v.toDateTime());
    default:
        return v.toString();
    }
}

// Guards the column name that fieldReference puts into the statement text, where a parameter
// cannot be bound. An empty name fails too.
bool plainIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(s).hasMatch();
}

// Expects a table, a point and a quoted field. For BM_YP."YPMC" the point is at 5, the table is
// BM_YP and the field YPMC. One character is cut from each end of the part after the point
// whatever it is, so the quotes are required.
std::optional<QString> fieldReference(const RowSet &header, const RowSet &detail, const QString &name)
{
    const int point = name.indexOf(QLatin1Char('.'));
    const QString table = name.left(point).trimmed().toUpper();
    const QString quoted = name.mid(point + 1);
    const QString field = quoted.mid(1, quoted.size() - 2).trimmed();

    if (table == QLatin1String("SQL_ZB")) {
        // Read from the header in memory without a query. Null gives no answer instead of a blank,
        // so the caller can tell the two apart.
        const QVariant v = header.value(field);
        if (v.isNull())
            return std::nullopt;
        return valueText(v);
    }
    if (table == QLatin1String("SQL_MX"))
        return std::nullopt;

    // One row per table that can be referenced: column is matched against keyField, which is taken
    // from the detail when fromLine is set and from the header otherwise.
    struct Key {
        const char *table;
        const char *column;
        const char *keyField;
        bool fromLine;
    };
    // To make another table available, add its key here; tables not listed and not handled below
    // get no answer.
    static const Key keys[] = {
        {"BM_WLDW", "BM", "DWBM", false}, {"BM_BM", "BM", "BMBM", false},  {"BM_DCBM", "BM", "DCBMBM", false},
        {"BM_DRBM", "BM", "DRBMBM", false}, {"BM_YP", "BM", "YPBM", true}, {"BM_YG", "BM", "JBRBM", false},
        {"CFD_ZB", "ID", "ID_CFD", false},
    };
    if (!plainIdentifier(field))
        return std::nullopt;
    const QString column = db().dialect().ident(field);
    for (const Key &k : keys) {
        if (table != QLatin1String(k.table))
            continue;
        // The two department references read BM_BM under another name.
        const QString source = table == QLatin1String("BM_DCBM") || table == QLatin1String("BM_DRBM")
                                   ? QStringLiteral("BM_BM")
                                   : table;
        // BM_DRBM."MC" ends as a select of MC from BM_BM, with the header's DRBMBM as the key.
        // When no row matches, the result is an empty string, not an empty optional.
        const QVariant key = (k.fromLine ? detail : header).value(QLatin1String(k.keyField));
        return valueText(lookUp(QStringLiteral("select %1 from %2 where %3=?").arg(column, source, QLatin1String(k.column)),
                                {key.toString()}));
    }
    // Stands outside the key list because it needs two key values, one from the header and one
    // from the detail.
    if (table == QLatin1String("YP_PRICE"))
        return valueText(lookUp(QStringLiteral("select %1 from YP_PRICE where BMBM=? and YPBM=?").arg(column),
                                {header.text(QStringLiteral("BMBM")), detail.text(QStringLiteral("YPBM"))}));
    // Has no condition: the value comes from the single row that lookUp limits the query to.
    if (table == QLatin1String("GG_XTBL"))
        return valueText(lookUp(QStringLiteral("select %1 from GG_XTBL").arg(column), {}));
    return std::nullopt;
}

// For text, the first ten characters are parsed, so "2025-06-30 00:00:00" gives 30 June 2025.
// Other layouts give an invalid date, which callers must test.
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Splits SL into whole packs of MJSL and a remainder: 25 with a pack size of 10 gives 2 and 5.
// Truncation goes toward zero, so -25 gives -2 and -5, both with the sign of the quantity. A
// missing, null or zero pack size counts everything as loose and avoids the division.
void splitPacksOfRow(const RowSet &detail, int row, double &packs, double &loose)
{
    const double sl = number(detail.value(row, QStringLiteral("SL")));
    const double mjsl = number(lookUp(QStringLiteral("select MJSL from BM_YP where BM=?"),
                                      {detail.value(row, QStringLiteral("YPBM")).toString()}));
    if (mjsl > 0) {
        packs = std::trunc(sl / mjsl);
        loose = sl - mjsl * packs;
    } else {
        packs = 0;
        loose = sl;
    }
}

} // namespace

void SplitPacks(const RowSet &detail, double &packs, double &loose)
{
    // Uses the detail's current row, so the caller must have selected the line it means.
    splitPacksOfRow(detail, detail.currentRow(), packs, loose);
}

std::optional<QString> ResolvePrintVariable(const RowSet &header, const RowSet &detail, const QString &rawName,
                                            const QString &titleSuffix, double amount)
{
    // Tested before the name is put in capitals; fieldReference capitalises only the table part
    // and leaves the field name as written.
    if (rawName.contains(QLatin1Char('.')))
        return fieldReference(header, detail, rawName);

    // From here on names match in any letter case, so comparisons below must use capitals.
    const QString name = rawName.toUpper();
    auto h = [&](const char *f) { return number(header.value(QLatin1String(f))); };
    auto d = [&](const char *f) { return number(detail.value(QLatin1String(f))); };
    const QString partner = header.text(QStringLiteral("DWBM"));
    auto partnerValue = [&](const char *sql) { return lookUp(QLatin1String(sql), {partner}); };

    if (name == QLatin1String("TITLE"))
        return FormDM->GlobalSettings.DWJC + titleSuffix;
    // The amount comes from the caller and is not added up from the detail. It appears twice, in
    // capitals and as digits with two decimals.
    if (name == QLatin1String("DXJE"))
        return QStringLiteral("合计：") + AmountInChineseCapitals(amount) + QStringLiteral(" ￥")
               + FormatNumber(12, 2, false, amount);
    if (name == QLatin1String("DX"))
        return AmountInChineseCapitals(amount);
    if (name == QLatin1String("JQH"))
        return FormDM->SessionOperator.MachineName;
    if (name == QLatin1String("NOW"))
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (name == QLatin1String("CZYBM"))
        return FormDM->SessionOperator.Code;
    if (name == QLatin1String("RECORDCOUNT"))
        return QString::number(detail.rowCount());
    if (name == QLatin1String("PJLX")) {
        // A null PJLX converts to 0 and prints as the first kind. Values outside 0 to 2 get no
        // answer.
        switch (header.value(QStringLiteral("PJLX")).toInt()) {
        case 0: return QStringLiteral("收据");
        case 1: return QStringLiteral("普通发票");
        case 2: return QStringLiteral("增值税发票");
        default: return std::nullopt;
        }
    }
    if (name == QLatin1String("PMGG"))
        return detail.text(QStringLiteral("YPMC")) + detail.text(QStringLiteral("YPGG"));
    if (name == QLatin1String("YXQZ")) {
        // YXQX decides whether the date is used at all: 0 or null prints the fixed text, a
        // negative number gives no answer, and only a positive one leads to YXQZ. An unreadable
        // date then prints blank.
        const int days = detail.value(QStringLiteral("YXQX")).toInt();
        if (days == 0)
            return QStringLiteral("长期");
        if (days < 0)
            return std::nullopt;
        const QDate date = dateOf(detail.value(QStringLiteral("YXQZ")));
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    if (name == QLatin1String("ZQHJ") || name == QLatin1String("YJHJ"))
        return numberText(h("ZHJ") + h("ZZK"));
    if (name == QLatin1String("LSJHJ"))
        return numberText(h("ZHJ") - h("ZSE") + h("YHE"));
    if (name == QLatin1String("ZK_ADD_TJ"))
        return numberText(h("ZZK") + h("TJE"));
    if (name == QLatin1String("HY_ZKL")) {
        // The test prevents a division by zero. DJ 8 against DJ_LSJ 10 gives 80; without a
        // positive DJ_LSJ the stored ZK is shown instead.
        if (d("DJ_LSJ") > 0)
            return numberText(RoundTo(4, QString(), d("DJ") / d("DJ_LSJ") * 100));
        return valueText(detail.value(QStringLiteral("ZK")));
    }
    // Only the product is rounded, before JE is taken off. DJ_LSJ 10, SL 3 and JE 24 give 6.
    if (name == QLatin1String("HY_ZKE"))
        return numberText(RoundTo(2, QString(), d("DJ_LSJ") * d("SL")) - d("JE"));
    if (name == QLatin1String("QZ_ALL") || name == QLatin1String("QZ_PRIOR")) {
        const QVariant balance = partnerValue("select WLYE from BM_WLDW where BM=?");
        // No row or a null balance prints blank, not 0. With WLYE 150 and WJS 30, QZ_ALL prints
        // 150 and QZ_PRIOR 120.
        if (!balance.isValid() || balance.isNull())
            return QString();
        return numberText(name == QLatin1String("QZ_ALL") ? balance.toDouble() : balance.toDouble() - h("WJS"));
    }
    // Follows the same pattern as the pair above, but with CARD_YE, and takes off HJ instead of
    // WJS.
    if (name == QLatin1String("CZ_ALL") || name == QLatin1String("CZ_PRIOR")) {
        const QVariant stored = partnerValue("select CARD_YE from BM_WLDW where BM=?");
        if (!stored.isValid() || stored.isNull())
            return QString();
        return numberText(name == QLatin1String("CZ_ALL") ? stored.toDouble() : stored.toDouble() - h("HJ"));
    }
    if (name == QLatin1String("HYKH"))
        return valueText(partnerValue("select CARD from HY_CARD where KHBM=?"));
    if (name == QLatin1String("DWLB"))
        return valueText(partnerValue("select L.MC from BM_WLDW W,BM_DWLB L where W.LB=L.BM and W.BM=?"));
    if (name == QLatin1String("HYJB"))
        return valueText(partnerValue("select J.MC from BM_WLDW W,BM_HYJB J where W.HYJB=J.BM and W.BM=?"));
    // A sum without grouping returns one row in any case, so no limit is needed. When nothing
    // matches the sum is null and prints blank.
    if (name == QLatin1String("KCSL"))
        return valueText(db().scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB where BMBM=? and CKBM=? and YPBM=?"),
                                     {header.text(QStringLiteral("BMBM")), detail.text(QStringLiteral("CKBM")),
                                      detail.text(QStringLiteral("YPBM"))}));
    if (name == QLatin1String("BZSL_JS") || name == QLatin1String("BZSL_SS") || name == QLatin1String("BZSL_DW")) {
        double packs = 0, loose = 0;
        // All three names share one split of the current line. For 2 packs and 5 loose with JLDW
        // "盒", BZSL_DW prints "2件5盒".
        SplitPacks(detail, packs, loose);
        if (name == QLatin1String("BZSL_JS"))
            return numberText(packs);
        if (name == QLatin1String("BZSL_SS"))
            return numberText(loose);
        return numberText(packs) + QStringLiteral("件") + numberText(loose) + detail.text(QStringLiteral("JLDW"));
    }
    // Adds up the split of each row instead of splitting the total: two rows of 15 with a pack
    // size of 10 give 2 packs and 10 loose, not 3 packs. Rows are addressed by number, so the
    // current row stays where it is. Each row costs one query.
    if (name == QLatin1String("BZSLHJ")) {
        double packsSum = 0, looseSum = 0;
        for (int row = 0; row < detail.rowCount(); ++row) {
            double packs = 0, loose = 0;
            splitPacksOfRow(detail, row, packs, loose);
            packsSum += packs;
            looseSum += loose;
        }
        return QStringLiteral("整件数合计:") + numberText(packsSum) + QStringLiteral("  散装数合计:")
               + numberText(looseSum);
    }
    return std::nullopt;
}

void FillSummaryFromTemplate(const QString &kindPrefix, RowSet &header, const QString &extra)
{
    FillSummaryFromTemplate(db(), kindPrefix, header, extra);
}

void FillSummaryFromTemplate(Db::Connection &connection, const QString &kindPrefix, RowSet &header, const QString &extra)
{
    // Every save of a bill reads it: the pattern keeps the statement prepared, read in place by
    // the client library.
    bool found = false;
    // Together with found this separates two cases: no matching row leaves ZY untouched, while a
    // row with a null FullName gives an empty name that is still written. In Qt 6 a QVariant
    // holding a null QString is not itself null, which FillSummaryFromName relies on.
    QVariant name;
    connection.scan(QStringLiteral("select FullName from GG_PZ where ShortName like %1 escape '\\'")
                        .arg(Db::keptPattern(connection.dialect())),
                    {SummaryTemplatePattern(kindPrefix)}, [&](const Db::RawRow &r) {
                        // Later matches are ignored, so the first row of the scan decides the
                        // name.
                        if (!found)
                            name = r.isNull(0) ? QVariant(QString()) : QVariant(r.text(0));
                        found = true;
                    });
    if (found)
        FillSummaryFromName(name, header, extra);
}

// Keeps the same distinction inside a larger statement: coalesce turns a null FullName into empty
// text, so a null result means that no row matched. The statement using it must bind
// SummaryTemplatePattern at this place.
QString SummaryTemplateSubquery(Db::Connection &connection)
{
    // The first row of the same scan the plain read takes its name from.
    return QStringLiteral("(select coalesce(FullName,'') from GG_PZ where ShortName like %1 escape '\\' limit 1)")
        .arg(Db::keptPattern(connection.dialect()));
}

// The prefix "XS" becomes "XS%". The escape character has to agree with the escape clause in both
// statements that use this pattern.
QString SummaryTemplatePattern(const QString &kindPrefix) { return Db::escapeLike(kindPrefix) + QLatin1Char('%'); }

// Fetches the time, the summary name and optional further columns in one statement, saving
// separate round trips. extra must be a single numeric column, since the position of what follows
// is worked out from that.
std::optional<TimeAndSummary> ReadTimeAndSummary(Db::Connection &connection, const QString &kindPrefix,
                                                 const QString &extra, const QVariantList &extraParams,
                                                 const QPair<QString, QVariantList> &more,
                                                 const std::function<void(const Db::RawRow &, int first)> &readMore)
{
    std::optional<TimeAndSummary> read;
    Db::Params params{SummaryTemplatePattern(kindPrefix)};
    // The order must follow the placeholders in the statement text: the pattern first, then those
    // of extra, then those of more.
    params << extraParams << more.second;
    try {
        // Both kinds answer the time as "yyyy-MM-dd HH:mm:ss".
        connection.scan(QStringLiteral("select ") + connection.dialect().now() + QLatin1Char(',')
                            + SummaryTemplateSubquery(connection) + (extra.isEmpty() ? QString() : QLatin1Char(',') + extra)
                            + (more.first.isEmpty() ? QString() : QLatin1Char(',') + more.first),
                        params, [&](const Db::RawRow &r) {
                            TimeAndSummary row;
                            QDate day;
                            QTime time;
                            if (r.dateTime(0, day, time))
                                row.now = QDateTime(day, time);
                            // An invalid variant stands for "no matching row", which makes
                            // FillSummaryFromName leave the header alone.
                            row.summary = r.isNull(1) ? QVariant() : QVariant(r.text(1));
                            if (!extra.isEmpty())
                                row.extra = r.number(2);
                            // Columns 0 and 1 are the time and the name, so further columns start
                            // at 2, or at 3 when extra takes column 2.
                            if (!more.first.isEmpty() && readMore)
                                readMore(r, extra.isEmpty() ? 2 : 3);
                            read = row;
                        });
    } catch (const Db::Error &) {
        // A failed query is not reported; the caller receives an empty optional and has to handle
        // that case itself.
        return std::nullopt;
    }
    return read;
}

void FillSummaryFromName(const QVariant &fullName, RowSet &header, const QString &extra)
{
    if (fullName.isNull())
        return;
    // Removes every occurrence of the character, not just one at the end. "销售单" with extra "A1"
    // becomes "销售[A1]".
    QString summary = fullName.toString().remove(QStringLiteral("单"));
    if (!extra.isEmpty())
        summary += QLatin1Char('[') + extra + QLatin1Char(']');
    header.setValue(QStringLiteral("ZY"), summary);
}

std::function<std::optional<QVariant>(const QString &)>
ReportVariables(const RowSet &header, const RowSet &detail, const QString &titleSuffix, double amount,
                std::function<std::optional<QVariant>(const QString &)> own)
{
    // header and detail are captured by reference and must outlive the returned function. Detail
    // values therefore follow the row that is current at each call, whereas titleSuffix and amount
    // are fixed copies.
    return [&header, &detail, titleSuffix, amount, own = std::move(own)](const QString &name) -> std::optional<QVariant> {
        // The caller's resolver goes first and can override a built-in name. The test is needed
        // because calling an empty std::function throws.
        if (own)
            if (std::optional<QVariant> v = own(name))
                return v;
        if (std::optional<QString> v = ResolvePrintVariable(header, detail, name, titleSuffix, amount))
            return QVariant(*v);
        return std::nullopt;
    };
}

} // namespace DMForm
