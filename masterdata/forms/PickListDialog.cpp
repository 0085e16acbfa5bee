/*
 * Shows a PickListFrame as a dialog with a category tree, a filter line, a grid and a page bar.
 * The frame holds the rows, the page and the ticks, while the dialog turns clicks and keys into
 * calls on it. Paging, typed filters and category changes go through run(), which reports a
 * database error and then refreshes the page bar with showPage(). After construction, loadTree()
 * fills the tree and asks for the first category. The plus key and a double click both end in
 * btChooseClick(), and closing goes through done().
 */
#include "PickListDialog.h"

#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "DataModule.h"
#include "forms/FormFont.h"
#include "forms/PagedListWidgets.h"
#include "PickListFrame.h"
#include "Prompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The frame is kept by reference and still used in done(), so it must outlive the dialog. The page
// size is filled in before its signal is connected, so setting it starts no read.
PickListDialog::PickListDialog(PickListFrame &frame, const QString &caption, QWidget *parent)
    : QDialog(parent), m_frame(frame)
{
    setObjectName(frame.formName());
    setWindowTitle(caption);
    setFont(DMForm::FormFont());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    m_toolBar = new QHBoxLayout;
    outer->addLayout(m_toolBar);

    m_filterBar = new QHBoxLayout;
    m_filterBar->addWidget(new QLabel(QStringLiteral("过滤："), this));
    m_filterField = new QComboBox(this);
    m_filterField->setObjectName(QStringLiteral("cbField"));
    BLL_1::FillDrugFilterCombo(m_filterField);
    m_filterBar->addWidget(m_filterField);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("edFilter"));
    m_filter->setMinimumWidth(160);
    m_filter->installEventFilter(this);
    m_filterBar->addWidget(m_filter);
    outer->addLayout(m_filterBar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("tvLB"));
    m_tree->setHeaderHidden(true);
    m_grid = new DataGrid(split);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(&m_frame.rows());
    m_grid->view()->installEventFilter(this);
    m_grid->setToolTip(QStringLiteral("双击或+ => 选中；Ctrl+C => 复制 ；Ctrl+V => 粘贴"));
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 820});
    outer->addWidget(split, 1);

    auto *pageBar = new QHBoxLayout;
    pageBar->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
    m_pageSize = new QLineEdit(this);
    m_pageSize->setObjectName(QStringLiteral("edPageSize"));
    m_pageSize->setToolTip(QStringLiteral("值为[0]时不分页"));
    m_pageSize->setMaximumWidth(60);
    m_pageSize->setText(QString::number(m_frame.pageSize()));
    pageBar->addWidget(m_pageSize);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lbPage"));
    pageBar->addWidget(m_pageLabel);
    auto pageButton = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without this, Enter on a focused page button would click it; now the key reaches the
        // dialog, which moves the focus on.
        b->setAutoDefault(false);
        pageBar->addWidget(b);
        return b;
    };
    m_first = pageButton(QStringLiteral("首页"), "btFirst");
    m_prior = pageButton(QStringLiteral("上页"), "btPrior");
    m_next = pageButton(QStringLiteral("下页"), "btNext");
    m_last = pageButton(QStringLiteral("尾页"), "btLast");
    pageBar->addStretch(1);
    m_doubleClick = new QCheckBox(QStringLiteral("双击选中"), this);
    m_doubleClick->setObjectName(QStringLiteral("cbDoubleClick"));
    m_doubleClick->setChecked(true);
    pageBar->addWidget(m_doubleClick);
    outer->addLayout(pageBar);

    connect(m_first, &QPushButton::clicked, this, [this] { run([this] { m_frame.firstPage(); }); });
    connect(m_prior, &QPushButton::clicked, this, [this] { run([this] { m_frame.priorPage(); }); });
    connect(m_next, &QPushButton::clicked, this, [this] { run([this] { m_frame.nextPage(); }); });
    connect(m_last, &QPushButton::clicked, this, [this] { run([this] { m_frame.lastPage(); }); });
    connect(m_pageSize, &QLineEdit::editingFinished, this, [this] {
        // editingFinished can come on Enter or loss of focus with the size unchanged; the
        // comparison avoids another read then. After a change the field is rewritten with the size
        // the frame really holds.
        if (m_pageSize->text() == QString::number(m_frame.pageSize()))
            return;
        run([this] { m_frame.setPageSizeText(m_pageSize->text()); });
        m_pageSize->setText(QString::number(m_frame.pageSize()));
    });
    connect(m_filterField, &QComboBox::currentTextChanged, this, [this](const QString &caption) {
        m_frame.setFilterField(caption);
        // clear() emits no textEdited, so emptying the line here does not call filterEdited.
        m_filter->clear();
    });
    connect(m_filter, &QLineEdit::textEdited, this, [this](const QString &text) {
        run([this, text] { m_frame.filterEdited(text); });
    });
    // The tick column is frozen, so its cells are those of the frozen view laid over the grid.
    for (QTableView *v : {m_grid->view(), m_grid->frozenView()})
        v->viewport()->installEventFilter(this);
    // The grid's view tells the double clicks of the frozen cells too.
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this] {
        if (m_doubleClick->isChecked())
            btChooseClick();
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (m_treeTable.isEmpty() || BLL_1::NodeData(item) == QLatin1String("%"))
            return;
        // Unless the node was current already, this also fires currentItemChanged, so opening a
        // node selects its category too.
        m_tree->setCurrentItem(item);
        BLL_1::ExpandCategory(m_tree, m_tree, BLL_1::NodeData(item), true, m_treeTable);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // While loadTree fills the tree, nodes that become current must not start reads of their
        // own. The item is null when the tree loses its current node.
        if (!item || m_treeLoading || m_tree->property("Tag").toInt() == 1)
            return;
        if (BLL_1::NodeData(item) != QLatin1String("%"))
            BLL_1::ExpandCategory(m_tree, m_tree, BLL_1::NodeData(item), true, m_treeTable);
        const QString code = BLL_1::NodeData(item);
        run([this, code] { m_frame.setCategory(code); });
    });
    // A count read in the background completes the page bar when it arrives.
    m_frame.setCountShown([this] { showPage(); });
    resize(1000, 600);
}

// The button takes no focus, so a click leaves the cursor in the filter or the grid. The dialog
// owns it as parent; the caller connects its signal.
QPushButton *PickListDialog::addToolButton(const QString &caption, const char *objectName)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(objectName));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    m_toolBar->addWidget(b);
    return b;
}

QPushButton *PickListDialog::addFilterButton(const QString &caption, const char *objectName)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(objectName));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    m_filterBar->addWidget(b);
    return b;
}

void PickListDialog::loadTree(const QString &table, const QString &rootCaption)
{
    m_treeTable = table;
    m_treeLoading = true;
    BLL_1::LoadCategoryTree(m_tree, QStringLiteral("%"), rootCaption, QStringLiteral("*"), true, false, table);
    m_treeLoading = false;
    // The tree pane takes the width of its names (within bounds); a longer one scrolls.
    if (auto *split = qobject_cast<QSplitter *>(m_tree->parentWidget())) {
        m_tree->resizeColumnToContents(0);
        const int names = m_tree->columnWidth(0) + 2 * m_tree->frameWidth()
                          + m_tree->verticalScrollBar()->sizeHint().width();
        // With a dialog 1000 wide, names of 250 give 250 and 750, while names of 400 are held to
        // 320 and 680. In a narrow dialog the grid still asks for 400, and the splitter scales
        // both to fit.
        const int pane = std::clamp(names, 180, 320);
        split->setSizes({pane, std::max(width() - pane, 400)});
    }
    // The selection handler was muted during loading, so the root category is requested
    // explicitly.
    run([this] { m_frame.setCategory(QStringLiteral("%")); });
}

void PickListDialog::showPage()
{
    BLL_1::ApplyPageBar(m_first, m_prior, m_next, m_last, m_pageLabel, m_frame.pageBar());
    // Codes, barcodes and names are shown whole: the first rows set the columns' widths.
    if (!m_columnsFitted && m_frame.rows().rowCount() > 0) {
        // Fitted once, on the first page that has rows; later pages keep the widths, including
        // those the user has dragged.
        m_columnsFitted = true;
        m_grid->widenColumnsToContents();
    }
}

// The action runs before this returns, so it may capture locals by reference. Only Db::Error is
// caught, and the page bar is refreshed after a failure as well.
void PickListDialog::run(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(QStringLiteral("读取数据失败！原因：") + e.message(), QStringLiteral("提示："));
    }
    showPage();
}

// When choose() returns false the dialog stays open, with the frame's rows still shown.
void PickListDialog::btChooseClick()
{
    if (m_frame.choose())
        accept();
}

void PickListDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        m_filter->setFocus();
        return;
    case Qt::Key_F2:
        m_grid->view()->setFocus();
        return;
    case Qt::Key_F3:
        m_tree->setFocus();
        return;
    case Qt::Key_Plus:
        btChooseClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the fields but stays put inside the grid. It is not passed to
        // QDialog, where it could press a default button.
        if (!m_grid->isAncestorOf(focusWidget()))
            focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The column is recognised by its field name rather than its position; a hidden XZ column does not
// count.
bool PickListDialog::isTickColumn(int column) const
{
    const GridLayout &g = m_grid->gridLayout();
    return column >= 0 && column < g.columnCount() && g.column(column).fieldName == QLatin1String("XZ")
           && g.column(column).visible;
}

// Returns true when the click was on a tick box and has been dealt with. Other viewports, other
// buttons and clicks beside the box give false, leaving the event to its normal handling.
bool PickListDialog::tickClicked(QObject *viewport, QEvent *event)
{
    QTableView *view = nullptr;
    for (QTableView *v : {m_grid->view(), m_grid->frozenView()})
        if (v && v->viewport() == viewport)
            view = v;
    if (!view)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QModelIndex index = view->indexAt(mouse->position().toPoint());
    if (!index.isValid() || !isTickColumn(index.column()))
        return false;
    // The press ticks or unticks; the second press of a double click arrives as the double
    // click, which neither toggles back nor chooses: a double click on the box ticks once.
    m_frame.rows().setCurrentRow(index.row());
    if (event->type() == QEvent::MouseButtonPress)
        m_frame.toggleTick(index.row());
    m_grid->view()->setFocus(Qt::MouseFocusReason);
    return true;
}

bool PickListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Consuming the event keeps the view from reporting a double click on the box, which would
    // otherwise choose and close.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && tickClicked(watched, event))
        return true;
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Plus) {
            btChooseClick();
            return true;
        }
        // Space ticks the current row, as the tick column's box would.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && !m_frame.singleSelect()) {
            m_frame.toggleTick(m_frame.rows().currentRow());
            return true;
        }
    }
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Plus) {
            btChooseClick();
            return true;
        }
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The list's current row moves while the cursor stays in the filter. The copy passes
            // through this filter again as an event of the grid's view, where the arrow keys match
            // no case and go on to the view.
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(m_grid->view(), &copy);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Stays false if filterEntered throws a Db::Error, so a failed read never chooses.
            // Otherwise the focus moves on only when the list is unpaged (size 0).
            bool chooseNow = false;
            run([this, &chooseNow] { chooseNow = m_frame.filterEntered(); });
            if (chooseNow)
                btChooseClick();
            else if (m_frame.pageSize() == 0)
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both pass here. Only a close without a choice asks closeQuery(), and a
// refusal keeps the dialog open before the page size is written.
void PickListDialog::done(int result)
{
    if (result != QDialog::Accepted && !m_frame.closeQuery())
        return;
    m_frame.writePageSize();
    QDialog::done(result);
}
