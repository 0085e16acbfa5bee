#pragma once
// The drug-with-stock pick-list (drugs with their available stock summed over a department and
// optionally one warehouse, the bill's price column beside it) and the batch pick-list (the stock
// rows of one drug with available quantity, first-expiring first, coloured by days to expiry;
// stop-sale and expired batches refused on sales bills).

#include "PickListFrame.h"
#include "PickListRecords.h"

#include <QColor>
#include <QDate>

class StockDrugPickList : public PickListFrame {
public:
    static inline const QString kFormName = QStringLiteral("TFormChoiceYP_KC");

    /// The codes already in `callerList` start out ticked.
    StockDrugPickList(const TChoiceYP_KC &options, QStringList *callerList);

    const TChoiceYP_KC &options() const { return m_options; }
    /// The price column shown beside LSJ; "CBJJ" becomes "LSJ".
    QString priceColumn() const { return m_price; }
    /// Every drug listed, also without stock (left join): negative stock allowed, sales orders
    /// and replenishment lists.
    bool listsDrugsWithoutStock() const;
    /// Columns hidden for operators without SEE_CB besides the cost columns: "[SL]" on a sales
    /// bill for operators without POS_SEE_KCSL, and every price column but the bill's.
    QString hiddenWithoutCost() const;
    static QStringList gridColumns();
    static QString columnTitle(const QString &field);

    bool setMarketingClass(const QString &name);

protected:
    PagedStatement statement() const override;

private:
    TChoiceYP_KC m_options;
    QString m_price;
    QString m_class = QStringLiteral("全部");
};

/// The text colour of a batch by days to expiry from the bill date.
enum class ExpiryColour { Default, Red, Lime, Green, Blue };
ExpiryColour BatchExpiryColour(int shelfLifeDays, const QDate &expiry, const QDate &billDate);
/// The RGB of a colour; invalid for Default.
QColor ExpiryRgb(ExpiryColour colour);

class BatchPickList {
public:
    static inline const QString kCaption = QStringLiteral("提示：");

    BatchPickList(const QString &billKind, const QDate &billDate, bool showStock);

    /// The stock rows of the drug in the department (and the warehouse when given) with available
    /// quantity, the earliest expiry first (no expiry before any), then by batch.
    void open(const QString &deptCode, const QString &warehouseCode, const QString &drugCode);
    /// Works on a dataset of stock rows the caller opened instead of its own (a PickListRows
    /// dataset is drawn in the expiry colours too).
    void useRows(RowSetModel *rows);
    RowSetModel &rows() { return *m_current; }
    bool showStock() const { return m_showStock; }

    ExpiryColour colourOf(int row) const;
    /// Whether the current row may be taken: on sales kinds stop-sale and expired batches are
    /// refused with their messages; a row without a batch number is not taken. Fills `rec` when
    /// it is.
    bool choose(TChoiceSCPH &rec);
    /// The dialog's own rows are closed on close; a caller's dataset stays open.
    void close();

private:
    QString m_billKind;
    QDate m_billDate;
    bool m_showStock;
    PickListRows m_own;
    RowSetModel *m_current = &m_own;
};
