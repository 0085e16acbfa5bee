#pragma once
// The main window's menus, tool bar and hot keys as tables. A menu row's name is the item's key
// in the operator's menu rights (QX_CD). Every item with a handler is reached through the main
// window's one handler path (`TFormMain::MenuItemClick`): the menu, the tool bar, the hot keys
// and the navigator's numbered links all call it with the item's name.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

enum class TMenuShape {
    TopMenu,   ///< one of the eleven menus of the menu bar; never disabled
    SubMenu,   ///< holds items; enabled by rights like an item, has no handler
    Separator, ///< caption "-"
    Inert,     ///< an item without a handler (the three items of the navigator sub-menu)
    Single,    ///< opens its registered MDI child (one instance per item)
    Modal,     ///< runs its registered dialog (or module routine), then its follow-up
    Special    ///< an action of the main window's own (printer set-up, calculator, upgrade ...)
};

/// What the main window does after an item's dialog has run.
enum class TMenuFollowUp {
    None,
    OptionsRefresh,      ///< A: settings, transfer items, caption, insurance module and items
    AccountSetSwitch,    ///< B: refused while two or more children are open; then by the result
    RestoreRefresh,      ///< C: settings (a refused load ends the program), caption, rights
    CarryForwardRefresh, ///< D: the go-live flag read again, caption and status
    OperatorRefresh,     ///< E: only after OK: rights and the operator panel
    CaptionAndStatus,    ///< `TFormMain::UpdateCaptionAndStatus`
    SettingsReload       ///< `DMForm::LoadGlobalSettings`
};

struct TMenuRow {
    QString Name;
    QString Caption;
    QString Parent; ///< the top menu or sub-menu holding the row; empty for a top menu
    int Order = 0;  ///< position among the rows of the same parent, from 1
    TMenuShape Shape = TMenuShape::Single;
    /// The window class the item opens ("TFormZT_Option"), or the module routine it calls
    /// ("TYB_Nation.ShowCatalogueDownload"); empty for the other shapes.
    QString Target;
    /// What the window is created with besides its owner: the approval centre's bill kind,
    /// caption and action caption; the drug-attribute page; the asset-change mode; the place
    /// of the shift handover; the upgrade dialog's mode.
    QStringList Arguments;
    TMenuFollowUp FollowUp = TMenuFollowUp::None;
    QString ShortCut; ///< as QKeySequence reads it ("Ctrl+Alt+L"); empty for none
    int Link = 0;     ///< the navigator's link number that calls the item; 0 for none
    /// False for the harmless items whose handler acts without testing the item's right, so
    /// that their tool buttons work for every operator (the menu item still follows the rights).
    bool HandlerTestsRight = true;

    /// Single, modal and special items have a handler; the other rows have none.
    bool hasHandler() const
    {
        return Shape == TMenuShape::Single || Shape == TMenuShape::Modal || Shape == TMenuShape::Special;
    }

    TMenuRow &args(std::initializer_list<const char *> values);
    TMenuRow &then(TMenuFollowUp followUp);
    TMenuRow &link(int number);
    TMenuRow &key(const char *shortCut);
    TMenuRow &openToAll();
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

/// The menu rows in menu order (each top menu, then its rows; a sub-menu, then its rows).
const std::vector<TMenuRow> &Rows();
/// The row of an item; null when the table has none.
const TMenuRow *Find(const QString &name);
/// The rows held by `parent`, in order.
std::vector<const TMenuRow *> Children(const QString &parent);
/// The item that the navigator's link number calls; empty when the number calls nothing.
QString ItemOfLink(int number);

const std::vector<TToolButtonRow> &ToolButtons();
const std::vector<THotKeyActionRow> &HotKeyActions();

} // namespace MainMenuTable
