/*
 * Runs the card dialog in steps that unlock one another: a successful read enables the category
 * and the confirm button, and a category that brings diseases enables the disease list. The
 * choices are passed on to the module as they are made, so accepting only closes the dialog.
 * m_resetting is raised while code changes the combo boxes, so that their signals are not taken
 * for choices of the cashier. Each reset also resets the module's choices, which keeps both sides
 * in step.
 */
#include "YB_HgdForm.h"

#include "HgdModule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TFormYB_Hgd::TFormYB_Hgd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormYB_Hgd"));
    setWindowTitle(QStringLiteral("医保读卡"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    EdtPassword = new QLineEdit(this);
    EdtPassword->setObjectName(QStringLiteral("EdtPassword"));
    EdtPassword->setMaxLength(12);
    EdtPassword->setEchoMode(QLineEdit::Password);
    CmbYLLB = new QComboBox(this);
    CmbYLLB->setObjectName(QStringLiteral("CmbYLLB"));
    CmbYLLB->addItems(HgdInterface::MedicalCategories());
    CmbJBMC = new QComboBox(this);
    CmbJBMC->setObjectName(QStringLiteral("CmbJBMC"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(360, 240);
    BtnReadCard = new QPushButton(QStringLiteral("读卡(F1)"), this);
    BtnReadCard->setObjectName(QStringLiteral("BtnReadCard"));
    BtnConfirm = new QPushButton(QStringLiteral("确定(F2)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Without auto-default, Enter in the password field does not press a button.
    for (QPushButton *b : {BtnReadCard, BtnConfirm, BtnCancel})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("证件密码："), EdtPassword);
    form->addRow(QStringLiteral("医疗类别："), CmbYLLB);
    form->addRow(QStringLiteral("疾病名称："), CmbJBMC);
    form->addRow(QStringLiteral("个人信息："), Memo1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnReadCard);
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // A dialog border: the size is the layout's, not the user's.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnReadCard, &QPushButton::clicked, this, &TFormYB_Hgd::BtnReadCardClick);
    connect(BtnConfirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmbYLLB, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_resetting)
            CmbYLLBChange();
    });
    connect(CmbJBMC, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_module && !m_resetting)
            m_module->SetDiseaseName(text);
    });
    // No module is set yet, so this call only brings the widgets into their starting state.
    ResetDialog();
}

// The module is stored before the reset so that its choices are cleared too. The pointer stays set
// after the dialog closes and is replaced at the next run.
bool TFormYB_Hgd::run(HgdInterface &module)
{
    m_module = &module;
    ResetDialog();
    EdtPassword->setFocus();
    return exec() == QDialog::Accepted;
}

// Returns to the state before a read but leaves the password. The flag matters here:
// setCurrentIndex(0) after another category would otherwise call CmbYLLBChange and ask the module
// for diseases in the middle of the reset.
void TFormYB_Hgd::ResetDialog()
{
    m_resetting = true;
    CmbYLLB->setCurrentIndex(0);
    CmbYLLB->setEnabled(false);
    CmbJBMC->clear();
    CmbJBMC->setEnabled(false);
    Memo1->clear();
    BtnConfirm->setEnabled(false);
    m_resetting = false;
    if (m_module)
        m_module->ResetChoices();
}

// The reset comes first, so a failed read leaves no data of the previous person on screen and the
// confirm button disabled.
void TFormYB_Hgd::BtnReadCardClick()
{
    ResetDialog();
    if (!m_module)
        return;
    QStringList memo;
    if (!m_module->ReadCard(EdtPassword->text(), memo))
        return;
    Memo1->setPlainText(memo.join(QLatin1Char('\n')));
    Memo1->verticalScrollBar()->setValue(0);
    CmbYLLB->setEnabled(true);
    BtnConfirm->setEnabled(true);
}

// Empties the old disease list before asking the module, so a category that is refused or has no
// diseases ends with an empty, disabled list.
void TFormYB_Hgd::CmbYLLBChange()
{
    m_resetting = true;
    CmbJBMC->clear();
    CmbJBMC->setEnabled(false);
    m_resetting = false;
    if (!m_module)
        return;
    QStringList diseases;
    if (!m_module->ChooseCategory(CmbYLLB->currentText(), diseases) || diseases.isEmpty())
        return;
    // addItems on an empty combo box selects the first entry and emits signals; the flag keeps
    // them from reaching SetDiseaseName.
    m_resetting = true;
    CmbJBMC->addItems(diseases);
    CmbJBMC->setCurrentIndex(0);
    m_resetting = false;
    CmbJBMC->setEnabled(true);
}

void TFormYB_Hgd::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F1:
        BtnReadCard->click();
        return;
    // accept() would close the dialog even with the button disabled, so F2 tests the button and
    // does nothing before a card is read.
    case Qt::Key_F2:
        if (BtnConfirm->isEnabled())
            accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
