#include "forms/DataGrid.h"

#include "GridFooter.h"
#include "GridRules.h"
#include "RowSetModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kButtonWidth = 16;

// The lines of a title's last part: a line break ("数量\r(3付)") puts what follows below.
QStringList titleLines(const QString &part)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return part.split(breaks);
}

// The lines a title takes in the header: one per upper level, and those of its last part.
qsizetype titleHeight(const QString &title)
{
    const QStringList parts = GridTitleLevels(title);
    return parts.size() - 1 + titleLines(parts.last()).size();
}

// ---- titles -------------------------------------------------------------------------------------

class GridHeaderView : public QHeaderView {
public:
    GridHeaderView(GridLayout &layout, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_layout(layout)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        const int line = fontMetrics().height() + 6;
        s.setHeight(levels() * line);
        return s;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        if (!rect.isValid() || logical < 0 || logical >= m_layout.columnCount())
            return;
        const GridColumn &c = m_layout.column(logical);
        const QStringList parts = GridTitleLevels(c.title);
        const int all = levels();
        const int line = rect.height() / all;
        // Each upper part is a band that neighbours with the same parts down to it share.
        for (int level = 0; level + 1 < parts.size(); ++level) {
            const QString prefix = GridTitlePrefix(c.title, level);
            QRect band(rect.left(), rect.top() + level * line, rect.width(), line);
            for (int v = visualIndex(logical) - 1; v >= 0; --v) {
                const int l = logicalIndex(v);
                if (isSectionHidden(l))
                    continue;
                if (GridTitlePrefix(m_layout.column(l).title, level) != prefix)
                    break;
                band.setLeft(sectionViewportPosition(l));
            }
            for (int v = visualIndex(logical) + 1; v < count(); ++v) {
                const int l = logicalIndex(v);
                if (isSectionHidden(l))
                    continue;
                if (GridTitlePrefix(m_layout.column(l).title, level) != prefix)
                    break;
                band.setRight(sectionViewportPosition(l) + sectionSize(l) - 1);
            }
            drawCell(painter, band, parts[level], Qt::AlignCenter, c.titleColour, SortMarker::None);
        }
        QRect lower = rect;
        lower.setTop(rect.top() + int(parts.size() - 1) * line);
        const Qt::Alignment align = (c.titleRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        drawCell(painter, lower, parts.last(), align, c.titleColour, c.sortMarker);
    }

private:
    int levels() const
    {
        qsizetype most = 1;
        for (int i = 0; i < m_layout.columnCount(); ++i)
            most = std::max(most, titleHeight(m_layout.column(i).title));
        return int(most);
    }

    void drawCell(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment align, TitleColour colour,
                  SortMarker marker) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        QRect textRect = rect.adjusted(4, 0, -4, 0);
        if (marker != SortMarker::None) {
            const int size = 7;
            const int x = textRect.right() - size;
            const int y = rect.center().y();
            QPainterPath arrow;
            if (marker == SortMarker::Ascending) {
                arrow.moveTo(x, y + size / 2);
                arrow.lineTo(x + size, y + size / 2);
                arrow.lineTo(x + size / 2.0, y - size / 2);
            } else {
                arrow.moveTo(x, y - size / 2);
                arrow.lineTo(x + size, y - size / 2);
                arrow.lineTo(x + size / 2.0, y + size / 2);
            }
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->fillPath(arrow, palette().color(QPalette::WindowText));
            painter->restore();
            textRect.setRight(x - 3);
        }
        painter->save();
        painter->setPen(colour == TitleColour::Blue ? QColor(Qt::blue) : palette().color(QPalette::WindowText));
        QStringList lines = titleLines(text);
        for (QString &l : lines)
            l = fontMetrics().elidedText(l, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(align), lines.join(QLatin1Char('\n')));
        painter->restore();
    }

    GridLayout &m_layout;
};

// ---- cells --------------------------------------------------------------------------------------

// A view of the grid's cells. When the value typed into a cell was refused, the editor that
// closes does not move on: the cell becomes current again and opens with the refused text, so
// the corrected value lands where it belongs.
class GridCellsView : public QTableView {
public:
    using QTableView::QTableView;

    void keepEditing(const QModelIndex &cell, const QString &text)
    {
        m_refused = cell;
        m_refusedText = text;
    }

protected:
    bool refusalPending() const { return m_refused.isValid(); }

    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // A dialog that ran while the value went in (an item or a pick-list asked for) took the
        // keyboard from the editor, which now goes: the grid takes the keyboard back, so that
        // when the dialog's window is gone what the clerk types lands in the next cell. Left
        // alone the window gave the keyboard to whatever came first in its tab order.
        const bool keyboardTaken = editor && !editor->hasFocus() && window()->focusWidget() == editor
                                   && focusPolicy() != Qt::NoFocus;
        if (!m_refused.isValid()) {
            QTableView::closeEditor(editor, hint);
            if (keyboardTaken)
                setFocus(Qt::OtherFocusReason);
            return;
        }
        const QPersistentModelIndex cell = std::exchange(m_refused, QPersistentModelIndex());
        const QString text = std::exchange(m_refusedText, QString());
        // The message box may have taken the focus and closed the editor already.
        if (indexWidget(cell) == editor)
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        // Reopened once the commit is over: a click elsewhere moves the current cell first.
        QTimer::singleShot(0, this, [this, cell, text] {
            if (!cell.isValid())
                return;
            setCurrentIndex(cell);
            edit(cell);
            if (auto *line = qobject_cast<QLineEdit *>(indexWidget(cell))) {
                line->setText(text);
                line->selectAll();
            }
        });
    }

private:
    QPersistentModelIndex m_refused;
    QString m_refusedText;
};

// The click that opened a cell editor may still reach it and put the caret mid-text: the first
// release over the untouched editor selects the whole text again.
class SelectOnEntry : public QObject {
public:
    SelectOnEntry(QLineEdit *line, const QString &shown) : QObject(line), m_line(line), m_shown(shown) { m_since.start(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_line && event->type() == QEvent::MouseButtonRelease) {
            if (m_since.elapsed() < 500 && m_line->text() == m_shown)
                QTimer::singleShot(0, m_line, [line = m_line] { line->selectAll(); });
            m_line->removeEventFilter(this);
        } else if (watched == m_line && event->type() == QEvent::KeyPress) {
            m_line->removeEventFilter(this);
        }
        return false;
    }

private:
    QLineEdit *m_line;
    QString m_shown;
    QElapsedTimer m_since;
};

class GridCellDelegate : public QStyledItemDelegate {
public:
    GridCellDelegate(DataGrid *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!hasButton(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell(option);
        cell.rect.setRight(option.rect.right() - kButtonWidth);
        QStyledItemDelegate::paint(painter, cell, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (hasButton(index) && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                                 || event->type() == QEvent::MouseButtonDblClick)) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (buttonRect(option.rect).contains(mouse->position().toPoint())) {
                if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
                    // The button acts on its own row: that row becomes the current one first, as
                    // the keyboard's Ctrl+Enter acts on the current cell.
                    if (m_grid->view()->currentIndex() != index)
                        m_grid->view()->setCurrentIndex(index);
                    emit m_grid->editButtonClicked(index.column(), index.row());
                }
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The frozen columns are drawn by the overlay above the rows; an editor of one of them
        // goes onto the overlay, or it would be hidden under it while the operator types.
        if (QTableView *frozen = frozenOver(index))
            parent = frozen->viewport();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Entering a cell selects its text, by click as by key: what is typed replaces the value
    // instead of landing where the click put the caret. An edit begun by a typed key keeps it.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line || line->property("selectsOnEntry").toBool())
            return;
        line->setProperty("selectsOnEntry", true);
        line->selectAll();
        const QString shown = line->text();
        auto *keeper = new SelectOnEntry(line, shown);
        line->installEventFilter(keeper);
        QTimer::singleShot(0, line, [line, shown] {
            if (line->text() == shown)
                line->selectAll();
        });
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        bool refused = false;
        QMetaObject::Connection watch;
        if (RowSetModel *ds = m_grid->dataSet())
            watch = QObject::connect(ds, &RowSetModel::entryRefused, [&refused] { refused = true; });
        // Taken before the commit: a hook that clears the cell refreshes the open editor too.
        auto *line = qobject_cast<QLineEdit *>(editor);
        const QString typed = line ? line->text() : QString();
        QStyledItemDelegate::setModelData(editor, model, index);
        QObject::disconnect(watch);
        if (!refused)
            return;
        if (auto *view = dynamic_cast<GridCellsView *>(parent()))
            view->keepEditing(index, typed);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem placed(option);
        if (QTableView *frozen = m_grid->frozenView(); frozen && editor->parentWidget() == frozen->viewport())
            placed.rect = frozen->visualRect(index);
        QStyledItemDelegate::updateEditorGeometry(editor, placed, index);
        if (hasButton(index))
            editor->setGeometry(editor->geometry().adjusted(0, 0, -kButtonWidth, 0));
    }

private:
    static QRect buttonRect(const QRect &cell)
    {
        return QRect(cell.right() - kButtonWidth + 1, cell.top(), kButtonWidth, cell.height());
    }
    QTableView *frozenOver(const QModelIndex &index) const
    {
        QTableView *frozen = m_grid->frozenView();
        const GridLayout &layout = m_grid->gridLayout();
        return frozen && frozen->isVisible() && index.isValid() && index.column() < layout.frozenCount()
                       && !frozen->isColumnHidden(index.column())
                   ? frozen
                   : nullptr;
    }
    bool hasButton(const QModelIndex &index) const
    {
        const GridLayout &layout = m_grid->gridLayout();
        return index.isValid() && index.column() < layout.columnCount() && layout.column(index.column()).editButton;
    }

    DataGrid *m_grid;
};

} // namespace

// ---- rows with frozen columns -------------------------------------------------------------------

// A title click sorts or signals; it does not select the column and move the current row there.
static void plainTitleClicks(QTableView *view)
{
    QObject::disconnect(view->horizontalHeader(), SIGNAL(sectionPressed(int)), view, nullptr);
    QObject::disconnect(view->horizontalHeader(), SIGNAL(sectionEntered(int)), view, nullptr);
}

// The rows; the frozen columns are a second view over the same model laid over its left side,
// sharing the selection and the vertical scrolling.
class GridTableView : public GridCellsView {
public:
    GridTableView(DataGrid *grid, GridLayout &layout) : GridCellsView(grid), m_owner(grid), m_layout(layout)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalHeader(new GridHeaderView(layout, this));
        verticalHeader()->hide();
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setItemDelegate(new GridCellDelegate(grid, this));
        setModel(layout.tableModel());
        plainTitleClicks(this);

        m_frozen = new GridCellsView(this);
        m_frozen->setObjectName(QStringLiteral("frozenColumns"));
        m_frozen->setFrameShape(QFrame::NoFrame);
        m_frozen->setHorizontalHeader(new GridHeaderView(layout, m_frozen));
        m_frozen->verticalHeader()->hide();
        m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        m_frozen->setModel(layout.tableModel());
        m_frozen->setSelectionModel(selectionModel());
        m_frozen->setItemDelegate(new GridCellDelegate(grid, m_frozen)); // a delegate serves one view
        plainTitleClicks(m_frozen);
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setEditTriggers(editTriggers());
        m_frozen->hide();
        viewport()->stackUnder(m_frozen);
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
                &QAbstractSlider::setValue);
        // Keys that reach the overlay (from an editor on it) are the grid's keys, and a double
        // click on a frozen cell is the grid's double click: windows listen to the rows view.
        m_frozen->installEventFilter(this);
        connect(m_frozen, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    }

    QTableView *frozen() const { return m_frozen; }
    bool editing() const { return state() == EditingState; }

    std::function<bool()> appender;
    bool insertAppends = false;
    bool enterMovesOn = false;

    int frozenCount() const { return std::min(m_layout.frozenCount(), m_layout.columnCount()); }

    /// The width the frozen columns take on the left.
    int frozenWidth() const
    {
        int width = 0;
        for (int i = 0; i < frozenCount(); ++i)
            if (!isColumnHidden(i))
                width += columnWidth(i);
        return width;
    }

    void applyFrozen()
    {
        const int frozen = frozenCount();
        for (int i = 0; i < m_layout.columnCount(); ++i) {
            m_frozen->setColumnHidden(i, i >= frozen || isColumnHidden(i));
            m_frozen->setColumnWidth(i, columnWidth(i));
        }
        m_frozen->setVisible(frozenWidth() > 0);
        m_frozen->horizontalHeader()->updateGeometry();
        updateFrozenGeometry();
    }

    void updateFrozenGeometry()
    {
        m_frozen->setGeometry(frameWidth(), frameWidth(), frozenWidth(),
                              viewport()->height() + horizontalHeader()->height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTableView::resizeEvent(event);
        updateFrozenGeometry();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_frozen && event->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
        return QTableView::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const QModelIndex current = currentIndex();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
        const bool lastRow = current.isValid() && current.row() == model()->rowCount() - 1;
        if (plain && appender && !m_layout.isReadOnly()
            && ((event->key() == Qt::Key_Down && (lastRow || model()->rowCount() == 0))
                || (event->key() == Qt::Key_Insert && insertAppends))) {
            commitCurrent();
            appendAndEnter();
            event->accept();
            return;
        }
        // Pasting into a cell that is not being edited opens its editor with the pasted text, as
        // typing does; otherwise the text went nowhere and the cell was left empty.
        if (event->matches(QKeySequence::Paste) && state() != EditingState && current.isValid()
            && (editTriggers() & AnyKeyPressed) && editable(current.row(), current.column())
            && edit(current, AnyKeyPressed, event)) {
            event->accept();
            return;
        }
        // Ctrl+Enter clicks the ellipsis button of the current cell, which the mouse alone reaches.
        if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && state() != EditingState && current.isValid() && current.column() < m_layout.columnCount()
            && m_layout.column(current.column()).editButton) {
            emit m_owner->editButtonClicked(current.column(), current.row());
            event->accept();
            return;
        }
        if (plain && enterMovesOn && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // In an editor, Enter ends it through the delegate (closeEditor), which moves on.
            if (state() != EditingState)
                moveOn();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

    // An input method's first text (a composed Chinese word) opens the editor as a typed key
    // does, and goes into it: the view opens the editor but does not hand the text on, so the
    // word was lost and the cell left empty.
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        const QModelIndex current = currentIndex();
        if (state() != EditingState && current.isValid()
            && (!event->commitString().isEmpty() || !event->preeditString().isEmpty())
            && (editTriggers() & AnyKeyPressed) && editable(current.row(), current.column())
            && edit(current, AnyKeyPressed, event)) {
            if (QWidget *editor = indexWidget(current))
                QApplication::sendEvent(editor, event);
            event->accept();
            return;
        }
        QTableView::inputMethodEvent(event);
    }

    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Enter in an editor ends it with SubmitModelCache: the value is in, the cursor moves on,
        // unless the value was refused and the cell opens again.
        const bool moves = !refusalPending() && enterMovesOn && hint == QAbstractItemDelegate::SubmitModelCache
                           && state() == EditingState;
        const QPersistentModelIndex cell = currentIndex();
        GridCellsView::closeEditor(editor, moves ? QAbstractItemDelegate::NoHint : hint);
        // The move runs once the commit is over. By then the rows may be gone (a new bill, a
        // dataset destroyed) or the cursor put elsewhere: it moves on only from the cell it left.
        if (moves)
            QMetaObject::invokeMethod(
                this,
                [this, cell] {
                    if (cell.isValid() && currentIndex() == cell && state() != EditingState)
                        moveOn();
                },
                Qt::QueuedConnection);
    }

    void updateGeometries() override
    {
        QTableView::updateGeometries();
        if (m_frozen)
            updateFrozenGeometry();
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = QTableView::moveCursor(action, modifiers);
        const int width = frozenWidth();
        if (action == MoveLeft && current.column() >= frozenCount() && visualRect(current).left() < width) {
            const int shift = width - visualRect(current).left();
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - shift);
        }
        return current;
    }

    void scrollTo(const QModelIndex &index, ScrollHint hint) override
    {
        if (!index.isValid())
            return;
        if (index.column() >= frozenCount()) {
            QTableView::scrollTo(index, hint);
            return;
        }
        // A frozen cell never scrolls sideways; bring its row into view through the first
        // column that is not frozen and shown, if any.
        for (int c = frozenCount(); c < model()->columnCount(); ++c)
            if (!isColumnHidden(c)) {
                const int before = horizontalScrollBar()->value();
                QTableView::scrollTo(model()->index(index.row(), c), hint);
                horizontalScrollBar()->setValue(before);
                return;
            }
    }

private:
    bool editable(int row, int column) const
    {
        return !isColumnHidden(column) && (model()->flags(model()->index(row, column)) & Qt::ItemIsEditable);
    }

    int firstEditable(int row, int from = 0) const
    {
        for (int c = from; c < model()->columnCount(); ++c)
            if (editable(row, c))
                return c;
        return -1;
    }

    /// Ends an open cell editor, so that what is typed is in the row before the cursor moves.
    void commitCurrent()
    {
        const QModelIndex current = currentIndex();
        if (state() == EditingState && current.isValid()) {
            setCurrentIndex(QModelIndex());
            setCurrentIndex(current);
        }
    }

    void appendAndEnter()
    {
        const int before = model()->rowCount();
        // A read-only grid (an approved bill's lines) takes no line, whatever key is pressed.
        if (m_layout.isReadOnly() || !appender || !appender() || model()->rowCount() <= before)
            return;
        const int row = model()->rowCount() - 1;
        const int column = firstEditable(row);
        setCurrentIndex(model()->index(row, column < 0 ? qMax(0, currentIndex().column()) : column));
    }

    /// The next editable cell of the line, else the first of the next line.
    void moveOn()
    {
        const QModelIndex current = currentIndex();
        if (!current.isValid())
            return;
        const int next = firstEditable(current.row(), current.column() + 1);
        if (next >= 0) {
            setCurrentIndex(model()->index(current.row(), next));
            return;
        }
        if (current.row() + 1 >= model()->rowCount()) {
            appendAndEnter();
            return;
        }
        const int column = firstEditable(current.row() + 1);
        if (column >= 0)
            setCurrentIndex(model()->index(current.row() + 1, column));
    }

    DataGrid *m_owner;
    GridLayout &m_layout;
    QTableView *m_frozen = nullptr;
};

// ---- footer -------------------------------------------------------------------------------------

class GridFooterBar : public QWidget {
public:
    GridFooterBar(GridTableView *view, GridLayout &layout, QWidget *parent)
        : QWidget(parent), m_view(view), m_layout(layout)
    {
        setObjectName(QStringLiteral("footer"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        QFont f(QStringLiteral("宋体"));
        f.setPointSize(9);
        setFixedHeight(QFontMetrics(f).height() + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QHeaderView *header = m_view->horizontalHeader();
        const int frozen = m_view->frozenCount();
        const int frozenWidth = m_view->frozenWidth();
        const int offset = m_view->viewport()->x();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        for (int pass = 0; pass < 2; ++pass) {
            // Scrolled columns first, clipped right of the frozen ones; then the frozen ones.
            p.save();
            if (pass == 0)
                p.setClipRect(QRect(offset + frozenWidth, 0, width(), height()));
            for (int i = 0; i < m_layout.columnCount(); ++i) {
                if (header->isSectionHidden(i) || (pass == 0) != (i >= frozen))
                    continue;
                const int x = offset + (pass == 0 ? header->sectionViewportPosition(i) : header->sectionPosition(i));
                const QRect cell(x, 1, header->sectionSize(i), height() - 1);
                p.setPen(palette().color(QPalette::Mid));
                p.drawLine(cell.right(), 1, cell.right(), height());
                const GridColumn &c = m_layout.column(i);
                const QString text = GridFooter::cellText(m_layout, i);
                if (text.isEmpty())
                    continue;
                QFont f(c.footerFontName.isEmpty() ? font().family() : c.footerFontName);
                f.setPointSize(c.footerFontSize > 0 ? c.footerFontSize : font().pointSize());
                f.setBold(c.footerBold);
                p.setFont(f);
                p.setPen(palette().color(QPalette::ButtonText));
                const bool number = c.footerValue == FooterValue::Sum;
                p.drawText(cell.adjusted(3, 0, -3, 0), int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                           text);
            }
            p.restore();
        }
    }

private:
    GridTableView *m_view;
    GridLayout &m_layout;
};

// ---- the grid -----------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    m_view = new GridTableView(this, m_layout);
    m_view->setObjectName(QStringLiteral("rows"));
    m_footer = new GridFooterBar(m_view, m_layout, this);
    m_footer->hide();
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->hide();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
    box->setSpacing(0);
    box->addWidget(m_view, 1);
    box->addWidget(m_footer);
    box->addWidget(m_scroll);

    // The view's own horizontal bar stays hidden so that the footer can sit above this one.
    QScrollBar *inner = m_view->horizontalScrollBar();
    connect(inner, &QAbstractSlider::rangeChanged, this, [this](int min, int max) {
        m_scroll->setRange(min, max);
        m_scroll->setVisible(max > min);
    });
    connect(inner, &QAbstractSlider::valueChanged, m_scroll, &QAbstractSlider::setValue);
    connect(m_scroll, &QAbstractSlider::valueChanged, inner, &QAbstractSlider::setValue);
    connect(inner, &QAbstractSlider::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(inner, &QAbstractSlider::rangeChanged, this, [this] { m_scroll->setPageStep(m_view->viewport()->width()); });

    // New rows or columns show their codes, dates, names and titles whole, an empty grid its
    // titles: once the window has applied its formats and stored layout, the columns widen to
    // their texts.
    m_widen = new QTimer(this);
    m_widen->setSingleShot(true);
    m_widen->setInterval(0);
    connect(m_widen, &QTimer::timeout, this, [this] {
        if (!isEditing())
            widenColumnsToContents();
    });
    connect(&m_layout, &GridLayout::layoutChanged, this, &DataGrid::applyLayout);
    connect(&m_layout, &GridLayout::columnsChanged, this, &DataGrid::applyLayout);
    connect(&m_layout, &GridLayout::columnsChanged, m_widen, qOverload<>(&QTimer::start));
    for (QHeaderView *header : {m_view->horizontalHeader(), m_view->frozen()->horizontalHeader()}) {
        connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
            emit titleClicked(column);
            if (m_titleSorts)
                DMForm::SortGridByColumn(m_layout, column);
        });
    }
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { columnResized(column, size); });
    connect(m_view->frozen()->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!m_applying && m_view->columnWidth(column) != size)
            m_view->setColumnWidth(column, size);
    });

    QAbstractItemModel *model = m_layout.tableModel();
    connect(model, &QAbstractItemModel::dataChanged, m_footer, qOverload<>(&QWidget::update));
    connect(model, &QAbstractItemModel::rowsInserted, m_footer, qOverload<>(&QWidget::update));
    connect(model, &QAbstractItemModel::rowsRemoved, m_footer, qOverload<>(&QWidget::update));
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyLayout();
        m_footer->update();
        m_widen->start();
    });

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        RowSetModel *ds = dataSet();
        if (!ds || m_syncingRow || !current.isValid())
            return;
        m_syncingRow = true;
        ds->setCurrentRow(current.row());
        m_syncingRow = false;
    });
}

DataGrid::~DataGrid()
{
    // The views and the footer read the layout, a member that goes before the children would.
    delete m_footer;
    delete m_view;
}

void DataGrid::setDataSet(RowSetModel *ds)
{
    if (RowSetModel *old = dataSet())
        disconnect(old, &RowSetModel::currentRowChanged, this, nullptr);
    m_layout.setDataSet(ds);
    if (ds && m_layout.columnCount() == 0)
        m_layout.addColumnsFromDataSet();
    if (ds) {
        connect(ds, &RowSetModel::currentRowChanged, this, [this](int row) {
            if (m_syncingRow || row < 0)
                return;
            const QModelIndex current = m_view->currentIndex();
            if (current.isValid() && current.row() == row)
                return;
            m_syncingRow = true;
            int column = current.isValid() ? current.column() : 0;
            while (column < m_layout.columnCount() - 1 && m_view->isColumnHidden(column))
                ++column;
            m_view->setCurrentIndex(m_layout.tableModel()->index(row, column));
            m_syncingRow = false;
        });
        if (ds->currentRow() >= 0)
            emit ds->currentRowChanged(ds->currentRow());
    }
    applyLayout();
    m_widen->start();
}

RowSetModel *DataGrid::dataSet() const { return m_layout.dataSet(); }

void DataGrid::setRowAppender(std::function<bool()> append, bool insertAppends)
{
    m_view->appender = std::move(append);
    m_view->insertAppends = insertAppends;
}

void DataGrid::setEnterMovesOn(bool on) { m_view->enterMovesOn = on; }

bool DataGrid::isEditing() const { return m_view->editing(); }

QTableView *DataGrid::view() const { return m_view; }

QTableView *DataGrid::frozenView() const { return m_view->frozen(); }

QWidget *DataGrid::footer() const { return m_footer; }

QString DataGrid::footerText(int column) const
{
    return m_layout.footerShown() ? GridFooter::cellText(m_layout, column) : QString();
}

void DataGrid::widenColumnsToContents(int maxWidth, int rows)
{
    QAbstractItemModel *model = m_layout.tableModel();
    const QFontMetrics cells(m_view->font());
    const QFontMetrics titles(m_view->horizontalHeader()->font());
    const int lastRow = std::min(model->rowCount(), rows);
    // The cell's margins and grid line; the header's sort marker and margins.
    const int cellPadding = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 8;
    const int titlePadding = 16;
    GridLayout::Update update(m_layout);
    for (int c = 0; c < m_layout.columnCount(); ++c) {
        GridColumn &col = m_layout.column(c);
        if (!col.visible || col.checkBox || col.keepWidth || col.width >= maxWidth)
            continue;
        // A two-level title shares its upper part with its neighbours: its own is the lower, as
        // wide as its widest line.
        int needed = 0;
        for (const QString &line : titleLines(col.title.section(QLatin1Char('|'), -1)))
            needed = std::max(needed, titles.horizontalAdvance(line));
        needed += titlePadding;
        for (int r = 0; r < lastRow; ++r) {
            const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
            needed = std::max(needed, cells.horizontalAdvance(text) + cellPadding + (col.editButton ? 20 : 0));
        }
        if (needed > col.width)
            col.width = std::min(needed, maxWidth);
    }
}

void DataGrid::applyLayout()
{
    m_applying = true;
    for (int i = 0; i < m_layout.columnCount(); ++i) {
        const GridColumn &c = m_layout.column(i);
        m_view->setColumnHidden(i, !c.visible);
        if (m_view->columnWidth(i) != c.width && c.visible)
            m_view->setColumnWidth(i, c.width);
    }
    m_view->frozen()->setEditTriggers(m_view->editTriggers());
    m_view->applyFrozen();
    m_view->horizontalHeader()->updateGeometry();
    m_view->horizontalHeader()->viewport()->update();
    m_view->frozen()->horizontalHeader()->viewport()->update();
    m_view->viewport()->update();
    m_footer->setVisible(m_layout.footerShown());
    m_footer->update();
    m_applying = false;
}

void DataGrid::columnResized(int column, int newSize)
{
    if (column < 0 || column >= m_layout.columnCount())
        return;
    // A width set by the operator (a drag of the title's edge) is his: the grid's own widening
    // leaves it.
    if (!m_applying && newSize > 0) {
        m_layout.column(column).width = newSize;
        m_layout.column(column).keepWidth = true;
    }
    m_view->frozen()->setColumnWidth(column, newSize);
    m_view->updateFrozenGeometry();
    m_footer->update();
}
