#pragma once
// The split-to-retail definition of one drug (YP_SPLIT): the drugs one pack breaks into, units of
// each per pack and their shares of the pack's cost. The rules are SplitDefinitionEditor's; the
// dialog builds the tool bar, the hint, the navigator and the grid and binds them.

#include "forms/DrugSideTableDialogs.h"

class QLabel;
class QToolButton;

class TFormYPSplit : public SideTableDialog {
    Q_OBJECT
public:
    /// `drugCode` is the source drug (the pack).
    TFormYPSplit(const QString &drugCode, QWidget *parent);
    SplitDefinitionEditor &editor() { return m_editor; }

    QToolButton *tbSave = nullptr;
    QToolButton *tbExit = nullptr;
    QLabel *lbHint = nullptr;

public slots:
    void tbSaveClick();
    void tbExitClick();

protected:
    bool mayClose() override;

private:
    SplitDefinitionEditor m_editor;
};
