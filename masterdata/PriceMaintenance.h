#pragma once
// The price window's rules ("定价管理"): the enabled drugs of a category with their purchase and
// selling prices, narrowed by up to three price conditions, the marketing class and the drug
// filter; raising the prices by percentages on a base price; and saving them into the drug
// master (all departments) or into one department's prices (YP_PRICE).

#include "ListFilters.h"
#include "RowSetModel.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace PriceMaintenance {

/// The nine price columns by position ("进价" JJ, "批发价" PFJ, ... "售价五" P5).
const QStringList &PriceColumns();
const QStringList &PriceNames();
/// The eight selling prices (positions 1 to 8), the order of the adjustment.
QStringList SellingColumns();

/// "等于", "大于", "小于".
const QStringList &ConditionOperators();

struct Condition {
    int column = 2; ///< a position of PriceColumns()
    int op = 0;     ///< a position of ConditionOperators()
    QString value;  ///< ignored unless it is a number
};

struct Selection {
    QString category = QStringLiteral("%");     ///< prefix of LB; "%" all
    QString department = QStringLiteral("%");   ///< "%" all: the master's prices
    QString marketingClass = QStringLiteral("全部");
    std::array<Condition, 3> conditions;
};

class PriceList {
public:
    PriceList();

    /// The listed drugs; the editable columns are TM, JJ, the eight selling prices and the three
    /// flags.
    RowSetModel &rows() { return m_rows; }
    const Selection &selection() const { return m_selection; }

    /// Reads the list anew (unsaved edits go) and clears the filter. Throws Db::Error.
    void load(const Selection &selection);
    /// The drug filter over the loaded rows (BLL_1::OpenDrugList mode 1); an empty text shows all.
    void setFilter(const QString &fieldCaption, const QString &text);
    bool passes(int row) const;
    /// The rows the filter shows, first to last.
    std::vector<int> visibleRows() const;

    /// Raises the prices of the visible rows: `percentTexts` holds the eight boxes in the order
    /// of SellingColumns() (empty: that price is not adjusted). A text that is no number stops
    /// with "调价失败！"; a result out of the storable range stops with its range message and
    /// changes nothing. "调价成功！" otherwise. True when adjusted.
    bool adjust(int basePosition, const QStringList &percentTexts);

    /// Writes the list ("保存成功！"), into BM_YP for "%" or into YP_PRICE of the department that
    /// was loaded. "保存失败！" with the reason on a database error; the edits stay.
    bool save();

    /// Whether a row was edited since the load.
    bool changed(int row) const;

private:
    RowSetModel m_rows;
    std::vector<Db::Row> m_loaded; // the values as read, by row
    BLL_1::RowFilter m_filter;
    Selection m_selection;
};

} // namespace PriceMaintenance
