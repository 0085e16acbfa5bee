/*
 * Defines how the two member bills, top-up and points redemption, behave in the general bill
 * model. TopUpKind and RedemptionKind each fill a BillKind with callbacks for defaults, typed
 * text, changed fields, the check before saving, posting and printing. Until posting, the
 * callbacks work on row 0 of the bill's header, and for a top-up also on its single settlement
 * row; post then changes the member's balances in BM_WLDW. The remaining functions find members,
 * list past redemptions and lay out the printed bill.
 */
#include "MemberBills.h"

#include "ApiService.h"
#include "BillModel.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "PartnerBalances.h"
#include "PrintFormats.h"
#include "ReportPrintFormats.h"
#include "ReportVariables.h"
#include "Rights.h"

#include <QFile>

#include <algorithm>

namespace MemberBills {

namespace {

const QString kHint = QStringLiteral("提示：");
QString S(const char *s) { return QString::fromUtf8(s); }

QString head(BillModel &bill, const char *field) { return bill.header().value(0, S(field)).toString().trimmed(); }
Decimal dec(BillModel &bill, const char *field) { return Decimal::fromVariant(bill.header().value(0, S(field))); }
// Amounts are added and compared as Decimal and become doubles, rounded to two places, only when
// stored.
QVariant money(Decimal d) { return QVariant(d.rounded(2).toDouble()); }
Prompter &prompter() { return FormDM->prompter(); }

// True means a field is missing. The search stops at the first one, so the order of the list
// decides which message the clerk sees.
bool checkFilled(BillModel &bill, const QList<QPair<const char *, const char *>> &fields)
{
    for (const auto &f : fields)
        if (BLL_2::CheckFilled(head(bill, f.first), S(f.second)))
            return true;
    return false;
}

void departmentChanged(BillModel &bill)
{
    BillRowSet &h = bill.header();
    h.setValue(0, S("BMMC"), bill.connection().scalar(S("select MC from BM_BM where BM=?"), {head(bill, "BMBM")}).toString());
    // The handler is emptied with every change of department, and since checkSave demands JBRBM,
    // one has to be entered again before saving.
    h.setValue(0, S("JBRBM"), QVariant());
    h.setValue(0, S("JBRMC"), QVariant());
}

void handlerChanged(BillModel &bill)
{
    bill.header().setValue(0, S("JBRMC"),
                           bill.connection().scalar(S("select MC from BM_YG where BM=?"), {head(bill, "JBRBM")}).toString());
}

// A typed member code: one member is taken, several are chosen among, none is refused.
bool memberText(BillModel &bill, QVariant &value, bool initials)
{
    // The result is false on every path: SetMember has already written the code and name, and the
    // typed text, perhaps only initials, must not replace the code in DWBM.
    const QString typed = value.toString().trimmed();
    if (typed.isEmpty()) {
        SetMember(bill, {});
        return false;
    }
    const Db::Rows rows = MemberMatches(bill.connection(), typed, initials);
    if (rows.empty()) {
        prompter().warn(S("无符合条件的往来单位！"), kHint);
        return false;
    }
    // With one match, or when no chooser is installed, the first row is taken. A negative answer
    // from the chooser leaves the bill's member as it was.
    const int chosen = rows.size() > 1 && services().chooseMember ? services().chooseMember(rows) : 0;
    if (chosen >= 0)
        SetMember(bill, rows[size_t(chosen)]);
    return false;
}

// A typed amount must be a number; an empty box is 0.
bool amountText(QVariant &value, const QString &caption)
{
    // On success the text in `value` is replaced by the number, so the field receives a numeric
    // value.
    const QString typed = value.toString().trimmed();
    if (typed.isEmpty()) {
        value = 0;
        return true;
    }
    double number = 0;
    if (!BLL_2::TryParseFloat(typed, caption, number))
        return false;
    value = number;
    return true;
}

// Inside the audit transaction: the member's row is re-read and rewritten there.
void requireMember(Db::Connection &db, const QString &code)
{
    // An update for a missing member would change no row and raise no error. The exception stops
    // the posting instead.
    if (db.first(S("select BM from BM_WLDW where BM=?"), {code}).count() == 0)
        throw Db::Error(S("会员[") + code + S("]不存在！"));
}

QByteArray templateFile(const QString &code)
{
    QFile f(S(":/members/templates/") + code + S(".xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool printBill(BillModel &m)
{
    // True is returned only for a document that was really printed; a preview is shown but gives
    // false.
    if (!services().printDocument)
        return false;
    bool preview = false;
    const Report::Document document = Layout(m, &preview);
    return services().printDocument(document, preview) && !preview;
}

} // namespace

Services &services()
{
    // One instance is shared by the whole program. Its hooks may be unset, so the code here tests
    // each one before calling it.
    static Services s;
    return s;
}

Db::Rows MemberMatches(Db::Connection &db, const QString &text, bool initials)
{
    // With initials on, an empty text would become the pattern "%%" and match every member whose
    // JP is not null.
    if (text.isEmpty())
        return {};
    QString sql = S("select * from BM_WLDW where (BM=?");
    Db::Params params{text};
    if (initials) {
        sql += S(" or ") + db.dialect().likeCaseless(S("JP"));
        // The text may stand anywhere in JP, so "ZS" also finds "LZSM". Parameters are appended in
        // the order of their placeholders, the scope's last.
        params << S("%") + text + S("%");
    }
    // The bracket is needed because "and" binds tighter than "or": without it the department scope
    // would limit only the JP match and not the match by code.
    sql += S(")");
    if (DMForm::LacksOtherRight(false, S("SEE_ALL_HY"))) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(S("LLBM"), S("and"));
        sql += scope.clause;
        params << scope.params;
    }
    return db.select(sql + S(" order by BM"), params);
}

void SetMember(BillModel &bill, const Db::Row &member)
{
    BillRowSet &h = bill.header();
    // An empty row clears both fields; memberText uses this when the box is emptied.
    const bool has = member.count() > 0;
    h.setValue(0, S("DWBM"), has ? member.text(S("BM")) : QString());
    h.setValue(0, S("DWMC"), has ? member.text(S("MC")) : QString());
}

Db::Row MemberOf(BillModel &bill)
{
    // The row is read afresh on each call, so the callers see the balances as they are stored now.
    const QString code = head(bill, "DWBM");
    if (code.isEmpty())
        return {};
    return bill.connection().first(S("select * from BM_WLDW where BM=?"), {code});
}

bool SetRechargeType(BillModel &bill, const QString &code)
{
    // An empty or unknown code and an audited bill change nothing. The result is not success or
    // failure but whether the amount is now closed to typing.
    if (code.isEmpty() || bill.isAudited())
        return AmountFixed(bill);
    const Db::Row type = bill.connection().first(S("select * from BM_CZLX where BM=?"), {code});
    if (type.count() == 0)
        return AmountFixed(bill);
    BillRowSet &h = bill.header();
    h.setValue(0, S("LXBM"), code);
    h.setValue(0, S("LXMC"), type.text(S("MC")));
    h.setValue(0, S("JE"), money(Decimal::fromVariant(type.value(S("CZJE")))));
    h.setValue(0, S("ZS"), money(Decimal::fromVariant(type.value(S("ZSJE")))));
    // The total shows at once; the save sets it again from the same two amounts.
    h.setValue(0, S("HJ"), money(dec(bill, "JE") + dec(bill, "ZS")));
    // The settlement takes JE alone, as the gift is not paid for: a type with CZJE 100 and ZSJE 20
    // gives JE 100, ZS 20 and HJ 120, with 100 to settle.
    if (bill.settlements().rowCount() > 0)
        bill.settlements().setValue(0, S("JSJE"), h.value(0, S("JE")));
    return AmountFixed(bill);
}

// While an open bill carries a gift its amount may not be typed, because the gift was granted for
// exactly that amount. A type without a gift leaves JE free.
bool AmountFixed(BillModel &bill) { return bill.isOpen() && dec(bill, "ZS") > Decimal(); }

void SetPaymentMethod(BillModel &bill, const QString &code)
{
    if (code.isEmpty() || bill.isAudited())
        return;
    const Db::Row m = bill.connection().first(S("select * from BM_JSFS where BM=?"), {code});
    if (m.count() == 0)
        return;
    bill.header().setValue(0, S("JSFSBM"), code);
    bill.header().setValue(0, S("JSFSMC"), m.text(S("MC")));
    BillRowSet &js = bill.settlements();
    // The bill has a single settlement row. It is appended once and then overwritten, so choosing
    // another method does not leave the former one behind.
    if (js.rowCount() == 0)
        js.appendRow();
    js.setValue(0, S("ID"), bill.billId());
    js.setValue(0, S("XH"), 1);
    for (const char *f : {"BM", "MC", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC", "LX"})
        js.setValue(0, S(f), m.value(S(f)));
    js.setValue(0, S("JSJE"), bill.header().value(0, S("JE")));
}

BillKind TopUpKind()
{
    BillKind k;
    k.code = kTopUp;
    k.caption = S("充值单");
    k.hasLines = false;
    k.hasSettlement = true;
    k.hasTraceCodes = false;
    k.headerDefaults = [](BillModel &m) {
        const Db::Row first = m.connection().first(S("select BM,MC from BM_CZLX where QY_FLAG='T' order by BM"));
        // The zeros come first, so the amounts are set even when no enabled recharge type exists.
        m.header().setValue(0, S("JE"), 0.0);
        m.header().setValue(0, S("ZS"), 0.0);
        m.header().setValue(0, S("HJ"), 0.0);
        // The default type is chosen as the clerk would choose it: with its amount and gift.
        if (first.count() > 0)
            SetRechargeType(m, first.text(S("BM")));
    };
    k.headerFieldText = [](BillModel &m, const QString &field, QVariant &value) {
        // Initials are searched only while the "picked" property is not set; with it, the value
        // has to be an exact member code.
        if (field == QLatin1String("DWBM"))
            return memberText(m, value, !m.property("picked").toBool());
        // The fixed amount is tested first, so typing into it is refused without looking at the
        // text.
        if (field == QLatin1String("JE"))
            return !AmountFixed(m) && amountText(value, S("充值金额"));
        // The gift comes from the recharge type alone and is never typed.
        if (field == QLatin1String("ZS"))
            return false;
        return true;
    };
    k.headerFieldChanged = [](BillModel &m, const QString &field) {
        if (field == QLatin1String("LXBM"))
            SetRechargeType(m, head(m, "LXBM"));
        else if (field == QLatin1String("JSFSBM"))
            SetPaymentMethod(m, head(m, "JSFSBM"));
        else if (field == QLatin1String("BMBM"))
            departmentChanged(m);
        else if (field == QLatin1String("JBRBM"))
            handlerChanged(m);
        else if (field == QLatin1String("JE")) {
            // Keeps the settlement and the total in step with a typed amount: 50 without a gift
            // gives JSJE 50 and HJ 50.
            if (m.settlements().rowCount() > 0)
                m.settlements().setValue(0, S("JSJE"), m.header().value(0, S("JE")));
            m.header().setValue(0, S("HJ"), money(dec(m, "JE") + dec(m, "ZS")));
        }
    };
    // True stops the save. The steps build on each other: the total is set first, and the
    // settlement is rebuilt only once the payment method is known to be filled.
    k.checkSave = [](BillModel &m) {
        BillRowSet &h = m.header();
        h.setValue(0, S("HJ"), money(dec(m, "JE") + dec(m, "ZS")));
        if (checkFilled(m, {{"DWBM", "会员"}}))
            return true;
        if (BLL_2::CheckNotZero(S("充值金额"), dec(m, "JE").toDouble()))
            return true;
        if (checkFilled(m, {{"JSFSBM", "结算方式"}, {"BMBM", "部门"}, {"JBRBM", "经办人"}}))
            return true;
        // Choosing the method again rewrites the settlement row from the current JE and the stored
        // method, whatever order the fields were filled in.
        SetPaymentMethod(m, head(m, "JSFSBM"));
        h.setValue(0, S("ZY"), QVariant());
        DMForm::FillSummaryFromTemplate(m.connection(), kTopUp, h, head(m, "DWMC"));
        return false;
    };
    k.post = [](const BillPosting &p) {
        const QString member = head(p.bill, "DWBM");
        requireMember(p.db, member);
        const Decimal total = dec(p.bill, "HJ");
        // Auditing a total of 120 adds 120 to both card columns and undoing the audit adds -120,
        // so one statement serves both directions.
        const double change = (p.audit ? total : -total).rounded(2).toDouble();
        // A column that is still null counts as 0; without coalesce the sum would stay null.
        p.db.exec(S("update BM_WLDW set CARD_CZ=round(coalesce(CARD_CZ,0)+?,2),CARD_YE=round(coalesce(CARD_YE,0)+?,2) where BM=?"),
                  {change, change, member});
        // This helper is given the direction as a flag and the amount without a sign, unlike the
        // update above.
        DMForm::UpdatePartnerBalance(p.db, member, S("YUSYE"), p.audit, total.rounded(2).toDouble());
    };
    k.afterPosting = [](BillModel &m, bool audit, bool done) {
        // Notices go out only after an audit that succeeded, not after a failed one or an undone
        // one.
        if (!audit || !done)
            return;
        // Read after the posting, so the row handed to both notices already holds the new balance.
        const Db::Row member = MemberOf(m);
        const double total = dec(m, "HJ").toDouble();
        if (member.count() == 0)
            return;
        if (services().topUpMessage)
            services().topUpMessage(member, total);
        if (FormDM->GlobalSettings.msgCz)
            ApiService::SendTopUpNotice(m.header(), member, total);
    };
    k.print = printBill;
    return k;
}

BillKind RedemptionKind()
{
    BillKind k;
    k.code = kRedemption;
    k.caption = S("兑现积分单");
    k.hasLines = false;
    k.hasTraceCodes = false;
    k.guardColumns = {S("SH")};
    k.headerDefaults = [](BillModel &m) {
        m.header().setValue(0, S("DXJF"), 0.0);
    };
    k.headerFieldText = [](BillModel &m, const QString &field, QVariant &value) {
        if (field == QLatin1String("DWBM"))
            return memberText(m, value, true);
        if (field != QLatin1String("DXJF"))
            return true;
        if (!amountText(value, S("兑现积分")))
            return false;
        const Db::Row member = MemberOf(m);
        // Without a member the remaining points count as 0, so any number above 0 is refused.
        // Redeeming exactly what is left is allowed. This check only informs the clerk early; the
        // one in post decides.
        const Decimal left = member.count() > 0 ? Decimal::fromVariant(member.value(S("SYJF"))) : Decimal();
        return !BLL_2::WarnIf(Decimal::fromVariant(value) > left, S("[兑现积分]不能大于[剩余积分]！"));
    };
    k.headerFieldChanged = [](BillModel &m, const QString &field) {
        if (field == QLatin1String("BMBM"))
            departmentChanged(m);
        else if (field == QLatin1String("JBRBM"))
            handlerChanged(m);
    };
    k.checkSave = [](BillModel &m) {
        if (checkFilled(m, {{"DWBM", "会员"}, {"BMBM", "部门"}, {"JBRBM", "经办人"}}))
            return true;
        BillRowSet &h = m.header();
        // Set on every save, so SHR names the operator who saved the bill last.
        h.setValue(0, S("SHR"), FormDM->SessionOperator.Name);
        // The old summary is emptied before the template step, so it does not outlive a change of
        // member.
        h.setValue(0, S("ZY"), QVariant());
        DMForm::FillSummaryFromTemplate(m.connection(), kRedemption, h, head(m, "DWMC"));
        return false;
    };
    k.post = [](const BillPosting &p) {
        const QString member = head(p.bill, "DWBM");
        requireMember(p.db, member);
        const Decimal points = dec(p.bill, "DXJF");
        // Undoing moves the points back without a condition on the balance. With SYJF 300 and DXJF
        // 200, auditing 100 points gives 200 and 300, and undoing it restores 300 and 200.
        if (!p.audit) {
            p.db.exec(S("update BM_WLDW set DXJF=coalesce(DXJF,0)-?,SYJF=coalesce(SYJF,0)+? where BM=?"),
                      {points.toDouble(), points.toDouble(), member});
            return;
        }
        // The remaining points are checked by the update itself, inside the audit's transaction:
        // two bills typed against the same balance cannot both redeem it.
        const int changed = p.db.exec(S("update BM_WLDW set DXJF=coalesce(DXJF,0)+?,SYJF=coalesce(SYJF,0)-? "
                                        "where BM=? and coalesce(SYJF,0)>=?"),
                                      {points.toDouble(), points.toDouble(), member, points.toDouble()});
        // requireMember has already found the member in this transaction, so no changed row means
        // that too few points are left.
        if (changed == 0)
            throw Db::Error(S("[兑现积分]不能大于[剩余积分]！"));
    };
    k.print = printBill;
    return k;
}

// Any code other than kTopUp yields the redemption kind.
BillKind KindOf(const QString &code) { return code == kTopUp ? TopUpKind() : RedemptionKind(); }

QStringList RedemptionContents(Db::Connection &db, const QString &department)
{
    QStringList out;
    // The department is matched as a prefix: "01" also covers "0102", and an empty department
    // covers every bill that has a department code.
    for (const Db::Row &r : db.select(S("select distinct DXNR from DFD_ZB where BMBM like ? order by DXNR"), {department + S("%")})) {
        const QString text = r.text(S("DXNR")).trimmed();
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

QList<RedemptionRow> RedemptionHistory(Db::Connection &db, const QString &member)
{
    QList<RedemptionRow> rows;
    // Table and condition become part of the SQL text, so they must stay the fixed literals passed
    // below; the member code goes in as a parameter.
    const auto collect = [&](const QString &table, const QString &kind, int sign, const char *extra) {
        const QString content = S("用积分兑换现金");
        for (const Db::Row &r : db.select(S("select * from ") + table + S(" where DWBM=? and SH='T'") + S(extra), {member})) {
            RedemptionRow row;
            row.date = Db::toDateTime(r.value(S("RQ")));
            row.kind = kind;
            row.id = r.text(S("ID"));
            // The sign turns returned points negative: a return bill with DXJF 30 counts as -30.
            row.points = Decimal::fromVariant(r.value(S("DXJF"))) * Decimal::fromInt(sign);
            // Only redemption bills record what was given, so bills of the two sales tables get
            // the fixed text.
            row.content = table == QLatin1String("DFD_ZB") ? r.text(S("DXNR")) : content;
            row.handler = r.text(S("JBRMC"));
            row.remark = r.text(S("BZ"));
            rows << row;
        }
    };
    collect(S("XSD_ZB"), S("销售出库单"), 1, " and DXJF>0");
    collect(S("XTD_ZB"), S("销售退货单"), -1, " and DXJF>0");
    collect(S("DFD_ZB"), S("兑现积分单"), 1, "");
    // The rows arrive table by table, so they are merged by date here, with the bill number
    // deciding between equal dates.
    std::stable_sort(rows.begin(), rows.end(), [](const RedemptionRow &a, const RedemptionRow &b) {
        return a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    RedemptionRow total;
    total.kind = S("合  计");
    for (const RedemptionRow &r : rows)
        total.points += r.points;
    // Appended after sorting so that it stays last. A sale of 100, a return of 30 and a redemption
    // of 50 total 120; a member without bills gets just this row, with 0.
    rows << total;
    return rows;
}

Report::Document Layout(BillModel &bill, bool *preview, QStringList *problems)
{
    const QString code = bill.kind().code;
    BillRowSet &h = bill.header();
    // The amount passed on for a top-up is the paid JE without the gift; a redemption involves no
    // money amount and passes 0.
    const double amount = code == kTopUp ? h.value(0, S("JE")).toDouble() : 0.0;
    DMForm::BillPrint print{code, templateFile(code), &h, h.columns(), nullptr, bill.kind().caption, amount, {}};
    return DMForm::LayoutBillPrint(print, preview, problems);
}

void RegisterStarterTemplates()
{
    // These are the same built-in templates that Layout passes along, registered here under each
    // bill's code.
    for (const QString &code : {kTopUp, kRedemption})
        PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, code, templateFile(code));
}

} // namespace MemberBills
