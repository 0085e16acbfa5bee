#pragma once
// "医保读卡" of the 哈工大 interface: the cashier types the certificate password, reads the card
// (F1), chooses the medical category and, for the two special ones, the registered disease, and
// confirms (F2). Created once and kept hidden between reads, so the password stays typed.

#include <QDialog>

class HgdInterface;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormYB_Hgd : public QDialog {
    Q_OBJECT
public:
    explicit TFormYB_Hgd(QWidget *parent = nullptr);

    /// Shows the dialog modally over `module`, reset first; true when it closed with OK.
    bool run(HgdInterface &module);

    QLineEdit *EdtPassword = nullptr;
    QComboBox *CmbYLLB = nullptr;
    QComboBox *CmbJBMC = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BtnReadCard = nullptr;
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnCancel = nullptr;

    void ResetDialog();
    void BtnReadCardClick();
    void CmbYLLBChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    HgdInterface *m_module = nullptr;
    bool m_resetting = false;
};
