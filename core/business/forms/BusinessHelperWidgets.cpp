/*
 * Applies the results of the shared business routines to widgets: edits, record buttons, combo
 * boxes and a text dialog. The rules stay in those routines: StepRecord here passes the step on
 * and turns the returned StepButtons into button states, and the two category fillers share
 * fillCategories and differ in their first item.
 */
#include "forms/BusinessHelperWidgets.h"

#include "BusinessHelpers.h"
#include "forms/ShowMessageForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QWidget>

namespace BLL_2 {

void SetDbEditEditable(QWidget *edit, bool editable)
{
    // Set by property name, so one routine serves different edit classes.
    edit->setProperty("readOnly", !editable);
    // The colours come from the application's palette for this kind of widget, because the edit's
    // own Base may still be the button colour of an earlier call.
    const QPalette app = QApplication::palette(edit);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, editable ? app.color(QPalette::Base) : app.color(QPalette::Button));
    edit->setPalette(p);
}

void StepRecord(QAbstractButton *priorButton, QAbstractButton *nextButton, RowSet *dataSet,
                const QString &direction)
{
    const StepButtons b = StepRecord(dataSet, direction);
    if (b.hidden) {
        // A later call that returns unhidden states changes enabling only; it does not show the
        // buttons again.
        priorButton->setVisible(false);
        nextButton->setVisible(false);
        return;
    }
    priorButton->setEnabled(b.priorEnabled);
    nextButton->setEnabled(b.nextEnabled);
}

namespace {
void fillCategories(QComboBox *combo, const QString &kindCaption, const QString &firstItem)
{
    const QStringList names = CategoryNames(kindCaption, firstItem);
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(0);
}
} // namespace

void FillCategoryDbCombo(QComboBox *combo, const QString &kindCaption)
{
    fillCategories(combo, kindCaption, QStringLiteral("待定"));
}

void FillCategoryFilterCombo(QComboBox *combo, const QString &kindCaption)
{
    fillCategories(combo, kindCaption, QStringLiteral("全部"));
}

void FillComboFromNames(const RowSet &dataSet, QComboBox *combo)
{
    QStringList names;
    for (int i = 0; i < dataSet.rowCount(); ++i)
        names << dataSet.value(i, QStringLiteral("MC")).toString();
    combo->clear();
    combo->addItems(names);
}

void ShowTextDialog(const QString &caption, const QString &prompt, const QString &text)
{
    TFormShowMessage box(QApplication::activeWindow(), caption, prompt, text);
    box.exec();
}

} // namespace BLL_2
