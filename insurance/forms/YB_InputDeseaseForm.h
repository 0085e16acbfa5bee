#pragma once
// "请输入疾病信息": the disease of a special-disease card, asked before the 浙大网新
// pre-settlement; the code comes preset from the card.

#include <QDialog>

class QLineEdit;

class TFormYB_InputDesease : public QDialog {
    Q_OBJECT
public:
    TFormYB_InputDesease(QWidget *owner, const QString &code);

    QLineEdit *Edit_deseaseCode = nullptr;
    QLineEdit *Edit_deseaseName = nullptr;
    /// The texts stored by OK.
    QString DiseaseCode, DiseaseName;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
