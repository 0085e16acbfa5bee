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

// Shows a control's reason while it is disabled (by itself or with its window) and its own tips
// once it is enabled again.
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

// Gives the object its reason; at the first one it keeps the object's own tips and has
// `follow` make the tips follow its state from then on.
template <typename T, typename Follow> void setReason(T *o, const QString &reason, Follow follow)
{
    if (!o)
        return;
    if (!o->property(kReason).isValid()) {
        o->setProperty(kOwnTip, o->toolTip());
        o->setProperty(kOwnStatus, o->statusTip());
        follow(o);
    }
    o->setProperty(kReason, reason);
    showTips(o);
}

} // namespace

void SetDisabledReason(QWidget *control, const QString &reason)
{
    setReason(control, reason, [](QWidget *w) { w->installEventFilter(new ReasonFollower(w)); });
}

void SetDisabledReason(QAction *action, const QString &reason)
{
    setReason(action, reason, [](QAction *a) { QObject::connect(a, &QAction::enabledChanged, a, [a] { showTips(a); }); });
}

QString DisabledReason(const QObject *control) { return control ? control->property(kReason).toString() : QString(); }

} // namespace DMForm
