/*
 * Hooks the voucher's entry rules into the generic bill frame. Kind() builds a BillKind whose
 * callbacks look up the VoucherEntry hanging under the model and pass typed text, changed amounts
 * and save checks to it. The entry keeps the remembered summary and the two running totals, which
 * the footers, balancing, the save check and the close question read after a fresh recalculation
 * or a change notice. Pick-lists, printing and export go through the shared voucherServices()
 * functions, which stay empty until installed, so callers test them first. The VoucherEntry has to
 * be constructed on the model before these callbacks have any effect.
 */
#include "VoucherModel.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Database.h"
#include "PrintFormats.h"
#include "ReportPrintFormats.h"

#include <QFile>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }
const QString kCaption = BLL_2::kCheckCaption; // "提示："
const QString kKind = QStringLiteral("JZPZ");

// Trimmed, so a field holding nothing but blanks counts as empty in the save checks.
QString text(BillRowSet &set, int row, const char *field) { return set.value(row, QString::fromLatin1(field)).toString().trimmed(); }
Decimal amount(BillRowSet &set, int row, const char *field)
{
    // Rounding happens per line, before any adding: three lines of 0.004 total 0.00, not 0.01.
    // Tests for a zero amount see the same rounded value as the totals do.
    return Decimal::fromVariant(set.value(row, QString::fromLatin1(field))).rounded(2);
}

QString footer(const Decimal &d) { return d.isZero() ? QString() : QString::number(d.toDouble(), 'f', 2); }

} // namespace

QByteArray VoucherStarterTemplate()
{
    QFile f(QStringLiteral(":/ledger/templates/Voucher.xml"));
    // An unopenable resource yields an empty array, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

VoucherWords VoucherWords::Manual()
{
    // Filled by position, so the order must follow the struct; swapping two of the texts would
    // still compile.
    return {S("登记记账凭证"), S("请先填写[凭证字]！"), S("该单已审核通过，不能删除！"), S("您确信要删除该单吗?"), true};
}

VoucherWords VoucherWords::Viewer()
{
    // The closing false keeps the remembered summary when another voucher is shown, unlike the
    // manual window.
    return {S("登记记帐凭证(单)"), S("还没有填写[凭证字]呢！"), S("该记帐凭证已审核通过，不能删除！"), S("您确信要删除该记帐凭证吗?"),
            false};
}

VoucherServices &voucherServices()
{
    // One instance shared by all callers, built on first use with its functions empty.
    static VoucherServices s;
    return s;
}

// The callbacks capture no entry, because the kind is built independently of any model; they find
// it through of(m) at call time and do little or nothing when there is none.
BillKind VoucherEntry::Kind(const VoucherWords &words)
{
    BillKind k;
    k.code = kKind;
    k.caption = S("记账凭证");
    k.hasTraceCodes = false;
    k.seeRightOnOpen = false;
    // PZH of a voucher is its machine number, not a booking mark.
    k.guardColumns = {QStringLiteral("SH")};
    k.postingFailureAsError = true;
    k.unauditRefusalBeforeRight = true;
    k.auditedDeleteRefusal = words.auditedDeleteRefusal;
    k.deleteQuestion = words.deleteQuestion;
    k.headerDefaults = [](BillModel &m) {
        BillRowSet &h = m.header();
        // The working date, or today when none is set, stored at midnight so that RQ carries no
        // time of day.
        h.setValue(0, QStringLiteral("RQ"), QDateTime(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(), QTime(0, 0)));
        h.setValue(0, QStringLiteral("PZZ"), S("记帐"));
        h.setValue(0, QStringLiteral("FJS"), 1);
        // This mark is what checkAudit compares later: a voucher entered here can be un-audited,
        // one with another DJLX cannot.
        h.setValue(0, QStringLiteral("DJLX"), VoucherStore::kManual);
    };
    // A new line starts with the summary last entered, so a run of lines with the same text needs
    // it typed once.
    k.lineDefaults = [](BillModel &m, int row) {
        if (VoucherEntry *e = of(m))
            m.lines().setValue(row, QStringLiteral("ZY"), e->m_summary);
    };
    k.lineFieldText = [](BillModel &m, int row, const QString &field, QVariant &value) {
        VoucherEntry *e = of(m);
        if (!e)
            return true;
        if (field == QLatin1String("ZY")) {
            QString t = value.toString();
            const bool ok = e->summaryTyped(row, t);
            value = t;
            return ok || true;
        }
        if (field == QLatin1String("KMBM")) {
            if (!e->accountTyped(row, value.toString().trimmed()))
                return false;
            // accountTyped has already filled the line, and a pick-list or an auxiliary item may
            // have produced another code than the typed one. Reading it back keeps the edited
            // value equal to the stored KMBM.
            value = m.lines().value(row, QStringLiteral("KMBM"));
        }
        return true;
    };
    // Runs on the stored value: a changed ZY becomes the summary for following lines, a changed
    // amount refreshes both totals.
    k.lineFieldChanged = [](BillModel &m, int row, const QString &field) {
        VoucherEntry *e = of(m);
        if (!e)
            return;
        if (field == QLatin1String("ZY"))
            e->m_summary = m.lines().value(row, field).toString();
        else if (field == QLatin1String("JFJE") || field == QLatin1String("DFJE"))
            e->recalcTotals();
    };
    k.totals = [](BillModel &m) {
        if (VoucherEntry *e = of(m))
            e->recalcTotals();
    };
    k.checkSave = [](BillModel &m) {
        VoucherEntry *e = of(m);
        return e && e->refusedBySave();
    };
    k.checkAudit = [](BillModel &m, bool audit) {
        // The test on audit comes first, so auditing passes without looking at DJLX; the refusal
        // concerns un-auditing alone.
        return !audit && BLL_2::WarnIf(m.header().value(0, QStringLiteral("DJLX")).toString().trimmed() != VoucherStore::kManual,
                                       S("该凭证是机制凭证,不能在此取消审核！"));
    };
    k.print = [](BillModel &m) {
        VoucherEntry *e = of(m);
        if (!e || !voucherServices().printDocument)
            return false;
        BillRowSet &h = m.header();
        DMForm::BillPrint print{kKind, VoucherStarterTemplate(), &h, h.columns(), &m.lines(), S("记帐凭证"),
                                e->creditTotal().toDouble(), {}};
        bool preview = false;
        const Report::Document document = DMForm::LayoutBillPrint(print, &preview);
        // A preview reports false even when the service succeeded, so it does not count as a
        // print.
        return voucherServices().printDocument(document, preview) && !preview;
    };
    // The words are captured by copy, since the callback outlives the reference passed to Kind().
    k.exportLines = [words](BillModel &m) {
        if (voucherServices().exportLines)
            voucherServices().exportLines(m, FormDM->GlobalSettings.DWMC + words.caption);
    };
    return k;
}

// Searches direct children only, which is why the constructor must make the entry a child of the
// model.
VoucherEntry *VoucherEntry::of(BillModel &model) { return model.findChild<VoucherEntry *>(QString(), Qt::FindDirectChildrenOnly); }

// The model as parent also owns the entry and deletes it, so m_model stays valid for the entry's
// working life.
VoucherEntry::VoucherEntry(BillModel &model, const VoucherWords &words) : QObject(&model), m_model(model), m_words(words)
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kKind, VoucherStarterTemplate());
    connect(&model, &BillModel::stateChanged, this, &VoucherEntry::numberChanged);
}

void VoucherEntry::numberChanged()
{
    static const char *const kLast = "voucherShown";
    const QString shown = m_model.isOpen() ? m_model.billId() : QString();
    // stateChanged can arrive again for the same number; comparing with the last one shown keeps
    // the summary in that case. A closed bill counts as the empty number, so closing and reopening
    // a voucher also forgets it.
    if (property(kLast).toString() != shown) {
        setProperty(kLast, shown);
        if (m_words.clearSummaryOnNumber)
            m_summary.clear();
    }
    recalcTotals();
}

QString VoucherEntry::debitFooter() const { return footer(m_debit); }
QString VoucherEntry::creditFooter() const { return footer(m_credit); }

void VoucherEntry::recalcTotals()
{
    if (!m_recalc)
        return;
    // Reset before the open check, so a closed bill shows zero totals and not those of the
    // previous voucher.
    m_debit = m_credit = Decimal();
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || !lines.isOpen())
        return;
    for (int row = 0; row < lines.rowCount(); ++row) {
        m_debit += amount(lines, row, "JFJE");
        m_credit += amount(lines, row, "DFJE");
    }
}

// ---- summary and account ------------------------------------------------------------------

int VoucherEntry::SummaryMatches(Db::Connection &db, const QString &text, QString &name)
{
    const QString t = text.trimmed();
    // Blank text would otherwise become the pattern "%%", which fits any initials.
    if (t.isEmpty())
        return 0;
    // Typed wildcards are escaped and match literally. Typing "gz" finds the code "gz" itself and
    // initials such as "GZFY".
    const Db::Rows rows = db.select(QStringLiteral("select BM,MC from BM_ZY where BM=? or ") + db.dialect().likeCaseless(QStringLiteral("JP"))
                                        + QStringLiteral(" order by BM"),
                                    {t, QLatin1Char('%') + Db::escapeLike(t) + QLatin1Char('%')});
    // Without a match the caller's name is left untouched.
    if (!rows.empty())
        name = rows.front().text(QStringLiteral("MC"));
    return int(rows.size());
}

bool VoucherEntry::summaryTyped(int row, QString &typed)
{
    QString name;
    // An exact code gets no preference: if "GZ" is a code and also part of another row's initials,
    // two rows are found and the pick-list opens.
    const int found = SummaryMatches(m_model.connection(), typed, name);
    if (found == 0)
        return true;
    if (found == 1) {
        typed = name;
        return false;
    }
    if (voucherServices().summary && voucherServices().summary(typed.trimmed(), name))
        typed = name;
    else
        typed = m_model.lines().value(row, QStringLiteral("ZY")).toString();
    return false;
}

bool VoucherEntry::pickSummary(int row)
{
    if (m_model.isAudited() || row < 0 || !voucherServices().summary)
        return false;
    QString name;
    if (!voucherServices().summary(QString(), name))
        return false;
    m_model.lines().edit(row, QStringLiteral("ZY"), name);
    return true;
}

bool VoucherEntry::accountTyped(int row, const QString &code)
{
    if (!code.isEmpty()) {
        const Db::Rows rows =
            m_model.connection().select(QStringLiteral("select ID,QC,FZ_DW,FZ_BM,FZ_YG from BM_KM where BM=?"), {code});
        if (rows.size() == 1) {
            const Db::Row &a = rows.front();
            // One item kind per account: the flags are tested in turn and the last one set wins,
            // so an account with both FZ_DW and FZ_YG asks for "YG".
            QString kind;
            if (a.flag(QStringLiteral("FZ_DW")))
                kind = QStringLiteral("DW");
            if (a.flag(QStringLiteral("FZ_BM")))
                kind = QStringLiteral("BM");
            if (a.flag(QStringLiteral("FZ_YG")))
                kind = QStringLiteral("YG");
            applyAccount(row, a.text(QStringLiteral("ID")).split(QLatin1Char(',')), a.text(QStringLiteral("QC")).trimmed(), kind);
            return true;
        }
    }
    // Reached for an empty, unknown or ambiguous code; the outcome of the pick-list then decides
    // whether the entry is accepted.
    return pickAccount(row);
}

bool VoucherEntry::pickAccount(int row)
{
    if (m_model.isAudited() || row < 0 || !voucherServices().account)
        return false;
    QStringList path;
    QString fullName, auxiliary;
    if (!voucherServices().account(path, fullName, auxiliary))
        return false;
    applyAccount(row, path, fullName, auxiliary);
    return true;
}

void VoucherEntry::applyAccount(int row, const QStringList &path, const QString &fullName, const QString &auxiliary)
{
    BillRowSet &lines = m_model.lines();
    const VoucherStore::Account account = VoucherStore::Account::FromPath(path.join(QLatin1Char(',')), fullName);
    lines.setValue(row, QStringLiteral("KM1BM"), account.km1);
    lines.setValue(row, QStringLiteral("KM2BM"), account.km2);
    lines.setValue(row, QStringLiteral("KM3BM"), account.km3);
    // Maps the auxiliary kind to the line column that holds its item code. A kind not listed gives
    // an empty column, and no item list opens.
    static const QHash<QString, QString> columns{{QStringLiteral("DW"), QStringLiteral("DWBM")},
                                                 {QStringLiteral("BM"), QStringLiteral("BMBM")},
                                                 {QStringLiteral("YG"), QStringLiteral("YGBM")}};
    const QString column = columns.value(auxiliary);
    QString code, name;
    // The list starts on the item the line already has. A cancelled list, or one returning an
    // empty code, falls through to the plain account below.
    if (!column.isEmpty() && voucherServices().item
        && voucherServices().item(auxiliary, lines.value(row, column).toString(), code, name) && !code.isEmpty()) {
        // The item becomes part of the account: lower levels, code and full name are written again
        // over the plain account's values, and the bare item code goes to its own column.
        const VoucherStore::Account item = account.withItem(code, name);
        lines.setValue(row, QStringLiteral("KM2BM"), item.km2);
        lines.setValue(row, QStringLiteral("KM3BM"), item.km3);
        lines.setValue(row, QStringLiteral("KMBM"), item.code);
        lines.setValue(row, QStringLiteral("KMQC"), item.fullName);
        lines.setValue(row, column, code);
        return;
    }
    lines.setValue(row, QStringLiteral("KMQC"), fullName);
    lines.setValue(row, QStringLiteral("KMBM"), account.code);
}

// ---- balancing and the checks ------------------------------------------------------------------

bool VoucherEntry::balance()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    recalcTotals();
    // The sign picks the side. Debit 100 and credit 80 give 20, entered as credit; debit 80 and
    // credit 100 give -20, entered as debit 20.
    const Decimal difference = m_debit - m_credit;
    if (difference.isZero())
        return false;
    BillRowSet &lines = m_model.lines();
    int row = -1;
    // Both sides must be zero, so that filling one cannot leave a line with debit and credit
    // together, which the save check refuses.
    for (int r = 0; r < lines.rowCount() && row < 0; ++r)
        if (amount(lines, r, "JFJE").isZero() && amount(lines, r, "DFJE").isZero())
            row = r;
    if (row < 0)
        row = m_model.appendLine();
    if (row < 0)
        return false;
    lines.setCurrentRow(row);
    if (difference > Decimal())
        lines.setValue(row, QStringLiteral("DFJE"), difference.toDouble());
    else
        lines.setValue(row, QStringLiteral("JFJE"), (-difference).toDouble());
    recalcTotals();
    return true;
}

// Does more than check: it drops lines without an account and renumbers the rest, and these
// changes stay even when a later check refuses the save. A line filled by balance() needs an
// account before saving, or it is dropped here and the totals differ again.
bool VoucherEntry::refusedBySave()
{
    BillRowSet &h = m_model.header();
    if (BLL_2::WarnIf(h.value(0, QStringLiteral("PZZ")).toString().trimmed().isEmpty(), m_words.emptyWord)) {
        emit emptyWordRefused();
        return true;
    }
    BillRowSet &lines = m_model.lines();
    const QString number = m_model.billId();
    // No increment in the loop head, because a removal moves the next line into the same row. With
    // the middle of three lines removed, the old third is checked as row 1 and gets XH 2.
    for (int row = 0; row < lines.rowCount();) {
        if (text(lines, row, "KMBM").isEmpty()) {
            if (!m_model.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        const bool noDebit = amount(lines, row, "JFJE").isZero(), noCredit = amount(lines, row, "DFJE").isZero();
        QString fault;
        if (text(lines, row, "ZY").isEmpty())
            fault = S("当前行[摘要]还没有填写呢！");
        else if (noDebit && noCredit)
            fault = S("当前行的借方或贷方金额还没有填写呢！");
        else if (!noDebit && !noCredit)
            fault = S("当前行的借方和贷方金额同时不为零是错误的！");
        if (!fault.isEmpty()) {
            lines.setCurrentRow(row);
            FormDM->prompter().warn(fault, kCaption);
            return true;
        }
        // XH counts from 1 without gaps, following the rows after removals; it and ID are written
        // only where they differ.
        if (lines.value(row, QStringLiteral("XH")).toInt() != row + 1)
            lines.setValue(row, QStringLiteral("XH"), row + 1);
        if (lines.value(row, QStringLiteral("ID")).toString() != number)
            lines.setValue(row, QStringLiteral("ID"), number);
        ++row;
    }
    // Needed after the loop, since removed lines may have carried amounts.
    recalcTotals();
    if (BLL_2::WarnIf(m_debit != m_credit, S("借方和贷方金额合计不相等！")))
        return true;
    // An empty voucher passes the comparison above, as zero equals zero, and so needs its own
    // test.
    return BLL_2::WarnIf(lines.rowCount() == 0, S("还没有填写记帐凭证明细呢！"));
}

bool VoucherEntry::closeQuery()
{
    if (!m_model.isOpen() || m_model.isNew() || m_model.isAudited())
        return true;
    // Differing totals lead to a question here, not a refusal, so an unfinished voucher can be
    // left.
    recalcTotals();
    if (m_debit == m_credit)
        return true;
    return FormDM->prompter().askYesNo(S("借方和贷方金额合计不相等！") + QLatin1Char('\n') + S("您确信要退出吗？"), kCaption);
}

// ---- templates ---------------------------------------------------------------------------------

QList<QPair<QString, QString>> VoucherEntry::Templates(Db::Connection &db)
{
    QList<QPair<QString, QString>> list;
    for (const Db::Row &r : db.select(QStringLiteral("select BM,MC from BM_PZMB where QY_FLAG='T' order by BM")))
        list << qMakePair(r.text(QStringLiteral("BM")), r.text(QStringLiteral("MC")));
    return list;
}

bool VoucherEntry::applyTemplate(const QString &code, const QString &name)
{
    if (!m_model.isOpen() && !m_model.addNew())
        return false;
    if (m_model.isAudited())
        return false;
    Db::Connection &db = m_model.connection();
    m_summary = db.scalar(QStringLiteral("select ZY from BM_PZMB where BM=?"), {code}).toString();
    const Db::Rows rows = db.select(QStringLiteral("select * from JZPZ_MB where BM=? order by XH"), {code});
    // A template without lines ends here, before the question and before existing lines are
    // removed.
    if (rows.empty())
        return false;
    if (!FormDM->prompter().askYesNo(S("您确信要使用[") + name + S("]模板吗?"), kCaption))
        return false;
    BillRowSet &lines = m_model.lines();
    // Holds recalcTotals off while lines are half copied; it must be switched on again before the
    // call below, which would otherwise return at once.
    m_recalc = false;
    lines.removeAllRows();
    for (const Db::Row &r : rows) {
        const int row = m_model.appendLine();
        if (row < 0)
            break;
        // ZY is not among the copied columns: the summary of these lines comes from m_summary
        // through the lineDefaults hook.
        for (const char *f : {"KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC"})
            lines.setValue(row, QString::fromLatin1(f), r.text(QString::fromLatin1(f)));
        // A null amount stays null, so the cell remains blank and does not turn into 0.
        for (const char *f : {"JFJE", "DFJE"})
            lines.setValue(row, QString::fromLatin1(f), r.isNull(QString::fromLatin1(f)) ? QVariant() : QVariant(r.number(QString::fromLatin1(f))));
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_recalc = true;
    recalcTotals();
    return true;
}
