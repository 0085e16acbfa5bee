/*
 * Posts the audit, or its cancellation, of a sales bill: stock moves, member values, order
 * deliveries, partner balance, vouchers and, where asked, a prescription. A caller first runs
 * questions(), which returns the doubts a user may accept, and hands the accepted keys back
 * through the options; post() then has checkLine() repeat those tests and throws Db::Error at the
 * first refusal. Both build their keys with QuestionKey(), so an answer finds its line. post()
 * neither begins nor commits a transaction, so its caller must supply one for a refusal to undo
 * everything. It changes the header row set in memory besides writing to the database.
 */
#include "SalesPosting.h"

#include "DataModule.h"
#include "IniFile.h"
#include "Decimal.h"
#include "PartnerBalances.h"
#include "Rounding.h"
#include "SupervisionCodes.h"
#include "Database.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString kKind = QStringLiteral("XSD");
// Latin-1 only, meant for field names, codes and SQL; Chinese text would come out garbled here,
// which is why the messages use QStringLiteral.
QString S(const char *latin) { return QString::fromLatin1(latin); }

QString text(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }

QString numberText(Decimal d) { return DMForm::GeneralFloatText(d.toDouble()); }

// The day without the time, so expiry is compared in whole days. A bill without a readable RQ
// gives an invalid date, and nearExpiry() then raises no warning.
QDate billDate(const RowSet &header)
{
    return Db::toDateTime(header.value(0, S("RQ"))).date();
}

// One text for a stock row's warehouse, drug and batch, to find a line's batch by.
QString batchKey(const QString &warehouse, const QString &drug, const QString &batch)
{
    // The separator character keeps the parts apart: without it warehouse "1" with drug "23" and
    // warehouse "12" with drug "3" would give the same key.
    return warehouse + QChar(0x1f) + drug + QChar(0x1f) + batch;
}

// The stock rows the line checks read (stop-sale mark, shelf life) of every line that takes
// stock, by line (not found where a line's batch has none): one statement for a batch of keys
// instead of one per line.
std::vector<SalesPosting::CheckedStock> checkedStockRows(Db::Connection &db, const QString &department, const RowSet &lines)
{
    // A key binds four parameters, so a full statement carries 400; raising this must respect the
    // database's limit on bound parameters.
    constexpr int kKeysPerStatement = 100;
    // Indexed by line row, not by key. Entries start as default CheckedStock, which the callers
    // read as "not found", so skipped lines and batches without a stock row need no further
    // handling.
    std::vector<SalesPosting::CheckedStock> out(size_t(std::max(0, lines.rowCount())));
    QHash<QString, QList<int>> linesOf;
    QList<QStringList> keys;
    for (int row = 0; row < lines.rowCount(); ++row) {
        // The same filter as in questions(): lines that keep no stock (CB "N") and lines with a
        // zero or negative quantity are not checked, so their rows are not read.
        if (text(lines, row, "CB") == QLatin1String("N") || dec(lines, row, "SL") <= Decimal())
            continue;
        const QStringList key{text(lines, row, "CKBM"), text(lines, row, "YPBM"), text(lines, row, "SCPH")};
        // A null part matches no row, as it did bound on its own.
        if (key[0].isNull() || key[1].isNull() || key[2].isNull())
            continue;
        const QString joined = batchKey(key[0], key[1], key[2]);
        auto it = linesOf.find(joined);
        // Lines that share warehouse, drug and batch add one key to the statement; linesOf
        // remembers all their rows so that the single stock row found reaches each of them.
        if (it == linesOf.end()) {
            it = linesOf.insert(joined, {});
            keys << key;
        }
        it->append(row);
    }
    const bool fileKind = db.kind() == Db::Kind::SQLite;
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerStatement) {
        const qsizetype n = std::min<qsizetype>(kKeysPerStatement, keys.size() - from);
        // Each key a term of its own, so that every term is read by the key's index.
        QStringList terms;
        // Parameters are positional: the order appended here must follow the order of the question
        // marks in the term above, department first.
        Db::Params params;
        for (qsizetype i = from; i < from + n; ++i) {
            terms << S("(BMBM=? and CKBM=? and YPBM=? and SCPH=?)");
            params << department << keys[i][0] << keys[i][1] << keys[i][2];
        }
        db.scan(S("select CKBM,YPBM,SCPH,ZT,YXQX,YXQZ from KC_KCDTB where ") + terms.join(S(" or ")), params,
                [&](const Db::RawRow &r) {
                    // Rebuilds the key from the first three selected columns. HeldRowFrom() then
                    // starts at column 3, so the select list cannot be reordered without changing
                    // both calls.
                    const QString joined = batchKey(r.text(0), r.text(1), r.text(2));
                    const SalesPosting::CheckedStock stock = StockPosting::HeldRowFrom(r, 3, fileKind);
                    for (int row : linesOf.value(joined))
                        out[size_t(row)] = stock;
                });
    }
    return out;
}

QString stockDepartmentOf(Db::Connection &db, const RowSet &header)
{
    return StockPosting::StockDepartment(db, text(header, 0, "BMBM"));
}

// "…您确信要销售吗？", at the counter "…您确信要落单吗？".
QString confirmation(const QString &auditWord)
{
    return QStringLiteral("您确信要") + (auditWord.isEmpty() ? QStringLiteral("销售") : auditWord) + QStringLiteral("吗？");
}
QString expiryQuestion(int days, const QString &auditWord)
{
    return QStringLiteral("当前行的药品") + QString::number(days) + QStringLiteral("天后即将过期！，") + confirmation(auditWord);
}
QString belowCostQuestion(const QString &auditWord)
{
    return QStringLiteral("当前行药品的售价低于成本均价，") + confirmation(auditWord);
}

} // namespace

SalesPosting::SalesPosting(Db::Connection &db) : SalesPosting(db, Options{}) {}

SalesPosting::SalesPosting(Db::Connection &db, Options options, StockPosting::Rules rules)
    : m_db(db), m_options(std::move(options)), m_rules(rules)
{
}

// The word handed to the stock posting for this action. A counter's own audit word replaces the
// standard one on audit only; cancelling keeps its fixed word.
QString SalesPosting::actionWord(bool audit) const
{
    if (!audit)
        return QStringLiteral("取消审核");
    return m_options.auditWord.isEmpty() ? QStringLiteral("审核通过") : m_options.auditWord;
}

// Identifies a question by its kind and the line's drug, batch and warehouse, not by row number.
// Two lines of the same batch therefore share a key, and one confirmation covers both. Changing
// the format here is enough, as questions() and checkLine() both call this.
QString SalesPosting::QuestionKey(const QString &kind, const RowSet &lines, int row)
{
    return kind + QLatin1Char('|') + text(lines, row, "YPBM") + QLatin1Char('|') + text(lines, row, "SCPH")
           + QLatin1Char('|') + text(lines, row, "CKBM");
}

// Collects voucher numbers from settlement rows of kind 4 whose amount is not zero. PH may hold
// several separated by commas: "A1, A2,," gives "A1" and "A2", with blanks trimmed and empty
// pieces dropped. Repeated numbers are kept.
QStringList SalesPosting::VouchersOf(const RowSet &settlements)
{
    QStringList numbers;
    for (int row = 0; row < settlements.rowCount(); ++row) {
        if (settlements.value(row, S("LX")).toInt() != 4 || dec(settlements, row, "JSJE").isZero())
            continue;
        for (const QString &n : text(settlements, row, "PH").split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!n.trimmed().isEmpty())
                numbers << n.trimmed();
    }
    return numbers;
}

// Combines the stock moves with the member's update. Where the member update can be queued it is
// constructed before stock.finish(), so that both travel together, yet its result is taken last. A
// stock refusal thrown by finish() therefore comes before `between` and before any member refusal.
// Otherwise the member is updated by a separate call after `between`. Keep this order, since it
// decides which error the user sees.
std::vector<StockPosting::PostedRow> SalesPosting::PostStockAndMember(Db::Connection &db, StockPosting::QueuedLines &stock,
                                                                      const StockPosting::MoveCheck &check, const QString &customer,
                                                                      const MemberSale &sale, int mode,
                                                                      const std::function<void(const std::vector<StockPosting::PostedRow> &)> &between)
{
    std::optional<DMForm::MemberSaleUpdate> member;
    if (DMForm::MemberSaleUpdate::Queueable(db, sale, mode))
        member.emplace(db, customer, sale, mode);
    std::vector<StockPosting::PostedRow> posted = stock.finish(check);
    if (between)
        between(posted);
    if (member)
        member->finish();
    else
        DMForm::UpdateMemberAfterSale(db, customer, sale, mode);
    return posted;
}

// True when the bill's day lies inside the warning period of JXQX days before expiry; `days` is
// set only then. With expiry on the 31st and a warning of 10, a bill of the 21st passes, while one
// of the 22nd warns with days = 9 + 1 = 10, the expiry day itself being counted. A batch without a
// stock row, shelf life or valid expiry, or a line without a warning period, gives no warning.
bool SalesPosting::nearExpiry(const RowSet &header, const RowSet &lines, int row, const CheckedStock &stock, int &days) const
{
    if (!stock.found || stock.shelfLife <= 0)
        return false;
    const QDate expires = stock.expires.date();
    const int warning = lines.value(row, S("JXQX")).toInt();
    const QDate date = billDate(header);
    if (!expires.isValid() || warning <= 0 || !date.isValid())
        return false;
    if (date <= expires.addDays(-warning))
        return false;
    days = int(date.daysTo(expires)) + 1;
    return true;
}

// Compares the line's amount with quantity times average cost, rounded to 2 places so that tiny
// cost fractions do not count. For 3 pieces sold at 9.99, a cost of 3.331 gives -0.003, rounded to
// 0.00, and passes; a cost of 3.333 gives -0.009, rounded to -0.01, and is below cost. Gift lines
// (ZP "T") are exempt.
bool SalesPosting::belowCost(const RowSet &lines, int row) const
{
    if (text(lines, row, "ZP") == QLatin1String("T"))
        return false;
    const Decimal margin = (dec(lines, row, "JE") - dec(lines, row, "SL") * dec(lines, row, "CBJJ")).rounded(2);
    return margin < Decimal();
}

// Gathers what the user must confirm before post() is called; it changes nothing. A key from here
// that is not put into the options' `confirmed` set makes checkLine() refuse the line.
QList<SalesPosting::Question> SalesPosting::questions(const RowSet &header, const RowSet &lines) const
{
    QList<Question> asked;
    // Without the right to sell below cost there is nothing to ask, because checkLine() refuses
    // such a line outright; with the right but TS_AUTO off, it passes unasked.
    const bool askCost = m_options.canLowPrice && FormDM && FormDM->GlobalSettings.TS_AUTO;
    // The stock rows only tell what to ask: a bill whose lines warn of no shelf life and ask
    // nothing of the cost has no question whatever they hold.
    bool askable = false;
    // Works from the line values alone, so an ordinary bill costs no stock query. The conditions
    // must stay at least as wide as those of the loop below, or a question would be lost here and
    // return as a refusal in post().
    for (int row = 0; row < lines.rowCount() && !askable; ++row)
        askable = text(lines, row, "CB") != QLatin1String("N") && dec(lines, row, "SL") > Decimal()
                  && (lines.value(row, S("JXQX")).toInt() > 0 || (askCost && belowCost(lines, row)));
    if (!askable)
        return asked;
    const std::vector<CheckedStock> stockRows = checkedStockRows(m_db, stockDepartment(header), lines);
    // Last line to first, the order in which post() checks them, so the questions stop at the line
    // where the posting would.
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        if (text(lines, row, "CB") == QLatin1String("N") || dec(lines, row, "SL") <= Decimal())
            continue;
        const CheckedStock &stock = stockRows[size_t(row)];
        if (stock.found && stock.state == 1)
            break; // the posting refuses this line; nothing after it is asked
        int days = 0;
        if (nearExpiry(header, lines, row, stock, days))
            asked << Question{QuestionKey(S("expiry"), lines, row), expiryQuestion(days, m_options.auditWord)};
        if (askCost && belowCost(lines, row))
            asked << Question{QuestionKey(S("cost"), lines, row), belowCostQuestion(m_options.auditWord)};
    }
    return asked;
}

// The stock department held in the options saves a look-up, but counts only while the header still
// names the department it was held for; after a change of BMBM it is read again.
QString SalesPosting::stockDepartment(const RowSet &header) const
{
    const bool held = !m_options.heldStockDepartment.isEmpty() && m_options.heldDepartment == text(header, 0, "BMBM");
    return held ? m_options.heldStockDepartment : stockDepartmentOf(m_db, header);
}

// Throws the first reason to refuse the line, in a fixed order: stopped batch, near expiry, price
// limits, cost. Confirmation can lift the expiry and cost refusals, never the stop-sale mark or
// the price limits.
void SalesPosting::checkLine(const RowSet &header, const RowSet &lines, int row, const CheckedStock &stock) const
{
    if (stock.found && stock.state == 1)
        throw Db::Error(QStringLiteral("当前行的药品已经停售！"));
    int days = 0;
    if (nearExpiry(header, lines, row, stock, days) && !m_options.confirmed.contains(QuestionKey(S("expiry"), lines, row)))
        throw Db::Error(QStringLiteral("当前行的药品") + QString::number(days) + QStringLiteral("天后即将过期！"));
    // A gift line has still been checked for stop-sale and expiry above, but its price is not held
    // to the limits or the cost.
    if (text(lines, row, "ZP") == QLatin1String("T"))
        return;
    const Decimal quantity = dec(lines, row, "SL");
    const Decimal amount = dec(lines, row, "JE");
    const Decimal lowest = dec(lines, row, "DJ_ZDJ");
    const Decimal highest = dec(lines, row, "DJ_ZGJ");
    const int decimals = FormDM ? FormDM->GlobalSettings.JD : 2;
    // Limits are compared on the line amount, not on a unit price, so rounding of the amount is
    // tolerated to JD places. With 3 pieces, a lowest price of 3.33 and JD 2, an amount of 9.99
    // passes and 9.98 is refused. A limit of zero means none is set.
    if (lowest > Decimal() && (amount - quantity * lowest).rounded(decimals) < Decimal())
        throw Db::Error(QStringLiteral("当前行药品的售价低于最低售价(") + numberText(lowest) + QStringLiteral(")！"));
    if (highest > Decimal() && (amount - quantity * highest).rounded(decimals) > Decimal())
        throw Db::Error(QStringLiteral("当前行药品的售价高于最高售价(") + numberText(highest) + QStringLiteral(")！"));
    // Three outcomes: without the right the line is refused; with the right and TS_AUTO on it
    // needs the confirmed key; with TS_AUTO off it passes.
    if (belowCost(lines, row)) {
        if (!m_options.canLowPrice)
            throw Db::Error(QStringLiteral("当前行药品的售价低于成本均价！"));
        if (FormDM && FormDM->GlobalSettings.TS_AUTO && !m_options.confirmed.contains(QuestionKey(S("cost"), lines, row)))
            throw Db::Error(QStringLiteral("当前行药品的售价低于成本均价！"));
    }
}

// Runs both directions: `audit` false reverses the stock move and the order, voucher and balance
// effects, without the line checks. Several writes go through execDeferred, so an error of theirs
// may surface at a later statement than the one that caused it.
void SalesPosting::post(RowSet &header, RowSet &lines, bool audit)
{
    const QString billId = text(header, 0, "ID");
    const QString department = stockDepartment(header);
    const QString word = actionWord(audit);

    struct OrderLine {
        QVariant xh;
        QString drug;
        Decimal open; // WFSL as the posting moves it
    };
    // An empty ID_DHD means the sale comes from no order; orderLines then stays empty and the
    // delivery steps below do nothing. The sort by drug and XH makes the first match of a drug its
    // lowest XH.
    const QString orderId = text(header, 0, "ID_DHD").trimmed();
    QList<OrderLine> orderLines;
    if (!orderId.isEmpty())
        m_db.forEach(S("select * from XDD_MX where ID=? order by YPBM,XH"), {orderId}, [&orderLines](const Db::Row &r) {
            orderLines << OrderLine{r.value(S("XH")), r.text(S("YPBM")), Decimal::fromVariant(r.value(S("WFSL")))};
        });

    // Lines from the last to the first: each line's checks come before its stock move, so the
    // refusal is the one the first failing step in that order gives. The checks read no column
    // the moves change (stop-sale, shelf life, and the expiry on the file kind, which the moves
    // write afterwards): the stock update returns them, and each line is checked before its own
    // negative-stock refusal. A refusal rolls back all of it, as if the moves up to the refused
    // line alone had been posted.
    struct Posted {
        int row;
        Decimal quantity;
    };
    // `posted` and `moves` grow together, since the check gets a move's index and finds the bill
    // line through `posted`. With rows 0 to 2 and row 1 keeping no stock, move 0 is row 2 and move
    // 1 is row 0.
    std::vector<Posted> posted;
    std::vector<StockPosting::StockMove> moves;
    static const QStringList expiry{S("YXQZ")};
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        // A line that keeps no stock enters neither list, so it is not checked and does not
        // deliver against the order either.
        if (text(lines, row, "CB") == QLatin1String("N"))
            continue;
        const Decimal quantity = dec(lines, row, "SL");
        StockPosting::StockMove move;
        move.department = department;
        move.warehouseCode = text(lines, row, "CKBM");
        move.warehouseName = text(lines, row, "CKMC");
        move.drugCode = text(lines, row, "YPBM");
        move.batch = text(lines, row, "SCPH");
        move.quantity = quantity.toDouble();
        move.amount = dec(lines, row, "XSCB").toDouble();
        // An unreadable date is passed on as a null value rather than as an invalid date-time.
        const QDateTime made = Db::toDateTime(lines.value(row, S("SCRQ")));
        const QDateTime expires = Db::toDateTime(lines.value(row, S("YXQZ")));
        move.copied << qMakePair(S("SCRQ"), made.isValid() ? QVariant(made) : QVariant())
                    << qMakePair(S("YXQZ"), expires.isValid() ? QVariant(expires) : QVariant());
        // A batch's row ends with its first line's expiry, written only where it holds another.
        if (audit)
            move.keepsHeld = expiry;
        moves.push_back(std::move(move));
        posted.push_back({row, quantity});
    }
    // A line whose key has a null part has no row to check, as it matched none when read alone.
    const auto checkedOf = [&lines](int row, const CheckedStock &held) {
        const bool keyed = !text(lines, row, "CKBM").isNull() && !text(lines, row, "YPBM").isNull()
                           && !text(lines, row, "SCPH").isNull();
        return keyed ? held : CheckedStock();
    };
    // Runs for each move while the stock is posted. Lines with zero or negative quantity move
    // stock but skip the sale checks, as they do in questions().
    const StockPosting::MoveCheck check = [&](int move, const CheckedStock &row) {
        const Posted &line = posted[size_t(move)];
        if (line.quantity > Decimal())
            checkLine(header, lines, line.row, checkedOf(line.row, row));
    };
    // The stock update and the member's update go in one round trip; the stock's checks and
    // refusals come before anything else the posting writes, and before the member's.
    StockPosting::QueuedLines stock(m_db, moves, !audit, word, m_rules);
    const QString customer = text(header, 0, "DWBM");
    MemberSale sale;
    sale.YJS = dec(header, 0, "YJS").toDouble();
    sale.BCJF = dec(header, 0, "BCJF").toDouble();
    sale.DXJF = dec(header, 0, "DXJF").toDouble();
    sale.CZJE = dec(header, 0, "CZJE").toDouble();
    // An empty check is passed when cancelling, so a batch stopped or near expiry since the sale
    // can still be un-audited. The lambda runs once the stock has been accepted and before the
    // member's update is finished.
    PostStockAndMember(m_db, stock, audit ? check : StockPosting::MoveCheck(), customer, sale, audit ? 1 : 0,
                       [&](const std::vector<StockPosting::PostedRow> &) {
        // The bill's lines of one drug deliver against the first order line of that drug together:
        // the release is what the order still awaits of them, and an order line already fully
        // delivered (or, on the un-audit, never delivered by this bill) moves neither the
        // reservation nor the order line.
        QList<Decimal> delivered(orderLines.size());
        // Batches do not matter here: lines of 3 and 5 of one drug add up to 8 against its first
        // order line. The break keeps the same quantity from being counted again on a second order
        // line of that drug.
        for (const Posted &line : posted) {
            const QString drug = text(lines, line.row, "YPBM");
            for (qsizetype i = 0; i < orderLines.size(); ++i)
                if (orderLines[i].drug == drug) {
                    delivered[i] += line.quantity;
                    break;
                }
        }
        // Example: an order line still awaits 5 and the bill delivers 8. The audit releases min(8,
        // 5) = 5 of the reservation and moves WFSL by the full 8, to -3. Cancelling reads open =
        // -3 and takes back 8 - 3 = 5, while WFSL returns to 5.
        for (qsizetype i = 0; i < orderLines.size(); ++i) {
            const OrderLine &order = orderLines[i];
            const Decimal quantity = delivered[i];
            if (quantity == Decimal())
                continue;
            // what the order's reservation gives up or takes back
            const Decimal reserved = audit ? std::min(quantity, order.open)
                                           : (order.open < Decimal() ? quantity + order.open : quantity);
            // On audit this also catches an order line with nothing left open, and a drug whose
            // quantities add up to a return; the order line's own quantities are then left alone
            // too.
            if (reserved <= Decimal())
                continue;
            const double s = reserved.toDouble();
            // The reservation is a stock row without warehouse that carries the order's ID in the
            // batch column SCPH. Releasing lowers YDSL and raises KYSL by the same amount: YDSL 5
            // and KYSL -5 both become 0 after releasing 5. The comparison uses YDSL as it was
            // before the update. Cancelling moves both columns the other way.
            if (audit)
                m_db.execDeferred(S("update KC_KCDTB set KYSL=case when coalesce(YDSL,0)-?>=0 then coalesce(KYSL,0)+? else 0 end,"
                            "YDSL=coalesce(YDSL,0)-? where BMBM=? and coalesce(CKBM,'')='' and YPBM=? and SCPH=?"),
                          {s, s, s, department, order.drug, orderId});
            else
                m_db.execDeferred(S("update KC_KCDTB set YDSL=coalesce(YDSL,0)+?,KYSL=coalesce(KYSL,0)-? "
                            "where BMBM=? and coalesce(CKBM,'')='' and YPBM=? and SCPH=?"),
                          {s, s, department, order.drug, orderId});
            // Uses the whole delivered quantity, not the part released, so WFSL can fall below
            // zero on over-delivery; the un-audit relies on that negative value to work out what
            // to reserve again.
            const double moved = (audit ? quantity : -quantity).toDouble();
            m_db.execDeferred(S("update XDD_MX set YFSL=coalesce(YFSL,0)+?,WFSL=coalesce(WFSL,0)-? where ID=? and XH=?"),
                      {moved, moved, orderId, order.xh});
        }

        SupervisionCodes::SetAudited(m_db, kKind, billId, audit);
        DMForm::UpdatePartnerBalance(m_db, customer, S("YINSYE"), audit, dec(header, 0, "WJS").toDouble());
    });

    // SHR takes the current operator on cancelling as well. These two values go into the row set
    // only; post() does not write the header to the database.
    header.setValue(0, S("SHR"), FormDM ? FormDM->SessionOperator.Name : QString());
    header.setValue(0, S("SH"), audit ? S("T") : S("F"));

    // The guard also avoids an empty "in ()" list, which is not valid SQL. On audit the bill's ID
    // is bound first because its question mark precedes the list; cancelling sets ID to null and
    // binds the numbers alone.
    if (!m_options.vouchers.isEmpty()) {
        QStringList marks;
        Db::Params params;
        if (audit)
            params << billId;
        for (const QString &n : m_options.vouchers) {
            marks << S("?");
            params << n;
        }
        m_db.execDeferred((audit ? S("update DJQ_MX set ID=?,ZT=1 where HM in (") : S("update DJQ_MX set ID=null,ZT=0 where HM in ("))
                      + marks.join(QLatin1Char(',')) + S(")"),
                  params);
    }
    // Must come before ID_CFD is read below: on audit, generatePrescription() puts the new
    // prescription's number there, and it is then marked like an attached one.
    if (m_options.generatePrescription && HasPrescriptionDrug(lines) && text(header, 0, "LX") == QStringLiteral("零售"))
        generatePrescription(header, lines, audit);
    const QString prescription = text(header, 0, "ID_CFD").trimmed();
    if (!prescription.isEmpty())
        m_db.execDeferred(S("update CFD_ZB set YY=? where ID=?"), {S("T"), prescription});
}

// Loads the prescription whose ID the settings name under CFD, DefaultID, as the pattern for
// generated ones. No such setting and a setting that points to no row give the same refusal.
Db::Row SalesPosting::PrescriptionDefaults(Db::Connection &db)
{
    const QString id = FormDM && FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("CFD"), S("DefaultID")).trimmed() : QString();
    const Db::Row row = id.isEmpty() ? Db::Row() : db.first(S("select * from CFD_ZB where ID=?"), {id});
    if (row.count() == 0) {
        db.sendDeferred(); // a write queued before fails with its own text rather than this one
        throw Db::Error(QStringLiteral("没有设置与自动生成的<<处方单>>相关的默认值。请在<<处方单>>窗口中通过点击【设为默认】按钮来设置"));
    }
    return row;
}

// True when a line with a positive quantity has a YPLX that occurs within the class text. This is
// a substring test, so "处方药" alone matches too, and an empty type must be excluded first because
// every string contains the empty one.
bool SalesPosting::HasPrescriptionDrug(const RowSet &lines)
{
    static const QString classes = QStringLiteral("单轨制处方药、双轨制处方药");
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString type = text(lines, row, "YPLX").trimmed();
        if (dec(lines, row, "SL") > Decimal() && !type.isEmpty() && classes.contains(type))
            return true;
    }
    return false;
}

void SalesPosting::generatePrescription(RowSet &header, const RowSet &lines, bool audit)
{
    // Loaded before the deletes, so missing defaults refuse before the old prescription is
    // touched. The row is kept in this object's options and reused by a later posting with the
    // same object.
    if (m_options.prescriptionDefaults.count() == 0)
        m_options.prescriptionDefaults = PrescriptionDefaults(m_db);
    const Db::Row &defaults = m_options.prescriptionDefaults;
    // The prescription takes the bill's own ID. Deleting by it first lets a bill be audited again
    // without duplicates, and on cancelling the deletion is all that is needed.
    const QString billId = text(header, 0, "ID");
    m_db.exec(S("delete from CFD_ZB where ID=?"), {billId});
    m_db.exec(S("delete from CFD_MX where ID=?"), {billId});
    if (!audit)
        return;
    const Db::Row customer = m_db.first(S("select * from BM_WLDW where BM=?"), {text(header, 0, "DWBM")});
    // A customer that is not found, or a table without the column, gives a null value instead of
    // an error, so the prescription is still written.
    const auto field = [&customer](const char *name) {
        return customer.has(S(name)) ? customer.value(S(name)) : QVariant();
    };
    const QVariant date = header.value(0, S("RQ"));
    // Column names and values are matched by position, 21 of each. DH joins the customer's DH and
    // SJ, trimmed so that a missing one leaves no stray blank.
    m_db.exec(S("insert into CFD_ZB(ID,RQ,SH,YJ,BM,XM,XB,DZ,SR,DH,SFZH,BMBM,BMMC,ZDR,CFLY,CFLX,CFYS,TPRY,SFYS,SFRQ,SFZT) "
                "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              {billId, date, S("T"), S("F"), field("BM"), field("MC"), field("XB"), field("DZ"), field("SR"),
               (field("DH").toString() + QLatin1Char(' ') + field("SJ").toString()).trimmed(), field("SFZ"),
               header.value(0, S("BMBM")), header.value(0, S("BMMC")), header.value(0, S("ZDR")),
               defaults.value(S("CFLY")), defaults.value(S("CFLX")), defaults.value(S("CFYS")),
               defaults.value(S("TPRY")), defaults.value(S("SFYS")), date, S("4")});
    QStringList contents;
    // Copies all lines of the bill, not just those that made HasPrescriptionDrug() true.
    for (int row = 0; row < lines.rowCount(); ++row) {
        m_db.exec(S("insert into CFD_MX(ID,XH,NB,YPBM,YPMC,YPGG,JXMC,CDMC,SCCJ,JLDW,ZL) values(?,?,?,?,?,?,?,?,?,?,?)"),
                  {billId, lines.value(row, S("XH")), lines.value(row, S("NB")), lines.value(row, S("YPBM")),
                   lines.value(row, S("YPMC")), lines.value(row, S("YPGG")), lines.value(row, S("JXMC")),
                   lines.value(row, S("CDMC")), lines.value(row, S("SCCJ")), lines.value(row, S("JLDW")),
                   lines.value(row, S("SL"))});
        const QDateTime expires = Db::toDateTime(lines.value(row, S("YXQZ")));
        // One entry per line: name, quantity with unit, batch and expiry. An unreadable expiry
        // leaves its place empty.
        contents << text(lines, row, "YPMC") + QLatin1Char(' ') + numberText(dec(lines, row, "SL")) + text(lines, row, "JLDW")
                        + QLatin1Char(' ') + text(lines, row, "SCPH") + QLatin1Char(' ')
                        + (expires.isValid() ? expires.date().toString(S("yyyy-MM-dd")) : QString());
    }
    // Cut at 250 characters, so a long bill's summary may end in the middle of an entry; the full
    // lines are in CFD_MX.
    header.setValue(0, S("NR"), contents.join(QLatin1Char(';')).left(250));
    header.setValue(0, S("ID_CFD"), billId);
}
