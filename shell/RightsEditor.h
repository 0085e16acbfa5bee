#pragma once
// The rights editor's model: the four rights lists of an operator (BM_YG) or a right group
// (BM_QXZ), the menu, bill-kind and department trees they are edited on, and their storage.
// A list holds quoted entries joined by commas ('XT_QX','XT_Option'); the empty list is "".

#include "Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace RightsEditor {

/// The four lists of one subject.
struct TRightsLists {
    QString QX_CD; ///< menu items, "POS" and the point-of-sale keys
    QString QX_DJ; ///< bill kind + digit 1..7
    QString QX_BM; ///< department codes
    QString QX_QT; ///< other rights (GG_QX.ZJF)
};

/// "'a','b'" from the keys in their order; "" for none.
QString JoinRights(const QStringList &keys);
/// Whether the quoted key occurs in the list: the quotes delimit entries, so '01' does not
/// match '011'.
bool HasRight(const QString &list, const QString &key);

/// A menu caption as the tree shows it: cut before "(&" when that is not at its start.
QString MenuNodeText(const QString &caption);

/// One node of a check tree: its key, its text and its children.
struct TRightsNode {
    QString key;
    QString text;
    std::vector<TRightsNode> children;
};

/// The main menu as a tree of grantable items, from the menu table; separators and items that
/// `visible` reports hidden (with their sub-items) are left out. Without `visible` every item
/// counts as visible.
std::vector<TRightsNode> MenuTree(const std::function<bool(const QString &name)> &visible = {});
/// The node "前台" (key "POS") with the eight point-of-sale keys.
TRightsNode PosNode();

/// The digit names of the bill rights, index 0 = digit 1 (查看权) ... 6 = digit 7 (反审权).
QStringList BillRightCaptions();

struct TBillKindRow {
    QString code;    ///< DJLX
    QString caption; ///< DJMC
};
/// The bill kinds offered: the catalogue's bill tables (first three characters of TableName,
/// captioned by BillName, in ID order), then the fixed kinds.
std::vector<TBillKindRow> BillKinds(Db::Connection &db);

/// The bill-rights table of the editor: one row per bill kind with its seven ticks.
class TBillRightsTable {
public:
    explicit TBillRightsTable(std::vector<TBillKindRow> kinds = {});
    int rowCount() const { return int(m_rows.size()); }
    const TBillKindRow &kind(int row) const { return m_rows[size_t(row)].kind; }
    /// `digit` 1..7.
    bool ticked(int row, int digit) const;
    /// Ticking or unticking the see right (digit 1) carries the other six with it.
    void setTicked(int row, int digit, bool on);
    /// Every row's see right (and so its whole row) on or off.
    void setAll(bool on);
    void load(const QString &qxDj);
    /// Kind + digit for every tick, in table order.
    QString text() const;

private:
    struct Row {
        TBillKindRow kind;
        bool ticks[7] = {};
    };
    std::vector<Row> m_rows;
};

/// The other rights of GG_QX in code order, ticked by a QX_QT list.
struct TOtherRight {
    QString code, name, key;
    bool ticked = false;
};
std::vector<TOtherRight> OtherRights(Db::Connection &db, const QString &qxQt);
QString OtherRightsText(const std::vector<TOtherRight> &rights);

/// The departments as a tree, every department enabled or not, in code order.
std::vector<TRightsNode> DepartmentTree(Db::Connection &db);

/// The subjects tree of the editor.
struct TSubjectRow {
    QString key;  ///< department code, "@@" + operator code, or group code
    QString text;
    bool isOperator = false;
};
/// Enabled top-level departments within the editing operator's department scope.
std::vector<TSubjectRow> TopDepartments(Db::Connection &db);
/// Enabled sub-departments (within the scope) and then enabled operators of a department.
std::vector<TSubjectRow> DepartmentChildren(Db::Connection &db, const QString &department);
/// Enabled right groups in code order.
std::vector<TSubjectRow> Groups(Db::Connection &db);

/// The lists of an operator (groups == false) or a group; `found` false when there is no row.
TRightsLists LoadLists(Db::Connection &db, bool groups, const QString &code, bool *found = nullptr,
                       QString *group = nullptr);
/// Writes the lists of a subject; an operator's group `QXZ` too. Returns the rows written.
int SaveLists(Db::Connection &db, bool groups, const QString &code, const TRightsLists &lists,
              const QString &group = QString());
/// Copies the group's stored QX_CD, QX_DJ, QX_QT (and QX_BM with `withDepartments`) onto every
/// operator of the group, in one statement. Returns the operators changed.
int CopyGroupToOperators(Db::Connection &db, const QString &group, bool withDepartments);

/// The right groups as the group list edits them: rows held until Save writes them in one
/// transaction.
class TRightGroupList {
public:
    struct Row {
        QString originalCode; ///< the stored code; empty for a new row
        QString BM, MC, QY_FLAG = QStringLiteral("T");
    };

    /// Reads "select * from BM_QXZ order by BM".
    void load(Db::Connection &db);
    int rowCount() const { return int(m_rows.size()); }
    const Row &row(int i) const { return m_rows[size_t(i)]; }
    /// A new row at the end with the next free code (first "01") and enabled.
    int insert(Db::Connection &db);
    void remove(int i);
    /// Refuses (after the code-exists message) a code another row or the table holds.
    bool setCode(Db::Connection &db, int i, const QString &code);
    void setName(int i, const QString &name);
    void setEnabled(int i, bool on);
    bool modified() const { return m_modified; }
    /// The save of the list with its messages; false when it stopped or failed.
    bool save(Db::Connection &db);

private:
    std::vector<Row> m_rows;
    QStringList m_deleted;
    bool m_modified = false;
};

/// Reads the logged-in operator's lists again into the session and sets the process-wide flags
/// that depend on them (costs hidden, all members hidden, bill date locked).
void ReloadSessionRights();

} // namespace RightsEditor
