/*
 * Sets up the window for pairs of incompatible drugs on top of CodeTableWindow, which supplies the
 * tool bar, tree and grid. The editor holds the rows and the rules, while this class adds the
 * columns, the two ways of picking a drug and a filter. The filter hides rows in the grid without
 * changing the data and runs again after a reload.
 */
#include "forms/PwjjForm.h"

#include "ClassificationEditors.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/WindowParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFormPwjj::TFormPwjj(QWidget *parent) : CodeTableWindow(new IncompatibilityEditor, QStringLiteral("FormPwjj"), parent)
{
    tbBL->hide();
    tbDC->setText(QStringLiteral("导出[&O]"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    // The cast holds because the constructor above hands the base class exactly this editor type.
    // A negative choice means that no drug was taken: the focus steps back, and the negative value
    // still goes to the editor.
    static_cast<IncompatibilityEditor &>(editor()).setDrugChoice([this](const Db::Rows &drugs) {
        const int chosen = DMForm::ChooseAmongDrugs(drugs);
        if (chosen < 0)
            focusPreviousChild();
        return chosen;
    });
    ComboBox_Filter = new QComboBox(this);
    ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
    ComboBox_Filter->addItems(IncompatibilityEditor::FilterModes());
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    Edit_FilterContent->setFixedWidth(160);
    toolBarLayout()->addWidget(new QLabel(QStringLiteral("过滤："), this));
    toolBarLayout()->addWidget(ComboBox_Filter);
    toolBarLayout()->addWidget(Edit_FilterContent);
    connect(ComboBox_Filter, &QComboBox::currentIndexChanged, this, &TFormPwjj::ComboBox_FilterItemsChange);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormPwjj::Edit_FilterContentChange);
    // A reload brings new rows, so which of them are hidden must be worked out again from the
    // filter text.
    connect(&editor(), &CodeTableEditor::reloaded, this, &TFormPwjj::Edit_FilterContentChange);

    setTree({QStringLiteral("BM_YPLB"), QStringLiteral("%"), QStringLiteral("药品类别"), true, {}});
    addColumn(QStringLiteral("YPBM"), QStringLiteral("药品|编码"), 90);
    addColumn(QStringLiteral("YPMC"), QStringLiteral("药品|名称"), 150);
    addColumn(QStringLiteral("YPGG"), QStringLiteral("药品|规格"), 80);
    addColumn(QStringLiteral("YPCJ"), QStringLiteral("药品|生产厂家"), 120);
    addColumn(QStringLiteral("JPBM"), QStringLiteral("配伍禁忌药品|编码"), 90);
    addColumn(QStringLiteral("JPMC"), QStringLiteral("配伍禁忌药品|名称"), 150);
    addColumn(QStringLiteral("JPGG"), QStringLiteral("配伍禁忌药品|规格"), 80);
    addColumn(QStringLiteral("JPCJ"), QStringLiteral("配伍禁忌药品|生产厂家"), 120);
    addColumn(QStringLiteral("JJJB"), QStringLiteral("禁忌警告级别"), 120);
    // Names, specifications and makers follow from the two drug codes, so typing is left to the
    // code columns and the level.
    WindowParts::SetColumnsReadOnly(grid()->gridLayout(), {"YPMC", "YPGG", "YPCJ", "JPMC", "JPGG", "JPCJ"});
    // Each code column's ellipsis opens the drug pick-list for one drug.
    for (const char *codeColumn : {"YPBM", "JPBM"})
        grid()->gridLayout().column(grid()->gridLayout().indexOfField(QString::fromLatin1(codeColumn))).editButton = true;
    // The edit buttons were set directly on the columns, so the layout has to announce the change
    // itself.
    grid()->gridLayout().notifyChanged();
    finishGrid(false);
    // Other columns are ignored, and the row is changed only after a drug was really chosen. The
    // field name tells the editor which side of the pair to fill.
    connect(grid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        const QString field = grid()->gridLayout().column(column).fieldName;
        if (field != QLatin1String("YPBM") && field != QLatin1String("JPBM"))
            return;
        QString code;
        if (DMForm::ChooseOneDrug(code))
            static_cast<IncompatibilityEditor &>(editor()).enterDrug(row, field, code);
    });
}

// Clearing existing text triggers the filter slot, which then runs with the new mode.
void TFormPwjj::ComboBox_FilterItemsChange() { Edit_FilterContent->clear(); }

// Tests the rows one by one against the mode and the text. Both views show the same rows, so a row
// must be hidden in both or the frozen part would no longer line up with the rest.
void TFormPwjj::Edit_FilterContentChange()
{
    const auto &pairs = static_cast<IncompatibilityEditor &>(editor());
    for (int r = 0; r < editor().rows().rowCount(); ++r) {
        const bool hidden = !pairs.rowMatches(r, ComboBox_Filter->currentText(), Edit_FilterContent->text());
        grid()->view()->setRowHidden(r, hidden);
        grid()->frozenView()->setRowHidden(r, hidden);
    }
}
