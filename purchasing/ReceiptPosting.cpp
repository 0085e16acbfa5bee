#include "ReceiptPosting.h"

#include "ApiService.h"
#include "BillModel.h"
#include "BillNumbers.h"
#include "BillState.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "PartnerBalances.h"
#include "RecordRowSet.h"
#include "Rights.h"
#include "Rounding.h"
#include "SupervisionCodes.h"
#include "Database.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlField>
#include <QSqlRecord>

#include <functional>
#include <string>
#include <string_view>

namespace {

const QString kKind = QStringLiteral("RKD");
const QString kSettledElsewhere = QStringLiteral("该单已有其它相关结算记录，不能取消审核！");

QString actionWord(bool audit) { return audit ? QStringLiteral("审核通过") : QStringLiteral("取消审核"); }

QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString(); }
double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }

// A loaded state compared with coalesce(column,''): never a null text, which would bind NULL.
QString guardValue(const RowSet &header, const char *field)
{
    const QString value = text(header, 0, QString::fromLatin1(field));
    return value.isNull() ? QStringLiteral("") : value;
}

QVariant dateValue(const QVariant &v)
{
    const QDateTime dt = Db::toDateTime(v);
    return dt.isValid() ? QVariant(dt) : QVariant();
}

QString errorText(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const Db::Error *>(&e))
        return dbError->message();
    return QString::fromLocal8Bit(e.what());
}

using Values = QList<QPair<QString, QVariant>>;

void insertRow(Db::Connection &db, const QString &table, const Values &values)
{
    QStringList columns, marks;
    Db::Params params;
    for (const auto &v : values) {
        columns << v.first;
        marks << QStringLiteral("?");
        params << v.second;
    }
    db.exec(QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns.join(','), marks.join(',')), params);
}

// The receipt's purchase-price column (JJ_GZFS); "DJ" for anything else.
QString purchasePriceColumn()
{
    const QString c = FormDM ? FormDM->GlobalSettings.JJ_GZFS.trimmed().toUpper() : QString();
    static const QStringList allowed{QStringLiteral("YJ"), QStringLiteral("YJ_HS"), QStringLiteral("DJ"),
                                     QStringLiteral("DJ_HS")};
    return allowed.contains(c) ? c : QStringLiteral("DJ");
}

// The stock department of a header read with its department's row as BM_BM, BM_LX, BM_FL (null
// when the department is not there).
QString stockDepartmentOf(const Db::Row &stored)
{
    const QString department = stored.text(QStringLiteral("BMBM"));
    if (stored.isNull(QStringLiteral("BM_BM")))
        return department;
    QSqlRecord record;
    for (const char *column : {"BM", "LX", "FL"}) {
        QSqlField field(QString::fromLatin1(column), QMetaType(QMetaType::QString));
        field.setValue(stored.value(QStringLiteral("BM_") + QLatin1String(column)));
        record.append(field);
    }
    const Db::Row row(record);
    return BLL_2::StockDepartment(department, &row);
}

const QList<QPair<QString, QString>> &markupColumns()
{
    static const QList<QPair<QString, QString>> markups{
        {QStringLiteral("PFJ"), QStringLiteral("FD_PFJ")}, {QStringLiteral("LSJ"), QStringLiteral("FD_LSJ")},
        {QStringLiteral("HYJ"), QStringLiteral("FD_HYJ")}, {QStringLiteral("P1"), QStringLiteral("FD1")},
        {QStringLiteral("P2"), QStringLiteral("FD2")},     {QStringLiteral("P3"), QStringLiteral("FD3")},
        {QStringLiteral("P4"), QStringLiteral("FD4")},     {QStringLiteral("P5"), QStringLiteral("FD5")}};
    return markups;
}

// What the drug write-back reads of a drug: the cost flag, the shelf life and, for automatic
// prices, the markups.
QStringList drugReadColumns(bool automaticPrices)
{
    QStringList columns{QStringLiteral("CB_FLAG"), QStringLiteral("YXQX")};
    if (automaticPrices)
        for (const auto &m : markupColumns())
            columns << m.second;
    return columns;
}

bool automaticPricesSet() { return FormDM && FormDM->GlobalSettings.JG_AUTO; }

// On the server a drug code is matched as a range of one: the planner would serve an equality
// with a joined value from the code's trigram index, a thousand times slower than the key.
QString drugCodeMatch(Db::Kind kind, const QString &code)
{
    return kind == Db::Kind::PostgreSQL ? QStringLiteral("Y.BM between %1 and %1").arg(code)
                                        : QStringLiteral("Y.BM=%1").arg(code);
}

// The receipt's lines as the audit reads them: the columns its posting uses, dates in their
// stored text (Qt's driver would build a local date-time of each), read in place through the
// client library, each column as the text or number it is; or every column, as records, when
// GSP records are generated from them. `withDrugs` (an audit that reads its drugs): each line
// comes with what the drug write-back reads of its drug (YP_BM and YP_ before each column; YP_BM
// null for a drug that is not there), so the drugs are not read again inside the transaction.
RecordRowSet readLines(Db::Connection &db, const ReceiptPosting::Options &options, bool withDrugs,
                       const QString &billId)
{
    const Db::Kind kind = db.kind();
    const bool allColumns = options.generateDHD || options.generateSHD || options.generateYSD;
    QStringList expressions, names;
    std::vector<bool> numbers;
    const auto add = [&](const QString &expression, const QString &name, bool number) {
        expressions << expression;
        names << name;
        numbers.push_back(number);
    };
    if (allColumns) {
        expressions << QStringLiteral("M.*");
    } else {
        // The purchase price column in use, and the sale prices only where they are written back.
        for (const char *c : {"YPBM", "CB", "CKBM", "CKMC", "SCPH", "HWBH", "BZ"})
            add(QStringLiteral("M.") + QLatin1String(c), QLatin1String(c), false);
        QStringList amounts{QStringLiteral("SL"), QStringLiteral("JE"), QStringLiteral("DJ"), QStringLiteral("YXQX")};
        if (!amounts.contains(purchasePriceColumn()))
            amounts << purchasePriceColumn();
        if (options.salePricesEdited)
            amounts << QStringLiteral("PFJ") << QStringLiteral("LSJ") << QStringLiteral("HYJ");
        for (const QString &c : amounts)
            add(QStringLiteral("M.") + c, c, true);
        // The dates as texts: the server's whole seconds in the connection's ISO style are the
        // stored form already.
        for (const char *c : {"SCRQ", "YXQZ"})
            add(QStringLiteral("M.") + QLatin1String(c), QLatin1String(c), false);
    }
    QString from = QStringLiteral(" from RKD_MX M");
    if (withDrugs) {
        add(QStringLiteral("Y.BM"), QStringLiteral("YP_BM"), false);
        const QStringList read = drugReadColumns(automaticPricesSet());
        for (int i = 0; i < read.size(); ++i)
            add(QStringLiteral("Y.") + read.at(i), QStringLiteral("YP_") + read.at(i), i > 0); // CB_FLAG a text
        from += QStringLiteral(" left join BM_YP Y on ") + drugCodeMatch(kind, QStringLiteral("M.YPBM"));
    }
    if (allColumns) {
        // Named as they are read, after the line's own columns.
        for (int i = 0; i < names.size(); ++i)
            expressions[i + 1] += QStringLiteral(" as ") + names.at(i);
    }
    const QString sql = QStringLiteral("select ") + expressions.join(QLatin1Char(',')) + from
                        + QStringLiteral(" where M.ID=? order by M.NB");
    if (allColumns)
        return RecordRowSet(db.select(sql, {billId}));

    std::vector<std::vector<QVariant>> rows;
    const QVariant nullText(QMetaType::fromType<QString>()), nullNumber(QMetaType::fromType<double>());
    // A text the line above holds in the same column (the warehouse, the cost flag, the dates of
    // one delivery) is shared with it instead of converted again.
    std::vector<std::string> above(numbers.size());
    db.scan(sql, {billId}, [&](const Db::RawRow &r) {
        rows.emplace_back();
        std::vector<QVariant> &values = rows.back();
        const std::vector<QVariant> *previous = rows.size() > 1 ? &rows[rows.size() - 2] : nullptr;
        values.reserve(numbers.size());
        for (int i = 0; i < int(numbers.size()); ++i) {
            if (r.isNull(i)) {
                values.push_back(numbers[size_t(i)] ? nullNumber : nullText);
            } else if (numbers[size_t(i)]) {
                values.emplace_back(r.number(i));
            } else {
                const std::string_view bytes = r.bytes(i);
                if (previous && !(*previous)[size_t(i)].isNull() && above[size_t(i)] == bytes) {
                    values.push_back((*previous)[size_t(i)]);
                    continue;
                }
                above[size_t(i)].assign(bytes);
                values.emplace_back(bytes.empty() ? QStringLiteral("") : r.text(i));
            }
        }
    });
    return RecordRowSet(names, std::move(rows));
}

} // namespace

ReceiptPosting::Options ReceiptPosting::Options::fromSettings()
{
    Options o;
    if (FormDM && FormDM->DefaultIni) {
        IniFile &ini = *FormDM->DefaultIni;
        o.generateDHD = ini.ReadBool(QStringLiteral("GSP"), QStringLiteral("GenerateDHD"), false);
        o.generateSHD = ini.ReadBool(QStringLiteral("GSP"), QStringLiteral("GenerateSHD"), false);
        o.generateYSD = ini.ReadBool(QStringLiteral("GSP"), QStringLiteral("GenerateYSD"), false);
        o.generateDHDDays = ini.ReadString(QStringLiteral("GSP"), QStringLiteral("GenerateDHD_Days"), QStringLiteral("0"));
    }
    return o;
}

ReceiptPosting::ReceiptPosting(Db::Connection &db, Options options, StockPosting::Rules rules)
    : m_db(db), m_options(std::move(options)), m_rules(rules)
{
}

void ReceiptPosting::post(RowSet &header, RowSet &lines, bool audit)
{
    // The frame's lines, as the form holds them.
    post(header, lines, audit, StockPosting::StockDepartment(m_db, text(header, 0, QStringLiteral("BMBM"))), false);
}

void ReceiptPosting::post(RowSet &header, RowSet &lines, bool audit, const QString &stockDepartment, bool drugsWithLines,
                          bool withGuard)
{
    const QString billId = text(header, 0, QStringLiteral("ID"));
    m_stockDepartment = stockDepartment;

    postLines(header, lines, audit, stockDepartment, drugsWithLines, withGuard);
    if (!withGuard)
        SupervisionCodes::SetAudited(m_db, kKind, billId, audit);
    DMForm::UpdatePartnerBalance(m_db, text(header, 0, QStringLiteral("DWBM")), QStringLiteral("YINFYE"), audit,
                                 number(header, 0, QStringLiteral("WJS")));
    header.setValue(0, QStringLiteral("SHR"), FormDM ? FormDM->SessionOperator.Name : QString());
    header.setValue(0, QStringLiteral("SH"), audit ? QStringLiteral("T") : QStringLiteral("F"));
    generateRecords(header, lines, audit);
}

void ReceiptPosting::postLines(RowSet &header, RowSet &lines, bool audit, const QString &stockDepartment,
                               bool drugsWithLines, bool drugsWritten)
{
    struct OrderLine {
        QString drug;
        QVariant xh;
    };
    // The order the goods were bought under: taken over directly, or carried through the
    // receiving note and the acceptance.
    QString orderId = text(header, 0, QStringLiteral("ID_DHD")).trimmed();
    if (orderId.isEmpty())
        orderId = text(header, 0, QStringLiteral("LY_DHD")).trimmed();
    std::vector<OrderLine> orderLines;
    if (!orderId.isEmpty())
        m_db.forEach(QStringLiteral("select YPBM,XH from DHD_MX where ID=? order by YPBM,XH"), {orderId},
                     [&orderLines](const Db::Row &r) { orderLines.push_back({r.value(0).toString(), r.value(1)}); });

    if (audit && !drugsWritten)
        writeBackDrugs(header, lines, stockDepartment, drugsWithLines);

    std::vector<StockPosting::StockMove> moves;
    const StockPosting::CopiedColumns headerCopies = StockPosting::ReceiptHeaderCopies(header);
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        if (text(lines, row, QStringLiteral("CB")) == QLatin1String("N"))
            continue;
        StockPosting::StockMove move;
        move.department = stockDepartment;
        move.warehouseCode = text(lines, row, QStringLiteral("CKBM"));
        move.warehouseName = text(lines, row, QStringLiteral("CKMC"));
        move.drugCode = text(lines, row, QStringLiteral("YPBM"));
        move.batch = text(lines, row, QStringLiteral("SCPH"));
        move.quantity = number(lines, row, QStringLiteral("SL"));
        move.amount = number(lines, row, QStringLiteral("JE"));
        move.copied = StockPosting::ReceiptCopies(headerCopies, lines, row);
        moves.push_back(std::move(move));
    }
    StockPosting::PostLines(m_db, moves, audit, actionWord(audit), m_rules);

    const double sign = audit ? 1.0 : -1.0;
    for (const StockPosting::StockMove &move : moves)
        for (const OrderLine &o : orderLines)
            if (o.drug.compare(move.drugCode, Qt::CaseInsensitive) == 0) {
                m_db.exec(QStringLiteral("update DHD_MX set YDSL=coalesce(YDSL,0)+?,WDSL=coalesce(WDSL,0)-? "
                                         "where ID=? and XH=?"),
                          {sign * move.quantity, sign * move.quantity, orderId, o.xh});
                break;
            }
}

namespace {

// The drug columns the receipt writes back, in the order of the server statement's mask bits.
const QStringList &writtenDrugColumns()
{
    static const QStringList columns{QStringLiteral("YXQX"), QStringLiteral("GZJ"), QStringLiteral("JJ"),
                                     QStringLiteral("GHSBM"), QStringLiteral("GHSMC"), QStringLiteral("PFJ"),
                                     QStringLiteral("LSJ"), QStringLiteral("HYJ"), QStringLiteral("P1"),
                                     QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
                                     QStringLiteral("P5")};
    return columns;
}

// One drug of the receipt: what was read of it and what its lines write back, the last line
// posted (the bill's first) winning as when each line wrote in turn.
struct DrugWrite {
    QString code;
    bool found = false;
    QString costFlag;
    int shelfLife = 0;
    double markups[8] = {};
    bool set[13] = {};
    QVariant values[13];
    int lastRow = -1; ///< the line whose sale prices go to the department's price row
    /// `i`: the column's place in writtenDrugColumns.
    void assign(int i, const QVariant &value)
    {
        set[i] = true;
        values[i] = value;
    }
};
// Places in writtenDrugColumns; the markups' columns (PFJ to P5) follow from kSalePrices on.
enum WrittenDrugColumn { kShelfLife = 0, kLastPrice = 1, kPurchasePrice = 2, kSupplier = 3, kSupplierName = 4, kSalePrices = 5 };

} // namespace

bool ReceiptPosting::writeBackDrugs(const RowSet &header, const RowSet &lines, const QString &stockDepartment,
                                    bool drugsWithLines, QString *serverUpdate, Db::Params *updateParams)
{
    std::vector<DrugWrite> drugs;
    QHash<QString, int> byCode;
    QVariantList codes;
    std::vector<int> drugOf(size_t(lines.rowCount())); // each line's place in `drugs`
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        const QString code = text(lines, row, QStringLiteral("YPBM"));
        const auto it = byCode.constFind(code);
        if (it != byCode.constEnd()) {
            drugOf[size_t(row)] = *it;
            continue;
        }
        drugOf[size_t(row)] = int(drugs.size());
        byCode.insert(code, int(drugs.size()));
        drugs.push_back({});
        drugs.back().code = code;
        codes << code;
    }
    if (drugs.empty())
        return true;

    const bool automaticPrices = automaticPricesSet();
    const bool server = m_db.kind() == Db::Kind::PostgreSQL;
    const bool writeSalePrices = !automaticPrices && m_options.salePricesEdited;
    if (serverUpdate && (!server || (writeSalePrices && m_options.departmentPrices)))
        return false;
    // value(i) is the i-th of drugReadColumns.
    const auto take = [&](DrugWrite &d, const std::function<QVariant(int)> &value) {
        d.found = true;
        d.costFlag = value(0).toString();
        const QVariant shelfLife = value(1);
        bool ok = false;
        d.shelfLife = shelfLife.toInt(&ok);
        if (!ok)
            d.shelfLife = int(shelfLife.toDouble());
        if (automaticPrices)
            for (int i = 0; i < 8; ++i)
                d.markups[i] = value(2 + i).toDouble();
    };
    // The server's audit without automatic prices does not read the drugs: the statement it hands
    // back takes a line's shelf life only where the stored drug is costed by batch ('A') and has
    // one, as the walk below would, and matches only the drugs that are there. The walk then
    // runs as for such a drug (it does not depend on the stored shelf life, only on its being above 0).
    const bool drugsOnServer = serverUpdate && !drugsWithLines && !automaticPrices;
    if (drugsOnServer) {
        for (DrugWrite &d : drugs) {
            d.found = true;
            d.costFlag = QStringLiteral("A");
            d.shelfLife = 1;
        }
    } else if (drugsWithLines) {
        // Read with the lines: a line's YP_BM is its drug's code as stored, null without one.
        QStringList read = drugReadColumns(automaticPrices);
        for (QString &c : read)
            c.prepend(QStringLiteral("YP_"));
        for (int row = lines.rowCount() - 1; row >= 0; --row) {
            DrugWrite &d = drugs[size_t(drugOf[size_t(row)])];
            if (d.found)
                continue;
            const QVariant stored = lines.value(row, QStringLiteral("YP_BM"));
            if (stored.isNull() || stored.toString() != d.code)
                continue;
            take(d, [&](int i) { return lines.value(row, read.at(i)); });
        }
    } else {
        const QString read = QStringLiteral("select BM,") + drugReadColumns(automaticPrices).join(QLatin1Char(','))
                             + QStringLiteral(" from BM_YP Y")
                             + (server ? QStringLiteral(" join unnest(?::text[]) as u(code) on ")
                                             + drugCodeMatch(m_db.kind(), QStringLiteral("u.code"))
                                       : QStringLiteral(" where BM in (select value from json_each(?))"));
        QString codeList;
        if (server) {
            codeList = Db::arrayText(codes);
        } else {
            QJsonArray array;
            for (const QVariant &c : codes)
                array.append(c.toString());
            codeList = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
        }
        m_db.forEach(read, {codeList}, [&](const Db::Row &r) {
            const auto it = byCode.constFind(r.value(0).toString());
            if (it != byCode.constEnd())
                take(drugs[*it], [&r](int i) { return r.value(1 + i); });
        });
    }

    const QString priceColumn = purchasePriceColumn();
    const QVariant supplier = header.value(0, QStringLiteral("DWBM")), supplierName = header.value(0, QStringLiteral("DWMC"));
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        DrugWrite &d = drugs[size_t(drugOf[size_t(row)])];
        if (!d.found)
            continue;
        if (d.costFlag == QLatin1String("A") && d.shelfLife > 0) {
            const QDate made = Db::toDate(lines.value(row, QStringLiteral("SCRQ")));
            const QDate expires = Db::toDate(lines.value(row, QStringLiteral("YXQZ")));
            if (made.isValid() && expires.isValid()) {
                d.shelfLife = int(made.daysTo(expires));
                d.assign(kShelfLife, d.shelfLife);
            }
        }
        const double price = lines.value(row, priceColumn).toDouble();
        if (price > 0) {
            d.assign(kLastPrice, price);
            d.assign(kPurchasePrice, number(lines, row, QStringLiteral("DJ")));
        }
        d.assign(kSupplier, supplier);
        d.assign(kSupplierName, supplierName);
        if (automaticPrices && price > 0)
            for (int i = 0; i < 8; ++i)
                if (d.markups[i] != 0)
                    d.assign(kSalePrices + i,
                             DMForm::RoundTo(m_rules.priceDecimals, QString(), price * (1 + d.markups[i] / 100)));
        if (writeSalePrices && !m_options.departmentPrices) {
            static const QString salePrices[3] = {QStringLiteral("PFJ"), QStringLiteral("LSJ"), QStringLiteral("HYJ")};
            for (int i = 0; i < 3; ++i)
                d.assign(kSalePrices + i, lines.value(row, salePrices[i]));
        }
        d.lastRow = row;
    }

    std::vector<const DrugWrite *> written;
    for (const DrugWrite &d : drugs)
        if (d.found)
            written.push_back(&d);
    if (written.empty())
        return true;
    if (server) {
        // All drugs in one statement, over the columns some line sets: where every drug sets a
        // column it is assigned outright, else a mask per drug says which of them its lines set.
        int any = 0, every = (1 << 13) - 1;
        std::vector<int> masks;
        masks.reserve(written.size());
        for (const DrugWrite *d : written) {
            int m = 0;
            for (int i = 0; i < 13; ++i)
                if (d->set[i])
                    m |= 1 << i;
            masks.push_back(m);
            any |= m;
            every &= m;
        }
        const auto array = [&written](const auto &value) {
            Db::ArrayLiteral out(qsizetype(written.size()));
            for (size_t k = 0; k < written.size(); ++k)
                out.add(value(k));
            return out.text();
        };
        const bool masked = any != every;
        QStringList sets, names{QStringLiteral("bm")}, types{QStringLiteral("?::text[]")};
        Db::Params params{array([&written](size_t k) { return written[k]->code; })};
        if (masked) {
            names << QStringLiteral("m");
            types << QStringLiteral("?::int[]");
            params << array([&masks](size_t k) { return masks[k]; });
        }
        for (int i = 0; i < 13; ++i) {
            if (!(any & (1 << i)))
                continue;
            const QString c = writtenDrugColumns().at(i);
            QStringList when;
            if (!(every & (1 << i)))
                when << QStringLiteral("u.m&%1<>0").arg(1 << i);
            if (i == kShelfLife && drugsOnServer)
                when << QStringLiteral("b.CB_FLAG='A' and b.YXQX>0");
            sets << (when.isEmpty() ? QStringLiteral("%1=u.v%2").arg(c).arg(i)
                                    : QStringLiteral("%1=case when %2 then u.v%3 else b.%1 end")
                                          .arg(c, when.join(QStringLiteral(" and ")))
                                          .arg(i));
            names << QStringLiteral("v%1").arg(i);
            types << (i == 0 ? QStringLiteral("?::int[]")
                             : (i == 3 || i == 4) ? QStringLiteral("?::text[]") : QStringLiteral("?::numeric[]"));
            params << array([&written, i](size_t k) { return written[k]->set[i] ? written[k]->values[i] : QVariant(); });
        }
        const QString sql = QStringLiteral("update BM_YP b set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" from unnest(")
                            + types.join(QLatin1Char(',')) + QStringLiteral(") as u(") + names.join(QLatin1Char(','))
                            + QStringLiteral(") where b.BM between u.bm and u.bm");
        if (serverUpdate) {
            *serverUpdate = sql;
            *updateParams = params;
            return true;
        }
        m_db.exec(sql, params);
    } else {
        QHash<int, QString> updates; // by the columns set: the drugs of a bill mostly share one text
        for (const DrugWrite *d : written) {
            Db::Params params;
            int mask = 0;
            for (int i = 0; i < 13; ++i)
                if (d->set[i]) {
                    mask |= 1 << i;
                    params << d->values[i];
                }
            params << d->code;
            QString &update = updates[mask];
            if (update.isEmpty()) {
                QStringList assignments;
                for (int i = 0; i < 13; ++i)
                    if (d->set[i])
                        assignments << writtenDrugColumns().at(i) + QStringLiteral("=?");
                update = QStringLiteral("update BM_YP set ") + assignments.join(',') + QStringLiteral(" where BM=?");
            }
            m_db.exec(update, params);
        }
    }

    if (writeSalePrices && m_options.departmentPrices) {
        const QString departmentName =
            m_db.scalar(QStringLiteral("select MC from BM_BM where BM=?"), {stockDepartment}).toString();
        for (const DrugWrite *d : written) {
            m_db.exec(QStringLiteral("insert into YP_PRICE(YPBM,BMBM,BMMC) values(?,?,?) on conflict(YPBM,BMBM) do nothing"),
                      {d->code, stockDepartment, departmentName});
            m_db.exec(QStringLiteral("update YP_PRICE set PFJ=?,LSJ=?,HYJ=? where YPBM=? and BMBM=?"),
                      {lines.value(d->lastRow, QStringLiteral("PFJ")), lines.value(d->lastRow, QStringLiteral("LSJ")),
                       lines.value(d->lastRow, QStringLiteral("HYJ")), d->code, stockDepartment});
        }
    }
    return true;
}

void ReceiptPosting::generateRecords(const RowSet &header, const RowSet &lines, bool audit)
{
    if (m_options.generateDHD) {
        int days = 0;
        if (BLL_2::TryParseInteger(m_options.generateDHDDays, QStringLiteral("生成采购订货单的日期提前天数"), days))
            generateRecord(QStringLiteral("DHD"), header, lines, audit, days);
    }
    if (m_options.generateSHD)
        generateRecord(QStringLiteral("SHD"), header, lines, audit, 0);
    if (m_options.generateYSD)
        generateRecord(QStringLiteral("YSD"), header, lines, audit, 0);
}

void ReceiptPosting::generateRecord(const QString &kind, const RowSet &header, const RowSet &lines, bool audit,
                                    int daysBefore)
{
    const QString headerTable = kind + QStringLiteral("_ZB");
    const QString lineTable = kind + QStringLiteral("_MX");
    const QString receipt = text(header, 0, QStringLiteral("ID"));

    // Only the records generated from this receipt: a bill of the kind that merely shares the
    // number is someone's own work.
    for (const Db::Row &r : m_db.select(QStringLiteral("select ID from ") + headerTable + QStringLiteral(" where ID_RKD=?"),
                                        {receipt})) {
        const QString id = r.text(QStringLiteral("ID"));
        m_db.exec(QStringLiteral("delete from ") + lineTable + QStringLiteral(" where ID=?"), {id});
        m_db.exec(QStringLiteral("delete from ") + headerTable + QStringLiteral(" where ID=? and ID_RKD=?"), {id, receipt});
    }
    if (!audit)
        return;

    QString id = receipt;
    if (m_db.first(QStringLiteral("select ID from ") + headerTable + QStringLiteral(" where ID=?"), {id}).count() > 0)
        id = DMForm::CommitBillNumber(m_db, kind, DMForm::NextBillNumber(kind));

    const QDateTime date = Db::toDateTime(header.value(0, QStringLiteral("RQ")));
    Values head{{QStringLiteral("ID"), id}, {QStringLiteral("ID_RKD"), receipt}, {QStringLiteral("SH"), QStringLiteral("T")}};
    if (kind == QLatin1String("DHD")) {
        head << qMakePair(QStringLiteral("RQ"), dateValue(date.isValid() ? QVariant(date.addDays(-daysBefore)) : QVariant()));
        head << qMakePair(QStringLiteral("JHRQ"), dateValue(date));
    } else {
        head << qMakePair(QStringLiteral("RQ"), dateValue(date));
    }
    for (const char *c : {"DWBM", "DWMC", "BMBM", "BMMC", "JBRBM", "JBRMC", "ZDR", "SHR", "ZSL", "ZJS", "ZSS", "ZJE",
                          "ZSE", "ZHJ"})
        head << qMakePair(QString::fromLatin1(c), header.value(0, QString::fromLatin1(c)));
    if (kind == QLatin1String("SHD")) {
        head << qMakePair(QStringLiteral("SHTX_JL"), QVariant(QStringLiteral("相符")));
        head << qMakePair(QStringLiteral("YSGJ_JL"), QVariant(QStringLiteral("合格")));
        head << qMakePair(QStringLiteral("DHYP_JL"), QVariant(QStringLiteral("合格")));
    }
    insertRow(m_db, headerTable, head);

    for (int row = 0; row < lines.rowCount(); ++row) {
        const QVariant nb = lines.value(row, QStringLiteral("NB"));
        const QVariant xh = lines.value(row, QStringLiteral("XH"));
        Values line{{QStringLiteral("ID"), id}, {QStringLiteral("NB"), nb}, {QStringLiteral("XH"), xh.isNull() ? nb : xh}};
        for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "MJSL",
                              "CB", "SL", "JS", "SS", "YJ", "YJ_HS", "ZK", "DJ", "DJ_HS", "JE", "RT", "SE", "HJ", "PFJ",
                              "LSJ", "HYJ"})
            line << qMakePair(QString::fromLatin1(c), lines.value(row, QString::fromLatin1(c)));
        if (kind != QLatin1String("DHD")) {
            line << qMakePair(QStringLiteral("SCPH"), lines.value(row, QStringLiteral("SCPH")).isNull()
                                                           ? QVariant(QStringLiteral(""))
                                                           : lines.value(row, QStringLiteral("SCPH")));
            line << qMakePair(QStringLiteral("SCRQ"), dateValue(lines.value(row, QStringLiteral("SCRQ"))));
            line << qMakePair(QStringLiteral("YXQZ"), dateValue(lines.value(row, QStringLiteral("YXQZ"))));
        }
        if (kind == QLatin1String("YSD")) {
            const QVariant quantity = lines.value(row, QStringLiteral("SL"));
            line << qMakePair(QStringLiteral("DHRQ"), dateValue(date));
            for (const char *c : {"HGSL", "CY_SL", "CY_HG"})
                line << qMakePair(QString::fromLatin1(c), quantity);
            for (const char *c : {"CY_BZ", "CY_WG", "YSJL"})
                line << qMakePair(QString::fromLatin1(c), QVariant(QStringLiteral("合格")));
            for (const char *c : {"CY_SMS", "JYBGS"})
                line << qMakePair(QString::fromLatin1(c), QVariant(QStringLiteral("有")));
        }
        insertRow(m_db, lineTable, line);
    }
}

bool ReceiptPosting::audit(const QString &billId) { return run(billId, true); }

bool ReceiptPosting::unaudit(const QString &billId) { return run(billId, false); }

bool ReceiptPosting::run(const QString &billId, bool audit)
{
    const QString word = actionWord(audit);
    RecordRowSet header, lines;
    QString stockDepartment;
    // An audit's lines come with their drugs, but for the server's guard statement, which writes
    // the drugs without reading them where no automatic prices need their markups.
    const bool drugsWithLines = audit && (m_db.kind() != Db::Kind::PostgreSQL || automaticPricesSet());
    m_stockDepartment.clear();
    try {
        if (DMForm::LacksBillRight(kKind, audit ? QStringLiteral("OK") : QStringLiteral("Not OK")))
            return false;
        // The header with its department's row, for the stock department the lines go to.
        const Db::Row stored = m_db.first(QStringLiteral("select Z.*,B.BM as BM_BM,B.LX as BM_LX,B.FL as BM_FL "
                                                         "from RKD_ZB Z left join BM_BM B on B.BM=Z.BMBM where Z.ID=?"),
                                          {billId});
        if (stored.count() == 0)
            return false;
        header = RecordRowSet({stored});
        stockDepartment = stockDepartmentOf(stored);
        if ((text(header, 0, QStringLiteral("SH")) == QLatin1String("T")) == audit)
            return false; // already in the state asked for
        if (!audit) {
            if (BLL_2::WarnIf(!text(header, 0, QStringLiteral("PZH")).isEmpty(),
                              QStringLiteral("该单已记帐，取消审核前，请先反记帐(编制)！")))
                return false;
            if (BLL_2::WarnIf(qAbs(number(header, 0, QStringLiteral("EJS")) - number(header, 0, QStringLiteral("XJS"))) >= 0.005, kSettledElsewhere))
                return false;
        }
        lines = readLines(m_db, m_options, drugsWithLines, billId);
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(word + QStringLiteral("失败！"), e.message(), BLL_2::kCheckCaption,
                                    BLL_2::MB_ICONWARNING);
        return false;
    }

    bool done = false;
    QString refusal;
    try {
        Db::Transaction tx(m_db);
        // The state read above must still hold: another user's audit, booking or settlement
        // since then stops this one here, and the header's row stays locked until the end.
        QString sql = QStringLiteral("update RKD_ZB set SH=?,SHR=? where ID=? and coalesce(SH,'')=? and coalesce(PZH,'')=?");
        if (!audit)
            sql += QStringLiteral(" and abs(coalesce(EJS,0)-coalesce(XJS,0))<0.005");
        const QString state = audit ? QStringLiteral("T") : QStringLiteral("F");
        Db::Params params{state, FormDM ? FormDM->SessionOperator.Name : QString(), billId, guardValue(header, "SH"),
                          guardValue(header, "PZH")};
        int guarded = 0;
        // On the server the bill's codes and (for an audit) its drugs are written by the guard's
        // statement, only when the guard passes: two round trips fewer.
        QString drugUpdate;
        Db::Params drugParams;
        const bool withGuard = m_db.kind() == Db::Kind::PostgreSQL
                               && (!audit
                                   || writeBackDrugs(header, lines, stockDepartment, drugsWithLines, &drugUpdate, &drugParams));
        if (withGuard) {
            sql = QStringLiteral("with g as (") + sql
                  + QStringLiteral(" returning ID), c as (update JG_JGDTB set SH=? where DJLX=? and DJID in (select ID from g))");
            params << state << kKind;
            if (!drugUpdate.isEmpty()) {
                sql += QStringLiteral(", d as (") + drugUpdate + QStringLiteral(" and exists(select 1 from g))");
                params << drugParams;
            }
            m_db.scan(sql + QStringLiteral(" select count(*) from g"), params,
                      [&guarded](const Db::RawRow &r) { guarded = int(r.number(0)); });
        } else {
            guarded = m_db.exec(sql, params);
        }
        if (guarded != 1) {
            tx.rollback();
            const QString changed = BLL_2::ChangedGuardColumn(m_db, QStringLiteral("RKD_ZB"), billId, header,
                                                              {QStringLiteral("SH"), QStringLiteral("PZH")}, true);
            refusal = changed.isEmpty() ? kSettledElsewhere : BLL_2::BillStateChangedMessage(changed);
        } else {
            post(header, lines, audit, stockDepartment, drugsWithLines, withGuard);
            tx.commit();
            done = true;
        }
    } catch (const std::exception &e) {
        SyncOnlineStock(header, lines, m_stockDepartment);
        BLL_2::MessageBoxWithReason(word + QStringLiteral("失败！"), errorText(e), BLL_2::kCheckCaption,
                                    BLL_2::MB_ICONWARNING);
        return false;
    }
    SyncOnlineStock(header, lines, m_stockDepartment);
    if (!done) {
        BLL_2::WarnIf(true, refusal);
        return false;
    }
    if (FormDM && FormDM->AuditSuccessPrompt)
        FormDM->prompter().inform(word + QStringLiteral("成功！"), BLL_2::kCheckCaption);
    return true;
}

void ReceiptPosting::SyncOnlineStock(const RowSet &header, const RowSet &lines, const QString &stockDepartment)
{
    try {
        ApiService::SyncStockOfDrugs(lines, !stockDepartment.isEmpty()
                                                ? stockDepartment
                                                : BLL_2::StockDepartment(header.value(0, QStringLiteral("BMBM")).toString()));
    } catch (const std::exception &) {
        // The online store catches up at its next synchronisation; the posting stands as it is.
    }
}

void ReceiptPosting::InstallPostingHook(BillKind &kind, std::function<Options()> options)
{
    kind.post = [options = std::move(options)](const BillPosting &p) {
        ReceiptPosting(p.db, options ? options() : Options::fromSettings()).post(p.bill.header(), p.bill.lines(), p.audit);
    };
}
