#pragma once
// The declaration of one bill kind: its tables, the columns it reads and writes, its guard
// columns, and the hooks with which it adds its defaults, field rules, checks and postings to the
// one bill lifecycle of BillModel. A kind declares; the model runs the workflow.

#include "PriceChain.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace Db {
class Connection;
}
class BillModel;

/// What a posting hook is given: the connection whose transaction is open (with the header's
/// state already guarded and set), the bill, and the direction.
struct BillPosting {
    Db::Connection &db;
    BillModel &bill;
    bool audit; ///< true: audit (post), false: un-audit (reverse)
    /// What the kind's readWithGuard read with the state guard (the server); none otherwise.
    std::optional<QString> guardRead = std::nullopt;
};

/// A header column that holds the number of the bill this one was made from, and that bill's
/// header table ("ID_DHD" from "DHD_ZB"). The source is marked referenced (YY 'T') in the save
/// that stores the number and freed (YY 'F') when the bill is deleted or names another source,
/// so a source picked for a bill that is then abandoned stays free for the next one.
struct BillSourceReference {
    QString column;
    QString sourceTable;
};

struct BillKind {
    /// The kind code (three to five capitals, "XSD"): its tables are code + "_ZB", "_MX", "_JS",
    /// and it is the kind of its rights, numbers, supervision codes and insurance rows.
    QString code;
    /// The bill's name ("销售出库单"), the title of its export.
    QString caption;
    /// The key of its rights, print format and hot keys when it differs from `code` (the retail
    /// counter's "XSD_POS" keeps the tables and numbers of "XSD"); empty: `code`.
    QString rightsKey;
    /// The word of the audit in its messages ("落单" at the counter); empty: "审核通过".
    QString auditWord;
    /// "…成功！" after an audit, where the settings ask for it; the counter moves on silently.
    bool auditSuccessPrompt = true;
    /// The number series when it is not `code` (the assembly bill draws from "ZZD").
    QString numberSeries;
    /// The delete's refusal of an audited bill and its question; empty: "该单已审核通过，不能删除！"
    /// and "您确信要删除该单吗?".
    QString auditedDeleteRefusal, deleteQuestion;

    bool hasLines = true;       ///< code + "_MX", read in NB order (its key is the table's own)
    bool blankFirstLine = true; ///< a new bill starts with one blank line (not where lines are generated)
    bool hasSettlement = false; ///< code + "_JS", read in XH order
    bool hasTraceCodes = true;  ///< JG_JGDTB rows of the bill's lines
    /// The DJLX of those rows when it differs from `code` (a transfer's sending codes are "DCD").
    QString traceCodeKind;
    bool hasInsurance = false;  ///< YB_JSXX rows of the bill
    /// One of the six kinds of the approval centre: while GspCheck is on, only a bill opened for
    /// review there can be audited.
    bool approvalCentre = false;
    /// Opening a number needs the See right (the voucher kind does without).
    bool seeRightOnOpen = true;
    /// The price chain that the line fields run; none for kinds without drug lines.
    std::optional<PriceChain::Side> priceSide;

    /// Columns read and written; empty: every column of the table. ID, SH, the keys, the guard
    /// columns and declared settled amounts are always part of the header; ZDR (the maker that
    /// opening checks) and SHR (the auditor) are used where the header has them.
    QStringList headerColumns, lineColumns, settlementColumns;
    /// The header columns that must still hold their loaded values when the bill is changed;
    /// empty: BLL_2::BillGuardColumns(code). They are text columns. A kind booked by the voucher
    /// generator has PZH among them, and its un-audit is refused once PZH is set.
    QStringList guardColumns;
    /// Two header amounts that differ once settlement bills have settled part of the bill; the
    /// un-audit is then refused ("该单已有其它相关结算记录，不能取消审核！"). Empty: EJS and XJS on
    /// kinds with settlement (the purchase order compares YJS and WJS). The rule applies only
    /// when the header has both columns.
    QStringList settledAmounts;
    /// The sources this kind marks as referenced; none by default.
    QList<BillSourceReference> sourceReferences;

    // Hooks; each may be left empty.

    /// Defaults of a new header, after the frame's own (ID, RQ, ZDR, SH, ZY, BZ and, where the
    /// header has them, the operator's department and person, settlement method, machine,
    /// ZDZK 100, FS 1).
    std::function<void(BillModel &)> headerDefaults;
    /// The lines of a new bill, once its line set is open, where the kind makes them itself (the
    /// opening account bill lists the chart); in place of the blank first line.
    std::function<void(BillModel &)> newBillLines;
    /// Defaults of a new line, after ID, NB and XH.
    std::function<void(BillModel &, int row)> lineDefaults;
    /// Header fields an audited bill still takes (the receipt's invoice number, invoice kind and
    /// remark); its save then writes them alone.
    QStringList auditedEditable;
    /// A value the user typed into a header field, before it is stored: false refuses it (the
    /// hook may have set the header itself); it may change the value.
    std::function<bool(BillModel &, const QString &field, QVariant &value)> headerFieldText;
    /// A user's edit of a header field.
    std::function<void(BillModel &, const QString &field)> headerFieldChanged;
    /// A value the user typed into a line field, before it is stored: false refuses it (the
    /// hook may have filled the line itself, as a typed drug code does); it may change the value.
    std::function<bool(BillModel &, int row, const QString &field, QVariant &value)> lineFieldText;
    /// A user's edit of a line field, after the price chain ran on it.
    std::function<void(BillModel &, int row, const QString &field)> lineFieldChanged;
    /// A user's edit of a settlement field.
    std::function<void(BillModel &, int row, const QString &field)> settlementFieldChanged;
    /// Header totals and footers, after the lines changed and the chain is idle.
    std::function<void(BillModel &)> totals;
    /// A stored bill was opened: its panels.
    std::function<void(BillModel &)> afterOpen;
    /// Before every save (also the silent ones): true refuses, its message shown.
    std::function<bool(BillModel &)> checkSave;
    /// Before the audit's own save, after checkSave: checks that only an audit makes (expiry,
    /// uploads). True refuses before anything is written, so a refused audit leaves the stored
    /// bill as it was.
    std::function<bool(BillModel &)> checkAuditSave;
    /// Inside the save's transaction, after the bill's datasets are written under `number`: rows
    /// of the kind's own tables that go with the bill (the acceptance's inspection pictures).
    /// Throws Db::Error to refuse, which rolls the save back.
    std::function<void(Db::Connection &db, BillModel &bill, const QString &number)> saveDependents;
    /// Inside the delete's transaction, before the lines: those rows removed.
    std::function<void(Db::Connection &db, BillModel &bill, const QString &number)> deleteDependents;
    /// Before the audit (`audit` true) or un-audit transaction opens; the place for questions.
    /// True refuses, its message shown. What the answers decide goes to BillModel::actionNotes().
    std::function<bool(BillModel &, bool audit)> checkAudit;
    /// The audit's questions (checkAudit) read the bill as it is in memory, not as stored: they
    /// are asked before the audit's save, and a save that changes a stored bill's header alone is
    /// then written by the posting's guarded statement, in its transaction. A refused question
    /// or a failed posting still leaves the bill saved; the guarded statement refused by the
    /// database is the save's failure. The questions may set fields; those go with the save.
    bool questionsBeforeSave = false;
    /// Inside the audit or un-audit transaction: post or reverse stock, balances, points and
    /// codes on `db`. It asks nothing: it re-validates and throws Db::Error to refuse, which
    /// rolls everything back. Header, line and other fields it sets are written with it.
    std::function<void(const BillPosting &)> post;
    /// On the server, a text the posting needs (the stock department of the bill's department)
    /// read by the state guard's statement: a scalar subquery and its values. The posting finds
    /// it in BillPosting::guardRead, one round trip fewer; on the file kind it reads it itself.
    std::function<QPair<QString, QVariantList>(BillModel &)> readWithGuard;
    /// On the server, the state guard goes with the posting's first statement that answers (one
    /// round trip fewer) and refuses where that statement's result is read. Only for a posting
    /// that changes nothing, of the bill or outside the database, before such a statement: a
    /// refusal it throws before one still yields to the guard's. With readWithGuard the audit's
    /// state check reads that text along, which the posting takes where it would read the same:
    /// nothing may wait on the operator between the two.
    bool guardWithPosting = false;
    /// The summary template the save's checks fill the summary from (DMForm::FillSummaryFromTemplate's
    /// kind, through BillModel::fillSummaryFromTemplate): a stored bill's save reads it with its
    /// state check, one read fewer.
    QString summaryTemplate;
    /// A failure of the audit or un-audit write is shown as the bare error (as a handler's
    /// error report shows it) instead of "<word>失败！原因：…".
    bool postingFailureAsError = false;
    /// The voucher's order: the un-audit's own refusal (checkAudit(…, false)) comes before the
    /// Not OK right. Every kind's audit saves before it asks for the OK right.
    bool unauditRefusalBeforeRight = false;
    /// Inside the audit transaction, after the bill and its datasets are written: the calls to
    /// other systems (an insurer's settlement, a coupon's write-off), last so that a local
    /// failure never leaves them done. Throws to roll back; afterPosting(…, false) then undoes
    /// what they did. An error without a text rolls back silently (the step told its reason).
    std::function<void(const BillPosting &)> postRemote;
    /// After the audit or un-audit transaction, committed (`done`) or rolled back, once its
    /// message was shown: the notices and synchronisations that never affect the posting.
    std::function<void(BillModel &, bool audit, bool done)> afterPosting;
    /// Print after the silent save; true when printed ("打印完成！" follows).
    std::function<bool(BillModel &)> print;
    /// True while the kind's print takes over a format whose template is a receipt template too
    /// (a print of its own that the till printer cannot do); unset, such a format prints the receipt.
    std::function<bool(BillModel &)> printsAnyTemplate;
    /// Export the lines after the silent save.
    std::function<void(BillModel &)> exportLines;

    QString rightsCode() const { return rightsKey.isEmpty() ? code : rightsKey; }
    QString numberCode() const { return numberSeries.isEmpty() ? code : numberSeries; }
    QString traceCodesKind() const { return traceCodeKind.isEmpty() ? code : traceCodeKind; }
    QString headerTable() const { return code + QStringLiteral("_ZB"); }
    QString lineTable() const { return code + QStringLiteral("_MX"); }
    QString settlementTable() const { return code + QStringLiteral("_JS"); }
    /// The guard columns in force.
    QStringList effectiveGuardColumns() const;
    /// The settled amounts in force (before checking that the header has them).
    QStringList effectiveSettledAmounts() const;
};

/// The edit steps of a kind whose rules live in a companion object of the bill model (found by
/// `Companion::of(model)`), as member functions.
template <class Companion>
struct CompanionEditSteps {
    bool (Companion::*headerText)(const QString &field, QVariant &value);
    void (Companion::*headerChanged)(const QString &field);
    bool (Companion::*lineText)(int row, const QString &field, QVariant &value);
    void (Companion::*lineChanged)(int row, const QString &field);
    void (Companion::*recalcTotals)();
};

/// Wires the kind's header and line edit hooks and its totals to the companion's steps. Without
/// a companion (a model the bill opener made for another purpose) typed values are taken as they
/// are and nothing follows.
template <class Companion>
void ForwardEditHooks(BillKind &k, CompanionEditSteps<Companion> steps)
{
    k.headerFieldText = [steps](BillModel &m, const QString &field, QVariant &value) {
        Companion *c = Companion::of(m);
        return !c || (c->*steps.headerText)(field, value);
    };
    k.headerFieldChanged = [steps](BillModel &m, const QString &field) {
        if (Companion *c = Companion::of(m))
            (c->*steps.headerChanged)(field);
    };
    k.lineFieldText = [steps](BillModel &m, int row, const QString &field, QVariant &value) {
        Companion *c = Companion::of(m);
        return !c || (c->*steps.lineText)(row, field, value);
    };
    k.lineFieldChanged = [steps](BillModel &m, int row, const QString &field) {
        if (Companion *c = Companion::of(m))
            (c->*steps.lineChanged)(row, field);
    };
    k.totals = [steps](BillModel &m) {
        if (Companion *c = Companion::of(m))
            (c->*steps.recalcTotals)();
    };
}
