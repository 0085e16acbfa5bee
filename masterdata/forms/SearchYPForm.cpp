#include "SearchYPForm.h"

#include "DataModule.h"
#include "DrugLookupChoice.h"
#include "forms/DrugPickLists.h"
#include "RowSet.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using Outcome = DrugSearch::Outcome;

TFormSearchYP::TFormSearchYP(QWidget *owner, int mode, RowSet &lines) : QDialog(owner), m_mode(mode), m_lines(lines)
{
    const bool recheck = mode == 2;
    setObjectName(QStringLiteral("FormSearchYP"));
    setFont(DMForm::FormFont());
    setWindowTitle(mode == 2 ? QStringLiteral("扫码复核") : QStringLiteral("搜索药品"));

    Label_Code = new QLabel(recheck ? QStringLiteral("药品条码(F1)：") : QStringLiteral("药品名称(F1)："), this);
    Edit_Code = new QLineEdit(this);
    Edit_Code->setObjectName(QStringLiteral("Edit_Code"));
    btChoose = WindowParts::PushButton(this, QStringLiteral("btChoose"), QStringLiteral("..."));
    btChoose->setMaximumWidth(28);
    Label_Name = new QLabel(this);
    Label_Name->setObjectName(QStringLiteral("Label_Name"));
    Label_Name->setMinimumWidth(200);
    btSearch = WindowParts::PushButton(this, QStringLiteral("btSearch"), m_search.buttonCaption());
    btExit = WindowParts::PushButton(this, QStringLiteral("btExit"), QStringLiteral("退出[&E]"));

    auto *grid = new QGridLayout;
    grid->addWidget(Label_Code, 0, 0);
    grid->addWidget(Edit_Code, 0, 1);
    grid->addWidget(btChoose, 0, 2);
    grid->addWidget(Label_Name, 0, 3);
    if (recheck) {
        Edit_SCPH = new QLineEdit(this);
        Edit_SCPH->setObjectName(QStringLiteral("Edit_SCPH"));
        Edit_SCPH->setReadOnly(true);
        Edit_FHSL = new QLineEdit(this);
        Edit_FHSL->setObjectName(QStringLiteral("Edit_FHSL"));
        grid->addWidget(new QLabel(QStringLiteral("生产批号："), this), 1, 0);
        grid->addWidget(Edit_SCPH, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("复核数量(F2)："), this), 2, 0);
        grid->addWidget(Edit_FHSL, 2, 1);
        bindLine(false);
        connect(Edit_FHSL, &QLineEdit::editingFinished, this, [this] {
            if (m_boundRow >= 0 && m_boundRow < m_lines.rowCount()) {
                bool ok = false;
                const double qty = Edit_FHSL->text().trimmed().toDouble(&ok);
                m_lines.setValue(m_boundRow, QStringLiteral("FHSL"), ok ? QVariant(qty) : QVariant());
            }
            Edit_Code->setFocus();
            Edit_Code->selectAll();
        });
        new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { Edit_FHSL->setFocus(); });
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSearch);
    buttons->addWidget(btExit);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { Edit_Code->setFocus(); });
    connect(Edit_Code, &QLineEdit::textEdited, this, &TFormSearchYP::Edit_CodeChange);
    connect(btChoose, &QPushButton::clicked, this, &TFormSearchYP::btChooseClick);
    connect(btSearch, &QPushButton::clicked, this, &TFormSearchYP::btSearchClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : findChildren<QLineEdit *>())
        w->installEventFilter(this);
}

void TFormSearchYP::Edit_CodeChange()
{
    Label_Name->clear();
    m_search.setCode(QString());
    btSearch->setText(m_search.buttonCaption());
}

bool TFormSearchYP::takeDrug(const QString &text, bool byCodeOnly, bool warn)
{
    QString code, name;
    const bool found = DrugLookupChoice::PickDrug(
        text, byCodeOnly ? DrugDrillDowns::DrugMatch::Code : DrugDrillDowns::DrugMatch::CodeOrPinyin, warn, code,
        name);
    if (!found)
        return false;
    const QSignalBlocker block(Edit_Code);
    Edit_Code->setText(code);
    Label_Name->setText(name);
    m_search.setCode(code);
    btSearch->setText(m_search.buttonCaption());
    return true;
}

void TFormSearchYP::btChooseClick()
{
    // Single select; the chosen code is looked up by code alone and a missing drug says nothing.
    QString code;
    if (DMForm::ChooseOneDrug(code))
        takeDrug(code, true, false);
}

bool TFormSearchYP::Edit_CodeExit()
{
    const QString text = Edit_Code->text().trimmed();
    if (text.isEmpty() || (text == m_search.code() && !Label_Name->text().isEmpty()))
        return false;
    if (!takeDrug(text, false, true)) {
        if (Label_Name->text().isEmpty()) {
            Edit_Code->clear();
            Edit_Code->setFocus();
        }
        return false;
    }
    if (m_mode == 2)
        btSearchClick();
    return true;
}

void TFormSearchYP::bindLine(bool found)
{
    if (!Edit_SCPH)
        return;
    m_boundRow = found ? m_lines.currentRow() : -1;
    Edit_SCPH->setText(found ? m_lines.value(m_boundRow, QStringLiteral("SCPH")).toString() : QString());
    Edit_FHSL->setText(found ? m_lines.value(m_boundRow, QStringLiteral("FHSL")).toString() : QString());
    Edit_SCPH->setEnabled(found);
    Edit_FHSL->setEnabled(found);
}

void TFormSearchYP::btSearchClick()
{
    if (m_search.code().isEmpty() && !Edit_Code->text().trimmed().isEmpty())
        Edit_CodeExit();
    Outcome outcome = m_search.searchNext(m_lines);
    if (outcome == Outcome::EndReached
        && FormDM->prompter().ask(QStringLiteral("已到结尾，没有搜索到该药品。是否从开始处搜索？"), QStringLiteral("提示"),
                                  PromptButton::Yes | PromptButton::No, PromptButton::No)
               == PromptButton::Yes)
        outcome = m_search.searchFromStart(m_lines);
    switch (outcome) {
    case Outcome::NoCode:
        FormDM->prompter().warn(QStringLiteral("请先选择药品！"), QStringLiteral("提示："));
        Edit_Code->setFocus();
        break;
    case Outcome::Found:
        bindLine(true);
        if (Edit_FHSL)
            Edit_FHSL->setFocus();
        break;
    case Outcome::NotOnBill:
        bindLine(false);
        FormDM->prompter().inform(QStringLiteral("没有搜索到该药品！"), QStringLiteral("提示："));
        Edit_CodeChange();
        Edit_Code->clear();
        Edit_Code->setFocus();
        break;
    case Outcome::EndReached:
        break;
    }
    btSearch->setText(m_search.buttonCaption());
}

bool TFormSearchYP::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == Edit_Code)
        Edit_CodeExit();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Edit_Code && Edit_CodeExit() && m_mode == 2)
                return true;
            QChar c(QLatin1Char('\r'));
            DMForm::EnterAsTab(this, qobject_cast<QWidget *>(watched), c, 0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace DMForm {

void SearchDrug(RowSet &lines, int mode)
{
    {
        TFormSearchYP dialog(nullptr, mode, lines);
        dialog.exec();
    }
    QApplication::processEvents();
}

} // namespace DMForm
