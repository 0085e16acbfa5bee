#pragma once
// The bill frame: the one lifecycle every bill kind runs (new -> edit -> save -> audit or
// un-audit -> print or export; delete only before audit), over the datasets of one bill. A kind
// brings its declaration (BillKind); a form binds its widgets to the datasets and its handlers
// to the actions, and follows the signals.
//
// Every change of a stored bill runs in one transaction whose first statement is a conditional
// update of the header on the state loaded (SH, PZH and the kind's other guard columns): it must
// touch exactly one row, so two users can never act twice on one bill, and it holds the header's
// row until the transaction ends.

#include "BillKind.h"
#include "BillRowSet.h"
#include "PriceChain.h"
#include "Database.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

/// The audit message of a bill of the approval centre's kinds pressed outside it.
extern const QString kApprovalCentreOnly;

/// What the controls of a bill form may do in the bill's present state.
struct BillControls {
    bool audit = false;             ///< btOK
    bool unaudit = false;           ///< btNotOK
    bool settlementHistory = false; ///< the settlement history and voucher buttons
    bool editable = false;          ///< the grid and the header controls
    bool dateEditable = false;      ///< the date (editable bills, operators with "ChangeBillRQ")
    bool save = false;              ///< tbSave: editable bills, and audited ones of a kind with fields they keep
};

class BillModel : public QObject {
    Q_OBJECT
public:
    /// Empty: no number; New: a number, the header not yet written; Stored: read from the database.
    enum class State { Empty, New, Stored };

    /// A model on FormDM->MainConnection.
    explicit BillModel(BillKind kind, QObject *parent = nullptr);
    /// A model on another connection; rights, numbers and messages still come from FormDM.
    BillModel(BillKind kind, Db::Connection &db, QObject *parent = nullptr);
    ~BillModel() override;

    const BillKind &kind() const { return m_kind; }
    Db::Connection &connection() const { return *m_db; }
    /// Moves the model to another connection; the datasets stay as they are.
    void setConnection(Db::Connection &db) { m_db = &db; }

    // The datasets. Those the kind does not have stay closed.
    BillRowSet &header() { return m_header; }
    BillRowSet &lines() { return m_lines; }
    BillRowSet &settlements() { return m_settlements; }
    BillRowSet &traceCodes() { return m_codes; }
    BillRowSet &insurance() { return m_insurance; }
    /// The price chain over the current line; null for kinds without one.
    PriceChain *priceChain() { return m_chain.get(); }

    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Empty; }
    bool isNew() const { return m_state == State::New; }
    /// The open bill's SH is 'T'.
    bool isAudited() const;
    /// The text of the number field.
    QString numberText() const { return m_numberText; }
    /// The open bill's ID (the number field's text while none is open).
    QString billId() const;

    /// Opened by the approval centre for review: it may be audited there, and closing never asks.
    bool reviewMode() const { return m_reviewMode; }
    void setReviewMode(bool review);
    /// A viewer (the approval centre's review, the drill-downs): nothing of the bill is typed
    /// into and no line added; audit and un-audit keep their own rules.
    bool isViewOnly() const { return m_viewOnly; }
    void setViewOnly(bool viewOnly);
    /// While GspCheck is on, a bill of the approval centre's kinds is audited only in review mode.
    bool auditBlockedByApprovalCentre() const;
    BillControls controls() const;

    /// What a kind's checks decided for the action under way, for its posting; emptied when an
    /// action starts.
    QVariantMap &actionNotes() { return m_notes; }

    // Actions, named after the handlers that call them. Each shows its own messages and returns
    // true when it did what it was asked.

    /// The number field changed (Edit_IDChange): a different text closes the datasets and marks
    /// the number for the next openNumber; the same text changes nothing.
    void setNumberText(const QString &text);
    /// Edit_IDExit: only when the number was marked, opens the bill with that number or starts a
    /// new one under it. A missing See, SEE_ALL_DJ or Add right clears the number (the check has
    /// shown its message). True when a bill is open afterwards.
    bool openNumber();
    /// setNumberText then openNumber.
    bool openNumber(const QString &number);
    /// tbADDClick: a new bill under the next number. A bill saved under that number meanwhile
    /// (by another computer of the operator) is left alone: the save takes the next free number.
    bool addNew();
    /// tbSaveClick ("保存成功！" unless silent). The silent form runs before audit, print and export.
    bool save(bool silent = false);
    /// While a save runs: whether it is the silent one (before audit, print and export).
    bool isSilentSave() const { return m_silentSave; }
    /// While a save runs: whether it is the one that precedes the audit.
    bool isAuditSave() const { return m_auditSave; }
    /// btOKClick. A press while the bill cannot be audited (none open, already audited) does
    /// nothing; one held back by the approval centre says so.
    bool audit();
    /// btNotOKClick. A press on a bill that is not audited does nothing.
    bool unaudit();
    /// tbDeleteClick.
    bool deleteBill();
    /// tbPrintClick: the Print right, a silent save, then the kind's print.
    bool print();
    /// tbDCClick: the Export right, a silent save, then the kind's export.
    bool exportLines();
    /// Hot keys 701 and 702: the neighbouring bill through DMForm::NeighbourBillId.
    bool prior();
    bool next();
    /// FormCloseQuery: true when the form may close (asked when unsaved edits would be lost).
    bool closeQuery();
    /// FormClose: closes the datasets.
    void close();

    /// A new line at the end (ID, NB, XH, the kind's defaults); -1 on an audited bill.
    int appendLine();
    /// Removes a line with its supervision-code rows; nothing, false, on an audited bill.
    bool removeLine(int row);
    /// The save's check of lines counted by SL: lines without a drug removed, the first line
    /// without a quantity above zero refused (made current), NB renumbered, a bill without lines
    /// refused; then the summary from the `summaryKind` template (a read error leaves it). True
    /// refuses (message shown).
    bool quantityLinesRefused(const QString &summaryKind);
    /// The header's summary from the kind's `summaryTemplate` and `extra` (FillSummaryFromTemplate):
    /// during the save's checks the name read with the state check, else read now.
    void fillSummaryFromTemplate(const QString &extra);
    /// Select items reading the stored bill's state (its guard columns, then whether its row is
    /// there), for a read the kind makes anyway right before the save; none for a bill not stored.
    QPair<QString, Db::Params> stateItems() const;
    /// What stateItems answered in `row` from column `first`: the save's next state check compares
    /// it instead of reading the state again. Held until that check or holdNoState().
    void holdState(const Db::RawRow &row, int first);
    void holdNoState() { m_heldState.reset(); }
    /// What an operator's edit of `field` runs (the price chain, the kind's field hook, the
    /// totals), for a value a dialog has already stored in the line.
    void lineFieldChanged(int row, const QString &field);
    /// Runs the kind's totals when the price chain is idle.
    void recalcTotals();

signals:
    /// The number field's text changed (cleared, or a new bill saved under the next free number).
    void numberTextChanged(const QString &text);
    /// The bill was opened, closed, saved, audited, un-audited or deleted: the controls follow.
    void stateChanged();

private:
    QString auditWord() const { return m_kind.auditWord.isEmpty() ? QStringLiteral("审核通过") : m_kind.auditWord; }
    void wireDatasets();
    bool openBill(const QString &number);
    void startNew(const QString &number);
    /// A new bill under `number` when the operator may add one; never reads a stored bill.
    bool beginNew(const QString &number);
    void closeDatasets();
    void clearNumber();
    void applyReadOnly();
    bool reopen();
    bool saveBill(bool silent, bool forAudit = false);
    /// The save's checks, which write nothing; false when one refused (its message shown).
    bool saveChecks(bool silent, bool forAudit);
    /// The save's transaction, after its checks.
    bool saveWrites(bool silent);
    QList<QPair<QString, QVariant>> headerChanges() const;
    bool onlyHeaderChanged() const;
    /// The header fields of a save whose posting failed, in a transaction of their own.
    void writeHeaderSave(const QList<QPair<QString, QVariant>> &changes);
    /// `saved`: header fields of the audit's save, set by the posting's guarded statement.
    bool runPosting(bool audit, const QList<QPair<QString, QVariant>> &saved = {});
    struct HeldState;
    /// `held`: the state a read of the kind took for this check (holdState). `forPosting`: the
    /// check of an audit or un-audit, which reads the kind's readWithGuard along (GuardPreRead).
    bool stateChangedElsewhere(bool withSummary = false, const HeldState *held = nullptr, bool forPosting = false);
    int guardedUpdate(const QList<QPair<QString, QVariant>> &assignments, const QString &extraCondition,
                      const QPair<QString, QVariantList> *read = nullptr, std::optional<QString> *readValue = nullptr);
    /// guardedUpdate queued with the next statement that answers (Connection::execDeferred).
    void queueGuard(const QList<QPair<QString, QVariant>> &assignments, const QString &extraCondition,
                    std::function<void(int changed)> answered);
    QPair<QString, Db::Params> guardStatement(const QList<QPair<QString, QVariant>> &assignments,
                                              const QString &extraCondition) const;
    QString guardRefusal(const QString &settlementMessage);
    void writeDependents(const QString &number);
    void acceptAll(const QString &number);
    int freeLineNumber(int row) const;
    int freeLineSerial(int nb) const;
    QStringList settledAmounts() const;
    bool settledElsewhere() const;
    bool step(const QString &direction);
    void rememberSources();
    void markSources();
    void freeSources();

    BillKind m_kind;
    Db::Connection *m_db;
    BillRowSet m_header, m_lines, m_settlements, m_codes, m_insurance;
    std::unique_ptr<PriceChain> m_chain;
    State m_state = State::Empty;
    QString m_numberText;
    bool m_numberChanged = false;
    bool m_reviewMode = false;
    bool m_silentSave = false;
    bool m_auditSave = false;
    std::optional<QVariant> m_summaryName; ///< during the save's checks: the template's name read with the state
    struct HeldState {
        bool found = false;
        QStringList values; ///< of the guard columns, as texts
    };
    std::optional<HeldState> m_heldState; ///< the state a read of the kind took (holdState)
    /// The kind's readWithGuard as the posting's state check read it, with its value: the
    /// posting takes the value where it would read the same, and its guard is then free to go
    /// with the posting's first statement (BillKind::guardWithPosting).
    struct GuardPreRead {
        QPair<QString, QVariantList> read;
        QString value;
    };
    std::optional<GuardPreRead> m_guardPreRead;
    bool m_viewOnly = false;
    QVariantMap m_notes;
    QHash<QString, QString> m_savedSources; // source column -> the number stored with the bill
};
