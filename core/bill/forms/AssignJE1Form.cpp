/*
 * Shows the settlement rows of a bill in a grid and passes what the user does there to a
 * SettlementSplit, which works out the amounts. The grid edits the bill's own settlement rows
 * through a BillGridDataSet, and a typed amount reaches them by way of the split. The totals are
 * read back from the split after each action and whenever the bill header changes. Each way of
 * closing ends in done(), which abandons the split unless it was confirmed.
 */
#include "forms/AssignJE1Form.h"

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

// An amount under half a cent either way shows as blank, so rounding residue does not look like a
// rest: 0.004 gives an empty text, 12.5 gives "12.50".
QString amountText(double v) { return qAbs(v) < 0.005 ? QString() : QString::number(v, 'f', 2); }

} // namespace

TFormAssignJE1::TFormAssignJE1(QWidget *owner, BillModel &bill, const QString &billKind,
                               const QString &sourceSaleId, bool withInsurance)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormAssignJE1"));
    setWindowTitle(QStringLiteral("结算金额分配"));
    QFont font = DMForm::FormFont();
    QSize size(420, 360);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Only the POS return bill kind grows with the screen: at a width of 1280 the scale is 1.25,
    // so the font grows by a quarter and 420 x 360 becomes 525 x 450.
    if (billKind == QLatin1String("XTD_POS") && screen && screen->geometry().width() > 1024) {
        const double scale = screen->geometry().width() / 1024.0;
        font.setPointSizeF(font.pointSizeF() * scale);
        size *= scale;
    }
    setFont(font);
    resize(size);

    m_split = std::make_unique<SettlementSplit>(bill, billKind, sourceSaleId, withInsurance);
    m_data = std::make_unique<BillGridDataSet>(bill.settlements());
    if (DataField *f = m_data->field(QStringLiteral("JSJE"))) {
        f->kind = FieldKind::Bcd;
        f->size = 2;
        f->displayFormat = QStringLiteral("0.00");
        f->editFormat = QStringLiteral("0.00");
        // The typed text goes to the split together with the row being edited, so the split
        // decides what is stored; without this handler its rules would be bypassed.
        f->setText = [this](EntryField &, const QString &text) { m_split->setAmount(m_data->currentRow(), text); };
    }
    for (const char *name : {"BM", "MC"})
        if (DataField *f = m_data->field(QString::fromLatin1(name)))
            f->readOnly = true;
    m_data->fieldsChanged();

    auto *top = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(m_data.get());
    {
        GridLayout::Update update(DBGridEh1->gridLayout());
        DBGridEh1->gridLayout().clearColumns();
        DBGridEh1->gridLayout().addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 50);
        DBGridEh1->gridLayout().addColumn(QStringLiteral("MC"), QStringLiteral("结算方式"), 150);
        DBGridEh1->gridLayout().addColumn(QStringLiteral("JSJE"), QStringLiteral("结算金额"), 120);
        DBGridEh1->gridLayout().setReadOnly(m_split->readOnly());
    }
    // The view has the focus while amounts are entered and would see the keys before the dialog
    // does, hence the filter.
    DBGridEh1->view()->installEventFilter(this);
    top->addWidget(DBGridEh1, 1);

    auto *totals = new QGridLayout;
    totals->addWidget(new QLabel(QStringLiteral("本次现付"), this), 0, 0);
    lbXJS = new QLabel(this);
    lbXJS->setObjectName(QStringLiteral("lbXJS"));
    totals->addWidget(lbXJS, 0, 1, Qt::AlignRight);
    totals->addWidget(new QLabel(QStringLiteral("未结算"), this), 1, 0);
    lbWJS = new QLabel(this);
    lbWJS->setObjectName(QStringLiteral("lbWJS"));
    totals->addWidget(lbWJS, 1, 1, Qt::AlignRight);
    top->addLayout(totals);

    auto *buttons = new QHBoxLayout;
    btReset = new QPushButton(QStringLiteral("重置(F2)"), this);
    btReset->setObjectName(QStringLiteral("btReset"));
    btReset->setVisible(!m_split->readOnly());
    btOK = new QPushButton(QStringLiteral("确定(F1或+)"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    // QDialog makes its push buttons auto-default, and Enter would then press one of them instead
    // of moving through the grid.
    for (QPushButton *b : {btReset, btOK})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btReset);
    buttons->addWidget(btOK);
    top->addLayout(buttons);

    connect(btOK, &QPushButton::clicked, this, &TFormAssignJE1::btOKClick);
    connect(btReset, &QPushButton::clicked, this, &TFormAssignJE1::btResetClick);
    // The signal's arguments are not needed: any header change simply reads both totals again.
    connect(&bill.header(), &QAbstractItemModel::dataChanged, this, &TFormAssignJE1::showTotals);
    showTotals();
    DBGridEh1->view()->setFocus();
}

TFormAssignJE1::~TFormAssignJE1() = default;

void TFormAssignJE1::showTotals()
{
    lbXJS->setText(amountText(m_split->settledTotal()));
    lbWJS->setText(amountText(m_split->openRest()));
}

void TFormAssignJE1::commitEdit()
{
    // Moving the current index ends an open cell editor and writes its value.
    QTableView *view = DBGridEh1->view();
    const QModelIndex current = view->currentIndex();
    view->setCurrentIndex(QModelIndex());
    view->setCurrentIndex(current);
}

void TFormAssignJE1::btOKClick()
{
    // An amount still in an open cell editor has not reached the split yet; confirming first would
    // check the old figures.
    commitEdit();
    // When the split refuses, the dialog stays open with the rows as they are and the totals are
    // refreshed.
    if (m_split->confirm())
        accept();
    showTotals();
}

void TFormAssignJE1::btResetClick()
{
    m_split->reset();
    showTotals();
    DBGridEh1->view()->setFocus();
}

void TFormAssignJE1::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
    case Qt::Key_Plus:
        btOKClick();
        return;
    case Qt::Key_F2:
        if (!m_split->readOnly())
            btResetClick();
        // On a read-only split F2 is swallowed without effect. Keys not listed here, Escape among
        // them, keep the QDialog behaviour.
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Enter in the grid goes to the next row, from the last back to the first; "+" and the function
// keys reach the dialog even while the grid has the focus.
bool TFormAssignJE1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QTableView *view = DBGridEh1->view();
            const int rows = view->model()->rowCount();
            if (rows > 0) {
                const QModelIndex current = view->currentIndex();
                // The remainder wraps the last row to the first: with 3 rows, row 2 gives (2 + 1)
                // % 3 = 0. Without a current cell, entry starts at row 0, column 0.
                const int next = current.isValid() ? (current.row() + 1) % rows : 0;
                view->setCurrentIndex(view->model()->index(next, current.isValid() ? current.column() : 0));
            }
            // Enter is consumed even when the grid has no rows, so neither the view nor the dialog
            // acts on it.
            return true;
        }
        if (key->key() == Qt::Key_F1 || key->key() == Qt::Key_F2 || key->key() == Qt::Key_Plus) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAssignJE1::done(int result)
{
    // accept() and reject() both arrive here. The flag keeps a second call from abandoning the
    // split again, or from abandoning one that was already confirmed.
    if (!m_done) {
        m_done = true;
        if (result != QDialog::Accepted)
            m_split->abandon();
    }
    QDialog::done(result);
}
