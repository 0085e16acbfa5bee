#pragma once
// The shared editor of the code tables (departments, warehouses, employees, regions,
// manufacturers, settlement methods, the pinyin table, and the partner categories, business
// scopes, drug classifications and accounts built on it): the rows of one table under the
// selected tree node, edited in memory as one batch, checked row by row and written in one
// transaction on Save. A member describes itself in a CodeTableSpec and overrides the hooks of
// its own rules; its window (forms/CodeTableWindow.h) binds the grid and the tree to it.
//
//   CodeTableSpec spec;
//   spec.table = "BM_DQ"; spec.caption = "地区资料"; spec.parentColumn = "FL";
//   spec.parentMatch = ParentMatch::Equal; spec.firstSuffix = "001"; spec.nextCodeKind = "fl";
//   spec.hierarchical = true; spec.childrenMessage = "请先删除该地区所属的子类！";
//   CodeTableEditor editor(spec);
//   editor.openNode("*");        // rows with FL='*'
//   editor.insertRow();          // next code, FL and defaults
//   editor.save();               // checks, one transaction, "保存成功！"

#include "Prompter.h"
#include "RowSetModel.h"
#include "SqlCondition.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

/// How the rows shown hang under the selected tree node.
enum class ParentMatch {
    None,   ///< every row of the table
    Equal,  ///< the parent column equals the node's code
    Prefix  ///< the parent column begins with the node's code; the root "%" shows all
};

/// How a failed save is reported: "保存失败！原因：<reason>" in one text, or "保存失败！" with
/// the reason given apart (BLL_2::MessageBoxWithReason).
enum class SaveFailureText { Inline, Apart };

struct CodeTableSpec {
    QString table;
    QString caption;
    /// The primary key; the rows' original key values select what a save changes or deletes.
    QStringList keyColumns{QStringLiteral("BM")};
    /// The code column the next-code rule, the typed-code check and the code checks work on;
    /// empty for a table without codes (the pinyin table).
    QString codeColumn = QStringLiteral("BM");
    /// The column that ties a row to the tree node; empty without a tree.
    QString parentColumn;
    ParentMatch parentMatch = ParentMatch::None;
    /// The level column (`CC`), set on every checked row to the selected node's level.
    QString levelColumn;
    /// The code a new row gets when it has no sibling: the node's code followed by it.
    QString firstSuffix;
    /// The parent scope of BLL_1::NextTableCode ("fl", "bmbm", "dq", "" for the whole table).
    QString nextCodeKind;
    QString orderBy = QStringLiteral("BM");
    /// Departments and regions: the code rule of the hierarchy and the children guard.
    bool hierarchical = false;
    QString childrenMessage;
    /// The codes of this table held elsewhere (such as "BMBM"): a row whose code is used cannot
    /// be deleted; the message names the table that uses it. Empty: no such guard.
    QString inUseColumn;
    QString inUseCaption;
    /// "当前行[编码]还没有填呢！" or, for the manufacturers, "当前行的[编码]还没有填呢！".
    bool codeMessageWithDe = false;
    SaveFailureText failureText = SaveFailureText::Apart;
    /// The question before closing with unsaved changes.
    QString closeQuestion = QStringLiteral("数据还没有保存，您确信要退出吗？");
    /// The caption of the editor's own messages (refused insert, missing item, saved, failed).
    QString messageCaption = kDefaultCaption;
    /// Tree of another table (warehouses: the departments): an insert needs a lowest-level node
    /// other than the root. `treeTable` is that table, `treeCondition` its filter, `treeCaption`
    /// the root's caption in the refusals.
    bool needsLeafNode = false;
    QString treeTable;
    SqlCondition treeCondition;
    QString treeCaption;
    /// A fixed condition on the rows shown (the operator's department scope), with its values.
    SqlCondition rowCondition;
};

/// "当前行[<item>]还没有填呢！", or with "的" after "当前行".
QString MissingItemMessage(const QString &item, bool withDe = false);

/// A tree kept in its own table: rows under their parent's code in FL, the level in CC, a child's
/// code the parent's followed by its own part (`firstSuffix` for the first), and the children guard.
CodeTableSpec HierarchicalSpec(const QString &table, const QString &caption, const QString &childrenMessage,
                               const QString &firstSuffix = QStringLiteral("01"));
/// One flat list of two-digit codes whose failed save is reported in one text.
CodeTableSpec FlatListSpec(const QString &table, const QString &caption);

class CodeTableEditor : public QObject {
    Q_OBJECT
public:
    /// Fields come from the table's description in GG_TB_MX (names, kinds, sizes, titles), so the
    /// grid has its columns before any row is read.
    explicit CodeTableEditor(CodeTableSpec spec, QObject *parent = nullptr);
    ~CodeTableEditor() override;

    const CodeTableSpec &spec() const { return m_spec; }
    CodeTableSpec &spec() { return m_spec; }
    /// The rows the grid shows; edits made there are part of the batch.
    RowSetModel &rows() { return m_rows; }

    /// The selected node: its code ("*" or "%" for the root, where those are the member's root
    /// codes) and the rows under it read again, dropping any batch. False when the member keeps
    /// the grid closed under this node (`nodeOpens`).
    bool openNode(const QString &nodeCode);
    /// The rows of the selected node read again.
    void reload();
    /// Closes the grid: no rows, and Save, Export and Print do nothing.
    void close();
    bool isOpen() const { return m_rows.isOpen(); }
    QString nodeCode() const { return m_node; }
    /// Level of the selected node: 0 for the root, 1 for a top-level row, and so on.
    int nodeLevel() const { return m_nodeLevel; }

    /// A new row at the end with its next code, parent and defaults; -1 when the member refused
    /// (the message is shown) or the grid is closed.
    int insertRow();
    /// Removes the row into the batch, unless a guard refuses it (with its message).
    bool deleteRow(int row);
    /// Inserts, changes or deletions not yet written.
    bool hasPendingChanges() const;
    /// Walks the rows from the first; the first failing row becomes the current row and its
    /// message is shown. Then writes the batch in one transaction and shows "保存成功！", or rolls
    /// back and shows the failure; the batch stays for another try. False unless written. A closed
    /// grid saves nothing and returns false.
    bool save();
    /// Drops the batch: the rows as they were read.
    void cancel() { reload(); }

    /// Writes the batch on `connection` inside the caller's transaction (deletions, changes of
    /// the changed columns by the original key, inserts of the non-null fields). Throws Db::Error.
    void writeBatch(Db::Connection &connection);
    /// After the caller committed: the rows as they stand are the originals.
    void acceptBatch();

    /// Text typed into the code cell (through the grid's model) is refused with "该编码已存在!" when the table (or another
    /// row of the batch) holds it; an empty text changes nothing. Exposed for the import.
    bool codeAccepted(int row, const QString &code);

    /// Sets a value as read from the database: the row's original follows, so it is no change.
    void setLoadedValue(int row, const QString &field, const QVariant &value);

signals:
    /// The rows were read again (a node was opened or the batch dropped).
    void reloaded();
    /// A save wrote the batch.
    void saved();

protected:
    /// The member's own check of a row after the code checks; empty when it passes.
    virtual QString checkRow(int row);
    /// Defaults of a new row, after the code and the parent column are set.
    virtual void initRow(int row);
    /// Before the insert; false refuses it (the member shows why).
    virtual bool beforeInsert();
    /// Before a deletion, after the children and in-use guards; false refuses it.
    virtual bool beforeDelete(int row);
    /// An operator's change of a field (typed, ticked or imported), after it is stored.
    virtual void fieldEdited(int row, const QString &field);
    /// Whether the grid opens under a node; the departments keep it closed under a clinic.
    virtual bool nodeOpens(const QString &nodeCode);
    /// The value that a save writes for a field (the departments protect the AppSecret).
    virtual QVariant storedValue(const QString &field, const QVariant &value) const;
    /// A balance that postings move: a save of a loaded row moves it by what was typed relative
    /// to what was read (col = col + typed - read), so a posting made meanwhile stays.
    virtual bool movesByDifference(const QString &field) const;
    /// After the rows were read.
    virtual void afterLoad();
    /// The select of the rows; the default follows the table description (CodeTableSpec).
    virtual SqlCondition rowsCondition() const;
    /// Reads the rows under the condition ("" or " where ...") in the order given (quoted column
    /// list or empty); the partner list reads one page of them.
    virtual Db::Rows readRows(const SqlCondition &where, const QString &orderBy);
    /// Before the row checks of a save; false stops the save (the member shows why).
    virtual bool beforeSave();
    /// A value typed into a cell, before it is stored; false keeps the old value. The default
    /// checks a typed code (codeAccepted).
    virtual bool acceptEdit(int row, const QString &field, const QVariant &value);

    /// Stores a value without running fieldEdited (the members' own follow-ups).
    void setInternal(int row, const QString &field, const QVariant &value);
    /// Sets `initialsField` to the pinyin initials of `nameField`, cut to the column's width (longer
    /// initials would make the server refuse the whole batch); nothing when the table has no such field.
    void setInitials(int row, const QString &nameField, const QString &initialsField);

private:
    void buildFields();
    void load();
    /// Code, parent, level, enabled flag and the member's defaults of a new row.
    void initNewRow(int row);
    QString checkCode(int row) const;
    int levelOf(const QString &code) const;
    /// The original values of a row read from the database; null for an inserted row.
    const std::vector<QVariant> *originalOf(int row) const;
    bool rowChanged(int row) const;
    void showFailure(const QString &reason) const;

    friend class CodeTableRows;
    CodeTableSpec m_spec;
    std::unique_ptr<RowSetModel> m_rowsOwner;
    RowSetModel &m_rows;
    int m_idField = -1; // hidden field carrying each row's identity through sorts and removals
    QString m_node;
    int m_nodeLevel = 0;
    std::unordered_map<qint64, std::vector<QVariant>> m_original;
    std::vector<std::vector<QVariant>> m_deleted; // originals of deleted rows
    qint64 m_nextId = 1;
    int m_internal = 0;
    bool m_typing = false; // a value typed into a cell is being stored
};

namespace DMForm {
/// True when the editor's batch holds unsaved changes.
bool HasPendingChanges(const CodeTableEditor &editor);
} // namespace DMForm
