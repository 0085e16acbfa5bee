#include "forms/TFormMemberConditions.h"

#include "DataModule.h"
#include "forms/FormFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormMemberConditions::TFormMemberConditions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCX_TJ"));
    setWindowTitle(QStringLiteral("设置查询.检索.汇总条件"));
    setFont(DMForm::FormFont());
    auto *layout = new QHBoxLayout(this);
    auto *left = new QGridLayout;
    cbItem = new QComboBox(this);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    for (const MemberConditions::Item &it : m_conditions.items())
        cbItem->addItem(it.caption);
    left->addWidget(new QLabel(QStringLiteral("条件项目"), this), 0, 0);
    left->addWidget(cbItem, 0, 1);
    lbValue = new QLabel(this);
    left->addWidget(lbValue, 1, 0);
    cbChoice = new QComboBox(this);
    cbOp = new QComboBox(this);
    cbOp->addItems({QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">")});
    edValue = new QLineEdit(this);
    edValue->setObjectName(QStringLiteral("edValue"));
    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(cbChoice);
    valueRow->addWidget(cbOp);
    valueRow->addWidget(edValue);
    left->addLayout(valueRow, 1, 1);
    dtFrom = new QDateEdit(FormDM->WorkDate, this);
    dtTo = new QDateEdit(FormDM->WorkDate, this);
    for (QDateEdit *d : {dtFrom, dtTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    dates->addWidget(dtTo);
    left->addLayout(dates, 2, 1);
    layout->addLayout(left, 1);

    auto *middle = new QVBoxLayout;
    btAdd = new QPushButton(QStringLiteral("添加条件 >>"), this);
    btDelete = new QPushButton(QStringLiteral("<< 删除条件"), this);
    btClear = new QPushButton(QStringLiteral("清除(&E)"), this);
    btCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    for (QPushButton *b : {btAdd, btDelete, btClear, btCancel, btOK}) {
        b->setAutoDefault(false);
        middle->addWidget(b);
    }
    middle->addStretch();
    layout->addLayout(middle);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已定义查询.检索.汇总条件"), this));
    lvKept = new QListWidget(this);
    lvKept->setObjectName(QStringLiteral("lvKept"));
    right->addWidget(lvKept, 1);
    chkAutoSave = new QCheckBox(QStringLiteral("自动保存查询条件"), this);
    chkAutoSave->setChecked(m_conditions.autoSave());
    right->addWidget(chkAutoSave);
    layout->addLayout(right, 1);

    connect(cbItem, &QComboBox::currentIndexChanged, this, &TFormMemberConditions::showItem);
    connect(btAdd, &QPushButton::clicked, this, &TFormMemberConditions::btAddClick);
    connect(btDelete, &QPushButton::clicked, this, [this] {
        m_conditions.remove(lvKept->currentRow());
        showKept();
    });
    connect(btClear, &QPushButton::clicked, this, [this] {
        m_conditions.clear();
        showKept();
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOK, &QPushButton::clicked, this, &TFormMemberConditions::btOKClick);
    showItem();
    showKept();
    resize(720, 320);
}

void TFormMemberConditions::showItem()
{
    const int i = cbItem->currentIndex();
    const QString kind = i >= 0 ? m_conditions.items()[i].kind : QString();
    lbValue->setText(i >= 0 ? m_conditions.items()[i].caption + QStringLiteral("：") : QString());
    const bool lookup = kind.startsWith(QLatin1String("Lookup")), date = kind == QLatin1String("date");
    cbChoice->clear();
    if (lookup)
        for (const MemberConditions::Choice &c : m_conditions.choices(i))
            cbChoice->addItem(c.second, c.first);
    cbChoice->setVisible(lookup);
    cbOp->setVisible(kind == QLatin1String("numeric"));
    edValue->setVisible(!lookup && !date);
    edValue->clear();
    dtFrom->setEnabled(date);
    dtTo->setEnabled(date);
}

void TFormMemberConditions::showKept()
{
    lvKept->clear();
    for (const MemberConditions::Kept &k : m_conditions.kept())
        lvKept->addItem(k.item + QLatin1Char(' ') + k.op + QLatin1Char(' ') + k.shown);
}

void TFormMemberConditions::btAddClick()
{
    const int i = cbItem->currentIndex();
    const QString value = cbChoice->isVisible() ? cbChoice->currentData().toString() : edValue->text();
    if (m_conditions.add(i, value, cbOp->currentText(), dtFrom->date(), dtTo->date()))
        showKept();
}

void TFormMemberConditions::btOKClick()
{
    m_conditions.setAutoSave(chkAutoSave->isChecked());
    m_result = m_conditions.confirm();
    accept();
}

void TFormMemberConditions::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
