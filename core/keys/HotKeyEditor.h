#pragma once
// What the hot-key dialog edits: the keys of the commands of one range of forms, the keys that
// may be chosen and the ranges that may be shown. The dialog changes only the keys of existing
// rows and writes all changed rows in one transaction.

#include "BatchRows.h"

#include <QString>
#include <QVariant>

#include <vector>

struct THotKeyName {
    int KeyValue = 0;
    QString KeyName;
};

struct THotKeyRange {
    int ID = 0;
    QString ShortName;
    QString DisplayName; ///< FullName followed by Attribute
};

class HotKeyEditor {
public:
    /// Reads the key list and the ranges for `formKey` and the rows of that range. Throws Db::Error.
    explicit HotKeyEditor(const QString &formKey);

    const std::vector<THotKeyName> &keyList() const { return m_keys; }
    /// The bill print formats below ID 80 and the four added rows ("%" 全部 and the three opening
    /// bills), sorted by ID; the point-of-sale split bill is shown under "CLD_POS".
    const std::vector<THotKeyRange> &ranges() const { return m_ranges; }

    QString range() const { return m_range; }
    /// Shows the rows of another range ("%" for all); pending changes of the old range are dropped.
    void setRange(const QString &shortName);

    BatchRows &rows() { return m_rows; }
    const BatchRows &rows() const { return m_rows; }

    /// The name of a key code in the key list; empty for null or an unknown code.
    QString keyName(const QVariant &keyValue) const;
    /// The key code of a name in the key list; null for an empty or unknown name.
    QVariant keyValue(const QString &keyName) const;

    /// Sets `CTRL`, `ALT` or `SHIFT` of a row ('T'/'F') and recomputes its MOD_VALUE and KEY_LIST.
    void setModifier(int row, const QString &column, bool on);
    /// Sets `KEY_VALUE` of a row (null for no key) and recomputes its MOD_VALUE and KEY_LIST.
    void setKey(int row, const QVariant &keyValue);

    /// Saves the changed rows when the operator holds `SetupHotKey`: one transaction, then
    /// "保存成功！"; on an error the transaction is rolled back, "保存失败！原因：" and the error are
    /// shown and the rows stay pending. Returns true when written.
    bool save();

private:
    void recompute(int row);

    QString m_formKey;
    QString m_range;
    std::vector<THotKeyName> m_keys;
    std::vector<THotKeyRange> m_ranges;
    BatchRows m_rows;
};
