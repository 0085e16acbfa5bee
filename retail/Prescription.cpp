/*
 * Keeps one prescription, a header row and its drug lines, from entry through review to printing.
 * openNumber() loads a record or starts a new one in memory, and the state in SFZT then decides
 * through editable() whether header and lines may change. save() checks, numbers and writes both
 * tables in one transaction; submit(), printDocument() and the follow-up visit build on these
 * steps. The functions in PrescriptionReview check who reviews and fill a result, which
 * writeReview() puts into the header. The veterinary flag changes the required fields, the patient
 * data and how the quantity is found.
 */
#include "Prescription.h"

#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "NumberFormat.h"
#include "PrintFormats.h"
#include "ProductTitle.h"
#include "ReportPrintFormats.h"
#include "Rights.h"
#include "RowSetModel.h"
#include "StockPosting.h"
#include "MD5.h"
#include "PasswordSignOff.h"

#include <QFile>

#include <cmath>

namespace {

inline QString S(const char *text) { return QString::fromUtf8(text); }

const QString kCaption = QStringLiteral("提示：");

Prompter &prompter() { return FormDM->prompter(); }

QString text(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }

QString setting(const char *key, const QString &fallback = {})
{
    return FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("CFD"), S(key), fallback) : fallback;
}

// The fallback is passed on as text, so a missing key and an unreadable value both end in the same
// number.
int intSetting(const char *key, int fallback)
{
    bool ok = false;
    const int v = setting(key, QString::number(fallback)).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Slot 3 is field "PIC3".
QString pictureField(int slot) { return S("PIC") + QString::number(slot); }

} // namespace

// ---- the state -------------------------------------------------------------------------------

namespace CfdStatus {

QString Name(const QString &state, const QString &unknown)
{
    if (state == Registered)
        return S("处方登记");
    if (state == Submitted)
        return S("处方提交");
    if (state == Received)
        return S("审方接收");
    if (state == Passed)
        return S("审方通过");
    if (state == Returned)
        return S("审方退回");
    // An empty state also ends here, so the caller decides what an unset state is called.
    return unknown;
}

bool IsEditable(const QString &state)
{
    // This is a substring test, and the empty string is part of every string: without the
    // isEmpty() check a record with no state would count as locked.
    return state.isEmpty() || !QStringLiteral("2,3,4").contains(state);
}

} // namespace CfdStatus

// ---- shared routines -------------------------------------------------------------------------

namespace Prescription {

// Only a setting that reads as 0 selects Remote; a missing, unreadable or other value means
// OnSite.
ReviewMode ReviewModeSetting() { return intSetting("SFLX", 1) == 0 ? ReviewMode::Remote : ReviewMode::OnSite; }

// Works as above: 0 selects the fingerprint, everything else the password.
VerifyMode VerifyModeSetting() { return intSetting("YZLX", 1) == 0 ? VerifyMode::Fingerprint : VerifyMode::Password; }

bool IsVeterinary()
{
    return FormDM->DefaultIni && ProductTitle::Text(*FormDM->DefaultIni).contains(QChar(0x517D)); // 兽
}

bool IsReviewed(Db::Connection &db, const QString &id)
{
    if (id.isEmpty())
        return false;
    // Asks the database and not an open record, so a review that is not yet written does not
    // count. An unknown number gives an empty state and therefore false.
    return db.scalar(S("select SFZT from CFD_ZB where ID=?"), {id}).toString() == CfdStatus::Passed;
}

void LoadIncompatibilities(Db::Connection &db, RowSetModel &list)
{
    // Each stored pair is listed in both directions: a row for drugs A and B also yields B and A.
    // A search for one drug in BM1 thus finds all its partners, which incompatibilityWarning()
    // relies on.
    list.load(db.select(S("select BM1, BM2, JJJB from (select YPBM as BM1, JPBM as BM2, JJJB from GG_PWJJ "
                          "union all select JPBM as BM1, YPBM as BM2, JJJB from GG_PWJJ) P order by BM1, BM2")));
}

QStringList CodeList(Db::Connection &db, const QString &kind)
{
    QStringList names;
    db.forEach(S("select MC from BM_CF where BM=? order by XH, MC"), {kind},
               [&names](const Db::Row &r) { names << r.text(S("MC")); });
    return names;
}

std::optional<double> TotalQuantity(double dose, const QString &frequency, int days, double measure)
{
    // An unknown frequency leaves n at 0. The total is then 0 as well, and checkLines() refuses a
    // line with that total.
    int n = 0;
    const QString &f = frequency;
    if (f == QLatin1String("qd"))
        n = 1;
    else if (f == QLatin1String("bid"))
        n = 2;
    else if (f == QLatin1String("tid"))
        n = 3;
    else if (f == QLatin1String("qid"))
        n = 4;
    if (measure == 0)
        return std::nullopt;
    // Rounds up to whole units. Dose 0.5, "tid", 7 days and measure 6 give 10.5 / 6 = 1.75, plus
    // 0.9999 is 2.7499, cut to 2. An exact 2 becomes 2.9999 and stays 2, which adding a full 1
    // would turn into 3.
    const double q = dose * n * days / measure + 0.9999;
    // Catches overflow and inputs that are not finite numbers themselves.
    if (!std::isfinite(q))
        return std::nullopt;
    return std::trunc(q);
}

std::optional<int> AgeInYears(const QString &birthDate, const QDate &today)
{
    const QString t = birthDate.trimmed();
    QDate d;
    // The formats are tried in turn and the first valid date wins. Digits without separators come
    // first, the form that fillFromIdCard() hands over; the last two accept single-digit months
    // and days.
    for (const char *format : {"yyyyMMdd", "yyyy-MM-dd", "yyyy/MM/dd", "yyyy-M-d", "yyyy/M/d"}) {
        d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            break;
    }
    if (!d.isValid() || !today.isValid())
        return std::nullopt;
    // Counts in years of average length: 2000-01-01 to 2020-01-01 is 7305 days, and 7305 / 365.25
    // gives 20.
    return int(std::trunc(d.daysTo(today) / 365.25));
}

// Changes row 0 of the header in memory only; writeReview() does the writing. The caller must have
// a header row.
void ApplyReview(RowSet &header, const PrescriptionReviewResult &result, const QDateTime &now, bool veterinary)
{
    header.setValue(0, S("SFZT"), result.state);
    header.setValue(0, S("PZ"), result.comment.left(50));
    header.setValue(0, S("SFYS"), result.pharmacist);
    if (!veterinary)
        header.setValue(0, S("GJBM"), result.nationalCode);
    header.setValue(0, S("SFRQ"), now);
    // Only a passed review sets SH; a returned one leaves it as it was, though reviewer, comment
    // and time are stored in both cases.
    if (result.state == CfdStatus::Passed)
        header.setValue(0, S("SH"), S("T"));
}

QByteArray DefaultTemplate()
{
    QFile file(S(":/retail/templates/CFD.xml"));
    // An unreadable resource gives an empty template, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kKind, DefaultTemplate());
}

} // namespace Prescription

// ---- the record ------------------------------------------------------------------------------

PrescriptionRecord::PrescriptionRecord(Db::Connection &db, const RowSet *incompatibilities, const QString &patientCode,
                                       int mode, bool veterinary)
    : m_db(db), m_incompatibilities(incompatibilities), m_patientCode(patientCode), m_mode(mode),
      m_veterinary(veterinary), m_reviewMode(Prescription::ReviewModeSetting()),
      m_verifyMode(Prescription::VerifyModeSetting())
{
    // Both tables are tied to the prescription by ID; the lines have NB as a second key, which is
    // why checkLines() numbers them afresh before saving.
    m_header.setTable(BillTable{S("CFD_ZB"), {S("ID")}, S("ID"), {}, {}});
    m_lines.setTable(BillTable{S("CFD_MX"), {S("ID"), S("NB")}, S("ID"), {}, S("NB")});
    // The callback holds `this`, so the record must stay at its address for as long as its lines
    // can be edited.
    m_lines.edited = [this](int row, const QString &field) { checkLineQuantity(row, field); };
    m_mayChangeDate = !DMForm::LacksOtherRight(false, S("ChangeBillRQ"));
}

QString PrescriptionRecord::initialNumber(const QString &number) const
{
    // The number is a proposal; save() settles the final one through CommitBillNumber().
    return number.isEmpty() ? DMForm::NextBillNumber(Prescription::kKind) : number;
}

void PrescriptionRecord::setNumberText(const QString &text)
{
    // Setting the same text again does not raise the flag, so openNumber() does not reload and
    // drop unsaved entries.
    if (text != m_numberText) {
        m_numberText = text;
        m_numberChanged = true;
    }
}

QString PrescriptionRecord::state() const { return isOpen() ? text(m_header, 0, "SFZT") : QString(); }

// Most setters below ask this first, so a fixed record ignores them without a message.
bool PrescriptionRecord::editable() const { return isOpen() && CfdStatus::IsEditable(state()); }

bool PrescriptionRecord::openNumber()
{
    if (!m_numberChanged)
        return isOpen();
    // Cleared before the checks, so a refused number is not tried again until its text changes.
    m_numberChanged = false;
    const QString number = m_numberText.trimmed();
    if (number.isEmpty() || DMForm::LacksBillRight(Prescription::kKind, S("See")))
        return false;
    m_header.open(m_db, {}, number);
    if (m_header.rowCount() == 0) {
        // No stored record means that a new one would be started, which needs the right to add.
        if (DMForm::LacksBillRight(Prescription::kKind, S("Add"))) {
            m_header.close();
            m_numberText.clear();
            return false;
        }
    } else if (text(m_header, 0, "ZDR") != FormDM->SessionOperator.Name
               && DMForm::LacksOtherRight(true, S("SEE_ALL_DJ"))) {
        // Another operator's record was loaded just to learn its maker; it is closed again before
        // anything can show it.
        m_header.close();
        m_numberText.clear();
        return false;
    }
    m_lines.open(m_db, {}, number);
    // The lines are opened before this call because newRecord() appends the first one to them.
    if (m_header.rowCount() == 0) {
        newRecord(number);
    } else {
        m_new = false;
    }
    // Worked out after newRecord(), which sets the state that editable() reads.
    const bool ro = !editable();
    m_lines.setReadOnly(ro);
    m_header.setCurrentRow(0);
    return true;
}

void PrescriptionRecord::newRecord(const QString &number)
{
    const int row = m_header.appendRow();
    m_header.setValue(row, S("ID"), number);
    m_header.setValue(row, S("ZDR"), FormDM->SessionOperator.Name);
    m_header.setValue(row, S("BMBM"), FormDM->SessionOperator.Department);
    // Has to be set before appendLine() below, which asks editable() and so depends on the state.
    m_header.setValue(row, S("SFZT"), CfdStatus::Registered);
    for (const char *f : {"YJ", "SH", "YY"})
        m_header.setValue(row, S(f), S("F"));
    m_header.setValue(row, S("RQ"), DMForm::ServerNow());
    m_header.setValue(row, S("BMMC"), DMForm::LookupName(S("BM_BM"), FormDM->SessionOperator.Department));
    fillPatient(m_patientCode);
    // The default record serves as a pattern for four fields. If it no longer exists, they stay as
    // they are.
    const QString defaultId = setting("DefaultID");
    if (!defaultId.isEmpty()) {
        const Db::Row d = m_db.first(S("select CFLY, CFLX, CFYS, TPRY from CFD_ZB where ID=?"), {defaultId});
        if (d.count() > 0)
            for (const char *f : {"CFLY", "CFLX", "CFYS", "TPRY"})
                m_header.setValue(row, S(f), d.text(S(f)));
    }
    m_new = true;
    // The same object may have shown a fixed record before, with its lines locked; they are
    // released so that the first line can be appended.
    m_lines.setReadOnly(false);
    appendLine();
}

PrescriptionRecord::Controls PrescriptionRecord::controls() const
{
    Controls c;
    // Without a record the controls keep the defaults of the Controls type.
    if (!isOpen())
        return c;
    const bool ed = editable();
    const QString st = state();
    c.saveVisible = ed;
    c.editorsEnabled = ed;
    c.dateEnabled = ed && m_mayChangeDate;
    if (m_reviewMode == Prescription::ReviewMode::OnSite) {
        c.submitCaption = S("审方[&A]");
        // Here the button starts the review, so it does not follow `ed`: states 2 and 3 lock the
        // fields and still show it. The isEmpty() check is needed because the empty string would
        // be found in the list.
        c.submitVisible = !st.isEmpty() && QStringLiteral("1,2,3,5").contains(st);
    } else if (m_mode == 1) {
        // In remote review with mode 1 the button is offered in every state.
        c.submitCaption = S("审批意见[&A]");
        c.submitVisible = true;
    } else {
        c.submitCaption = S("提交[&S]");
        c.submitVisible = ed;
    }
    return c;
}

// ---- header ----------------------------------------------------------------------------------

void PrescriptionRecord::fillPatient(const QString &code)
{
    if (!isOpen())
        return;
    if (!m_veterinary) {
        // Defaults go in before the lookup, so they remain when there is no customer code, no such
        // customer or no stored sex.
        m_header.setValue(0, S("XB"), S("男"));
        m_header.setValue(0, S("NL"), S("成人"));
    }
    if (code.isEmpty())
        return;
    const Db::Row c = m_db.first(S("select BM, MC, DZ, SR, DH, SJ, SFZ, XB from BM_WLDW where BM=?"), {code});
    if (c.count() == 0)
        return;
    m_header.setValue(0, S("BM"), c.text(S("BM")));
    m_header.setValue(0, S("XM"), c.text(S("MC")));
    if (m_veterinary)
        return;
    m_header.setValue(0, S("DZ"), c.text(S("DZ")));
    // Two numbers are joined by a blank. With both empty the field holds just that blank, which
    // checkHeader() trims away and reports as missing.
    m_header.setValue(0, S("DH"), c.text(S("DH")) + QLatin1Char(' ') + c.text(S("SJ")));
    m_header.setValue(0, S("SFZH"), c.text(S("SFZ")));
    if (!c.text(S("XB")).isEmpty())
        m_header.setValue(0, S("XB"), c.text(S("XB")));
    // Comes last because a readable birth date replaces the default age set at the top.
    setBirthDate(c.text(S("SR")));
}

void PrescriptionRecord::fillFromIdCard(const QString &name, const QString &idNumber, const QString &sex,
                                        const QString &birthDate, const QString &address)
{
    if (!isOpen())
        return;
    m_header.setValue(0, S("XM"), name);
    if (m_veterinary)
        return;
    m_header.setValue(0, S("SFZH"), idNumber);
    m_header.setValue(0, S("XB"), sex);
    // Separators of any kind are dropped: "1990-05-01" becomes "19900501", the first format
    // AgeInYears() tries.
    QString digits;
    for (const QChar ch : birthDate)
        if (ch.isDigit())
            digits += ch;
    m_header.setValue(0, S("DZ"), address);
    setBirthDate(digits);
}

void PrescriptionRecord::setBirthDate(const QString &value)
{
    if (!isOpen())
        return;
    m_header.setValue(0, S("SR"), value);
    if (value.trimmed().isEmpty())
        return;
    // Age is counted to the work date of the program; the computer's date steps in when that is
    // not valid.
    QDate today = FormDM->WorkDate;
    if (!today.isValid())
        today = QDate::currentDate();
    // An unreadable date is still stored in SR, but the age already in NL is kept.
    if (const std::optional<int> age = Prescription::AgeInYears(value, today))
        m_header.setValue(0, S("NL"), QString::number(*age));
}

// The stock department and the two staff lists are refreshed even for a fixed record; the header
// is changed only while it is editable.
void PrescriptionRecord::setDepartment(const QString &code, const QString &name)
{
    if (!isOpen())
        return;
    if (editable() && !code.isEmpty()) {
        m_header.setValue(0, S("BMBM"), code);
        m_header.setValue(0, S("BMMC"), name.trimmed());
    }
    m_stockDepartment = code.isEmpty() ? QString() : StockPosting::StockDepartment(m_db, code);
    const auto staff = [this, &code](const char *list, const char *post) {
        // Names from the code list come first, then the department's employees whose post contains
        // the given text.
        QStringList names = Prescription::CodeList(m_db, S(list));
        m_db.forEach(S("select MC from BM_YG where BMBM=? and GW like ? order by BM"),
                     {code, QLatin1Char('%') + S(post) + QLatin1Char('%')},
                     [&names](const Db::Row &r) { names << r.text(S("MC")); });
        return names;
    };
    m_doctors = staff("CF", "处方开据岗");
    m_dispensers = staff("TP", "处方调配岗");
    if (!editable())
        return;
    // A single candidate is filled in without asking. A name found both in the code list and among
    // the employees counts twice and so is not.
    if (m_doctors.size() == 1)
        m_header.setValue(0, S("CFYS"), m_doctors.first());
    if (m_dispensers.size() == 1)
        m_header.setValue(0, S("TPRY"), m_dispensers.first());
}

Db::Rows PrescriptionRecord::diseaseMatches(const QString &value)
{
    const Db::Dialect &d = m_db.dialect();
    // Wildcards typed by the operator are escaped and match as plain characters. The code must
    // match exactly, while name and JP may contain the text anywhere.
    const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
    return m_db.select(S("select BM, MC from BM_JB where BM=? or ") + d.likeCaseless(S("MC")) + S(" or ")
                           + d.likeCaseless(S("JP")) + S(" order by BM"),
                       {value, pattern, pattern});
}

void PrescriptionRecord::setDiagnosis(const QString &code, const QString &name)
{
    if (!editable())
        return;
    m_header.setValue(0, S("JBBM"), code);
    m_header.setValue(0, S("ZDJG"), name);
}

// ---- lines -----------------------------------------------------------------------------------

int PrescriptionRecord::appendLine()
{
    // Returns -1 when no line can be added, which replaceLines() takes as the signal to stop.
    if (!editable())
        return -1;
    const int count = m_lines.rowCount();
    const int row = m_lines.appendRow();
    if (row < 0)
        return -1;
    m_lines.setValue(row, S("ID"), text(m_header, 0, "ID"));
    // `count` was taken before the row was added, so the first line gets number 1.
    m_lines.setValue(row, S("NB"), count + 1);
    m_lines.setValue(row, S("XH"), DMForm::TimeSerial(count + 1));
    return row;
}

// Stock is counted in m_stockDepartment, so setDepartment() has to run first. The bound values
// follow the question marks: department, TM, BM, then the JP pattern.
Db::Rows PrescriptionRecord::drugMatches(const QString &value)
{
    const bool negativeAllowed = FormDM->GlobalSettings.ALLOW_FKC;
    const Db::Dialect &d = m_db.dialect();
    const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
    QString sql = S("select Y.BM, Y.MC, Y.GG, Y.JXMC, Y.CDMC, Y.SCCJ, Y.JLDW, Y.LSJ, Y.YFYL, Y.CB_FLAG, "
                    "coalesce((select sum(K.KYSL) from KC_KCDTB K where K.YPBM=Y.BM and K.BMBM=?");
    if (!negativeAllowed)
        sql += S(" and K.KYSL>0");
    sql += S("), 0) as SL from BM_YP Y where Y.QY_FLAG='T' and (Y.TM=? or Y.BM=? or ") + d.likeCaseless(S("Y.JP"))
        + S(") order by Y.LB, Y.BM");
    Db::Rows rows = m_db.select(sql, {m_stockDepartment, value, value, pattern});
    if (negativeAllowed)
        return rows;
    Db::Rows kept;
    // When negative stock is not allowed, drugs without stock are dropped, except those with
    // CB_FLAG "N", which are offered regardless.
    for (const Db::Row &r : rows)
        if (r.number(S("SL")) > 0 || r.text(S("CB_FLAG")) == QLatin1String("N"))
            kept.push_back(r);
    return kept;
}

void PrescriptionRecord::enterDrug(int row, const RowSet &drugs, int drugRow)
{
    if (!editable() || row < 0 || row >= m_lines.rowCount() || drugRow < 0 || drugRow >= drugs.rowCount())
        return;
    const auto drug = [&drugs, drugRow](const char *f) { return drugs.value(drugRow, S(f)).toString(); };
    m_lines.setValue(row, S("YPBM"), drug("BM"));
    m_lines.setValue(row, S("YPMC"), drug("MC"));
    m_lines.setValue(row, S("YPGG"), drug("GG"));
    for (const char *f : {"JXMC", "CDMC", "SCCJ", "JLDW"})
        m_lines.setValue(row, S(f), drug(f));
    // checkLineQuantity() does nothing for veterinary records, so the total starts at 1 here
    // instead of being worked out.
    if (m_veterinary) {
        m_lines.setValue(row, S("YFYL"), drug("YFYL"));
        m_lines.setValue(row, S("ZL"), 1);
    }
    m_lines.setCurrentRow(row);
    // The check runs once the drug is in the line, and the warning does not take it out again.
    const QString warning = incompatibilityWarning(row);
    if (!warning.isEmpty())
        prompter().warn(warning, kCaption);
}

QString PrescriptionRecord::incompatibilityWarning(int row) const
{
    // The list belongs to the caller and may be null; it has to outlive this record.
    if (!m_incompatibilities || m_incompatibilities->rowCount() == 0)
        return {};
    const QString drug = text(m_lines, row, "YPBM");
    if (drug.isEmpty())
        return {};
    // Compares the drug with each other filled line and reports the first conflict only. One
    // direction is enough, since LoadIncompatibilities() lists each pair both ways.
    for (int other = 0; other < m_lines.rowCount(); ++other) {
        const QString code = text(m_lines, other, "YPBM");
        if (other == row || code.isEmpty())
            continue;
        for (int p = 0; p < m_incompatibilities->rowCount(); ++p) {
            if (m_incompatibilities->value(p, S("BM1")).toString() == drug
                && m_incompatibilities->value(p, S("BM2")).toString() == code)
                return S("该药品与以下药品有配伍禁忌，请注意！") + QLatin1Char('\r') + code + S(" | ")
                    + text(m_lines, other, "YPMC") + S(" | ") + m_incompatibilities->value(p, S("JJJB")).toString();
        }
    }
    return {};
}

double PrescriptionRecord::availableStock(const QString &drug)
{
    if (drug.isEmpty())
        return 0;
    // Without a stock department the stock of all departments is added up.
    if (m_stockDepartment.isEmpty())
        return m_db.scalar(S("select coalesce(sum(KYSL),0) from KC_KCDTB where YPBM=?"), {drug}).toDouble();
    return m_db.scalar(S("select coalesce(sum(KYSL),0) from KC_KCDTB where YPBM=? and BMBM=?"), {drug, m_stockDepartment})
        .toDouble();
}

QString PrescriptionRecord::stockText(const QString &drug)
{
    return DMForm::FormatNumber(12, FormDM->GlobalSettings.QuantityDecimals, false, availableStock(drug));
}

void PrescriptionRecord::checkLineQuantity(int row, const QString &field)
{
    // While replaceLines() copies, the quantity of the source line is to stay, so nothing is
    // recalculated.
    if (m_veterinary || m_fillingLines)
        return;
    // ZL is not among these fields, so storing the result below cannot start another calculation.
    if (field != QLatin1String("YL") && field != QLatin1String("PL") && field != QLatin1String("TS")
        && field != QLatin1String("JL"))
        return;
    // All four inputs must be there; a line that is half filled keeps its quantity.
    for (const char *f : {"YL", "PL", "TS", "JL"})
        if (m_lines.value(row, S(f)).toString().trimmed().isEmpty())
            return;
    // No result, as with a measure of 0, also leaves ZL unchanged.
    if (const std::optional<double> q = Prescription::TotalQuantity(
            m_lines.value(row, S("YL")).toDouble(), text(m_lines, row, "PL"), m_lines.value(row, S("TS")).toInt(),
            m_lines.value(row, S("JL")).toDouble()))
        m_lines.setValue(row, S("ZL"), *q);
}

// ---- saving ----------------------------------------------------------------------------------

bool PrescriptionRecord::checkHeader(int purpose, QString *focusField)
{
    struct Required {
        const char *field;
        const char *caption;
        bool onlyForReview;
    };
    // The order is that in which the operator is asked. For people, TPRY is required just when
    // purpose is 1, the value submit() passes.
    static const Required human[] = {{"XM", "姓名", false},     {"XB", "性别", false},     {"DH", "联系电话", false},
                                     {"CFLY", "处方来源", false}, {"CFLX", "处方类型", false}, {"CFYS", "处方医师", false},
                                     {"TPRY", "调配人员", true},  {"ZDJG", "诊断结果", false}};
    static const Required animal[] = {{"XM", "姓名", false},     {"CB", "畜别", false},     {"CFLY", "处方来源", false},
                                      {"CFLX", "处方类型", false}, {"CFYS", "处方医师", false}, {"TPRY", "调配人员", false}};
    // Returns true when a required field is missing, after naming it in focusField so that the
    // caller can put the cursor there.
    const auto check = [&](const Required &r) {
        if (r.onlyForReview && purpose != 1)
            return false;
        if (BLL_2::CheckFilled(text(m_header, 0, r.field).trimmed(), S(r.caption))) {
            if (focusField)
                *focusField = S(r.field);
            return true;
        }
        return false;
    };
    if (m_veterinary) {
        for (const Required &r : animal)
            if (check(r))
                return false;
    } else {
        for (const Required &r : human)
            if (check(r))
                return false;
    }
    return true;
}

bool PrescriptionRecord::checkLines()
{
    // Runs from the bottom up, because removing a row shifts those after it and a forward loop
    // would skip one.
    for (int row = m_lines.rowCount() - 1; row >= 0; --row)
        if (text(m_lines, row, "YPBM").trimmed().isEmpty())
            m_lines.removeRow(row);
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        if (m_lines.value(row, S("ZL")).toDouble() == 0) {
            m_lines.setCurrentRow(row);
            prompter().warn(S("当前行的[") + (m_veterinary ? S("数量") : S("总量")) + S("]还没有填写呢！"), kCaption);
            return false;
        }
    }
    // Closes the gaps left by removed lines: with the second of three lines gone, 1 and 3 become 1
    // and 2.
    for (int row = 0; row < m_lines.rowCount(); ++row)
        m_lines.setValue(row, S("NB"), row + 1);
    return true;
}

// The purpose is 0 for a plain save, 1 from submit() and 2 from printDocument(). It decides
// whether TPRY is required and whether success is reported.
bool PrescriptionRecord::save(int purpose, QString *focusField)
{
    if (!isOpen())
        return false;
    if (!checkHeader(purpose, focusField))
        return false;
    // Removing empty lines while read-only is not possible; a fixed record is written as it is.
    const bool fixed = m_lines.isReadOnly();
    m_lines.setReadOnly(false);
    const bool linesOk = checkLines();
    m_lines.setReadOnly(fixed);
    if (!linesOk)
        return false;
    QString number = text(m_header, 0, "ID");
    try {
        Db::Transaction tx(m_db);
        if (m_new) {
            const QString committed = DMForm::CommitBillNumber(m_db, Prescription::kKind, number);
            // The proposed number may have changed on commit. Header and lines must both carry the
            // new one before they are written, or the lines would not belong to the header.
            if (committed != number) {
                number = committed;
                m_header.setValue(0, S("ID"), number);
                for (int row = 0; row < m_lines.rowCount(); ++row)
                    m_lines.setValue(row, S("ID"), number);
            }
        }
        m_header.write(m_db, {}, number);
        m_lines.write(m_db, {}, number);
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    // Rows are marked as written only after the commit, so a failed save keeps its changes
    // pending. m_new stays set too, and the next attempt commits a number again.
    m_header.acceptWritten(number);
    m_lines.acceptWritten(number);
    m_numberText = number;
    m_numberChanged = false;
    m_new = false;
    if (purpose == 0)
        prompter().inform(S("保存成功！"), kCaption);
    return true;
}

bool PrescriptionRecord::submit()
{
    if (!isOpen() || !prompter().askYesNo(S("您确信要提交该处方吗?"), kCaption))
        return false;
    if (!save(1))
        return false;
    // The state changes after save() has succeeded, in a second write of the header, so a refused
    // save leaves the prescription unsubmitted.
    m_header.setValue(0, S("SFZT"), CfdStatus::Submitted);
    try {
        m_header.write(m_db, {}, text(m_header, 0, "ID"));
    } catch (const Db::Error &e) {
        // The stored state is read back, so that the record does not look submitted and locked
        // after the failed write.
        m_header.setValue(0, S("SFZT"), m_db.scalar(S("select SFZT from CFD_ZB where ID=?"), {text(m_header, 0, "ID")}));
        BLL_2::MessageBoxWithReason(S("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    m_header.acceptWritten(text(m_header, 0, "ID"));
    prompter().inform(S("提交成功！"), kCaption);
    return true;
}

// Writes the header alone, with the server's time as the review time.
bool PrescriptionRecord::writeReview(const PrescriptionReviewResult &result)
{
    if (!isOpen())
        return false;
    const QString number = text(m_header, 0, "ID");
    try {
        Prescription::ApplyReview(m_header, result, DMForm::ServerNow(), m_veterinary);
        m_header.write(m_db, {}, number);
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    m_header.acceptWritten(number);
    return true;
}

void PrescriptionRecord::setDefault()
{
    // newRecord() reads this number and copies four fields from that prescription into new ones.
    if (FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(S("CFD"), S("DefaultID"), m_numberText);
}

void PrescriptionRecord::clearDefault()
{
    if (FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(S("CFD"), S("DefaultID"), QString());
}

bool PrescriptionRecord::closeQuery()
{
    // True means that the window may close. A fixed record closes without a question, as do
    // entries without pending changes.
    if (!editable() || (!m_header.hasPendingChanges() && !m_lines.hasPendingChanges()))
        return true;
    return prompter().askYesNo(S("数据还没有保存，您确信要退出吗？"), S("提示"));
}

// ---- pictures --------------------------------------------------------------------------------

QByteArray PrescriptionRecord::picture(int slot) const
{
    if (!isOpen() || slot < 1 || slot > 5)
        return {};
    return m_header.value(0, pictureField(slot)).toByteArray();
}

void PrescriptionRecord::setPicture(int slot, const QByteArray &jpeg)
{
    // Empty data is ignored and does not erase the slot; clearPicture() is there for that.
    if (editable() && slot >= 1 && slot <= 5 && !jpeg.isEmpty())
        m_header.setValue(0, pictureField(slot), jpeg);
}

void PrescriptionRecord::clearPicture(int slot)
{
    if (editable() && slot >= 1 && slot <= 5)
        m_header.setValue(0, pictureField(slot), QVariant(QMetaType(QMetaType::QByteArray)));
}

bool PrescriptionRecord::showsReviewedStamp() const
{
    // Any value other than "F" counts here, an empty one included.
    return isOpen() && !m_veterinary && text(m_header, 0, "SH") != QLatin1String("F");
}

// ---- print -----------------------------------------------------------------------------------

std::optional<Report::Document> PrescriptionRecord::printDocument(bool *preview)
{
    // Saves first, so the printout matches the stored record; if saving is refused, nothing is
    // printed.
    if (!save(2))
        return std::nullopt;
    DMForm::BillPrint bill{Prescription::kKind, Prescription::DefaultTemplate(), &m_header, m_header.columns(),
                           &m_lines, S("处方单"), 0, {}};
    // Supplies the state's name to the layout under SFZTMC, in any letter case; for other names it
    // returns no value.
    bill.own = [this](int) -> DMForm::BillOwnVariables {
        return [this](const QString &name) -> std::optional<QVariant> {
            if (name.compare(QLatin1String("SFZTMC"), Qt::CaseInsensitive) == 0)
                return QVariant(CfdStatus::Name(state()));
            return std::nullopt;
        };
    };
    QStringList problems;
    return DMForm::LayoutBillPrint(bill, preview, &problems);
}

// ---- follow-up visit ---------------------------------------------------------------------------

void PrescriptionRecord::replaceLines(const RowSet &source)
{
    if (!editable())
        return;
    // The rows go from the last to the first, so the remaining indexes stay valid.
    for (int row = m_lines.rowCount() - 1; row >= 0; --row) {
        m_lines.setCurrentRow(row);
        m_lines.removeRow(row);
    }
    // Without this flag, copying dose, frequency, days and measure would trigger
    // checkLineQuantity() and could replace the copied total.
    m_fillingLines = true;
    for (int r = 0; r < source.rowCount(); ++r) {
        // appendLine() gives the row its ID and number in this prescription before the source's
        // columns are copied in.
        const int row = appendLine();
        if (row < 0)
            break;
        for (const QString &c : Prescription::kLineColumns)
            m_lines.setValue(row, c, source.value(r, c));
    }
    m_fillingLines = false;
    if (m_lines.rowCount() > 0)
        m_lines.setCurrentRow(0);
}

bool PrescriptionRecord::followUpVisit(QString *focusField)
{
    if (!isOpen() || m_veterinary)
        return false;
    QString source;
    // A new record takes over the patient's latest prescription with SH 'T'. From a stored record,
    // a new one is started that copies the stored one.
    if (m_new) {
        const QString patient = text(m_header, 0, "BM");
        if (BLL_2::CheckSelected(patient, S("会员"))) {
            if (focusField)
                *focusField = S("XM");
            return false;
        }
        const Db::Row latest = m_db.first(
            m_db.dialect().limit(S("select ID, JBBM, ZDJG, BZ from CFD_ZB where BM=? and ID<>? and SH='T' order by RQ desc"), 1),
            {patient, text(m_header, 0, "ID")});
        if (latest.count() == 0) {
            prompter().warn(S("未找到该会员历史处方记录！"), kCaption);
            return false;
        }
        for (const char *f : {"JBBM", "ZDJG", "BZ"})
            m_header.setValue(0, S(f), latest.value(S(f)));
        source = latest.text(S("ID"));
    } else {
        source = text(m_header, 0, "ID");
        // Read before openNumber(), which replaces the header with that of the new number.
        const Db::Row from = m_db.first(S("select * from CFD_ZB where ID=?"), {source});
        setNumberText(DMForm::NextBillNumber(Prescription::kKind));
        // If the number turns out to be in use, m_new is false and nothing is copied, so an
        // existing prescription is not overwritten.
        if (!openNumber() || !m_new)
            return false;
        // These values replace the defaults that newRecord() has just filled in.
        for (const char *f : {"BM", "XM", "XB", "SR", "NL", "DZ", "DH", "SFZH", "CFLY", "CFLX", "CFYS", "TPRY", "JBBM",
                              "ZDJG", "BZ"})
            m_header.setValue(0, S(f), from.value(S(f)));
    }
    // The lines come from the database, so unsaved changes to the source's lines are not carried
    // over.
    const MapRowSet lines = MapRowSet::fromRows(
        m_db.select(S("select ") + Prescription::kLineColumns.join(S(",")) + S(" from CFD_MX where ID=? order by NB"), {source}));
    replaceLines(lines);
    return true;
}

// ---- the review dialogs' checks --------------------------------------------------------------

namespace PrescriptionReview {

bool Remote(Db::Connection &db, Prescription::VerifyMode verify, bool passed, const QString &comment,
            PrescriptionReviewResult &result, const std::function<bool(const QString &)> &verifyFinger)
{
    const Db::Row me = db.first(S("select Fingerprint, GJBM from BM_YG where BM=?"), {FormDM->SessionOperator.Code});
    if (verify == Prescription::VerifyMode::Fingerprint) {
        const QString tpl = me.count() ? me.text(S("Fingerprint")) : QString();
        // Without a callback to compare the finger the review is refused; `result` is not touched
        // in that case.
        if (!verifyFinger || !verifyFinger(tpl))
            return false;
    }
    result.state = passed ? CfdStatus::Passed : CfdStatus::Returned;
    // Cut to 50 characters, the length ApplyReview() stores.
    result.comment = comment.left(50);
    result.nationalCode = me.count() ? me.text(S("GJBM")) : QString();
    result.pharmacist = FormDM->SessionOperator.Name;
    return true;
}

QStringList OnSitePharmacists(Db::Connection &db, const QString &department)
{
    QStringList names;
    // The post is searched as part of the text, so an employee with several posts in GW is found
    // as well.
    db.forEach(S("select MC from BM_YG where BMBM=? and GW like ? order by BM"), {department, S("%处方审核岗%")},
               [&names](const Db::Row &r) { names << r.text(S("MC")); });
    return names;
}

bool OnSite(Db::Connection &db, Prescription::VerifyMode verify, const QString &department, const QString &type,
            const QString &name, const QString &password, bool passed, const QString &comment,
            PrescriptionReviewResult &result, QString *focus,
            const std::function<bool(const QString &)> &verifyFinger)
{
    // Every refusal shows its message, names the field for the cursor and returns false, so each
    // check below fits in one statement.
    const auto refuse = [focus](const QString &message, const char *where) {
        prompter().warn(message, kCaption);
        if (focus)
            *focus = S(where);
        return false;
    };
    if (name.isEmpty())
        return refuse(S("请先填写[审方药师]！"), "name");
    // Should two employees of the department share the name, the one with the lowest code is
    // taken.
    const Db::Row e = db.first(S("select BM, ZC, GW, MM, GJBM, Fingerprint from BM_YG where BMBM=? and MC=? order by BM"),
                               {department, name});
    if (e.count() == 0)
        return refuse(S("该审方药师在[基础资料->员工资料]中不存在！"), "name");
    if (!e.text(S("GW")).contains(S("处方审核岗")))
        return refuse(S("您在[基础资料->员工资料]中的[岗位]不是[处方审核岗]，不能审方！"), "name");
    // A title containing "执业药师" may not review a type containing "中药". The title "执业中药师" does not
    // contain that text and passes.
    if (e.text(S("ZC")).contains(S("执业药师")) && type.contains(S("中药")))
        return refuse(S("您在[基础资料->员工资料]中的[职称]是[执业药师]，不能审核中药处方！"), "name");
    if (verify == Prescription::VerifyMode::Password) {
        if (!DMForm::EmployeePasswordMatches(e.text(S("BM")), e.text(S("MM")), password))
            return refuse(S("密码错,请重新填写！"), "password");
    } else if (!verifyFinger || !verifyFinger(e.text(S("Fingerprint")))) {
        // A failed finger check sets the cursor field but shows no message at this point.
        if (focus)
            *focus = S("name");
        return false;
    }
    // Filled in only after every check has passed, so a refused attempt leaves the caller's result
    // as it was.
    result.state = passed ? CfdStatus::Passed : CfdStatus::Returned;
    result.comment = comment.left(50);
    result.pharmacist = name;
    result.nationalCode = e.text(S("GJBM"));
    return true;
}

} // namespace PrescriptionReview
