#include "forms/KQ_MainForm.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "Fingerprint.h"
#include "ReportErrors.h"
#include "forms/KQ_BCForm.h"
#include "forms/KQ_HZBForm.h"
#include "forms/KQ_MXBForm.h"
#include "forms/Keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormKQ_Main::TFormKQ_Main(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKQ_Main"));
    setWindowTitle(S("考勤管理"));
    verifyFinger = [](const QString &tpl) {
        // Without a reader set up the check could only fail: say why instead of doing nothing.
        if (tpl.size() > 9 && !BLL_2::FingerprintReaderChosen()) {
            FormDM->prompter().warn(S("还没有设置[指纹识别设备]呢！"), S("提示："));
            return false;
        }
        return BLL_2::VerifyFingerprint(tpl);
    };
    auto *main = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edTime = new QLineEdit(this);
    edTime->setObjectName(QStringLiteral("edTime"));
    edTime->setReadOnly(true);
    edTime->setFocusPolicy(Qt::NoFocus);
    form->addRow(S("签到时间："), edTime);
    cbShift = new QComboBox(this);
    cbShift->setObjectName(QStringLiteral("cbShift"));
    form->addRow(S("签到班次："), cbShift);
    auto *kinds = new QHBoxLayout;
    rbIn = new QRadioButton(S("上班签到"), this);
    rbIn->setObjectName(QStringLiteral("rbIn"));
    rbIn->setChecked(true);
    rbOut = new QRadioButton(S("下班签到"), this);
    rbOut->setObjectName(QStringLiteral("rbOut"));
    kinds->addWidget(rbIn);
    kinds->addWidget(rbOut);
    form->addRow(S("签到类型："), kinds);
    edCode = new QLineEdit(this);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setMaxLength(10);
    form->addRow(S("工    号："), edCode);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    edName->setFocusPolicy(Qt::NoFocus);
    form->addRow(S("姓    名："), edName);
    auto *marks = new QHBoxLayout;
    cbAbsent = new QCheckBox(S("旷工(F4)"), this);
    cbAbsent->setObjectName(QStringLiteral("cbAbsent"));
    cbLeave = new QCheckBox(S("请假(F5)"), this);
    cbLeave->setObjectName(QStringLiteral("cbLeave"));
    marks->addWidget(cbAbsent);
    marks->addWidget(cbLeave);
    form->addRow(QString(), marks);
    cbReason = new QComboBox(this);
    cbReason->setObjectName(QStringLiteral("cbReason"));
    cbReason->setEditable(true);
    cbReason->addItems({S("看病"), S("住院"), S("送礼"), S("家里来客人"), S("小孩过生日")});
    cbReason->setCurrentIndex(-1);
    cbReason->setEnabled(false);
    form->addRow(S("请假事由："), cbReason);
    edRemark = new QLineEdit(this);
    edRemark->setObjectName(QStringLiteral("edRemark"));
    edRemark->setMaxLength(250);
    form->addRow(S("备    注："), edRemark);
    main->addLayout(form);
    auto *buttons = new QHBoxLayout;
    const auto button = [&](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(S(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btSign, "btSign", "签到(&Q)");
    button(btRecords, "btRecords", "考勤记录");
    button(btSummary, "btSummary", "考勤汇总");
    button(btShifts, "btShifts", "班次设置");
    button(btExit, "btExit", "退    出");
    main->addLayout(buttons);

    connect(rbIn, &QRadioButton::toggled, this, &TFormKQ_Main::kindChosen);
    connect(edCode, &QLineEdit::editingFinished, this, &TFormKQ_Main::edCodeExit);
    // Both edits share the look-up, as they always did.
    connect(edRemark, &QLineEdit::editingFinished, this, &TFormKQ_Main::edCodeExit);
    // Changing either edit forgets the employee until the look-up runs again.
    const auto forget = [this] {
        edName->clear();
        m_employee.reset();
        m_lookedUp.clear();
    };
    connect(edCode, &QLineEdit::textEdited, this, forget);
    connect(edRemark, &QLineEdit::textEdited, this, forget);
    connect(cbAbsent, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbLeave->setChecked(false);
    });
    connect(cbLeave, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbAbsent->setChecked(false);
        cbReason->setEnabled(on);
        if (!on)
            cbReason->setCurrentText(QString());
    });
    connect(btSign, &QPushButton::clicked, this, &TFormKQ_Main::btSignClick);
    connect(btRecords, &QPushButton::clicked, this, [this] { TFormKQ_MXB::ShowModal(new TFormKQ_MXB, this); });
    connect(btSummary, &QPushButton::clicked, this, [this] { TFormKQ_MXB::ShowModal(new TFormKQ_HZB, this); });
    connect(btShifts, &QPushButton::clicked, this, [this] {
        {
            TFormKQ_BC dialog(this);
            dialog.exec();
        }
        loadShifts();
    });
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);

    clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &TFormKQ_Main::tick);
    tick();
    loadShifts();
    clock->start();
    edCode->setFocus();
}

void TFormKQ_Main::tick()
{
    if (m_ticking)
        return;
    m_ticking = true;
    try {
        m_now = DMForm::ServerNow();
        edTime->setText(m_now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    } catch (const Db::Error &) {
        // The clock keeps its last reading; the next tick asks again.
    }
    m_ticking = false;
}

void TFormKQ_Main::loadShifts()
{
    DMForm::ReportErrors([&] { m_shifts = Attendance::Shifts(FormDM->MainConnection); });
    cbShift->clear();
    for (const Attendance::Shift &s : m_shifts)
        cbShift->addItem(s.code + "  " + s.name + "  " + s.start + "-" + s.end, s.code);
    kindChosen();
}

void TFormKQ_Main::kindChosen()
{
    if (!m_now.isValid())
        tick();
    m_day = m_now.date().toString(QStringLiteral("yyyy-MM-dd"));
    cbShift->setCurrentIndex(Attendance::NearestShift(m_shifts, m_now, rbIn->isChecked()));
}

void TFormKQ_Main::edCodeExit()
{
    const QString text = edCode->text().trimmed();
    if (text.isEmpty() || text == m_lookedUp)
        return;
    DMForm::ReportErrors([&] { m_employee = Attendance::FindEmployee(FormDM->MainConnection, text); });
    if (!m_employee) {
        edCode->clear();
        edName->clear();
        m_lookedUp.clear();
        edCode->setFocus();
        return;
    }
    edCode->setText(m_employee->code);
    edName->setText(m_employee->name);
    m_lookedUp = m_employee->code;
}

void TFormKQ_Main::btSignClick()
{
    edCodeExit();
    Attendance::Signing s;
    s.day = m_day;
    const int shift = cbShift->currentIndex();
    if (shift >= 0 && shift < int(m_shifts.size()))
        s.shift = m_shifts[size_t(shift)];
    s.signIn = rbIn->isChecked();
    s.employee = m_employee;
    s.absent = cbAbsent->isChecked();
    s.leave = cbLeave->isChecked();
    s.reason = cbReason->currentText();
    s.remark = edRemark->text();
    s.now = m_now;
    s.clockText = edTime->text();
    Attendance::SignResult result = Attendance::SignResult::Refused;
    DMForm::ReportErrors([&] { result = Attendance::Sign(FormDM->MainConnection, s, verifyFinger); });
    if (result == Attendance::SignResult::Refused) {
        if (s.shift.code.isEmpty())
            cbShift->setFocus();
        else if (!s.employee)
            edCode->setFocus();
        else if (s.leave && s.reason.trimmed().isEmpty())
            cbReason->setFocus();
        return;
    }
    edCode->clear();
    edName->clear();
    m_employee.reset();
    m_lookedUp.clear();
    edCode->setFocus();
}

void TFormKQ_Main::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        (rbIn->isChecked() ? rbOut : rbIn)->setChecked(true);
        return;
    case Qt::Key_F2:
        cbShift->setFocus();
        return;
    case Qt::Key_F3:
        edCode->setFocus();
        return;
    case Qt::Key_F4:
        cbAbsent->setChecked(true);
        btSign->setFocus();
        return;
    case Qt::Key_F5:
        cbLeave->setChecked(true);
        cbReason->setFocus();
        return;
    case Qt::Key_F6:
        edRemark->setFocus();
        return;
    default:
        break;
    }
    if (DMForm::EnterMovesOn(this, event))
        return;
    QDialog::keyPressEvent(event);
}
