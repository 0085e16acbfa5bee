#pragma once
// Pieces the master-data windows share: the guard of their event handlers, the text tool button
// of their tool bars, the close of an open grid cell editor, the read-only list grids and columns,
// Enter as Tab outside a grid, and the rows of a code-table editor as the pinyin regeneration of a
// window works on them.

#include "DataModule.h"
#include "PickListEditors.h"
#include "Database.h"

#include <QString>

#include <initializer_list>

class DataGrid;
class GridLayout;
class QBoxLayout;
class RowSetModel;
class QPushButton;
class QToolButton;
class QWidget;

namespace WindowParts {

/// Runs an event handler's work and lets no failed statement escape: it is shown as
/// "操作失败！原因：<reason>".
template <typename F>
void Reported(F &&work)
{
    try {
        work();
    } catch (const Db::Error &e) {
        FormDM->prompter().warn(QStringLiteral("操作失败！原因：") + e.message(), QStringLiteral("提示："));
    }
}

/// As Reported, the reason alone shown as an error.
template <typename F>
void ReportedAsError(F &&work)
{
    try {
        work();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

/// A flat tool button showing its caption, named as the form names it; `minimumWidth` keeps
/// short captions from making narrow buttons.
QToolButton *ToolButton(QWidget *parent, const QString &objectName, const QString &caption, int minimumWidth = 0);

/// A dialog's push button, named as the form names it, that Enter elsewhere does not press.
QPushButton *PushButton(QWidget *parent, const QString &objectName, const QString &caption);

/// Closes the cell editor open in the grid (or its frozen columns), storing what it holds.
void CommitOpenEditor(DataGrid *grid);

/// A column a window puts into its grid: field, title and width in pixels.
struct ListColumn {
    const char *field;
    const char *title;
    int width;
};
/// A read-only grid named DBGridEh1 over `rows`, showing `columns` in order.
DataGrid *ListGrid(QWidget *parent, RowSetModel &rows, std::initializer_list<ListColumn> columns);
/// Makes the columns that show `fields` read-only (values copied in, never typed); the change
/// shows at the grid's next notifyChanged().
void SetColumnsReadOnly(GridLayout &grid, std::initializer_list<const char *> fields);

/// The grid navigator's moves: "|<", "<", ">", ">|" (btFirst, btPrior, btNext, btLast, hints 首行,
/// 上行, 下行, 尾行) placed in `layout` from position `at` on (-1: at its end), moving the current
/// row of `rows`.
void AddRowNavigator(QWidget *owner, QBoxLayout *layout, RowSetModel &rows, int at = -1);

/// Enter outside a grid: a focused button is pressed, any other control hands the focus on as
/// Tab does. True when the key is used up.
bool EnterAsTabOutsideGrid(QWidget *window, QWidget *focus);

/// The listed rows of a code-table editor as a window's regeneration of initials works on them,
/// with the hourglass while it runs.
class BusyEditorPinyinRows : public CodePickLists::EditorPinyinRows {
public:
    using EditorPinyinRows::EditorPinyinRows;
    void setBusy(bool busy) override;
};

} // namespace WindowParts
