/*
 * Builds the table that says how a bill of each kind becomes voucher lines. Small helpers make a
 * LineRule for one sort of account, the chained builders add conditions, a line number or a
 * department to it, and kind or salesKind wraps the lines into a KindRule. build puts the rules
 * together, and Rules keeps that one list for the whole run. Find and sideTables only read it, so
 * a change to what a kind books is a change to the data in build.
 */
#include "VoucherRules.h"

namespace VoucherRules {

LineRule LineRule::ifNotZero() const { return when({Condition::NotZero, {}, 0}); }

// Each builder works on a copy, so a chain never alters the rule it starts from. Conditions are
// appended, not replaced: `.when(flagNotSet("BJ")).ifNotZero()` leaves the line carrying both.
LineRule LineRule::when(Condition c) const
{
    LineRule r = *this;
    r.conditions << c;
    return r;
}

LineRule LineRule::at(int lineNumber) const
{
    LineRule r = *this;
    r.xh = lineNumber;
    return r;
}

// The two columns name the department whose stock account is used. Only with `lineDept` does the
// code column also become the source of the line's own BMBM; otherwise departmentColumn keeps its
// earlier value, by default empty.
LineRule LineRule::onDepartment(const QString &codeColumn, const QString &nameColumn, bool lineDept) const
{
    LineRule r = *this;
    r.code = codeColumn;
    r.name = nameColumn;
    if (lineDept)
        r.departmentColumn = codeColumn;
    return r;
}

QStringList KindRule::sideTables() const
{
    QStringList tables;
    for (const VoucherRule &v : vouchers)
        for (const LineRule &l : v.lines) {
            // Settlement rows carry no table name of their own; it is derived from the kind, so
            // RKD reads RKD_JS. Targets that need no side table leave `table` empty and are
            // skipped, and a table used by several lines is listed once.
            const QString t = l.target == Target::SettlementRows ? code + QStringLiteral("_JS") : l.table;
            if (!t.isEmpty() && !tables.contains(t))
                tables << t;
        }
    return tables;
}

namespace {

using S = Side;

// Column names are plain ASCII, so Latin-1 is enough here. Account names are Chinese and must go
// through `names`, which decodes UTF-8; Latin-1 would turn each of their bytes into a separate
// character.
QStringList cols(const char *a, const char *b = nullptr)
{
    QStringList c{QString::fromLatin1(a)};
    if (b)
        c << QString::fromLatin1(b);
    return c;
}

// The base of all the line helpers. Whatever is not set here keeps the LineRule defaults: stock
// columns BMBM and BMMC, no conditions, and XH 0 for the next free number.
LineRule line(Target t, Side s, QStringList amount = {})
{
    LineRule r;
    r.target = t;
    r.side = s;
    r.amount = std::move(amount);
    return r;
}
LineRule fixed(Side s, QStringList names, QStringList amount)
{
    LineRule r = line(Target::Fixed, s, std::move(amount));
    r.accounts = std::move(names);
    return r;
}
LineRule partner(Side s, const char *account, QStringList amount)
{
    LineRule r = line(Target::Partner, s, std::move(amount));
    r.accounts = {QString::fromUtf8(account)};
    return r;
}
LineRule stock(Side s, QStringList amount) { return line(Target::Stock, s, std::move(amount)); }
// The warehouse takes the department's place when the stock account is looked up, hence CKBM and
// CKMC as its columns. `lineDept` is false because such a line gets no BMBM.
LineRule warehouseStock(Side s)
{
    LineRule r = stock(s, cols("ZJE")).onDepartment(QStringLiteral("CKBM"), QStringLiteral("CKMC"), false);
    r.warehouse = true;
    return r;
}
LineRule vat(Side s, const char *third, QStringList amount)
{
    LineRule r = line(Target::Vat, s, std::move(amount));
    r.accounts = {QString::fromUtf8(third)};
    return r;
}
LineRule settlement(Side s) { return line(Target::SettlementRows, s); }
LineRule billLines(Side s, const QString &table, const char *amount)
{
    LineRule r = line(Target::BillLines, s);
    r.table = table;
    r.rowAmount = QString::fromLatin1(amount);
    return r;
}
LineRule headerAccount(Side s, const char *prefix, QStringList amount)
{
    LineRule r = line(Target::HeaderAccount, s, std::move(amount));
    r.prefix = QString::fromLatin1(prefix);
    return r;
}
QStringList names(const char *a, const char *b = nullptr)
{
    QStringList n{QString::fromUtf8(a)};
    if (b)
        n << QString::fromUtf8(b);
    return n;
}
LineRule discount(Side s, QStringList amount) { return fixed(s, names("财务费用", "现金折扣"), std::move(amount)); }
LineRule revenue(Side s, QStringList amount) { return fixed(s, names("主营业务收入", "商品销售收入"), std::move(amount)); }
LineRule cost(Side s, QStringList amount) { return fixed(s, names("主营业务成本"), std::move(amount)); }
LineRule pending(Side s) { return fixed(s, names("待处理财产损溢", "待处理流动资产损溢"), cols("ZJE")); }

Condition columnNotZero(const char *c) { return {Condition::ColumnNotZero, QString::fromLatin1(c), 0}; }
Condition flagSet(const char *c) { return {Condition::FlagSet, QString::fromLatin1(c), 0}; }
Condition flagNotSet(const char *c) { return {Condition::FlagNotSet, QString::fromLatin1(c), 0}; }
Condition columnIs(const char *c, int v) { return {Condition::ColumnIs, QString::fromLatin1(c), v}; }

const QString kWord = QStringLiteral("记帐");
const QString kReceipt = QStringLiteral("收");
const QString kPayment = QStringLiteral("付");
const QString kTransfer = QStringLiteral("转");

// The usual shape: a single voucher with no id suffix and no condition of its own. The braces fill
// KindRule and VoucherRule by position, so reordering the fields in the header changes what is set
// here.
KindRule kind(const char *code, const QString &word, QList<LineRule> lines)
{
    return KindRule{QString::fromLatin1(code), word, {}, false, {VoucherRule{{}, {}, std::move(lines)}}};
}

// Revenue and cost vouchers of the sales-type kinds.
KindRule salesKind(const char *code, QList<LineRule> revenueLines, QList<LineRule> costLines)
{
    // `true` is wholeDay: bills of these kinds count up to the end of the generation day, not just
    // to its midnight.
    KindRule k{QString::fromLatin1(code), kWord, {}, true, {}};
    k.vouchers << VoucherRule{QStringLiteral("-1"), {}, std::move(revenueLines)};
    // The condition stands on the whole voucher, so the cost lines need none of their own. A bill
    // with ZCB 0 gets only the "-1" voucher.
    k.vouchers << VoucherRule{QStringLiteral("-2"), {columnNotZero("ZCB")}, std::move(costLines)};
    return k;
}

// List order matters within a kind: lines without `at` take the next number in the order written
// here.
QList<KindRule> build()
{
    // The part left open on the partner's account is YJS less XJS. With YJS 100 and XJS 30 the
    // partner line is 70, and the settlement rows account for the other 30.
    const QStringList open = cols("YJS", "XJS");
    // Goes with `open`: with XJS 0 nothing was settled on the bill, the partner line carries the
    // full YJS and the settlement rows are left out.
    const Condition settledOnBill = columnNotZero("XJS");
    QList<KindRule> r;

    // Purchase and stock bills.
    r << kind("DHD", kPayment, {partner(S::Debit, "预付账款", cols("YJS")), settlement(S::Credit)});
    r << kind("RKD", kWord,
              {stock(S::Debit, cols("ZJE")).ifNotZero(), vat(S::Debit, "进项税额", cols("ZSE")).ifNotZero(),
               partner(S::Credit, "应付账款", open).ifNotZero(), settlement(S::Credit).when(settledOnBill),
               discount(S::Credit, cols("TJE")).ifNotZero()});
    r << kind("THD", kWord,
              {partner(S::Debit, "应收账款", open).ifNotZero(), settlement(S::Debit).when(settledOnBill),
               discount(S::Debit, cols("TJE")).ifNotZero(), stock(S::Credit, cols("ZJE")).ifNotZero(),
               vat(S::Credit, "进项税额", cols("ZSE")).ifNotZero()});
    r << kind("LYD", kWord,
              {cost(S::Debit, cols("ZJE")).when(columnNotZero("ZJE")), warehouseStock(S::Credit).when(columnNotZero("ZJE"))});
    r << kind("TKD", kWord,
              {warehouseStock(S::Debit).when(columnNotZero("ZJE")), cost(S::Credit, cols("ZJE")).when(columnNotZero("ZJE"))});
    {
        KindRule dbd = kind("DBD", kWord,
                            {stock(S::Debit, cols("ZJE")).onDepartment(QStringLiteral("DRBMBM"), QStringLiteral("DRBMMC"), true).ifNotZero(),
                             stock(S::Credit, cols("ZCB")).onDepartment(QStringLiteral("DCBMBM"), QStringLiteral("DCBMMC"), true).ifNotZero(),
                             fixed(S::Credit, names("主营业务收入", "商品调拨收入"), cols("ZCE")).ifNotZero()});
        // Index 2 is the third line of the list above, the 商品调拨收入 one, and has to follow it if
        // lines are added or moved. The field is set directly because onDepartment would also
        // change the stock columns. The voucher balances when ZJE equals ZCB plus ZCE, for example
        // 120 = 100 + 20.
        dbd.vouchers[0].lines[2].departmentColumn = QStringLiteral("DCBMBM");
        dbd.condition = QStringLiteral("and QR='T' ");
        r << dbd;
    }
    r << kind("BSD", kWord, {pending(S::Debit).at(1), stock(S::Credit, cols("ZJE")).at(2)});
    r << kind("BYD", kWord, {stock(S::Debit, cols("ZJE")).at(1), pending(S::Credit).at(2)});
    r << kind("LLD", kWord, {fixed(S::Debit, names("生产成本"), cols("ZJE")).at(1), fixed(S::Credit, names("原材料"), cols("ZJE")).at(2)});
    // The counter-entry of a stocktaking takes the other side: its amount is 0 less the difference.
    r << kind("PDD", kWord, {stock(S::BySign, cols("ZJE")).at(1), fixed(S::BySign, names("待处理财产损溢", "待处理流动资产损溢"), cols("0", "ZJE")).at(2)});
    r << kind("TZD", kWord, {cost(S::Debit, cols("ZJE")).at(1), stock(S::Credit, cols("ZJE")).at(2)});
    {
        LineRule fee = fixed(S::Credit, names("其它应付款", "组装费用"), cols("FY")).at(1);
        fee.fullName = QStringLiteral("其它应付款－组装费用");
        // The fee is listed last but carries XH 1, so the credit line comes before the stock debit
        // in the voucher.
        r << kind("ASS", kWord, {stock(S::Debit, cols("FY")).at(2), fee});
    }

    // Sales, retail and settlement bills.
    r << kind("XDD", kReceipt, {settlement(S::Debit), partner(S::Credit, "预收账款", cols("YJS"))});
    // XTD below is the same pair of vouchers with the sides exchanged, except that the partner's
    // open part goes to 应付账款 instead of 应收账款.
    r << salesKind("XSD",
                   {partner(S::Debit, "应收账款", open).ifNotZero(), settlement(S::Debit).when(settledOnBill),
                    discount(S::Debit, cols("TJE")).ifNotZero(), revenue(S::Credit, cols("ZJE")).ifNotZero(),
                    vat(S::Credit, "销项税额", cols("ZSE")).ifNotZero()},
                   {cost(S::Debit, cols("ZCB")).at(1), stock(S::Credit, cols("ZCB")).at(2)});
    r << salesKind("XTD",
                   {revenue(S::Debit, cols("ZJE")).ifNotZero(), vat(S::Debit, "销项税额", cols("ZSE")).ifNotZero(),
                    partner(S::Credit, "应付账款", open).ifNotZero(), settlement(S::Credit).when(settledOnBill),
                    discount(S::Credit, cols("TJE")).ifNotZero()},
                   {stock(S::Debit, cols("ZCB")).at(1), cost(S::Credit, cols("ZCB")).at(2)});
    r << salesKind("WXD",
                   {partner(S::Debit, "应收账款", open).ifNotZero(), settlement(S::Debit).when(settledOnBill),
                    discount(S::Debit, cols("TJE")).ifNotZero(), revenue(S::Credit, cols("ZJE")).ifNotZero()},
                   {cost(S::Debit, cols("ZCB")).at(1), stock(S::Credit, cols("ZCB")).at(2)});
    // As `open`, but starting from ZJE: ZJE 80 with XJS 80 leaves 0, and ifNotZero then drops the
    // partner line.
    const QStringList unsettled = cols("ZJE", "XJS");
    {
        LineRule byLines = line(Target::StockByLines, S::Credit);
        byLines.table = QStringLiteral("GBD_MX");
        // The department comes from each group of GBD_MX lines, so one bill can yield several
        // stock credits.
        byLines.departmentColumn = QStringLiteral("BMBM");
        r << kind("GBD", kReceipt,
                  {partner(S::Debit, "应收账款", unsettled).ifNotZero(), settlement(S::Debit).when(settledOnBill), byLines});
    }
    r << kind("GFD", kReceipt,
              {partner(S::Debit, "应收账款", unsettled).ifNotZero(), settlement(S::Debit).when(settledOnBill),
               revenue(S::Credit, cols("ZJE"))});
    for (const char *code : {"KBD", "KFD"})
        r << kind(code, kPayment,
                  {revenue(S::Debit, cols("ZJE")), partner(S::Credit, "应收账款", unsettled).ifNotZero(),
                   settlement(S::Credit).when(settledOnBill)});
    r << kind("CZD", kReceipt,
              {settlement(S::Debit), discount(S::Debit, cols("ZS")).ifNotZero(), partner(S::Credit, "预收账款", cols("HJ"))});
    // BJ decides where the money goes. When set, all of ZJE is credited to 预收账款; when not set, the
    // amount is split over YSE and YFE, each dropped when zero. FKD does the same with the sides
    // exchanged.
    r << kind("SKD", kReceipt,
              {settlement(S::Debit), discount(S::Debit, cols("TJE")).ifNotZero(),
               partner(S::Credit, "预收账款", cols("ZJE")).when(flagSet("BJ")),
               partner(S::Credit, "应收账款", cols("YSE")).when(flagNotSet("BJ")).ifNotZero(),
               partner(S::Credit, "预付账款", cols("YFE")).when(flagNotSet("BJ")).ifNotZero()});
    r << kind("FKD", kPayment,
              {partner(S::Debit, "预付账款", cols("ZJE")).when(flagSet("BJ")),
               partner(S::Debit, "应付账款", cols("YFE")).when(flagNotSet("BJ")).ifNotZero(),
               partner(S::Debit, "预收账款", cols("YSE")).when(flagNotSet("BJ")).ifNotZero(), settlement(S::Credit),
               discount(S::Credit, cols("TJE")).ifNotZero()});
    {
        // The lines form three pairs, one for each LX value. LX can equal only one of 0, 1 and 2,
        // so a bill uses a single pair and the repeated numbers 1 and 2 never meet in one voucher.
        // Both lines of a pair take ZJE, which keeps the voucher balanced.
        KindRule hxd = kind("HXD", kTransfer,
                            {partner(S::Debit, "预收账款", cols("ZJE")).when(columnIs("LX", 0)).at(1),
                             partner(S::Credit, "应收账款", cols("ZJE")).when(columnIs("LX", 0)).at(2),
                             partner(S::Credit, "预付账款", cols("ZJE")).when(columnIs("LX", 1)).at(1),
                             partner(S::Debit, "应付账款", cols("ZJE")).when(columnIs("LX", 1)).at(2),
                             partner(S::Credit, "应收账款", cols("ZJE")).when(columnIs("LX", 2)).at(1),
                             partner(S::Debit, "应付账款", cols("ZJE")).when(columnIs("LX", 2)).at(2)});
        // LX is compared as text. Bills from '3' upwards are kept out, as no line above covers
        // them.
        hxd.condition = QStringLiteral("and LX<'3' ");
        r << hxd;
    }
    r << kind("SRD", kReceipt,
              {partner(S::Debit, "应收账款", unsettled).ifNotZero(), settlement(S::Debit).when(settledOnBill),
               billLines(S::Credit, QStringLiteral("SRD_MX"), "JE")});
    r << kind("ZCD", kPayment,
              {billLines(S::Debit, QStringLiteral("ZCD_MX"), "JE"), partner(S::Credit, "应付账款", unsettled).ifNotZero(),
               settlement(S::Credit).when(settledOnBill)});
    // Both accounts stand in the header under the same column names, told apart by prefix. TXD
    // below uses an empty prefix, meaning the columns bear their plain names.
    r << kind("ZZD", kTransfer, {headerAccount(S::Debit, "ZR_", cols("JE")).at(1), headerAccount(S::Credit, "ZC_", cols("JE")).at(2)});
    r << kind("FSD", kPayment, {billLines(S::Debit, QStringLiteral("FSD_MX"), "DTX"), settlement(S::Credit)});
    r << kind("TXD", kWord, {headerAccount(S::Debit, "", cols("ZJE")).at(1), billLines(S::Credit, QStringLiteral("TXD_MX"), "XTX")});
    return r;
}

} // namespace

const QList<KindRule> &Rules()
{
    // Built on the first call and kept until the program ends. The word constants above must be
    // initialised by then, so don't call this from another file's static initialiser.
    static const QList<KindRule> rules = build();
    return rules;
}

// The pointer leads into the static list of Rules, so it stays valid for the whole run and must
// not be deleted.
const KindRule *Find(const QString &code)
{
    for (const KindRule &k : Rules())
        if (k.code == code)
            return &k;
    return nullptr;
}

} // namespace VoucherRules
