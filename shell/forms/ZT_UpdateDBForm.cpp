#include "forms/ZT_UpdateDBForm.h"

#include "ReportErrors.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormZT_UpdateDB::TFormZT_UpdateDB(TFormDM &dm, int mode, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_UpdateDB"));
    setFont(DMForm::FormFont());
    setWindowTitle(SchemaUpgrade::Caption(mode));
    auto *label = new QLabel(QStringLiteral("重要提示：升级过程中，一定不能强行中止，否则会造成数据丢失！"), this);
    label->setObjectName(QStringLiteral("Label1"));
    tbStart = new QPushButton(QStringLiteral("开始升级[&S]"), this);
    tbStart->setObjectName(QStringLiteral("tbStart"));
    tbOpen = new QPushButton(QStringLiteral("打开脚本[&O]"), this);
    tbOpen->setObjectName(QStringLiteral("tbOpen"));
    tbExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    tbExit->setObjectName(QStringLiteral("tbExit"));
    CheckBox1 = new QCheckBox(QStringLiteral("显示脚本"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Memo1 = new QPlainTextEdit(SchemaUpgrade::CarriedScript(), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(235);
    Memo1->hide();
    MemoResult = new QPlainTextEdit(this);
    MemoResult->setObjectName(QStringLiteral("MemoResult"));
    MemoResult->setReadOnly(true);
    MemoResult->setPlaceholderText(QStringLiteral("开始升级后，这里列出每行脚本的执行结果。"));
    MemoResult->setFixedHeight(160);
    MemoResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoResult->hide();

    const bool editable = SchemaUpgrade::ScriptEditable(mode, dm.SessionOperator);
    tbOpen->setEnabled(editable);
    CheckBox1->setEnabled(editable);
    Memo1->setReadOnly(!editable);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch(1);
    buttons->addWidget(tbStart);
    buttons->addWidget(tbOpen);
    buttons->addWidget(tbExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttons);
    layout->addWidget(Memo1);
    layout->addWidget(MemoResult);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(tbStart, &QPushButton::clicked, this, &TFormZT_UpdateDB::tbStartClick);
    connect(tbOpen, &QPushButton::clicked, this, &TFormZT_UpdateDB::tbOpenClick);
    connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox1, &QCheckBox::toggled, this, &TFormZT_UpdateDB::CheckBox1Click);
    new DialogKeys(this, tbExit);
}

QString TFormZT_UpdateDB::script() const { return Memo1->toPlainText(); }

QString TFormZT_UpdateDB::results() const { return MemoResult->toPlainText(); }

void TFormZT_UpdateDB::tbStartClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    SchemaUpgrade::Outcome outcome;
    DMForm::ReportErrors([&] { SchemaUpgrade::Start(m_dm, script(), &outcome); });
    MemoResult->setPlainText(SchemaUpgrade::ResultsText(outcome));
}

void TFormZT_UpdateDB::tbOpenClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择升级脚本文件"), m_dm.programFolder(),
                                                      QStringLiteral("文本文件 (*.txt)"));
    if (file.isEmpty())
        return;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        Memo1->setPlainText(QString::fromUtf8(f.readAll()));
}

void TFormZT_UpdateDB::CheckBox1Click()
{
    Memo1->setVisible(CheckBox1->isChecked());
    MemoResult->setVisible(CheckBox1->isChecked());
}
