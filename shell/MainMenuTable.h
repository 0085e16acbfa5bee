#pragma once
// The main window's menus, tool bar and hot keys as tables. A menu row's name is the item's key
// in the operator's menu rights (QX_CD); its handler is the main window's slot of the same name
// followed by "Click" when there is one, else the standard opening of its registered window.

#include <QString>

#include <vector>

enum class TMenuShape {
    TopMenu,   ///< one of the menus of the menu bar; never disabled
    SubMenu,   ///< holds items; enabled by rights like an item
    Separator, ///< caption "-"
    Single,    ///< opens its registered MDI child (one instance)
    Modal,     ///< runs its registered dialog
    Special    ///< a handler of the main window's own (printer set-up, calculator, upgrade ...)
};

struct TMenuRow {
    QString Name;
    QString Caption;
    QString Parent;   ///< the top menu or sub-menu holding the row; empty for a top menu
    int Order = 0;    ///< position among the rows of the same parent
    QString ShortCut; ///< as QKeySequence reads it ("Ctrl+Alt+L"); empty for none
    TMenuShape Shape = TMenuShape::Single;
    /// False for the items whose handler acts without testing the item's right, so that their
    /// tool buttons work for every operator (the menu item itself still follows the rights).
    bool HandlerTestsRight = true;
};

struct TToolButtonRow {
    QString Name;
    QString Hint;
    int Image = 0;
    QString HandlerItem; ///< the menu item whose handler the button calls; "TB_Exit" closes the window
};

struct THotKeyActionRow {
    QString Name;
    QString Caption;
    QString ShortCut;
    QString HandlerItem;
};

namespace MainMenuTable {

/// The menu rows in menu order (parents before their rows).
const std::vector<TMenuRow> &Rows();
/// The row of an item; null when the table has none.
const TMenuRow *Find(const QString &name);
/// The rows held by `parent`, in order.
std::vector<const TMenuRow *> Children(const QString &parent);

const std::vector<TToolButtonRow> &ToolButtons();
const std::vector<THotKeyActionRow> &HotKeyActions();

} // namespace MainMenuTable
