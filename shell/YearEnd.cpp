/*
 * Closes a business year: CarryForward turns its closing figures into opening bills dated 1
 * January of the next year, and Clear deletes old data afterwards. The build methods read the
 * database and collect header and line rows in m_held; write then inserts them in one transaction.
 * Bill numbers are the exception, as takeNumber stores them while the rows are still being built.
 * carriedSections recognises an earlier run by bill date and summary. Clear must come after a
 * successful CarryForward, because it deletes the older opening bills that the build methods read.
 */
#include "YearEnd.h"

#include "BillNumbers.h"
#include "CodeLookups.h"
#include "Rounding.h"
#include "DataClearing.h"

#include <QHash>
#include <QSet>

namespace {

const QString kHint = QStringLiteral("提示：");
const QString kTrue = QStringLiteral("T");

/// The year typed, or 0 when the box holds no usable year.
int yearOf(const QString &text)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    // Empty text or letters leave ok false and give 0. 9999 is left out because the next year,
    // 10000, would not fit the four digits of yearStart.
    return ok && year >= 1 && year < 9999 ? year : 0;
}

// Gives the first moment of a year: 2024 becomes "2024-01-01 00:00:00". Two successive starts,
// compared with >= and <, cover a whole year including the times on 31 December.
QString yearStart(int year) { return QStringLiteral("%1-01-01 00:00:00").arg(year, 4, 10, QLatin1Char('0')); }

/// Amounts go into columns of two decimals; SQLite keeps what it is given, so round here.
QVariant amount(double value) { return DMForm::RoundMoney({}, value); }
// An amount that rounds to zero, such as 0.004, becomes null, so the opening account bill holds no
// zero there.
QVariant amountOrNull(double value)
{
    const double rounded = DMForm::RoundMoney({}, value);
    return rounded == 0 ? QVariant() : QVariant(rounded);
}

/// The bill kinds whose open amounts become opening items, with the item kind and due date.
struct OpenKind {
    const char *table, *billName, *itemKind, *dueColumn;
    bool flagged; ///< only bills whose BJ is 'T'
};
// A return turns the direction round: an open purchase is 应付账款, an open purchase return 应收账款, and
// sales are the other way about. A null due column leaves JSQZ null.
constexpr OpenKind kOpenKinds[] = {
    {"DHD_ZB", "采购订单", "预付账款", nullptr, false}, {"RKD_ZB", "采购入库单", "应付账款", "FKQZ", false},
    {"THD_ZB", "采购退货单", "应收账款", "SKQZ", false}, {"XDD_ZB", "销售订货单", "预收账款", nullptr, false},
    {"XSD_ZB", "销售出库单", "应收账款", "SKQZ", false}, {"XTD_ZB", "销售退货单", "应付账款", "FKQZ", false},
    {"SKD_ZB", "收款单", "预收账款", nullptr, true},     {"FKD_ZB", "付款单", "预付账款", nullptr, true},
    {"SRD_ZB", "收入单", "应收账款", nullptr, false},    {"ZCD_ZB", "支出单", "应付账款", nullptr, false},
};

/// The member totals rebuilt from the partners: summary, the partner column that selects the
/// rows, item kind, and the columns that become YJS and EJS (WJS is the selecting column).
struct MemberTotal {
    const char *summary, *column, *itemKind, *issued, *settled;
};
constexpr MemberTotal kMemberTotals[] = {
    {"年初结转-累计消费", "LJXF", "累计消费", nullptr, nullptr},
    {"年初结转-会员充值", "CARD_YE", "会员充值", "CARD_CZ", "CARD_XF"},
    {"年初结转-会员积分", "SYJF", "会员积分", "LJJF", "DXJF"},
};

/// How a section's bills are known again: the header table and the summaries of its bills, and
/// the caption of its button.
struct CarriedMark {
    YearEnd::Section section;
    const char *table, *caption;
    const char *summaries[3]; ///< unused places null
};
// Open items and member totals share QCWLD_ZB, so only the summary tells them apart. The texts
// must equal those the build methods pass to header; if one is changed alone, a section already
// carried is no longer recognised. Period has no entry because it writes no bill.
const CarriedMark kCarriedMarks[] = {
    {YearEnd::Section::Stock, "QCKCD_ZB", "库存结存", {"年初结转"}},
    {YearEnd::Section::AccountBalances, "QCKMD_ZB", "科目余额结转", {"年初结转"}},
    {YearEnd::Section::OpenItems, "QCWLD_ZB", "应收应付结转", {"年初结转-应收应付"}},
    {YearEnd::Section::MemberTotals, "QCWLD_ZB", "往来余额结转", {"年初结转-累计消费", "年初结转-会员充值", "年初结转-会员积分"}},
};

/// The tables of the held bills, in the order they are written.
const QStringList &billTables()
{
    // Each header table stands before its lines, so the header is in the database when its lines
    // are inserted.
    static const QStringList t{QStringLiteral("QCKCD_ZB"), QStringLiteral("QCKCD_MX"), QStringLiteral("QCKMD_ZB"),
                               QStringLiteral("QCKMD_MX"), QStringLiteral("QCWLD_ZB"), QStringLiteral("QCWLD_MX")};
    return t;
}

/// One line of the opening account bill while it is built.
struct AccountLine {
    // The keys of values are the column names of the insert. The two sides stay apart until all
    // sums are in, because the opening balance and the year's movements are both added to them.
    QVariantMap values;
    double debit = 0, credit = 0;
    QString text(const char *field) const { return values.value(QString::fromLatin1(field)).toString(); }
};

} // namespace

YearEnd::YearEnd(TFormDM &dm) : m_dm(dm) {}

int YearEnd::DefaultYear(const QDate &workDate) { return (workDate.isValid() ? workDate : QDate::currentDate()).year() - 1; }

QStringList YearEnd::writtenBills(const QString &kind) const { return m_numbers.value(kind); }

void YearEnd::pump() const
{
    // Called between the steps of a run, while the bills are still only in memory, and not inside
    // the transaction of write. Without a callback it does nothing.
    if (m_pump)
        m_pump();
}

YearEnd::Held &YearEnd::held(const QString &table)
{
    for (Held &h : m_held)
        if (h.table == table)
            return h;
    m_held.push_back({table, {}});
    return m_held.back();
}

QString YearEnd::takeNumber(const QString &kind)
{
    // Stored at once, outside the final transaction: a failed run leaves the numbers used.
    const QString number = DMForm::CommitBillNumber(m_dm.MainConnection, kind, DMForm::NextBillNumber(kind));
    m_numbers[kind] << number;
    return number;
}

QVariantMap YearEnd::header(const QString &kind, const QString &summary)
{
    const QString name = m_dm.SessionOperator.Name;
    // The operator stands as both ZDR and SHR, and SH is 'T', so the bill counts as audited at
    // once. The next closing depends on that: buildAccountBalances and buildOpenItems read only
    // opening bills with SH='T'.
    return {{QStringLiteral("ID"), takeNumber(kind)}, {QStringLiteral("RQ"), m_billDate},
            {QStringLiteral("ZDR"), name},            {QStringLiteral("SHR"), name},
            {QStringLiteral("ZY"), summary},          {QStringLiteral("SH"), kTrue}};
}

bool YearEnd::CarryForward(const QString &yearText, Section mode)
{
    Prompter &p = m_dm.prompter();
    const int year = yearOf(yearText);
    if (year == 0) {
        p.warn(QStringLiteral("请先填写[结转数据所属年度]!"), kHint);
        return false;
    }
    if (!p.askYesNo(QStringLiteral("为确保数据安全，在结转前应先备份[") + QString::number(year)
                        + QStringLiteral("]年帐套，您确信已经备份了吗？"),
                    QStringLiteral("提示"), PromptButton::No))
        return false;

    // These three are set before the first check, since header and carriedSections use the bill
    // date and write repeats the check with m_mode. Closing 2024 gives a bill date of 2025-01-01
    // 00:00.
    m_year = year;
    m_mode = mode;
    m_billDate = QDateTime(QDate(year + 1, 1, 1), QTime(0, 0));
    m_held.clear();
    m_numbers.clear();
    // All the entries are made here, so that later calls of held only find them. The build methods
    // keep references to entries while they work, and adding another entry could invalidate those.
    for (const QString &t : billTables())
        held(t);
    const auto runs = [mode](Section s) { return mode == Section::All || mode == s; };
    try {
        // A section carried twice would open the year with its stock, balances and open items
        // twice, and the open items could be settled twice: refused before any number is taken.
        const QString carried = refusedAsCarried(mode);
        if (!carried.isEmpty()) {
            p.warn(carried, kHint);
            return false;
        }
        if (runs(Section::Stock)) {
            buildStock();
            pump();
        }
        if (runs(Section::AccountBalances)) {
            buildAccountBalances();
            pump();
        }
        if (runs(Section::OpenItems)) {
            buildOpenItems();
            pump();
        }
        if (runs(Section::MemberTotals)) {
            buildMemberTotals();
            pump();
        }
        // No row of the new bills is in the database before this call, so an error in a build
        // method leaves no partial bill behind. With mode Period nothing is held and only the
        // period changes.
        write(runs(Section::Period));
    } catch (const Db::Error &e) {
        m_held.clear();
        p.warn(QStringLiteral("帐套结转失败！原因：") + e.message(), kHint);
        return false;
    } catch (const std::exception &e) {
        m_held.clear();
        // write reports a section that was carried meanwhile as a std::runtime_error. Its text
        // comes from toStdString and is therefore UTF-8.
        p.warn(QStringLiteral("帐套结转失败！原因：") + QString::fromUtf8(e.what()), kHint);
        return false;
    }
    m_held.clear();
    p.inform(QStringLiteral("帐套结转成功！"), kHint);
    return true;
}

void YearEnd::buildStock()
{
    Db::Connection &db = m_dm.MainConnection;
    RowSetModel departments;
    DMForm::OpenDepartments(departments, true, true);
    Held &headers = held(QStringLiteral("QCKCD_ZB"));
    Held &lines = held(QStringLiteral("QCKCD_MX"));
    for (int d = 0; d < departments.rowCount(); ++d) {
        const QString code = departments.value(d, QStringLiteral("BM")).toString();
        // A stock row is left out only when quantity and value are both zero, so a value remaining
        // on a quantity of zero is still carried.
        const Db::Rows stock = db.select(
            QStringLiteral("select K.*,Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,Y.CB_FLAG from KC_KCDTB K,BM_YP Y where K.YPBM=Y.BM "
                           "and K.BMBM=? and (K.KCJE<>0 or K.KYSL<>0) order by K.CKBM,K.YPBM,K.SCPH"),
            {code});
        pump();
        // Skipped before header is called, so a department without stock uses up no bill number.
        if (stock.empty())
            continue;
        QVariantMap head = header(QStringLiteral("QCKCD"), QStringLiteral("年初结转"));
        head.insert(QStringLiteral("BMBM"), code);
        head.insert(QStringLiteral("BMMC"), departments.value(d, QStringLiteral("MZ")));
        const QVariant id = head.value(QStringLiteral("ID"));
        double quantity = 0, value = 0;
        int xh = 0;
        for (const Db::Row &s : stock) {
            QVariantMap line{{QStringLiteral("ID"), id}, {QStringLiteral("XH"), ++xh}};
            const std::pair<const char *, const char *> copied[] = {
                {"YPBM", "BM"},     {"YPMC", "MC"},     {"YPGG", "GG"},     {"JXMC", "JXMC"}, {"SCCJ", "SCCJ"},
                {"JLDW", "JLDW"},   {"CB", "CB_FLAG"},  {"SCPH", "SCPH"},   {"SCRQ", "SCRQ"}, {"YXQX", "YXQX"},
                {"YXQZ", "YXQZ"},   {"CKBM", "CKBM"},   {"CKMC", "CKMC"}};
            for (const auto &[to, from] : copied)
                line.insert(QString::fromLatin1(to), s.value(QString::fromLatin1(from)));
            line.insert(QStringLiteral("JCSL"), amount(s.number(QStringLiteral("JCSL"))));
            line.insert(QStringLiteral("JRSL"), amount(s.number(QStringLiteral("JRSL"))));
            line.insert(QStringLiteral("SL"), amount(s.number(QStringLiteral("KCSL"))));
            line.insert(QStringLiteral("DJ"), amount(s.number(QStringLiteral("CBJJ"))));
            line.insert(QStringLiteral("JE"), amount(s.number(QStringLiteral("KCJE"))));
            quantity += s.number(QStringLiteral("KCSL"));
            value += s.number(QStringLiteral("KCJE"));
            lines.rows.push_back(line);
        }
        head.insert(QStringLiteral("ZSL"), amount(quantity));
        head.insert(QStringLiteral("ZJE"), amount(value));
        headers.rows.push_back(head);
    }
}

void YearEnd::buildAccountBalances()
{
    Db::Connection &db = m_dm.MainConnection;
    const Db::Params year{yearStart(m_year), yearStart(m_year + 1)};
    // Gives one row for each combination of the three account codes, KMQC and the detail codes,
    // with both sides summed. The join to BM_KM leaves out voucher lines whose KM1BM is not in the
    // chart.
    const Db::Rows sums = db.select(
        QStringLiteral("select M.KM1BM,M.KM2BM,M.KM3BM,M.KMQC,M.DWBM,M.BMBM,M.YGBM,sum(M.JFJE) as JFJE,sum(M.DFJE) as DFJE "
                       "from JZPZ_ZB Z,JZPZ_MX M,BM_KM B where Z.ID=M.ID and M.KM1BM=B.BM and Z.RQ>=? and Z.RQ<? "
                       "and Z.SH='T' group by M.KM1BM,M.KM2BM,M.KM3BM,M.KMQC,M.DWBM,M.BMBM,M.YGBM "
                       "order by M.KM1BM,M.KM2BM,M.KM3BM,M.KMQC,M.DWBM,M.BMBM,M.YGBM"),
        year);

    // The chart with the year's audited opening bill merged in: every account's balance YE in
    // its own direction, and the bill's sub-accounts as rows of their own.
    RowSetModel tree;
    DMForm::LoadAccountTree(tree,
                            QStringLiteral("select ID,BM,MC,FL,CC,FX,FZ_DW,FZ_BM,FZ_YG,0 as NC_JF,0 as NC_DF,0 as LJ_JF,"
                                           "0 as LJ_DF,0 as NC,0 as YE from BM_KM order by ID"),
                            {}, QStringLiteral("fc"), QString::number(m_year));
    // Tells the chart's own accounts from the sub-accounts that the merge adds as rows, because
    // the FZ_ columns are read differently for the two.
    QSet<QString> chart;
    for (const Db::Row &r : db.select(QStringLiteral("select ID from BM_KM")))
        chart.insert(r.text(QStringLiteral("ID")));
    // The merge passes over the class lines, which hold the sums of their accounts; their
    // balance comes from the bill's class lines, or the new bill's classes would hold only the
    // year's movements.
    QHash<QString, double> classBalance;
    for (const Db::Row &r :
         db.select(QStringLiteral("select M.KMID,M.FX,M.YE_JF,M.YE_DF from QCKMD_ZB Z,QCKMD_MX M where Z.ID=M.ID "
                                  "and Z.RQ>=? and Z.RQ<? and Z.SH='T' and M.FL='*'"),
                   year)) {
        // The balance is signed by the direction of the line: with YE_JF 20 and YE_DF 100, a line
        // marked 借 gives -80 and any other gives 80.
        const double jf = r.number(QStringLiteral("YE_JF")), df = r.number(QStringLiteral("YE_DF"));
        classBalance[r.text(QStringLiteral("KMID"))] += r.text(QStringLiteral("FX")) == QStringLiteral("借") ? jf - df : df - jf;
    }

    std::vector<AccountLine> lines;
    QHash<QString, int> byCode; // KMBM without regard to case, the first line of a code
    // Lines are kept by index and not by pointer, because subLine appends to the vector and may
    // move its elements.
    const auto index = [&](int i) {
        const QString code = lines[size_t(i)].text("KMBM").toUpper();
        if (!byCode.contains(code))
            byCode.insert(code, i);
    };
    bool anyBalance = false;
    for (int r = 0; r < tree.rowCount(); ++r) {
        const auto field = [&](const char *f) { return tree.value(r, QString::fromLatin1(f)); };
        const QString id = field("ID").toString();
        AccountLine line;
        line.values = {{QStringLiteral("FX"), field("FX")}, {QStringLiteral("FL"), field("FL")},
                       {QStringLiteral("KMID"), id},        {QStringLiteral("KMBM"), field("BM")},
                       {QStringLiteral("KMMC"), field("MC")}};
        if (chart.contains(id)) {
            // The last flag set wins, so an account with both FZ_DW and FZ_YG gets YGBM. The kind
            // is the name of a column in the sums, which is how the detail code is fetched further
            // down.
            QString kind;
            if (field("FZ_DW").toString() == kTrue)
                kind = QStringLiteral("DWBM");
            if (field("FZ_BM").toString() == kTrue)
                kind = QStringLiteral("BMBM");
            if (field("FZ_YG").toString() == kTrue)
                kind = QStringLiteral("YGBM");
            line.values.insert(QStringLiteral("FZHS"), kind);
        } else {
            // A sub-account of the bill: the merge put its item codes into the detail flags.
            line.values.insert(QStringLiteral("DWBM"), field("FZ_DW"));
            line.values.insert(QStringLiteral("BMBM"), field("FZ_BM"));
            line.values.insert(QStringLiteral("YGBM"), field("FZ_YG"));
        }
        const double balance = field("FL").toString() == QLatin1String("*") ? classBalance.value(id)
                                                                            : field("YE").toDouble();
        // Rounded before the test, so that a remainder of floating-point arithmetic does not count
        // as a balance.
        anyBalance = anyBalance || DMForm::RoundMoney({}, balance) != 0;
        (line.text("FX") == QStringLiteral("借") ? line.debit : line.credit) = balance;
        lines.push_back(line);
        index(int(lines.size()) - 1);
    }
    // No voucher and no balance: nothing to carry. A year with balances but no voucher still
    // carries them, or the clearing would leave the new year without them.
    if (sums.empty() && !anyBalance)
        return;

    // Gives -1 for an empty or unknown code. Index 0 is a valid line, so the callers test for >=
    // 0.
    const auto find = [&](const QString &code) { return code.isEmpty() ? -1 : byCode.value(code.toUpper(), -1); };
    const QStringList detailColumns{QStringLiteral("DWBM"), QStringLiteral("BMBM"), QStringLiteral("YGBM")};
    for (const Db::Row &s : sums) {
        const double jf = s.number(QStringLiteral("JFJE")), df = s.number(QStringLiteral("DFJE"));
        const auto add = [&](int i) {
            lines[size_t(i)].debit += jf;
            lines[size_t(i)].credit += df;
        };
        // Makes the line of a detail code that has no line yet; with no opening balance to start
        // from, it begins with this sum. KMID joins parent and code, so "12" and "K01" give
        // "12,K01". The line is indexed at once, so later sums with that code are added to it
        // instead of making another.
        const auto subLine = [&](const QVariantMap &parent, const QString &code, const QString &indent,
                                 const QString &detail) {
            AccountLine line;
            line.values = {{QStringLiteral("KMID"), parent.value(QStringLiteral("KMID")).toString() + QLatin1Char(',') + code},
                           {QStringLiteral("KMBM"), code},
                           {QStringLiteral("KMMC"), indent + s.text(QStringLiteral("KMQC"))},
                           {QStringLiteral("FX"), parent.value(QStringLiteral("FX"))},
                           // Under its account, as the opening account bill keeps its sub-accounts.
                           {QStringLiteral("FL"), parent.value(QStringLiteral("KMID"))},
                           {detail, s.value(detail)}};
            line.debit = jf;
            line.credit = df;
            lines.push_back(line);
            index(int(lines.size()) - 1);
        };
        const QString km1 = s.text(QStringLiteral("KM1BM")).trimmed();
        const QString km2 = s.text(QStringLiteral("KM2BM")).trimmed();
        const QString km3 = s.text(QStringLiteral("KM3BM")).trimmed();
        // a1 and a2 name the detail column that the second and third code stand for, and stay
        // empty when the account above has none. remembered is the parent for a new sub-line, and
        // is a copy because appending to lines may move the original.
        QString a1, a2;
        QVariantMap remembered;

        // The class line is found by the first character of the account code: 1001 also adds to
        // class 1. The test of FL keeps out an ordinary account that has a one-character code.
        if (const int c = find(km1.left(1)); c >= 0 && lines[size_t(c)].text("FL") == QLatin1String("*"))
            add(c);
        if (const int l1 = find(km1); l1 >= 0) {
            add(l1);
            a1 = lines[size_t(l1)].text("FZHS");
            remembered = lines[size_t(l1)].values;
        }
        if (!detailColumns.contains(a1))
            a1.clear();
        if (km2.isEmpty())
            continue;
        // With a detail kind on the first account, the second code is a detail code, and its line
        // receives the code or is created. Without one it is looked up as an account, whose own
        // FZHS then decides how the third code is read. For example, account 1122 with DWBM and
        // second code K01 adds the sum to class 1, to 1122 and to K01.
        if (const int l2 = find(km2); l2 >= 0) {
            add(l2);
            if (!a1.isEmpty()) {
                lines[size_t(l2)].values.insert(a1, s.value(a1));
            } else {
                a2 = lines[size_t(l2)].text("FZHS");
                remembered = lines[size_t(l2)].values;
            }
        } else if (!a1.isEmpty() && !remembered.isEmpty()) {
            subLine(remembered, km2, QStringLiteral("  "), a1);
        }
        if (!detailColumns.contains(a2))
            a2.clear();
        if (km3.isEmpty())
            continue;
        if (const int l3 = find(km3); l3 >= 0) {
            add(l3);
            if (!a2.isEmpty())
                lines[size_t(l3)].values.insert(a2, s.value(a2));
        } else if (!a2.isEmpty()) {
            subLine(remembered, km3, QStringLiteral("    "), a2);
        }
    }

    // The number is taken only here, after the early return, so a year with nothing to carry uses
    // none.
    const QVariantMap head = header(QStringLiteral("QCKMD"), QStringLiteral("年初结转"));
    held(QStringLiteral("QCKMD_ZB")).rows.push_back(head);
    Held &out = held(QStringLiteral("QCKMD_MX"));
    for (AccountLine &line : lines) {
        // Each line nets to its balance in its own direction.
        const double net = DMForm::RoundMoney({}, line.debit - line.credit);
        const bool debit = line.text("FX") == QStringLiteral("借");
        // An account with direction 贷, an opening balance of 100 and movements of 30 debit and 50
        // credit has debit 30 and credit 150. The net is -120, so NC_DF and YE_DF both get 120. A
        // balance against the account's direction stays on the same side as a negative amount.
        const QVariant own = amountOrNull(debit ? net : -net);
        line.values.insert(QStringLiteral("ID"), head.value(QStringLiteral("ID")));
        line.values.insert(debit ? QStringLiteral("NC_JF") : QStringLiteral("NC_DF"), own);
        line.values.insert(debit ? QStringLiteral("YE_JF") : QStringLiteral("YE_DF"), own);
        out.rows.push_back(line.values);
    }
}

void YearEnd::buildOpenItems()
{
    Db::Connection &db = m_dm.MainConnection;
    // Written even when no item is open, and the header alone then marks the section as carried.
    const QVariantMap head = header(QStringLiteral("QCWLD"), QStringLiteral("年初结转-应收应付"));
    held(QStringLiteral("QCWLD_ZB")).rows.push_back(head);
    const QVariant id = head.value(QStringLiteral("ID"));
    Held &lines = held(QStringLiteral("QCWLD_MX"));
    const Db::Params year{yearStart(m_year), yearStart(m_year + 1)};
    // Counts on through all bill kinds and the carried items, because they become lines of one
    // bill.
    int xh = 0;
    for (const OpenKind &k : kOpenKinds) {
        const QString sql = QStringLiteral("select * from ") + QString::fromLatin1(k.table)
                            + QStringLiteral(" where RQ>=? and RQ<? and WJS<>0")
                            + (k.flagged ? QStringLiteral(" and BJ='T'") : QString())
                            + QStringLiteral(" and SH='T' order by ID");
        for (const Db::Row &b : db.select(sql, year)) {
            // YJS and WJS both take the amount still open, so what was settled in the old year no
            // longer shows: a bill of 1000 with WJS 300 starts with 300 in each. DJID and DJRQ
            // still point to the original bill.
            QVariantMap line{{QStringLiteral("ID"), id},
                             {QStringLiteral("XH"), ++xh},
                             {QStringLiteral("DJLX"), QString::fromUtf8(k.billName)},
                             {QStringLiteral("KXLX"), QString::fromUtf8(k.itemKind)},
                             {QStringLiteral("DJID"), b.value(QStringLiteral("ID"))},
                             {QStringLiteral("DJRQ"), b.value(QStringLiteral("RQ"))},
                             {QStringLiteral("JSQZ"), k.dueColumn ? b.value(QString::fromLatin1(k.dueColumn)) : QVariant()},
                             {QStringLiteral("YJS"), amount(b.number(QStringLiteral("WJS")))},
                             {QStringLiteral("WJS"), amount(b.number(QStringLiteral("WJS")))}};
            for (const char *f : {"DWBM", "DWMC", "BMBM", "BMMC", "JBRMC", "ZDR", "SHR", "ZY", "BZ"})
                line.insert(QString::fromLatin1(f), b.value(QString::fromLatin1(f)));
            lines.rows.push_back(line);
        }
        pump();
    }
    // The items carried into the year that are still open go on; the member totals do not, they
    // are rebuilt from the partners.
    const Db::Rows carried = db.select(
        QStringLiteral("select * from QCWLD_MX where WJS<>0 and KXLX<>? and KXLX<>? and KXLX<>? and ID in "
                       "(select ID from QCWLD_ZB where RQ>=? and RQ<? and SH='T') order by ID,XH"),
        {QStringLiteral("累计消费"), QStringLiteral("会员充值"), QStringLiteral("会员积分"), year[0], year[1]});
    for (const Db::Row &c : carried) {
        QVariantMap line{{QStringLiteral("ID"), id}, {QStringLiteral("XH"), ++xh}};
        for (int i = 0; i < c.count(); ++i) {
            // The keys of the map are case-sensitive. Without upper case, a column returned as
            // "yjs" would stand beside the "YJS" set below, and the insert would name it twice.
            const QString name = c.columnName(i).toUpper();
            if (name != QLatin1String("ID") && name != QLatin1String("XH"))
                line.insert(name, c.value(i));
        }
        // The open rest becomes the new full amount: YJS 500, EJS 200 and WJS 300 go on as YJS
        // 300, EJS null and WJS 300.
        line.insert(QStringLiteral("YJS"), c.value(QStringLiteral("WJS")));
        line.insert(QStringLiteral("EJS"), QVariant());
        lines.rows.push_back(line);
    }
}

void YearEnd::buildMemberTotals()
{
    Db::Connection &db = m_dm.MainConnection;
    Held &headers = held(QStringLiteral("QCWLD_ZB"));
    Held &lines = held(QStringLiteral("QCWLD_MX"));
    for (const MemberTotal &t : kMemberTotals) {
        // Each total has a bill of its own, written even when no partner qualifies, so the summary
        // can mark the section as carried.
        const QVariantMap head = header(QStringLiteral("QCWLD"), QString::fromUtf8(t.summary));
        headers.rows.push_back(head);
        const QString column = QString::fromLatin1(t.column);
        // The column name comes from kMemberTotals. A partner whose total is zero, negative or
        // null gets no line, since a comparison with null is not true in SQL.
        const Db::Rows partners = db.select(QStringLiteral("select * from BM_WLDW where QY_FLAG='T' and ") + column
                                            + QStringLiteral(">0 order by BM"));
        int xh = 0;
        for (const Db::Row &p : partners) {
            QVariantMap line{{QStringLiteral("ID"), head.value(QStringLiteral("ID"))},
                             {QStringLiteral("XH"), ++xh},
                             {QStringLiteral("DWBM"), p.value(QStringLiteral("BM"))},
                             {QStringLiteral("DWMC"), p.value(QStringLiteral("MC"))},
                             {QStringLiteral("KXLX"), QString::fromUtf8(t.itemKind)},
                             {QStringLiteral("WJS"), amount(p.number(column))}};
            if (t.issued)
                line.insert(QStringLiteral("YJS"), amount(p.number(QString::fromLatin1(t.issued))));
            if (t.settled)
                line.insert(QStringLiteral("EJS"), amount(p.number(QString::fromLatin1(t.settled))));
            lines.rows.push_back(line);
        }
        pump();
    }
}

QStringList YearEnd::carriedSections(Section mode) const
{
    QStringList carried;
    for (const CarriedMark &m : kCarriedMarks) {
        if (mode != Section::All && mode != m.section)
            continue;
        // The range is the one day of the bill date: closing 2024 looks from 2025-01-01 up to but
        // not including 2025-01-02. Other opening bills of that day do not count, because their
        // summary has to match too. Each summary adds one parameter and one placeholder, which
        // keeps the two lists in step.
        Db::Params params{m_billDate, m_billDate.addDays(1)};
        QStringList marks;
        for (const char *summary : m.summaries) {
            if (!summary)
                break;
            params << QString::fromUtf8(summary);
            marks << QStringLiteral("?");
        }
        const int bills = m_dm.MainConnection
                              .scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(m.table)
                                          + QStringLiteral(" where RQ>=? and RQ<? and ZY in (") + marks.join(QLatin1Char(','))
                                          + QLatin1Char(')'),
                                      params)
                              .toInt();
        if (bills > 0)
            carried << QString::fromUtf8(m.caption);
    }
    return carried;
}

QString YearEnd::refusedAsCarried(Section mode) const
{
    // An empty result means the mode may run. Period matches no mark, so it is not refused.
    const QStringList carried = carriedSections(mode);
    if (carried.isEmpty())
        return {};
    return QStringLiteral("[") + QString::number(m_year) + QStringLiteral("]年的[") + carried.join(QStringLiteral("、"))
           + QStringLiteral("]已经结转过了，不能重复结转！");
}

void YearEnd::write(bool period)
{
    Db::Connection &db = m_dm.MainConnection;
    const Db::Dialect &dialect = db.dialect();
    // The second check, the inserts and the period change share one transaction, so bills and
    // period take effect together.
    Db::Transaction tx(db);
    // Checked again under the write: another run may have finished meanwhile.
    if (const QString carried = refusedAsCarried(m_mode); !carried.isEmpty())
        throw std::runtime_error(carried.toStdString());
    for (const QString &table : billTables()) {
        for (const QVariantMap &row : held(table).rows) {
            QStringList columns, marks;
            Db::Params values;
            // The statement is built for each row because rows of one table can have different
            // keys. One walk over the map keeps names, placeholders and values in the same order.
            // checkedIdent is applied because the keys of carried items are column names returned
            // by the database.
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                columns << dialect.checkedIdent(it.key());
                marks << QStringLiteral("?");
                values << it.value();
            }
            db.exec(QStringLiteral("insert into ") + table + QLatin1Char('(') + columns.join(QLatin1Char(','))
                        + QStringLiteral(") values(") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                    values);
        }
    }
    if (period)
        db.exec(QStringLiteral("update GG_XTBL set QYND=?,QYYF=1,DQYF=1"), {m_year + 1});
    tx.commit();
    if (period) {
        // The settings in memory follow only after the commit, so a failed write does not leave
        // the session in a period the database does not have.
        m_dm.GlobalSettings.QYND = m_year + 1;
        m_dm.GlobalSettings.QYYF = 1;
        m_dm.GlobalSettings.DQYF = 1;
    }
}

bool YearEnd::Clear(const QString &yearText)
{
    Prompter &p = m_dm.prompter();
    const int year = yearOf(yearText);
    if (year == 0) {
        p.warn(QStringLiteral("请先填写[结转数据所属年度]!"), kHint);
        return false;
    }
    if (!p.askYesNo(QStringLiteral("为确保数据安全，在清理") + QString::number(year)
                        + QStringLiteral("年数据前，请您确认已经结转成功，继续吗？"),
                    QStringLiteral("提示"), PromptButton::No))
        return false;

    Db::Connection &db = m_dm.MainConnection;
    const Db::Dialect &dialect = db.dialect();
    // One transaction: a failing statement leaves the year as it was, not half cleared.
    Db::Transaction tx(db);
    const Db::Rows tables = db.select(QStringLiteral("select TableName from GG_TB_ZB where IsEnd='T' order by ID"));
    for (const Db::Row &t : tables) {
        const QString table = DataClearing::CatalogueTable(dialect, t.text(QStringLiteral("TableName")));
        const QString upper = table.toUpper();
        // All three tables use the same condition, and a bill stays whole: with one line at WTX 50
        // and another at 0, both lines stay. Deleting from FSD_MX therefore does not change what
        // the subquery finds, and the order of the three in the catalogue does not matter.
        if (upper == QLatin1String("FSD_ZB") || upper == QLatin1String("FSD_MX") || upper == QLatin1String("FSD_JS"))
            // The deferred expenses with an amount left to amortise stay.
            db.exec(QStringLiteral("delete from ") + table
                    + QStringLiteral(" where ID not in (select ID from FSD_MX where WTX>0)"));
        else
            db.exec(QStringLiteral("delete from ") + table);
    }
    // Clearing 2024 gives "2025-01-01 00:00:00". RQ<? leaves out that moment itself, which is the
    // date of the opening bills CarryForward writes for the new year.
    const QString limit = yearStart(year + 1);
    for (const char *kind : {"QCKCD", "QCKMD", "QCWLD"}) {
        const QString k = QString::fromLatin1(kind);
        // The lines go first because they are found through their headers. With the headers gone,
        // the subquery would return nothing and the lines would remain.
        db.exec(QStringLiteral("delete from ") + k + QStringLiteral("_MX where ID in (select ID from ") + k
                    + QStringLiteral("_ZB where RQ<?)"),
                {limit});
        db.exec(QStringLiteral("delete from ") + k + QStringLiteral("_ZB where RQ<?"), {limit});
    }
    // Success is reported only after the commit. A Db::Error on the way passes on to the caller,
    // as nothing is caught here.
    tx.commit();
    p.inform(QStringLiteral("帐套清理成功！"), kHint);
    return true;
}
