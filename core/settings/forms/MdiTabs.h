#pragma once
// The tabs of the MDI children and their place in the main window's frame. The main window
// publishes its MDI area, tab bar and placement values when it is created; every MDI child is
// shown through `DMForm::ShowMdiChild`, which places it, gives it its tab, selects the tab when
// the child is activated and removes it when the child is gone.
//
// A tab is named "ts_" + the form's object name, captioned with the form's caption, and carries
// the form in its data (the tag); tab 0 is the main window's own first page and belongs to no child.

#include "FormPlacement.h"

#include <QPointer>
#include <QString>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QWidget;

namespace DMForm {

struct TMainFrame {
    QPointer<QMainWindow> Window;
    QPointer<QMdiArea> Area;
    QPointer<QTabBar> Tabs;
    TPlacementArea Placement;
};

/// Called by the main window when it is created (and when its frame changes size).
void PublishMainFrame(const TMainFrame &frame);
const TMainFrame &MainFrame();

/// The tag a tab carries for `form`; 0 for none.
quintptr TabTag(const QWidget *form);
/// The tab's tag; 0 for the first page or an index out of range.
quintptr TabTagAt(int index);
/// The tab's name ("ts_" + form name); empty for an index out of range.
QString TabNameAt(int index);

/// Adds the form's tab at the end (does not select it).
void AddMdiTab(QWidget *form);
/// Removes the form's tab and brings forward the child of the tab then selected.
void RemoveMdiTab(QWidget *form);
/// Selects the tab captioned like the form and restores the form's window.
void ActivateMdiTab(QWidget *form);
/// Sizes and places the form's window in the frame: "C", "L", "F" or "LT" (FormPlacement);
/// caption text "N" removes the caption bar.
void PlaceForm(QWidget *form, const QString &placement, const QString &caption);

/// Shows `form` as an MDI child of the published frame, the way every single-window form is
/// shown: placed "F"/"H", given its tab, deleted when it closes (its tab then goes). With
/// `onFirstPage` the form takes the frame's first page instead of a tab of its own (the
/// navigator). Returns its sub-window; null when no frame is published.
QMdiSubWindow *ShowMdiChild(QWidget *form, bool onFirstPage = false);
/// The MDI child whose tag the tab carries; null when none.
QWidget *MdiChildOfTab(int index);
/// The sub-window that holds `form`; null when it is not an MDI child.
QMdiSubWindow *MdiWindowOf(const QWidget *form);
/// Closes a form: an MDI child through its window, so that the window and its tab go with it.
/// A form's exit button calls this.
void CloseForm(QWidget *form);
/// Restores the child's window and brings it to the front.
void BringMdiChildForward(QWidget *form);

} // namespace DMForm
