#pragma once
// The query conditions of a report or list ("条件[&T]"): the items of GG_CXXM for a report key
// (or, for a caller that hands its result's fields, the shared "PUBLIC" items that match the
// fields' labels), the operator's kept conditions in GG_CXTJ, and the condition they make. A kept
// row holds the value it binds (Z2), never SQL; a row kept by an older program (Z2 an SQL text)
// is rebuilt from its item, so no stored text is ever run.

#include "SqlCondition.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

class QueryConditions {
public:
    struct Item {
        QString caption, kind, field, table, choices;
    };
    struct Kept {
        QString item, op, shown, value;
    };
    /// A field of the caller's result: its name and display label.
    struct Field {
        QString name, label;
    };
    using Choice = QPair<QString, QString>; // code, name

    /// The items of `reportKey`; an empty key is "PUBLIC", which keeps nothing.
    explicit QueryConditions(const QString &reportKey);
    /// The items made from the caller's result fields (labels matched in the shared items); the
    /// kept conditions are those of `reportKey` as above.
    QueryConditions(const QString &reportKey, const QVector<Field> &fields);

    const QString &reportKey() const { return m_key; }
    const QVector<Item> &items() const { return m_items; }
    /// The index of the item captioned `caption`; -1 when there is none.
    int itemIndex(const QString &caption) const;
    /// The entries of a look-up item: "Lookup1" from its pieces "code-name;", the others from
    /// the enabled rows of its table (names indented by level for "Lookup4").
    QVector<Choice> choices(int item) const;

    /// "添加条件 >>": false when the value is missing, unknown or not a number. `op` is "=", "<"
    /// or ">" for numbers; look-ups take the chosen code, "choice1"/"choice2" the partner's or
    /// drug's code; dates take `from` and `to` and add two rows.
    bool add(int item, const QString &value, const QString &op = QStringLiteral("="), const QDate &from = {},
             const QDate &to = {});
    void remove(int row);
    void clear() { m_kept.clear(); }
    const QVector<Kept> &kept() const { return m_kept; }

    /// False for "PUBLIC": such conditions are never kept.
    bool autoSaveEnabled() const { return m_key != QLatin1String("PUBLIC"); }
    bool autoSave() const { return m_autoSave; }
    void setAutoSave(bool on) { m_autoSave = on && autoSaveEnabled(); }

    /// The condition of the rows shown, joined by " and "; empty for none. `columns` renames an
    /// item's column (key in capitals) where the caller's statement names it otherwise ("DJID" -> "Z.ID").
    SqlCondition condition(const QHash<QString, QString> &columns = {}) const;
    /// "确定(&O)": keeps the rows (or removes them without auto-save) and stores the box's state;
    /// a database error is rolled back silently. Returns the condition.
    SqlCondition confirm(const QHash<QString, QString> &columns = {});

private:
    void readKept();
    const Item *itemOf(const QString &caption) const;
    QString m_key;
    QVector<Item> m_items;
    QVector<Kept> m_kept;
    bool m_autoSave = false;
};
