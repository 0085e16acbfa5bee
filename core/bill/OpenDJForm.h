#pragma once
// The bill opener: the table of the 33 bill kinds, and the one routine through which report
// grids, voucher screens, the code query and the bill finder open a bill in its own form and
// may press its audit or un-audit button. The windows themselves register here when their
// subsystem is built: a "single" kind registers the factory of its one window's bill model, a
// "modal" kind the routine that shows its dialog for a number.

#include <QString>

#include <functional>
#include <vector>

class BillModel;

namespace OpenDJForm {

enum class BillWindowKind {
    Single, ///< the one MDI child of the form class, shown and told the number
    Modal,  ///< a dialog created for the number, shown modally and freed
};

/// One entry of BillKindTable.
struct BillKindEntry {
    int No = 0;
    QString Kind;         ///< the kind code: the header table without "_ZB" ("XSD", "JZPZ")
    QString MatchText;    ///< "XSD_ZB,销售出库单": a key is searched in it
    QString RightCode;    ///< the main-menu item that allows opening the kind; empty for none
    QString RightCaption; ///< the right's name in the refusal message
    QString FormClass;    ///< "TFormXS_XSD"
    BillWindowKind Window = BillWindowKind::Single;
};

/// The kinds in the order they are searched: the 33 of old, then the opening partner and
/// account bills.
const std::vector<BillKindEntry> &BillKindTable();
/// The first entry whose match text contains `key` (exact, case-sensitive); null when none
/// does or `key` is empty.
const BillKindEntry *FindBillKind(const QString &key);

/// Brings up (creating it when none is open) the one window of a "single" kind and returns its
/// bill model; null when no window could be made.
using BillWindowFactory = std::function<BillModel *()>;
/// Creates the dialog of a "modal" kind for the number, shows it modally and frees it.
using BillDialogFactory = std::function<void(const QString &billId)>;

/// Registers (or replaces) the window of a "single" kind. std::invalid_argument for a kind that
/// is not in the table or is opened as a dialog.
void RegisterBillWindow(const QString &kind, BillWindowFactory factory);
/// Registers (or replaces) the dialog of a "modal" kind; std::invalid_argument as above.
void RegisterBillDialog(const QString &kind, BillDialogFactory factory);
bool HasBillWindow(const QString &kind);

/// Opens bill `billId` of a "single" kind in a viewer of its own (a form made for the number,
/// read-only, shown modally and freed); `review` is the approval centre's review mode.
using BillViewerFactory = std::function<void(const QString &billId, bool review)>;
/// Registers (or replaces) the viewer of a "single" kind; std::invalid_argument as above.
void RegisterBillViewer(const QString &kind, BillViewerFactory factory);
bool HasBillViewer(const QString &kind);

/// The refusal of a kind whose window is not part of this program:
/// "对不起，系统中还没有[" + name + "]的单据窗口，不能打开该单据！".
QString MissingWindowMessage(const BillKindEntry &entry);
/// The same refusal for a bill named `name`.
QString MissingWindowMessage(const QString &name);

/// True, having shown "对不起，您没有[" + caption + "]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"
/// (caption "提示："), when the operator may NOT open the kind. "admin" passes; everyone else is
/// checked against the menu rights read afresh from BM_YG.
bool CheckMenuRight(const QString &rightCode, const QString &caption);

/// Opens bill `billId` of the kind `key` names (a header table name, a kind code or the bill's
/// Chinese name). Mode 0 opens; on "single" kinds 1 then presses audit, 2 un-audit (the model
/// applies its own rights and state rules and says why it refuses). An empty key or number, or
/// a key no entry contains, does nothing. Never raises to its caller.
void OpenBillByKind(const QString &key, const QString &billId, int mode);

/// Opens bill `billId` of the kind `key` names in view-only mode and returns when the viewer is
/// closed: a "single" kind in its viewer (review mode when `review`), a "modal" kind in its
/// dialog. The menu right and the missing-window refusal are those of OpenBillByKind. Never
/// raises to its caller.
void ViewBillByKind(const QString &key, const QString &billId, bool review = false);

} // namespace OpenDJForm
