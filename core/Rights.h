#pragma once
// Rights checks against the logged-in operator's rights lists. The checks that guard an action
// return true when the action is REFUSED, having shown their message.

#include <QSet>
#include <QString>

/// A rights list: single-quoted entries joined by commas ('XSD1','XSD6'). Parsed once, so an
/// entry is matched whole and never as part of another ('SEE' is not in 'SEE_CB').
class RightsList {
public:
    RightsList() = default;
    explicit RightsList(const QString &text);
    bool contains(const QString &entry) const { return m_entries.contains(entry); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList entries() const;

private:
    QSet<QString> m_entries;
    QStringList m_ordered;
};

namespace DMForm {

/// The other right `rightKey` (a `GG_QX.ZJF`) is missing. With `showMessage` the refusal names
/// the right; without it nothing is shown (used for process-wide flags).
bool LacksOtherRight(bool showMessage, const QString &rightKey);

} // namespace DMForm
