/*
 * Fills employee and distinct-value combo boxes, gives look-up boxes a type-to-search keyboard,
 * and forwards picture requests to viewers registered at run time. One event filter on the
 * application receives the key presses: typed gathers them into a search text, LookupBoxMatch
 * turns that into a row, and choose selects it as a user's pick. The search text, its box and the
 * time of the last key are shared by all look-up boxes, so one search runs at a time.
 */
#include "forms/CodeLookupWidgets.h"

#include "CodeLookups.h"
#include "RowSetModel.h"
#include "DataModule.h"

#include "Pinyin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QToolTip>

namespace DMForm {

void KeepComboReadable(QComboBox *box)
{
    // A larger minimum that is already set stays.
    if (box->minimumContentsLength() < 8)
        box->setMinimumContentsLength(8);
    // This is Qt's default policy; a box that was given another one keeps it.
    if (box->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow)
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

int LookupBoxMatch(const QComboBox *box, const QString &text)
{
    const QString wanted = text.trimmed();
    // An empty prefix would match the first item, so blank text has to leave here.
    if (wanted.isEmpty())
        return -1;
    // Each rule runs over the whole list before the next one starts, so a code match far down wins
    // over an initials match near the top. Typing gm finds no code beginning with it, then stops
    // in the second loop at 感冒, whose initials are GM.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toString().startsWith(wanted, Qt::CaseInsensitive))
            return i;
    for (int i = 0; i < box->count(); ++i)
        if (BLL_1::PinyinInitials(box->itemText(i).trimmed()).startsWith(wanted, Qt::CaseInsensitive))
            return i;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(wanted, Qt::CaseInsensitive))
            return i;
    return -1;
}

void ShowEmployees(QComboBox *box, RowSetModel &employees, const QString &department, const QString &posts,
                   const QString &chosen, const QString &chosenName, bool reportFailure)
{
    // The box remembers the department it was filled for in a dynamic property. The posts are not
    // compared, so a change of posts alone does not read the list again.
    if (box->property("department").toString() != department || box->count() == 0) {
        box->setProperty("department", department);
        // Emptied before the read, so that a failure does not refill the box with the former
        // department's employees.
        employees.load({});
        try {
            OpenEmployees(employees, department, posts);
        } catch (const Db::Error &e) {
            if (reportFailure)
                FormDM->prompter().error(e.message());
        }
        box->clear();
        for (int r = 0; r < employees.rowCount(); ++r)
            box->addItem(employees.value(r, QStringLiteral("MC")).toString().trimmed(),
                         employees.value(r, QStringLiteral("BM")));
    }
    // A stored code that is no longer (or never was) an employee of the list shows its name: the
    // stored one, else the employee's (the administrator's for "0000"), the code only without one.
    if (!chosen.isEmpty() && box->findData(chosen) < 0) {
        QString name = chosenName.trimmed();
        if (name.isEmpty())
            name = EmployeeName(chosen);
        // The added item stays until the next refill, so a repeated call with the same code finds
        // it and adds no second one.
        box->addItem(name.isEmpty() ? chosen : name, chosen);
    }
    // With no matching item, as for an empty code, findData gives -1 and the box shows no
    // selection.
    box->setCurrentIndex(box->findData(chosen));
}

namespace {

bool isLookupBox(const QObject *o)
{
    const auto *box = qobject_cast<const QComboBox *>(o);
    return box && !box->isEditable() && box->objectName().startsWith(QLatin1String("DBLookupCombo"), Qt::CaseInsensitive);
}

// The box whose open list `o` is (the list view or its viewport); null for anything else.
QComboBox *boxOfList(QObject *o)
{
    // Key presses in an open list reach the view or its viewport, not the box, so the search
    // climbs the parents to the view and from there to the box that owns the popup.
    for (QObject *p = o; p; p = p->parent())
        if (auto *view = qobject_cast<QAbstractItemView *>(p)) {
            for (QObject *q = view->parent(); q; q = q->parent())
                if (isLookupBox(q))
                    return static_cast<QComboBox *>(q);
            return nullptr;
        }
    return nullptr;
}

// Returning true from the filter swallows the key; returning false lets the widget and the window
// handle it as usual.
class LookupBoxKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // However a window lays it out, a look-up box stays wide enough to show its item.
        if (event->type() == QEvent::Polish && isLookupBox(watched)) {
            DMForm::KeepComboReadable(static_cast<QComboBox *>(watched));
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts pass through; Shift is not tested, so capitals can be typed.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (QComboBox *box = boxOfList(watched)) {
            // Enter in the open list chooses its item, whatever the window does with Enter.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The highlighted row is read before the popup closes, and the key is swallowed so
                // that the window does not act on the same Enter.
                const int row = box->view()->currentIndex().row();
                box->hidePopup();
                choose(box, row);
                return true;
            }
            return typed(box, key);
        }
        if (!isLookupBox(watched) || !static_cast<QWidget *>(watched)->isEnabled())
            return false;
        return typed(static_cast<QComboBox *>(watched), key);
    }

private:
    void choose(QComboBox *box, int row)
    {
        if (row < 0 || row >= box->count())
            return;
        // setCurrentIndex does not emit activated, so it is emitted by hand for the handlers that
        // react to a user's choice. A row of -1, meaning no match, has already returned and leaves
        // the selection alone.
        box->setCurrentIndex(row);
        emit box->activated(row);
    }

    bool typed(QComboBox *box, QKeyEvent *key)
    {
        const QString text = key->text();
        // Another box or more than 1000 ms since the last accepted key starts a new search: 1 and
        // 2 typed 300 ms apart look for 12, typed 1500 ms apart for 1 and then 2.
        if (box != m_box || m_since.elapsed() > 1000)
            m_search.clear();
        m_box = box;
        if (key->key() == Qt::Key_Backspace) {
            // With nothing to take back, Backspace is left to the window.
            if (m_search.isEmpty())
                return false;
            m_search.chop(1);
        } else if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
            m_search += text;
        } else {
            // Space, arrows and function keys end here and keep their normal effect in the box.
            return false;
        }
        m_since.start();
        const int row = DMForm::LookupBoxMatch(box, m_search);
        // In an open list the match is highlighted and waits for Enter; in a closed box each key
        // that finds an item selects it at once.
        if (box->view()->isVisible()) {
            if (row >= 0)
                box->view()->setCurrentIndex(box->model()->index(row, box->modelColumn()));
        } else {
            choose(box, row);
        }
        // The tip shows the search text even when nothing matched, so the operator sees what
        // Backspace will remove. Empty text hides it.
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), m_search, box);
        return true;
    }

    QPointer<QComboBox> m_box;
    QString m_search;
    QElapsedTimer m_since;
};

// Created on first use, so a viewer can be registered whatever the order in which static objects
// are initialised.
DrugPictureViewer &viewer()
{
    static DrugPictureViewer v;
    return v;
}
InspectionPictureViewer &inspectionViewer()
{
    static InspectionPictureViewer v;
    return v;
}
} // namespace

void InstallLookupBoxKeys()
{
    static QPointer<QObject> installed;
    // Later calls do nothing while the filter lives. The application owns it, and the QPointer
    // turns null when it is destroyed.
    if (installed || !qApp)
        return;
    installed = new LookupBoxKeys(qApp);
    qApp->installEventFilter(installed);
}

void FillDistinctDbCombo(const QString &sqlTail, QComboBox *combo)
{
    // The items are only choices: the field's value shown in the box stays.
    const QString text = combo->currentText();
    // Clearing also empties the edit text of an editable box, which is why it was saved above.
    combo->clear();
    combo->addItems(DistinctValues(sqlTail));
    if (combo->isEditable())
        combo->setEditText(text);
}

void FillDistinctCombo(const QString &sqlTail, QComboBox *combo, const QString &allItem)
{
    combo->clear();
    if (allItem == QLatin1String("ALL"))
        combo->addItem(kAllName);
    combo->addItems(DistinctValues(sqlTail));
}

void ShowDrugPicture(const QString &drugCode, const QString &deptCode)
{
    // Calling an empty std::function would throw, so an unregistered viewer is checked for first.
    if (drugCode.isEmpty() || !viewer())
        return;
    viewer()(QApplication::activeWindow(), drugCode, deptCode);
}

void SetDrugPictureViewer(DrugPictureViewer v) { viewer() = std::move(v); }

void ShowInspectionPictures(QWidget *owner, RowSet &line, bool readOnly)
{
    if (inspectionViewer())
        inspectionViewer()(owner, line, readOnly);
}

void SetInspectionPictureViewer(InspectionPictureViewer v) { inspectionViewer() = std::move(v); }

} // namespace DMForm
