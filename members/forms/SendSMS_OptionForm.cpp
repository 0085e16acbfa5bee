#include "forms/SendSMS_OptionForm.h"

#include "DataModule.h"
#include "IniFile.h"
#include "Sms.h"
#include "forms/Keyboard.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
const QString kSection = QStringLiteral("SMS");

QButtonGroup *radioGroup(QWidget *owner, QBoxLayout *layout, const QStringList &items, int checked)
{
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], owner);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    if (QAbstractButton *b = group->button(checked))
        b->setChecked(true);
    else if (QAbstractButton *first = group->button(0))
        first->setChecked(true);
    return group;
}

} // namespace

TFormSendSMS_Option::TFormSendSMS_Option(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("TFormSendSMS_Option"));
    setWindowTitle(S("短信帐户设置"));
    IniFile *ini = FormDM->DefaultIni.get();
    const auto read = [ini](const char *key) { return ini ? ini->ReadString(kSection, S(key)) : QString(); };
    const auto readInt = [ini](const char *key) { return ini ? ini->ReadInteger(kSection, S(key), 0) : 0; };

    auto *layout = new QVBoxLayout(this);
    auto *account = new QFormLayout;
    UserIdEdit = new QLineEdit(read("UserId"), this);
    UserIdEdit->setObjectName(S("UserIdEdit"));
    UserNameEdit = new QLineEdit(read("UserName"), this);
    UserNameEdit->setObjectName(S("UserNameEdit"));
    PwdMsk = new QLineEdit(SMS::ReadPassword(read("Pwd")), this);
    PwdMsk->setObjectName(S("PwdMsk"));
    PwdMsk->setEchoMode(QLineEdit::Password);
    account->addRow(S("企业ID号："), UserIdEdit);
    account->addRow(S("账号："), UserNameEdit);
    account->addRow(S("密码："), PwdMsk);
    layout->addLayout(account);

    auto *provider = new QGroupBox(S("供应商"), this);
    auto *providerRow = new QHBoxLayout(provider);
    rbProviderType = radioGroup(provider, providerRow, {S("A类"), S("B类")}, readInt("ProviderType"));
    layout->addWidget(provider);

    const QStringList ways{S("从不发送"), S("直接发送"), S("确认后发送")};
    auto *templates = new QHBoxLayout;
    const auto templateBox = [&](const char *title, const char *name, const QString &text, const QString &fallback, int way,
                                 QButtonGroup *&group) {
        auto *box = new QGroupBox(S(title), this);
        auto *v = new QVBoxLayout(box);
        auto *edit = new QPlainTextEdit(text.isEmpty() ? fallback : text, box);
        edit->setObjectName(S(name));
        edit->installEventFilter(this);
        v->addWidget(edit);
        auto *wayBox = new QGroupBox(S("发送方式"), box);
        auto *wayRow = new QHBoxLayout(wayBox);
        group = radioGroup(wayBox, wayRow, ways, way);
        v->addWidget(wayBox);
        templates->addWidget(box);
        return edit;
    };
    RichEdit1 = templateBox("充值短信模版", "RichEdit1", read("Content1"), SMS::DefaultTopUpTemplate(), readInt("SendWay1"), rbSendWay1);
    RichEdit2 = templateBox("消费短信模版", "RichEdit2", read("Content2"), SMS::DefaultPurchaseTemplate(), readInt("SendWay2"), rbSendWay2);
    auto *list = new QVBoxLayout;
    list->addWidget(new QLabel(S("插入模版变量(双击)"), this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(S("ListBox1"));
    ListBox1->addItems(SMS::Placeholders());
    list->addWidget(ListBox1);
    templates->addLayout(list);
    layout->addLayout(templates);
    m_target = RichEdit1;
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (m_target && item)
            m_target->insertPlainText(item->text().trimmed());
    });

    auto *notice = new QTextBrowser(this);
    notice->setObjectName(S("Memo1"));
    notice->setPlainText(S("短信发送须知：\n"
                           "1.短信内容请以“尊敬的会员：”或“尊敬的客户：”开头，以签名“【您公司的简称】”结尾；\n"
                           "2.为避免敏感词导致发送失败，请先发送到自己的手机测试；\n"
                           "3.只能发送会员关怀、促销通知、业务提醒等内容；\n"
                           "4.未能送达或内容违法的短信，责任由发送方承担。"));
    notice->setMaximumHeight(90);
    layout->addWidget(notice);
    auto *exit = new QPushButton(S("退出[&E]"), this);
    exit->setObjectName(S("btExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(exit, 0, Qt::AlignRight);
    setFixedSize(sizeHint().expandedTo(QSize(760, 520)));
}

bool TFormSendSMS_Option::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == RichEdit1 || watched == RichEdit2))
        m_target = static_cast<QPlainTextEdit *>(watched);
    return QDialog::eventFilter(watched, event);
}

void TFormSendSMS_Option::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit *>(focusWidget())) {
        QChar key = QLatin1Char('\r');
        DMForm::EnterAsTab(this, focusWidget(), key, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormSendSMS_Option::save()
{
    IniFile *ini = FormDM->DefaultIni.get();
    if (!ini)
        return;
    ini->WriteString(kSection, S("UserId"), UserIdEdit->text());
    ini->WriteString(kSection, S("UserName"), UserNameEdit->text());
    ini->WriteString(kSection, S("Pwd"), SMS::StorePassword(PwdMsk->text()));
    ini->WriteInteger(kSection, S("ProviderType"), qMax(0, rbProviderType->checkedId()));
    ini->WriteString(kSection, S("Content1"), RichEdit1->toPlainText().trimmed());
    ini->WriteString(kSection, S("Content2"), RichEdit2->toPlainText().trimmed());
    ini->WriteInteger(kSection, S("SendWay1"), qMax(0, rbSendWay1->checkedId()));
    ini->WriteInteger(kSection, S("SendWay2"), qMax(0, rbSendWay2->checkedId()));
}

void TFormSendSMS_Option::done(int result)
{
    // Closing in any way keeps what was entered.
    if (!m_saved) {
        m_saved = true;
        save();
    }
    QDialog::done(result);
}
