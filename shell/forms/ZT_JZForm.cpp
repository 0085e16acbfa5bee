/*
 * Leads the operator through the year end, with the work itself done by the YearEnd object
 * m_rules. The radio buttons choose between one carry-forward of everything and five single
 * sections, and rbALLClick shows the buttons that fit. The carry buttons meet in carry(), which
 * passes the text of the year box and a section to CarryForward; clearing passes the same text to
 * Clear. The backup is a window of its own, found through the registry. The steps are not locked
 * against each other here: their order is left to the operator.
 */
#include "forms/ZT_JZForm.h"

#include "ReportErrors.h"
#include "WindowRegistry.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QCoreApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the year box
    // would then press one of them and start a step.
    b->setAutoDefault(false);
    return b;
}

QLabel *note(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Builds the dialog around its own YearEnd object. The widgets come first, then the connections,
// then one call of rbALLClick to set the starting state.
TFormZT_JZ::TFormZT_JZ(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormZT_JZ"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("帐套年终结转"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Lets m_rules have events handled while it works, so the window can repaint. User input is
    // left out and stays queued, so a click cannot start a second step in the middle of the first.
    m_rules.setPump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });

    edYear = new QLineEdit(this);
    edYear->setObjectName(QStringLiteral("edYear"));
    // The upper limit leaves the following year, 9999 at most, within four digits. The validator
    // restricts typing, but an emptied box can still be read, so m_rules may be given an empty
    // text.
    edYear->setValidator(new QIntValidator(1, 9998, edYear));
    edYear->setMaxLength(4);
    edYear->setFixedWidth(80);
    edYear->setText(QString::number(YearEnd::DefaultYear(dm.WorkDate)));
    rbALL = new QRadioButton(QStringLiteral("全部结转"), this);
    rbALL->setObjectName(QStringLiteral("rbALL"));
    rbALL->setChecked(true);
    rbPart = new QRadioButton(QStringLiteral("分节结转"), this);
    rbPart->setObjectName(QStringLiteral("rbPart"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("结转数据所属年度："), this));
    top->addWidget(edYear);
    top->addSpacing(24);
    top->addWidget(rbALL);
    top->addWidget(rbPart);
    top->addStretch(1);

    btnBackup = button(this, "btnBackup", QStringLiteral("第一步：备份帐套"));
    btnCarry = button(this, "btnCarry", QStringLiteral("第二步：帐套结转"));
    btnClear = button(this, "btnClear", QStringLiteral("第三步：清理帐套"));
    btnExit = button(this, "btnExit", QStringLiteral("第四步：退    出"));
    auto *steps = new QGridLayout;
    const QString texts[] = {
        QStringLiteral("备份当前帐套，结转失败时可以用备份恢复帐套数据。"),
        QStringLiteral("将所选年度的药品库存结存、应收应付余额和会计科目余额结转到下一年度。"),
        QStringLiteral("清理所选年度的业务数据，以便开始下一年度的业务。"),
        QStringLiteral("关闭本窗口。"),
    };
    // Runs parallel to texts: button i stands beside explanation i, so both arrays must keep the
    // same order and length.
    QPushButton *stepButtons[] = {btnBackup, btnCarry, btnClear, btnExit};
    for (int i = 0; i < 4; ++i) {
        stepButtons[i]->setMinimumWidth(150);
        steps->addWidget(stepButtons[i], i, 0);
        steps->addWidget(note(this, texts[i]), i, 1);
    }

    PanelSections = new QGroupBox(QStringLiteral("分节结转"), this);
    PanelSections->setObjectName(QStringLiteral("PanelSections"));
    auto *sections = new QHBoxLayout(PanelSections);
    m_sections = new QButtonGroup(this);
    const char *captions[] = {"库存结存", "科目余额结转", "应收应付结转", "往来余额结转", "重置会计期间"};
    for (int i = 0; i < 5; ++i) {
        // Array index, object name and group id are shifted by one: index 0 is btnSection1 with id
        // 1. The name is built in a temporary that lives until the call returns, and button()
        // copies it.
        btnSection[i] = button(PanelSections, QStringLiteral("btnSection%1").arg(i + 1).toLatin1().constData(),
                               QString::fromUtf8(captions[i]));
        // In the group, which is exclusive, the button pressed last stays down and shows which
        // section was chosen.
        btnSection[i]->setCheckable(true);
        m_sections->addButton(btnSection[i], i + 1);
        sections->addWidget(btnSection[i]);
    }

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(steps);
    main->addWidget(PanelSections);
    main->addStretch(1);

    connect(rbALL, &QRadioButton::clicked, this, &TFormZT_JZ::rbALLClick);
    connect(rbPart, &QRadioButton::clicked, this, &TFormZT_JZ::rbALLClick);
    connect(btnBackup, &QPushButton::clicked, this, &TFormZT_JZ::btnBackupClick);
    connect(btnCarry, &QPushButton::clicked, this, &TFormZT_JZ::btnCarryClick);
    connect(btnSection[0], &QPushButton::clicked, this, &TFormZT_JZ::btnSection1Click);
    connect(btnSection[1], &QPushButton::clicked, this, &TFormZT_JZ::btnSection2Click);
    connect(btnSection[2], &QPushButton::clicked, this, &TFormZT_JZ::btnSection3Click);
    connect(btnSection[3], &QPushButton::clicked, this, &TFormZT_JZ::btnSection4Click);
    connect(btnSection[4], &QPushButton::clicked, this, &TFormZT_JZ::btnSection5Click);
    connect(btnClear, &QPushButton::clicked, this, &TFormZT_JZ::btnClearClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // No radio button has been clicked yet, so the state for rbALL is set by hand; otherwise the
    // section panel would show although everything is to be carried.
    rbALLClick();
    new DialogKeys(this, btnExit);
    resize(560, 300);
}

// Serves both radio buttons and reads the state from rbALL alone, since exactly one of the two is
// checked. With rbALL the carry button is enabled and the sections are hidden; with rbPart it is
// the other way round.
void TFormZT_JZ::rbALLClick()
{
    const bool all = rbALL->isChecked();
    btnCarry->setEnabled(all);
    PanelSections->setVisible(!all);
    if (all) {
        // Ticking 全部结转 again lets go of the section chosen.
        m_sections->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so the group is set
        // non-exclusive around this loop and exclusive again after it.
        for (QPushButton *b : btnSection)
            b->setChecked(false);
        m_sections->setExclusive(true);
    }
}

// Runs the window registered as XT_Backup. If no such entry is found, the button does nothing.
void TFormZT_JZ::btnBackupClick()
{
    DMForm::ReportErrors([this] {
        if (const TWindowEntry *backup = WindowRegistry::instance().find(QStringLiteral("XT_Backup")))
            backup->Run(this);
    });
}

// The common path of the six carry buttons. The year goes over as text, unconverted, so judging it
// is up to CarryForward.
void TFormZT_JZ::carry(YearEnd::Section section)
{
    DMForm::ReportErrors([&] { m_rules.CarryForward(edYear->text(), section); });
}

// The handlers differ in the section alone. Their numbers follow the captions array in the
// constructor, so a change of order there has to be repeated here.
void TFormZT_JZ::btnCarryClick() { carry(YearEnd::Section::All); }
void TFormZT_JZ::btnSection1Click() { carry(YearEnd::Section::Stock); }
void TFormZT_JZ::btnSection2Click() { carry(YearEnd::Section::AccountBalances); }
void TFormZT_JZ::btnSection3Click() { carry(YearEnd::Section::OpenItems); }
void TFormZT_JZ::btnSection4Click() { carry(YearEnd::Section::MemberTotals); }
void TFormZT_JZ::btnSection5Click() { carry(YearEnd::Section::Period); }

// Clears by the year in the box at this moment, which need not be the year carried before.
void TFormZT_JZ::btnClearClick()
{
    DMForm::ReportErrors([this] { m_rules.Clear(edYear->text()); });
}
