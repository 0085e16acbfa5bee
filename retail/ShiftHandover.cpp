/*
 * Closes a cashier's shift and shows what belongs to it. ShiftTotals adds up the operator's
 * audited bills that carry no handover number yet, and ShiftHandover turns the sums into a new
 * handover bill when it is constructed. confirm() checks the successor's password, then stamps
 * those bills, moves the cash float and writes the handover in one transaction. After that
 * handOverSession() makes the successor the session's operator; before a successful confirm() it
 * does nothing. ShiftRecords, ShiftBills and ShiftDrugs are look-ups that fill a row set from past
 * handovers, the shift's bills and its drugs.
 */
#include "ShiftHandover.h"

#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "OperationLog.h"
#include "PasswordSignOff.h"
#include "PrintFormats.h"
#include "ReceiptPrinter.h"
#include "ReportPrintFormats.h"
#include "Prompter.h"
#include "Rights.h"
#include "Rounding.h"

#include <QFile>

#include <cmath>
#include <map>

namespace {

// Decodes UTF-8, so Chinese literals may be passed here as well as column names.
QString S(const char *text) { return QString::fromUtf8(text); }
Prompter &prompter() { return FormDM->prompter(); }
// The bills are matched by the operator's name in SHR and ZDR, while the employee table is matched
// by code. The two must not be mixed up in the queries below.
QString operatorName() { return FormDM->SessionOperator.Name; }

// Rounds to two places, halves away from zero. Sums of doubles gather tails, as 0.1 + 0.2 gives
// 0.30000000000000004, and this brings them back to 0.3.
double cents(double value) { return std::round(value * 100.0) / 100.0; }

DataField field(const QString &name, const QString &label, FieldKind kind, int size = 0, int width = 0)
{
    DataField f;
    f.name = name;
    f.label = label;
    f.kind = kind;
    f.size = size;
    f.displayWidth = width;
    // Amounts get a precision and a format with two decimals; fields of the other kinds keep the
    // defaults.
    if (kind == FieldKind::Bcd) {
        f.precision = 12;
        f.displayFormat = S("0.00");
    }
    return f;
}

// The columns of JBD_ZB the handover writes, in table order.
const QStringList kHeaderColumns = {
    S("ID"),   S("RQ"),   S("SJ"),   S("SH"),   S("JBR"),  S("GBR"),  S("BMBM"), S("BMMC"), S("SL1"),
    S("SL2"),  S("SL3"),  S("XJ1"),  S("XJ2"),  S("XJ3"),  S("YJS1"), S("EJS1"), S("WJS1"), S("TJE1"),
    S("ZZK1"), S("YJS2"), S("EJS2"), S("WJS2"), S("TJE2"), S("ZZK2"), S("CSJE"), S("YYJE"), S("QXJE"),
    S("BBYE"), S("BZ")};
// The order is tied to the array `sums` in build(), which is paired with this list by index. With
// the suffix 1 the names are the sales columns of the header, with 2 the returns columns.
const QStringList kSums = {S("YJS"), S("EJS"), S("WJS"), S("TJE"), S("ZZK")};

// Keeps the first three letters of the header table: XSD_ZB gives XSD_JS.
QString settlementTable(ShiftTotals::Kind kind) { return ShiftTotals::HeaderTable(kind).left(3) + S("_JS"); }

// Names, marks and values follow the same column list, so they cannot get out of step: ID and XH
// for JBD_MX give "insert into JBD_MX(ID,XH) values(?,?)". Table and column names go into the text
// as they are and come from constants in this file; the values are bound.
void insertRow(Db::Connection &db, const QString &table, const QStringList &columns, const RowSet &rows, int row)
{
    QStringList marks;
    Db::Params values;
    for (const QString &c : columns) {
        marks << S("?");
        values << rows.value(row, c);
    }
    db.exec(S("insert into ") + table + S("(") + columns.join(S(",")) + S(") values(") + marks.join(S(",")) + S(")"),
            values);
}

} // namespace

// ---- ShiftTotals ---------------------------------------------------------------------------------

QString ShiftTotals::HeaderTable(Kind kind)
{
    // The result must keep the three-letter prefix in front, because settlementTable() builds its
    // name from it.
    switch (kind) {
    case Sales:
        return S("XSD_ZB");
    case Returns:
        return S("XTD_ZB");
    case TopUps:
        break;
    }
    return S("CZD_ZB");
}

QString ShiftTotals::KindName(Kind kind)
{
    switch (kind) {
    case Sales:
        return S("销售出库单");
    case Returns:
        return S("销售退货单");
    case TopUps:
        break;
    }
    return S("会员充值单");
}

QString ShiftTotals::Condition()
{
    // Expects the header table under the alias Z and one parameter, the operator's name. confirm()
    // repeats the same condition without the alias; if one is changed alone, the bills summed and
    // the bills stamped no longer match.
    return S("Z.SHR=? and Z.SH='T' and (Z.ID_JBD is null or Z.ID_JBD='')");
}

ShiftTotals ShiftTotals::Load(Db::Connection &db, const QString &operatorName)
{
    ShiftTotals t;
    // Maps a method's code to its place in t.methods, so a method used in sales and in returns
    // shares one entry. A position is kept instead of a pointer because the list grows meanwhile.
    std::map<QString, size_t> methodIndex;
    for (int k = Sales; k <= TopUps; ++k) {
        const Kind kind = Kind(k);
        const QString header = HeaderTable(kind);
        const QString js = settlementTable(kind);
        KindTotals &totals = t.kinds[size_t(k)];
        // Top-ups are just counted here. The five sums are not read for them and keep their
        // initial values.
        if (kind == TopUps) {
            totals.count = db.scalar(S("select count(*) from ") + header + S(" Z where ") + Condition(), {operatorName})
                               .toInt();
        } else {
            const Db::Row r = db.first(S("select count(*) as N, sum(Z.YJS) as YJS, sum(Z.EJS) as EJS, sum(Z.WJS) as WJS, "
                                         "sum(Z.TJE) as TJE, sum(Z.ZZK) as ZZK from ")
                                           + header + S(" Z where ") + Condition(),
                                       {operatorName});
            totals.count = r.integer(S("N"));
            totals.yjs = cents(r.number(S("YJS")));
            totals.ejs = cents(r.number(S("EJS")));
            totals.wjs = cents(r.number(S("WJS")));
            totals.tje = cents(r.number(S("TJE")));
            totals.zzk = cents(r.number(S("ZZK")));
        }
        totals.cash = cents(db.scalar(S("select sum(M.JSJE) from ") + js + S(" M, ") + header
                                          + S(" Z where M.ID=Z.ID and M.LX=0 and ") + Condition(),
                                      {operatorName})
                                .toDouble());
        // Grouping by code alone and taking max(MC) gives one row per method even when its name
        // differs between bills.
        db.forEach(S("select M.BM, max(M.MC) as MC, sum(M.JSJE) as JE from ") + js + S(" M, ") + header
                       + S(" Z where M.ID=Z.ID and ") + Condition() + S(" group by M.BM order by M.BM"),
                   {operatorName}, [&](const Db::Row &r) {
                       const QString code = r.text(S("BM"));
                       auto it = methodIndex.find(code);
                       if (it == methodIndex.end()) {
                           // The position is taken before the entry is appended, so it is the
                           // index the entry gets one line further down.
                           it = methodIndex.emplace(code, t.methods.size()).first;
                           t.methods.push_back({code, r.text(S("MC")), 0, 0});
                       }
                       // Returns add to the refunded side, sales and top-ups both to the received
                       // side.
                       Method &m = t.methods[it->second];
                       (kind == Returns ? m.refunded : m.received) += r.number(S("JE"));
                   });
    }
    // Rounded after the three kinds are added together, so that rounding differences do not pile
    // up.
    for (Method &m : t.methods) {
        m.received = cents(m.received);
        m.refunded = cents(m.refunded);
    }
    return t;
}

double ShiftTotals::businessCash() const
{
    // Cash of 1000 from sales, 50 given back on returns and 200 from top-ups make 1150.
    return cents(kinds[Sales].cash - kinds[Returns].cash + kinds[TopUps].cash);
}

// ---- ShiftHandover -------------------------------------------------------------------------------

QVariant ShiftHandover::amountOrNull(double value) { return value == 0 ? QVariant() : QVariant(cents(value)); }

// Defines the columns of the three row sets and then calls build(), which reads the database.
// Constructing the object can therefore throw Db::Error.
ShiftHandover::ShiftHandover(Db::Connection &db, const QString &place) : m_db(db), m_place(place)
{
    const FieldKind T = FieldKind::Text, I = FieldKind::Integer, B = FieldKind::Bcd;
    for (const QString &c : kHeaderColumns) {
        // The kind of a column follows from its name, and the order of the tests matters: SL1 and
        // SL2 also end in 1 and 2 and would become amounts if the SL test did not come first. A
        // new column has to fit these patterns or it becomes text.
        if (c == S("RQ") || c == S("SJ"))
            m_header.addField(field(c, c, FieldKind::DateTime));
        else if (c.startsWith(S("SL")))
            m_header.addField(field(c, c, I));
        else if (c.startsWith(S("XJ")) || c.endsWith(S("1")) || c.endsWith(S("2")) || c.endsWith(S("JE"))
                 || c == S("BBYE"))
            m_header.addField(field(c, c, B, 2));
        else
            m_header.addField(field(c, c, T));
    }
    m_methods.addField(field(S("ID"), S("单号"), T, 16));
    m_methods.addField(field(S("XH"), S("行号"), I));
    m_methods.addField(field(S("BM"), S("结算方式|编码"), T, 2, 6));
    m_methods.addField(field(S("MC"), S("结算方式|名称"), T, 30, 16));
    m_methods.addField(field(S("SK"), S("收款"), B, 2, 10));
    m_methods.addField(field(S("TK"), S("退款"), B, 2, 10));
    m_methods.addField(field(S("YE"), S("余额"), B, 2, 10));
    // The first two columns, bill number and line number, are hidden by position but still filled,
    // since confirm() writes them to JBD_MX.
    m_methods.fieldAt(0).visible = false;
    m_methods.fieldAt(1).visible = false;
    m_overview.addField(field(S("MC"), S("单据类型"), T, 15, 12));
    m_overview.addField(field(S("SL"), S("开单数量"), I, 0, 8));
    m_overview.addField(field(S("SXJ"), S("收现金"), B, 2, 10));
    m_overview.addField(field(S("TXJ"), S("退现金"), B, 2, 10));
    m_overview.addField(field(S("YJS"), S("应结算"), B, 2, 10));
    m_overview.addField(field(S("EJS"), S("已结算"), B, 2, 10));
    m_overview.addField(field(S("WJS"), S("未结算"), B, 2, 10));
    m_overview.addField(field(S("TJE"), S("调减额"), B, 2, 10));
    m_overview.addField(field(S("ZZK"), S("总折扣"), B, 2, 10));
    m_overview.setClientDataSet(true);
    build();
}

QString ShiftHandover::number() const { return m_header.text(S("ID")); }

QString ShiftHandover::caption() const { return S("交接班单-") + operatorName(); }

// Counts up the last four digits until the number is not in JBD_ZB: an ending of 0007 that is
// taken becomes 0008, and 9999 goes on to 0000 with the front part unchanged. The 10000 steps
// cover each possible ending, so the number must end in four digits.
QString ShiftHandover::FreeNumber(Db::Connection &db, const QString &proposed)
{
    QString id = proposed;
    for (int step = 0; step < 10000; ++step) {
        if (!db.scalar(S("select count(*) from JBD_ZB where ID=?"), {id}).toInt())
            return id;
        const int serial = (id.right(4).toInt() + 1) % 10000;
        id = id.left(id.size() - 4) + QString::number(serial).rightJustified(4, QLatin1Char('0'));
    }
    return id;
}

void ShiftHandover::build()
{
    const TSessionOperator &op = FormDM->SessionOperator;
    const TGlobalSettings &g = FormDM->GlobalSettings;

    // Enabled employees other than the operator can take over. Two global settings narrow the list
    // further, to the operator's department and to employees with a settlement post.
    QString successors = S("select BM, MC, BMBM from BM_YG where QY_FLAG='T' and BM<>?");
    Db::Params params{op.Code};
    if (g.Limit_YG) {
        successors += S(" and BMBM like ? escape '\\'");
        // Escaping keeps % and _ in a department code literal; the % added behind it also takes in
        // codes that begin with it, as 0102 does for 01.
        params << Db::escapeLike(op.Department) + S("%");
    }
    if (g.Limit_GW)
        successors += S(" and GW like '%结算岗%'");
    m_successors.load(m_db.select(successors + S(" order by BMBM, BM"), params));

    m_header.clearRows();
    m_header.open();
    m_header.appendRow();
    // The proposed number is checked against the saved handovers first, because the same number
    // goes on the method rows and is later stamped on the bills.
    m_header.setValue(S("ID"), FreeNumber(m_db, DMForm::NextBillNumber(S("JBD"))));
    m_header.setValue(S("SH"), S("T"));
    m_header.setValue(S("RQ"), QDateTime(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(), QTime()));
    m_header.setValue(S("JBR"), op.Name);
    m_header.setValue(S("BMBM"), op.Department);
    m_header.setValue(S("BMMC"), DMForm::LookupName(S("BM_BM"), op.Department));

    const ShiftTotals totals = ShiftTotals::Load(m_db, op.Name);
    m_overview.clearRows();
    m_overview.open();
    for (int k = ShiftTotals::Sales; k <= ShiftTotals::TopUps; ++k) {
        const ShiftTotals::KindTotals &t = totals.kinds[size_t(k)];
        // The suffix picks the header columns: sales use those ending in 1, returns 2 and top-ups
        // 3, so the cash of returns goes to XJ2.
        const QString n = QString::number(k + 1);
        const int row = m_overview.appendRow();
        m_overview.setValue(row, S("MC"), ShiftTotals::KindName(ShiftTotals::Kind(k)));
        // A count of zero is left out, so the cell stays empty rather than showing 0. The amounts
        // below are treated alike.
        if (t.count) {
            m_overview.setValue(row, S("SL"), t.count);
            m_header.setValue(S("SL") + n, t.count);
        }
        // The header has no such sums with the suffix 3, so top-ups must be skipped here.
        if (k != ShiftTotals::TopUps) {
            const double sums[] = {t.yjs, t.ejs, t.wjs, t.tje, t.zzk};
            for (int i = 0; i < kSums.size(); ++i) {
                m_overview.setValue(row, kSums[i], amountOrNull(sums[i]));
                m_header.setValue(kSums[i] + n, amountOrNull(sums[i]));
            }
        }
        if (t.cash != 0) {
            m_header.setValue(S("XJ") + n, cents(t.cash));
            // The overview has separate columns for cash taken and cash given back; returns go to
            // the second, the other kinds to the first.
            m_overview.setValue(row, k == ShiftTotals::Returns ? S("TXJ") : S("SXJ"), cents(t.cash));
        }
    }
    m_overview.setCurrentRow(0);

    // The opening float is what is stored with the operator in BM_YG. A predecessor's confirm()
    // puts the cash left over there.
    m_float = cents(m_db.scalar(S("select CSJE from BM_YG where BM=?"), {op.Code}).toDouble());
    // Set before setOpeningFloat(), because that call works out QXJE from both values.
    m_header.setValue(S("YYJE"), totals.businessCash());
    setOpeningFloat(m_float);

    m_methods.clearRows();
    m_methods.open();
    for (const ShiftTotals::Method &m : totals.methods) {
        const int row = m_methods.appendRow();
        // The number is repeated on each method row so that the rows can be inserted just as they
        // stand.
        m_methods.setValue(row, S("ID"), number());
        m_methods.setValue(row, S("XH"), row + 1);
        m_methods.setValue(row, S("BM"), m.code);
        m_methods.setValue(row, S("MC"), m.name);
        m_methods.setValue(row, S("SK"), amountOrNull(m.received));
        m_methods.setValue(row, S("TK"), amountOrNull(m.refunded));
        // A method with 300 received and 300 refunded shows an empty balance, not 0.
        m_methods.setValue(row, S("YE"), amountOrNull(m.received - m.refunded));
    }
    if (m_methods.rowCount())
        m_methods.setCurrentRow(0);
}

void ShiftHandover::setOpeningFloat(const QVariant &value)
{
    // An empty entry is stored as null and a typed 0 as 0. For the total below both count as 0.
    m_header.setValue(S("CSJE"), value.isNull() || value.toString().isEmpty() ? QVariant() : QVariant(cents(value.toDouble())));
    recalcCashTotal();
}

void ShiftHandover::recalcCashTotal()
{
    // A float of 200 and business cash of 1150 give 1350 in the drawer. This has to run again
    // whenever either part changes.
    m_header.setValue(S("QXJE"), cents(m_header.value(S("CSJE")).toDouble() + m_header.value(S("YYJE")).toDouble()));
}

void ShiftHandover::setLeftCash(const QVariant &value)
{
    // The difference between empty and 0 matters here: confirm() writes an entered 0 as the
    // successor's float but leaves that float alone when the field is null.
    m_header.setValue(S("BBYE"), value.isNull() || value.toString().isEmpty() ? QVariant() : QVariant(cents(value.toDouble())));
}

void ShiftHandover::setRemark(const QString &text) { m_header.setValue(S("BZ"), text); }

// The code is kept even if it is not in the list. The name in GBR is then null, and confirm()
// refuses the handover because of it.
void ShiftHandover::chooseSuccessor(const QString &code)
{
    m_successor = code;
    QString name;
    for (int r = 0; r < m_successors.rowCount(); ++r)
        if (m_successors.value(r, S("BM")).toString() == code)
            name = m_successors.value(r, S("MC")).toString();
    m_header.setValue(S("GBR"), name.isEmpty() ? QVariant() : QVariant(name));
}

// Returns true once, after the handover is written. The refusals before the transaction change
// nothing, and one that fails inside it can be tried again.
bool ShiftHandover::confirm(const QString &password)
{
    if (m_completed)
        return false;
    if (m_successor.isEmpty() || m_header.text(S("GBR")).isEmpty()) {
        prompter().warn(S("请先填写[接班人]！"), S("提示"));
        return false;
    }
    try {
        // The stored password is read at this moment; the list of successors does not carry it.
        const QString stored = m_db.scalar(S("select MM from BM_YG where BM=?"), {m_successor}).toString();
        if (!DMForm::EmployeePasswordMatches(m_successor, stored, password)) {
            prompter().warn(S("[密码]错,请重新填写!"), S("提示"));
            return false;
        }
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("交(接)班失败！"), e.message(), S("提示："), BLL_2::MB_ICONWARNING);
        return false;
    }
    if (!prompter().askYesNo(S("您确信要交班吗？"), S("提示")))
        return false;

    const QString me = operatorName();
    // Switches the busy display on when built and off when destroyed, so it ends on each way out
    // of confirm(). It holds a reference to the callback, which must outlive it.
    struct Busy {
        const std::function<void(bool)> &f;
        explicit Busy(const std::function<void(bool)> &fn) : f(fn) { if (f) f(true); }
        ~Busy() { if (f) f(false); }
    };
    // Built in place, because the destructor of a temporary would switch the display off straight
    // away. The optional allows ending it before a message box opens.
    std::optional<Busy> hourglass(std::in_place, busy);
    try {
        Db::Transaction tx(m_db);
        // Stamping with the handover number is what closes the shift: the bills no longer meet the
        // condition in ShiftTotals and do not appear in the next handover.
        for (int k = ShiftTotals::Sales; k <= ShiftTotals::TopUps; ++k) {
            // The stamp follows the shift condition, so bills audited since the window opened go too.
            const QString table = ShiftTotals::HeaderTable(ShiftTotals::Kind(k));
            m_db.exec(S("update ") + table + S(" set ID_JBD=? where SHR=? and SH='T' and (ID_JBD is null or ID_JBD='')"),
                      {number(), me});
        }
        // The float leaves the departing operator and, where an amount was entered, goes to the
        // successor. With 200 in BBYE the successor's next handover opens with a float of 200.
        m_db.exec(S("update BM_YG set CSJE=0 where BM=?"), {FormDM->SessionOperator.Code});
        if (!m_header.value(S("BBYE")).isNull())
            m_db.exec(S("update BM_YG set CSJE=? where BM=?"), {m_header.value(S("BBYE")).toDouble(), m_successor});
        // The handover time has to be in the header before the insert, which reads its values from
        // there.
        m_header.setValue(S("SJ"), DMForm::ServerNow());
        insertRow(m_db, S("JBD_ZB"), kHeaderColumns, m_header, 0);
        const QStringList mx = {S("ID"), S("XH"), S("BM"), S("MC"), S("SK"), S("TK"), S("YE")};
        for (int r = 0; r < m_methods.rowCount(); ++r)
            insertRow(m_db, S("JBD_MX"), mx, m_methods, r);
        tx.commit();
    } catch (const Db::Error &e) {
        // Takes back the time set for the failed attempt, so the bill on screen does not look
        // handed over.
        m_header.setValue(S("SJ"), QVariant());
        // Ended before the message opens, so the busy state does not last while the operator reads
        // it.
        hourglass.reset();
        BLL_2::MessageBoxWithReason(S("交(接)班失败！"), e.message(), S("提示："), BLL_2::MB_ICONWARNING);
        return false;
    }
    hourglass.reset();
    // Blocks a second confirm() and opens the way for handOverSession(), which also needs the
    // password kept on the next line.
    m_completed = true;
    m_successorPassword = password;
    return true;
}

void ShiftHandover::handOverSession()
{
    if (!m_completed)
        return;
    // Logged before the session changes, so the exit is recorded while the departing operator is
    // still signed on; the entry at the end follows once the successor is in place.
    DMForm::WriteOperationLog(S("退出[") + m_place + S("]-交班"));
    const Db::Row row = m_db.first(S("select * from BM_YG where BM=?"), {m_successor});
    // If the successor's record is no longer found, the session stays with the departing operator.
    if (row.count() == 0)
        return;
    TSessionOperator &s = FormDM->SessionOperator;
    s.Code = row.text(S("BM"));
    s.Id = row.text(S("ID"));
    s.Name = row.text(S("MC"));
    s.Department = row.text(S("BMBM"));
    s.LoginName = row.text(S("DLMC"));
    s.QX_CD = row.text(S("QX_CD"));
    s.QX_DJ = row.text(S("QX_DJ"));
    s.QX_BM = row.text(S("QX_BM"));
    s.QX_QT = row.text(S("QX_QT"));
    // The lock screen and the account-set switch compare with the session's password: it is
    // the successor's now, proved at the confirm.
    s.LoginPassword = m_successorPassword;
    // Worked out again after the rights fields are replaced, so that the successor's right decides
    // whether costs are hidden.
    FormDM->GlobalSettings.CostsHidden = DMForm::LacksOtherRight(false, S("SEE_CB"));
    DMForm::WriteOperationLog(S("进入[") + m_place + S("]-接班"));
}

// Returns nullopt for a name it does not know, and an empty value for a known one that has nothing
// to show. Names are matched by the text they contain, in upper case, and the first match wins, so
// a new entry must not be part of a name tested later.
std::optional<QVariant> ShiftHandover::printVariable(const QString &name, int methodRow) const
{
    const QString n = name.toUpper();
    const auto h = [this](const char *c) { return m_header.value(S(c)); };
    const struct {
        const char *contains, *column;
    } plain[] = {{"JBR", "JBR"},   {"GBR", "GBR"},   {"KDSL", "SL1"},  {"TDSL", "SL2"}, {"CZSL", "SL3"},
                 {"BBSK", "XJ1"},  {"BBTK", "XJ2"},  {"BBCZ", "XJ3"},  {"CSJE", "CSJE"}, {"QXJE", "QXJE"},
                 {"YYJE", "YYJE"}, {"BBYE", "BBYE"}};
    for (const auto &p : plain)
        if (n.contains(S(p.contains)))
            return h(p.column);
    // The cash to hand in is the total less what stays in the drawer: 1350 with 200 left gives
    // 1150.
    if (n.contains(S("SJJE")))
        return cents(h("QXJE").toDouble() - h("BBYE").toDouble());
    if (n.contains(S("SKHJ"))) {
        double sum = 0;
        for (int r = 0; r < m_methods.rowCount(); ++r)
            sum += m_methods.value(r, S("YE")).toDouble();
        return cents(sum);
    }
    // The names ending in _JB stand for the sales sums: YJS_JB reads YJS1. The returns sums have
    // no variable here.
    for (const QString &s : kSums)
        if (n.contains(s + S("_JB")))
            return m_header.value(s + S("1"));
    // Outside the method rows the two names below give an empty value instead of reading a row
    // that does not exist.
    const bool onRow = methodRow >= 0 && methodRow < m_methods.rowCount();
    if (n.contains(S("JSFS_JB")))
        return onRow ? m_methods.value(methodRow, S("MC")) : QVariant();
    if (n.contains(S("JSJE_JB")))
        return onRow ? m_methods.value(methodRow, S("YE")) : QVariant();
    return std::nullopt;
}

QByteArray ShiftHandover::DefaultTemplate()
{
    QFile file(S(":/retail/templates/JBD.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ShiftHandover::RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, S("JBD"), DefaultTemplate());
}

// A format that is not a report template goes straight to the receipt printer and `show` is not
// called; otherwise the document is laid out and `show` decides the result. A Db::Error from the
// format look-up is left to the caller.
bool ShiftHandover::print(const std::function<bool(const Report::Document &, bool)> &show)
{
    const PrintFormats::Resolution format = DMForm::ResolveBillPrintFormat(S("JBD"));
    if (!format.fileName.isEmpty() && !format.isReportTemplate())
        return DMForm::PrintReceiptCopies(format.fileName, m_header, m_methods, format.copies());
    DMForm::BillPrint bill{S("JBD"), DefaultTemplate(), &m_header, kHeaderColumns, &m_methods, S("交(接)班单"), 0, {}};
    bill.own = [this](int) -> DMForm::BillOwnVariables {
        // The current row is read at each call and not captured, so the method variables follow
        // the row that is current during the layout.
        return [this](const QString &name) { return printVariable(name, m_methods.currentRow()); };
    };
    bool preview = false;
    QStringList problems;
    const Report::Document document = DMForm::LayoutBillPrint(bill, &preview, &problems);
    return show(document, preview);
}

// Removes the unaudited sales made by the operator, found by ZDR and SH='F'. Both the delete right
// and a yes are needed.
bool ShiftHandover::DeleteHeldSales(Db::Connection &db)
{
    if (DMForm::LacksBillRight(S("XSD"), S("Delete")))
        return false;
    if (!prompter().askYesNo(S("您确信要删除所有被挂起的单据？"), S("提示")))
        return false;
    try {
        Db::Transaction tx(db);
        // The lines go first because they are found through the headers; with the headers gone the
        // inner select would find none.
        db.exec(S("delete from XSD_MX where ID in (select ID from XSD_ZB where ZDR=? and SH='F')"), {operatorName()});
        db.exec(S("delete from XSD_ZB where ZDR=? and SH='F'"), {operatorName()});
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("删除失败！"), e.message(), S("提示："), BLL_2::MB_ICONWARNING);
        return false;
    }
    prompter().inform(S("删除成功！"), S("提示："));
    return true;
}

// ---- the look-ups ----------------------------------------------------------------------------------

ShiftRecords::ShiftRecords(Db::Connection &db) : m_db(db) {}

void ShiftRecords::query(const QDate &from, const QDate &to, const QString &department)
{
    QString sql = S("select ID, SJ, JBR, GBR, SL1, XJ1, SL2, XJ2, SL3, XJ3, CSJE, YYJE, QXJE, BBYE, BZ, RQ, BMBM "
                    "from JBD_ZB where RQ>=? and RQ<=?");
    // The end is the last second of the day `to`, so handovers dated on that day are included.
    Db::Params params{QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))};
    // Empty, "%" and "ALL" mean that no department was chosen. The operator's department scope
    // then limits the result in place of the prefix match.
    if (!department.isEmpty() && department != S("%") && department != S("ALL")) {
        sql += S(" and BMBM like ? escape '\\'");
        params << Db::escapeLike(department) + S("%");
    } else {
        const ScopeClause scope = DMForm::DepartmentScopeClause(S("BMBM"), S("and"));
        sql += scope.clause;
        params += scope.params;
    }
    m_rows.clearRows();
    m_rows.load(m_db.select(sql + S(" order by RQ, ID"), params));
}

ShiftBills::ShiftBills(Db::Connection &db) : m_db(db) {}

QList<QPair<QString, QString>> ShiftBills::Columns(ShiftTotals::Kind kind)
{
    // The first names are selected as columns of the header table in ShiftBills::query(), so each
    // must exist there; the second ones become the headings. Sales and returns differ in one
    // column, the end of the period for collecting or for paying.
    if (kind == ShiftTotals::TopUps)
        return {{S("RQ"), S("单据日期")}, {S("ID"), S("单据编号")},   {S("ZY"), S("摘要")},     {S("BMMC"), S("部门")},
                {S("DWMC"), S("客户")},   {S("JE"), S("充值金额")},   {S("ZS"), S("赠送金额")}, {S("HJ"), S("合计")},
                {S("JSFSMC"), S("结算方式")}, {S("JBRMC"), S("经办人")}, {S("ZDR"), S("制单人")}, {S("SHR"), S("审核人")},
                {S("BZ"), S("备注")}};
    QList<QPair<QString, QString>> c = {
        {S("RQ"), S("单据日期")}, {S("ID"), S("单据编号")},     {S("ZY"), S("摘要")},       {S("BMMC"), S("部门")},
        {S("DWMC"), S("客户")},   {S("ZSL"), S("总数量")},      {S("ZJE"), S("总金额")},    {S("ZSE"), S("总税额")},
        {S("ZHJ"), S("总合计")},  {S("TJE"), S("调减额")},      {S("YJS"), S("应结算")},    {S("XJS"), S("本次现付")},
        {S("EJS"), S("已结算")},  {S("WJS"), S("未结算")},      {S("ZZK"), S("总折扣")},    {S("JSFSMC"), S("结算方式")},
        {S("JBRMC"), S("营业员")}, {S("ZDR"), S("制单人")},     {S("SHR"), S("审核人")},    {S("ZDZK"), S("整单折扣")}};
    if (kind == ShiftTotals::Sales)
        c.append({S("SKQZ"), S("收款期至")});
    else
        c.append({S("FKQZ"), S("付款期至")});
    c.append({S("BZ"), S("备注")});
    return c;
}

QString ShiftBills::FooterSums(ShiftTotals::Kind kind)
{
    // The names must be among those of Columns() for the same kind, or there is no column to add
    // up.
    return kind == ShiftTotals::TopUps ? S("JE,ZS,HJ") : S("ZSL,ZJE,ZSE,ZHJ,TJE,YJS,EJS,WJS,ZZK");
}

namespace {
// The period condition of the shift's look-ups on header alias Z.
QString periodCondition(ShiftPeriod period, Db::Params &params)
{
    // This branch adds no parameters while the other adds two. Callers must call it when the
    // parameters that stand earlier in the statement are already in the list.
    if (period == ShiftPeriod::OpenShift)
        return S(" and (Z.ID_JBD is null or Z.ID_JBD='')");
    // Today is taken from the server's clock and not from the session's work date.
    const QDate today = DMForm::ServerNow().date();
    params << QDateTime(today, QTime(0, 0)) << QDateTime(today, QTime(23, 59, 59));
    return S(" and Z.RQ>=? and Z.RQ<=?");
}
} // namespace

void ShiftBills::query(ShiftTotals::Kind kind, ShiftPeriod period, bool arrearsOnly)
{
    QStringList columns;
    for (const auto &c : Columns(kind))
        columns << S("Z.") + c.first;
    QString sql = S("select ") + columns.join(S(",")) + S(" from ") + ShiftTotals::HeaderTable(kind) + S(" Z where Z.SHR=?");
    Db::Params params{operatorName()};
    // The arrears filter has an effect just for the kinds that offer it, whatever the caller
    // passes.
    if (HasArrearsBox(kind) && arrearsOnly)
        sql += S(" and Z.WJS>0");
    sql += periodCondition(period, params);
    sql += S(" and Z.SH='T' order by Z.RQ, Z.ID");
    m_rows.clearRows();
    m_rows.load(m_db.select(sql, params));
    // Headings are matched to columns without regard to case, since a database may give column
    // names back in another case than they were asked for.
    for (int i = 0; i < m_rows.fieldCount(); ++i)
        for (const auto &c : Columns(kind))
            if (m_rows.fieldAt(i).name.compare(c.first, Qt::CaseInsensitive) == 0)
                m_rows.fieldAt(i).label = c.second;
    m_rows.fieldsChanged();
}

ShiftDrugs::ShiftDrugs(Db::Connection &db) : m_db(db)
{
    const FieldKind T = FieldKind::Text, B = FieldKind::Bcd;
    const struct {
        const char *name, *label;
        FieldKind kind;
    } fields[] = {{"YPBM", "药品编码", T},       {"YPMC", "药品名称", T},         {"YPGG", "规格", T},
                  {"JXMC", "剂型", T},           {"SCCJ", "生产厂家", T},         {"JLDW", "单位", T},
                  {"XSSL", "销售|数量", B},      {"XSJE", "销售|金额", B},        {"THSL", "退货|数量", B},
                  {"THJE", "退货|金额", B},      {"SXSL", "实际销售|数量", B},    {"SXJE", "实际销售|金额", B},
                  {"XSCB", "实际销售|成本", B},  {"XSML", "实际销售|毛利", B},    {"XSMLL", "实际销售|毛利率(%)", B},
                  {"KCSL", "库存数量", B}};
    // Amounts and quantities get two decimals; for text columns the size stays 0.
    for (const auto &f : fields)
        m_rows.addField(field(S(f.name), S(f.label), f.kind, f.kind == B ? 2 : 0));
    m_rows.setClientDataSet(true);
}

void ShiftDrugs::query(const QString &category, ShiftPeriod period)
{
    // Asked again at each query, so a change of operator through a handover shows in the stock
    // column the next time.
    m_stockVisible = !DMForm::LacksOtherRight(false, S("POS_SEE_KCSL"));
    m_rows.field(S("KCSL"))->visible = m_stockVisible;
    m_rows.fieldsChanged();
    m_rows.clearRows();
    m_rows.open();

    QString drugCondition;
    Db::Params drugParams;
    if (!category.isEmpty() && category != S("%")) {
        drugCondition += S(" and Y.LB like ? escape '\\'");
        drugParams << Db::escapeLike(category) + S("%");
    }
    // Without the right, drugs marked '*' are left out. The test for null is needed because
    // null<>'*' is not true in SQL and unmarked drugs would vanish too.
    if (DMForm::LacksOtherRight(false, S("SEE_ALL_YP")))
        drugCondition += S(" and (Y.BJ is null or Y.BJ<>'*')");

    struct Line {
        QString code, name, spec, form, maker, unit;
        double xssl = 0, xsje = 0, thsl = 0, thje = 0, xscb = 0, xsml = 0, kcsl = 0;
    };
    // Keyed by drug code: the rows of the sales pass and the returns pass meet in one line, and
    // the result comes out in code order.
    std::map<QString, Line> lines;
    for (const bool returns : {false, true}) {
        // The list is built anew for each pass in the order of the question marks: operator,
        // period, then the drug filter.
        Db::Params params{operatorName()};
        const QString period_ = periodCondition(period, params);
        params += drugParams;
        const QString table = returns ? S("XTD") : S("XSD");
        m_db.forEach(S("select Y.BM, Y.MC, Y.GG, Y.JXMC, Y.SCCJ, Y.JLDW, sum(M.SL) as SL, sum(M.JE) as JE, "
                       "sum(M.XSCB) as XSCB, sum(M.XSML) as XSML from ")
                         + table + S("_MX M, ") + table + S("_ZB Z, BM_YP Y where M.ID=Z.ID and M.YPBM=Y.BM and Z.SH='T' and Z.SHR=?")
                         + period_ + drugCondition
                         + S(" group by Y.BM, Y.MC, Y.GG, Y.JXMC, Y.SCCJ, Y.JLDW"),
                     params, [&](const Db::Row &r) {
                         // The first access creates a line with zeros, so a drug that was just
                         // returned in the period still gets its row.
                         Line &l = lines[r.text(S("BM"))];
                         l.code = r.text(S("BM"));
                         l.name = r.text(S("MC"));
                         l.spec = r.text(S("GG"));
                         l.form = r.text(S("JXMC"));
                         l.maker = r.text(S("SCCJ"));
                         l.unit = r.text(S("JLDW"));
                         // Quantity and amount of returns are kept apart, but cost and profit are
                         // taken off at once and are net: 80 and 20 sold, 8 and 2 returned, leave
                         // 72 and 18.
                         if (returns) {
                             l.thsl += r.number(S("SL"));
                             l.thje += r.number(S("JE"));
                             l.xscb -= r.number(S("XSCB"));
                             l.xsml -= r.number(S("XSML"));
                         } else {
                             l.xssl += r.number(S("SL"));
                             l.xsje += r.number(S("JE"));
                             l.xscb += r.number(S("XSCB"));
                             l.xsml += r.number(S("XSML"));
                         }
                     });
    }
    {
        const TSessionOperator &op = FormDM->SessionOperator;
        QString sql = S("select YPBM, sum(KYSL) as SL from KC_KCDTB");
        Db::Params params;
        // The admin login sees the stock of all departments together; others see that of one
        // department.
        if (op.LoginName.compare(S("admin"), Qt::CaseInsensitive) != 0) {
            QString department = op.Department;
            const Db::Row d = m_db.first(S("select CC, FL from BM_BM where BM=?"), {department});
            // A department with CC above 0 and a code in FL is looked up under that code instead
            // of its own.
            if (d.count() && d.integer(S("CC")) > 0 && !d.text(S("FL")).isEmpty())
                department = d.text(S("FL"));
            sql += S(" where BMBM=?");
            params << department;
        }
        m_db.forEach(sql + S(" group by YPBM"), params, [&](const Db::Row &r) {
            auto it = lines.find(r.text(S("YPBM")));
            // Stock of drugs that were neither sold nor returned is passed over, so the list does
            // not grow by them.
            if (it != lines.end() && r.number(S("SL")) != 0)
                it->second.kcsl = r.number(S("SL"));
        });
    }

    // Zero leaves the cell empty. Rounding happens on writing, and the sums in `total` keep the
    // unrounded values.
    const auto setAmount = [this](int row, const char *f, double v) {
        m_rows.setValue(row, S(f), v == 0 ? QVariant() : QVariant(cents(v)));
    };
    // The rate stays empty when the net amount is zero or negative, which also avoids dividing by
    // zero. A profit of 18 on a net amount of 90 gives 20.00.
    const auto setRate = [this](int row, double margin, double amount) {
        if (amount > 0)
            m_rows.setValue(row, S("XSMLL"), cents(margin / amount * 100.0));
    };
    double total[8] = {};
    for (const auto &[code, l] : lines) {
        const int row = m_rows.appendRow();
        m_rows.setValue(row, S("YPBM"), l.code);
        m_rows.setValue(row, S("YPMC"), l.name);
        m_rows.setValue(row, S("YPGG"), l.spec);
        m_rows.setValue(row, S("JXMC"), l.form);
        m_rows.setValue(row, S("SCCJ"), l.maker);
        m_rows.setValue(row, S("JLDW"), l.unit);
        // The order must match `names` here and below the loop. The total row also relies on it,
        // with the net amount at 5 and the profit at 7.
        const double values[8] = {l.xssl, l.xsje, l.thsl, l.thje, l.xssl - l.thsl, l.xsje - l.thje, l.xscb, l.xsml};
        const char *names[8] = {"XSSL", "XSJE", "THSL", "THJE", "SXSL", "SXJE", "XSCB", "XSML"};
        for (int i = 0; i < 8; ++i) {
            setAmount(row, names[i], values[i]);
            total[i] += values[i];
        }
        setRate(row, l.xsml, l.xsje - l.thje);
        setAmount(row, "KCSL", l.kcsl);
    }
    const int last = m_rows.appendRow();
    m_rows.setValue(last, S("YPMC"), S("合  计"));
    const char *names[8] = {"XSSL", "XSJE", "THSL", "THJE", "SXSL", "SXJE", "XSCB", "XSML"};
    for (int i = 0; i < 8; ++i)
        setAmount(last, names[i], total[i]);
    // The total's rate comes from the summed profit and net amount, not from the rates of the
    // rows.
    setRate(last, total[7], total[5]);
    // Without any drug the total row is row 0, so there is always a row to stand on.
    m_rows.setCurrentRow(0);
}
