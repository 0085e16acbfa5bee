#include "forms/FrozenTableWidget.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QScrollBar>

class FrozenTableWidget::FrozenView : public QTableView {
public:
    explicit FrozenView(FrozenTableWidget *table) : QTableView(table), m_table(table) {}
    bool editHere(const QModelIndex &index, EditTrigger trigger, QEvent *event) { return QTableView::edit(index, trigger, event); }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QTableView::focusInEvent(event);
        // Focus given back after an edit, while the current cell is one of the table's own.
        if (currentIndex().isValid() && currentIndex().column() >= m_table->frozenCount())
            m_table->setFocus(event->reason());
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        const QModelIndex next = QTableView::moveCursor(action, modifiers);
        // Right from the last frozen column goes on into the table's own columns.
        if (action == MoveRight && current.isValid() && next == current)
            for (int c = m_table->frozenCount(); c < model()->columnCount(); ++c)
                if (!m_table->isColumnHidden(c))
                    return model()->index(current.row(), c);
        return next;
    }

private:
    FrozenTableWidget *m_table;
};

FrozenTableWidget::FrozenTableWidget(int rows, int columns, QWidget *parent)
    : QTableWidget(rows, columns, parent), m_frozen(new FrozenView(this))
{
    // Sideways by pixels, so a column can be kept clear of the frozen ones exactly.
    setHorizontalScrollMode(ScrollPerPixel);
    m_frozen->setObjectName(QStringLiteral("frozenColumns"));
    m_frozen->setModel(model());
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setTabKeyNavigation(false);
    m_frozen->hide();
    viewport()->stackUnder(m_frozen);
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
    // A frozen column's width is dragged on the frozen view's titles.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < m_count) {
            setColumnWidth(column, width);
            placeFrozen();
        }
    });
}

QTableView *FrozenTableWidget::frozenView() const { return m_frozen; }

void FrozenTableWidget::setFrozenCount(int count)
{
    m_count = std::clamp(count, 0, columnCount());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    for (int c = 0; c < columnCount(); ++c) {
        m_frozen->setColumnHidden(c, c >= m_count || isColumnHidden(c));
        m_frozen->setColumnWidth(c, columnWidth(c));
    }
    m_frozen->setVisible(frozenWidth() > 0);
    placeFrozen();
}

int FrozenTableWidget::frozenWidth() const
{
    int width = 0;
    for (int c = 0; c < m_count; ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

void FrozenTableWidget::placeFrozen()
{
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    m_frozen->setGeometry(left, frameWidth(), frozenWidth(), viewport()->height() + horizontalHeader()->height());
}

void FrozenTableWidget::uncover(const QModelIndex &index)
{
    const int width = frozenWidth();
    if (index.isValid() && index.column() >= m_count && visualRect(index).left() < width)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (width - visualRect(index).left()));
}

void FrozenTableWidget::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    placeFrozen();
}

void FrozenTableWidget::updateGeometries()
{
    QTableWidget::updateGeometries();
    if (m_frozen)
        placeFrozen();
}

void FrozenTableWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableWidget::currentChanged(current, previous);
    if (!current.isValid() || !m_frozen->isVisible())
        return;
    // The keyboard goes where the current cell is shown, so typing edits it there. An editor
    // still open keeps it; the view takes it back when the editor closes.
    if (current.column() < m_count && hasFocus())
        m_frozen->setFocus();
    else if (current.column() >= m_count && m_frozen->hasFocus())
        setFocus();
}

bool FrozenTableWidget::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!m_frozen->isVisible() || !index.isValid() || index.column() >= m_count)
        return QTableWidget::edit(index, trigger, event);
    // The cell is shown by the frozen view: its editor opens there, over the cell.
    m_frozen->setFocus();
    return m_frozen->editHere(index, trigger, event);
}

void FrozenTableWidget::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    if (m_frozen->isVisible() && currentIndex().isValid() && currentIndex().column() < m_count)
        m_frozen->setFocus(event->reason());
}

QModelIndex FrozenTableWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    // A column moved to on the left may lie partly under the frozen ones.
    if (action == MoveLeft)
        uncover(next);
    return next;
}

void FrozenTableWidget::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || !m_frozen->isVisible()) {
        QTableWidget::scrollTo(index, hint);
        return;
    }
    if (index.column() >= m_count) {
        QTableWidget::scrollTo(index, hint);
        uncover(index);
        return;
    }
    // A frozen cell never scrolls the table sideways; only its row is brought into view.
    const int before = horizontalScrollBar()->value();
    QTableWidget::scrollTo(index, hint);
    horizontalScrollBar()->setValue(before);
}
