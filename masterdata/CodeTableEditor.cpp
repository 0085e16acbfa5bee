/*
 * Loads the rows of one code table into a grid model, lets them be edited in memory and writes the
 * differences back in one transaction. The columns come from the catalogue GG_TB_MX at
 * construction. A loaded row gets a running number in VM_ROWID, and m_original keeps its values
 * under that number; a row without an entry there is new, and m_deleted holds the stored values of
 * removed rows. save builds its statements from these and then takes the grid as the new baseline.
 * While the counter m_internal is above zero, writes count as the program's own and skip the
 * typed-code check and fieldEdited.
 */
#include "CodeTableEditor.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "Pinyin.h"
#include "TableColumns.h"
#include "Database.h"

namespace {

// Key of m_original. It exists in the grid alone and stays with the row when its code is edited or
// rows above it are removed.
const QString kIdField = QStringLiteral("VM_ROWID");
// Raised when an update does not hit exactly one row, for example because its stored key has been
// changed or deleted meanwhile.
const QString kRowGone = QStringLiteral("无法为更新定位行。一些值可能已在最后一次读取后已更改。");

Db::Connection &db() { return FormDM->MainConnection; }

// Decides which cells of a new row are left out of the insert. An empty string that is not null
// counts as a value and is written.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

// The rows of the grid: what a cell's editor stores is marked as typed, so that the typed-code
// check applies to it and not to the values the program sets.
class CodeTableRows : public RowSetModel {
public:
    explicit CodeTableRows(CodeTableEditor &editor) : m_editor(editor) {}
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The old value is put back instead of false, so a nested edit does not end the typing
        // state of the outer one.
        const bool before = m_editor.m_typing;
        m_editor.m_typing = true;
        const bool stored = RowSetModel::setData(index, value, role);
        m_editor.m_typing = before;
        return stored;
    }

private:
    CodeTableEditor &m_editor;
};

QString MissingItemMessage(const QString &item, bool withDe)
{
    // With item "编码" the result is "当前行的[编码]还没有填呢！" or, without 的, "当前行[编码]还没有填呢！".
    return (withDe ? QStringLiteral("当前行的[") : QStringLiteral("当前行[")) + item + QStringLiteral("]还没有填呢！");
}

CodeTableSpec HierarchicalSpec(const QString &table, const QString &caption, const QString &childrenMessage,
                               const QString &firstSuffix)
{
    // Rows are listed by FL equal to the selected node, so one level of the tree is shown at a
    // time. The hierarchical flag also turns on the child check of deleteRow, the code prefix
    // check of checkCode and the counting in levelOf.
    CodeTableSpec spec;
    spec.table = table;
    spec.caption = caption;
    spec.parentColumn = QStringLiteral("FL");
    spec.parentMatch = ParentMatch::Equal;
    spec.levelColumn = QStringLiteral("CC");
    spec.firstSuffix = firstSuffix;
    spec.nextCodeKind = QStringLiteral("fl");
    spec.hierarchical = true;
    spec.childrenMessage = childrenMessage;
    return spec;
}

CodeTableSpec FlatListSpec(const QString &table, const QString &caption)
{
    // No parent or level column is set here, and a failed save shows its reason within the same
    // message.
    CodeTableSpec spec;
    spec.table = table;
    spec.caption = caption;
    spec.firstSuffix = QStringLiteral("01");
    spec.failureText = SaveFailureText::Inline;
    return spec;
}

// m_rows is a reference to the object held by m_rowsOwner, so the owner must be declared, and
// thereby initialised, before it. CodeTableRows receives the editor while it is still being built
// and may do no more than store the reference.
CodeTableEditor::CodeTableEditor(CodeTableSpec spec, QObject *parent)
    : QObject(parent), m_spec(std::move(spec)), m_rowsOwner(std::make_unique<CodeTableRows>(*this)), m_rows(*m_rowsOwner)
{
    m_rows.setObjectName(QStringLiteral("SQL_ZB"));
    buildFields();
    // Asked before a value is stored. Program writes pass, either through m_internal or because
    // m_typing is off; what remains is text from a cell editor, and acceptEdit may refuse it.
    m_rows.setChangeGuard([this](int row, const QString &field, const QVariant &value) {
        return m_internal > 0 || !m_typing || acceptEdit(row, field, value);
    });
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Lets fieldEdited fill other cells through setInternal without being called again for
        // them. An override that used plain setValue would come back here.
        if (m_internal > 0)
            return;
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c)
                if (c != m_idField)
                    fieldEdited(r, m_rows.fieldAt(c).name);
    });
    // Rows appended from outside (the Excel import) are new rows like those of insertRow.
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // insertRow appends under m_internal and numbers and fills its row itself; without this
        // test such a row would be initialised twice.
        if (m_internal > 0)
            return;
        for (int r = first; r <= last; ++r) {
            // The number is set first, because until then the row has no identity of its own.
            // initNewRow is called outside the guarded part since it raises the counter where it
            // needs to.
            ++m_internal;
            m_rows.setValue(r, kIdField, m_nextId++);
            --m_internal;
            initNewRow(r);
        }
    });
}

// Defined here because destroying the unique_ptr needs the complete CodeTableRows, which this file
// alone defines.
CodeTableEditor::~CodeTableEditor() = default;

void CodeTableEditor::buildFields()
{
    const QString table = m_spec.table;
    // Both sides of the name comparison are upper-cased, so the spec may spell the table in either
    // case. XH sets the field order, and the value vectors in m_original follow that order.
    const Db::Rows columns =
        db().select(QStringLiteral("select MC,LX,KD,XSW,SM from GG_TB_MX where upper(TableName)=? order by XH"),
                    {table.toUpper()});
    for (const Db::Row &c : columns) {
        DataField f;
        f.name = c.text(QStringLiteral("MC"));
        f.kind = TableColumns::KindOfType(c.text(QStringLiteral("LX")));
        if (f.kind == FieldKind::Bcd) {
            // For a Bcd field, size holds XSW and precision holds KD, whereas for a text field
            // size holds KD. Code that reads size must look at the kind first.
            f.size = c.integer(QStringLiteral("XSW"));
            f.precision = c.integer(QStringLiteral("KD"));
            f.displayFormat = f.editFormat = numberFormat(f.size);
        } else if (f.kind == FieldKind::Text) {
            f.size = c.integer(QStringLiteral("KD"));
            // A column of 2 is still shown 4 wide, and one of 50 is shown 30 wide.
            f.displayWidth = std::clamp(f.size, 4, 30);
        }
        f.label = c.text(QStringLiteral("SM"));
        // A typed number is checked against the column before it is taken: text that is no
        // number, or does not fit, gets its message and leaves the cell as it was.
        if (isNumericKind(f.kind))
            f.setText = [](EntryField &field, const QString &text) { DMForm::SetFieldFromText(field, text.trimmed(), QString()); };
        m_rows.addField(f);
    }
    // A table without catalogue rows is treated as unknown. The exception leaves the constructor,
    // so no editor without columns comes into being.
    if (m_rows.fieldCount() == 0)
        throw Db::Error(QStringLiteral("对象名 '%1' 无效").arg(table));
    DataField id;
    id.name = kIdField;
    id.kind = FieldKind::Integer;
    id.visible = false;
    id.readOnly = true;
    // Calculated fields are skipped by rowChanged and writeBatch, which keeps the number out of
    // the SQL.
    id.calculated = true;
    id.tag = 1;
    m_idField = m_rows.addField(id);
    m_rows.setClientDataSet(true);
}

// ---- reading ------------------------------------------------------------------------------------

SqlCondition CodeTableEditor::rowsCondition() const
{
    // The text starts with " where " or is empty, and readRows appends it as it stands. Node "01"
    // with ParentMatch::Equal on FL gives " where FL=?" and the parameter "01". Parameters are
    // added in the order of the parts, which must not drift apart because the marks are
    // positional.
    SqlCondition where;
    QStringList parts;
    if (!m_spec.parentColumn.isEmpty()) {
        const QString column = FormDM->dialect().checkedIdent(m_spec.parentColumn);
        if (m_spec.parentMatch == ParentMatch::Equal) {
            parts << column + QStringLiteral("=?");
            where.params << m_node;
        } else if (m_spec.parentMatch == ParentMatch::Prefix && m_node != QLatin1String("%")) {
            // Escaping makes "%" or "_" within a node code match literally. The node "%" itself
            // means all rows and adds no condition.
            parts << column + QStringLiteral(" like ? escape '\\'");
            where.params << Db::escapeLike(m_node) + QLatin1Char('%');
        }
    }
    if (!m_spec.rowCondition.isEmpty()) {
        // The spec's condition may be written with a leading "and"; it is cut off because join
        // puts in its own. The parentheses protect the other parts from an "or" inside it.
        QString extra = m_spec.rowCondition.text.trimmed();
        if (extra.startsWith(QLatin1String("and "), Qt::CaseInsensitive))
            extra = extra.mid(4);
        parts << QLatin1Char('(') + extra + QLatin1Char(')');
        where.params += m_spec.rowCondition.params;
    }
    if (!parts.isEmpty())
        where.text = QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    return where;
}

void CodeTableEditor::load()
{
    const SqlCondition where = rowsCondition();
    QString order;
    for (const QString &c : m_spec.orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        order += (order.isEmpty() ? QString() : QStringLiteral(",")) + FormDM->dialect().checkedIdent(c.trimmed());
    // Read before the grid is touched: if the query throws, the old rows and their pending changes
    // are still there.
    const Db::Rows rows = readRows(where, order);
    // Without the raised counter, the loaded rows would be handled as newly inserted ones and get
    // new codes.
    ++m_internal;
    m_rows.load(rows);
    m_original.clear();
    m_deleted.clear();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const qint64 id = m_nextId++;
        m_rows.setValue(r, kIdField, id);
        // The copy is indexed by field position, the same index that rowChanged and writeBatch
        // use.
        std::vector<QVariant> values(size_t(m_rows.fieldCount()));
        for (int c = 0; c < m_rows.fieldCount(); ++c)
            values[size_t(c)] = m_rows.value(r, m_rows.fieldAt(c).name);
        m_original.emplace(id, std::move(values));
    }
    --m_internal;
    afterLoad();
    emit reloaded();
}

bool CodeTableEditor::openNode(const QString &nodeCode)
{
    // Node and level are stored before nodeOpens is asked and stay stored when it refuses. The
    // grid is then closed, and listeners still get reloaded through close.
    m_node = nodeCode;
    m_nodeLevel = levelOf(nodeCode);
    if (!nodeOpens(nodeCode)) {
        close();
        return false;
    }
    load();
    return true;
}

void CodeTableEditor::reload()
{
    // An empty node means that no tree node has been opened yet, except for lists without a parent
    // match, which can be loaded without one.
    if (m_node.isEmpty() && m_spec.parentMatch != ParentMatch::None)
        return;
    load();
}

void CodeTableEditor::close()
{
    ++m_internal;
    m_rows.close();
    --m_internal;
    m_original.clear();
    m_deleted.clear();
    emit reloaded();
}

int CodeTableEditor::levelOf(const QString &code) const
{
    if (!m_spec.hierarchical || code.isEmpty() || code == QLatin1String("*") || code == QLatin1String("%"))
        return 0;
    // Counted along the parents, so a wrong stored level does not carry on to the children.
    const QString sql = QStringLiteral("select FL from ") + FormDM->dialect().checkedIdent(m_spec.table) + QStringLiteral(" where BM=?");
    int level = 0;
    QString current = code;
    // For 0102 under 01 under "*", the loop counts 0102 and 01 and returns 2; "*" itself gives 0.
    // The limit of 64 ends a chain of parents that runs in a circle, and the comparison below ends
    // one where a row is its own parent.
    for (int guard = 0; guard < 64 && !current.isEmpty() && current != QLatin1String("*"); ++guard) {
        ++level;
        const QString parent = db().scalar(sql, {current}).toString();
        if (parent == current)
            break;
        current = parent;
    }
    return level;
}

// Writes the value into the grid and into the stored copy, so the row does not count as changed
// and save does not write it. A new row has no stored copy, and there the value is saved like any
// other.
void CodeTableEditor::setLoadedValue(int row, const QString &field, const QVariant &value)
{
    ++m_internal;
    m_rows.setValue(row, field, value);
    --m_internal;
    const auto it = m_original.find(m_rows.value(row, kIdField).toLongLong());
    const int fi = m_rows.indexOfField(field);
    if (it != m_original.end() && fi >= 0)
        it->second[size_t(fi)] = value;
}

// The way for the program to set a cell: no typed-code check and no fieldEdited, but the change is
// still found and written by save.
void CodeTableEditor::setInternal(int row, const QString &field, const QVariant &value)
{
    ++m_internal;
    m_rows.setValue(row, field, value);
    --m_internal;
}

void CodeTableEditor::setInitials(int row, const QString &nameField, const QString &initialsField)
{
    const int i = m_rows.indexOfField(initialsField);
    if (i < 0)
        return;
    const int width = m_rows.fieldAt(i).size;
    const QString initials = BLL_1::PinyinInitials(m_rows.value(row, nameField).toString());
    // Cut to the column width so that a long name cannot overflow the initials column: six letters
    // in a column of 4 keep the first four. A recorded width of 0 means no cut.
    setInternal(row, initialsField, width > 0 ? initials.left(width) : initials);
}

// ---- editing ------------------------------------------------------------------------------------

int CodeTableEditor::insertRow()
{
    // Returns -1 for every refusal, and all checks come before the append, so a refused insert
    // leaves the grid as it was.
    if (!m_rows.isOpen())
        return -1;
    if (m_spec.needsLeafNode) {
        if (m_node.isEmpty() || m_node == QLatin1String("%") || m_node == QLatin1String("*")) {
            FormDM->prompter().warn(QStringLiteral("请先在左侧窗口中选择具体的[") + m_spec.treeCaption + QStringLiteral("]！"),
                                    m_spec.messageCaption);
            return -1;
        }
        // A row whose FL is the selected node proves that the node has subcategories, so it is not
        // a lowest level. The tree condition follows "where FL=?" directly and must therefore
        // begin with "and".
        QString sql = QStringLiteral("select 1 from ") + FormDM->dialect().checkedIdent(m_spec.treeTable) + QStringLiteral(" where FL=?");
        Db::Params params{m_node};
        if (!m_spec.treeCondition.isEmpty()) {
            sql += QLatin1Char(' ') + m_spec.treeCondition.text;
            params += m_spec.treeCondition.params;
        }
        if (db().first(FormDM->dialect().limit(sql, 1), params).count() > 0) {
            FormDM->prompter().warn(QStringLiteral("请先在左侧窗口中选择[") + m_spec.treeCaption +
                                        QStringLiteral("]的最下一级类别！"),
                                    m_spec.messageCaption);
            return -1;
        }
    }
    if (!beforeInsert())
        return -1;
    // Keeps the rowsInserted handler out; numbering and initNewRow are done here instead.
    ++m_internal;
    const int row = m_rows.appendRow();
    m_rows.setValue(row, kIdField, m_nextId++);
    --m_internal;
    initNewRow(row);
    m_rows.setCurrentRow(row);
    return row;
}

void CodeTableEditor::initNewRow(int row)
{
    // The code of the last row before this one is the next code's starting point.
    const QString lastCode =
        row > 0 && !m_spec.codeColumn.isEmpty() ? m_rows.value(row - 1, m_spec.codeColumn).toString() : QString();
    // Lists without a parent match have no node, so "*" stands in as the parent for the code
    // numbering.
    const bool underNode = m_spec.parentMatch != ParentMatch::None;
    const QString parent = underNode ? m_node : QStringLiteral("*");
    if (!m_spec.codeColumn.isEmpty()) {
        QString code;
        try {
            // Works from the last code, the parent and the table. A database error here costs the
            // proposal but not the new row.
            code = BLL_1::NextTableCode(lastCode, parent, m_spec.firstSuffix, m_spec.table, m_spec.nextCodeKind);
        } catch (const Db::Error &) {
            code.clear(); // the operator types it
        }
        // A code another new row of the batch already took is left for the operator as well.
        for (int r = 0; r < m_rows.rowCount() && !code.isEmpty(); ++r)
            if (r != row && m_rows.value(r, m_spec.codeColumn).toString() == code)
                code.clear();
        // Set as null, not as empty text. checkCode later refuses the row if the operator leaves
        // it so.
        setInternal(row, m_spec.codeColumn, code.isEmpty() ? QVariant() : QVariant(code));
    }
    if (underNode && !m_spec.parentColumn.isEmpty())
        setInternal(row, m_spec.parentColumn, m_node);
    // The level is that of the node, not of the row's own code: rows directly under "*" get 0, and
    // rows under 0102 from the example in levelOf get 2.
    if (!m_spec.levelColumn.isEmpty())
        setInternal(row, m_spec.levelColumn, m_nodeLevel);
    if (m_rows.indexOfField(QStringLiteral("QY_FLAG")) >= 0)
        setInternal(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    ++m_internal;
    // Runs last so that a member can replace the defaults above, and under the counter so that its
    // plain setValue calls are not taken for edits.
    initRow(row);
    --m_internal;
}

bool CodeTableEditor::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    // Null for a row that was never saved: the child and in-use checks are then skipped, and
    // removing it leaves nothing to delete in the database.
    const std::vector<QVariant> *original = originalOf(row);
    // Guards look at the stored code: what the database holds under it.
    const QString code = original && !m_spec.codeColumn.isEmpty()
                             ? (*original)[size_t(m_rows.indexOfField(m_spec.codeColumn))].toString()
                             : QString();
    if (original && !code.isEmpty()) {
        if (m_spec.hierarchical) {
            const QString sql = QStringLiteral("select 1 from ") + FormDM->dialect().checkedIdent(m_spec.table) + QStringLiteral(" where FL=?");
            if (db().first(FormDM->dialect().limit(sql, 1), {code}).count() > 0) {
                FormDM->prompter().warn(m_spec.childrenMessage);
                return false;
            }
        }
        if (!m_spec.inUseColumn.isEmpty() && BLL_1::CheckCodeInUse(m_spec.inUseColumn, code, m_spec.inUseCaption))
            return false;
    }
    if (!beforeDelete(row))
        return false;
    // The copy must be taken before the erase below, because original points into m_original.
    if (original)
        m_deleted.push_back(*original);
    // The entry is found through the row's number, so this has to come before removeRow.
    m_original.erase(m_rows.value(row, kIdField).toLongLong());
    ++m_internal;
    m_rows.removeRow(row);
    --m_internal;
    return true;
}

bool CodeTableEditor::codeAccepted(int row, const QString &code)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return false;
    // The tests run from the row itself outwards. Without the two on the row's own codes, a row
    // stored as 0101 and retyped to 0105 could not go back to 0101 before saving, since the
    // database still holds that code.
    if (typed == m_rows.value(row, m_spec.codeColumn).toString())
        return true;
    const std::vector<QVariant> *original = originalOf(row);
    if (original && typed == (*original)[size_t(m_rows.indexOfField(m_spec.codeColumn))].toString())
        return true; // back to its own stored code
    // Codes in unsaved rows are not yet known to the database, so the grid is searched first.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (r != row && m_rows.value(r, m_spec.codeColumn).toString() == typed) {
            FormDM->prompter().warn(QStringLiteral("该编码已存在!"), QStringLiteral("提示："));
            return false;
        }
    return !DMForm::CodeExists(m_spec.table, typed);
}

// Null marks a new row. The pointer leads into m_original and becomes invalid when the entry is
// erased.
const std::vector<QVariant> *CodeTableEditor::originalOf(int row) const
{
    const auto it = m_original.find(m_rows.value(row, kIdField).toLongLong());
    return it == m_original.end() ? nullptr : &it->second;
}

bool CodeTableEditor::rowChanged(int row) const
{
    const std::vector<QVariant> *original = originalOf(row);
    // A new row counts as changed even when nothing has been filled in.
    if (!original)
        return true;
    for (int c = 0; c < m_rows.fieldCount(); ++c)
        if (c != m_idField && !m_rows.fieldAt(c).calculated
            && !TableColumns::SameValue((*original)[size_t(c)], m_rows.value(row, m_rows.fieldAt(c).name)))
            return true;
    return false;
}

bool CodeTableEditor::hasPendingChanges() const
{
    if (!m_rows.isOpen())
        return false;
    // Holds stored rows only; a row added and removed again before saving leaves no trace here.
    if (!m_deleted.empty())
        return true;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (rowChanged(r))
            return true;
    return false;
}

// ---- saving -------------------------------------------------------------------------------------

QString CodeTableEditor::checkCode(int row) const
{
    if (m_spec.codeColumn.isEmpty())
        return {};
    const QString code = m_rows.value(row, m_spec.codeColumn).toString().trimmed();
    // "*" is the parent value of the top level, so a category with this code would be mixed up
    // with the root.
    if (m_spec.hierarchical && code == QLatin1String("*"))
        return QStringLiteral("当前行[编码]不能为[*]！");
    if (code.isEmpty())
        return MissingItemMessage(QStringLiteral("编码"), m_spec.codeMessageWithDe);
    // With node "01", the code 0105 passes and 0205 gets "当前行[编码]的前2位必须是[01]！". At the root there
    // is no prefix to keep.
    if (m_spec.hierarchical && m_node != QLatin1String("*") && !m_node.isEmpty() && !code.startsWith(m_node))
        return QStringLiteral("当前行[编码]的前") + QString::number(m_node.size()) + QStringLiteral("位必须是[") + m_node +
               QStringLiteral("]！");
    return {};
}

bool CodeTableEditor::save()
{
    if (!m_rows.isOpen() || !beforeSave())
        return false;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        // Overwrites the level before the checks, so a wrong stored level becomes an ordinary
        // change and is corrected by this save.
        if (!m_spec.levelColumn.isEmpty())
            setInternal(r, m_spec.levelColumn, m_nodeLevel);
        // checkRow is asked once the code has passed. The first message stops the save with that
        // row selected and before anything is written.
        QString message = checkCode(r);
        if (message.isEmpty())
            message = checkRow(r);
        if (!message.isEmpty()) {
            m_rows.setCurrentRow(r);
            FormDM->prompter().warn(message, m_spec.messageCaption);
            return false;
        }
    }
    try {
        // An error leaves the block before commit. m_original and m_deleted are untouched at that
        // point, so the operator can correct the rows and save again.
        Db::Transaction transaction(db());
        writeBatch(db());
        transaction.commit();
    } catch (const Db::Error &e) {
        showFailure(e.message());
        return false;
    }
    // Must wait for the commit: done earlier, a failed save would make the changes look stored.
    acceptBatch();
    emit saved();
    FormDM->prompter().inform(QStringLiteral("保存成功！"), m_spec.messageCaption);
    return true;
}

void CodeTableEditor::writeBatch(Db::Connection &connection)
{
    const QString table = FormDM->dialect().checkedIdent(m_spec.table);
    QString keyWhere;
    std::vector<int> keyIndex;
    for (const QString &k : m_spec.keyColumns) {
        keyWhere += (keyWhere.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + FormDM->dialect().checkedIdent(k) +
                    QStringLiteral("=?");
        keyIndex.push_back(m_rows.indexOfField(k));
    }
    // Keys are taken from the stored values, not from the grid, so a row is still found after its
    // code has been edited.
    auto keyParams = [&](const std::vector<QVariant> &values) {
        Db::Params p;
        for (const int i : keyIndex)
            p << values[size_t(i)];
        return p;
    };
    // Deletions go first so that a new or changed row can reuse a code freed in the same batch.
    // The count of rows hit is not checked, so a row already gone is no error.
    for (const std::vector<QVariant> &gone : m_deleted)
        connection.exec(QStringLiteral("delete from ") + table + keyWhere, keyParams(gone));
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const std::vector<QVariant> *original = originalOf(r);
        QStringList columns;
        Db::Params values;
        for (int c = 0; c < m_rows.fieldCount(); ++c) {
            if (c == m_idField || m_rows.fieldAt(c).calculated)
                continue;
            const QString name = m_rows.fieldAt(c).name;
            const QVariant v = m_rows.value(r, name);
            // Unchanged cells of a stored row and null cells of a new row are left out. The latter
            // take the default of the database column.
            if (original ? TableColumns::SameValue((*original)[size_t(c)], v) : isNullValue(v))
                continue;
            const QString column = FormDM->dialect().checkedIdent(name);
            if (original && movesByDifference(name)) {
                // Adds the difference instead of the total. With 10 loaded and 12 in the grid, 2
                // is added; if the database has meanwhile gone to 15, it becomes 17 and the other
                // change survives. A null in the database counts as 0.
                columns << column + QStringLiteral("=coalesce(") + column + QStringLiteral(",0)+?");
                values << v.toDouble() - (*original)[size_t(c)].toDouble();
            } else {
                // An update needs "column=?" here, while an insert lists bare names and gets its
                // marks further down.
                columns << (original ? column + QStringLiteral("=?") : column);
                values << storedValue(name, v);
            }
        }
        // Neither an unchanged row nor a new row without values produces a statement.
        if (columns.isEmpty())
            continue;
        if (original) {
            const QString sql = QStringLiteral("update ") + table + QStringLiteral(" set ") + columns.join(QLatin1Char(',')) + keyWhere;
            // The values of the set list come before the keys, in the order of the marks. The
            // exception makes save give up the whole batch, not just this row.
            if (connection.exec(sql, values + keyParams(*original)) != 1)
                throw Db::Error(kRowGone);
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            connection.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                                QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                            values);
        }
    }
}

void CodeTableEditor::acceptBatch()
{
    m_deleted.clear();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        qint64 id = m_rows.value(r, kIdField).toLongLong();
        // A row without a number gets one now; otherwise such rows would share the entry 0 in
        // m_original.
        if (id == 0) {
            id = m_nextId++;
            setInternal(r, kIdField, id);
        }
        std::vector<QVariant> values(size_t(m_rows.fieldCount()));
        for (int c = 0; c < m_rows.fieldCount(); ++c)
            values[size_t(c)] = m_rows.value(r, m_rows.fieldAt(c).name);
        // From here on a new row has a stored copy, so the next save updates it instead of
        // inserting it again.
        m_original[id] = std::move(values);
    }
}

void CodeTableEditor::showFailure(const QString &reason) const
{
    // Inline joins the reason to the message text; otherwise it is handed over separately from the
    // message.
    if (m_spec.failureText == SaveFailureText::Inline)
        FormDM->prompter().error(QStringLiteral("保存失败！原因：") + reason, m_spec.messageCaption);
    else
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), reason, m_spec.messageCaption, BLL_2::MB_ICONERROR);
}

// ---- the members' hooks -------------------------------------------------------------------------

QString CodeTableEditor::checkRow(int) { return {}; }
void CodeTableEditor::initRow(int) {}
// The defaults of these hooks let every step pass. Returning false from beforeInsert, beforeDelete
// or beforeSave cancels the step without a message, so an override has to tell the operator why.
bool CodeTableEditor::beforeInsert() { return true; }
bool CodeTableEditor::beforeDelete(int) { return true; }
void CodeTableEditor::fieldEdited(int, const QString &) {}
bool CodeTableEditor::nodeOpens(const QString &) { return true; }
bool CodeTableEditor::movesByDifference(const QString &) const { return false; }

// Changes the value on its way into the SQL while the grid keeps its own. It is not asked for
// columns moved by difference or for the key values.
QVariant CodeTableEditor::storedValue(const QString &, const QVariant &value) const { return value; }
void CodeTableEditor::afterLoad() {}
bool CodeTableEditor::beforeSave() { return true; }

Db::Rows CodeTableEditor::readRows(const SqlCondition &where, const QString &orderBy)
{
    // Expects a condition that brings its own " where " and an order list of checked column names
    // without "order by", as load prepares them.
    const QString sql = QStringLiteral("select * from ") + FormDM->dialect().checkedIdent(m_spec.table) + where.text +
                        (orderBy.isEmpty() ? QString() : QStringLiteral(" order by ") + orderBy);
    return db().select(sql, where.params);
}

bool CodeTableEditor::acceptEdit(int row, const QString &field, const QVariant &value)
{
    // Limits the default check to the code column. An override that handles other columns should
    // still call this one, or the duplicate check is lost.
    if (m_spec.codeColumn.isEmpty() || field.compare(m_spec.codeColumn, Qt::CaseInsensitive) != 0)
        return true;
    return codeAccepted(row, value.toString());
}

namespace DMForm {
bool HasPendingChanges(const CodeTableEditor &editor) { return editor.hasPendingChanges(); }
} // namespace DMForm
