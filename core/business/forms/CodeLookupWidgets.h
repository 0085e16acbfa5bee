#pragma once
// The widget halves of the code look-ups: drop-downs filled with the distinct values of a column,
// and the drug picture viewer.

#include <QString>

#include <functional>

class QComboBox;
class QWidget;
class RowSet;
class RowSetModel;

namespace DMForm {

/// The items become the non-empty distinct values of "select distinct " + `sqlTail`
/// (DMForm::DistinctValues), in the order returned. Combo boxes bound to a field.
void FillDistinctDbCombo(const QString &sqlTail, QComboBox *combo);
/// The same for plain combo boxes; with `allItem` "ALL", "全部" comes first.
void FillDistinctCombo(const QString &sqlTail, QComboBox *combo, const QString &allItem = {});

/// The employee box of a bill header: the enabled employees of `department` holding one of
/// `posts` (DMForm::OpenEmployees into `employees`), read again only when the department changed
/// or the box is empty; then `chosen` is selected, added with `chosenName` (else its employee
/// name, EmployeeName; the code itself without either) when it no longer holds the post. A failed read is shown to the operator with `reportFailure`, else the box
/// stays empty.
void ShowEmployees(QComboBox *box, RowSetModel &employees, const QString &department, const QString &posts,
                   const QString &chosen, const QString &chosenName, bool reportFailure);

/// Makes every look-up box (a non-editable combo box named "DBLookupCombobox..." whose items carry
/// their code as data) answer the keyboard: typed letters and digits choose the first item whose
/// code or name initials begin with them, or whose name holds them, as the box's own activation
/// does; Backspace takes the last one back; a pause of a second starts a new search; Enter in
/// the open list chooses its item. Up and Down move through the items as usual. Installed once
/// for the application (by the main window and the bill frame).
void InstallLookupBoxKeys();
/// Keeps a combo box at least eight characters wide whatever its layout gives it (look-up boxes
/// get this when they are first shown, header combos when they are placed).
void KeepComboReadable(QComboBox *box);
/// The item of `box` the typed `text` finds (code prefix, then initials prefix, then a part of
/// the name, each without regard to case); -1 when none.
int LookupBoxMatch(const QComboBox *box, const QString &text);

/// Shows the picture viewer of a drug modally (caption "药品图片(例)") with the stock of
/// `deptCode`; nothing for an empty drug code. The viewer is the window of the members
/// subsystem, which hands it over with SetDrugPictureViewer; without one nothing is shown.
void ShowDrugPicture(const QString &drugCode, const QString &deptCode);
/// Runs the viewer over `owner` and frees it.
using DrugPictureViewer = std::function<void(QWidget *owner, const QString &drugCode, const QString &deptCode)>;
void SetDrugPictureViewer(DrugPictureViewer viewer);

/// Shows the inspection-report pictures of one purchase acceptance line (`YSD_MX`, current row
/// of `line`) modally, read-only when that acceptance is audited. The window is the GSP
/// subsystem's, which hands it over with SetInspectionPictureViewer; without one nothing is shown.
using InspectionPictureViewer = std::function<void(QWidget *owner, RowSet &line, bool readOnly)>;
void ShowInspectionPictures(QWidget *owner, RowSet &line, bool readOnly);
void SetInspectionPictureViewer(InspectionPictureViewer viewer);

} // namespace DMForm
