#pragma once
// The window of the paged pick-lists: tool bar, filter bar, category tree, grid and page bar over
// a PickListFrame. A list builds its own buttons and columns on it and adds its handlers.

#include <QDialog>

class DataGrid;
class PickListFrame;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class PickListDialog : public QDialog {
    Q_OBJECT
public:
    PickListDialog(PickListFrame &frame, const QString &caption, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *filterEdit() const { return m_filter; }
    QLineEdit *pageSizeEdit() const { return m_pageSize; }
    QLabel *pageLabel() const { return m_pageLabel; }

public slots:
    /// "选中": closes with OK when the frame holds a choice.
    void btChooseClick();

protected:
    /// Loads the tree (its root selected, which runs the first query) and shows the page.
    void loadTree(const QString &table, const QString &rootCaption);
    /// A tool-bar button with the caption.
    QPushButton *addToolButton(const QString &caption, const char *objectName);
    QPushButton *addFilterButton(const QString &caption, const char *objectName);
    /// Shows the rows and the page bar after a query.
    void showPage();
    /// Runs `action` and shows the page; a database error is shown as a failed read.
    void run(const std::function<void()> &action);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
    /// The column shows the ticks (field "XZ", shown: multi-select lists).
    bool isTickColumn(int column) const;

    PickListFrame &m_frame;
    QHBoxLayout *m_toolBar = nullptr;
    QHBoxLayout *m_filterBar = nullptr;
    QComboBox *m_filterField = nullptr;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_selectAll = nullptr, *m_unselectAll = nullptr;
    QTreeWidget *m_tree = nullptr;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_pageSize = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_first = nullptr, *m_prior = nullptr, *m_next = nullptr, *m_last = nullptr;
    QCheckBox *m_doubleClick = nullptr;
    QString m_treeTable;
    bool m_treeLoading = false;
    bool m_columnsFitted = false;

private:
    /// A press or double click on a tick cell toggles that row; true when it was one.
    bool tickClicked(QObject *viewport, QEvent *event);
};
