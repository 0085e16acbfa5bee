#include "forms/CodeLookupWidgets.h"

#include "CodeLookups.h"

#include <QApplication>
#include <QComboBox>

namespace DMForm {

namespace {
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

void FillDistinctDbCombo(const QString &sqlTail, QComboBox *combo)
{
    // The items are only choices: the field's value shown in the box stays.
    const QString text = combo->currentText();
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
