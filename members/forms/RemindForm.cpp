/*
 * Builds the reminder dialog and fills its counts from the StartupReminders queries. The
 * constructor lays out six rows driven by kRows, takes the day spans from the ini settings and
 * schedules a first btRefreshClick; later ones come from the refresh button. A refresh reads
 * department and spans from the widgets, so an edit counts from the next refresh on. The
 * destructor writes settings back. Index i ties a kRows entry to Edit_Days[i], Edit_Count[i] and
 * btDetails[i], so their order must stay the same.
 */
#include "forms/RemindForm.h"

#include "CallBackThread.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "IniFile.h"
#include "ReportErrors.h"
#include "StartupReminders.h"
#include "forms/FormFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace StartupReminders;

namespace {

// Label before the day field, label after it, button caption, and the menu item the button opens.
// The first three hold Chinese text and need fromUtf8; the item codes are ASCII, so QLatin1String
// is enough.
struct RowText {
    const char *before, *after, *button, *item;
};
const RowText kRows[6] = {
    {"未来：", "天，即将过期的药品有：", "查看详情[&Y]", "KC_XQBJ"},
    {"未来：", "天，证件到期的企业有：", "查看详情[&Z]", "GSP_ZJGQTX_QY"},
    {"未来：", "天，证件到期的部门有：", "查看详情[&B]", "GSP_ZJGQTX_BM"},
    {"未来：", "天，要过生日的顾客有：", "查看详情[&S]", "FZ_HY"},
    {"过去：", "天，在库滞销的药品有：", "查看详情[&X]", "XS_ZX"},
    {"过去：", "天，未结清款的顾客有：", "查看详情[&Q]", "CX_WJQDJQC"},
};

} // namespace

TFormRemind::TFormRemind(QWidget *owner, std::function<void(const QString &)> openItem)
    : QDialog(owner), m_openItem(std::move(openItem))
{
    setObjectName(QStringLiteral("FormRemind"));
    setWindowTitle(QStringLiteral("提醒事项"));
    setFont(DMForm::FormFont());
    ComboBox_BM = new QComboBox(this);
    DMForm::ReportErrors([&] {
        RowSetModel departments;
        DMForm::OpenDepartments(departments, false, true, QStringLiteral("ALL"));
        for (int r = 0; r < departments.rowCount(); ++r) {
            const QString code = departments.value(r, "BM").toString();
            // The row coded % shows its name alone, the others code and name. The code itself goes
            // into the item data, which btRefreshClick passes to the queries.
            ComboBox_BM->addItem(code == QLatin1String("%") ? departments.value(r, "MC").toString()
                                                            : code + QLatin1Char(' ') + departments.value(r, "MC").toString().trimmed(),
                                 code);
        }
    });
    // findData gives -1 if the list has no % row; nothing is selected then, and btRefreshClick
    // falls back to %.
    ComboBox_BM->setCurrentIndex(ComboBox_BM->findData(QStringLiteral("%")));

    const Settings s = Settings::read(*FormDM->DefaultIni);
    m_slowQuantity = s.slowQuantity;
    // The sixth value is a filler: the last row's field shows a result, the age from
    // UnsettledSales, so it starts empty and is read-only.
    const int days[6] = {s.stockDays, s.partnerDays, s.departmentDays, s.birthdayDays, s.slowDays, 0};
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("部门："), this), 0, 0);
    grid->addWidget(ComboBox_BM, 0, 1, 1, 4);
    for (int i = 0; i < 6; ++i) {
        Edit_Days[i] = new QLineEdit(i < 5 ? QString::number(days[i]) : QString(), this);
        Edit_Days[i]->setReadOnly(i == 5);
        Edit_Count[i] = new QLineEdit(this);
        Edit_Count[i]->setReadOnly(true);
        for (QLineEdit *e : {Edit_Days[i], Edit_Count[i]})
            e->setAlignment(Qt::AlignCenter);
        btDetails[i] = new QPushButton(QString::fromUtf8(kRows[i].button), this);
        const QString item = QLatin1String(kRows[i].item);
        connect(btDetails[i], &QPushButton::clicked, this, [this, item] {
            // The dialog goes away before the menu item opens its window. close only hides it
            // here, so m_openItem can still be called.
            close();
            if (m_openItem)
                m_openItem(item);
        });
        // Grid row 0 holds the department box, so entry i sits in row i + 1.
        const int row = i + 1;
        grid->addWidget(new QLabel(QString::fromUtf8(kRows[i].before), this), row, 0);
        grid->addWidget(Edit_Days[i], row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(kRows[i].after), this), row, 2);
        grid->addWidget(Edit_Count[i], row, 3);
        auto *tail = new QHBoxLayout;
        tail->addWidget(new QLabel(QStringLiteral("个"), this));
        if (i == 4)
            tail->addWidget(new QLabel(QStringLiteral("( 销量 <= ") + QString::number(m_slowQuantity) + QStringLiteral(" )"), this));
        if (i == 5) {
            Edit_Total = new QLineEdit(this);
            Edit_Total->setReadOnly(true);
            Edit_Total->setAlignment(Qt::AlignCenter);
            tail->addWidget(new QLabel(QStringLiteral("欠款合计："), this));
            tail->addWidget(Edit_Total);
        }
        grid->addLayout(tail, row, 4);
        grid->addWidget(btDetails[i], row, 5);
    }
    CheckBox_NoShow = new QCheckBox(QStringLiteral("下次进入软件时不再提醒"), this);
    CheckBox_NoShow->setChecked(!s.show);
    btRefresh = new QPushButton(QStringLiteral("刷新[&R]"), this);
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    connect(btRefresh, &QPushButton::clicked, this, &TFormRemind::btRefreshClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::close);
    StatusBar1 = new QStatusBar(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox_NoShow);
    buttons->addStretch();
    buttons->addWidget(btRefresh);
    buttons->addWidget(btExit);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    main->addWidget(StatusBar1);

    // The window paints first; the counting runs half a second later, unless it was closed.
    QPointer<TFormRemind> self(this);
    BLL_1::StartCallBackThread(500, [self](QObject *) {
        if (self)
            self->btRefreshClick();
    });
}

TFormRemind::~TFormRemind()
{
    // Read afresh so that settings not edited here keep their stored values. Only the show flag
    // and the spans of rows 0 and 4 are taken from the widgets; the spans typed in rows 1 to 3
    // last as long as the dialog.
    Settings s = Settings::read(*FormDM->DefaultIni);
    // The box says "do not remind" and the setting says "show", hence the negation here and in the
    // constructor.
    s.show = !CheckBox_NoShow->isChecked();
    s.stockDays = DaysOf(Edit_Days[0]->text());
    s.slowDays = DaysOf(Edit_Days[4]->text());
    s.write(*FormDM->DefaultIni);
}

void TFormRemind::btRefreshClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restoring in a destructor resets the wait cursor on a normal return as well as when an
    // exception passes through.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString dept = ComboBox_BM->currentIndex() >= 0 ? ComboBox_BM->currentData().toString() : QStringLiteral("%");
    const QDate today = QDate::currentDate();
    // The counts run one after another in the calling thread, so the status line would not repaint
    // without processEvents. User input stays excluded, so a click on the refresh button cannot
    // start a second refresh inside this one.
    auto step = [this](const QString &status) {
        StatusBar1->showMessage(status);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // A database error ends the refresh at that count.
    DMForm::ReportErrors([&] {
        step(QStringLiteral("正在检索即将过期的药品 ..."));
        Edit_Count[0]->setText(QString::number(ExpiringDrugs(dept, today, DaysOf(Edit_Days[0]->text()))));
        step(QStringLiteral("正在检索证件到期的企业 ..."));
        Edit_Count[1]->setText(QString::number(PartnerCertificates(today, DaysOf(Edit_Days[1]->text()))));
        step(QStringLiteral("正在检索证件到期的部门 ..."));
        Edit_Count[2]->setText(QString::number(DepartmentCertificates(today, DaysOf(Edit_Days[2]->text()))));
        step(QStringLiteral("正在检索要过生日的顾客 ..."));
        Edit_Count[3]->setText(QString::number(Birthdays(today, DaysOf(Edit_Days[3]->text()))));
        step(QStringLiteral("正在检索未结清款的顾客 ..."));
        // This count works from WorkDate, while the other five use the system date.
        const Unsettled u = UnsettledSales(dept, FormDM->WorkDate);
        if (u.found) {
            Edit_Days[5]->setText(QString::number(u.age));
            Edit_Count[5]->setText(QString::number(u.count));
            Edit_Total->setText(QString::number(u.total, 'f', 2));
        }
        // Uses the limit read in the constructor, the same one the row's label shows, so label and
        // count agree even if the ini changes meanwhile.
        Edit_Count[4]->setText(
            QString::number(SlowMovingDrugs(dept, today, DaysOf(Edit_Days[4]->text()), m_slowQuantity)));
        step(QStringLiteral("检索完成！"));
    });
}
