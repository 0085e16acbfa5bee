#pragma once
// A control that is disabled for a reason the operator can do something about says so: while it
// is disabled, its tool tip and status tip give the reason (a tool tip shows on a disabled
// control too); enabled again, it has its own tips back.

#include <QString>

class QAction;
class QObject;
class QWidget;

namespace DMForm {

/// Gives `control` the reason it is disabled; an empty reason takes it away. The tips the
/// control has at its first reason are its own, shown while it is enabled.
void SetDisabledReason(QWidget *control, const QString &reason);
/// The same for an action (a tool-bar or menu item): the tips of its buttons follow it.
void SetDisabledReason(QAction *action, const QString &reason);
/// The reason set for the control or action; empty when none.
QString DisabledReason(const QObject *control);

} // namespace DMForm
