#pragma once
// The book report window: a report window of the frame over a date range inside one year (the
// period box, 汇总, export, print through the operator's template of its key or a plain table,
// 格式) with, where a book needs it, the tree of accounts on the left, loaded level by level.

#include "forms/ReportWindow.h"

#include <functional>

class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

class BookWindow : public ReportWindow {
    Q_OBJECT
public:
    /// `asOfDate`: one cut-off date ("截止日期：") instead of the range.
    BookWindow(const QString &objectName, const QString &caption, const QString &printKey, QWidget *parent = nullptr,
               bool columnSetUp = false, bool asOfDate = false);

    QTreeWidget *tv_km = nullptr;
    QAction *tbDefine = nullptr; ///< 定义 of the statements
    QProgressBar *ProgressBar1 = nullptr; ///< the run's progress, where the book shows one

    /// The code of a tree node (its text's part before "."; "%" for 全部).
    static QString nodeCode(const QTreeWidgetItem *node);

public slots:
    /// Loads the children of a node once, then expands it.
    void tv_kmClick(QTreeWidgetItem *node);
    /// 定义: the statement's definition dialog, modal; the statement is computed again only by
    /// the next 汇总.
    void tbDefineClick();

protected:
    /// The progress bar at the bottom of the window.
    void addProgressBar();
    /// Reads the children of a node from the chart, once.
    void loadChildren(QTreeWidgetItem *node);
    /// The tree of accounts left of the result: the five category nodes, after "全部" (code "%")
    /// when told.
    void addAccountTree(bool withAll);
    /// 定义[&D] before `before` (a frame button), showing the dialog `run` makes over the window.
    void addDefineButton(QAction *before, std::function<void(QWidget *owner)> run);
    /// False, after "日期范围不能跨年度！", when the dates lie in two years.
    bool checkOneYear() const;
    /// The tree's current node changed.
    virtual void accountChanged(QTreeWidgetItem *node) { Q_UNUSED(node); }
    QString pageHeader() const override;
    /// "打印日期：" and the working date.
    QString pageFooter() const override;
    /// The company name of the account set as "编制单位" beside the frame's variables.
    std::optional<QVariant> reportVariable(const QString &name) const override;

private:
    std::function<void(QWidget *owner)> m_define;
};

/// Writes an amount into a result cell: exactly 0 is an empty cell.
void SetAmount(RowSetModel &model, int row, const QString &field, const class Decimal &amount);
