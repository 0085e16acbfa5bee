/*
 * Shows a dialog that collects a buyer's identity details and, in mode 2, purpose and temperature.
 * The constructor builds the fields, prefills them from the customer's row and connects the
 * buttons; reading an ID card can then overwrite name, address and number. Confirming runs the
 * checks one after another through a shared helper that warns and moves the focus, and the dialog
 * closes as accepted when they pass. The answers live in the widgets, so the getters serve both
 * these checks and the caller afterwards.
 */
#include "forms/XS_InputSFZHForm.h"

#include "CardReader.h"
#include "DataModule.h"
#include "IniFile.h"
#include "RowSet.h"
#include "DateTexts.h"
#include "IdentityCard.h"
#include "forms/FormFont.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kCaption = QStringLiteral("提示：");
} // namespace

TFormXS_InputSFZH::TFormXS_InputSFZH(QWidget *owner, const QString &customerCode, const QString &notice, int mode)
    : QDialog(owner), m_mode(mode)
{
    setObjectName(S("FormXS_InputSFZH"));
    setWindowTitle(QStringLiteral("购药人实名登记"));
    setFont(DMForm::FormFont());
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The length limit also cuts text set by code, so a stored address of 60 characters shows its
    // first 50.
    const auto edit = [this](const char *name, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(S(name));
        e->setMaxLength(length);
        return e;
    };
    Edit_SFZH = edit("Edit_SFZH", 18);
    Edit_XM = edit("Edit_XM", 50);
    Edit_DH = edit("Edit_DH", 50);
    Edit_DZ = edit("Edit_DZ", 50);
    // Made in the order of the rows, so Tab goes from 联系地址 to 用途 and then to 体温.
    ComboBox_YT = new QComboBox(this);
    ComboBox_YT->setObjectName(S("ComboBox_YT"));
    ComboBox_YT->addItems({QStringLiteral("自用"), QStringLiteral("备用"), QStringLiteral("代购")});
    Edit_TW = edit("Edit_TW", 50);
    form->addRow(QStringLiteral("身份证号："), Edit_SFZH);
    form->addRow(QStringLiteral("姓    名："), Edit_XM);
    form->addRow(QStringLiteral("联系电话："), Edit_DH);
    form->addRow(QStringLiteral("联系地址："), Edit_DZ);
    form->addRow(QStringLiteral("用    途："), ComboBox_YT);
    auto *temperature = new QHBoxLayout;
    temperature->addWidget(Edit_TW);
    temperature->addWidget(new QLabel(QStringLiteral("℃"), this));
    form->addRow(QStringLiteral("体    温："), temperature);
    top->addLayout(form);
    auto *test = new QGroupBox(QStringLiteral("核酸检测证明"), this);
    auto *testForm = new QFormLayout(test);
    Edit_TestName = edit("Edit_TestName", 50);
    ComboBox_Result = new QComboBox(this);
    ComboBox_Result->setObjectName(S("ComboBox_Result"));
    // The blank first entry is the initial choice, so testResult() is empty until the user picks a
    // result.
    ComboBox_Result->addItems({QString(), QStringLiteral("阴性"), QStringLiteral("阳性")});
    DateEdit_Test = new QDateEdit(this);
    DateEdit_Test->setObjectName(S("DateEdit_Test"));
    DateEdit_Test->setCalendarPopup(true);
    DateEdit_Test->setDisplayFormat(S("yyyy-MM-dd"));
    testForm->addRow(QStringLiteral("姓名："), Edit_TestName);
    testForm->addRow(QStringLiteral("结果："), ComboBox_Result);
    testForm->addRow(QStringLiteral("日期："), DateEdit_Test);
    top->addWidget(test);
    Label_Notice = new QLabel(QStringLiteral("提示信息：") + notice, this);
    Label_Notice->setObjectName(S("Label_Notice"));
    Label_Notice->setWordWrap(true);
    top->addWidget(Label_Notice);
    auto *buttons = new QHBoxLayout;
    auto *read = new QPushButton(QStringLiteral("阅读身份证(&R)"), this);
    read->setObjectName(S("btRead"));
    buttons->addWidget(read);
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(S("btOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(S("btCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(read, &QPushButton::clicked, this, &TFormXS_InputSFZH::btReadClick);
    connect(ok, &QPushButton::clicked, this, &TFormXS_InputSFZH::btOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished is not emitted by setText, so a number filled in from the database or the
    // card is checked when the user leaves the field or confirms, not at the moment it is filled.
    connect(Edit_SFZH, &QLineEdit::editingFinished, this, &TFormXS_InputSFZH::Edit_SFZHExit);

    DateEdit_Test->setDate(DMForm::ServerNow().date());
    try {
        // An unknown customer code gives a row with a count of 0 and the fields stay blank for
        // typing.
        const Db::Row c = FormDM->MainConnection.first(S("select MC,DZ,DH,SJ,SFZ from BM_WLDW where BM=?"), {customerCode});
        if (c.count() > 0) {
            Edit_XM->setText(c.text(S("MC")));
            Edit_SFZH->setText(c.text(S("SFZ")));
            // Joins both numbers with a space, and the trim drops it when one is missing: "123"
            // and "" give "123", "" and "139" give "139", both give "123 139".
            Edit_DH->setText((c.text(S("DH")) + QLatin1Char(' ') + c.text(S("SJ"))).trimmed());
            Edit_DZ->setText(c.text(S("DZ")));
            if (mode == 2)
                Edit_TestName->setText(c.text(S("MC")));
        }
    } catch (const Db::Error &e) {
        // A failed lookup is reported but does not stop the dialog; the details can still be typed
        // by hand.
        FormDM->prompter().error(e.message());
    }
    if (mode == 2)
        Edit_TW->setText(S("36"));
}

// The text getters trim, so a field holding only spaces counts as empty in btOKClick.
QString TFormXS_InputSFZH::name() const { return Edit_XM->text().trimmed(); }
QString TFormXS_InputSFZH::identityCard() const { return Edit_SFZH->text().trimmed(); }
QString TFormXS_InputSFZH::telephone() const { return Edit_DH->text().trimmed(); }
QString TFormXS_InputSFZH::address() const { return Edit_DZ->text().trimmed(); }
QString TFormXS_InputSFZH::purpose() const { return ComboBox_YT->currentText(); }
QString TFormXS_InputSFZH::temperature() const { return Edit_TW->text().trimmed(); }
QString TFormXS_InputSFZH::testName() const { return Edit_TestName->text().trimmed(); }
QString TFormXS_InputSFZH::testResult() const { return ComboBox_Result->currentText(); }
// An invalid QTime beside a valid date makes Qt use midnight, so the result carries the day with
// time 00:00.
QDateTime TFormXS_InputSFZH::testDate() const { return QDateTime(DateEdit_Test->date(), QTime()); }

// Always returns true, which lets btOKClick write "condition && refuse(...)": the warning appears
// only when the condition holds, and the whole expression then ends the check. Returning false
// would let the checks run on to accept().
bool TFormXS_InputSFZH::refuse(QWidget *focus, const QString &message)
{
    FormDM->prompter().warn(message, kCaption);
    focus->setFocus();
    return true;
}

void TFormXS_InputSFZH::Edit_SFZHExit()
{
    const QString number = identityCard();
    // An empty number passes here so the user can move through the form freely; btOKClick is where
    // it becomes required.
    if (number.isEmpty())
        return;
    QString message;
    // The outcome is taken from the message: left empty, the number is accepted; otherwise its
    // text is shown and the focus goes back to the field.
    BLL_1::CheckIdCardNumber(number, message);
    if (!message.isEmpty())
        refuse(Edit_SFZH, message);
}

// Stops at the first failure, so the user sees one warning at a time with the focus on the field
// concerned. Emptiness is tested before the number's check so that a blank number gets its own
// message. The test group is not required in either mode.
void TFormXS_InputSFZH::btOKClick()
{
    if (name().isEmpty() && refuse(Edit_XM, QStringLiteral("还没有填写[姓名]呢！")))
        return;
    if (identityCard().isEmpty() && refuse(Edit_SFZH, QStringLiteral("还没有填写[身份证号]呢！")))
        return;
    QString message;
    BLL_1::CheckIdCardNumber(identityCard(), message);
    if (!message.isEmpty() && refuse(Edit_SFZH, message))
        return;
    if (telephone().isEmpty() && refuse(Edit_DH, QStringLiteral("还没有填写[联系电话]呢！")))
        return;
    if (address().isEmpty() && refuse(Edit_DZ, QStringLiteral("还没有填写[联系地址]呢！")))
        return;
    // Mode 1 skips both fields, so an empty temperature is accepted there. In mode 2 it starts as
    // 36, and the warning appears only after the user clears it.
    if (m_mode == 2) {
        if (purpose().isEmpty() && refuse(ComboBox_YT, QStringLiteral("还没有填写[用途]呢！")))
            return;
        if (temperature().isEmpty() && refuse(Edit_TW, QStringLiteral("还没有填写[体温]呢！")))
            return;
    }
    accept();
}

void TFormXS_InputSFZH::btReadClick()
{
    // The register's reader is its own ([CFD] XH and DK); the member-card reader's settings are
    // put back after this one read.
    auto &settings = FormDM->GlobalSettings;
    const QString model = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("CFD"), S("XH")).trimmed() : QString();
    const QString port = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("CFD"), S("DK")).trimmed() : QString();
    // With no ini file the model is empty and the method ends here too, before the shared settings
    // are touched.
    if (model != QLatin1String("DKQ-116D") && model != QLatin1String("DKQ-A16D"))
        return;
    const QString savedType = settings.CardType, savedPort = settings.CardPort;
    settings.CardType = model;
    settings.CardPort = port;
    MapRowSet holder;
    // The reader gets a row set that already has a current row, row 0, which is the row read back
    // below.
    holder.setCurrentRow(holder.appendRow());
    try {
        if (model == QLatin1String("DKQ-116D"))
            CardHelper::ReadIdCardInfo116D(holder, nullptr, 2);
        else
            CardHelper::ReadIdCardInfoA16D(holder, nullptr, 2);
    } catch (const std::exception &) {
        // A reader error leaves the fields as they were.
    }
    // Has to stay after the catch, so the shared settings are restored whether the read succeeded
    // or threw.
    settings.CardType = savedType;
    settings.CardPort = savedPort;
    // A field the reader did not set gives an invalid QVariant and keeps what the form already
    // shows; a valid but empty value clears it. The telephone is not taken from the card.
    const auto put = [&holder](QLineEdit *edit, const char *field) {
        const QVariant v = holder.value(0, QLatin1String(field));
        if (v.isValid())
            edit->setText(v.toString());
    };
    put(Edit_XM, "MC");
    put(Edit_DZ, "DZ");
    put(Edit_SFZH, "SFZ");
}
