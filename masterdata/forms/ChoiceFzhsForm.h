#pragma once
// "辅助核算": one auxiliary accounting item (department, employee or partner) typed by its code or
// picked from its list. Created only by DMForm::ChooseAuxItem.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormChoiceFzhs : public QDialog {
    Q_OBJECT
public:
    /// `kind` "BM", "YG" or "DW"; a non-empty `initialCode` is looked up at once, silently.
    TFormChoiceFzhs(QWidget *owner, const QString &initialCode, const QString &kind);

    QString chosenCode() const { return m_code; }
    QString chosenName() const { return m_name; }

    QLabel *Label_Item = nullptr;
    QLineEdit *Edit_Code = nullptr;
    QPushButton *btChoose = nullptr;
    QLabel *Label_Name = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btExit = nullptr;

public slots:
    void Edit_CodeExit();
    void btChooseClick();
    void btOKClick();

private:
    /// Shows the code and its name, or clears both (with the warning when told).
    void lookUp(const QString &code, bool warn);

    QString m_kind;
    QString m_code, m_name;
};
