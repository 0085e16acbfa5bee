/*
 * Settles on one code of the kind held in m_kind, either typed or picked from a list. Both ways
 * end in lookUp, which keeps m_code, m_name and the two widgets in step: a found pair, or all of
 * them empty. OK accepts when the box has text and a code was found, so callers read the chosen
 * values after acceptance.
 */
#include "ChoiceFzhsForm.h"

#include "CodePickListRules.h"
#include "CodePickLists.h"
#include "DataModule.h"
#include "forms/FormFont.h"
#include "forms/WindowParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormChoiceFzhs::TFormChoiceFzhs(QWidget *owner, const QString &initialCode, const QString &kind)
    : QDialog(owner), m_kind(kind)
{
    setObjectName(QStringLiteral("FormChoiceFzhs"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("辅助核算"));

    // A kind without a name still gets a usable label, the neutral "项目：".
    const CodePickLists::AuxItemKind k = CodePickLists::AuxKind(kind);
    Label_Item = new QLabel(k.name.isEmpty() ? QStringLiteral("项目：") : k.name + QStringLiteral("："), this);
    Label_Item->setObjectName(QStringLiteral("Label_Item"));
    Edit_Code = new QLineEdit(this);
    Edit_Code->setObjectName(QStringLiteral("Edit_Code"));
    btChoose = WindowParts::PushButton(this, QStringLiteral("btChoose"), QStringLiteral("..."));
    btChoose->setMaximumWidth(28);
    Label_Name = new QLabel(this);
    Label_Name->setObjectName(QStringLiteral("Label_Name"));
    Label_Name->setMinimumWidth(160);
    btOK = WindowParts::PushButton(this, QStringLiteral("btOK"), QStringLiteral("确定(&O)"));
    btExit = WindowParts::PushButton(this, QStringLiteral("btExit"), QStringLiteral("退出(&E)"));

    auto *row = new QHBoxLayout;
    row->addWidget(Label_Item);
    row->addWidget(Edit_Code);
    row->addWidget(btChoose);
    row->addWidget(Label_Name, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btExit);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addLayout(buttons);
    // Ties the window to its size hint, so it grows when Label_Name receives a long name.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(Edit_Code, &QLineEdit::editingFinished, this, &TFormChoiceFzhs::Edit_CodeExit);
    connect(btChoose, &QPushButton::clicked, this, &TFormChoiceFzhs::btChooseClick);
    connect(btOK, &QPushButton::clicked, this, &TFormChoiceFzhs::btOKClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);

    // An unknown initial code leaves the box empty and shows no message while the dialog is still
    // being built.
    if (!initialCode.isEmpty())
        lookUp(initialCode, false);
}

void TFormChoiceFzhs::lookUp(const QString &code, bool warn)
{
    QString name;
    if (CodePickLists::LookupAuxItem(m_kind, code, name)) {
        m_code = code;
        m_name = name;
    } else {
        m_code.clear();
        m_name.clear();
        if (warn)
            FormDM->prompter().warn(QStringLiteral("无符合条件的") + CodePickLists::AuxKind(m_kind).name + QStringLiteral("！"));
    }
    // The box is rewritten from m_code, so a text that was not found disappears from it. The next
    // Edit_CodeExit then sees an empty box and does not warn a second time.
    const QSignalBlocker block(Edit_Code);
    Edit_Code->setText(m_code);
    Label_Name->setText(m_name);
}

void TFormChoiceFzhs::Edit_CodeExit()
{
    const QString text = Edit_Code->text().trimmed();
    // Leaving the box with the code already found costs no second lookup. An emptied box returns
    // here too and leaves m_code as it was.
    if (text.isEmpty() || (text == m_code && !m_name.isEmpty()))
        return;
    lookUp(text, true);
}

void TFormChoiceFzhs::btChooseClick()
{
    QString code, name;
    // Stays false for a kind outside the three below, and the button then changes nothing.
    bool chosen = false;
    if (m_kind == QStringLiteral("BM"))
        chosen = DMForm::ChooseDepartment(code, name);
    else if (m_kind == QStringLiteral("YG"))
        chosen = DMForm::ChooseEmployee(code, name, QStringLiteral("员工"), FormDM->SessionOperator.Department, QString());
    else if (m_kind == QStringLiteral("DW"))
        chosen = DMForm::ChoosePartner(code, name, QStringLiteral("GHS"));
    // The picked code goes through the same lookup as a typed one, so the name shown comes from
    // LookupAuxItem and not from the pick-list.
    if (chosen)
        lookUp(code, false);
}

void TFormChoiceFzhs::btOKClick()
{
    // Checks text that has not been looked up yet. The test of the box is needed beside m_code,
    // because emptying the box keeps the old code in m_code.
    Edit_CodeExit();
    if (!Edit_Code->text().trimmed().isEmpty() && !m_code.isEmpty())
        accept();
}
