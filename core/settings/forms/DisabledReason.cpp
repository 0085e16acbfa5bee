#include "forms/DisabledReason.h"

#include <QAction>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace DMForm {

namespace {

const char *const kReason = "vmDisabledReason";
const char *const kOwnTip = "vmOwnToolTip";
const char *const kOwnStatus = "vmOwnStatusTip";

// The tips an object shows now: the reason while disabled, its own otherwise.
template <typename T> void showTips(T *o)
{
    const QString reason = o->property(kReason).toString();
    if (!o->isEnabled() && !reason.isEmpty()) {
        o->setToolTip(reason);
        o->setStatusTip(reason);
    } else {
        o->setToolTip(o->property(kOwnTip).toString());
        o->setStatusTip(o->property(kOwnStatus).toString());
    }
}

// Keeps the control's own tips when its code sets them, and shows the reason when it is
// disabled.
class ReasonFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            showTips(static_cast<QWidget *>(watched));
        return false;
    }
};

template <typename T> void keepOwnTips(T *o)
{
    if (o->property(kReason).isValid())
        return; // kept the first time; what it shows now may be the reason
    o->setProperty(kOwnTip, o->toolTip());
    o->setProperty(kOwnStatus, o->statusTip());
}

} // namespace

void SetDisabledReason(QWidget *control, const QString &reason)
{
    if (!control)
        return;
    const bool first = !control->property(kReason).isValid();
    keepOwnTips(control);
    control->setProperty(kReason, reason);
    if (first)
        control->installEventFilter(new ReasonFollower(control));
    showTips(control);
}

void SetDisabledReason(QAction *action, const QString &reason)
{
    if (!action)
        return;
    const bool first = !action->property(kReason).isValid();
    keepOwnTips(action);
    action->setProperty(kReason, reason);
    if (first)
        QObject::connect(action, &QAction::enabledChanged, action, [action] { showTips(action); });
    showTips(action);
}

QString DisabledReason(const QObject *control) { return control ? control->property(kReason).toString() : QString(); }

} // namespace DMForm
