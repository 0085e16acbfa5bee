/*
 * Turns key presses into command numbers and converts between Qt keys, virtual-key codes and the
 * stored modifier sum. OpenHotKeys fills a THotKeyTable from the database; FindHotKey then adds up
 * the modifiers and searches that table in memory. The rows are found by the same RangePattern the
 * editor uses, and the editor builds its modifier values and key texts here too, so what it stores
 * is what the look-up compares.
 */
#include "HotKeys.h"

#include "DataModule.h"

#include <QHash>

namespace HotKeys {

int ModifierValue(bool ctrl, bool alt, bool shift)
{
    // Each modifier has its own bit, so the sums 0 to 7 are distinct: Ctrl+Alt gives 2 + 1 = 3.
    // Stored rows hold these numbers, so the weights cannot change without converting the rows.
    return (alt ? 1 : 0) + (ctrl ? 2 : 0) + (shift ? 4 : 0);
}

int ModifierValue(Qt::KeyboardModifiers modifiers)
{
    // The arguments go in the order ctrl, alt, shift, which is not the order of their weights.
    return ModifierValue(modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::AltModifier),
                         modifiers.testFlag(Qt::ShiftModifier));
}

QString KeyListText(bool ctrl, bool alt, bool shift, const QString &keyName)
{
    QString text;
    if (ctrl)
        text += QStringLiteral("Ctrl+");
    if (alt)
        text += QStringLiteral("Alt+");
    if (shift)
        text += QStringLiteral("Shift+");
    return text + keyName;
}

namespace {

const QHash<int, int> &qtToVirtual()
{
    static const QHash<int, int> map = [] {
        QHash<int, int> m;
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            m.insert(k, k); // 'A' to 'Z' share their codes
        for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
            m.insert(k, k);
        // F1 to F24 are consecutive in both numberings, so F12 (i = 11) becomes 123.
        for (int i = 0; i < 24; ++i)
            m.insert(Qt::Key_F1 + i, 112 + i);
        m.insert(Qt::Key_Backspace, 8);
        m.insert(Qt::Key_Tab, 9);
        // Qt reports Shift+Tab as Key_Backtab; mapping it to 9 as well lets it match a row stored
        // as Shift plus Tab.
        m.insert(Qt::Key_Backtab, 9);
        m.insert(Qt::Key_Return, 13);
        m.insert(Qt::Key_Enter, 13);
        m.insert(Qt::Key_Shift, 16);
        m.insert(Qt::Key_Control, 17);
        m.insert(Qt::Key_Alt, 18);
        m.insert(Qt::Key_Pause, 19);
        m.insert(Qt::Key_Escape, 27);
        m.insert(Qt::Key_Space, 32);
        m.insert(Qt::Key_PageUp, 33);
        m.insert(Qt::Key_PageDown, 34);
        m.insert(Qt::Key_End, 35);
        m.insert(Qt::Key_Home, 36);
        m.insert(Qt::Key_Left, 37);
        m.insert(Qt::Key_Up, 38);
        m.insert(Qt::Key_Right, 39);
        m.insert(Qt::Key_Down, 40);
        m.insert(Qt::Key_Insert, 45);
        m.insert(Qt::Key_Delete, 46);
        return m;
    }();
    return map;
}

} // namespace

int VirtualKey(int qtKey) { return qtToVirtual().value(qtKey, 0); }

int QtKey(int virtualKey)
{
    static const QHash<int, int> reverse = [] {
        QHash<int, int> r;
        const QHash<int, int> &m = qtToVirtual();
        // Codes 9 and 13 each have two Qt keys, and QHash iterates in no fixed order. Tab and
        // Return therefore overwrite whatever is there, and Backtab and Enter never replace them,
        // so 13 always gives Key_Return.
        for (auto it = m.begin(); it != m.end(); ++it)
            if (!r.contains(it.value()) || it.key() == Qt::Key_Return || it.key() == Qt::Key_Tab)
                r.insert(it.value(), it.key());
        return r;
    }();
    return reverse.value(virtualKey, 0);
}

// The comma closes the entry, so every entry in RANGE needs one, the last included: "%CLD,%" finds
// "XSD,CLD," but not "CLD_POS,".
QString RangePattern(const QString &formKey) { return QStringLiteral("%") + formKey + QStringLiteral(",%"); }

} // namespace HotKeys

void THotKeyTable::assign(const QString &formKey, std::vector<Entry> entries)
{
    // Set even when there are no entries: a form without hot keys counts as open, and its look-ups
    // simply find nothing.
    m_open = true;
    m_formKey = formKey;
    m_entries = std::move(entries);
    m_current = m_entries.empty() ? -1 : 0;
}

int THotKeyTable::find(int modValue, int keyValue)
{
    for (int i = 0; i < int(m_entries.size()); ++i) {
        if (m_entries[i].ModValue == modValue && m_entries[i].KeyValue == keyValue) {
            m_current = i;
            return m_entries[i].XH;
        }
    }
    // 0 stands for "no command", so XH values must not be 0.
    return 0;
}

QString THotKeyTable::keyText(int xh) const
{
    for (const Entry &e : m_entries)
        if (e.XH == xh)
            return e.KeyList;
    return {};
}

namespace DMForm {

void OpenHotKeys(const QString &formKey, THotKeyTable &table)
{
    // Rows are collected here first, so if the query throws, the table keeps its former contents.
    std::vector<THotKeyTable::Entry> entries;
    // The form key is one of the program's own codes; it is bound all the same.
    FormDM->MainConnection.forEach(
        QStringLiteral("select XH,MOD_VALUE,KEY_VALUE,KEY_LIST from GG_KEY_HOT where KEY_VALUE is not null and ")
            + FormDM->dialect().ident(QStringLiteral("RANGE"))
            + QStringLiteral(" like ? order by MOD_VALUE,KEY_VALUE"),
        {HotKeys::RangePattern(formKey)}, [&](const Db::Row &r) {
            entries.push_back({r.integer(QStringLiteral("XH")), r.integer(QStringLiteral("MOD_VALUE")),
                               r.integer(QStringLiteral("KEY_VALUE")), r.text(QStringLiteral("KEY_LIST"))});
        });
    table.assign(formKey, std::move(entries));
}

int FindHotKey(int virtualKey, Qt::KeyboardModifiers modifiers, THotKeyTable &table)
{
    // VirtualKey gives 0 for every key it does not know; without this test a row stored with
    // KEY_VALUE 0 would answer to all of them.
    if (!table.isOpen() || virtualKey == 0)
        return 0;
    return table.find(HotKeys::ModifierValue(modifiers), virtualKey);
}

} // namespace DMForm
