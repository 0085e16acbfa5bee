#pragma once
// The GSP record windows, registered for their menu items.

#include <QString>

#include <functional>

class QBoxLayout;
class QWidget;
class RowSet;
class RowSetModel;

namespace GspWindows {

/// The grid navigator of the GSP windows: "|<", "<", ">", ">|" (btFirst, btPrior, btNext, btLast,
/// hints 首行, 上行, 下行, 尾行) added to `layout`, moving the current row of `rows`.
void AddRowNavigator(QWidget *owner, QBoxLayout *layout, RowSetModel &rows);

/// Registers every record's list window for its menu item and its starter template. Called
/// once before the main window is created.
void Register();

/// A record whose dialog belongs to another subsystem: the list's 新增 (no rows) and 编辑 (the
/// list's rows, standing on the row to edit) run it modally instead of the engine's dialog.
using OwnDialog = std::function<void(QWidget *owner, RowSet *rows)>;
/// The dialog registered for a member; null for the engine's own.
const OwnDialog *OwnDialogOf(const QString &member);

} // namespace GspWindows
