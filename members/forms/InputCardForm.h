#pragma once
// "会员卡号输入": a member card from the reader or the keyboard, checked, with its member's
// balances; it also issues cards, starts top-ups and points redemption, and changes or clears
// the card's password. DMForm::InputMemberCard is how the sales screens open it.

#include "MemberCards.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormInputCard : public QDialog {
    Q_OBJECT
public:
    explicit TFormInputCard(QWidget *parent = nullptr);
    CardInput &input() { return m_input; }

    QLineEdit *Edit_Card = nullptr, *Edit_KHBM = nullptr, *Edit_KHMC = nullptr;
    QLineEdit *Edit_OldMM = nullptr, *Edit_NewMM = nullptr, *Edit_VerifyMM = nullptr;
    QLabel *Label_Amounts = nullptr;
    QPushButton *btRead = nullptr, *btOK = nullptr, *btExit = nullptr, *btFK = nullptr, *btCZ = nullptr,
                *btDF = nullptr, *btXGMM = nullptr, *btQKMM = nullptr;

public slots:
    void btReadClick();
    void Edit_CardExit();
    void btOKClick();
    void btFKClick();
    void btCZClick();
    void btDFClick();
    void btXGMMClick();
    void btQKMMClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showMember();
    CardInput m_input;
    QString m_checked;
    bool m_readOnShow = true;
};

namespace DMForm {
/// The card-number input over `owner`: on "确定" the member code and the card number found, and
/// true when a member was found; false on "退出[&E]" or Esc.
bool InputMemberCard(QWidget *owner, QString &memberCode, QString &cardNo);
} // namespace DMForm
