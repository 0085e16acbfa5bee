#pragma once
// The bulk drug-attribute window's list without widgets: one mode per menu item, the drugs of a
// category page by page (read-only), and, in the two edit modes, the mark-up or commission
// columns of the listed drugs edited and written in one transaction.

#include "RowSetModel.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>

#include <set>

class DrugAttributeList {
public:
    enum class Mode { MarkUps, Commissions, Prices, Shelves, StockLimits, Bundles, Barcodes, Pictures };

    /// The mode of a menu item's mode text ("价格生成幅度", "提成率(额)", "药品售价设置" ...).
    static Mode ModeOfText(const QString &text);
    /// The drug side-table item a mode opens (ZQ_YPSJ ...); empty for the edit modes and pictures.
    static QString SideTableItem(Mode mode);
    /// The columns the edit page of a mode shows.
    static QStringList EditColumns(Mode mode);

    explicit DrugAttributeList(Mode mode);
    Mode mode() const { return m_mode; }
    RowSetModel &rows() { return m_rows; }

    /// The list's condition: the category, the hidden drugs for operators without SEE_ALL_YP and
    /// the filter.
    SqlCondition condition(const QString &category, const SqlCondition &filter) const;
    /// Reads one page (pageSize 0: every row); the counts come back for the page bar.
    void load(const QString &category, const SqlCondition &filter, int pageSize, int page, int &pageCount,
              int &recordCount);
    /// An edit of the current page; only the edit columns of the mode are taken.
    bool setEdit(int row, const QString &field, const QVariant &value);
    bool hasPendingChanges() const { return !m_edited.empty(); }
    /// Writes the edited rows in one transaction: "保存成功！", or rollback and
    /// "保存失败！原因：" with the reason.
    bool save();

private:
    Mode m_mode;
    RowSetModel m_rows;
    std::set<int> m_edited;
};
