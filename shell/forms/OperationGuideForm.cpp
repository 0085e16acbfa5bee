/*
 * Builds the start-up guide dialog: a button for each entry of OperationGuide::Steps and a
 * read-only text page beside it in a tab widget. A step's position in that list is also its
 * button's "Tag" and its page index, so a click leads through StepButtonClick to showStep, which
 * leaves one tab visible. The check box is loaded from Default.ini at the end of construction and
 * written back in done, so FormDM must exist for as long as the dialog does.
 */
#include "forms/OperationGuideForm.h"

#include "DataModule.h"
#include "OperationGuide.h"
#include "forms/FormFont.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormOperationGuide::TFormOperationGuide(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOperationGuide"));
    setWindowTitle(QStringLiteral("操作向导(操作流程)"));
    setFont(DMForm::FormFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *header = new QLabel(QStringLiteral(" 请新用户按照以下步骤启用软件。"), this);
    header->setObjectName(QStringLiteral("Label1"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(10);
    header->setFont(bold);

    // The rows below address m_steps[0] to m_steps[9] directly, so the list must hold at least ten
    // entries. A shorter list would be read past its end.
    const std::vector<TGuideStep> &steps = OperationGuide::Steps();
    Pc = new QTabWidget(this);
    Pc->setObjectName(QStringLiteral("Pc"));
    for (int i = 0; i < int(steps.size()); ++i) {
        auto *button = new QPushButton(steps[i].Button, this);
        // Object names count from 1 and the Tag from 0: the first button is btStep1 with Tag 0 and
        // belongs to Memo1 on page 0.
        button->setObjectName(QStringLiteral("btStep%1").arg(i + 1));
        button->setProperty("Tag", i);
        // A push button in a QDialog is an auto-default button unless told otherwise, and Enter
        // would then press a step or the close button.
        button->setAutoDefault(false);
        button->setMinimumWidth(118);
        connect(button, &QPushButton::clicked, this, &TFormOperationGuide::StepButtonClick);
        m_steps.push_back(button);

        auto *text = new QPlainTextEdit(OperationGuide::PageText(steps[i]), Pc);
        text->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        text->setReadOnly(true);
        Pc->addTab(text, steps[i].Page);
    }

    auto arrow = [this] {
        auto *a = new QLabel(QStringLiteral("=>"), this);
        a->setAlignment(Qt::AlignCenter);
        return a;
    };
    // Two rows of five steps; steps 8 and 9 stand in their group.
    auto *row1 = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            row1->addWidget(arrow());
        row1->addWidget(m_steps[i]);
    }
    row1->addStretch();
    auto *row2 = new QHBoxLayout;
    row2->addWidget(m_steps[5]);
    row2->addWidget(arrow());
    row2->addWidget(m_steps[6]);
    row2->addWidget(arrow());
    auto *GroupBox1 = new QGroupBox(QStringLiteral("若不使用会计功能,这两步可以不做"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *group = new QHBoxLayout(GroupBox1);
    group->addWidget(m_steps[7]);
    group->addWidget(arrow());
    group->addWidget(m_steps[8]);
    row2->addWidget(GroupBox1);
    row2->addWidget(arrow());
    row2->addWidget(m_steps[9]);
    row2->addStretch();

    CheckBox1 = new QCheckBox(QStringLiteral("下次进入软件时不再显示<<操作向导>>窗口"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    btClose = new QPushButton(QStringLiteral("关闭<<操作向导>>窗口"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setAutoDefault(false);
    connect(btClose, &QPushButton::clicked, this, &TFormOperationGuide::btCloseClick);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(btClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(row1);
    layout->addLayout(row2);
    layout->addWidget(Pc, 1);
    layout->addLayout(bottom);
    resize(860, 520);
    // Fixes the size just set, 860 by 520, so the layout cannot grow or shrink the dialog
    // afterwards.
    setFixedSize(size());

    showStep(0);
    CheckBox1->setChecked(OperationGuide::SkipAtStartup(*FormDM->DefaultIni));
}

// An index outside the list leaves the visible page as it is. Otherwise the pages are all hidden
// first and the wanted one is shown again, so the tab bar holds a single tab, whose short title is
// replaced by the full caption.
void TFormOperationGuide::showStep(int index)
{
    const std::vector<TGuideStep> &steps = OperationGuide::Steps();
    if (index < 0 || index >= int(steps.size()))
        return;
    for (int i = 0; i < Pc->count(); ++i)
        Pc->setTabVisible(i, false);
    Pc->setCurrentIndex(index);
    Pc->setTabText(index, OperationGuide::PageCaption(steps[index]));
    Pc->setTabVisible(index, true);
}

void TFormOperationGuide::StepButtonClick()
{
    // sender() is null when the slot is called directly instead of by a signal; nothing happens
    // then.
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        showStep(button->property("Tag").toInt());
}

void TFormOperationGuide::btCloseClick() { accept(); }

// QDialog's accept, reject, Escape and the title bar's close button all end here, so the choice is
// stored in one place. A failed write does not keep the dialog open.
void TFormOperationGuide::done(int result)
{
    try {
        OperationGuide::SetSkipAtStartup(*FormDM->DefaultIni, CheckBox1->isChecked());
    } catch (const std::exception &) {
        // a read-only program folder keeps the previous choice
    }
    QDialog::done(result);
}
