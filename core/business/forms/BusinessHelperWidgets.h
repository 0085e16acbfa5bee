#pragma once
// The widget halves of the shared business routines: combo filling, the editable look of data
// edits, the prior/next buttons of record dialogs, the long-text box and the password sign-off.

#include "RowSet.h"

#include <QString>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace BLL_2 {

/// Editable: not read-only, window colour; otherwise read-only on the button-face colour.
void SetDbEditEditable(QWidget *edit, bool editable);
/// Steps `dataSet` (see the logic routine) and enables the two buttons; without a dataset both
/// buttons are hidden.
void StepRecord(QAbstractButton *priorButton, QAbstractButton *nextButton, RowSet *dataSet,
                const QString &direction);
/// "待定" (selected) followed by the enabled categories of the kind.
void FillCategoryDbCombo(QComboBox *combo, const QString &kindCaption);
/// "全部" (selected) followed by the enabled categories of the kind (report filters).
void FillCategoryFilterCombo(QComboBox *combo, const QString &kindCaption);
/// The items become MC of every row of the dataset, from the first.
void FillComboFromNames(const RowSet &dataSet, QComboBox *combo);
/// Shows the long-text box modally over the active window.
void ShowTextDialog(const QString &caption, const QString &prompt, const QString &text);
} // namespace BLL_2
