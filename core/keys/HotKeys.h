#pragma once
// Hot keys of the form commands, kept per account set in GG_KEY_HOT. A form opens the keys of its
// form key once, looks up every key it receives and acts on the command number it gets back.
// Keys are stored as Windows virtual-key codes with the modifiers Alt 1 + Ctrl 2 + Shift 4, as
// the rows that come with the database hold them.

#include "Database.h"

#include <QString>
#include <Qt>

#include <vector>

namespace HotKeys {

/// The stored modifier value: Alt 1 + Ctrl 2 + Shift 4.
int ModifierValue(bool ctrl, bool alt, bool shift);
/// The same from a keyboard state; other states (keypad, meta) are ignored.
int ModifierValue(Qt::KeyboardModifiers modifiers);
/// The key as shown: "Ctrl+", "Alt+", "Shift+" (those set, in this order) and the key's name.
QString KeyListText(bool ctrl, bool alt, bool shift, const QString &keyName);
/// The virtual-key code of a Qt key; 0 for a key that has none.
int VirtualKey(int qtKey);
/// The Qt key of a virtual-key code; 0 for a code that has none.
int QtKey(int virtualKey);

/// The where-pattern of a form key in `RANGE`: "%" + key + ",%".
QString RangePattern(const QString &formKey);

} // namespace HotKeys

/// The hot keys of one form key, as `DMForm::OpenHotKeys` reads them: keyed commands only, in
/// modifier and key order.
class THotKeyTable {
public:
    struct Entry {
        int XH = 0;
        int ModValue = 0;
        int KeyValue = 0;
        QString KeyList; ///< the key as the table shows it ("F12", "Ctrl+1")
    };
    bool isOpen() const { return m_open; }
    QString formKey() const { return m_formKey; }
    const std::vector<Entry> &entries() const { return m_entries; }
    /// The row the last look-up matched; -1 when none.
    int current() const { return m_current; }

    /// Replaces the rows (what `DMForm::OpenHotKeys` read).
    void assign(const QString &formKey, std::vector<Entry> entries);
    /// The command of the first row with these values, made current; 0 when none.
    int find(int modValue, int keyValue);
    /// The key of command `xh` as shown; empty when it has none.
    QString keyText(int xh) const;

private:
    bool m_open = false;
    QString m_formKey;
    std::vector<Entry> m_entries;
    int m_current = -1;
};

namespace DMForm {

/// Reads the keyed commands whose `RANGE` names `formKey` (as a whole entry: "XSD" does not match
/// "XSD_POS,"). Throws Db::Error.
void OpenHotKeys(const QString &formKey, THotKeyTable &table);
/// The command number of a key pressed with `modifiers` (`virtualKey` as `HotKeys::VirtualKey`
/// gives it); 0 when no command has that key. Of two commands with the same key the first in
/// the table wins.
int FindHotKey(int virtualKey, Qt::KeyboardModifiers modifiers, THotKeyTable &table);

} // namespace DMForm
