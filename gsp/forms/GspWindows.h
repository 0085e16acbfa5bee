#pragma once
// The GSP record windows, registered for their menu items.

#include <QString>

class QBoxLayout;
class QWidget;
class RowSetModel;

namespace GspWindows {

/// The grid navigator of the GSP windows: "|<", "<", ">", ">|" (btFirst, btPrior, btNext, btLast,
/// hints 首行, 上行, 下行, 尾行) added to `layout`, moving the current row of `rows`.
void AddRowNavigator(QWidget *owner, QBoxLayout *layout, RowSetModel &rows);

/// Registers every record's list window for its menu item and its starter template. Called
/// once before the main window is created.
void Register();

} // namespace GspWindows
