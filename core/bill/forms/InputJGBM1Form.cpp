/*
 * Collects supervision codes for one bill line, by single scan or from a pasted list, and shows
 * them in a read-only grid. m_entry holds the codes and decides what is accepted; the dialog
 * passes it text, reacts to the result and refreshes the footer. An event filter on the child
 * widgets gives Enter its meaning by where it is pressed and makes F1 and F2 work from any of
 * them. In viewer mode the entry controls are hidden, leaving the grid and the OK button. Leaving
 * by any route goes through done(), which closes m_entry.
 */
#include "forms/InputJGBM1Form.h"

#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Callers that name no direction get Incoming.
TFormInputJGBM1::TFormInputJGBM1(QWidget *owner, RowSet &header, RowSet &line, RowSet &codes, const QString &billKind)
    : TFormInputJGBM1(owner, header, line, codes, billKind, SupervisionCodeEntry::Direction::Incoming)
{
}

TFormInputJGBM1::TFormInputJGBM1(QWidget *owner, RowSet &header, RowSet &line, RowSet &codes, const QString &billKind,
                                 SupervisionCodeEntry::Direction direction)
    : QDialog(owner), m_entry(header, line, codes, billKind, direction)
{
    setObjectName(QStringLiteral("FormInputJGBM1"));
    setFont(DMForm::FormFont());
    setWindowTitle(m_entry.caption());
    resize(720, 460);

    // The entry panel: the scan box, and (incoming) the list box with its import button.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Edit_Scan = new QLineEdit(Panel1);
    Edit_Scan->setObjectName(QStringLiteral("Edit_Scan"));
    // The box cuts longer input before scan() sees it: of 22 pasted characters the first 20
    // remain.
    Edit_Scan->setMaxLength(20);
    SidePanel = new QWidget(Panel1);
    SidePanel->setObjectName(QStringLiteral("SidePanel"));
    auto *side = new QHBoxLayout(SidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    // The list box and its button are made only when the entry is not outgoing, which is why
    // btImportClick and keyPressEvent test the pointers first.
    if (!m_entry.isOutgoing()) {
        Memo_Batch = new QPlainTextEdit(SidePanel);
        Memo_Batch->setObjectName(QStringLiteral("Memo_Batch"));
        Memo_Batch->setProperty("Tag", 8); // Enter starts a new line here
        // Otherwise Tab would put a tab character into the list instead of leaving the box.
        Memo_Batch->setTabChangesFocus(true);
        btImport = new QPushButton(QStringLiteral("<<  导入(&I)"), SidePanel);
        btImport->setObjectName(QStringLiteral("btImport"));
        btImport->setAutoDefault(false);
        m_secondInput = Memo_Batch;
        auto *batchColumn = new QVBoxLayout;
        batchColumn->addWidget(new QLabel(QStringLiteral("批量输入(F2)"), SidePanel));
        batchColumn->addWidget(Memo_Batch, 1);
        auto *importColumn = new QVBoxLayout;
        importColumn->addStretch();
        importColumn->addWidget(btImport);
        importColumn->addStretch();
        side->addLayout(importColumn);
        side->addLayout(batchColumn, 1);
        connect(btImport, &QPushButton::clicked, this, &TFormInputJGBM1::btImportClick);
    }

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_entry.lineCodes());
    GridLayout &layout = DBGridEh1->gridLayout();
    // The grid's own columns are replaced by these three. CODE must stay first, because the footer
    // text is written to column 0 here and in refreshFooter().
    layout.clearColumns();
    layout.addColumn(QStringLiteral("CODE"), QStringLiteral("电子监管码"), 180);
    layout.addColumn(QStringLiteral("SJ"), QStringLiteral("扫描时间"), 140);
    layout.addColumn(QStringLiteral("CZY"), QStringLiteral("操作员"), 90);
    layout.setReadOnly(true);
    layout.column(0).footerValue = FooterValue::Text;
    layout.setFooterShown(true);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto navButton = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QToolButton(DBNavigator1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    nbFirst = navButton("nbFirst", QStringLiteral("|◀"), QStringLiteral("第一条"));
    nbPrior = navButton("nbPrior", QStringLiteral("◀"), QStringLiteral("上一条"));
    nbNext = navButton("nbNext", QStringLiteral("▶"), QStringLiteral("下一条"));
    nbLast = navButton("nbLast", QStringLiteral("▶|"), QStringLiteral("最后一条"));
    nbDelete = navButton("nbDelete", QStringLiteral("—"), QStringLiteral("删除"));
    auto *navLayout = new QHBoxLayout(DBNavigator1);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(0);
    for (QToolButton *b : {nbFirst, nbPrior, nbNext, nbLast, nbDelete})
        navLayout->addWidget(b);

    btDeleteAll = new QPushButton(QStringLiteral("全部删除(&D)"), this);
    btDeleteAll->setObjectName(QStringLiteral("btDeleteAll"));
    btDeleteAll->setAutoDefault(false);
    btOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setAutoDefault(false);

    auto *scanRow = new QHBoxLayout;
    scanRow->addWidget(new QLabel(QStringLiteral("扫描输入(F1)"), Panel1));
    scanRow->addWidget(Edit_Scan, 1);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(scanRow);

    auto *middle = new QHBoxLayout;
    middle->addWidget(DBGridEh1, 3);
    // SidePanel was created under Panel1, but installing this layout moves it to the dialog
    // itself. Hiding Panel1 therefore does not hide it, and viewer mode has to hide both.
    middle->addWidget(SidePanel, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch();
    bottom->addWidget(btDeleteAll);
    bottom->addWidget(btOK);

    auto *main = new QVBoxLayout(this);
    main->addWidget(Panel1);
    main->addLayout(middle, 1);
    main->addLayout(bottom);

    connect(btDeleteAll, &QPushButton::clicked, this, &TFormInputJGBM1::btDeleteAllClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(nbDelete, &QToolButton::clicked, this, &TFormInputJGBM1::nbDeleteClick);
    connect(nbFirst, &QToolButton::clicked, this, [this] { step(0); });
    connect(nbPrior, &QToolButton::clicked, this, [this] { step(m_entry.lineCodes().currentRow() - 1); });
    connect(nbNext, &QToolButton::clicked, this, [this] { step(m_entry.lineCodes().currentRow() + 1); });
    connect(nbLast, &QToolButton::clicked, this, [this] { step(m_entry.codeCount() - 1); });
    // findChildren returns the widgets that exist at this moment, at every depth, so this must
    // follow the building of the form. A widget added later would miss the Enter and F-key
    // handling.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    if (m_entry.isViewer()) {
        Panel1->hide();
        SidePanel->hide();
        DBNavigator1->hide();
        btDeleteAll->hide();
    }
    refreshFooter();
    if (!m_entry.isViewer())
        Edit_Scan->setFocus();
}

TFormInputJGBM1::~TFormInputJGBM1() = default;

// The text is written straight into the column, so notifyChanged() is needed to tell the grid
// about it.
void TFormInputJGBM1::refreshFooter()
{
    GridLayout &layout = DBGridEh1->gridLayout();
    layout.column(0).footerText = m_entry.footerText();
    layout.notifyChanged();
}

// Targets outside the list are ignored, so the buttons need no checks of their own. With 3 codes
// the rows are 0 to 2, and "next" on row 2 asks for 3 and does nothing; on an empty list "last"
// asks for -1.
void TFormInputJGBM1::step(int to)
{
    if (to >= 0 && to < m_entry.codeCount())
        m_entry.lineCodes().setCurrentRow(to);
}

// Handles Enter in the scan box. An empty box moves the focus on, an added code clears the box for
// the next scan, and a refused one stays selected so that the next scan overwrites it.
void TFormInputJGBM1::Edit_ScanKeyPress()
{
    switch (m_entry.scan(Edit_Scan->text())) {
    case SupervisionCodeEntry::ScanResult::Empty: {
        QChar c(QLatin1Char('\r'));
        DMForm::EnterAsTab(this, Edit_Scan, c, 0);
        break;
    }
    case SupervisionCodeEntry::ScanResult::Added:
        Edit_Scan->clear();
        refreshFooter();
        break;
    case SupervisionCodeEntry::ScanResult::Refused:
        Edit_Scan->setFocus();
        Edit_Scan->selectAll();
        break;
    }
}

void TFormInputJGBM1::btImportClick()
{
    if (!Memo_Batch)
        return;
    // The text is cleared only if the import reports success; otherwise it stays in the box. The
    // footer is refreshed in both cases.
    if (m_entry.importCodes(Memo_Batch->toPlainText()))
        Memo_Batch->clear();
    refreshFooter();
}

// The grid is bound to the codes, but its footer text is set by hand, so each change to the codes
// is followed by refreshFooter().
void TFormInputJGBM1::btDeleteAllClick()
{
    m_entry.deleteAll();
    refreshFooter();
}

void TFormInputJGBM1::nbDeleteClick()
{
    m_entry.deleteCurrent();
    refreshFooter();
}

// F2 needs the second input box; without one, or in viewer mode, the key goes on to QDialog.
void TFormInputJGBM1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && !m_entry.isViewer()) {
        Edit_Scan->setFocus();
        return;
    }
    if (event->key() == Qt::Key_F2 && !m_entry.isViewer() && m_secondInput) {
        m_secondInput->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormInputJGBM1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Taken before the focused widget sees them, since item views use F2 to start editing. They
    // are swallowed even when keyPressEvent finds nothing to focus.
    if (key->key() == Qt::Key_F1 || key->key() == Qt::Key_F2) {
        keyPressEvent(key);
        return true;
    }
    // Only a plain Enter goes further. The keypad's Enter carries KeypadModifier, so that one is
    // let through, while Ctrl+Enter, for example, gets the default handling.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
        return QDialog::eventFilter(watched, event);
    // Tested ahead of the general Enter handling below, which would move the focus without
    // scanning the code.
    if (watched == Edit_Scan) {
        Edit_ScanKeyPress();
        return true;
    }
    // Enter in a grid stays there.
    for (QObject *o = watched; o; o = o->parent())
        if (qobject_cast<DataGrid *>(o))
            return QDialog::eventFilter(watched, event);
    // The form's push buttons have autoDefault off, so Enter is turned into a click here.
    if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
        button->click();
        return true;
    }
    // EnterAsTab reports back through c: null means the key was used up and is stopped here, while
    // an unchanged '\r' lets the widget have it, as the list box needs for a new line.
    QChar c(QLatin1Char('\r'));
    DMForm::EnterAsTab(this, qobject_cast<QWidget *>(watched), c, 0);
    return c.isNull();
}

// accept() and reject() both arrive here, so leaving with Esc does not discard the codes. The
// entry is closed before QDialog::done(), so that is finished by the time exec() returns.
void TFormInputJGBM1::done(int result)
{
    // Every way out (OK, Esc, the window's close box) writes the line back.
    m_entry.close();
    QDialog::done(result);
}
