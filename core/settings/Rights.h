#pragma once
// Rights checks against the logged-in operator's rights lists. The checks that guard an action
// return true when the action is REFUSED, having shown their message.

#include <QSet>
#include <QString>
#include <QVariantList>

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

/// A condition to append to a statement: its text with "?" placeholders and the values to bind
/// to them, in order, after the statement's own values.
struct ScopeClause {
    QString clause;
    QVariantList params;
};

namespace DMForm {

/// The other right `rightKey` (a `GG_QX.ZJF`) is missing. With `showMessage` the refusal names
/// the right; without it nothing is shown (used for process-wide flags).
bool LacksOtherRight(bool showMessage, const QString &rightKey);

/// The counter's right `code` (an entry of the menu rights QX_CD, such as QT_XS) is missing; the
/// refusal names `functionName` and the counter's page of the rights editor. The login name
/// admin passes in any letter case.
bool LacksPosRight(const QString &code, const QString &functionName);

/// The bill right `action` ("See", "Add", "Delete", "Export", "Print", "OK", "Not OK") on the
/// bill kind `module` ("XSD" or "XSD_ZB") is missing; the refusal names the right. An unknown
/// action is refused with "权限错误！". There is no silent form.
bool LacksBillRight(const QString &module, const QString &action);

/// The condition that limits a statement to the operator's departments: empty for "admin";
/// " <prefix> <field> in (?,...,'%','ALL')" with the entries of QX_BM bound; " <prefix> <field>=''"
/// when QX_BM has none. `fieldName` is a column, optionally qualified ("Z.BMBM"), and `prefix`
/// "and" or "where"; anything else throws std::invalid_argument.
ScopeClause DepartmentScopeClause(const QString &fieldName, const QString &prefix);
/// The department a list is narrowed to, within the operator's departments: " and <field> like
/// ? escape '\\'" with the chosen code and the start of every code below it, when a code other
/// than "%" is chosen, and always the DepartmentScopeClause (prefix "and"), so choosing a
/// department never shows one outside the operator's rights.
ScopeClause DepartmentChoiceClause(const QString &fieldName, const QString &chosen);

} // namespace DMForm
