#pragma once
// The first-business approvals (suppliers, buyers, drugs) without widgets. One approval edits
// its subject's row (the partner in BM_WLDW or the drug in BM_YP, with the drug's YP_FB side
// row) together with its approval row and its pictures, and writes them in one transaction.
// Three opinions are signed in order through the password sign-off; the audit needs all three.
// What differs between the three kinds (tables, texts, checks, sign-off posts) is data of an
// ApprovalKind, so each kind keeps its own words.

#include "Database.h"
#include "GspRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <vector>

namespace Gsp {

/// One level of the three signatures: the name in the signing messages, the post the signers
/// hold, and the captions of the audit's checks.
struct SignLevel {
    QString signer;       ///< "采购员": "[采购员]还没有签字！", "请先填写[采购员]意见！"
    QString post;         ///< "采购岗"
    QString auditOpinion; ///< "采购员意见": "请先填写[采购员意见]！"
    QString auditSigner;  ///< "采购员": "[采购员]还没有签字！" of the audit
};

/// A check of the completeness check, in order; the first failure warns and stops.
struct ApprovalRequired {
    enum class Rule {
        Filled,      ///< "请先填写[caption]！"
        Selected,    ///< "请先选择[caption]！"
        Certificate  ///< an expiry text: "长期" and "-" pass, a date not before the working date
    };
    bool onSubject = false; ///< the partner or drug row; else the approval row
    QString column;
    QString caption;
    Rule rule = Rule::Filled;
};

/// A certificate of a partner approval: the index n of ZHn/XQn and of the pictures PIC<n><slot>.
struct ApprovalCertificate {
    int index = 0;
    QString label;        ///< the dialog's label
    QString pictureTitle; ///< the picture dialog's caption "[<title>]图片"
};

struct ApprovalKind {
    QString rights;        ///< bill-rights kind ("SYQYSPB")
    QString caption;       ///< the dialog's caption
    QString subjectTable;  ///< BM_WLDW or BM_YP, key BM
    QString sideTable;     ///< YP_FB (key YPBM) for drugs; empty for partners
    QString table;         ///< the approval table
    QString key;           ///< its key column (DWBM, YPBM)
    QString pictureTable;  ///< one picture row per partner (key ID); empty: PIC0-PIC9 of the approval row
    QString defaultOpinion; ///< YJ1-YJ5 of a new approval row
    std::array<SignLevel, 3> levels;
    std::vector<ApprovalRequired> required;
    bool enterpriseKind = false; ///< QYLX, the drop-down "企业类型"
    QString partnerKind;         ///< the partner pick-list's kind ("GHS", "KH"); empty for drugs
    QString notFound;            ///< the interactive look-up found nothing
    QString codeMissing;         ///< save without a code; empty: fails without a message
    std::vector<ApprovalCertificate> certificates; ///< offered by the dialog, in its order
    /// Report keys of the dialog's prints, in button order.
    QStringList reportKeys;
    bool isDrug() const { return !sideTable.isEmpty(); }
};

const ApprovalKind &SupplierApproval();
const ApprovalKind &BuyerApproval();
const ApprovalKind &DrugApproval();

/// The picture dialog's title of a certificate index (0-10, 80, 90); empty for another.
QString CertificatePictureTitle(int index);
/// The items of the drop-down "企业类型" (QYLX 1-5).
QStringList EnterpriseKinds();

class QualificationApproval {
public:
    /// Several subjects match: the index chosen, -1 when cancelled.
    using ChooseMatch = std::function<int(const Db::Rows &rows)>;
    /// The password sign-off of an employee holding the post: true with the signer's name.
    using SignOff = std::function<bool(const QString &post, QString &name)>;

    enum class Part { Subject, Approval, Side, Pictures };
    enum class SaveMode { Plain, Audit, UnAudit, Silent };

    QualificationApproval(const ApprovalKind &kind, Db::Connection &db, ChooseMatch choose = {}, SignOff signOff = {});

    const ApprovalKind &kind() const { return m_kind; }
    /// The code of the subject shown; empty while none is.
    QString code() const { return m_code; }
    /// The code box was typed into: every row is closed, unsaved edits dropped.
    void close();
    /// Loads the subject of the code: `interactive` (the code box was left) also looks the text
    /// up by pinyin initials (drugs: barcode, name and approval number too) and warns when
    /// nothing matches, leaving an empty record. True when a subject was loaded. Throws Db::Error.
    bool load(const QString &text, bool interactive);
    bool isOpen() const { return m_rows[int(Part::Approval)].open; }

    QVariant value(Part part, const QString &column) const;
    QString text(Part part, const QString &column) const { return value(part, column).toString(); }
    void setValue(Part part, const QString &column, const QVariant &value);

    bool audited() const { return isOpen() && !text(Part::Approval, QStringLiteral("SHR")).isEmpty(); }
    /// The subject, approval or picture row holds edits not written (a new approval row counts).
    bool hasPendingChanges() const;

    /// The enterprise kind's drop-down index (QYLX - 1; an empty or non-numeric QYLX counts as 1).
    int kindIndex() const { return m_kindIndex; }
    void setKindIndex(int index) { m_kindIndex = index; }

    /// The completeness check before signing and auditing; the failed field in `focus`.
    bool check(QString *focus = nullptr);
    /// The save routine of the four modes; the failed field in `focus`. "保存成功！" for the plain
    /// save only; "保存失败！" with the reason after a rollback (the edits are kept).
    bool save(SaveMode mode, QString *focus = nullptr);
    /// 签字 of level 1-3: signs through the sign-off, or takes back the operator's own signature.
    /// The signature is written by the next save.
    bool sign(int level, QString *focus = nullptr);
    /// Sign button and opinion of the level may be used: not audited, and unsigned or signed by
    /// the operator.
    bool canSign(int level) const;
    /// 删除: the approval row with its pictures, after the right and the question. The subject's
    /// row stays. True when deleted (every row is closed then).
    bool remove();

    /// Opens the subject's picture row (appended unsaved when missing), unless it is open.
    void openPictures();
    /// The column of a picture: PIC<index><slot> of the picture row, or PIC<slot> of a drug.
    QString pictureColumn(int index, int slot) const;
    QByteArray picture(const QString &column) const;
    /// Stores a JPEG (empty: NULL) in memory; written by the next save.
    void setPicture(const QString &column, const QByteArray &jpeg);

private:
    struct Rows {
        QVariantMap values, original; // upper-case names
        bool open = false, stored = false;
        bool changed() const;
    };
    Rows &rows(Part part) { return m_rows[int(part)]; }
    const Rows &rows(Part part) const { return m_rows[int(part)]; }
    Db::Rows findSubjects(const QString &text, bool interactive);
    void readApproval();
    void write(Part part, const QString &table, const QString &key);
    bool refuse(const QString &message, const QString &field, QString *focus, bool checkCaption = true);
    QString workDay() const;
    QString operatorName() const;

    const ApprovalKind &m_kind;
    Db::Connection &m_db;
    ChooseMatch m_choose;
    SignOff m_signOff;
    QString m_code;
    std::array<Rows, 4> m_rows;
    int m_kindIndex = 0;
};

} // namespace Gsp

namespace Gsp {

/// The list of a kind's approval records, served by the list engine (GspList): its statement,
/// the category condition (filter "Category": "*" or "%" is every category), the status
/// (filter "Status": "1" audited, "2" waiting, anything else all), the department (suppliers
/// only) and the filter box. The calculated SHMC reads "待审核" or "已审核". Not one of the
/// engine's records: its dialog is the kind's approval dialog.
Record SupplierApprovalList();
/// The buyers' list: no department box and no department condition.
Record BuyerApprovalList();
/// The drugs' list by drug category (root "%"), without department.
Record DrugApprovalList();

} // namespace Gsp

#include <QImage>

namespace Gsp {

/// An audited record's picture as it is shown: the stamp picture laid over its lower right
/// corner, a third of the picture's smaller side wide. The picture itself is not changed.
QImage StampPicture(const QImage &picture, const QImage &stamp);

} // namespace Gsp

namespace Gsp {

/// Registers the starter templates of the approval dialogs' prints under their report keys.
void RegisterApprovalTemplates();

} // namespace Gsp
