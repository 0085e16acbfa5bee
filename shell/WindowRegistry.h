#pragma once
// Which window each menu item opens. A module registers its windows under the names of the menu
// items (the keys of QX_CD) before the main window is created; the main window opens them the
// two standard ways and keeps an item whose window is not registered disabled.
//
//   WindowRegistry::instance().registerSingle("Help_Rjyl", [] { return new TFormRjyl; });
//   WindowRegistry::instance().registerModal("XT_LockScreen", [](QWidget *owner) {
//       TFormLockScreen dialog(owner);
//       return dialog.exec();
//   });

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum class TWindowKind {
    Single, ///< an MDI child with one instance: a second click brings it forward
    Modal   ///< a dialog created, shown modally and freed by the handler
};

struct TWindowEntry {
    TWindowKind Kind = TWindowKind::Single;
    /// Single: creates the child (no parent; the main window puts it into its frame). The child
    /// sets its object name and caption in its constructor; closing it deletes it.
    std::function<QWidget *()> Create;
    /// Modal: creates the dialog over `owner`, shows it modally, frees it and returns its result
    /// (QDialog::exec's result; the account-set switch returns its result value 0, 1 or 2).
    std::function<int(QWidget *owner)> Run;
};

class WindowRegistry {
public:
    /// The registry of the process.
    static WindowRegistry &instance();

    /// Registers (or replaces) the window of an item.
    void registerSingle(const QString &item, std::function<QWidget *()> create);
    void registerModal(const QString &item, std::function<int(QWidget *owner)> run);
    void remove(const QString &item);

    bool contains(const QString &item) const { return m_entries.contains(item); }
    /// The item's entry; null when none is registered.
    const TWindowEntry *find(const QString &item) const;
    QStringList items() const { return m_entries.keys(); }

private:
    QHash<QString, TWindowEntry> m_entries;
};
