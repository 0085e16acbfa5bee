#pragma once
// The windows of a bill kind as the menu and the bill opener reach them: the menu item's window
// (one at a time), the opener's "open this bill" in that window and, where the kind has one, its
// read-only viewer.

#include "forms/BillFormBase.h"

#include <QString>

#include <functional>

namespace BillWindows {

enum class Viewer { None, Own };

/// Registers the menu item `item` as the window `create` makes (unless it is registered) and as
/// where the opener opens bills of `kind`: the open window `isIt` takes, else the one the main
/// window's handler opens for `item`, brought to the front. With Viewer::Own a bill of the kind
/// is also viewed read-only in a window `create` makes for it.
void Register(const QString &item, const QString &kind, const std::function<BillFormBase *()> &create,
              const std::function<bool(BillFormBase *)> &isIt, Viewer viewer);

/// As Register, for the windows of class `Form` (and, where given, those `isIt` takes).
template <class Form>
void Register(const QString &item, const QString &kind, const std::function<Form *()> &create, Viewer viewer,
              const std::function<bool(const Form &)> &isIt = {})
{
    Register(
        item, kind, [create]() -> BillFormBase * { return create(); },
        [isIt](BillFormBase *w) {
            const Form *form = qobject_cast<Form *>(w);
            return form && (!isIt || isIt(*form));
        },
        viewer);
}

} // namespace BillWindows
