/*
 * Shows one of two explanation pages, depending on whether the account set is live, and switches
 * it between the two states. The state and its rules sit in m_rules; the form copies text into it
 * and reads captions, values and read-only flags back. SetState does this reading at the end of
 * construction and again after a successful switch. The boxes and buttons exist once, on Panel1,
 * which SetState moves to the page being shown.
 */
#include "forms/ZT_QYForm.h"

#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A null value gives an empty box, while a stored 0 is shown as "0"; toInt alone would turn both
// into 0.
QString numberText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toInt()); }

// SetState casts the page's layout to QVBoxLayout, so the layout type here must stay the same. The
// label takes the stretch, which keeps a panel added later below the text.
QWidget *explanationPage(QWidget *parent, const char *name, const QString &text)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(text, page);
    label->setObjectName(QLatin1String(name) + QStringLiteral("_Memo"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(label, 1);
    return page;
}

} // namespace

TFormZT_QY::TFormZT_QY(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormZT_QY"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("账套启用状态设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = explanationPage(
        PageControl1, "TabSheet1",
        QStringLiteral("    账套启用后，期初药品库存、期初往来余额和期初科目余额的录入工作即告结束，系统开始进行正常的业务核算。\n\n"
                       "    启用前建议：\n"
                       "    1.先清除除期初单据以外的所有业务单据；\n"
                       "    2.核对库存期初余额、应收应付期初余额与相应会计科目的期初余额是否一致。"));
    TabSheet2 = explanationPage(
        PageControl1, "TabSheet2",
        QStringLiteral("    取消账套启用后，可以重新录入期初药品库存、期初往来余额和期初科目余额。\n\n"
                       "    请慎用此功能，仅在确有必要时（例如清理数据之后）使用。"));
    PageControl1->addTab(TabSheet1, QStringLiteral("账套启用"));
    PageControl1->addTab(TabSheet2, QStringLiteral("账套取消启用"));

    // Panel1 belongs to the dialog at first and is in no page layout; SetState gives it its place.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto edit = [this](const char *name, int digits) {
        auto *e = new QLineEdit(Panel1);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(digits);
        // The validator follows the digit count: 4 allows 0 to 9999 and 2 allows 0 to 99. It is a
        // child of its box and is deleted with it.
        e->setValidator(new QIntValidator(0, digits == 4 ? 9999 : 99, e));
        e->setFixedWidth(80);
        return e;
    };
    DBEdit_QYND = edit("DBEdit_QYND", 4);
    DBEdit_QYYF = edit("DBEdit_QYYF", 2);
    DBEdit_DQYF = edit("DBEdit_DQYF", 2);
    DBEdit_DQYF->setReadOnly(true);
    Label_State = new QLabel(Panel1);
    Label_State->setObjectName(QStringLiteral("Label_State"));
    QFont bold = Label_State->font();
    bold.setBold(true);
    Label_State->setFont(bold);
    BitBtn1 = new QPushButton(Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a box could press the
    // button and switch the state.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出(&E)"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("启用年度："), DBEdit_QYND);
    fields->addRow(QStringLiteral("启用月份："), DBEdit_QYYF);
    fields->addRow(QStringLiteral("当前月份："), DBEdit_DQYF);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label_State);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(fields);
    panel->addLayout(buttons);

    auto *main = new QVBoxLayout(this);
    main->addWidget(PageControl1);
    resize(460, 330);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormZT_QY::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormZT_QY::BitBtn2Click);
    // Comes after all widgets are made, since SetState writes to each box, the label and both
    // tabs.
    SetState();
    new DialogKeys(this, nullptr);
}

void TFormZT_QY::SetState()
{
    const bool live = m_rules.live();
    QWidget *shown = live ? TabSheet2 : TabSheet1;
    // Hiding a tab keeps its page and index, so indexOf still finds both pages when the state
    // changes back.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), !live);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), live);
    PageControl1->setCurrentWidget(shown);
    // The panel moves onto the page shown.
    static_cast<QVBoxLayout *>(shown->layout())->addWidget(Panel1);
    // Changing a widget's parent hides it, so the panel has to be shown again after the move.
    Panel1->show();

    Label_State->setText(m_rules.stateText());
    BitBtn1->setText(m_rules.buttonCaption());
    BitBtn1->setProperty("Tag", m_rules.buttonTag());
    DBEdit_QYND->setText(numberText(m_rules.year()));
    DBEdit_QYYF->setText(numberText(m_rules.month()));
    DBEdit_DQYF->setText(numberText(m_rules.currentMonth()));
    DBEdit_QYND->setReadOnly(!m_rules.yearAndMonthEditable());
    DBEdit_QYYF->setReadOnly(!m_rules.yearAndMonthEditable());
}

// Year and month are handed over before switchState, which works on what m_rules holds. If it
// returns false the form is not refreshed and the typed text stays in the boxes.
void TFormZT_QY::BitBtn1Click()
{
    m_rules.setYear(DBEdit_QYND->text());
    m_rules.setMonth(DBEdit_QYYF->text());
    if (m_rules.switchState())
        SetState();
}

void TFormZT_QY::BitBtn2Click() { reject(); }
