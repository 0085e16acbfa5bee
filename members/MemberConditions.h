#pragma once
// The conditions of the member manager ("条件[&T]", report key "HYGL"): items of GG_CXXM, the
// operator's kept conditions in GG_CXTJ, and the condition they make. A kept row holds the value
// it binds (Z2), never SQL: the condition is rebuilt from the item's column with bound values.

#include "SqlCondition.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>

class MemberConditions {
public:
    struct Item {
        QString caption, kind, field, table, choices;
    };
    struct Kept {
        QString item, op, shown, value;
    };
    using Choice = QPair<QString, QString>; // code, name

    explicit MemberConditions(const QString &reportKey = QStringLiteral("HYGL"));
    const QVector<Item> &items() const { return m_items; }
    /// The entries of a look-up item: "Lookup1" from its pieces "code-name;", the others from
    /// the enabled rows of its table (names indented by level for "Lookup4").
    QVector<Choice> choices(int item) const;

    /// "添加条件 >>": false when the value is missing or not a number. `op` is " =", " <" or " >"
    /// for numbers; dates take `from` and `to` and add two rows.
    bool add(int item, const QString &value, const QString &op = QStringLiteral("="), const QDate &from = {},
             const QDate &to = {});
    void remove(int row);
    void clear() { m_kept.clear(); }
    const QVector<Kept> &kept() const { return m_kept; }

    bool autoSave() const { return m_autoSave; }
    void setAutoSave(bool on) { m_autoSave = on; }

    /// The condition of the rows shown, joined by " and "; empty for none.
    SqlCondition condition() const;
    /// "确定(&O)": keeps the rows (or removes them without auto-save) and stores the box's state;
    /// a database error is rolled back silently. Returns the condition.
    SqlCondition confirm();

private:
    const Item *itemOf(const QString &caption) const;
    QString m_key;
    QVector<Item> m_items;
    QVector<Kept> m_kept;
    bool m_autoSave = false;
};
