#pragma once
// The prescription record 处方单: header CFD_ZB and lines CFD_MX, the review state and its
// transitions, the patient, diagnosis and drug entry, the pictures, saving, submitting and the
// pharmacist's review. The human and the veterinary form share this class; the veterinary one
// differs in its required fields, its lines and what a patient fills.

#include "BillRowSet.h"
#include "Database.h"
#include "ReportLayout.h"
#include "RowSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class RowSetModel;

/// The review state of a prescription (column SFZT).
namespace CfdStatus {
inline const QString Registered = QStringLiteral("1"); ///< 处方登记
inline const QString Submitted = QStringLiteral("2");  ///< 处方提交
inline const QString Received = QStringLiteral("3");   ///< 审方接收
inline const QString Passed = QStringLiteral("4");     ///< 审方通过
inline const QString Returned = QStringLiteral("5");   ///< 审方退回
/// The state's name; `unknown` for any other value.
QString Name(const QString &state, const QString &unknown = QStringLiteral("不详"));
/// Editable exactly when the state is not one of "2", "3", "4" (an empty state is editable).
bool IsEditable(const QString &state);
} // namespace CfdStatus

/// What a review dialog hands back on OK.
struct PrescriptionReviewResult {
    QString state;        ///< "4" passed, "5" returned
    QString comment;      ///< at most 50 characters
    QString pharmacist;   ///< the reviewing pharmacist's name
    QString nationalCode; ///< GJBM of the pharmacist's employee row
};

namespace Prescription {
inline const QString kKind = QStringLiteral("CFD");
/// The columns a prescription line shares with the templates and the doctor's drug list.
inline const QStringList kLineColumns = {
    QStringLiteral("YPBM"), QStringLiteral("YPMC"), QStringLiteral("YPGG"), QStringLiteral("JXMC"),
    QStringLiteral("SCCJ"), QStringLiteral("CDMC"), QStringLiteral("JLDW"), QStringLiteral("YL"),
    QStringLiteral("DW"),   QStringLiteral("YF"),   QStringLiteral("PL"),   QStringLiteral("TS"),
    QStringLiteral("JL"),   QStringLiteral("ZL")};
/// The kind of the review (Default.ini [CFD] SFLX) and of the pharmacist's proof ([CFD] YZLX).
enum class ReviewMode { Remote = 0, OnSite = 1 };
enum class VerifyMode { Fingerprint = 0, Password = 1 };
ReviewMode ReviewModeSetting();
VerifyMode VerifyModeSetting();
/// A veterinary installation: the program's title contains "兽".
bool IsVeterinary();
/// Whether prescription `id` exists and passed the review (state "4"). Throws Db::Error.
bool IsReviewed(Db::Connection &db, const QString &id);
/// Fills `list` with every incompatible pair of GG_PWJJ in both orders (BM1, BM2, JJJB), ordered
/// by BM1, BM2: what every caller of the prescription windows hands on. Throws Db::Error.
void LoadIncompatibilities(Db::Connection &db, RowSetModel &list);
/// The names MC of the code list `kind` of BM_CF ("LY", "LX", "BZ", "DW", "YF", "PL", "CF", "TP")
/// in XH order. Throws Db::Error.
QStringList CodeList(Db::Connection &db, const QString &kind);
/// ZL from a dose, a frequency ("qd", "bid", "tid", "qid"; any other counts 0 intakes a day),
/// the days and the measure: the quantity raised to the next whole number. Empty when the
/// arithmetic fails (measure 0).
std::optional<double> TotalQuantity(double dose, const QString &frequency, int days, double measure);
/// Whole years from the birth date text to `today` (days / 365.25, truncated); empty when the
/// text is not a date ("yyyyMMdd", "yyyy-MM-dd" or "yyyy/MM/dd").
std::optional<int> AgeInYears(const QString &birthDate, const QDate &today);
/// The review's write to the header row: state, comment, pharmacist, national code (not for the
/// veterinary form), server time and SH 'T' when passed.
void ApplyReview(RowSet &header, const PrescriptionReviewResult &result, const QDateTime &now, bool veterinary);
/// The starter template of the prescription print (a resource of the folder).
QByteArray DefaultTemplate();
void RegisterStarterTemplate();
} // namespace Prescription

class PrescriptionRecord {
public:
    /// `incompatibilities`: the caller's list (BM1, BM2, JJJB), may be empty or null. `patientCode`:
    /// the customer or member a new record takes. `mode`: 0 enter and submit, 1 review by a
    /// remote pharmacist. Reads the review and verification modes.
    PrescriptionRecord(Db::Connection &db, const RowSet *incompatibilities, const QString &patientCode, int mode,
                       bool veterinary);

    Db::Connection &connection() { return m_db; }
    BillRowSet &header() { return m_header; }
    BillRowSet &lines() { return m_lines; }
    bool veterinary() const { return m_veterinary; }
    int mode() const { return m_mode; }
    Prescription::ReviewMode reviewMode() const { return m_reviewMode; }
    Prescription::VerifyMode verifyMode() const { return m_verifyMode; }
    void setReviewMode(Prescription::ReviewMode m) { m_reviewMode = m; }
    void setVerifyMode(Prescription::VerifyMode m) { m_verifyMode = m; }

    // ---- the number ----------------------------------------------------------------------------
    /// The number to open at creation: `number`, or the next number of the kind.
    QString initialNumber(const QString &number) const;
    /// The number field's text; a different text marks it changed.
    void setNumberText(const QString &text);
    QString numberText() const { return m_numberText; }
    /// Opens or starts the prescription of the number text when it changed since the last run
    /// (leaving the number field). A refused right leaves the form empty or clears the number.
    /// True when a record is open afterwards.
    bool openNumber();
    bool isOpen() const { return m_header.isOpen() && m_header.rowCount() > 0; }
    bool isNew() const { return m_new; }
    QString state() const;
    bool editable() const;

    // ---- what the controls show ----------------------------------------------------------------
    struct Controls {
        bool saveVisible = false;
        bool submitVisible = false;
        QString submitCaption;
        bool editorsEnabled = false;
        bool dateEnabled = false;
    };
    Controls controls() const;
    bool mayChangeDate() const { return m_mayChangeDate; }

    // ---- header --------------------------------------------------------------------------------
    /// A patient from BM_WLDW (human form: sex "男" and age "成人" first, then the customer's data;
    /// veterinary: code and name only).
    void fillPatient(const QString &code);
    /// An ID card read into the header (veterinary: the name only).
    void fillFromIdCard(const QString &name, const QString &idNumber, const QString &sex, const QString &birthDate,
                        const QString &address);
    /// SR typed: a date sets NL to the whole years up to the working date.
    void setBirthDate(const QString &text);
    /// The department chosen: BMMC (while editable), the stock department and the doctor and
    /// dispenser lists, each put into its field when it holds exactly one name.
    void setDepartment(const QString &code, const QString &name);
    QString stockDepartment() const { return m_stockDepartment; }
    QStringList doctors() const { return m_doctors; }
    QStringList dispensers() const { return m_dispensers; }
    /// The diseases of BM_JB whose BM equals `text` or whose MC or JP contains it.
    Db::Rows diseaseMatches(const QString &text);
    void setDiagnosis(const QString &code, const QString &name);

    // ---- lines ---------------------------------------------------------------------------------
    /// Appends a line (ID, NB, XH); -1 while not editable.
    int appendLine();
    /// The drugs a typed code finds: enabled drugs by barcode, code or pinyin, with their stock SL
    /// in the stock department; without negative stock only those in stock or kept without stock.
    Db::Rows drugMatches(const QString &text);
    /// Puts drug `drugRow` of `drugs` (as drugMatches selects them) into line `row` and warns
    /// about an incompatibility with another line.
    void enterDrug(int row, const RowSet &drugs, int drugRow);
    /// The warning for the drug of line `row`, empty when it forms no pair (or the list is empty).
    QString incompatibilityWarning(int row) const;
    /// The available stock of a drug in the stock department (all departments when none).
    double availableStock(const QString &drug);
    /// The text of the stock field: width 12 with the quantity decimals, empty when zero.
    QString stockText(const QString &drug);
    /// Suspends the quantity formula while lines are filled by program.
    void setFillingLines(bool on) { m_fillingLines = on; }

    // ---- actions -------------------------------------------------------------------------------
    /// Saving: 0 the 保存 button, 1 submit or on-site review, 2 print. False when a check refused
    /// (`focusField` names the field to focus) or the database failed.
    bool save(int purpose, QString *focusField = nullptr);
    /// 提交 in remote mode: question, save, state "2". True when the form is to close.
    bool submit();
    /// Writes the review to the header. True when written.
    bool writeReview(const PrescriptionReviewResult &result);
    void setDefault();
    void clearDefault();
    /// Closing: false when the operator keeps unsaved changes.
    bool closeQuery();
    /// 复诊: a new prescription takes the patient's latest passed one (diagnosis, result, remark
    /// and lines); a saved one is repeated under the next number with its patient and people.
    /// Nothing is saved. False, having said why, when there is no source (`focusField` "XM" when
    /// the patient is missing).
    bool followUpVisit(QString *focusField = nullptr);
    /// Replaces every line by `source` rows (the line columns of Prescription::kLineColumns),
    /// in their order, without the quantity formula; the cursor on the first line.
    void replaceLines(const RowSet &source);

    // ---- pictures (slots 1 to 5) ---------------------------------------------------------------
    QByteArray picture(int slot) const;
    void setPicture(int slot, const QByteArray &jpeg);
    void clearPicture(int slot);
    bool canBrowse(int slot) const { return !picture(slot).isEmpty(); }
    bool canDelete(int slot) const { return canBrowse(slot) && editable(); }
    /// Whether 浏览 shows the pictures with the stamp "已审核": once the review passed (SH not
    /// 'F'); never in the veterinary form.
    bool showsReviewedStamp() const;

    // ---- print ---------------------------------------------------------------------------------
    /// Saves (purpose 2) and lays the prescription out in its print format.
    std::optional<Report::Document> printDocument(bool *preview);

private:
    void newRecord(const QString &number);
    void checkLineQuantity(int row, const QString &field);
    bool checkHeader(int purpose, QString *focusField);
    bool checkLines();

    Db::Connection &m_db;
    const RowSet *m_incompatibilities;
    QString m_patientCode;
    int m_mode;
    bool m_veterinary;
    Prescription::ReviewMode m_reviewMode;
    Prescription::VerifyMode m_verifyMode;
    BillRowSet m_header;
    BillRowSet m_lines;
    QString m_numberText;
    bool m_numberChanged = false;
    bool m_new = false;
    bool m_mayChangeDate = false;
    bool m_fillingLines = false;
    QString m_stockDepartment;
    QStringList m_doctors, m_dispensers;
};

/// The checks of the two review dialogs.
namespace PrescriptionReview {
/// The remote review by the logged-in pharmacist: in fingerprint mode the operator's finger must
/// match his template. True with `result` (state, comment, national code; the caller names the
/// pharmacist) when the review may be written.
bool Remote(Db::Connection &db, Prescription::VerifyMode verify, bool passed, const QString &comment,
            PrescriptionReviewResult &result, const std::function<bool(const QString &)> &verifyFinger);
/// The pharmacists of a department (post "处方审核岗"), in code order.
QStringList OnSitePharmacists(Db::Connection &db, const QString &department);
/// The on-site review by the chosen pharmacist. False, having warned, when refused; `focus`
/// then says "name" or "password".
bool OnSite(Db::Connection &db, Prescription::VerifyMode verify, const QString &department, const QString &type,
            const QString &name, const QString &password, bool passed, const QString &comment,
            PrescriptionReviewResult &result, QString *focus,
            const std::function<bool(const QString &)> &verifyFinger);
} // namespace PrescriptionReview
