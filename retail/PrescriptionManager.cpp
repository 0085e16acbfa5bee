/*
 * Runs the work around stored prescriptions: listing them, moving them through review, correcting
 * a header, linking them to sales bills and maintaining the code lists. The manager keeps the full
 * query result and a filtered copy of it, and its button rules decide which step the current row
 * may take. State changes go to the database guarded by the state on screen, and the list shows
 * them after the next query. The header edit, registration and settings classes each load their
 * rows, change them in memory and write them back in one transaction, reporting success after the
 * commit.
 */
#include "PrescriptionManager.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "IniFile.h"
#include "Pinyin.h"
#include "PrescriptionPickList.h"
#include "Prompter.h"
#include "Rights.h"
#include "StockPosting.h"

#include <QColor>
#include <QDir>

namespace {

// Decodes the literal as UTF-8, which the Chinese column values and messages need to compare and
// display correctly.
QString S(const char *text) { return QString::fromUtf8(text); }
const QString kCaption = QStringLiteral("提示：");
Prompter &prompter() { return FormDM->prompter(); }
bool isAdmin() { return FormDM->SessionOperator.LoginName.toLower() == QLatin1String("admin"); }

// Appends to the statement and its parameters together. Placeholders are positional, so a caller
// must call this exactly where the department condition belongs, before it adds later conditions
// and their values. An empty code, kAllCode or "ALL" falls back to the department scope clause
// instead of a code match.
void addDepartmentCondition(QString &sql, Db::Params &params, const QString &department)
{
    if (department.isEmpty() || department == DMForm::kAllCode || department == QLatin1String("ALL")) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(S("BMBM"), S("and"));
        sql += scope.clause;
        params += scope.params;
    } else {
        const SqlCondition c = DMForm::CodeLikeCondition(S("BMBM"), department);
        sql += QLatin1Char(' ') + c.text;
        params += c.params;
    }
}

// These two bounds turn a pair of dates into an inclusive range: from 1 May to 1 May runs from
// 00:00:00 to 23:59:59 of that day.
QDateTime dayStart(const QDate &d) { return QDateTime(d, QTime(0, 0, 0)); }
QDateTime dayEnd(const QDate &d) { return QDateTime(d, QTime(23, 59, 59)); }

} // namespace

// ---- the manager -------------------------------------------------------------------------------

QVariant PrescriptionManagerRows::data(const QModelIndex &index, int role) const
{
    // Returned prescriptions stand out in red; other rows and other roles keep the base model's
    // answer.
    if (role == Qt::ForegroundRole && index.isValid() && value(index.row(), S("SFZT")).toString() == CfdStatus::Returned)
        return QColor(Qt::red);
    return RowSetModel::data(index, role);
}

QStringList PrescriptionManager::StateNames()
{
    // The positions matter: entries 1 to 5 stand in the order of the CfdStatus codes "1" to "5",
    // and 0 means no restriction, which is how query() reads its state number. Inserting or
    // reordering a name would shift that match.
    return {S("全部状态"), S("处方登记"), S("处方提交"), S("审方接收"), S("审方通过"), S("审方退回")};
}

PrescriptionManager::PrescriptionManager(Db::Connection &db) : m_db(db)
{
    // Starting at midnight of the working date means that submissions dated before that day do not
    // count as new in hasNewSubmissions().
    m_latest = QDateTime(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(), QTime(0, 0));
    const Db::Row me = m_db.first(S("select ZC, GW, GJBM from BM_YG where BM=?"), {FormDM->SessionOperator.Code});
    // Without an employee row the title and post stay empty, so reviewWay() refuses the remote
    // review for this operator.
    if (me.count()) {
        m_title = me.text(S("ZC"));
        m_post = me.text(S("GW"));
        m_nationalCode = me.text(S("GJBM"));
    }
    loadSettings();
}

void PrescriptionManager::loadSettings()
{
    m_reviewMode = Prescription::ReviewModeSetting();
    m_verifyMode = Prescription::VerifyModeSetting();
    // The defaults are set before the ini file is read, so a missing file gives interval 0 and the
    // standard sound, and a repeated call does not keep older values.
    m_interval = 0;
    m_sound = S("你有新的处方了1.wav");
    if (IniFile *ini = FormDM->DefaultIni.get()) {
        bool ok = false;
        const int seconds = ini->ReadString(S("CFD"), S("JGSJ"), S("0")).trimmed().toInt(&ok);
        // Text that is not a number, zero and negative values all become 0: "30" gives 30, while
        // "abc" and "-5" give 0.
        m_interval = ok && seconds > 0 ? seconds : 0;
        m_sound = ini->ReadString(S("CFD"), S("Sound"), m_sound);
    }
}

QString PrescriptionManager::soundFile() const
{
    // A setting with a separator is taken as a path, a bare file name is looked up in the
    // program's Sound folder. The explicit replacement is needed because fromNativeSeparators()
    // converts backslashes on Windows only.
    if (m_sound.contains(QLatin1Char('\\')) || m_sound.contains(QLatin1Char('/')))
        return QDir::fromNativeSeparators(QString(m_sound).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return FormDM->programPath(S("Sound/") + m_sound);
}

void PrescriptionManager::query(const Query &q)
{
    // A new query drops the old text filter; otherwise the fresh result would be shown cut down by
    // a search typed for the previous one.
    m_filter.clear();
    QString sql = S("select ID, RQ, SFRQ, SFZT, '' as SFZTMC, BMBM, BMMC, XM, XB, NL, DZ, DH, CFLY, CFLX, CFYS, SFYS, "
                    "GJBM, ZDR, YJ, PZ, BZ, SH from CFD_ZB where RQ>=? and RQ<=?");
    Db::Params params{dayStart(q.from), dayEnd(q.to)};
    addDepartmentCondition(sql, params, q.department);
    // Any number outside 1 to 5 adds no condition and so lists all states.
    if (q.state >= 1 && q.state <= 5) {
        sql += S(" and SFZT=?");
        params << QString::number(q.state);
    }
    if (!q.id.isEmpty()) {
        sql += S(" and ID=?");
        params << q.id;
    }
    const Db::Dialect &d = m_db.dialect();
    const struct {
        const char *column;
        const QString &text;
    } contains[] = {{"XM", q.name}, {"DZ", q.address}, {"DH", q.phone}};
    // Each non-empty text becomes a caseless "contains" condition; the typed text is escaped first
    // and then set between two % signs. The column names come from the fixed table above, so none
    // of the typed text enters the statement itself.
    for (const auto &c : contains)
        if (!c.text.isEmpty()) {
            sql += S(" and ") + d.likeCaseless(S(c.column));
            params << QLatin1Char('%') + Db::escapeLike(c.text) + QLatin1Char('%');
        }
    // The order by RQ is relied on below: the last row must be the latest one, because its date is
    // what m_latest is compared with.
    m_all = m_db.select(sql + S(" order by RQ, ID"), params);
    setFilter(QString());
    if (m_rows.rowCount() > 0) {
        m_rows.setCurrentRow(m_rows.rowCount() - 1);
        const QDateTime last = Db::toDateTime(m_rows.value(m_rows.currentRow(), S("RQ")));
        // The mark only moves forward. Querying an older period leaves it alone, so prescriptions
        // already seen are not announced as new again.
        if (last > m_latest)
            m_latest = last;
    }
}

void PrescriptionManager::setFilter(const QString &text)
{
    m_filter = text;
    // Filtering starts from the complete result in m_all rather than from the visible rows, so
    // shortening or clearing the text brings rows back without another query.
    m_rows.load(PrescriptionPickList::FilterRows(m_all, text));
    // SFZTMC is selected as an empty column and gets its text here, after the load. A state
    // outside the known codes is given an empty name instead of the usual 不详.
    for (int row = 0; row < m_rows.rowCount(); ++row)
        m_rows.setValue(row, S("SFZTMC"), CfdStatus::Name(m_rows.value(row, S("SFZT")).toString(), QString()));
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(m_rows.rowCount() - 1);
}

// Searches the visible rows only, so a prescription hidden by the filter is not found; the current
// row then stays where it was.
bool PrescriptionManager::locate(const QString &id)
{
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (m_rows.value(row, S("ID")).toString() == id) {
            m_rows.setCurrentRow(row);
            return true;
        }
    return false;
}

QString PrescriptionManager::currentId() const
{
    // The empty result for a missing row is what writeOnSiteReview() tests before it writes.
    const int row = m_rows.currentRow();
    return row >= 0 && row < m_rows.rowCount() ? m_rows.value(row, S("ID")).toString() : QString();
}

// Derives the permitted steps from the state and the review mode. In remote mode a row goes "1" or
// "5" to submit, "2" to receive, "3" to review; in on-site mode "1" or "5" may be reviewed at
// once. submit(), receive() and reviewWay() ask here again before acting, so a rule changed here
// changes them too.
PrescriptionManager::Buttons PrescriptionManager::buttons() const
{
    Buttons b;
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return b;
    const QString state = m_rows.value(row, S("SFZT")).toString();
    const bool remote = m_reviewMode == Prescription::ReviewMode::Remote;
    if (state == CfdStatus::Registered || state == CfdStatus::Returned) {
        b.submit = remote;
        b.review = !remote;
        b.edit = b.remove = true;
    } else if (state == CfdStatus::Submitted || state == CfdStatus::Received || state == CfdStatus::Passed) {
        // The mode is not consulted for these states, so a prescription submitted under remote
        // review can still be received and reviewed after a switch to on-site mode. Its form opens
        // under the caption 调阅, as these states are not editable.
        b.receive = state == CfdStatus::Submitted;
        b.review = state == CfdStatus::Received;
        b.edit = true;
        b.editCaption = S("调阅[&L]");
        b.remove = isAdmin();
    }
    return b;
}

// Moves the current row to a new state, optionally setting one more column in the same update. The
// column name is joined into the SQL text, so it must be a fixed name from the code, while its
// value is bound. The list itself is not touched and keeps showing the old state until query()
// runs again.
bool PrescriptionManager::changeState(const QString &to, const QString &extraColumn, const QString &extraValue,
                                      const QString &what)
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    // The state on screen is part of the where clause. If two operators both see "2" and both
    // receive, the first update changes one row to "3"; the second finds no row with "2", counts 0
    // and gets the message that the state has changed.
    const QString shown = m_rows.value(row, S("SFZT")).toString();
    int changed = 0;
    try {
        if (extraColumn.isEmpty())
            changed = m_db.exec(S("update CFD_ZB set SFZT=? where ID=? and SFZT=?"), {to, currentId(), shown});
        else
            changed = m_db.exec(S("update CFD_ZB set SFZT=?, ") + extraColumn + S("=? where ID=? and SFZT=?"),
                                {to, extraValue, currentId(), shown});
    } catch (const Db::Error &e) {
        prompter().warn(S("【") + what + S("】失败，原因：") + e.message(), kCaption);
        return false;
    }
    if (changed == 1) {
        prompter().inform(S("【") + what + S("】成功！"), kCaption);
        return true;
    }
    prompter().warn(S("【") + what + S("】失败，原因：审方状态已改变！"), kCaption);
    return false;
}

bool PrescriptionManager::submit()
{
    if (!buttons().submit)
        return false;
    // Only the state: a submitted prescription is not reviewed, so the follow-up visit, which
    // repeats reviewed ones, must not take it.
    return changeState(CfdStatus::Submitted, QString(), QString(), S("提交处方"));
}

bool PrescriptionManager::receive()
{
    if (!buttons().receive)
        return false;
    // The receiving operator's name goes into SFYS in the same update as the state, so a received
    // prescription is not left without its receiver.
    return changeState(CfdStatus::Received, S("SFYS"), FormDM->SessionOperator.Name, S("接收处方"));
}

PrescriptionManager::ReviewWay PrescriptionManager::reviewWay()
{
    if (!buttons().review)
        return ReviewWay::None;
    // On-site mode returns before the checks on post and title, since those concern the logged-in
    // operator and the on-site reviewer is chosen in the dialog.
    if (m_reviewMode == Prescription::ReviewMode::OnSite)
        return ReviewWay::OnSiteDialog;
    if (!m_post.contains(S("处方审核岗"))) {
        prompter().warn(S("您在[基础资料->员工资料]中的[岗位]不是[处方审核岗]，不能审方！"), kCaption);
        return ReviewWay::None;
    }
    // The title is matched as a substring: 执业药师 blocks types containing 中药, whereas 执业中药师 does not
    // contain that sequence of characters and passes.
    if (m_title.contains(S("执业药师")) && m_rows.value(m_rows.currentRow(), S("CFLX")).toString().contains(S("中药"))) {
        prompter().warn(S("您在[基础资料->员工资料]中的[职称]是[执业药师]，不能审核中药处方！"), kCaption);
        return ReviewWay::None;
    }
    return ReviewWay::RemoteForm;
}

// Has no catch of its own, so a Db::Error from the update reaches the caller, who must report it.
void PrescriptionManager::writeOnSiteReview(const PrescriptionReviewResult &result)
{
    const QString id = currentId();
    if (id.isEmpty())
        return;
    QString sql = S("update CFD_ZB set SFZT=?, PZ=?, SFYS=?, GJBM=?, SFRQ=?");
    // SH is set only for a passed review; a returned one leaves the column as it was.
    if (result.state == CfdStatus::Passed)
        sql += S(", SH='T'");
    m_db.exec(sql + S(" where ID=?"),
              {result.state, result.comment, result.pharmacist, result.nationalCode, DMForm::ServerNow(), id});
}

bool PrescriptionManager::removeCurrent()
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    if (DMForm::LacksBillRight(Prescription::kKind, S("Delete")))
        return false;
    // Ownership is decided by comparing the stored name in ZDR with the operator's name, not by a
    // code. The admin login skips this check but not the right check before it.
    if (!isAdmin() && m_rows.value(row, S("ZDR")).toString() != FormDM->SessionOperator.Name) {
        prompter().warn(S("该处方非您本人录入，不能删除！"), kCaption);
        return false;
    }
    if (!prompter().askYesNo(S("您确信要删除当前行吗?"), S("提示")))
        return false;
    // The ID must be read before the row is removed, because currentId() would afterwards answer
    // for another row or none.
    const QString id = currentId();
    // Lines and header go together or not at all, and the row leaves the list only then.
    try {
        Db::Transaction tx(m_db);
        m_db.exec(S("delete from CFD_MX where ID=?"), {id});
        m_db.exec(S("delete from CFD_ZB where ID=?"), {id});
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("删除失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    m_rows.removeRow(row);
    // The row must leave the full result as well; otherwise the next setFilter() would load the
    // deleted prescription back into the list.
    for (size_t i = 0; i < m_all.size(); ++i)
        if (m_all[i].text(S("ID")) == id) {
            m_all.erase(m_all.begin() + qsizetype(i));
            break;
        }
    return true;
}

bool PrescriptionManager::hasNewSubmissions()
{
    // The comparison is strict, so the latest row already listed does not count again. The mark is
    // not moved here: the answer stays true until query() loads a newer row or the submission
    // leaves state "2".
    const Db::Row r = m_db.first(m_db.dialect().limit(S("select ID from CFD_ZB where SFZT='2' and RQ>?"), 1), {m_latest});
    return r.count() > 0;
}

// ---- the header edit ------------------------------------------------------------------------------

PrescriptionHeaderEdit::PrescriptionHeaderEdit(Db::Connection &db, const QString &id) : m_db(db)
{
    m_header.setTable(BillTable{S("CFD_ZB"), {S("ID")}, S("ID"), {}, {}});
    m_header.open(db, Prescription::kKind, id);
    m_sources = Prescription::CodeList(db, S("LY"));
    m_types = Prescription::CodeList(db, S("LX"));
    const QString department = m_header.rowCount() ? m_header.value(0, S("BMBM")).toString() : QString();
    // Staff are looked up in the stock department that belongs to the prescription's department,
    // so the header has to be open before this point.
    const QString stock = department.isEmpty() ? QString() : StockPosting::StockDepartment(db, department);
    // Collects the names of a code list, if one is given, followed by the employees whose post
    // contains the text. Duplicates are kept, so a person in both sources counts as two names and
    // is not filled in automatically below.
    const auto staff = [this, &stock](const char *list, const char *post) {
        QStringList names = list ? Prescription::CodeList(m_db, S(list)) : QStringList();
        m_db.forEach(S("select MC from BM_YG where BMBM=? and GW like ? order by BM"),
                     {stock, QLatin1Char('%') + S(post) + QLatin1Char('%')},
                     [&names](const Db::Row &r) { names << r.text(S("MC")); });
        return names;
    };
    m_doctors = staff("CF", "处方开据岗");
    m_dispensers = staff("TP", "处方调配岗");
    m_pharmacists = staff(nullptr, "处方审核岗");
    if (m_header.rowCount() == 0)
        return;
    const struct {
        const char *field;
        const QStringList &names;
    } single[] = {{"CFYS", m_doctors}, {"TPRY", m_dispensers}, {"SFYS", m_pharmacists}};
    // A sole candidate is put into the field even when another value was stored there; with none
    // or several, the stored value stays.
    for (const auto &s : single)
        if (s.names.size() == 1)
            m_header.setValue(0, S(s.field), s.names.first());
}

void PrescriptionHeaderEdit::setValue(const QString &field, const QVariant &value)
{
    // Ignoring the call when no header row exists lets the other setters go without their own
    // check.
    if (m_header.rowCount())
        m_header.setValue(0, field, value);
}

void PrescriptionHeaderEdit::setBirthDate(const QString &text)
{
    setValue(S("SR"), text);
    QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // The typed text is stored in any case, but the age changes only when it reads as a date. Born
    // 20000101 with working date 2024-06-01 gives 8918 days, divided by 365.25 about 24.4, so NL
    // becomes "24".
    if (const std::optional<int> age = Prescription::AgeInYears(text, today))
        setValue(S("NL"), QString::number(*age));
}

void PrescriptionHeaderEdit::fillCustomer(const QString &code)
{
    const Db::Row c = m_db.first(S("select BM, MC, DZ, SR, DH, SJ, SFZ, XB from BM_WLDW where BM=?"), {code});
    // An unknown customer code leaves the header as it was instead of blanking it.
    if (c.count() == 0 || m_header.rowCount() == 0)
        return;
    setValue(S("BM"), c.text(S("BM")));
    setValue(S("XM"), c.text(S("MC")));
    setValue(S("DZ"), c.text(S("DZ")));
    setValue(S("SR"), c.text(S("SR")));
    // Both numbers share one field. If the customer has neither, it holds a single space, which
    // save() trims and therefore still reports as missing.
    setValue(S("DH"), c.text(S("DH")) + QLatin1Char(' ') + c.text(S("SJ")));
    setValue(S("SFZH"), c.text(S("SFZ")));
    // A customer without a recorded sex does not erase the one already entered.
    if (!c.text(S("XB")).isEmpty())
        setValue(S("XB"), c.text(S("XB")));
}

bool PrescriptionHeaderEdit::save(QString *focusField)
{
    if (m_header.rowCount() == 0)
        return false;
    const struct {
        const char *field, *caption;
    } required[] = {{"XM", "姓名"},     {"XB", "性别"},     {"DH", "联系电话"}, {"CFLY", "处方来源"},
                    {"CFLX", "处方类型"}, {"CFYS", "处方医师"}, {"TPRY", "调配人员"}, {"SFYS", "审方药师"}};
    // Stops at the first empty field in table order, so the operator gets one message at a time
    // and the focus goes to that same field. Text of blanks only counts as empty.
    for (const auto &r : required)
        if (m_header.value(0, S(r.field)).toString().trimmed().isEmpty()) {
            prompter().warn(S("请先填写[") + S(r.caption) + S("]！"), kCaption);
            if (focusField)
                *focusField = S(r.field);
            return false;
        }
    const QString id = m_header.value(0, S("ID")).toString();
    try {
        Db::Transaction tx(m_db);
        m_header.write(m_db, Prescription::kKind, id);
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    // The changes are accepted only after the commit. After a failed write they stay pending, so
    // modified() remains true and closing still asks.
    m_header.acceptWritten(id);
    prompter().inform(S("保存成功！"), kCaption);
    return true;
}

bool PrescriptionHeaderEdit::modified() const { return m_header.hasPendingChanges(); }

bool PrescriptionHeaderEdit::closeQuery()
{
    return !modified() || prompter().askYesNo(S("数据还没有保存，您确信要退出吗？"), S("提示"));
}

// ---- the registration -------------------------------------------------------------------------------

PrescriptionRegistration::PrescriptionRegistration(Db::Connection &db) : m_db(db) {}

void PrescriptionRegistration::query(const QDate &from, const QDate &to, const QString &department, bool onlyUnregistered)
{
    // Takes approved bills with at least one prescription drug. Using exists instead of a join
    // keeps a bill with several such drugs to a single row.
    QString sql = S("select RQ, ID, BMMC, DWBM, DWMC, ZSL, ZJE, ID_CFD, ZDR, SHR, BZ, BMBM from XSD_ZB where SH='T' "
                    "and exists (select 1 from XSD_MX M, BM_YP Y where M.ID=XSD_ZB.ID and M.YPBM=Y.BM and "
                    "Y.YPLX in ('处方药','单轨制处方药','双轨制处方药'))");
    Db::Params params;
    addDepartmentCondition(sql, params, department);
    if (onlyUnregistered)
        sql += S(" and (ID_CFD is null or ID_CFD='')");
    // The date condition follows the department condition in the text, so its two values must also
    // be added after the department's parameters.
    sql += S(" and RQ>=? and RQ<=? order by RQ, ID");
    params << dayStart(from) << dayEnd(to);
    m_bills.load(m_db.select(sql, params));
    showLines();
}

void PrescriptionRegistration::showLines()
{
    const int row = m_bills.currentRow();
    // Without a current bill the query still runs, with an empty ID, so that the lines of the
    // previous bill do not stay on screen.
    const QString id = row >= 0 && row < m_bills.rowCount() ? m_bills.value(row, S("ID")).toString() : QString();
    m_lines.load(m_db.select(S("select ID, XH, YPBM, YPMC, YPGG, JXMC, CDMC, SCCJ, SCPH, SCRQ, YXQZ, JLDW, SL, SS, DJ, JE "
                               "from XSD_MX where ID=? order by XH"),
                             {id}));
}

QString PrescriptionRegistration::buttonCaption() const
{
    const int row = m_bills.currentRow();
    const bool linked = row >= 0 && row < m_bills.rowCount() && !m_bills.value(row, S("ID_CFD")).toString().isEmpty();
    return linked ? S("重选处方[C]") : S("登记处方[D]");
}

// Builds one entry per line from name, quantity with unit, batch and expiry date, joined by
// semicolons, such as "A 2盒 B01 2025-03-01;C 1瓶 B02 2025-06-30".
QString PrescriptionRegistration::PrescriptionText(const RowSet &lines)
{
    QStringList parts;
    const auto text = [&lines](int row, const char *f) {
        const QVariant v = lines.value(row, S(f));
        if (qstrcmp(f, "YXQZ") == 0 && !v.isNull())
            return Db::toDate(v).toString(S("yyyy-MM-dd"));
        // Fifteen significant digits hide binary rounding: a sum stored as 0.30000000000000004
        // prints as 0.3, and 2.0 prints as 2.
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    };
    for (int r = 0; r < lines.rowCount(); ++r)
        parts << text(r, "YPMC") + QLatin1Char(' ') + text(r, "SL") + text(r, "JLDW") + QLatin1Char(' ') + text(r, "SCPH")
                     + QLatin1Char(' ') + text(r, "YXQZ");
    return parts.join(QLatin1Char(';'));
}

bool PrescriptionRegistration::registerPrescription(const QString &id)
{
    const int row = m_bills.currentRow();
    if (id.isEmpty() || row < 0 || row >= m_bills.rowCount())
        return false;
    const QString bill = m_bills.value(row, S("ID")).toString();
    // The text comes from m_lines, so showLines() must have run for the current bill first, or the
    // bill would get another one's drugs. At most 250 UTF-16 units are kept, which may cut the
    // last entry short.
    const QString text = PrescriptionText(m_lines).left(250);
    try {
        // The link on the bill and the mark YY on the prescription belong together; one
        // transaction keeps a failure from storing just one of them.
        Db::Transaction tx(m_db);
        m_db.exec(S("update XSD_ZB set ID_CFD=?, NR=? where ID=?"), {id, text, bill});
        m_db.exec(S("update CFD_ZB set YY='T' where ID=?"), {id});
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("操作失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    // Updating the row after the commit makes buttonCaption() switch to 重选处方 without a new query.
    m_bills.setValue(row, S("ID_CFD"), id);
    prompter().inform(S("操作成功！"), kCaption);
    return true;
}

// ---- the settings -----------------------------------------------------------------------------------

QList<QPair<QString, QString>> PrescriptionSettings::Kinds()
{
    // The first text of each pair is the BM value that openKind() loads and save() replaces, so it
    // must match the stored kinds; the second is the caption.
    return {{S("LY"), S("处方来源")}, {S("LX"), S("处方类型")}, {S("CF"), S("处方医师")}, {S("TP"), S("调配人员")},
            {S("DW"), S("用量单位")}, {S("YF"), S("用法")},     {S("PL"), S("频率")},     {S("BZ"), S("备注")}};
}

PrescriptionSettings::PrescriptionSettings(Db::Connection &db) : m_db(db)
{
    if (IniFile *ini = FormDM->DefaultIni.get()) {
        captureDevice = ini->ReadString(S("Public"), S("CaptureDevice"), QString());
        fingerprint = ini->ReadString(S("Public"), S("Fingerprint"), QString());
        interval = ini->ReadString(S("CFD"), S("JGSJ"), QString());
        sound = ini->ReadString(S("CFD"), S("Sound"), QString());
        readerModel = ini->ReadString(S("CFD"), S("XH"), QString());
        readerPort = ini->ReadString(S("CFD"), S("DK"), QString());
        // A missing entry reads as 1, which is on-site review here and the password check in the
        // next line.
        reviewMode = ini->ReadInteger(S("CFD"), S("SFLX"), 1);
        verifyMode = ini->ReadInteger(S("CFD"), S("YZLX"), 1);
    }
    DataField xh;
    xh.name = S("XH");
    xh.label = S("序号");
    xh.kind = FieldKind::Integer;
    DataField mc;
    mc.name = S("MC");
    mc.label = S("名称");
    mc.size = 50;
    DataField bm;
    bm.name = S("BM");
    bm.visible = false;
    DataField jp;
    jp.name = S("JP");
    jp.visible = false;
    for (const DataField &f : {xh, mc, bm, jp})
        m_list.addField(f);
    m_list.setClientDataSet(true);
    // A name typed into the grid keeps its initials as setName does.
    QObject::connect(&m_list, &QAbstractItemModel::dataChanged, &m_list,
                     [this](const QModelIndex &from, const QModelIndex &to) {
                         const int mcColumn = m_list.indexOfField(S("MC"));
                         // The signal reports a range of columns; a change that does not cover MC
                         // needs no new initials.
                         if (mcColumn < from.column() || mcColumn > to.column())
                             return;
                         for (int r = from.row(); r <= to.row(); ++r) {
                             const QString jp = BLL_1::PinyinInitials(m_list.value(r, S("MC")).toString());
                             // Writing JP can raise dataChanged again. Writing only when the
                             // initials differ ends that after one round.
                             if (m_list.value(r, S("JP")).toString() != jp)
                                 m_list.setValue(r, S("JP"), jp);
                         }
                         if (m_list.isOpen())
                             m_modified = true;
                     });
}

void PrescriptionSettings::saveSettings() const
{
    IniFile *ini = FormDM->DefaultIni.get();
    if (!ini)
        return;
    ini->WriteString(S("Public"), S("CaptureDevice"), captureDevice);
    ini->WriteString(S("Public"), S("Fingerprint"), fingerprint);
    // The interval is stored as typed; the manager's loadSettings() is what turns unusable text
    // into 0.
    ini->WriteString(S("CFD"), S("JGSJ"), interval);
    ini->WriteString(S("CFD"), S("Sound"), sound);
    ini->WriteString(S("CFD"), S("XH"), readerModel);
    ini->WriteString(S("CFD"), S("DK"), readerPort);
    ini->WriteInteger(S("CFD"), S("SFLX"), reviewMode);
    ini->WriteInteger(S("CFD"), S("YZLX"), verifyMode);
}

void PrescriptionSettings::openKind(const QString &kind)
{
    m_kind = kind;
    m_list.load(m_db.select(S("select XH, MC, BM, JP from BM_CF where BM=? order by XH"), {kind}));
    // Cleared after the load, so signals raised while the rows come in do not count as edits.
    // Unsaved changes to the former kind are replaced without a question; asking is the job of
    // closeQuery().
    m_modified = false;
}

int PrescriptionSettings::appendRow()
{
    const int row = m_list.appendRow();
    m_list.setValue(row, S("BM"), m_kind);
    // The count is taken after the append, so with three rows present the new one gets number 4.
    m_list.setValue(row, S("XH"), m_list.rowCount());
    m_modified = true;
    return row;
}

void PrescriptionSettings::setName(int row, const QString &name)
{
    m_list.setValue(row, S("MC"), name);
    m_list.setValue(row, S("JP"), BLL_1::PinyinInitials(name));
    m_modified = true;
}

void PrescriptionSettings::removeRow(int row)
{
    m_list.removeRow(row);
    m_modified = true;
}

bool PrescriptionSettings::save()
{
    // The ini settings are written before the names are checked, so they are kept even if an empty
    // name or a database error stops the list from being saved.
    saveSettings();
    for (int r = 0; r < m_list.rowCount(); ++r)
        if (m_list.value(r, S("MC")).toString().trimmed().isEmpty()) {
            m_list.setCurrentRow(r);
            prompter().warn(S("当前行[名称]还没有填呢！"), kCaption);
            return false;
        }
    try {
        // The list is replaced as a whole: all rows of the kind are deleted and the ones in memory
        // inserted. The transaction is essential, since a failed insert would otherwise leave the
        // kind with a partial list.
        Db::Transaction tx(m_db);
        m_db.exec(S("delete from BM_CF where BM=?"), {m_kind});
        for (int r = 0; r < m_list.rowCount(); ++r)
            m_db.exec(S("insert into BM_CF(BM,MC,XH,JP) values(?,?,?,?)"),
                      {m_kind, m_list.value(r, S("MC")).toString(), m_list.value(r, S("XH")),
                       m_list.value(r, S("JP")).toString()});
        tx.commit();
    } catch (const Db::Error &e) {
        prompter().warn(S("保存失败！原因：") + e.message(), kCaption);
        return false;
    }
    m_modified = false;
    prompter().inform(S("保存成功！"), kCaption);
    return true;
}

bool PrescriptionSettings::closeQuery()
{
    return !m_modified || prompter().askYesNo(S("数据没有保存，您确信要退出吗"), S("提示"));
}
