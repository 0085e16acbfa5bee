#pragma once
// The manufacturer editor: manufacturers under the lowest-level regions, with the filter, the
// regeneration of the initials and the Excel import.

#include "forms/CodeTableWindow.h"

class ManufacturerEditor;
class QComboBox;
class QLineEdit;

class TFormZL_SCCJ : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_SCCJ(QWidget *parent = nullptr);
    ManufacturerEditor &manufacturers();

    QComboBox *ComboBox_Filter = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QToolButton *tbImport = nullptr;
    QToolButton *tbJP = nullptr;

public slots:
    void tbImportClick();
    void tbJPClick();
    void ComboBox_FilterItemsChange();
    void Edit_FilterContentChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
