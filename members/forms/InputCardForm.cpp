/*
 * Takes one card number from the reader or the keyboard, has CardInput check it and shows the
 * member found. Card and member state sits in m_input, and the boxes mirror it through
 * showMember(). m_checked holds the number last settled; it must be assigned before Edit_Card's
 * text is set, because the textChanged handler passes any other text to m_input as a new entry.
 * Reader, check and password calls run inside ReportedAsError, so their result variables start
 * with the value that stands for failure.
 */
#include "forms/InputCardForm.h"

#include "DataModule.h"
#include "Rights.h"
#include "forms/FormFont.h"
#include "forms/HY_Card_SaleForm.h"
#include "forms/WindowParts.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using WindowParts::ReportedAsError;

namespace {
// A maxLength of 0 leaves Qt's own limit in place.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength = 0, bool password = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default, so Enter in a box could click one of them;
    // keyPressEvent() gives Enter its own meaning here.
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFormInputCard::TFormInputCard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInputCard"));
    setWindowTitle(QStringLiteral("会员卡号输入"));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Edit_Card = edit(this, "Edit_Card", 20);
    btRead = button(this, "btRead", QStringLiteral("读卡[&R]"));
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(Edit_Card, 1);
    cardRow->addWidget(btRead);
    form->addRow(QStringLiteral("会员卡号："), cardRow);
    Edit_KHBM = edit(this, "Edit_KHBM");
    // Filled by showMember() alone; without focus, Tab and the Enter handling pass over it.
    Edit_KHBM->setReadOnly(true);
    Edit_KHBM->setFocusPolicy(Qt::NoFocus);
    Edit_KHMC = edit(this, "Edit_KHMC");
    Edit_KHMC->setReadOnly(true);
    Edit_KHMC->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("会员编码："), Edit_KHBM);
    form->addRow(QStringLiteral("会员名称："), Edit_KHMC);
    layout->addLayout(form);
    Label_Amounts = new QLabel(this);
    Label_Amounts->setObjectName(QStringLiteral("Label_Amounts"));
    // The label is empty until a member is found, so the minimum height keeps room for its two
    // lines.
    Label_Amounts->setMinimumHeight(60);
    layout->addWidget(Label_Amounts);

    auto *passwords = new QGroupBox(QStringLiteral("会员卡密码"), this);
    auto *pf = new QFormLayout(passwords);
    Edit_OldMM = edit(passwords, "Edit_OldMM", 20, true);
    Edit_NewMM = edit(passwords, "Edit_NewMM", 20, true);
    Edit_VerifyMM = edit(passwords, "Edit_VerifyMM", 20, true);
    pf->addRow(QStringLiteral("原密码："), Edit_OldMM);
    pf->addRow(QStringLiteral("新密码："), Edit_NewMM);
    pf->addRow(QStringLiteral("验证密码："), Edit_VerifyMM);
    btXGMM = button(passwords, "btXGMM", QStringLiteral("修改密码[&X]"));
    btQKMM = button(passwords, "btQKMM", QStringLiteral("清空密码[&Q]"));
    auto *pb = new QHBoxLayout;
    pb->addWidget(btXGMM);
    pb->addWidget(btQKMM);
    pf->addRow(pb);
    layout->addWidget(passwords);

    auto *buttons = new QHBoxLayout;
    btFK = button(this, "btFK", QStringLiteral("发卡[&F]"));
    btCZ = button(this, "btCZ", QStringLiteral("充值[&C]"));
    btDF = button(this, "btDF", QStringLiteral("兑分[&D]"));
    btOK = button(this, "btOK", QStringLiteral("确定"));
    btExit = button(this, "btExit", QStringLiteral("退出[&E]"));
    for (QPushButton *b : {btFK, btCZ, btDF, btOK, btExit})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // Without HY_SG the numbers come from the reader only.
    if (!m_input.mayType()) {
        // Read-only still allows setText(), so btReadClick() can fill the box. NoFocus also tells
        // Edit_CardExit() not to send the cursor back here.
        Edit_Card->setReadOnly(true);
        Edit_Card->setFocusPolicy(Qt::NoFocus);
        QPalette grey = Edit_Card->palette();
        grey.setColor(QPalette::Base, palette().color(QPalette::Window));
        Edit_Card->setPalette(grey);
    }
    // The actions are optional callbacks that MemberBillWindows::Register() sets; the buttons take
    // their state once, when the dialog is built.
    btCZ->setEnabled(bool(MemberActions::instance().topUp));
    btDF->setEnabled(bool(MemberActions::instance().redeemPoints));

    connect(btRead, &QPushButton::clicked, this, &TFormInputCard::btReadClick);
    connect(Edit_Card, &QLineEdit::editingFinished, this, &TFormInputCard::Edit_CardExit);
    connect(Edit_Card, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Code that fills the box puts the same text into m_checked first, so only a real edit
        // gets through. With m_checked "1001", typing a further 2 gives "10012", and m_input is
        // told at once.
        if (t != m_checked) {
            m_input.cardTextChanged(t);
            showMember();
        }
    });
    connect(btOK, &QPushButton::clicked, this, &TFormInputCard::btOKClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btFK, &QPushButton::clicked, this, &TFormInputCard::btFKClick);
    connect(btCZ, &QPushButton::clicked, this, &TFormInputCard::btCZClick);
    connect(btDF, &QPushButton::clicked, this, &TFormInputCard::btDFClick);
    connect(btXGMM, &QPushButton::clicked, this, &TFormInputCard::btXGMMClick);
    connect(btQKMM, &QPushButton::clicked, this, &TFormInputCard::btQKMMClick);
    resize(420, 400);
}

void TFormInputCard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show reads a card by itself. The zero timer starts the read from the event
    // loop rather than inside the show event.
    if (m_readOnShow) {
        m_readOnShow = false;
        QTimer::singleShot(0, this, &TFormInputCard::btReadClick);
    }
    if (m_input.mayType())
        Edit_Card->setFocus();
}

void TFormInputCard::keyPressEvent(QKeyEvent *event)
{
    // Enter moves between the boxes; it confirms only on "确定".
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != btOK) {
        // Enter clicks whichever other button has the focus. From a box it moves on, and leaving
        // Edit_Card ends its editing and so runs the card check.
        if (QPushButton *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormInputCard::showMember()
{
    Edit_KHBM->setText(m_input.memberCode());
    Edit_KHMC->setText(m_input.memberName());
    QString text;
    const struct {
        const char *field, *caption;
    } amounts[] = {{"CARD_CZ", "累计充值："}, {"CARD_XF", "累计消费："}, {"CARD_YE", "当前余额："},
                   {"LJJF", "累计积分："},    {"DXJF", "兑现积分："},    {"SYJF", "剩余积分："}};
    for (int i = 0; i < 6; ++i) {
        text += QString::fromUtf8(amounts[i].caption) + m_input.amountText(QLatin1String(amounts[i].field));
        // Indexes 2 and 5 end a line, which puts the money on the first line and the points on the
        // second.
        text += i % 3 == 2 ? QStringLiteral("\n") : QStringLiteral("    ");
    }
    Label_Amounts->setText(m_input.memberCode().isEmpty() ? QString() : text);
}

void TFormInputCard::btReadClick()
{
    QString number;
    ReportedAsError([&] { number = m_input.readFromReader(); });
    // A failed read leaves number empty, which clears the box. The assignment comes before
    // setText() so that the handler does not take the reader's number for typing.
    m_checked = number;
    Edit_Card->setText(number);
    showMember();
    if (!m_input.memberCode().isEmpty())
        btOK->setFocus();
}

void TFormInputCard::Edit_CardExit()
{
    const QString typed = Edit_Card->text();
    // editingFinished can come on Enter and again on loss of focus, and btOKClick() calls this
    // too; a number already settled is not checked twice.
    if (typed == m_checked || typed.trimmed().isEmpty())
        return;
    CardInput::Check check = CardInput::Check::Refused;
    ReportedAsError([&] { check = m_input.checkCard(typed); });
    // A refused number empties the box; any other outcome shows the text m_input holds rather than
    // the raw entry.
    m_checked = check == CardInput::Check::Refused ? QString() : m_input.cardText();
    Edit_Card->setText(m_checked);
    showMember();
    // Only an accepted card moves on to "确定"; otherwise the cursor returns to the box, if typing
    // is allowed there.
    if (check == CardInput::Check::Accepted)
        btOK->setFocus();
    else if (Edit_Card->focusPolicy() != Qt::NoFocus)
        Edit_Card->setFocus();
}

void TFormInputCard::btOKClick()
{
    // A number still being edited is settled first, so that result() answers for what the box
    // shows.
    Edit_CardExit();
    QString code, card;
    // Without a result the dialog stays open. The two values are dropped here, since
    // InputMemberCard() asks for them again.
    if (m_input.result(code, card))
        accept();
}

void TFormInputCard::btFKClick()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_FK")))
        return;
    ReportedAsError([&] {
        // Starts from the current member code, which may be empty. The dialog is built inside the
        // lambda, so an error raised while it loads is handled like one raised while it runs.
        TFormHY_Card_Sale dialog(m_input.memberCode(), this);
        dialog.exec();
    });
}

void TFormInputCard::btCZClick()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_CZ")) || !MemberActions::instance().topUp)
        return;
    ReportedAsError([&] { MemberActions::instance().topUp(this, m_input.memberCode()); });
    // A top-up may have changed the balances, so the member is loaded again. The separate call
    // means this also happens after a top-up that ended in an error.
    if (!m_input.memberCode().isEmpty())
        ReportedAsError([&] { m_input.showMember(m_input.memberCode()); });
    showMember();
}

void TFormInputCard::btDFClick()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_DXJF")) || !MemberActions::instance().redeemPoints)
        return;
    ReportedAsError([&] { MemberActions::instance().redeemPoints(this, m_input.memberCode()); });
    // Reloads the points for the same reason as in btCZClick().
    if (!m_input.memberCode().isEmpty())
        ReportedAsError([&] { m_input.showMember(m_input.memberCode()); });
    showMember();
}

void TFormInputCard::btXGMMClick()
{
    // changePassword() names the box to return to, "old" or "new"; any other value leaves the
    // cursor where it is.
    QString focus;
    bool done = false;
    ReportedAsError([&] { done = m_input.changePassword(Edit_OldMM->text(), Edit_NewMM->text(), Edit_VerifyMM->text(), &focus); });
    if (focus == QLatin1String("old"))
        Edit_OldMM->setFocus();
    else if (focus == QLatin1String("new"))
        Edit_NewMM->setFocus();
    // After a failed attempt the entries stay, so one box can be corrected without retyping the
    // others.
    if (done) {
        Edit_OldMM->clear();
        Edit_NewMM->clear();
        Edit_VerifyMM->clear();
    }
}

void TFormInputCard::btQKMMClick()
{
    ReportedAsError([&] { m_input.clearPassword(); });
}

namespace DMForm {

bool InputMemberCard(QWidget *owner, QString &memberCode, QString &cardNo)
{
    TFormInputCard dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog object outlives exec(), so its input can still be read. On a cancel both out
    // parameters keep the caller's values.
    return dialog.input().result(memberCode, cardNo);
}

} // namespace DMForm
