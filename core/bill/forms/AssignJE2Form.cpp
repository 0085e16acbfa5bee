/*
 * Lets the user spread the payment of a sale over settlement methods, in a back-office layout or a
 * larger retail one, and leaves the amounts to a PaymentSplit. The constructor only builds the
 * widgets; the split is opened on the first show, so the caller can set its values in between.
 * Grid edits, buttons and function keys all end in calls on the split, after which the totals are
 * read back from it. Closing without confirmation abandons the split, though mobile payments
 * already made keep their rows.
 */
#include "forms/AssignJE2Form.h"

#include "BillGridDataSet.h"
#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Anything under half a cent either way becomes blank, so 0.004 shows nothing and 12.5 shows
// "12.50".
QString amountText(double v) { return qAbs(v) < 0.005 ? QString() : QString::number(v, 'f', 2); }

} // namespace

TFormAssignJE2::TFormAssignJE2(QWidget *owner, BillModel &bill, std::optional<VoucherOptions> retailOptions,
                               std::function<void(int, double)> onDisplay)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormAssignJE2"));
    setWindowTitle(QStringLiteral("结算金额分配"));
    // The presence of the options is what selects retail mode; it decides the scaling, the grid
    // columns, the large totals and the payment buttons.
    const bool retail = retailOptions.has_value();
    QFont font = DMForm::FormFont();
    QSize size(620, 420);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A retail window grows with the screen width: at 1280 the scale is 1.25, so 620 x 420 becomes
    // 775 x 525. The back-office window keeps its size.
    if (retail && screen && screen->geometry().width() > 1024) {
        const double scale = screen->geometry().width() / 1024.0;
        font.setPointSizeF(font.pointSizeF() * scale);
        size *= scale;
    }
    setFont(font);
    resize(size);

    m_split = std::make_unique<PaymentSplit>(bill, retailOptions);
    // The callback is in place before showEvent opens the split.
    m_split->OnDisplay = std::move(onDisplay);
    m_data = std::make_unique<BillGridDataSet>(bill.settlements());
    // The three amount columns are shown and edited with two decimals.
    for (const char *name : {"SK", "ZL", "JSJE"})
        if (DataField *f = m_data->field(QString::fromLatin1(name))) {
            f->kind = FieldKind::Bcd;
            f->size = 2;
            f->displayFormat = QStringLiteral("0.00");
            f->editFormat = QStringLiteral("0.00");
        }
    // SK and PH are the columns open to typing. Their text goes to the split with the row being
    // edited, so its rules apply before anything is stored.
    if (DataField *f = m_data->field(QStringLiteral("SK")))
        f->setText = [this](EntryField &, const QString &text) { m_split->setReceived(m_data->currentRow(), text); };
    if (DataField *f = m_data->field(QStringLiteral("PH")))
        f->setText = [this](EntryField &, const QString &text) { m_split->setNumbers(m_data->currentRow(), text); };
    // ZL and JSJE are not typed in: a value entered there directly would bypass the split.
    for (const char *name : {"XH", "MC", "ZL", "JSJE"})
        if (DataField *f = m_data->field(QString::fromLatin1(name)))
            f->readOnly = true;
    m_data->fieldsChanged();

    auto *top = new QVBoxLayout(this);
    lbHint = new QLabel(QStringLiteral("无提示信息"), this);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    lbHint->setWordWrap(true);
    top->addWidget(lbHint);

    pnRetail = new QWidget(this);
    pnRetail->setObjectName(QStringLiteral("pnRetail"));
    auto *big = new QGridLayout(pnRetail);
    QFont large = font;
    large.setPointSizeF(font.pointSizeF() * 2);
    int column = 0;
    // Each pair joins a caption to the address of the label member it belongs to, so the loop
    // fills the members as it builds the panel. Captions land in columns 0, 2, 4 and 6, their
    // values in 1, 3, 5 and 7.
    for (auto [caption, label] : {std::pair{"应收：", &lbYJS}, {"收款：", &lbSK}, {"欠款：", &lbWJS}, {"找零：", &lbZL}}) {
        auto *title = new QLabel(QString::fromUtf8(caption), pnRetail);
        *label = new QLabel(pnRetail);
        for (QLabel *l : {title, *label})
            l->setFont(large);
        big->addWidget(title, 0, column++);
        big->addWidget(*label, 0, column++);
    }
    lbYJS->setObjectName(QStringLiteral("lbYJS"));
    lbSK->setObjectName(QStringLiteral("lbSK"));
    lbWJS->setObjectName(QStringLiteral("lbWJS"));
    lbZL->setObjectName(QStringLiteral("lbZL"));
    pnRetail->setVisible(retail);
    top->addWidget(pnRetail);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(m_data.get());
    {
        GridLayout::Update update(DBGridEh1->gridLayout());
        GridLayout &g = DBGridEh1->gridLayout();
        g.clearColumns();
        g.addColumn(QStringLiteral("XH"), QStringLiteral("序号"), 40);
        g.addColumn(QStringLiteral("MC"), QStringLiteral("结算方式"), 130);
        g.addColumn(QStringLiteral("SK"), QStringLiteral("收款(*)"), 100);
        // Change and settled amount per row appear in the back office only; at the counter the
        // large panel shows their totals instead, and lbTotals is hidden.
        if (!retail) {
            g.addColumn(QStringLiteral("ZL"), QStringLiteral("找零"), 80);
            g.addColumn(QStringLiteral("JSJE"), QStringLiteral("实收"), 100);
        }
        g.addColumn(QStringLiteral("PH"), QStringLiteral("票据号码"), 150);
        g.setReadOnly(m_split->readOnly());
    }
    DBGridEh1->view()->installEventFilter(this);
    top->addWidget(DBGridEh1, 1);

    lbTotals = new QLabel(this);
    lbTotals->setObjectName(QStringLiteral("lbTotals"));
    lbTotals->setVisible(!retail);
    top->addWidget(lbTotals);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *caption, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise QDialog would let Enter press a button while the user is moving through the
        // grid.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btPoints = button("积分支付(F3)", "btPoints");
    btInsurance = button("医保支付(F4)", "btInsurance");
    btWeChat = button("微信支付(F5)", "btWeChat");
    btAlipay = button("支付宝支付(F6)", "btAlipay");
    btVoucher = button("代金券支付(F7)", "btVoucher");
    buttons->addStretch();
    btReset = button("重置(F2)", "btReset");
    btOK = button("确定(F1或+)", "btOK");
    for (QPushButton *b : {btPoints, btInsurance, btWeChat, btAlipay, btVoucher})
        b->setVisible(retail);
    // Whether points and vouchers can be used is asked of the split only after open(), so both
    // stay disabled until the first show. Reset likewise stays hidden until the split is known to
    // be editable.
    btPoints->setEnabled(false);
    btVoucher->setEnabled(false);
    btReset->setVisible(false);
    top->addLayout(buttons);

    connect(btOK, &QPushButton::clicked, this, &TFormAssignJE2::btOKClick);
    connect(btReset, &QPushButton::clicked, this, &TFormAssignJE2::btResetClick);
    connect(btPoints, &QPushButton::clicked, this, &TFormAssignJE2::btPointsClick);
    connect(btInsurance, &QPushButton::clicked, this, &TFormAssignJE2::btInsuranceClick);
    connect(btWeChat, &QPushButton::clicked, this, &TFormAssignJE2::btWeChatClick);
    connect(btAlipay, &QPushButton::clicked, this, &TFormAssignJE2::btAlipayClick);
    connect(btVoucher, &QPushButton::clicked, this, &TFormAssignJE2::btVoucherClick);
    // Any change in the bill header reads the totals again, whichever action caused it.
    connect(&bill.header(), &QAbstractItemModel::dataChanged, this, &TFormAssignJE2::showTotals);
}

TFormAssignJE2::~TFormAssignJE2() = default;

void TFormAssignJE2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events, for instance after being minimised. Opening the split
    // again would repeat its start-up in the middle of the entry, so the flag limits this to the
    // first one.
    if (m_shown)
        return;
    m_shown = true;
    m_split->open();
    const bool retail = m_split->retail();
    if (m_split->readOnly()) {
        lbHint->setVisible(false);
    } else {
        lbHint->setText(m_split->hint().isEmpty() ? QStringLiteral("无提示信息") : m_split->hint().trimmed());
        // Retail keeps the hint line even when there is nothing to tell, with the placeholder
        // text; the back office shows it only for a real hint.
        lbHint->setVisible(retail || !m_split->hint().isEmpty());
        btPoints->setEnabled(m_split->pointsEnabled());
        // In the back office the points button, hidden by the constructor, appears only when
        // points can be used; in retail it stays visible and is merely disabled.
        btPoints->setVisible(retail || m_split->pointsEnabled());
        btVoucher->setEnabled(m_split->vouchersEnabled());
        btReset->setVisible(true);
    }
    showTotals();
    focusAmounts();
}

void TFormAssignJE2::focusAmounts()
{
    QTableView *view = DBGridEh1->view();
    const int column = DBGridEh1->gridLayout().indexOfField(QStringLiteral("SK"));
    // A negative current row, as when no row is current, falls back to the first one.
    const int row = qMax(0, m_split->rows().currentRow());
    // With the SK column absent or the grid empty there is no cell to select, and only the focus
    // moves.
    if (column >= 0 && view->model()->rowCount() > 0)
        view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
}

void TFormAssignJE2::showTotals()
{
    lbTotals->setText(QStringLiteral("合计  收款 %1  找零 %2  实收 %3    欠款 %4")
                          .arg(amountText(m_split->received()), amountText(m_split->change()),
                               amountText(m_split->settled()), amountText(m_split->unsettled())));
    // The amount due is not stored but added up from what is settled and what is open: 80 settled
    // and 20 open show 100.00. Unlike the line above, the large labels show zero as 0.00 rather
    // than blank.
    lbYJS->setText(QString::number(m_split->settled() + m_split->unsettled(), 'f', 2));
    lbSK->setText(QString::number(m_split->received(), 'f', 2));
    lbWJS->setText(QString::number(m_split->unsettled(), 'f', 2));
    lbZL->setText(QString::number(m_split->change(), 'f', 2));
}

void TFormAssignJE2::commitEdit()
{
    QTableView *view = DBGridEh1->view();
    const QModelIndex current = view->currentIndex();
    // Dropping the current index closes an open cell editor and writes its text through the
    // field's handler into the split; setting it again puts the user back in the same cell.
    view->setCurrentIndex(QModelIndex());
    view->setCurrentIndex(current);
}

void TFormAssignJE2::btOKClick()
{
    // The last typed amount may still be in the cell editor, and confirm() must see it.
    commitEdit();
    // A refusal keeps the dialog open and returns the focus to the grid, so the entry can be
    // corrected at once.
    if (m_split->confirm())
        accept();
    else
        DBGridEh1->view()->setFocus();
    showTotals();
}

void TFormAssignJE2::btResetClick()
{
    m_split->reset();
    showTotals();
    focusAmounts();
}

void TFormAssignJE2::btPointsClick()
{
    // F3 calls this slot without going through the button, so the enabled state has to be tested
    // here as well.
    if (btPoints->isEnabled() && m_split->payWithPoints())
        showTotals();
}

void TFormAssignJE2::btInsuranceClick()
{
    // A pending amount is written first, so that the payment starts from the rows as the user sees
    // them. The totals are refreshed whatever the outcome.
    commitEdit();
    m_split->payWithInsurance();
    showTotals();
}

void TFormAssignJE2::btWeChatClick()
{
    commitEdit();
    // After a successful payment the focus goes to the OK button, where Enter confirms the split.
    // After a failure it stays where it was.
    if (m_split->payByMobile(MobilePayment::WeChat))
        btOK->setFocus();
    showTotals();
}

void TFormAssignJE2::btAlipayClick()
{
    commitEdit();
    if (m_split->payByMobile(MobilePayment::Alipay))
        btOK->setFocus();
    showTotals();
}

void TFormAssignJE2::btVoucherClick()
{
    commitEdit();
    // F7 arrives here without the button, so its enabled state is checked again; the totals change
    // only when the voucher was accepted.
    if (btVoucher->isEnabled() && m_split->payWithVoucher())
        showTotals();
}

void TFormAssignJE2::keyPressEvent(QKeyEvent *event)
{
    // A read-only split still takes F1 and plus, while F2 to F7 are swallowed without effect.
    const bool editable = !m_split->readOnly();
    switch (event->key()) {
    case Qt::Key_F1:
    case Qt::Key_Plus:
        btOKClick();
        return;
    case Qt::Key_Asterisk:
        // Only the asterisk of the numeric keypad jumps to the received amounts, the column marked
        // with (*).
        if (event->modifiers() & Qt::KeypadModifier)
            focusAmounts();
        return;
    case Qt::Key_F2:
        if (editable)
            btResetClick();
        return;
    case Qt::Key_F3:
        if (editable)
            btPointsClick();
        return;
    case Qt::Key_F4:
        if (editable)
            btInsuranceClick();
        return;
    case Qt::Key_F5:
        if (editable)
            btWeChatClick();
        return;
    case Qt::Key_F6:
        if (editable)
            btAlipayClick();
        return;
    case Qt::Key_F7:
        if (editable)
            btVoucherClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The buttons are not default buttons (Enter in the grid moves on), so Enter on the
        // focused one, as after the last amount, presses it.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
        QDialog::keyPressEvent(event);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TFormAssignJE2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The typed amount has to be in the split before the open rest is tested below;
            // otherwise Enter would judge by the previous figures.
            commitEdit();
            QTableView *view = DBGridEh1->view();
            const QModelIndex current = view->currentIndex();
            // Enter in the SK column leaves the grid once the rest is under half a cent. With
            // 40.00 still open it moves to the next row; when the rest reaches 0 the focus goes to
            // OK, and a further Enter presses it.
            if (current.isValid() && current.column() == DBGridEh1->gridLayout().indexOfField(QStringLiteral("SK"))
                && qAbs(m_split->unsettled()) < 0.005) {
                btOK->setFocus();
                return true;
            }
            const int rows = view->model()->rowCount();
            if (rows > 0) {
                // Wraps from the last row to the first: with 4 rows, row 3 gives (3 + 1) % 4 = 0.
                // With no current cell it starts at the top left.
                const int next = current.isValid() ? (current.row() + 1) % rows : 0;
                view->setCurrentIndex(view->model()->index(next, current.isValid() ? current.column() : 0));
            }
            return true;
        }
        // The range test works because Qt numbers F1 to F7 consecutively. These keys must match
        // the ones keyPressEvent handles; one missing here would go to the view first while the
        // grid has the focus.
        if (key->key() == Qt::Key_Plus || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F7)
            || (key->key() == Qt::Key_Asterisk && (key->modifiers() & Qt::KeypadModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAssignJE2::done(int result)
{
    if (!m_done) {
        // Set before the split is abandoned and the message shown, so a further call in the
        // meantime does neither again.
        m_done = true;
        if (result != QDialog::Accepted) {
            m_split->abandon();
            // Asked after abandon(), so it reports what remains: WeChat or Alipay payments that
            // went through cannot be taken back by leaving the dialog, and the user is told that
            // their rows stay on the bill.
            if (m_split->hasExternalPayment())
                FormDM->prompter().warn(QStringLiteral("已支付成功的[微信支付]或[支付宝支付]不能撤销，其结算行已保留！"),
                                        QStringLiteral("提示："));
        }
    }
    QDialog::done(result);
}
