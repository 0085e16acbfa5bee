#pragma once
// The one-row dialog of a GSP record without widgets: loading a row (or starting a new one with
// the record's defaults), the drug look-up, the department name, sign-off, the required checks,
// the save in one transaction that refuses to overwrite a change made by another user since the
// row was loaded, and approving and un-approving.

#include "GspRecord.h"
#include "RowSet.h"
#include "RowSetModel.h"

#include <QDateTime>
#include <QHash>
#include <QVariantMap>

#include <optional>

class GspEditor {
public:
    /// Several drugs match: the index chosen, -1 when cancelled.
    using ChooseDrug = std::function<int(const Db::Rows &drugs)>;
    /// The password sign-off of an employee of the department holding the post: true with the
    /// signer's name.
    using SignOff = std::function<bool(const QString &department, const QString &post, QString &name)>;
    /// The batch pick-list of a drug in the department: true with the chosen stock row's SCPH,
    /// SCRQ, YXQZ, CKBM, CKMC, HWBH, KYSL and DWMC.
    using ChooseBatch = std::function<bool(const QString &department, const QString &drug, QVariantMap &batch)>;

    GspEditor(const Gsp::Record &record, Db::Connection &db, ChooseDrug chooseDrug = {}, SignOff signOff = {},
              ChooseBatch chooseBatch = {});

    const Gsp::Record &record() const { return m_record; }
    Db::Connection &connection() const { return m_db; }

    enum class Loaded {
        Existing, ///< the row of the key
        New,      ///< a new row (no key, or a number not yet used)
        Missing,  ///< the key's row is gone: nothing to edit
        None      ///< a numbered record without a number: nothing loaded
    };
    /// Loads the row of `key`; a null or 0 key (or, numbered, a number not stored) starts a new
    /// row with the record's defaults. A database key whose row is gone is Missing, so that the
    /// dialog does not turn an edit into an insert; an empty number loads nothing (None), and
    /// nothing is saved, approved or printed until a number is given. Throws Db::Error.
    Loaded load(const QVariant &key);
    /// Values every new row starts with (a detail's master key), after the fields' own.
    void setPresets(const QVariantMap &presets) { m_presets = presets; }
    bool isNew() const { return m_state == Loaded::New; }
    /// Nothing to edit: the row is gone, or no number is given.
    bool isMissing() const { return m_state == Loaded::Missing || m_state == Loaded::None; }

    QVariant value(const QString &field) const { return m_row.value(field.toUpper()); }
    /// The row as a one-row set, for its print.
    MapRowSet rowSet() const;
    QString text(const QString &field) const { return value(field).toString(); }
    /// Sets a field of the row; a value equal to the loaded one is no pending change.
    void setValue(const QString &field, const QVariant &value);
    /// A new row, or a field that differs from the row as loaded.
    bool hasPendingChanges() const;
    /// A field typed or chosen by the operator: its value, then the record's `entered` hook.
    void enter(const QString &field, const QVariant &value);
    /// The items a Choice field offers now, set by a hook (a drug's batches); they replace the
    /// field's fixed choices until the next load.
    void setChoices(const QString &field, const QStringList &choices) { m_choices.insert(field.toUpper(), choices); }
    std::optional<QStringList> choices(const QString &field) const;

    /// A Partner field typed (or, `exact`, a code from the pick-list): the enabled partner whose
    /// code is the text or, typed, whose pinyin initials, telephone or mobile number hold it
    /// fills the field's partner columns; several go through Gsp::PartnerChooser (cancelled: the
    /// first, and false). Empty text empties the code and name; none found empties every column
    /// with "无符合条件的[…]！" (typed), or changes nothing (exact). False when nothing was taken.
    bool enterPartner(const QString &field, const QString &text, bool exact);
    /// The department chosen: BMBM and its plain name BMMC.
    void setDepartment(const QString &code);
    /// The line's batch from the batch pick-list (`Lines::batchColumns`): the line needs a drug
    /// first. True when one was taken.
    bool chooseLineBatch(int row);
    /// The operator chose the department: setDepartment, then the record's `entered` hook.
    void chooseDepartment(const QString &code);
    /// The drug box: a code from the pick-list (`exact`), or a typed text that is a code or a
    /// barcode or found in the pinyin initials or the name. One drug fills the record's drug
    /// columns and SL 1. False when none was taken ("无符合条件的药品！" when none matches).
    bool enterDrug(const QString &text, bool exact);
    /// Header with lines: the lines of the row (ID and XH are written by the save).
    RowSetModel &lines() { return m_lines; }
    /// A line added at the end (its row), or -1 while the record is approved.
    int appendLine();
    /// Takes a line out; nothing while the record is approved.
    void removeLine(int row);
    /// Lines with a drug (YPBM): only these are lines of the record; the others are neither
    /// counted, nor written, nor printed.
    int drugLineCount() const;
    bool isDrugLine(int row) const;
    /// The drug look-up of a line, as enterDrug for the header.
    bool enterLineDrug(int row, const QString &text, bool exact);

    /// The sign button of a Signature field: the password sign-off fills it.
    bool sign(const QString &field);

    /// 保存: the checks, then one transaction. `withMessage`: "保存成功！" on success (printing and
    /// approving save without it). A failure shows "保存失败！原因：…" and keeps the change; a
    /// failed check names its field in `focus`.
    bool save(bool withMessage = true, QString *focus = nullptr);

    /// Loaded signed by another than the operator (the record's `signerColumn`): nothing may
    /// change.
    bool isSignedByOther() const { return m_signedByOther; }

    bool isApproved() const { return text(QStringLiteral("SH")) == QLatin1String("T"); }
    /// 审核通过 (`on`) or 取消审核: approving saves first; then, in one transaction, the record's
    /// side effects, SHR and SH. "审核通过成功！" / "取消审核成功！", or "…失败！原因：…", also when
    /// another user approved or un-approved the record since it was loaded (nothing changes then;
    /// a save of a record approved meanwhile fails likewise).
    bool approve(bool on);

private:
    bool linesLocked() const;
    bool refuse(const QString &field, QString *focus);
    bool signedByOther() const;
    void takeMasters();
    void takeMaster(const Gsp::Field &f);
    QString masterDepartment(const Gsp::Field &f) const;
    /// The drug of the look-up; none when none was taken (the message was shown).
    std::optional<Db::Row> findDrug(const QString &text, bool exact);
    void writeLines(const QVariant &id);
    Loaded loadRows(const QVariant &key);
    void writeRows();
    QStringList writtenColumns() const;
    bool same(const QString &field, const QVariant &a, const QVariant &b) const;
    void write(bool wasNew);

    const Gsp::Record m_record;
    Db::Connection &m_db;
    ChooseDrug m_chooseDrug;
    SignOff m_signOff;
    ChooseBatch m_chooseBatch;
    QVariantMap m_row;      // upper-case names
    QVariantMap m_original; // as loaded (or last saved)
    Loaded m_state = Loaded::New;
    QVariantMap m_presets;
    QHash<QString, QStringList> m_choices;
    RowSetModel m_lines;
    bool m_linesChanged = false;
    bool m_signedByOther = false;
    bool m_inChanged = false;
    QVariantList m_removedIds; // ownRows: stored rows taken out of the grid
};
