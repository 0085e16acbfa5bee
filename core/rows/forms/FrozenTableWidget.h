#pragma once
// A table widget whose leading columns stay in place when it scrolls sideways: a second view over
// the same model and selection lies over the left side and shows only those columns. A cell of a
// frozen column is edited in that view, which takes the keyboard while the current cell is there;
// the arrow keys cross between the two. The dataset grid (DataGrid) freezes its columns the same
// way for its rows view; this one serves the windows that fill a QTableWidget themselves.

#include <QTableWidget>

class FrozenTableWidget : public QTableWidget {
    Q_OBJECT
public:
    FrozenTableWidget(int rows, int columns, QWidget *parent = nullptr);

    /// The leading columns that stay in place; 0 freezes none. Set after the column widths.
    void setFrozenCount(int count);
    int frozenCount() const { return m_count; }
    /// The view of the frozen columns (hidden while none are frozen). Key filters and delegate
    /// hooks of the table belong on it too.
    QTableView *frozenView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    class FrozenView;
    int frozenWidth() const;
    void placeFrozen();
    /// Scrolls a table column that lies partly under the frozen ones back into view.
    void uncover(const QModelIndex &index);

    FrozenView *m_frozen = nullptr;
    int m_count = 0;
};
