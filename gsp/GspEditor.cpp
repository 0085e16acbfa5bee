/*
 * Loads, edits, checks and stores one record laid out by a Gsp::Record, in one of two shapes: a
 * row in m_row with optional detail lines in m_lines, or, with lines.ownRows, table rows held in
 * m_lines under a shared date and department. load() fills the state and snapshots m_row into
 * m_original; edits change memory only; save() validates and passes to write() or writeRows(). The
 * difference between m_row and m_original decides which columns write() updates and which old
 * values it insists on finding. m_state steers editing and saving, so load() comes first.
 * approve() saves before it sets the approval, and flips SH in a transaction of its own.
 */
#include "GspEditor.h"

#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Prompter.h"
#include "Rights.h"

namespace {
// For column names and SQL only: fromLatin1 would turn every UTF-8 byte of a Chinese text into a
// character of its own, so those texts use QStringLiteral.
QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kCaption = BLL_2::kCheckCaption;

// Why a save found nothing to update: the row was changed or deleted since it was loaded.
const QString kChangedMeanwhile = QStringLiteral("该记录已被其他用户修改或删除，请重新打开后再保存！");

// Thrown inside the save's transaction when the update found the row no longer as loaded.
struct ChangedMeanwhile : std::runtime_error {
    // what() carries the text as UTF-8, which save() turns back with fromUtf8.
    ChangedMeanwhile() : std::runtime_error(kChangedMeanwhile.toStdString()) {}
};
} // namespace

// Builds the fields of m_lines from the record's grid columns. The three callbacks may be empty:
// they are tested before each call, and an empty one counts as a choice the user cancelled.
GspEditor::GspEditor(const Gsp::Record &record, Db::Connection &db, ChooseDrug chooseDrug, SignOff signOff,
                     ChooseBatch chooseBatch)
    : m_record(record), m_db(db), m_chooseDrug(std::move(chooseDrug)), m_signOff(std::move(signOff)),
      m_chooseBatch(std::move(chooseBatch))
{
    if (m_record.lines.isEmpty())
        return;
    m_lines.setObjectName(S("SQL_MX"));
    // The hidden ID tells writeRows() what to do with a row: null means insert, anything else
    // update. Lines under a header need no such field, because writeLines() gives them the
    // header's key.
    if (m_record.lines.ownRows) {
        DataField id;
        id.name = S("ID");
        id.kind = FieldKind::Integer;
        id.visible = false;
        m_lines.addField(id);
    }
    for (const Gsp::GridColumn &c : m_record.lines.columns) {
        DataField f;
        f.name = c.name;
        f.label = c.title;
        f.readOnly = c.readOnly;
        // The display format alone decides the kind: one with a lowercase "yyyy" is a date and
        // time, any other format a decimal number, and a column without a format keeps the default
        // kind of DataField.
        if (c.format.contains(QLatin1String("yyyy"))) {
            f.kind = FieldKind::DateTime;
            f.displayFormat = c.format;
        } else if (!c.format.isEmpty()) {
            f.kind = FieldKind::Bcd;
            // The scale never drops below zero, whatever decimalsOfFormat() returns.
            f.size = qMax(0, decimalsOfFormat(c.format));
            f.precision = 18;
            f.displayFormat = c.format;
        }
        m_lines.addField(f);
    }
    if (m_record.lines.ownRows) // what saving stamps on every row
        for (const QString &c : {S("RQ"), S("BMBM"), S("BMMC"), m_record.lines.person})
            if (!c.isEmpty() && m_lines.indexOfField(c) < 0) {
                // Added hidden, and only if no grid column already has the name, so that
                // writeRows() can set and read these fields on every row.
                DataField f;
                f.name = c;
                f.visible = false;
                if (c == QLatin1String("RQ"))
                    f.kind = FieldKind::DateTime;
                m_lines.addField(f);
            }
    // Filling the model can raise these signals too, so each load and save clears m_linesChanged
    // after its last change to m_lines. The connections end with m_lines, their sender, so the
    // captured this is not used after the editor is gone.
    const auto changed = [this] { m_linesChanged = true; };
    QObject::connect(&m_lines, &QAbstractItemModel::dataChanged, changed);
    QObject::connect(&m_lines, &QAbstractItemModel::rowsInserted, changed);
    QObject::connect(&m_lines, &QAbstractItemModel::rowsRemoved, changed);
}

GspEditor::Loaded GspEditor::load(const QVariant &key)
{
    // Everything belonging to the previous record goes first. m_presets stays: it is applied again
    // to each new row.
    m_row.clear();
    m_original.clear();
    m_signedByOther = false;
    m_choices.clear();
    m_removedIds.clear();
    if (m_record.lines.ownRows)
        return loadRows(key);
    const QString keyText = key.toString().trimmed();
    // A numbered record without a number is neither new nor missing: the state None leaves the row
    // empty, and save() refuses it.
    if (m_record.numbered() && keyText.isEmpty()) {
        if (!m_record.lines.isEmpty())
            m_lines.load({});
        m_linesChanged = false;
        m_state = Loaded::None;
        return m_state;
    }
    // For a record that is not numbered, a blank key, 0 or a text that is no number all mean a new
    // row. A numbered key is known to be filled here.
    const bool noKey = keyText.isEmpty() || (!m_record.numbered() && key.toLongLong() == 0);
    if (!noKey) {
        const Db::Params bound{m_record.numbered() ? QVariant(keyText) : QVariant(key.toLongLong())};
        const Db::Row row =
            m_db.first(S("select * from ") + m_db.dialect().checkedIdent(m_record.table) + S(" where ID=?"), bound);
        if (row.count() > 0) {
            // m_row is keyed by the uppercase name that engineColumn() gives; write() turns it
            // back into the table's name with tableColumn(). A key inserted in lower case would
            // not be found by the lookups.
            for (int i = 0; i < row.count(); ++i)
                m_row.insert(m_record.engineColumn(row.columnName(i)).toUpper(), row.value(i));
            // Before the snapshot: the columns brought in from the items are then in both maps and
            // do not count as changes.
            takeMasters();
            m_original = m_row;
            m_state = Loaded::Existing;
            m_signedByOther = signedByOther();
            // The lines share the header's ID and come in the order of XH, the number writeLines()
            // gives them.
            if (!m_record.lines.isEmpty())
                m_lines.load(m_db.select(S("select * from ") + m_db.dialect().checkedIdent(m_record.lines.table)
                                             + S(" where ID=? order by XH"),
                                         bound));
            m_linesChanged = false;
            // Runs after the snapshot and the reset of the flag, so whatever the hook changes
            // counts as a pending change.
            if (m_record.hooks.loaded)
                m_record.hooks.loaded(*this);
            return m_state;
        }
        // Only a record that is not numbered can be missing. A number not found in the table falls
        // through and starts a new record under that number.
        if (!m_record.numbered()) {
            m_state = Loaded::Missing;
            return m_state;
        }
    }
    // A new row: the fields' initial values, the operator's department, the record's own defaults.
    if (!m_record.lines.isEmpty())
        m_lines.load({});
    m_linesChanged = false;
    for (const Gsp::Field &f : m_record.fields)
        m_row.insert(f.name.toUpper(), f.initial);
    if (m_record.numbered()) {
        // The number is provisional: write() replaces it with the one CommitBillNumber() returns.
        m_row.insert(S("ID"), keyText);
        if (!m_record.makerColumn.isEmpty())
            m_row.insert(m_record.makerColumn.toUpper(), FormDM->SessionOperator.Name);
    }
    if (m_record.approval)
        m_row.insert(S("SH"), S("F"));
    // Follows the initial values, because setDepartment() also drops an item that belongs to
    // another department.
    if (m_record.departments)
        setDepartment(m_record.departmentOptional ? QString() : FormDM->SessionOperator.Department);
    // After the department: a preset item brings its own.
    for (auto it = m_presets.cbegin(); it != m_presets.cend(); ++it)
        m_row.insert(it.key().toUpper(), it.value());
    takeMasters();
    m_state = Loaded::New;
    // `newRow` runs first and for new rows only; `loaded` then sees the finished row, as it does
    // for a stored one.
    if (m_record.hooks.newRow)
        m_record.hooks.newRow(*this);
    if (m_record.hooks.loaded)
        m_record.hooks.loaded(*this);
    return m_state;
}

// A day's rows of a department: the row of the key (0 or none: a new day, one empty row).
GspEditor::Loaded GspEditor::loadRows(const QVariant &key)
{
    m_linesChanged = false;
    if (key.toLongLong() != 0) {
        const Db::Rows rows =
            m_db.select(S("select * from ") + m_db.dialect().checkedIdent(m_record.table) + S(" where ID=?"), {key.toLongLong()});
        if (rows.empty()) {
            m_lines.load({});
            m_state = Loaded::Missing;
            return m_state;
        }
        m_lines.load(rows);
        // m_row holds just what the rows share here, the date and the department; writeRows()
        // stamps these values back on every row.
        m_row.insert(S("RQ"), rows.front().value(S("RQ")));
        m_row.insert(S("BMBM"), rows.front().value(S("BMBM")));
        m_row.insert(S("BMMC"), rows.front().value(S("BMMC")));
        m_original = m_row;
        m_linesChanged = false;
        m_state = Loaded::Existing;
        return m_state;
    }
    m_lines.load({});
    setDepartment(FormDM->SessionOperator.Department);
    m_state = Loaded::New;
    if (m_record.hooks.newRow)
        m_record.hooks.newRow(*this);
    // The hook may have added rows or none; -1 leaves no current row. Its additions set the flag,
    // hence the reset below.
    m_lines.setCurrentRow(m_lines.rowCount() > 0 ? 0 : -1);
    m_linesChanged = false;
    return m_state;
}

bool GspEditor::same(const QString &field, const QVariant &a, const QVariant &b) const
{
    // Columns the record does not describe, such as CZY, compare as text. As text a null equals an
    // empty string, so blanking a column that was null is no change and is not written.
    const Gsp::Field *f = m_record.field(field);
    const Gsp::FieldKind kind = f ? f->kind : Gsp::FieldKind::Text;
    if (kind == Gsp::FieldKind::Date || kind == Gsp::FieldKind::DateTime)
        return Db::storedDateTimeText(a) == Db::storedDateTimeText(b);
    if (kind == Gsp::FieldKind::Number) {
        // Null and 0 are different numbers: an amount never entered is not an amount of zero.
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        // qFuzzyCompare works relative to the smaller value and fails against 0, so both sides are
        // moved by 1: 0 and 1e-13 compare as 1 and 1.0000000000001 and are equal, while 0 and
        // 0.001 differ.
        return qFuzzyCompare(1 + a.toDouble(), 1 + b.toDouble());
    }
    if (kind == Gsp::FieldKind::Carrier)
        return a.toString().trimmed() == b.toString().trimmed();
    return a.toString() == b.toString();
}

MapRowSet GspEditor::rowSet() const
{
    // The result is a one-row copy of m_row; changing it does not reach the editor.
    MapRowSet set;
    const int row = set.appendRow();
    for (auto it = m_row.cbegin(); it != m_row.cend(); ++it)
        set.setValue(row, it.key(), it.value());
    return set;
}

void GspEditor::setValue(const QString &field, const QVariant &value)
{
    const QString name = field.toUpper();
    // Compared before the insert, since afterwards the two would always be equal. The value is
    // stored either way; only a real difference loads the item's columns and calls the hook.
    const bool differs = !same(name, m_row.value(name), value);
    m_row.insert(name, value);
    if (differs)
        if (const Gsp::Field *f = m_record.field(name); f && f->kind == Gsp::FieldKind::Master)
            takeMaster(*f);
    // The hook may call setValue() itself. Such nested calls still store values and load items,
    // but do not call the hook again, so two fields computed from each other cannot recurse
    // endlessly.
    if (differs && m_record.hooks.changed && !m_inChanged) {
        m_inChanged = true;
        // A destructor clears the flag so that a hook that throws does not leave later changes
        // unannounced.
        struct Reset {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{m_inChanged};
        m_record.hooks.changed(*this, name);
    }
}

void GspEditor::enter(const QString &field, const QVariant &value)
{
    // The `entered` hook marks input by the user: it runs even when the value stays the same, and
    // setValue() alone never calls it.
    setValue(field, value);
    if (m_record.hooks.entered)
        m_record.hooks.entered(*this, field);
}

std::optional<QStringList> GspEditor::choices(const QString &field) const
{
    // A list held in m_choices wins over the hook, even an empty one. nullopt means that neither
    // of them has a say on this field.
    const auto it = m_choices.constFind(field.toUpper());
    if (it != m_choices.cend())
        return *it;
    if (m_record.hooks.choices)
        return m_record.hooks.choices(*this, field);
    return std::nullopt;
}

bool GspEditor::enterPartner(const QString &field, const QString &text, bool exact)
{
    const Gsp::Field *f = m_record.field(field);
    if (!f || f->kind != Gsp::FieldKind::Partner)
        return false;
    // With a partner, each mapped column takes its value. Without one, the columns fed from BM and
    // MC are always emptied, the others only when keepOthers is false. Each goes through
    // setValue(), so the `changed` hook sees them.
    const auto fill = [&](const Db::Row *partner, bool keepOthers) {
        for (const auto &[column, source] : f->partnerColumns) {
            const bool own = source == QLatin1String("BM") || source == QLatin1String("MC");
            if (partner)
                setValue(column, partner->value(source));
            else if (own || !keepOthers)
                setValue(column, QString());
        }
    };
    const QString typed = text.trimmed();
    if (typed.isEmpty()) { // the address stays for a transport without a partner
        fill(nullptr, true);
        return true;
    }
    Db::Rows partners;
    if (exact) {
        partners = m_db.select(S("select * from BM_WLDW where QY_FLAG='T' and BM=?"), {typed});
    } else {
        // The code must match in full, whereas JP, DH and SJ may contain the text anywhere: "ab"
        // is bound once as "ab" for BM and three times as "%ab%".
        const QString like = QLatin1Char('%') + Db::escapeLike(typed) + QLatin1Char('%');
        const Db::Dialect &d = m_db.dialect();
        partners = m_db.select(S("select * from BM_WLDW where QY_FLAG='T' and (BM=? or ") + d.likeCaseless(S("JP"))
                                   + S(" or ") + d.likeCaseless(S("DH")) + S(" or ") + d.likeCaseless(S("SJ"))
                                   + S(") order by BM"),
                               {typed, like, like, like}, Db::Plan::PerValues);
    }
    if (partners.empty()) {
        // An exact lookup that fails says nothing and leaves the row as it was; a typed search
        // warns and empties all partner columns.
        if (exact)
            return false;
        QString caption = f->label;
        caption.remove(QStringLiteral("：")).remove(QLatin1Char(' '));
        FormDM->prompter().warn(f->partnerNotFound.isEmpty() ? QStringLiteral("无符合条件的[") + caption + QStringLiteral("]！")
                                                             : f->partnerNotFound,
                                kCaption);
        fill(nullptr, false);
        return false;
    }
    int chosen = 0;
    bool cancelled = false;
    // Without a chooser the first partner in order of BM is taken. The index is held within the
    // list: of three partners, -1 gives the first and 7 the last.
    if (partners.size() > 1 && Gsp::PartnerChooser())
        chosen = qBound(0, Gsp::PartnerChooser()(partners, cancelled), int(partners.size()) - 1);
    fill(&partners[size_t(chosen)], true);
    return !cancelled;
}

bool GspEditor::hasPendingChanges() const
{
    // A new row is pending even when untouched, as nothing of it is stored yet.
    if (m_state == Loaded::New)
        return true;
    if (isMissing())
        return false;
    if (m_linesChanged)
        return true;
    // A column absent from the snapshot compares with a null, so it counts only if same() tells
    // its value from null.
    for (auto it = m_row.cbegin(); it != m_row.cend(); ++it)
        if (!same(it.key(), it.value(), m_original.value(it.key())))
            return true;
    return false;
}

void GspEditor::setDepartment(const QString &code)
{
    // Written straight into m_row, so neither `changed` nor `entered` runs; chooseDepartment() is
    // the way in for a choice by the user.
    m_row.insert(S("BMBM"), code);
    const QVariant name = code.isEmpty() ? QVariant() : m_db.scalar(S("select MC from BM_BM where BM=?"), {code});
    m_row.insert(S("BMMC"), name.isValid() ? name.toString().trimmed() : QString());
    // An item of another department is no longer the row's.
    for (const Gsp::Field &f : m_record.fields)
        if (f.kind == Gsp::FieldKind::Master && !value(f.name).isNull() && masterDepartment(f) != code) {
            // With the ID null, takeMaster() empties the columns the item had brought and leaves
            // the department just set alone.
            m_row.insert(f.name.toUpper(), QVariant());
            takeMaster(f);
        }
}

QString GspEditor::masterDepartment(const Gsp::Field &f) const
{
    // An item that no longer exists yields an empty text, so it does not match any filled
    // department code and is dropped.
    return m_db
        .scalar(S("select BMBM from ") + m_db.dialect().checkedIdent(f.master) + S(" where ID=?"), {value(f.name).toLongLong()})
        .toString();
}

void GspEditor::takeMasters()
{
    for (const Gsp::Field &f : m_record.fields)
        if (f.kind == Gsp::FieldKind::Master)
            takeMaster(f);
}

// The item's columns come into the row, and its department where the record keeps none.
void GspEditor::takeMaster(const Gsp::Field &f)
{
    // A null or blank ID skips the query. Like an ID that is not found, it leaves `item` without
    // columns, and every column listed in masterShows becomes null.
    const QVariant id = value(f.name);
    Db::Row item;
    if (!id.isNull() && !id.toString().trimmed().isEmpty())
        item = m_db.first(S("select * from ") + m_db.dialect().checkedIdent(f.master) + S(" where ID=?"), {id.toLongLong()});
    const bool found = item.count() > 0;
    for (const QString &c : f.masterShows)
        m_row.insert(c.toUpper(), found ? item.value(c) : QVariant());
    if (found && m_record.departments && !m_record.storesDepartment) {
        m_row.insert(S("BMBM"), item.value(S("BMBM")));
        m_row.insert(S("BMMC"), item.value(S("BMMC")));
    }
}

void GspEditor::chooseDepartment(const QString &code)
{
    setDepartment(code);
    if (m_record.hooks.entered)
        m_record.hooks.entered(*this, S("BMBM"));
}

// Searches by the record's own hook, by stock or in the general drug list, in that order of
// preference. nullopt means that there is nothing to copy: blank text, a search the hook called
// off, no match, or no choice made among several.
std::optional<Db::Row> GspEditor::findDrug(const QString &rawText, bool exact)
{
    const QString value = rawText.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    Db::Rows drugs;
    if (m_record.hooks.findDrugs) {
        // The hook has two ways to find nothing: nullopt ends the search silently, an empty list
        // leads to the warning below.
        std::optional<Db::Rows> found = m_record.hooks.findDrugs(*this, m_db, value, exact);
        if (!found)
            return std::nullopt;
        drugs = std::move(*found);
    } else if (m_record.drugInStock) {
        // Enabled drugs with available stock in the row's department (and the departments below it).
        const Db::Dialect &d = m_db.dialect();
        const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
        // The clause is appended after the text conditions, so its placeholder, the department,
        // must be the last parameter in both queries.
        const QString stock = S(" and Y.QY_FLAG='T' and exists(select 1 from KC_KCDTB K where K.YPBM=Y.BM and K.KYSL>0"
                                " and K.BMBM like ? escape '\\')");
        // Departments below another extend its code: "01" becomes "01%" and also finds stock held
        // under "0102". A blank department gives "%" and does not narrow the stock.
        const QString department = Db::escapeLike(text(S("BMBM"))) + QLatin1Char('%');
        drugs = exact ? m_db.select(S("select Y.* from BM_YP Y where Y.BM=?") + stock + S(" order by Y.LB,Y.BM"), {value, department})
                      : m_db.select(S("select Y.* from BM_YP Y where (Y.BM=? or Y.TM=? or ") + d.likeCaseless(S("Y.JP")) + S(" or ")
                                        + d.likeCaseless(S("Y.MC")) + S(" or ") + d.likeCaseless(S("Y.PZWH")) + S(")") + stock
                                        + S(" order by Y.LB,Y.BM"),
                                    {value, value, pattern, pattern, pattern, department}, Db::Plan::PerValues);
    } else {
        drugs = DMForm::FindDrugsByText(m_db, value, exact);
    }
    if (drugs.empty()) {
        FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), kCaption);
        return std::nullopt;
    }
    size_t chosen = 0;
    // A single match is taken without asking. With several, a missing chooser or an index outside
    // the list counts as cancelled.
    if (drugs.size() > 1) {
        const int index = m_chooseDrug ? m_chooseDrug(drugs) : -1;
        if (index < 0 || size_t(index) >= drugs.size())
            return std::nullopt;
        chosen = size_t(index);
    }
    return drugs[chosen];
}

bool GspEditor::enterDrug(const QString &typed, bool exact)
{
    if (!m_record.hasDrugLookUp())
        return false;
    const std::optional<Db::Row> drug = findDrug(typed, exact);
    if (!drug)
        return false;
    // The drug and the batch are both settled before the first column is copied, so a cancelled
    // choice leaves the row untouched.
    QVariantMap batch;
    if (m_record.drugInStock && !m_record.batchColumns.empty()
        && (!m_chooseBatch || !m_chooseBatch(text(S("BMBM")), drug->text(S("BM")), batch)))
        return false; // no batch chosen: nothing is copied
    // A column the found row lacks becomes null, so nothing of the drug chosen before remains.
    // These inserts bypass the `changed` hook; `drugChosen` runs once after all of them.
    for (const auto &[to, from] : m_record.drugColumns)
        m_row.insert(to.toUpper(), drug->has(from) ? drug->value(from) : QVariant());
    for (const auto &[to, from] : m_record.batchColumns)
        m_row.insert(to.toUpper(), batch.value(from.toUpper()));
    if (m_record.field(S("SL")))
        m_row.insert(S("SL"), 1.0);
    if (m_record.hooks.drugChosen)
        m_record.hooks.drugChosen(*this, *drug);
    return true;
}

// An approved record's lines stay as they were approved: none is added or taken out.
bool GspEditor::linesLocked() const { return m_record.approval && isApproved(); }

// -1 tells the caller that the lines are locked and no row was added.
int GspEditor::appendLine() { return linesLocked() ? -1 : m_lines.appendRow(); }

void GspEditor::removeLine(int row)
{
    if (linesLocked() || row < 0 || row >= m_lines.rowCount())
        return;
    // Only a row already stored has an ID to remember; writeRows() deletes it at the next save. A
    // row never saved simply disappears.
    if (m_record.lines.ownRows && !m_lines.value(row, S("ID")).isNull())
        m_removedIds << m_lines.value(row, S("ID"));
    m_lines.removeRow(row);
}

bool GspEditor::isDrugLine(int row) const
{
    // Where the lines have no YPBM field, every row counts as a line.
    return m_lines.indexOfField(S("YPBM")) < 0 || !m_lines.value(row, S("YPBM")).toString().trimmed().isEmpty();
}

int GspEditor::drugLineCount() const
{
    int count = 0;
    for (int row = 0; row < m_lines.rowCount(); ++row)
        count += isDrugLine(row) ? 1 : 0;
    return count;
}

bool GspEditor::enterLineDrug(int row, const QString &text, bool exact)
{
    if (row < 0 || row >= m_lines.rowCount() || m_record.lines.drugColumns.empty())
        return false;
    const std::optional<Db::Row> drug = findDrug(text, exact);
    if (!drug)
        return false;
    // The hook replaces the default copying below entirely, quantity included, and its result
    // becomes the result of the call.
    if (m_record.hooks.lineDrug)
        return m_record.hooks.lineDrug(*this, row, *drug);
    for (const auto &[to, from] : m_record.lines.drugColumns)
        m_lines.setValue(row, to, drug->has(from) ? drug->value(from) : QVariant());
    if (m_lines.indexOfField(S("SL")) >= 0)
        m_lines.setValue(row, S("SL"), 1.0);
    return true;
}

bool GspEditor::sign(const QString &field)
{
    const Gsp::Field *f = m_record.field(field);
    if (!f || !m_signOff)
        return false;
    // The signers are the department's employees: none to offer before a department is chosen.
    if (m_record.departments && BLL_2::CheckSelected(text(S("BMBM")).trimmed(), QStringLiteral("部门")))
        return false;
    QString name;
    if (!m_signOff(text(S("BMBM")), f->post, name) || name.isEmpty())
        return false;
    // Through setValue(), so the `changed` hook learns of the signature. It is stored only by the
    // next save.
    setValue(field, name);
    return true;
}

// Judged when the row is loaded: a signature the operator just took does not lock the row.
bool GspEditor::signedByOther() const
{
    if (m_record.signerColumn.isEmpty())
        return false;
    // A row not signed yet, or signed by the current operator, stays open to them.
    const QString signer = text(m_record.signerColumn).trimmed();
    return !signer.isEmpty() && signer != FormDM->SessionOperator.Name;
}

bool GspEditor::refuse(const QString &field, QString *focus)
{
    // The result is always false, so a check can end with `return refuse(...)`; focus may be null
    // when the caller does not need the field.
    if (focus)
        *focus = field;
    return false;
}

QStringList GspEditor::writtenColumns() const
{
    QStringList columns;
    // A preset or the maker's column may also be one of the fields, and a column named twice would
    // make the insert fail; hence the comparison without regard to case.
    const auto add = [&columns](const QString &c) {
        if (!columns.contains(c, Qt::CaseInsensitive))
            columns << c.toUpper();
    };
    // Without a number the ID is left out, and the database assigns it during the insert.
    if (m_record.numbered())
        add(S("ID"));
    if (m_record.departments && m_record.storesDepartment) {
        add(S("BMBM"));
        add(S("BMMC"));
    }
    for (const Gsp::Field &f : m_record.fields)
        if (f.stored)
            add(f.name);
    for (auto it = m_presets.cbegin(); it != m_presets.cend(); ++it)
        add(it.key());
    if (m_record.numbered() && !m_record.makerColumn.isEmpty())
        add(m_record.makerColumn);
    if (m_record.approval)
        add(S("SH"));
    add(S("CZY"));
    return columns;
}

// The checks run from the required values of the row through those of the lines to the record's
// own hook, and the first failure ends the save with its field in `focus`. State and snapshot move
// on only after the write has succeeded, so after a failure the user can correct and save again.
bool GspEditor::save(bool withMessage, QString *focus)
{
    if (m_state == Loaded::None)
        return false;
    if (m_state == Loaded::Missing) {
        FormDM->prompter().warn(QStringLiteral("当前记录已不存在！"), kCaption);
        return false;
    }
    for (const Gsp::Required &r : m_record.required) {
        const QVariant v = value(r.column);
        bool missing = false;
        switch (r.rule) {
        case Gsp::Rule::Filled:
            missing = BLL_2::CheckFilled(v.toString().trimmed(), r.caption);
            break;
        case Gsp::Rule::Selected:
            missing = BLL_2::CheckSelected(v.toString().trimmed(), r.caption);
            break;
        case Gsp::Rule::NotZero:
            missing = BLL_2::CheckNotZero(r.caption, v.toDouble());
            break;
        }
        if (missing)
            return refuse(r.column, focus);
    }
    // A header's lines are its drug lines: one left without a drug (the empty line a new record
    // starts with, one added by Down) is no line of it.
    const bool drugLinesOnly = !m_record.lines.isEmpty() && !m_record.lines.ownRows;
    for (int line = 0; line < m_lines.rowCount() && !m_record.lines.isEmpty(); ++line)
        for (const Gsp::Required &r : m_record.lines.required) {
            // Ends the checks of this line only; the outer loop goes on with the next one.
            if (drugLinesOnly && !isDrugLine(line))
                break;
            const QVariant v = m_lines.value(line, r.column);
            // Rows are counted from 1 for the user: index 0 gives "第1行" before the caption.
            const QString caption = QStringLiteral("第%1行").arg(line + 1) + r.caption;
            const bool missing = r.rule == Gsp::Rule::NotZero ? BLL_2::CheckNotZero(caption, v.toDouble())
                                 : r.rule == Gsp::Rule::Selected ? BLL_2::CheckSelected(v.toString().trimmed(), caption)
                                                                 : BLL_2::CheckFilled(v.toString().trimmed(), caption);
            if (missing) {
                m_lines.setCurrentRow(line);
                // The prefix "MX." tells a field of the lines from one of the header, and the
                // current row already stands on the line concerned.
                return refuse(S("MX.") + r.column, focus);
            }
        }
    if (m_record.hooks.check) {
        QString field;
        if (!m_record.hooks.check(*this, field))
            return refuse(field, focus);
    }
    // Stamped after all checks, so a refused save does not turn the row into the operator's.
    m_row.insert(S("CZY"), FormDM->SessionOperator.Name);
    const bool wasNew = m_state == Loaded::New;
    try {
        if (m_record.lines.ownRows)
            writeRows();
        else
            write(wasNew);
    } catch (const std::exception &e) {
        // The message of a Db::Error comes from message(); everything else, ChangedMeanwhile
        // included, is read from what().
        const auto *dbError = dynamic_cast<const Db::Error *>(&e);
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), dbError ? dbError->message() : QString::fromUtf8(e.what()),
                                    kCaption, BLL_2::MB_ICONWARNING);
        // The insert may have returned an ID before a later step failed. That row was never
        // committed, so its ID must not stay in m_row.
        if (wasNew && !m_record.numbered())
            m_row.remove(S("ID"));
        return false;
    }
    // From the last row upwards, so that a removal does not shift the rows still to be visited.
    if (drugLinesOnly) // the grid shows the lines as stored
        for (int line = m_lines.rowCount() - 1; line >= 0; --line)
            if (!isDrugLine(line))
                m_lines.removeRow(line);
    // The stored values become the new basis for comparison. The flag is cleared last because
    // removing the empty lines above sets it.
    m_state = Loaded::Existing;
    m_original = m_row;
    m_linesChanged = false;
    if (withMessage)
        FormDM->prompter().inform(QStringLiteral("保存成功！"), kCaption);
    return true;
}


void GspEditor::write(bool wasNew)
{
    const QString table = m_db.dialect().checkedIdent(m_record.table);
    const QStringList columns = writtenColumns();
    // Header, lines and the `saved` hook share this transaction; an exception from any of them
    // skips the commit.
    Db::Transaction tx(m_db);
    if (wasNew) {
        // Before the parameters are collected, so that the insert and the lines carry the final
        // number.
        if (m_record.numbered())
            m_row.insert(S("ID"), DMForm::CommitBillNumber(m_db, m_record.numberKind, text(S("ID")),
                                                             {m_record.table, m_record.caption}));
        QStringList names, marks;
        Db::Params params;
        for (const QString &c : columns) {
            names << m_db.dialect().checkedIdent(m_record.tableColumn(c));
            marks << S("?");
            params << m_row.value(c);
        }
        const QString sql = S("insert into ") + table + S("(") + names.join(QLatin1Char(',')) + S(") values(")
                            + marks.join(QLatin1Char(',')) + S(")");
        if (m_record.numbered())
            m_db.exec(sql, params);
        else
            m_row.insert(S("ID"), m_db.scalar(sql + S(" returning ID"), params));
    } else {
        // Only the columns this save changes are written, and only while the row still holds
        // in them the values it was loaded with: another user's change is never overwritten.
        QStringList assignments, guards;
        Db::Params params, guardParams;
        for (const QString &c : columns) {
            if (c == QLatin1String("ID"))
                continue;
            const QVariant before = m_original.value(c);
            const bool changed = !same(c, m_row.value(c), before);
            // The operator is written on every save. This also keeps the set list from being empty
            // when only the lines have changed.
            if (!changed && c != QLatin1String("CZY"))
                continue;
            const QString ident = m_db.dialect().checkedIdent(m_record.tableColumn(c));
            assignments << ident + S("=?");
            params << m_row.value(c);
            // An unchanged CZY is written without a condition on its old value.
            if (!changed)
                continue;
            // "=?" is never true for a null in SQL, so a column loaded as null needs its own test.
            if (before.isNull()) {
                guards << ident + S(" is null");
            } else {
                const Gsp::Field *f = m_record.field(c);
                // Numbers compare within their decimals: a bound double need not print exactly.
                guards << (f && f->kind == Gsp::FieldKind::Number ? S("abs(") + ident + S("-?)<0.00001") : ident + S("=?"));
                guardParams << before;
            }
        }
        // The parameters must follow the placeholders: new values, ID, then the old values. For a
        // number changed from 5 to 7 by the operator already in CZY, they are 7, the operator, the
        // ID and 5, and the condition reads abs(column-5)<0.00001.
        params << (m_record.numbered() ? QVariant(text(S("ID"))) : QVariant(value(S("ID")).toLongLong()));
        params += guardParams;
        QString sql = S("update ") + table + S(" set ") + assignments.join(QLatin1Char(',')) + S(" where ID=?");
        for (const QString &g : guards)
            sql += S(" and ") + g;
        // Loaded unapproved and approved meanwhile by another user: it is no longer saved.
        if (m_record.approval && m_original.value(S("SH")).toString() != QLatin1String("T"))
            sql += S(" and (SH is null or SH<>'T')");
        if (m_db.exec(sql, params) == 0)
            throw ChangedMeanwhile();
    }
    // After the header, because a new record that is not numbered gets its ID only from the
    // insert.
    if (!m_record.lines.isEmpty())
        writeLines(m_record.numbered() ? QVariant(text(S("ID"))) : QVariant(value(S("ID")).toLongLong()));
    if (m_record.hooks.saved)
        m_record.hooks.saved(*this, m_db);
    tx.commit();
}

// Every row takes the header's date and department and the operator, then the removed rows go,
// new rows are inserted (taking their ID) and stored ones updated, in one transaction with the
// record's `saved` hook.
void GspEditor::writeRows()
{
    const Gsp::Lines &l = m_record.lines;
    const QString table = m_db.dialect().checkedIdent(m_record.table);
    // This one list gives the order of the names, the placeholders and the values of each row, so
    // the three always match.
    QStringList columns;
    for (const Gsp::GridColumn &c : l.columns)
        if (!columns.contains(c.name.toUpper()))
            columns << c.name.toUpper();
    for (const QString &c : {S("RQ"), S("BMBM"), S("BMMC"), l.person.toUpper()})
        if (!c.isEmpty() && !columns.contains(c))
            columns << c;
    // The values go into the model first, because the parameters below are read from there;
    // whatever the rows held in these columns is replaced.
    for (int row = m_lines.rowCount() - 1; row >= 0; --row) {
        m_lines.setValue(row, S("RQ"), value(S("RQ")));
        m_lines.setValue(row, S("BMBM"), value(S("BMBM")));
        m_lines.setValue(row, S("BMMC"), value(S("BMMC")));
        if (!l.person.isEmpty())
            m_lines.setValue(row, l.person, FormDM->SessionOperator.Name);
    }
    QStringList names, marks, sets;
    for (const QString &c : columns) {
        names << m_db.dialect().checkedIdent(c);
        marks << S("?");
        sets << m_db.dialect().checkedIdent(c) + S("=?");
    }
    const QString insert = S("insert into ") + table + S("(") + names.join(QLatin1Char(',')) + S(") values(")
                           + marks.join(QLatin1Char(',')) + S(") returning ID");
    const QString update = S("update ") + table + S(" set ") + sets.join(QLatin1Char(',')) + S(" where ID=?");
    // IDs of inserted rows wait here until the commit. Were they set at once, a failed save would
    // leave rows that look stored, and the next attempt would update them instead of inserting
    // them.
    std::vector<std::pair<int, QVariant>> newIds;
    {
        Db::Transaction tx(m_db);
        for (const QVariant &id : std::as_const(m_removedIds))
            m_db.exec(S("delete from ") + table + S(" where ID=?"), {id});
        for (int row = 0; row < m_lines.rowCount(); ++row) {
            Db::Params params;
            for (const QString &c : columns)
                params << m_lines.value(row, c);
            const QVariant id = m_lines.value(row, S("ID"));
            if (id.isNull()) {
                newIds.emplace_back(row, m_db.scalar(insert, params));
            } else if (m_db.exec(update, params << id) == 0) {
                // The update matches on the ID alone, so no row affected means that the row has
                // gone.
                throw ChangedMeanwhile();
            }
        }
        if (m_record.hooks.saved)
            m_record.hooks.saved(*this, m_db);
        tx.commit();
    }
    // The rows become stored ones only now, and the list of removed rows is emptied only now, so a
    // failed save repeats its deletions. Setting the IDs marks the lines as changed, which save()
    // clears afterwards.
    for (const auto &[row, id] : newIds)
        m_lines.setValue(row, S("ID"), id.toLongLong());
    m_removedIds.clear();
}

// The lines are written anew under the header's key, numbered in their order.
void GspEditor::writeLines(const QVariant &id)
{
    const QString table = m_db.dialect().checkedIdent(m_record.lines.table);
    m_db.exec(S("delete from ") + table + S(" where ID=?"), {id});
    QStringList names{S("ID"), S("XH")}, marks{S("?"), S("?")};
    for (const Gsp::GridColumn &c : m_record.lines.columns) {
        names << m_db.dialect().checkedIdent(c.name);
        marks << S("?");
    }
    const QString sql = S("insert into ") + table + S("(") + names.join(QLatin1Char(',')) + S(") values(")
                        + marks.join(QLatin1Char(',')) + S(")");
    // Counts drug lines, not grid rows: a drug, an empty line and another drug are stored with XH
    // 1 and 2, without a gap.
    int number = 0;
    for (int line = 0; line < m_lines.rowCount(); ++line) {
        if (!isDrugLine(line))
            continue;
        // The same order as in names: key, number, then the grid columns.
        Db::Params params{id, ++number};
        for (const Gsp::GridColumn &c : m_record.lines.columns)
            params << m_lines.value(line, c.name);
        m_db.exec(sql, params);
    }
}

// Sets or withdraws the approval. Approving stores pending edits first, so what is approved is
// what the operator sees; withdrawing does not save, and unsaved edits stay pending.
bool GspEditor::approve(bool on)
{
    const QString action = on ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
    // A record that names no billRights asks for no right at all.
    const auto refused = [&] {
        return !m_record.billRights.isEmpty() && DMForm::LacksBillRight(m_record.billRights, on ? S("OK") : S("Not OK"));
    };
    if (isMissing())
        return false;
    // Only an approval with rightAfterSave checks the right after saving, and the record then
    // stays saved even if the right is lacking. Withdrawing always checks first.
    const bool rightFirst = !(on && m_record.rightAfterSave);
    if (rightFirst && refused())
        return false;
    // Without the success message, as the approval reports its own result.
    if (on && !save(false))
        return false;
    if (!rightFirst && refused())
        return false;
    try {
        Db::Transaction tx(m_db);
        // The hook works before the flag is set but in the same transaction, so its changes are
        // committed only together with the new state.
        if (m_record.hooks.approved)
            m_record.hooks.approved(*this, m_db, on);
        const QVariant id = m_record.numbered() ? QVariant(text(S("ID"))) : QVariant(value(S("ID")).toLongLong());
        // Decided once: a dialog that still shows the state another user has changed since
        // decides nothing (its side effects roll back with it).
        if (m_db.exec(S("update ") + m_db.dialect().checkedIdent(m_record.table)
                          + S(" set SH=?,SHR=? where ID=? and coalesce(SH,'F')<>?"),
                      {on ? S("T") : S("F"), FormDM->SessionOperator.Name, id, on ? S("T") : S("F")})
            == 0)
            throw ChangedMeanwhile();
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(action + QStringLiteral("失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    } catch (const ChangedMeanwhile &) {
        BLL_2::MessageBoxWithReason(action + QStringLiteral("失败！"), kChangedMeanwhile, kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    // Both maps take the two values, so the approval is not seen as an unsaved change and the next
    // save does not try to write it again. Other pending edits keep their difference.
    m_row.insert(S("SH"), on ? S("T") : S("F"));
    m_row.insert(S("SHR"), FormDM->SessionOperator.Name);
    m_original.insert(S("SH"), m_row.value(S("SH")));
    m_original.insert(S("SHR"), m_row.value(S("SHR")));
    FormDM->prompter().inform(action + QStringLiteral("成功！"), kCaption);
    return true;
}

bool GspEditor::chooseLineBatch(int row)
{
    // The batches offered depend on the line's drug and the record's department, so a line without
    // a drug ends here.
    const QString drug = m_lines.value(row, S("YPBM")).toString();
    if (BLL_2::CheckFilled(drug, QStringLiteral("药品编码")))
        return false;
    QVariantMap batch;
    if (!m_chooseBatch || !m_chooseBatch(text(S("BMBM")), drug, batch))
        return false;
    for (const auto &[to, from] : m_record.lines.batchColumns)
        m_lines.setValue(row, to, batch.value(from));
    return true;
}
