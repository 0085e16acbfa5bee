/*
 * Builds the behaviour of eight settlement bills for a common bill frame: KindOf returns a
 * BillKind whose hooks react to input, check saves and audits, and post. In the bills that settle
 * others, choosing a partner or department loads open items as lines, and the amounts entered
 * there feed the header total. On audit the post hooks shift those amounts from open to settled on
 * the source documents and adjust partner balances; run with the audit flag off, the same hooks
 * reverse this. Check hooks return true to stop the operation. Shared state sits on the bill
 * itself.
 */
#include "SettlementBills.h"

#include "BillModel.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "PartnerBalances.h"
#include "PrintFormats.h"
#include "ReportPrintFormats.h"
#include "ReportVariables.h"
#include "Rights.h"
#include "Rounding.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <stdexcept>

namespace Settlement {

namespace {

const QString kHint = QStringLiteral("提示：");
QString S(const char *s) { return QString::fromUtf8(s); }

// Trimming here means that a code made of spaces counts as empty in the checks below.
QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }
Decimal dec(const RowSet &set, int row, const QString &field) { return Decimal::fromVariant(set.value(row, field)); }
// Rounds before leaving Decimal, so a field written through this helper holds a two-decimal
// amount: a sum of 10.004 is stored as 10.
QVariant money(Decimal d) { return QVariant(d.rounded(2).toDouble()); }
QString head(BillModel &bill, const char *field) { return text(bill.header(), 0, S(field)); }
bool audited(BillModel &bill) { return bill.isAudited(); }
Prompter &prompter() { return FormDM->prompter(); }

// Falls back to the working date while RQ holds no valid date, so StartDate gets a usable year
// even on a header whose date is still blank.
QDate billDate(BillModel &bill)
{
    const QDateTime d = Db::toDateTime(bill.header().value(0, S("RQ")));
    return d.isValid() ? d.date() : FormDM->WorkDate;
}

// Exactly "T" marks an advance; an empty BJ reads as an ordinary bill. receiptChecks writes the
// result back as T or F, so a saved bill has one of the two.
bool advanceBill(BillModel &bill) { return head(bill, "BJ") == QLatin1String("T"); }

// A department chosen: its name on the header, and no handler until one of it is chosen.
void departmentChanged(BillModel &bill)
{
    // The handler's code and name are blanked together. As the save checks of these bills require
    // JBRBM, a change of department forces a new choice of handler before the bill can be saved.
    BillRowSet &h = bill.header();
    h.setValue(0, S("BMMC"), bill.connection().scalar(S("select MC from BM_BM where BM=?"), {head(bill, "BMBM")}).toString());
    h.setValue(0, S("JBRBM"), QVariant());
    h.setValue(0, S("JBRMC"), QVariant());
}

// While the checks drop lines the totals stay as they are (the grid's updates suspended).
class Quiet {
public:
    // Remembers the former value instead of assuming false, so a nested Quiet does not switch the
    // totals back on for the outer one. The destructor restores it on early returns too, which the
    // checks rely on when they stop in the middle of a loop.
    explicit Quiet(BillModel &bill) : m_bill(bill), m_was(bill.property("quiet").toBool()) { bill.setProperty("quiet", true); }
    ~Quiet() { m_bill.setProperty("quiet", m_was); }
    static bool on(BillModel &bill) { return bill.property("quiet").toBool(); }

private:
    BillModel &m_bill;
    bool m_was;
};

// The partner row by code; an empty row when there is none.
Db::Row partnerRow(Db::Connection &db, const QString &code)
{
    if (code.isEmpty())
        return {};
    return db.first(S("select * from BM_WLDW where BM=?"), {code});
}

// True means that a field was found empty, the same sense as the check hooks, so callers can pass
// the result straight on. It stops at the first empty field and the user gets one message at a
// time; the order of the list is the order of asking.
bool checkFilled(BillModel &bill, const QList<QPair<QString, QString>> &fields)
{
    for (const auto &f : fields)
        if (BLL_2::CheckFilled(text(bill.header(), 0, f.first), f.second))
            return true;
    return false;
}

// An empty partner or a zero amount changes nothing, which lets an income or expense bill without
// a partner go through the same post. `add` gives the direction, and the callers derive it from
// the audit flag, so an un-audit undoes exactly the column its audit moved.
void changeBalance(Db::Connection &db, const QString &partner, const QString &column, bool add, Decimal amount)
{
    if (partner.isEmpty() || amount.isZero())
        return;
    DMForm::UpdatePartnerBalance(db, partner, column, add, amount.rounded(2).toDouble());
}

// ---- receipt and payment ------------------------------------------------------------------------

struct TwinKind {
    // Receipt and payment share their functions; what differs between the two is held here as
    // data. A line belongs to part two when its kind is listed in `partTwo`, otherwise to part
    // one, and the two parts have separate header columns and partner balances.
    QString code, caption;
    QStringList kinds;                   // open-item kinds, in order
    QList<QPair<Side, QString>> opening; // opening kinds with their line codes, in order
    QString partTwo;                     // the line kinds of part 2
    QString partOneColumn, partTwoColumn;
    // An audit lowers the two part balances by what the lines settle, while an advance raises
    // `advanceBalance` by the bill's amount.
    QString partOneBalance, partTwoBalance, advanceBalance;
    QString amountCaption, totalCaption, lineCaption;
    QString advanceSummary, plainSummary;
    QString advanceZY, plainZY; // the summary the advance box sets
};

// Any code other than FKD gets the receipt's data, so pass one of the two codes. The tables are
// built once and live as long as the program, which makes the returned reference good to keep.
const TwinKind &twin(const QString &code)
{
    // Traced for a receipt: an XSD line is in part one and lowers YINSYE, an FKD line is in part
    // two and lowers YUFYE, and an advance receipt raises YUSYE.
    static const TwinKind receipt{S("SKD"), S("收款单"),
                                  {S("DHD"), S("XSD"), S("THD"), S("FKD"), S("SRD")},
                                  {{Side::Receivable, S("QCWLD-YS")}, {Side::AdvancePaid, S("QCWLD-YF")}},
                                  S("DHD,FKD,QCWLD-YF"), S("YSE"), S("YFE"), S("YINSYE"), S("YUFYE"), S("YUSYE"),
                                  S("实收金额"), S("收款合计"), S("本次收款"), S("预收："), S("收款："),
                                  S("预收货款"), S("收货款")};
    // The mirror image: an RKD line lowers YINFYE, an SKD line lowers YUSYE, and an advance
    // payment raises YUFYE.
    static const TwinKind payment{S("FKD"), S("付款单"),
                                  {S("XDD"), S("RKD"), S("XTD"), S("SKD"), S("ZCD")},
                                  {{Side::Payable, S("QCWLD-YF")}, {Side::AdvanceReceived, S("QCWLD-YS")}},
                                  S("XDD,SKD,QCWLD-YS"), S("YFE"), S("YSE"), S("YINFYE"), S("YUSYE"), S("YUFYE"),
                                  S("实付金额"), S("付款合计"), S("本次付款"), S("预付："), S("付款："),
                                  S("预付货款"), S("付货款")};
    return code == QLatin1String("FKD") ? payment : receipt;
}

// The opening kind a receipt's or payment's line code stands for.
QString openingKindOfLine(const TwinKind &t, const QString &lineKind)
{
    // Kinds that are not opening lines give an empty string. SettleItem reads the opening kind for
    // QCWLD lines alone, so the empty value does no harm there.
    for (const auto &o : t.opening)
        if (o.second == lineKind)
            return OpeningKind(o.first);
    return {};
}

// Adds the items after the existing lines, with XJS blank because nothing is allocated yet. If the
// bill refuses a new line the rest of the items is left out. `pos` is 0 for bills with one list of
// lines and 1 or 2 for the grids of a write-off.
void appendItems(BillModel &bill, const QList<OpenItem> &items, int pos = 0)
{
    BillRowSet &lines = bill.lines();
    for (const OpenItem &item : items) {
        const int row = bill.appendLine();
        if (row < 0)
            return;
        int number = 0;
        // With `pos` 0 the count already includes the row just appended. With a grid position it
        // does not, since POS is written last, hence the 1 added below: the third line of grid 2
        // finds two lines there and becomes number 3.
        for (int r = 0; r < lines.rowCount(); ++r)
            if (pos == 0 || lines.value(r, S("POS")).toInt() == pos)
                ++number;
        lines.setValue(row, S("XH"), number + (pos > 0 ? 1 : 0));
        lines.setValue(row, S("DJLX"), item.kind);
        lines.setValue(row, S("DJID"), item.id);
        lines.setValue(row, S("DJRQ"), item.date);
        lines.setValue(row, S("ZY"), item.summary);
        lines.setValue(row, S("YJS"), money(item.toSettle));
        lines.setValue(row, S("EJS"), money(item.settled));
        lines.setValue(row, S("WJS"), money(item.open));
        lines.setValue(row, S("XJS"), QVariant());
        lines.setValue(row, S("JBRMC"), item.handler);
        lines.setValue(row, S("ZDR"), item.maker);
        lines.setValue(row, S("SHR"), item.auditor);
        lines.setValue(row, S("BZ"), item.remark);
        if (pos > 0)
            lines.setValue(row, S("POS"), pos);
    }
}

// Walks backwards so that a removal does not shift rows still to be visited. When one grid is
// cleared, lines without a POS go as well, as they belong to neither grid.
void clearLines(BillModel &bill, int pos = 0)
{
    BillRowSet &lines = bill.lines();
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (pos == 0 || lines.value(row, S("POS")).toInt() == pos || lines.value(row, S("POS")).isNull())
            lines.removeRow(row);
}

// Recomputes the header from the XJS of the lines. The part columns are refreshed on any bill, but
// ZJE, TJE and the settlement row are left alone on an audited bill, whose amounts are posted, and
// on an advance, whose amount is typed and not summed.
void receiptTotals(BillModel &bill)
{
    if (Quiet::on(bill))
        return;
    const TwinKind &t = twin(bill.kind().code);
    const auto [one, two] = Parts(bill);
    BillRowSet &h = bill.header();
    h.setValue(0, t.partOneColumn, money(one));
    h.setValue(0, t.partTwoColumn, money(two));
    if (!audited(bill) && !advanceBill(bill)) {
        // A new total drops an earlier reduction: with lines of 1000 and a TJE of 50, changing a
        // line so that they sum to 1200 sets ZJE to 1200 and empties TJE.
        h.setValue(0, S("TJE"), QVariant());
        h.setValue(0, S("ZJE"), money(one + two));
        if (bill.settlements().rowCount() > 0)
            bill.settlements().setValue(0, S("JSJE"), money(one + two));
    }
}

// Without the right JETJ a typed ZJE leaves TJE as it is, so the difference from the lines' total
// is not turned into a reduction.
bool mayReduce() { return !DMForm::LacksOtherRight(false, S("JETJ")); }

// Keeps ZJE, TJE and the first settlement row in step, whichever of them was typed, and reloads
// the lines when the advance mark or the department changes. The lines' total is the fixed point:
// ZJE plus TJE equals it on an ordinary bill.
void receiptHeaderChanged(BillModel &bill, const QString &field)
{
    BillRowSet &h = bill.header();
    const auto [one, two] = Parts(bill);
    const Decimal total = one + two;
    if (field == QLatin1String("ZJE")) {
        if (bill.settlements().rowCount() > 0)
            bill.settlements().setValue(0, S("JSJE"), h.value(0, S("ZJE")));
        if (advanceBill(bill)) {
            // An advance has been used by no later bill yet, so its whole amount is open: WJS
            // equals ZJE and EJS stays empty. Later bills move the amount from WJS to EJS through
            // SettleItem.
            h.setValue(0, S("EJS"), QVariant());
            h.setValue(0, S("WJS"), h.value(0, S("ZJE")));
        } else if (total > Decimal() && mayReduce()) {
            // With lines summing to 1000, typing 950 as ZJE gives a TJE of 50; the next branch
            // goes the other way, from a typed TJE of 50 to a ZJE of 950.
            h.setValue(0, S("TJE"), money(total - dec(h, 0, S("ZJE"))));
        }
    } else if (field == QLatin1String("TJE") && !advanceBill(bill)) {
        h.setValue(0, S("ZJE"), money(total - dec(h, 0, S("TJE"))));
        if (bill.settlements().rowCount() > 0)
            bill.settlements().setValue(0, S("JSJE"), h.value(0, S("ZJE")));
    } else if (field == QLatin1String("BJ")) {
        const TwinKind &t = twin(bill.kind().code);
        if (advanceBill(bill)) {
            // An advance allows no reduction, since there are no lines from which it could be
            // deducted.
            h.setValue(0, S("TJE"), QVariant());
            h.setValue(0, S("EJS"), QVariant());
            h.setValue(0, S("WJS"), h.value(0, S("ZJE")));
            h.setValue(0, S("ZY"), t.advanceZY);
        } else {
            h.setValue(0, S("EJS"), QVariant());
            h.setValue(0, S("WJS"), QVariant());
            h.setValue(0, S("ZY"), t.plainZY);
        }
        // Comes after the fields above because it reads BJ again. For an advance it just empties
        // the lines; otherwise it lists the open items with blank amounts, and receiptTotals then
        // sets ZJE to zero.
        LoadOpenBills(bill);
    } else if (field == QLatin1String("BMBM")) {
        departmentChanged(bill);
        LoadOpenBills(bill);
    } else if (field == QLatin1String("JSFSBM")) {
        SetSettlementMethod(bill, head(bill, "JSFSBM"));
    }
}

// Runs before a save; true stops it. Besides checking, it writes fields: BJ is normalised, an
// advance gets its open amount, the lines are renumbered, and the settlement row and the summary
// are refreshed once the amounts have passed.
bool receiptChecks(BillModel &bill)
{
    const TwinKind &t = twin(bill.kind().code);
    BillRowSet &h = bill.header();
    const bool advance = advanceBill(bill);
    h.setValue(0, S("BJ"), advance ? S("T") : S("F"));
    if (advance)
        h.setValue(0, S("TJE"), 0.0);
    if (checkFilled(bill, {{S("DWBM"), S("往来单位")}, {S("BMBM"), S("部门")}, {S("JBRBM"), S("经办人")},
                           {S("JSFSBM"), S("结算方式")}}))
        return true;
    const Decimal amount = dec(h, 0, S("ZJE"));
    // An ordinary bill may have a zero ZJE as long as TJE is filled, which settles items by
    // reduction alone. On an advance TJE was set to zero above, so there the amount itself is
    // required.
    if (amount.isZero() && dec(h, 0, S("TJE")).isZero()) {
        prompter().warn(advance ? S("还没有填写[") + t.amountCaption + S("]呢！")
                                : S("还没有填写[") + t.amountCaption + S("]或[调减]呢！"),
                        kHint);
        return true;
    }
    if (advance) {
        h.setValue(0, S("WJS"), h.value(0, S("ZJE")));
    } else {
        // The money received or paid may fall short of the lines' total, the rest being the
        // reduction, but it may not exceed it beyond a small margin.
        const auto [one, two] = Parts(bill);
        if (amount - (one + two) > Decimal::fromUnits(10000)) {
            prompter().warn(S("[") + t.amountCaption + S("]不能大于[") + t.totalCaption + S("]！"), kHint);
            return true;
        }
        BillRowSet &lines = bill.lines();
        for (int row = 0; row < lines.rowCount(); ++row) {
            // A line may not settle more than its open amount: 120 against a WJS of 100 stops the
            // save, with the cursor left on that line. WJS is what was loaded into the bill;
            // SettleItem tests the database again at the audit.
            if (dec(lines, row, S("XJS")) > dec(lines, row, S("WJS"))) {
                lines.setCurrentRow(row);
                prompter().warn(S("当前行的[") + t.lineCaption + S("]大于[未结算金额]！"), kHint);
                return true;
            }
            lines.setValue(row, S("XH"), row + 1);
        }
    }
    // Repeated here although a change of JSFSBM already calls it, because it also copies the
    // header's current amount into the settlement row.
    SetSettlementMethod(bill, head(bill, "JSFSBM"));
    DMForm::FillSummaryFromTemplate(bill.connection(), t.code, h, (advance ? t.advanceSummary : t.plainSummary) + head(bill, "DWMC"));
    return false;
}

// The audit's own save drops the lines without an amount.
bool dropUnsettledLines(BillModel &bill)
{
    // Quiet matters here: receiptTotals would empty TJE and set ZJE back to the lines' total,
    // losing a reduction the user has entered. The dropped lines carry no amount, so the totals
    // are right without it.
    const Quiet quiet(bill);
    BillRowSet &lines = bill.lines();
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (dec(lines, row, S("XJS")).isZero())
            lines.removeRow(row);
    for (int row = 0; row < lines.rowCount(); ++row)
        lines.setValue(row, S("XH"), row + 1);
    return false;
}

// Posts an audit or, with `audit` false, takes it back. The items are settled before the balances:
// SettleItem throws when an item is gone or no longer open enough, and the balance updates are
// then not reached.
void receiptPost(const BillPosting &p)
{
    BillModel &bill = p.bill;
    const TwinKind &t = twin(bill.kind().code);
    const QString partner = head(bill, "DWBM");
    BillRowSet &h = bill.header();
    if (advanceBill(bill)) {
        // An advance settles no items. Its amount is added to the advance balance on the audit and
        // subtracted on the un-audit.
        changeBalance(p.db, partner, t.advanceBalance, p.audit, dec(h, 0, S("ZJE")));
        return;
    }
    const bool agency = bill.property("agency").toBool();
    BillRowSet &lines = bill.lines();
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        const QString kind = text(lines, row, S("DJLX"));
        // An agency bill passes no department. For opening items this widens the search to all
        // departments, matching how LoadOpenBills listed them.
        ItemRef ref{kind, text(lines, row, S("DJID")), openingKindOfLine(t, kind), partner,
                    agency ? QString() : head(bill, "BMBM")};
        SettleItem(p.db, ref, dec(lines, row, S("XJS")), p.audit, row + 1);
    }
    const auto [one, two] = Parts(bill);
    // The balances move by what the lines settle, not by ZJE, so a reduction clears the debt too.
    // Lines of 1000 with a ZJE of 950 and a TJE of 50 lower the balance by the full 1000.
    changeBalance(p.db, partner, t.partOneBalance, !p.audit, one);
    if (two > Decimal())
        changeBalance(p.db, partner, t.partTwoBalance, !p.audit, two);
}

BillKind twinKind(const QString &code)
{
    const TwinKind &t = twin(code);
    BillKind k;
    k.code = code;
    k.caption = t.caption;
    k.hasSettlement = true;
    k.hasTraceCodes = false;
    // An advance is settled by later bills through its EJS, which starts empty like XJS; so the
    // frame's guard (EJS equal to XJS, inside the un-audit's transaction) refuses its un-audit
    // once settled. An allocation bill's EJS stays empty.
    k.settledAmounts = {S("EJS"), S("XJS")};
    k.headerDefaults = [](BillModel &m) {
        m.header().setValue(0, S("BJ"), m.property("advance").toBool() ? S("T") : S("F"));
        // Partner, department and handler come with the partner.
        for (const char *f : {"BMBM", "BMMC", "JBRBM", "JBRMC"})
            m.header().setValue(0, S(f), QVariant());
    };
    k.headerFieldChanged = receiptHeaderChanged;
    // Handles text typed as the partner. SetPartner stores the partner's fields, so the hook
    // returns false for DWBM and true for the other fields, which need no special treatment. The
    // lines are reloaded after SetPartner because they depend on the partner and on the department
    // it brings.
    k.headerFieldText = [](BillModel &m, const QString &field, QVariant &value) {
        if (field != QLatin1String("DWBM"))
            return true;
        const QString typed = value.toString().trimmed();
        // The "picked" property says the code came from a choice, not from typing; PartnerMatches
        // then looks for that exact code and does not search by JP.
        const Db::Rows rows = PartnerMatches(m.connection(), typed, !m.property("picked").toBool());
        if (rows.empty()) {
            prompter().warn(S("无符合条件的往来单位！"), kHint);
            SetPartner(m, {});
            LoadOpenBills(m);
            return false;
        }
        // With several matches and no chooser installed the first row is taken. A negative answer
        // from the chooser leaves partner and lines as they were.
        int chosen = 0;
        if (rows.size() > 1 && services().choosePartner)
            chosen = services().choosePartner(rows);
        if (chosen < 0)
            return false;
        SetPartner(m, rows[size_t(chosen)]);
        LoadOpenBills(m);
        return false;
    };
    // XJS is the one line field the user may edit, and not after the audit; the other columns are
    // copies from the settled document.
    k.lineFieldText = [](BillModel &m, int, const QString &field, QVariant &) {
        return field == QLatin1String("XJS") && !m.isAudited();
    };
    k.totals = receiptTotals;
    k.afterOpen = [](BillModel &m) {
        if (m.lines().rowCount() > 0)
            receiptTotals(m);
    };
    k.checkSave = receiptChecks;
    k.checkAuditSave = dropUnsettledLines;
    k.post = receiptPost;
    // A completed un-audit has changed the open amounts of the settled items, so the list is read
    // again. An advance has no lines to refresh.
    k.afterPosting = [](BillModel &m, bool audit, bool done) {
        if (!audit && done && !advanceBill(m))
            LoadOpenBills(m);
    };
    return k;
}

// ---- other income and expense ----------------------------------------------------------------------

// The account chosen in `prefix` + KMBM of row `r`: its full name and level codes.
void accountOf(BillModel &bill, BillRowSet &set, int r, const QString &prefix = {})
{
    // BM_KM keeps the path of an account as comma-separated level codes in ID. An ID of "A,B"
    // gives KM1BM "A", KM2BM "B" and an empty KM3BM; writing the missing levels as empty removes
    // what a previously chosen, deeper account left behind.
    const QString code = text(set, r, prefix + S("KMBM"));
    const Db::Row a = bill.connection().first(S("select ID,QC from BM_KM where BM=?"), {code});
    const QStringList levels = a.text(S("ID")).split(QLatin1Char(','));
    set.setValue(r, prefix + S("KMQC"), a.text(S("QC")).trimmed());
    for (int i = 0; i < 3; ++i)
        set.setValue(r, prefix + S("KM%1BM").arg(i + 1), i < levels.size() ? levels[i] : QString());
}

// Sums the lines into ZJE and, until the audit, assumes that everything is paid at once. Lines of
// 300 and 200 give a ZJE and XJS of 500 and nothing open, so a smaller XJS must be typed after the
// last change to the lines.
void incomeTotals(BillModel &bill)
{
    if (Quiet::on(bill))
        return;
    Decimal sum;
    for (int row = 0; row < bill.lines().rowCount(); ++row)
        sum += dec(bill.lines(), row, S("JE"));
    BillRowSet &h = bill.header();
    const bool income = bill.kind().code == QLatin1String("SRD");
    h.setValue(0, S("ZJE"), DMForm::RoundMoney(income ? S("应收金额") : S("应付金额"), sum.toDouble()));
    if (!audited(bill)) {
        h.setValue(0, S("XJS"), h.value(0, S("ZJE")));
        h.setValue(0, S("EJS"), h.value(0, S("XJS")));
        h.setValue(0, S("WJS"), 0.0);
        if (bill.settlements().rowCount() > 0)
            bill.settlements().setValue(0, S("JSJE"), h.value(0, S("XJS")));
    }
}

BillKind incomeKind(const QString &code)
{
    const bool income = code == QLatin1String("SRD");
    BillKind k;
    k.code = code;
    k.caption = income ? S("收入单") : S("支出单");
    k.hasSettlement = true;
    k.hasTraceCodes = false;
    // EJS starts equal to XJS, the part paid at once. A later receipt or payment that settles the
    // open rest raises EJS through SettleItem; the two then differ and the frame refuses the
    // un-audit.
    k.settledAmounts = {S("EJS"), S("XJS")};
    k.lineFieldChanged = [](BillModel &m, int row, const QString &field) {
        if (field == QLatin1String("KMBM"))
            accountOf(m, m.lines(), row);
    };
    k.headerFieldChanged = [](BillModel &m, const QString &field) {
        BillRowSet &h = m.header();
        if (field == QLatin1String("XJS") || field == QLatin1String("ZJE")) {
            // Of a ZJE of 500 with 200 typed as XJS, 300 stays open in WJS. This is the amount the
            // post puts on the partner's balance and later bills can settle.
            h.setValue(0, S("WJS"), money(dec(h, 0, S("ZJE")) - dec(h, 0, S("XJS"))));
            h.setValue(0, S("EJS"), h.value(0, S("XJS")));
            BillRowSet &js = m.settlements();
            // A split over several settlement rows no longer adds up once the paid amount changes,
            // so the amounts and PH are blanked in all rows and the first row takes the whole XJS.
            for (int r = 0; r < js.rowCount(); ++r) {
                js.setValue(r, S("JSJE"), QVariant());
                js.setValue(r, S("PH"), QVariant());
            }
            if (js.rowCount() > 0)
                js.setValue(0, S("JSJE"), h.value(0, S("XJS")));
        } else if (field == QLatin1String("BMBM")) {
            departmentChanged(m);
        } else if (field == QLatin1String("JSFSBM")) {
            SetSettlementMethod(m, head(m, "JSFSBM"));
        }
    };
    k.headerFieldText = [](BillModel &m, const QString &field, QVariant &value) {
        if (field != QLatin1String("DWBM"))
            return true;
        const QString typed = value.toString().trimmed();
        // Unlike on receipts and payments, clearing the partner is allowed here: the save check
        // does not ask for one. A text without a match leaves the current partner in place.
        if (typed.isEmpty()) {
            SetPartner(m, {});
            return false;
        }
        const Db::Rows rows = PartnerMatches(m.connection(), typed, !m.property("picked").toBool());
        if (rows.empty()) {
            prompter().warn(S("无符合条件的往来单位！"), kHint);
            return false;
        }
        const int chosen = rows.size() > 1 && services().choosePartner ? services().choosePartner(rows) : 0;
        if (chosen >= 0)
            SetPartner(m, rows[size_t(chosen)]);
        return false;
    };
    k.totals = incomeTotals;
    k.checkSave = [income](BillModel &m) {
        BillRowSet &h = m.header();
        if (checkFilled(m, {{S("BMBM"), S("部门")}, {S("JBRBM"), S("经办人")}, {S("JSFSBM"), S("结算方式")}}))
            return true;
        // WJS is derived again from the two amounts before it is tested, so the check does not
        // depend on the field hooks having run. Paying more than the total makes it negative and
        // stops the save.
        h.setValue(0, S("WJS"), money(dec(h, 0, S("ZJE")) - dec(h, 0, S("XJS"))));
        if (BLL_2::WarnIf(dec(h, 0, S("WJS")) < Decimal(),
                          income ? S("[本次现收]不能大于[应收金额]！") : S("[本次现付]不能大于[应付金额]！")))
            return true;
        h.setValue(0, S("EJS"), h.value(0, S("XJS")));
        BillRowSet &lines = m.lines();
        // Held until the hook returns. Without it, removing a blank line could run incomeTotals,
        // which sets XJS back to the full ZJE and wipes out a partial payment.
        const Quiet quiet(m);
        int n = 0;
        // The row index advances only when a line is kept, because a removal moves the next line
        // into the same place. Lines without an account are dropped silently, while a line with an
        // account but no amount stops the save.
        for (int row = 0; row < lines.rowCount();) {
            if (text(lines, row, S("KMBM")).isEmpty()) {
                if (!lines.removeRow(row))
                    ++row; // kept by a read-only set
                continue;
            }
            if (dec(lines, row, S("JE")).isZero()) {
                lines.setCurrentRow(row);
                prompter().warn(S("当前行的[") + S("金额") + S("]还没有填写呢！"), kHint);
                return true;
            }
            lines.setValue(row, S("XH"), ++n);
            // The first line kept supplies its account name for the summary, hence the call inside
            // the loop as soon as that line is known.
            if (n == 1)
                DMForm::FillSummaryFromTemplate(m.connection(), m.kind().code, h, text(lines, row, S("KMQC")));
            ++row;
        }
        if (n == 0) {
            prompter().warn(income ? S("还没有填写收入明细呢！") : S("还没有填写费用明细呢！"), kHint);
            return true;
        }
        SetSettlementMethod(m, head(m, "JSFSBM"));
        if (m.settlements().rowCount() > 0)
            m.settlements().setValue(0, S("JSJE"), h.value(0, S("XJS")));
        return false;
    };
    k.post = [income](const BillPosting &p) {
        // Just the unpaid part reaches the partner: a bill of 500 with 200 paid raises the balance
        // by 300 on the audit. One paid in full has a WJS of zero and moves nothing.
        changeBalance(p.db, head(p.bill, "DWBM"), income ? S("YINSYE") : S("YINFYE"), p.audit,
                      dec(p.bill.header(), 0, S("WJS")));
    };
    return k;
}

// ---- transfer -------------------------------------------------------------------------------------------

BillKind transferKind()
{
    // A transfer has no lines: both accounts and the amount stand in the header, under the
    // prefixes ZC_ and ZR_. It sets no post hook, so no partner balance or open item is touched
    // from here.
    BillKind k;
    k.code = S("ZZD");
    k.caption = S("转账单");
    k.hasLines = false;
    k.hasTraceCodes = false;
    k.headerFieldChanged = [](BillModel &m, const QString &field) {
        if (field == QLatin1String("ZC_KMBM"))
            accountOf(m, m.header(), 0, S("ZC_"));
        else if (field == QLatin1String("ZR_KMBM"))
            accountOf(m, m.header(), 0, S("ZR_"));
        else if (field == QLatin1String("BMBM"))
            departmentChanged(m);
    };
    k.checkSave = [](BillModel &m) {
        if (checkFilled(m, {{S("ZC_KMBM"), S("付款帐户")}, {S("ZR_KMBM"), S("收款帐户")}}))
            return true;
        if (BLL_2::WarnIf(head(m, "ZC_KMBM") == head(m, "ZR_KMBM"), S("[付款帐户]与[收款款帐户]不能相同！")))
            return true;
        if (BLL_2::CheckNotZero(S("金额"), m.header().value(0, S("JE")).toDouble()))
            return true;
        if (checkFilled(m, {{S("BMBM"), S("部门")}, {S("JBRBM"), S("经办人")}}))
            return true;
        DMForm::FillSummaryFromTemplate(m.connection(), S("ZZD"), m.header(), head(m, "ZC_KMQC") + S("=>") + head(m, "ZR_KMQC"));
        return false;
    };
    return k;
}

// ---- write-off -----------------------------------------------------------------------------------------

struct ItemSet {
    // The bill kinds offered in one write-off grid, with the account side they belong to. The side
    // also selects the opening items through OpeningKind.
    QStringList kinds;
    Side side;
};
const ItemSet kAdvancesReceived{{S("XDD"), S("SKD")}, Side::AdvanceReceived};
const ItemSet kAdvancesPaid{{S("DHD"), S("FKD")}, Side::AdvancePaid};
const ItemSet kReceivables{{S("XSD"), S("THD"), S("SRD")}, Side::Receivable};
const ItemSet kPayables{{S("RKD"), S("XTD"), S("ZCD")}, Side::Payable};

// Bounded to 0 to 4 so that an empty or stray LX still selects an existing type; an empty one
// means type 0.
int writeOffType(BillModel &bill) { return qBound(0, bill.header().value(0, S("LX")).toInt(), 4); }

// Types 0 to 2 set two different accounts against each other, types 3 and 4 use the same account
// in both grids. In type 0, grid 1 lists advances received and grid 2 receivables. Loading and
// posting both ask here, so the opening kind used to find an item is the one it was listed under.
const ItemSet &setOf(int type, int pos)
{
    switch (type) {
    case 0:
        return pos == 1 ? kAdvancesReceived : kReceivables;
    case 1:
        return pos == 1 ? kAdvancesPaid : kPayables;
    case 2:
        return pos == 1 ? kReceivables : kPayables;
    case 3:
        return kReceivables;
    default:
        return kPayables;
    }
}

// The two balances a type moves by T1 (none for 3 and 4).
QStringList writeOffBalances(int type)
{
    // Types 0 to 2 lower both balances by the same amount. In types 3 and 4 the positive and
    // negative items belong to one account and cancel out, so its balance does not change.
    switch (type) {
    case 0:
        return {S("YUSYE"), S("YINSYE")};
    case 1:
        return {S("YUFYE"), S("YINFYE")};
    case 2:
        return {S("YINSYE"), S("YINFYE")};
    default:
        return {};
    }
}

bool beyondOpen(Decimal amount, Decimal open)
{
    // An open amount below zero is a credit, and the settled amount must lie between it and zero.
    // Against an open -80, -50 passes while -90 and 10 are refused; against an open 100, 120 is
    // refused.
    if (open >= Decimal())
        return amount > open;
    return amount < open || amount > Decimal();
}

// Used for the audit's save, while an ordinary save accepts a write-off that is still unbalanced.
// Both grids must carry an amount and balance before lines without an amount are dropped and the
// others are compared with their open amounts.
bool writeOffChecks(BillModel &bill)
{
    const Quiet quiet(bill);
    const Decimal t1 = WriteOffTotal(bill, 1), t2 = WriteOffTotal(bill, 2);
    if (t1.isZero() || t2.isZero()) {
        prompter().warn(S("还没有填写[本次核销金额]呢！"), kHint);
        return true;
    }
    const int type = writeOffType(bill);
    // Types 0 to 2 need equal totals, such as 500 and 500. In types 3 and 4 grid 2 holds credits,
    // so the totals must cancel: 500 and -500.
    const Decimal rest = (type <= 2 ? t1 - t2 : t1 + t2).rounded(2);
    if (BLL_2::WarnIf(!rest.isZero(), S("[本次核销金额]不平！")))
        return true;
    BillRowSet &lines = bill.lines();
    for (int pos = 1; pos <= 2; ++pos) {
        for (int row = 0; row < lines.rowCount();) {
            if (lines.value(row, S("POS")).toInt() != pos) {
                ++row;
                continue;
            }
            if (dec(lines, row, S("XJS")).isZero()) {
                if (!lines.removeRow(row))
                    ++row; // kept by a read-only set
                continue;
            }
            if (beyondOpen(dec(lines, row, S("XJS")), dec(lines, row, S("WJS")))) {
                lines.setCurrentRow(row);
                prompter().warn(S("当前行的[本次核销金额]大于[未结算金额]！"), kHint);
                return true;
            }
            ++row;
        }
    }
    return false;
}

// Each grid counts from 1, so XH repeats within a bill and identifies a line only together with
// POS. The bound sends a line without a POS to grid 1's count.
void renumberByPosition(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    int n[3] = {0, 0, 0};
    for (int row = 0; row < lines.rowCount(); ++row) {
        const int pos = qBound(1, lines.value(row, S("POS")).toInt(), 2);
        lines.setValue(row, S("XH"), ++n[pos]);
    }
}

// Settles the lines of both grids and then moves the balances, in this order so that a refused
// item throws before any balance is touched. The un-audit runs the same path with the direction
// reversed.
void writeOffPost(const BillPosting &p)
{
    BillModel &bill = p.bill;
    const int type = writeOffType(bill);
    const QString partner = head(bill, "DWBM");
    BillRowSet &lines = bill.lines();
    for (int pos = 1; pos <= 2; ++pos) {
        for (int row = lines.rowCount() - 1; row >= 0; --row) {
            if (lines.value(row, S("POS")).toInt() != pos)
                continue;
            // No department is passed, so an opening item is found by document, partner and kind
            // alone.
            ItemRef ref{text(lines, row, S("DJLX")), text(lines, row, S("DJID")), OpeningKind(setOf(type, pos).side),
                        partner, QString()};
            // The number goes into the error message. XH is what the user sees in that grid, so it
            // is preferred to the row index, which runs through both grids.
            SettleItem(p.db, ref, dec(lines, row, S("XJS")), p.audit,
                       lines.value(row, S("XH")).toInt() > 0 ? lines.value(row, S("XH")).toInt() : row + 1);
        }
    }
    const Decimal t1 = WriteOffTotal(bill, 1);
    // One total serves both columns because writeOffChecks has made the two grids equal for the
    // types that have columns here.
    for (const QString &column : writeOffBalances(type))
        changeBalance(p.db, partner, column, !p.audit, t1);
    bill.header().setValue(0, S("ZJE"), money(t1));
}

BillKind writeOffKind()
{
    BillKind k;
    k.code = S("HXD");
    k.caption = S("核销单");
    k.hasTraceCodes = false;
    k.headerDefaults = [](BillModel &m) {
        m.header().setValue(0, S("LX"), QString::number(qBound(0, m.property("writeOffType").toInt(), 4)));
        for (const char *f : {"BMBM", "BMMC", "JBRBM", "JBRMC"})
            m.header().setValue(0, S(f), QVariant());
    };
    k.headerFieldText = [](BillModel &m, const QString &field, QVariant &value) {
        if (field != QLatin1String("DWBM"))
            return true;
        const Db::Rows rows = PartnerMatches(m.connection(), value.toString().trimmed(), !m.property("picked").toBool());
        if (rows.empty())
            prompter().warn(S("无符合条件的往来单位！"), kHint);
        // No match and a cancelled choice both end with -1: the partner is cleared, and the two
        // loads below then empty the grids, so items of the former partner do not stay behind.
        int chosen = rows.empty() ? -1 : 0;
        if (rows.size() > 1 && services().choosePartner)
            chosen = services().choosePartner(rows);
        SetPartner(m, chosen >= 0 ? rows[size_t(chosen)] : Db::Row());
        LoadWriteOffGrid(m, 1);
        LoadWriteOffGrid(m, 2);
        return false;
    };
    k.headerFieldChanged = [](BillModel &m, const QString &field) {
        if (field == QLatin1String("BMBM"))
            departmentChanged(m);
        // A new type changes which kinds the grids list and a new department changes the filter,
        // so amounts already entered are discarded with the old lines.
        if (field == QLatin1String("BMBM") || field == QLatin1String("LX")) {
            LoadWriteOffGrid(m, 1);
            LoadWriteOffGrid(m, 2);
        }
    };
    k.lineFieldText = [](BillModel &m, int, const QString &field, QVariant &) {
        return field == QLatin1String("XJS") && !m.isAudited();
    };
    k.lineFieldChanged = [](BillModel &m, int row, const QString &field) {
        // A typed amount goes to the other grid's only line as well (types 0 to 2).
        if (field != QLatin1String("XJS") || writeOffType(m) > 2)
            return;
        // With 300 typed in grid 1 and a single line in grid 2, that line gets 300 and the bill
        // balances at once. The copy is not compared with the line's open amount here;
        // writeOffChecks does that at the audit. With several lines in the other grid the choice
        // is left to the user.
        BillRowSet &lines = m.lines();
        const int other = lines.value(row, S("POS")).toInt() == 1 ? 2 : 1;
        int only = -1, count = 0;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (lines.value(r, S("POS")).toInt() == other) {
                only = r;
                ++count;
            }
        if (count == 1)
            lines.setValue(only, S("XJS"), lines.value(row, S("XJS")));
    };
    k.checkSave = [](BillModel &m) {
        if (checkFilled(m, {{S("DWBM"), S("往来单位")}, {S("BMBM"), S("部门")}, {S("JBRBM"), S("经办人")}}))
            return true;
        renumberByPosition(m);
        DMForm::FillSummaryFromTemplate(m.connection(), S("HXD"), m.header(), WriteOffTypes().value(writeOffType(m)) + S("：") + head(m, "DWMC"));
        return false;
    };
    k.checkAuditSave = writeOffChecks;
    k.post = writeOffPost;
    return k;
}

// ---- deferred expenses -----------------------------------------------------------------------------------

void deferredTotals(BillModel &bill)
{
    if (Quiet::on(bill))
        return;
    Decimal sum;
    for (int row = 0; row < bill.lines().rowCount(); ++row)
        sum += dec(bill.lines(), row, S("DTX"));
    bill.header().setValue(0, S("ZJE"), DMForm::RoundMoney(S("结算金额[\"待摊销金额\"合计]"), sum.toDouble()));
    if (bill.settlements().rowCount() > 0 && !audited(bill))
        bill.settlements().setValue(0, S("JSJE"), bill.header().value(0, S("ZJE")));
}

BillKind deferredKind()
{
    BillKind k;
    k.code = S("FSD");
    k.caption = S("待摊费用发生单");
    k.hasSettlement = true;
    k.hasTraceCodes = false;
    k.lineFieldChanged = [](BillModel &m, int row, const QString &field) {
        // Before the audit nothing has been amortised, so the open part WTX simply follows the
        // typed DTX. After that, amortisation bills move amounts from WTX to ETX.
        if (field == QLatin1String("KMBM"))
            accountOf(m, m.lines(), row);
        else if (field == QLatin1String("DTX"))
            m.lines().setValue(row, S("WTX"), m.lines().value(row, S("DTX")));
    };
    k.headerFieldChanged = [](BillModel &m, const QString &field) {
        if (field == QLatin1String("JSFSBM"))
            SetSettlementMethod(m, head(m, "JSFSBM"));
        else if (field == QLatin1String("BMBM"))
            departmentChanged(m);
    };
    k.totals = deferredTotals;
    k.checkSave = [](BillModel &m) {
        BillRowSet &lines = m.lines();
        int n = 0;
        for (int row = 0; row < lines.rowCount();) {
            if (text(lines, row, S("KMBM")).isEmpty()) {
                // Quiet covers the removal alone, so that deferredTotals further down runs
                // normally and brings ZJE into line with the lines that remain.
                const Quiet quiet(m);
                if (!lines.removeRow(row))
                    ++row; // kept by a read-only set
                continue;
            }
            if (dec(lines, row, S("DTX")).isZero()) {
                lines.setCurrentRow(row);
                prompter().warn(S("当前行的[") + S("待摊销金额") + S("]还没有填写呢！"), kHint);
                return true;
            }
            lines.setValue(row, S("XH"), ++n);
            if (n == 1)
                DMForm::FillSummaryFromTemplate(m.connection(), S("FSD"), m.header(), text(lines, row, S("KMQC")));
            ++row;
        }
        if (n == 0) {
            prompter().warn(S("还没有填写费用明细呢！"), kHint);
            return true;
        }
        if (checkFilled(m, {{S("JSFSBM"), S("结算方式")}, {S("BMBM"), S("部门")}, {S("JBRBM"), S("经办人")}}))
            return true;
        deferredTotals(m);
        SetSettlementMethod(m, head(m, "JSFSBM"));
        return false;
    };
    // Collects everything in one pass, then tests by direction: repeated accounts matter for the
    // audit, existing amortisation for the un-audit, and the match between the lines and ZJE for
    // both.
    k.checkAudit = [](BillModel &m, bool audit) {
        BillRowSet &lines = m.lines();
        Decimal sum, amortised;
        QSet<QString> accounts;
        bool repeated = false;
        for (int row = 0; row < lines.rowCount(); ++row) {
            sum += dec(lines, row, S("DTX"));
            amortised += dec(lines, row, S("ETX"));
            const QString account = text(lines, row, S("KMBM"));
            repeated = repeated || accounts.contains(account);
            accounts.insert(account);
        }
        // An amortisation finds its deferred line by bill number and account codes. Two lines with
        // the same account would both match, and one amortised amount would be taken off each of
        // them.
        if (audit && BLL_2::WarnIf(repeated, S("该单中有重复的[费用(科目)编码]！")))
            return true;
        if (!audit && BLL_2::WarnIf(!amortised.isZero(), S("该单已有其它相关摊销记录，不能取消审核！")))
            return true;
        return BLL_2::WarnIf(!(sum - dec(m.header(), 0, S("ZJE"))).rounded(2).isZero(), S("[结算金额]与[待摊销金额]合计不平！"));
    };
    k.post = [](const BillPosting &p) {
        // An amortisation audited since the bill was opened still refuses the un-audit.
        if (!p.audit
            && !Decimal::fromVariant(p.db.scalar(S("select sum(coalesce(ETX,0)) from FSD_MX where ID=?"), {p.bill.billId()})).rounded(2).isZero())
            throw Db::Error(S("该单已有其它相关摊销记录，不能取消审核！"));
    };
    return k;
}

void amortisationTotals(BillModel &bill)
{
    if (Quiet::on(bill))
        return;
    Decimal sum;
    for (int row = 0; row < bill.lines().rowCount(); ++row)
        sum += dec(bill.lines(), row, S("XTX"));
    bill.header().setValue(0, S("ZJE"), DMForm::RoundMoney(S("\"本次摊销金额\"合计"), sum.toDouble()));
}

BillKind amortisationKind()
{
    BillKind k;
    k.code = S("TXD");
    k.caption = S("待摊费用摊销单");
    k.hasTraceCodes = false;
    k.headerFieldChanged = [](BillModel &m, const QString &field) {
        if (field == QLatin1String("KMBM"))
            accountOf(m, m.header(), 0);
        else if (field == QLatin1String("BMBM")) {
            // Changing the department rebuilds the list, because deferred expenses are loaded per
            // department; amounts already typed in XTX are lost with the old lines.
            departmentChanged(m);
            LoadAmortisationLines(m);
        }
    };
    k.lineFieldText = [](BillModel &m, int, const QString &field, QVariant &) {
        return field == QLatin1String("XTX") && !m.isAudited();
    };
    k.totals = amortisationTotals;
    k.checkSave = [](BillModel &m) {
        if (checkFilled(m, {{S("KMBM"), S("摊销帐户")}, {S("BMBM"), S("部门")}, {S("JBRBM"), S("经办人")}}))
            return true;
        for (int row = 0; row < m.lines().rowCount(); ++row)
            m.lines().setValue(row, S("XH"), row + 1);
        return false;
    };
    // The audit's save drops lines with nothing to amortise, refuses more than the open part, and
    // renumbers the rest. An ordinary save keeps the blank lines, so the user can go on filling
    // them in.
    k.checkAuditSave = [](BillModel &m) {
        BillRowSet &lines = m.lines();
        int n = 0;
        {
        // The inner block ends Quiet before amortisationTotals is called below; inside it that
        // call would return without doing anything.
        const Quiet quiet(m);
        for (int row = 0; row < lines.rowCount();) {
            if (dec(lines, row, S("XTX")).isZero()) {
                if (!lines.removeRow(row))
                    ++row; // kept by a read-only set
                continue;
            }
            if (dec(lines, row, S("XTX")) > dec(lines, row, S("WTX"))) {
                lines.setCurrentRow(row);
                prompter().warn(S("当前行的[本次摊销金额]大于[未摊销金额]！"), kHint);
                return true;
            }
            lines.setValue(row, S("XH"), ++n);
            if (n == 1)
                DMForm::FillSummaryFromTemplate(m.connection(), S("TXD"), m.header(), text(lines, row, S("KMQC")));
            ++row;
        }
        }
        amortisationTotals(m);
        return false;
    };
    k.post = [](const BillPosting &p) {
        BillRowSet &lines = p.bill.lines();
        for (int row = lines.rowCount() - 1; row >= 0; --row) {
            const Decimal x = dec(lines, row, S("XTX"));
            if (x.isZero())
                continue;
            // The deferred line is addressed by its bill and account codes, with the deeper levels
            // added when they are filled. Parameters are appended in the order of the
            // placeholders, and the cover limit has to come last because the existence test
            // further down cuts it off.
            QString where = S(" where ID=? and KM1BM=?");
            Db::Params params{text(lines, row, S("DJID")), text(lines, row, S("KM1BM"))};
            for (const char *level : {"KM2BM", "KM3BM"})
                if (!text(lines, row, S(level)).isEmpty()) {
                    where += S(" and ") + S(level) + S("=?");
                    params << text(lines, row, S(level));
                }
            // Relative, and on the audit only while the line's open part still covers it.
            QString cover;
            if (p.audit) {
                cover = S(" and coalesce(WTX,0)>=?");
                params << (x - Decimal::fromUnits(5000)).toDouble();
            }
            // An audit of 30 on a line with 100 open leaves ETX 30 and WTX 70; the un-audit passes
            // -30 and returns to 0 and 100.
            const double change = p.audit ? x.toDouble() : -x.toDouble();
            Db::Params all{change, change};
            all << params;
            const int n = p.db.exec(S("update FSD_MX set ETX=round(coalesce(ETX,0)+?,2),WTX=round(coalesce(WTX,0)-?,2)") + where + cover, all);
            // No row changed means that the line is gone or its open part no longer suffices. The
            // same condition without the cover limit tells the two apart and picks the message. On
            // an un-audit a missing line is passed over silently.
            if (n == 0 && p.audit) {
                const bool exists = p.db.first(S("select ID from FSD_MX") + where, params.mid(0, params.size() - 1)).count() > 0;
                throw Db::Error(exists ? ItemNotCoveredMessage(row + 1, text(lines, row, S("DJID")))
                                       : ItemGoneMessage(row + 1, text(lines, row, S("DJID"))));
            }
        }
    };
    return k;
}

// ---- the frame -------------------------------------------------------------------------------------------

QByteArray templateFile(const QString &name)
{
    // A template that cannot be opened yields empty content instead of an error.
    QFile f(S(":/settlement/templates/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString templateOf(const QString &code)
{
    if (code == QLatin1String("ZZD"))
        return S("Transfer.xml");
    if (code == QLatin1String("SRD") || code == QLatin1String("ZCD") || code == QLatin1String("FSD") || code == QLatin1String("TXD"))
        return S("AccountLines.xml");
    return S("OpenItems.xml");
}

QString printTitle(const QString &code)
{
    return code == QLatin1String("ZZD") ? S("取现.存款.转帐单") : CaptionOf(code);
}

// Receipts and payments print and export only the lines that settle something: those without an
// amount leave the bill (saved again, silently) first.
bool dropUnsettledAndSave(BillModel &m)
{
    if (m.kind().code != QLatin1String("SKD") && m.kind().code != QLatin1String("FKD"))
        return true;
    bool unsettled = false;
    for (int row = 0; row < m.lines().rowCount(); ++row)
        unsettled = unsettled || dec(m.lines(), row, S("XJS")).isZero();
    // Nothing to drop means no extra save. Otherwise the result of the save decides, and a failed
    // one keeps the caller from printing or exporting.
    if (!unsettled)
        return true;
    dropUnsettledLines(m);
    return m.save(true);
}

// A new line's number follows the highest one, so it never takes a kept line's key.
void numberNewLine(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    int highest = 0;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (r != row)
            highest = qMax(highest, lines.value(r, S("XH")).toInt());
    lines.setValue(row, S("XH"), highest + 1);
}

// The shared hooks on a kind: line numbers, print, export.
BillKind frame(BillKind k)
{
    // The write-off is left out because renumberByPosition counts its lines per grid; a transfer
    // has no lines to number.
    if (k.hasLines && k.code != QLatin1String("HXD"))
        k.lineDefaults = numberNewLine;
    // The write-off and the amortisation export nothing.
    const bool exports = k.hasLines && k.code != QLatin1String("HXD") && k.code != QLatin1String("TXD");
    k.print = [](BillModel &m) {
        if (!services().printDocument || !dropUnsettledAndSave(m))
            return false;
        bool preview = false;
        const Report::Document document = Layout(m, &preview);
        // A preview does not count as printed, so the hook reports true just for a document that
        // was really sent to print.
        return services().printDocument(document, preview) && !preview;
    };
    if (exports)
        k.exportLines = [](BillModel &m) {
            if (services().exportLines && dropUnsettledAndSave(m))
                services().exportLines(m, FormDM->GlobalSettings.DWMC + m.kind().caption);
        };
    return k;
}

} // namespace

// ---- open items ---------------------------------------------------------------------------------------

const QList<OpenItemKind> &OpenItemKinds()
{
    // For each kind: the account side it is open on, the column with its full amount, and whether
    // it counts only as an advance. Receipts and payments are open items just when marked as
    // advances, since an ordinary one settles others and leaves nothing open itself.
    static const QList<OpenItemKind> kinds{
        {S("XSD"), Side::Receivable, S("YJS"), false},     {S("THD"), Side::Receivable, S("YJS"), false},
        {S("SRD"), Side::Receivable, S("ZJE"), false},     {S("RKD"), Side::Payable, S("YJS"), false},
        {S("XTD"), Side::Payable, S("YJS"), false},        {S("ZCD"), Side::Payable, S("ZJE"), false},
        {S("XDD"), Side::AdvanceReceived, S("YJS"), false}, {S("SKD"), Side::AdvanceReceived, S("ZJE"), true},
        {S("DHD"), Side::AdvancePaid, S("YJS"), false},    {S("FKD"), Side::AdvancePaid, S("ZJE"), true},
    };
    return kinds;
}

// The pointer refers to the static list and stays valid; an unknown code gives nullptr. Callers
// put the list's own code into the SQL as part of a table name, for which a placeholder cannot be
// used.
const OpenItemKind *FindOpenItemKind(const QString &code)
{
    for (const OpenItemKind &k : OpenItemKinds())
        if (k.code == code)
            return &k;
    return nullptr;
}

QString BalanceColumn(Side side)
{
    switch (side) {
    case Side::Receivable:
        return S("YINSYE");
    case Side::Payable:
        return S("YINFYE");
    case Side::AdvanceReceived:
        return S("YUSYE");
    case Side::AdvancePaid:
        return S("YUFYE");
    }
    return {};
}

// These texts are compared with the KXLX stored in QCWLD_MX, so they are data as well as captions:
// changing one would stop existing opening lines from being found.
QString OpeningKind(Side side)
{
    switch (side) {
    case Side::Receivable:
        return S("应收账款");
    case Side::Payable:
        return S("应付账款");
    case Side::AdvanceReceived:
        return S("预收账款");
    case Side::AdvancePaid:
        return S("预付账款");
    }
    return {};
}

QDate StartDate(Db::Connection &db, const QDate &billDate)
{
    // An audited opening bill dated within the bill's year makes 1 January the lower limit.
    // Otherwise the limit lies so early that in practice it excludes nothing. The range is
    // half-open, so a time on 31 December still belongs to the year; an invalid QTime makes
    // QDateTime use midnight.
    const QDate first(billDate.year(), 1, 1);
    const Db::Row r = db.first(db.dialect().limit(S("select ID from QCWLD_ZB where RQ>=? and RQ<? and SH='T'"), 1),
                               {QDateTime(first, QTime()), QDateTime(first.addYears(1), QTime())});
    return r.count() > 0 ? first : QDate(1899, 1, 1);
}

// Reads the kinds one after another, so items are sorted by date within a kind and not across
// kinds. Automatic allocation follows this order, which makes the order of `kinds` the priority of
// settlement.
QList<OpenItem> OpenItems(Db::Connection &db, const QStringList &kinds, const ItemFilter &filter)
{
    QList<OpenItem> items;
    for (const QString &code : kinds) {
        const OpenItemKind *kind = FindOpenItemKind(code);
        if (!kind)
            throw std::invalid_argument("open items: unknown kind " + code.toStdString());
        QString sql = S("select * from ") + kind->code + S("_ZB where DWBM=? and RQ>=? and SH='T'");
        Db::Params params{filter.partner, QDateTime(filter.from, QTime())};
        if (!filter.department.isEmpty()) {
            sql += S(" and BMBM=?");
            params << filter.department;
        }
        if (kind->advanceOnly)
            sql += S(" and BJ='T'");
        // Negative open amounts are included unless only credits are asked for. A row whose WJS is
        // null satisfies neither comparison in SQL and is left out.
        sql += filter.creditOnly ? S(" and WJS<0") : S(" and WJS<>0");
        sql += S(" order by RQ,ID");
        db.forEach(sql, params, [&](const Db::Row &r) {
            items << OpenItem{kind->code, r.text(S("ID")), r.dateTime(S("RQ")), r.text(S("ZY")), r.text(S("JBRMC")),
                              r.text(S("ZDR")), r.text(S("SHR")), r.text(S("BZ")),
                              Decimal::fromVariant(r.value(kind->amountColumn)), Decimal::fromVariant(r.value(S("EJS"))),
                              Decimal::fromVariant(r.value(S("WJS")))};
        });
    }
    return items;
}

// Opening items are lines of an audited opening bill. The date limit applies to that bill and not
// to DJRQ, so an old document carried forward still shows. `openingCode` becomes the item's kind:
// receipts and payments use a code per side, write-offs plain QCWLD.
QList<OpenItem> OpeningItems(Db::Connection &db, Side openingSide, const QString &openingCode, const ItemFilter &filter)
{
    QString sql = S("select M.DJID,M.DJRQ,M.ZY,M.YJS,M.EJS,M.WJS,M.JBRMC,M.ZDR,M.SHR,M.BZ from QCWLD_MX M join QCWLD_ZB Z "
                    "on Z.ID=M.ID where Z.RQ>=? and M.KXLX=? and M.DWBM=? and Z.SH='T'");
    Db::Params params{QDateTime(filter.from, QTime()), OpeningKind(openingSide), filter.partner};
    if (!filter.department.isEmpty()) {
        sql += S(" and M.BMBM=?");
        params << filter.department;
    }
    sql += filter.creditOnly ? S(" and M.WJS<0") : S(" and M.WJS<>0");
    QList<OpenItem> items;
    db.forEach(sql, params, [&](const Db::Row &r) {
        QString summary = S("期初往来余额-") + OpeningKind(openingSide);
        if (!r.text(S("ZY")).trimmed().isEmpty())
            summary += S("-") + r.text(S("ZY")).trimmed();
        items << OpenItem{openingCode, r.text(S("DJID")), r.dateTime(S("DJRQ")), summary, r.text(S("JBRMC")),
                          r.text(S("ZDR")), r.text(S("SHR")), r.text(S("BZ")), Decimal::fromVariant(r.value(S("YJS"))),
                          Decimal::fromVariant(r.value(S("EJS"))), Decimal::fromVariant(r.value(S("WJS")))};
    });
    return items;
}

QString ItemGoneMessage(int lineNo, const QString &id)
{
    return S("第") + QString::number(lineNo) + S("行的单据[") + id + S("]已不存在或已取消审核，请刷新后重试！");
}

QString ItemNotCoveredMessage(int lineNo, const QString &id)
{
    return S("第") + QString::number(lineNo) + S("行的单据[") + id + S("]的未结算金额已不足本次结算金额，请刷新后重试！");
}

// Moves an amount from open to settled on one document, or back on an un-audit. An audit throws
// when the document is missing or its open part is too small, whereas an un-audit applies the
// reversal without these tests.
void SettleItem(Db::Connection &db, const ItemRef &item, Decimal amount, bool audit, int lineNo)
{
    if (amount.isZero())
        return;
    const double change = audit ? amount.toDouble() : -amount.toDouble();
    // What still covers the amount: an open part of the same sign at least as large.
    const double tolerance = 0.005;
    // Putting the test into the update's own condition joins check and change in one statement, so
    // a settlement made elsewhere since the list was loaded is noticed. Settling 100 with 80 open
    // matches no row. For credits the comparison turns round: -50 against an open -80 passes and
    // leaves -30.
    const QString cover = amount > Decimal() ? S(" and coalesce(WJS,0)>=?") : S(" and coalesce(WJS,0)<=?");
    const double bound = amount > Decimal() ? amount.toDouble() - tolerance : amount.toDouble() + tolerance;
    const QString set = S("set EJS=round(coalesce(EJS,0)+?,2),WJS=round(coalesce(WJS,0)-?,2)");
    int changed = 0;
    if (item.kind.startsWith(QLatin1String("QCWLD"))) {
        QString sql = S("select ID,XH from QCWLD_MX where DJID=? and DWBM=? and KXLX=?");
        Db::Params params{item.id, item.partner, item.openingKind};
        if (!item.department.isEmpty()) {
            sql += S(" and BMBM=?");
            params << item.department;
        }
        // The same document can appear in several opening bills; the line with the highest bill ID
        // is taken, and the update then addresses exactly that line by ID and XH.
        const Db::Row line = db.first(db.dialect().limit(sql + S(" order by ID desc"), 1), params);
        if (line.count() == 0) {
            if (audit)
                throw Db::Error(ItemGoneMessage(lineNo, item.id));
            return;
        }
        Db::Params update{change, change, line.value(S("ID")), line.value(S("XH"))};
        if (audit)
            update << bound;
        changed = db.exec(S("update QCWLD_MX ") + set + S(" where ID=? and XH=?") + (audit ? cover : QString()), update);
    } else {
        const OpenItemKind *kind = FindOpenItemKind(item.kind);
        if (!kind)
            throw std::invalid_argument("settle: unknown kind " + item.kind.toStdString());
        Db::Params update{change, change, item.id};
        if (audit)
            update << bound;
        changed = db.exec(S("update ") + kind->code + S("_ZB ") + set + S(" where ID=? and SH='T'") + (audit ? cover : QString()),
                          update);
        // An audit that matched no row may have met a missing or un-audited document rather than a
        // small open amount. Reading SH again separates the cases, so the user gets the fitting
        // message.
        if (changed == 0 && audit) {
            const Db::Row now = db.first(S("select SH from ") + kind->code + S("_ZB where ID=?"), {item.id});
            if (now.count() == 0 || now.text(S("SH")) != QLatin1String("T"))
                throw Db::Error(ItemGoneMessage(lineNo, item.id));
        }
    }
    if (changed == 0 && audit)
        throw Db::Error(ItemNotCoveredMessage(lineNo, item.id));
}

// ---- kinds -------------------------------------------------------------------------------------------

QStringList Codes() { return {S("SKD"), S("FKD"), S("HXD"), S("SRD"), S("ZCD"), S("ZZD"), S("FSD"), S("TXD")}; }

BillKind KindOf(const QString &code)
{
    if (code == QLatin1String("SKD") || code == QLatin1String("FKD"))
        return frame(twinKind(code));
    if (code == QLatin1String("SRD") || code == QLatin1String("ZCD"))
        return frame(incomeKind(code));
    if (code == QLatin1String("ZZD"))
        return frame(transferKind());
    if (code == QLatin1String("HXD"))
        return frame(writeOffKind());
    if (code == QLatin1String("FSD"))
        return frame(deferredKind());
    if (code == QLatin1String("TXD"))
        return frame(amortisationKind());
    // An unknown code is a programming error and throws, whereas CaptionOf answers it with an
    // empty string.
    throw std::invalid_argument("settlement kind: " + code.toStdString());
}

QString CaptionOf(const QString &code)
{
    static const QHash<QString, QString> captions{{S("SKD"), S("收款单")},       {S("FKD"), S("付款单")},
                                                  {S("HXD"), S("核销单")},       {S("SRD"), S("收入单")},
                                                  {S("ZCD"), S("支出单")},       {S("ZZD"), S("转账单")},
                                                  {S("FSD"), S("待摊费用发生单")}, {S("TXD"), S("待摊费用摊销单")}};
    return captions.value(code);
}

// ---- receipt and payment ----------------------------------------------------------------------------

bool IsPartTwo(const QString &billCode, const QString &lineKind)
{
    // Compares whole codes after splitting, so "QCWLD-YF" and "QCWLD-YS" stay distinct. A line
    // without a kind belongs to part one.
    return !lineKind.isEmpty() && twin(billCode).partTwo.split(QLatin1Char(',')).contains(lineKind);
}

QPair<Decimal, Decimal> Parts(BillModel &bill)
{
    Decimal one, two;
    BillRowSet &lines = bill.lines();
    for (int row = 0; row < lines.rowCount(); ++row)
        (IsPartTwo(bill.kind().code, text(lines, row, S("DJLX"))) ? two : one) += dec(lines, row, S("XJS"));
    return {one, two};
}

// Replaces the lines with the partner's open items, first the bills by kind and then the opening
// items. It does nothing on a closed or audited bill, so posted lines are not lost.
void LoadOpenBills(BillModel &bill)
{
    if (!bill.isOpen() || audited(bill))
        return;
    clearLines(bill);
    const QString partner = head(bill, "DWBM");
    const QString department = head(bill, "BMBM");
    // Without a partner or a department, and on an advance, the list stays empty. The totals still
    // run, so the part columns do not keep the sums of the removed lines.
    if (advanceBill(bill) || partner.isEmpty() || department.isEmpty()) {
        receiptTotals(bill);
        return;
    }
    const TwinKind &t = twin(bill.kind().code);
    ItemFilter filter{partner, bill.property("agency").toBool() ? QString() : department,
                      StartDate(bill.connection(), billDate(bill)), false};
    appendItems(bill, OpenItems(bill.connection(), t.kinds, filter));
    for (const auto &o : t.opening)
        appendItems(bill, OpeningItems(bill.connection(), o.first, o.second, filter));
    if (bill.lines().rowCount() > 0)
        bill.lines().setCurrentRow(0);
    receiptTotals(bill);
}

// Spreads the typed amount over the lines from the top, or settles all of them in full when no
// amount is given.
void AutoAllocate(BillModel &bill)
{
    if (!bill.isOpen() || audited(bill) || advanceBill(bill))
        return;
    BillRowSet &lines = bill.lines();
    Decimal rest = dec(bill.header(), 0, S("ZJE"));
    if (!rest.isZero()) {
        for (int row = 0; row < lines.rowCount(); ++row) {
            const Decimal open = dec(lines, row, S("WJS"));
            // A ZJE of 500 over open amounts of 300, 400 and 100 gives 300 and 200 and stops
            // there. A negative open amount is taken whole and enlarges the rest: after a credit
            // of -100, 100 more is available for the lines below.
            if (open > rest) {
                lines.setValue(row, S("XJS"), money(rest));
                break;
            }
            lines.setValue(row, S("XJS"), money(open));
            rest -= open;
        }
    } else {
        for (int row = 0; row < lines.rowCount(); ++row)
            lines.setValue(row, S("XJS"), lines.value(row, S("WJS")));
    }
    // Sets ZJE to what was really allocated: 1000 typed against open items of 700 ends as 700, and
    // any TJE is emptied.
    receiptTotals(bill);
}

// ---- partner and settlement method ---------------------------------------------------------------------

Db::Rows PartnerMatches(Db::Connection &db, const QString &text, bool typed)
{
    // Empty text matches nobody; otherwise the search by JP, which looks for the text anywhere in
    // the field, would return every partner that has one.
    if (text.isEmpty())
        return {};
    if (!typed)
        return db.select(S("select * from BM_WLDW where BM=?"), {text});
    return db.select(S("select * from BM_WLDW where BM=? or ") + db.dialect().likeCaseless(S("JP")) + S(" order by BM"),
                     {text, S("%") + text + S("%")});
}

// An empty row clears just the code and name, leaving department and handler. A found partner
// overwrites all of them, using its own LLBM and LLR where filled and the operator's department
// and code otherwise.
void SetPartner(BillModel &bill, const Db::Row &partner)
{
    BillRowSet &h = bill.header();
    const TSessionOperator &op = FormDM->SessionOperator;
    const bool has = partner.count() > 0;
    h.setValue(0, S("DWBM"), has ? partner.text(S("BM")) : QString());
    h.setValue(0, S("DWMC"), has ? partner.text(S("MC")) : QString());
    if (!has)
        return;
    const QString department = partner.text(S("LLBM")).isEmpty() ? op.Department : partner.text(S("LLBM"));
    h.setValue(0, S("BMBM"), department);
    h.setValue(0, S("BMMC"), bill.connection().scalar(S("select MC from BM_BM where BM=?"), {department}).toString());
    const QString handler = partner.text(S("LLR")).isEmpty() ? op.Code : partner.text(S("LLR"));
    h.setValue(0, S("JBRBM"), handler);
    const QString name = bill.connection().scalar(S("select MC from BM_YG where BM=?"), {handler}).toString();
    // The operator's name stands in when the operator's own code has no name in BM_YG; for another
    // handler the name stays empty.
    h.setValue(0, S("JBRMC"), name.isEmpty() && handler == op.Code ? op.Name : name);
}

// Read from the database on each call, so balances moved by a post are seen. Without a partner the
// result is an empty hash, not four zeros.
QHash<QString, Decimal> PartnerBalances(BillModel &bill)
{
    QHash<QString, Decimal> balances;
    const Db::Row r = partnerRow(bill.connection(), head(bill, "DWBM"));
    if (r.count() > 0)
        for (const char *c : {"YUSYE", "YUFYE", "YINSYE", "YINFYE"})
            balances.insert(S(c), Decimal::fromVariant(r.value(S(c))));
    return balances;
}

// Fills the first settlement row from the method, creating it if needed; further rows are not
// touched. An empty or unknown code, an audited bill or a kind without settlement changes nothing.
void SetSettlementMethod(BillModel &bill, const QString &code)
{
    if (code.isEmpty() || !bill.kind().hasSettlement || audited(bill))
        return;
    const Db::Row m = bill.connection().first(S("select * from BM_JSFS where BM=?"), {code});
    if (m.count() == 0)
        return;
    bill.header().setValue(0, S("JSFSMC"), m.text(S("MC")));
    BillRowSet &js = bill.settlements();
    if (js.rowCount() == 0)
        js.appendRow();
    js.setValue(0, S("ID"), bill.billId());
    js.setValue(0, S("XH"), 1);
    for (const char *f : {"BM", "MC", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC"})
        js.setValue(0, S(f), m.value(S(f)));
    const bool cashPart = bill.kind().code == QLatin1String("SRD") || bill.kind().code == QLatin1String("ZCD");
    // Income and expense bills can be partly paid, so their row takes the part paid now in XJS;
    // the other kinds take the whole ZJE.
    js.setValue(0, S("JSJE"), bill.header().value(0, cashPart ? S("XJS") : S("ZJE")));
}

// ---- write-off -------------------------------------------------------------------------------------------

QStringList WriteOffTypes()
{
    // The position in the list is the value stored in LX, so the order must not change.
    return {S("预收冲应收"), S("预付冲应付"), S("应收冲应付"), S("应收冲应收"), S("应付冲应付")};
}

void LoadWriteOffGrid(BillModel &bill, int pos)
{
    if (!bill.isOpen() || audited(bill))
        return;
    clearLines(bill, pos);
    const QString partner = head(bill, "DWBM");
    const QString department = head(bill, "BMBM");
    // The department is required even when the items are not restricted to it; the "byDepartment"
    // property alone decides whether it becomes a filter.
    if (partner.isEmpty() || department.isEmpty())
        return;
    const int type = writeOffType(bill);
    const ItemSet &set = setOf(type, pos);
    // For types 3 and 4 grid 2 lists credits only, because both grids draw on the same account and
    // a credit is what the items of grid 1 can be set against.
    ItemFilter filter{partner, bill.property("byDepartment").toBool() ? department : QString(),
                      StartDate(bill.connection(), billDate(bill)), pos == 2 && type >= 3};
    appendItems(bill, OpenItems(bill.connection(), set.kinds, filter), pos);
    appendItems(bill, OpeningItems(bill.connection(), set.side, S("QCWLD"), filter), pos);
}

Decimal WriteOffTotal(BillModel &bill, int pos)
{
    Decimal sum;
    BillRowSet &lines = bill.lines();
    for (int row = 0; row < lines.rowCount(); ++row)
        if (lines.value(row, S("POS")).toInt() == pos)
            sum += dec(lines, row, S("XJS"));
    return sum;
}

namespace {
void allocateGrid(BillModel &bill, int pos, Decimal target)
{
    BillRowSet &lines = bill.lines();
    Decimal rest = target;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.value(row, S("POS")).toInt() != pos)
            continue;
        const Decimal open = dec(lines, row, S("WJS"));
        // A zero target means no limit, and every line of the grid is settled in full. With a
        // target the lines are filled from the top until it is used up, as in AutoAllocate.
        if (target.isZero()) {
            lines.setValue(row, S("XJS"), money(open));
            continue;
        }
        if (open > rest) {
            lines.setValue(row, S("XJS"), money(rest));
            break;
        }
        lines.setValue(row, S("XJS"), money(open));
        rest -= open;
    }
}
} // namespace

void AutoAllocateWriteOff(BillModel &bill, int pos)
{
    if (!bill.isOpen() || audited(bill) || writeOffType(bill) > 2)
        return;
    const int other = pos == 1 ? 2 : 1;
    // Grid `pos` is matched to what the other grid already holds. If that is nothing, `pos` is
    // filled completely and the other grid is then filled up to its total: with 300 and 200 open
    // in grid 1 and 400 and 300 in grid 2, starting from grid 1 gives 500 there, then 400 and 100.
    // Types 3 and 4 are left out, as their grids need opposite signs.
    allocateGrid(bill, pos, WriteOffTotal(bill, other));
    if (WriteOffTotal(bill, other).isZero() && WriteOffTotal(bill, pos) > Decimal())
        allocateGrid(bill, other, WriteOffTotal(bill, pos));
}

// ---- accounts ------------------------------------------------------------------------------------------------

QList<Account> AccountsOf(Db::Connection &db, const QString &code)
{
    QList<Account> accounts;
    const auto under = [&](const QString &prefix) {
        // The prefix match on ID takes an account together with those below it, and sorting by ID
        // puts them in tree order. MC is indented by two spaces per level below the first, so a CC
        // of 3 gets four.
        db.forEach(S("select ID,BM,MC,QC,CC from BM_KM where ID like ? and QY_FLAG='T' order by ID"), {prefix + S("%")},
                   [&](const Db::Row &r) {
                       accounts << Account{r.text(S("ID")), r.text(S("BM")),
                                           QString(qMax(0, r.integer(S("CC")) - 1) * 2, QLatin1Char(' ')) + r.text(S("MC")),
                                           r.text(S("QC")).trimmed()};
                   });
    };
    const auto fixed = [&](const QStringList &names, bool everyWithout) {
        bool any = false;
        for (const QString &n : names) {
            const QString c = DMForm::FindAccountCode(n);
            if (!c.isEmpty()) {
                under(c);
                any = true;
            }
        }
        // With `everyWithout`, a chart that has none of the named accounts offers all enabled ones
        // instead of an empty list; an empty prefix matches any ID. The deferred expense uses
        // this, while transfer and amortisation return nothing in that case.
        if (!any && everyWithout)
            under(QString());
    };
    if (code == QLatin1String("SRD") || code == QLatin1String("ZCD")) {
        const QStringList types = code == QLatin1String("SRD") ? QStringList{S("营业收入"), S("其它收益")}
                                                               : QStringList{S("期间费用"), S("其它损失")};
        const Db::Rows tops = db.select(S("select BM from BM_KM where QY_FLAG='T' and LX in (?,?) order by ID"), {types[0], types[1]});
        for (const Db::Row &t : tops)
            under(t.text(S("BM")));
    } else if (code == QLatin1String("ZZD")) {
        fixed({S("现金"), S("银行存款")}, false);
    } else if (code == QLatin1String("FSD")) {
        fixed({S("待摊费用")}, true);
    } else if (code == QLatin1String("TXD")) {
        fixed({S("营业费用"), S("管理费用"), S("财务费用")}, false);
    }
    return accounts;
}

void LoadAmortisationLines(BillModel &bill)
{
    if (!bill.isOpen() || audited(bill))
        return;
    clearLines(bill);
    const QString department = head(bill, "BMBM");
    if (department.isEmpty())
        return;
    BillRowSet &lines = bill.lines();
    // Lists the audited deferred lines of the department that still have an open part, oldest
    // first. DJID keeps the deferred bill's number, by which the post finds the line again, and
    // XTX starts blank for the user to fill.
    bill.connection().forEach(
        S("select Z.ID,Z.RQ,M.KM1BM,M.KM2BM,M.KM3BM,M.KMBM,M.KMQC,M.DTX,M.ETX,M.WTX,Z.JBRMC,Z.ZDR,Z.SHR,Z.ZY,M.BZ "
          "from FSD_ZB Z join FSD_MX M on M.ID=Z.ID where Z.SH='T' and Z.BMBM=? and M.WTX>0 order by Z.RQ,Z.ID"),
        {department}, [&](const Db::Row &r) {
            const int row = bill.appendLine();
            if (row < 0)
                return;
            lines.setValue(row, S("XH"), row + 1);
            lines.setValue(row, S("DJID"), r.value(S("ID")));
            lines.setValue(row, S("DJRQ"), r.value(S("RQ")));
            for (const char *f : {"ZY", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC", "DTX", "ETX", "WTX", "JBRMC", "ZDR", "SHR", "BZ"})
                lines.setValue(row, S(f), r.value(S(f)));
            lines.setValue(row, S("XTX"), QVariant());
        });
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    amortisationTotals(bill);
}

Db::Rows AmortisationHistory(Db::Connection &db, const RowSet &lines, int row)
{
    // `lines` are those of a deferred expense bill, so their ID is what an amortisation stores in
    // DJID. The account levels are matched as in the amortisation's post, and un-audited
    // amortisations are left out because they have not changed the line.
    QString sql = S("select Z.ID,Z.RQ,M.XTX,Z.JBRMC,Z.BZ from TXD_ZB Z join TXD_MX M on M.ID=Z.ID "
                    "where Z.SH='T' and M.DJID=? and M.KM1BM=?");
    Db::Params params{text(lines, row, S("ID")), text(lines, row, S("KM1BM"))};
    for (const char *level : {"KM2BM", "KM3BM"})
        if (!text(lines, row, S(level)).isEmpty()) {
            sql += S(" and M.") + S(level) + S("=?");
            params << text(lines, row, S(level));
        }
    return db.select(sql + S(" order by Z.RQ,Z.ID"), params);
}

// ---- print -----------------------------------------------------------------------------------------------

Services &services()
{
    // One instance for the whole program. Its callbacks are tested before use, so without them
    // printing reports false, export does nothing and the first matching partner is taken.
    static Services s;
    return s;
}

Report::Document Layout(BillModel &bill, bool *preview, QStringList *problems)
{
    const QString code = bill.kind().code;
    BillRowSet &h = bill.header();
    // A transfer has no ZJE; its amount stands in JE.
    const double amount = h.value(0, code == QLatin1String("ZZD") ? S("JE") : S("ZJE")).toDouble();
    DMForm::BillPrint print{code, templateFile(templateOf(code)), &h, h.columns(), &bill.lines(), printTitle(code), amount, {}};
    const QString lineAmount = code == QLatin1String("FSD") ? S("DTX") : code == QLatin1String("TXD") ? S("XTX") : S("JE");
    print.own = [&bill, lineAmount](int) -> DMForm::BillOwnVariables {
        // Adds the variable LINEJE, read from the current line at the moment it is asked for, so
        // it follows the line being printed; without a current line it is 0. The lambda refers to
        // the bill, which must outlive its use. Any other name returns nullopt, leaving it to the
        // common variables.
        return [&bill, lineAmount](const QString &name) -> std::optional<QVariant> {
            if (name.compare(QLatin1String("LINEJE"), Qt::CaseInsensitive) == 0) {
                const int row = bill.lines().currentRow();
                return QVariant(row >= 0 ? bill.lines().value(row, lineAmount).toDouble() : 0.0);
            }
            return std::nullopt;
        };
    };
    return DMForm::LayoutBillPrint(print, preview, problems);
}

void RegisterStarterTemplates()
{
    // Several codes share one template file, so the same content is registered under each of them.
    for (const QString &code : Codes())
        PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, code, templateFile(templateOf(code)));
}

} // namespace Settlement
