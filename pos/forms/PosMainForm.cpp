#include "forms/PosMainForm.h"

#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "PosLauncher.h"
#include "PosShutdown.h"
#include "Rights.h"
#include "ShiftHandover.h"
#include "WindowRegistry.h"
#include "forms/FormFont.h"
#include "forms/HY_POSForm.h"
#include "forms/SetupPosCSForm.h"
#include "forms/ShiftHandoverForms.h"
#include "forms/XS_THD_POSForm.h"
#include "forms/XS_XSD_POSForm.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
// The registry items the launcher opens through the windows of other modules.
const QString kChangePass = QStringLiteral("XT_ChangePass");
const QString kChangeZT = QStringLiteral("XT_ChangeZT");
const QString kLockScreen = QStringLiteral("XT_LockScreen");
} // namespace

TFormPosMain::TFormPosMain(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormPosMain"));
    setFont(DMForm::FormFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Stands in for the stretched background picture.
    setStyleSheet(QStringLiteral("TFormPosMain { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #e8f1fb, stop:1 #b9d3ee); }"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(24, 18, 24, 12);
    outer->addLayout(layout);
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        m_labels[i] = label;
    }
    layout->addSpacing(12);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    const auto &functions = PosLauncher::Functions();
    for (size_t i = 0; i < functions.size(); ++i) {
        const PosLauncher::Function &f = functions[i];
        auto *b = new QPushButton(f.caption, this);
        b->setObjectName(QStringLiteral("BitBtn%1").arg(f.key));
        b->setMinimumSize(180, 44);
        b->setAutoDefault(false);
        QFont font = b->font();
        font.setPointSize(font.pointSize() + 3);
        b->setFont(font);
        b->installEventFilter(this);
        grid->addWidget(b, int(i) % 5, int(i) / 5);
        m_buttons[f.key] = b;
        const int key = f.key;
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
    }
    layout->addLayout(grid);
    layout->addSpacing(16);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MXB_DJ = PopupMenu1->addAction(S("单据明细表(&D)"), this, &TFormPosMain::MXB_DJClick);
    MXB_DJ->setObjectName(QStringLiteral("MXB_DJ"));
    MXB_SP = PopupMenu1->addAction(S("药品明细表(&S)"), this, &TFormPosMain::MXB_SPClick);
    MXB_SP->setObjectName(QStringLiteral("MXB_SP"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        StatusBar1->addWidget(panel, i == 3 ? 1 : 0);
        m_panels[i] = panel;
    }
    outer->addWidget(StatusBar1);

    // The store exchange is a window of its own module; without it the button stays disabled.
    m_buttons[7]->setEnabled(WindowRegistry::instance().contains(PosLauncher::kStoreExchange));

    // FormCreate
    setWindowTitle(PosLauncher::Caption());
    RefreshStatusInfo();
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFormPosMain::CheckPosRight(const QString &rightCode, const QString &functionName)
{
    return DMForm::LacksPosRight(rightCode, functionName);
}

void TFormPosMain::RefreshStatusInfo()
{
    const PosLauncher::StatusInfo info = PosLauncher::RefreshStatusInfo(m_dm);
    for (int i = 0; i < 4; ++i) {
        m_labels[i]->setText(info.labels.value(i));
        m_labels[i]->setVisible(!info.labels.value(i).isEmpty());
    }
    m_panels[0]->setText(info.accountSet);
    m_panels[1]->setText(info.operatorName);
    m_panels[2]->setText(info.computer);
    m_panels[3]->setText(info.birthdays);
}

bool TFormPosMain::refused(int digit)
{
    const PosLauncher::Function *f = PosLauncher::FunctionOf(digit);
    return f && !f->rightCode.isEmpty() && CheckPosRight(f->rightCode, f->functionName);
}

void TFormPosMain::press(int digit)
{
    QPushButton *b = m_buttons.at(digit);
    if (!b->isEnabled())
        return;
    switch (digit) {
    case 0: BitBtn0Click(); break;
    case 1: BitBtn1Click(); break;
    case 2: BitBtn2Click(); break;
    case 3: BitBtn3Click(); break;
    case 4: BitBtn4Click(); break;
    case 5: BitBtn5Click(); break;
    case 6: BitBtn6Click(); break;
    case 7: BitBtn7Click(); break;
    case 8: BitBtn8Click(); break;
    case 9: BitBtn9Click(); break;
    default: break;
    }
}

int TFormPosMain::runRegistered(const QString &item)
{
    const TWindowEntry *e = WindowRegistry::instance().find(item);
    if (!e || e->Kind != TWindowKind::Modal || !e->Run)
        return -1;
    return e->Run(this);
}

void TFormPosMain::BitBtn0Click() { close(); }

void TFormPosMain::BitBtn1Click()
{
    if (refused(1))
        return;
    TFormXS_XSD_POS counter(this);
    counter.exec();
}

void TFormPosMain::BitBtn2Click()
{
    if (refused(2))
        return;
    TFormXS_THD_POS screen(this);
    screen.exec();
}

void TFormPosMain::BitBtn3Click()
{
    if (refused(3))
        return;
    TFormXS_JBD handover(this, ShiftHandoverPlace::Counter);
    if (handover.exec() == QDialog::Accepted)
        m_panels[0]->setText(PosLauncher::CashierPanel(m_dm));
}

void TFormPosMain::BitBtn4Click()
{
    if (refused(4))
        return;
    PopupMenu1->exec(QCursor::pos());
}

void TFormPosMain::MXB_DJClick()
{
    TFormXS202 bills(this);
    bills.exec();
}

void TFormPosMain::MXB_SPClick()
{
    TFormXS203 drugs(this);
    drugs.exec();
}

void TFormPosMain::BitBtn5Click()
{
    if (refused(5))
        return;
    TFormHY_POS members(this);
    members.exec();
}

void TFormPosMain::BitBtn6Click()
{
    if (refused(6))
        return;
    runRegistered(kChangePass);
}

void TFormPosMain::BitBtn7Click()
{
    if (refused(7) || PosLauncher::StoreExchangeRefused(m_dm))
        return;
    runRegistered(PosLauncher::kStoreExchange);
}

void TFormPosMain::BitBtn8Click()
{
    switch (runRegistered(kChangeZT)) {
    case 2:
        DMForm::LoadGlobalSettings();
        RefreshStatusInfo();
        break;
    case 1:
        // A failed login in the dialog may have left no connection.
        close();
        break;
    default:
        break;
    }
}

void TFormPosMain::BitBtn9Click()
{
    if (refused(9))
        return;
    {
        TFormSetupPosCS setup(m_dm, this);
        setup.exec();
    }
    DMForm::CreateInsuranceModule();
}

bool TFormPosMain::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return true;
    }
    if (key == Qt::Key_L && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        runRegistered(kLockScreen);
        return true;
    }
    // The digits of the main keyboard and of the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && mods == Qt::NoModifier) {
        press(key - Qt::Key_0);
        return true;
    }
    return false;
}

bool TFormPosMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormPosMain::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event))
        QDialog::keyPressEvent(event);
}

void TFormPosMain::done(int result)
{
    // FormClose: the launcher closes once, and the program ends after it.
    if (!m_closed) {
        m_closed = true;
        PosShutdown::Run(m_dm);
    }
    QDialog::done(result);
}
