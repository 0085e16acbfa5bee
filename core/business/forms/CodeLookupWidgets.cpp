#include "forms/CodeLookupWidgets.h"

#include "CodeLookups.h"
#include "RowSetModel.h"
#include "DataModule.h"

#include <QApplication>
#include <QComboBox>

namespace DMForm {

void ShowEmployees(QComboBox *box, RowSetModel &employees, const QString &department, const QString &posts,
                   const QString &chosen, const QString &chosenName, bool reportFailure)
{
    if (box->property("department").toString() != department || box->count() == 0) {
        box->setProperty("department", department);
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
    if (!chosen.isEmpty() && box->findData(chosen) < 0)
        box->addItem(chosenName, chosen);
    box->setCurrentIndex(box->findData(chosen));
}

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
