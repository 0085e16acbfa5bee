#pragma once
// "操作向导(操作流程)": the ten steps of putting the system into use, one page per step.

#include <QDialog>

#include <vector>

class QCheckBox;
class QPushButton;
class QTabWidget;

class TFormOperationGuide : public QDialog {
    Q_OBJECT
public:
    explicit TFormOperationGuide(QWidget *parent = nullptr);

    QTabWidget *pages() const { return Pc; }
    QPushButton *stepButton(int index) const { return m_steps[index]; }

public slots:
    /// Shows only the page of the clicked step button (its "Tag" is the page index).
    void StepButtonClick();
    void btCloseClick();

protected:
    /// Every way of closing keeps the check box in ShowOperationGuide.
    void done(int result) override;

private:
    void showStep(int index);

    std::vector<QPushButton *> m_steps;
    QTabWidget *Pc = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *btClose = nullptr;
};
