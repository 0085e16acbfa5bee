/*
 * Builds the closing dialog and runs its two actions. The constructor enables both buttons only
 * when GlobalSettings.QYBJ is set and looks up the profit account once. Closing and undoing then
 * follow the same path: the right is checked, the clerk is asked, PeriodClosing does the work
 * under a wait cursor, and reloadPeriod reads the resulting month back. The month comes from the
 * process-wide GlobalSettings through current(), so those values have to be refreshed after a
 * successful run before the dialog can act again. The date, year and month fields are for display;
 * the closing takes only the word and the summary from the controls.
 */
#include "forms/ZW_JZForm.h"

#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "forms/DisabledReason.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormZW_JZ::TFormZW_JZ(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFormZW_JZ"));
    setWindowTitle(S("月末结转损益"));
    setFont(DMForm::FormFont());

    auto *note = new QPlainTextEdit(this);
    note->setObjectName(QStringLiteral("Memo1"));
    note->setReadOnly(true);
    note->setPlainText(S("操作说明：\n"
                         "1、本模块用于结转损益类科目，并自动生成结转损益凭证。\n"
                         "2、期末时，将损益类科目的余额结转到“本年利润”科目，以反映本期的利润或亏损。\n"
                         "3、结转前应审核所有凭证，否则结转结果可能不正确。\n"
                         "4、结转后账务进入下一会计期间，已结转期间不能再录入凭证，其记录也不能再修改。"));
    note->setFixedWidth(220);
    note->setFocusPolicy(Qt::NoFocus); // the clerk starts on the voucher word

    auto *group = new QGroupBox(S("新生成结转损益凭证信息"), this);
    auto *grid = new QGridLayout(group);
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // A word outside the list can be typed, and the box can also be emptied, which is why
    // BitBtn1Click tests it for blanks.
    ComboBox1->setEditable(true);
    ComboBox1->addItems({S("记"), S("收"), S("付"), S("转")});
    ComboBox1->setCurrentIndex(0);
    Edit_ZY = new QLineEdit(S("结转损益"), group);
    Edit_ZY->setObjectName(QStringLiteral("Edit_ZY"));
    DateTimePicker1 = new QDateEdit(group);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Shown, not chosen: the closing request carries the month of current() and no date from here.
    DateTimePicker1->setEnabled(false);
    Edit_ND = new QLineEdit(group);
    Edit_ND->setObjectName(QStringLiteral("Edit_ND"));
    Edit_ND->setReadOnly(true);
    Edit_YF = new QLineEdit(group);
    Edit_YF->setObjectName(QStringLiteral("Edit_YF"));
    Edit_YF->setReadOnly(true);
    const std::pair<const char *, QWidget *> rows[] = {{"凭 证 字：", ComboBox1},
                                                       {"摘    要：", Edit_ZY},
                                                       {"结转日期：", DateTimePicker1},
                                                       {"会计年度：", Edit_ND},
                                                       {"会计期间：", Edit_YF}};
    int r = 0;
    for (const auto &[label, control] : rows) {
        auto *l = new QLabel(S(label), group);
        l->setBuddy(control);
        grid->addWidget(l, r, 0);
        grid->addWidget(control, r++, 1);
    }

    BitBtn1 = new QPushButton(S("开始结转本期损益"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(S("取消上期损益结转"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Before go-live both buttons are disabled; the clerk is told why, beside them and on them.
    lbNotLive = new QLabel(S("账套未启用"), this);
    lbNotLive->setObjectName(QStringLiteral("lbNotLive"));
    auto *right = new QVBoxLayout;
    right->addWidget(group);
    right->addStretch();
    right->addWidget(lbNotLive);
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn2);
    auto *top = new QHBoxLayout(this);
    top->addWidget(note);
    top->addLayout(right);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormZW_JZ::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormZW_JZ::BitBtn2Click);

    // Read once, at construction: the state of the buttons does not follow a later change of the
    // flag while the dialog stays open.
    const bool live = FormDM->GlobalSettings.QYBJ;
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        DMForm::SetDisabledReason(b, lbNotLive->text());
        b->setEnabled(live);
    }
    lbNotLive->setVisible(!live);
    // A failed lookup is reported and leaves m_profitAccount empty. The dialog still opens:
    // BitBtn1Click then refuses to close the month, while undoing does not need the account.
    try {
        m_profitAccount = PeriodClosing::ProfitAccountCode(FormDM->MainConnection);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    ShowMsg();
    GetRQ(true);
    // The layout's size hint decides the size of the window, so the clerk cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Read anew on each call rather than kept in the dialog, so the next action works on the new month
// as soon as reloadPeriod has stored it.
PeriodClosing::Month TFormZW_JZ::current() const
{
    return {FormDM->GlobalSettings.QYND, FormDM->GlobalSettings.DQYF};
}

// Replaces the summary as well as year and month, so a summary typed by the clerk gives way to the
// default of the new month after each reload. Before go-live nothing is touched: the summary keeps
// the constructor's text and the other two fields stay empty.
void TFormZW_JZ::ShowMsg()
{
    if (!FormDM->GlobalSettings.QYBJ)
        return;
    Edit_ZY->setText(PeriodClosing::DefaultSummary(current().month));
    Edit_ND->setText(QString::number(current().year));
    Edit_YF->setText(QString::number(current().month));
}

// A period that is not a real month, such as month 0 or 13 or year 0, ends here and leaves
// m_first, m_last and the picker as they were.
void TFormZW_JZ::GetRQ(bool picker)
{
    const PeriodClosing::Month m = current();
    if (m.month < 1 || m.month > 12 || m.year <= 0)
        return;
    m_first = m.first();
    m_last = m.last();
    if (picker)
        DateTimePicker1->setDate(m_last);
}

// Closing and undoing change the period in the database, so the copies in GlobalSettings are stale
// until this has run. All three values are stored before ShowMsg and GetRQ, because both read the
// month through current(). Database errors are not caught here; both callers wrap the call in
// ReportErrors.
void TFormZW_JZ::reloadPeriod()
{
    const Db::Row row = FormDM->MainConnection.first(QStringLiteral("select QYND,DQYF,QYYF from GG_XTBL"));
    FormDM->GlobalSettings.QYND = row.integer(QStringLiteral("QYND"));
    FormDM->GlobalSettings.DQYF = row.integer(QStringLiteral("DQYF"));
    FormDM->GlobalSettings.QYYF = row.integer(QStringLiteral("QYYF"));
    ShowMsg();
    GetRQ(true);
}

void TFormZW_JZ::BitBtn1Click()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("JZSY")))
        return;
    Prompter &p = FormDM->prompter();
    if (ComboBox1->currentText().trimmed().isEmpty()) {
        p.warn(S("还没有填写[凭证字]呢！"), S("提示："));
        ComboBox1->setFocus();
        return;
    }
    if (Edit_ZY->text().trimmed().isEmpty()) {
        p.warn(S("还没有填写[摘要]呢！"), S("提示："));
        Edit_ZY->setFocus();
        return;
    }
    if (m_profitAccount.isEmpty()) {
        p.warn(S("还没有设置[本年利润]科目！"), S("提示："));
        return;
    }
    // Asked last, when the word, summary and profit account are known to be present, so a yes
    // leads straight to the closing.
    if (!p.askYesNo(S("您确信要结转本期损益吗?")))
        return;
    PeriodClosing::Request request;
    request.month = current();
    request.word = ComboBox1->currentText().trimmed();
    request.summary = Edit_ZY->text().trimmed();
    request.operatorCode = FormDM->SessionOperator.Code;
    request.operatorName = FormDM->SessionOperator.Name;
    request.profitAccount = m_profitAccount;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PeriodClosing::Close(FormDM->MainConnection, request);
    } catch (const Db::Error &e) {
        // Override cursors stack in Qt, so each path out of this method has to restore exactly
        // once. It happens before the message, which would otherwise be shown under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
        p.warn(S("结转损益失败！原因：") + e.message());
        return;
    }
    // Committed: reading the new month back is no part of the closing's outcome.
    DMForm::ReportErrors([&] { reloadPeriod(); });
    QApplication::restoreOverrideCursor();
    p.inform(S("结转损益成功！"));
}

void TFormZW_JZ::BitBtn2Click()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("JZSY")))
        return;
    Prompter &p = FormDM->prompter();
    if (!p.askYesNo(S("您确信要取消上期结转损益吗?")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Undo is given the current month, not the closed one: with month 5 current, the argument
        // is 5 and the closing to take back is that of month 4.
        PeriodClosing::Undo(FormDM->MainConnection, current());
    } catch (const Db::Error &e) {
        QApplication::restoreOverrideCursor();
        p.warn(S("取消上期损益结转失败！原因：") + e.message());
        return;
    }
    DMForm::ReportErrors([&] { reloadPeriod(); });
    QApplication::restoreOverrideCursor();
    p.inform(S("取消上期损益结转成功！"));
}

void TFormZW_JZ::keyPressEvent(QKeyEvent *event)
{
    // When EnterMovesOn has used the key, the base class must not see it: QDialog answers Enter by
    // clicking its default push button, which here could start a closing. Other keys, Esc among
    // them, keep their usual effect.
    if (!DMForm::EnterMovesOn(this, event))
        QDialog::keyPressEvent(event);
}
