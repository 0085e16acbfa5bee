/*
 * Asks for a disease code and name in a small fixed-size dialog and hands both texts back through
 * public members. The code box starts with the caller's value; OK copies the boxes into
 * DiseaseCode and DiseaseName before it accepts, so the caller reads them after an accepted
 * result. Neither text is checked, so both may be empty, and after Cancel the members keep what
 * they held before.
 */
#include "YB_InputDeseaseForm.h"

#include "forms/Keyboard.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFormYB_InputDesease::TFormYB_InputDesease(QWidget *owner, const QString &code) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFormYB_InputDesease"));
    setWindowTitle(QStringLiteral("请输入疾病信息"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Edit_deseaseCode = new QLineEdit(code, this);
    Edit_deseaseCode->setObjectName(QStringLiteral("Edit_deseaseCode"));
    Edit_deseaseName = new QLineEdit(this);
    Edit_deseaseName->setObjectName(QStringLiteral("Edit_deseaseName"));
    // Setting the limit also cuts a preset code that is longer than 50 characters.
    for (QLineEdit *e : {Edit_deseaseCode, Edit_deseaseName})
        e->setMaxLength(50);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    // With auto-default off, Enter in a box presses neither button and is left to keyPressEvent.
    for (QPushButton *b : {ok, cancel})
        b->setAutoDefault(false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("疾病编码："), Edit_deseaseCode);
    form->addRow(QStringLiteral("疾病名称："), Edit_deseaseName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, [this] {
        DiseaseCode = Edit_deseaseCode->text();
        DiseaseName = Edit_deseaseName->text();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormYB_InputDesease::showEvent(QShowEvent *event)
{
    // Centred on the desktop rather than over the counter window that asked.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // move() marks the position as explicitly chosen, so the base handler called afterwards
        // does not centre the dialog over its parent.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void TFormYB_InputDesease::keyPressEvent(QKeyEvent *event)
{
    if (DMForm::EnterMovesOn(this, event))
        return;
    QDialog::keyPressEvent(event);
}
