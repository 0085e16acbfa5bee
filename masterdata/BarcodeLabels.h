#pragma once
// Barcode labels (YP_TMDY) and shelf price tags (YP_JQDY): each operator's list of drugs to
// print, filled by hand, by scan, from stock or from the ticked lines of a purchase receipt;
// in-store EAN-13 barcodes for drugs without one; and the print dataset the templates iterate,
// each list row repeated by its quantity.

#include "PrintFormats.h"
#include "RowSetModel.h"
#include "ReportData.h"
#include "ReportLayout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace BarcodeLabels {

/// The EAN-13 check digit of 12 digits; empty when the text is not exactly 12 digits.
QString EanCheckDigit(const QString &body);
/// The in-store barcode of a drug: "20" + the code padded with "0" on the right to 10
/// characters (or its first 10) + the check digit; the code itself when those 10 characters
/// are not all digits.
QString InStoreBarcode(const QString &drugCode);

/// The text of the rule the operator confirms before barcodes are generated.
QString GenerationRuleText();

enum class ListKind { Labels, Tags };

class PrintList {
public:
    explicit PrintList(ListKind kind);

    ListKind kind() const { return m_kind; }
    /// "YPTM" or "YPJQ": the list's print format, grid layout and hot keys.
    QString key() const;
    QString table() const;
    RowSetModel &rows() { return m_rows; }

    /// The department whose prices and stock the list takes, the category ("%" all) of the
    /// stock fill, and its filter box (labels: only drugs without a barcode or with one
    /// beginning "20"; tags: only drugs with stock above zero).
    QString department = QStringLiteral("%");
    QString category = QStringLiteral("%");
    bool limited = true;

    /// The operator's list ordered by XH. Throws Db::Error.
    void load();
    /// A new row at the end, XH the row count + 1; its index.
    int appendRow();

    /// Puts a drug on the list. Modes: 1 a code from the pick-list, 2 text typed into the drug
    /// column, 3 a scanned code not known as a barcode, 4 a drug code found through a barcode
    /// (tags). Modes 1 and 2 edit the current row, 3 and 4 append when it has a drug. Typed
    /// and scanned text matches TM or BM, or JP or PZWH containing it. Several drugs go to
    /// `choose` (-1 cancels). No drug: "无符合条件的药品！". True when a row took a drug.
    bool addDrug(const QString &key, int mode, const std::function<int(const Db::Rows &)> &choose);
    /// A barcode scanned into the tag window's box: a drug of YP_YPDM is added in mode 4, any
    /// other text in mode 3.
    bool barcodeScanned(const QString &code, const std::function<int(const Db::Rows &)> &choose);
    /// A barcode typed into a label row: the drug master takes it at once.
    void barcodeTyped(int row, const QString &text);
    /// The department's prices (YP_PRICE, all three) or else the drug's own on row `row`.
    void applyDepartmentPrices(int row);

    /// Appends the drugs of the department's stock (labels) or the enabled drugs of the category
    /// (tags), by the filter box. Throws Db::Error.
    void fillFromStock();
    /// Appends the ticked (FLAG 'T') lines of the purchase receipt. Throws Db::Error.
    void fillFromReceipt(const QString &receiptNumber);

    /// Every row gets its in-store barcode, written into the drug master at once, then the
    /// list is saved silently. Asks the rule first; false when declined.
    bool generateBarcodes();
    /// Numbers the rows, stamps the operator and writes the list in one transaction ("保存成功！"
    /// unless silent); "保存失败！" with the reason.
    bool save(bool silent);
    /// After "您确信要删除全部药品吗?" removes the whole list ("删除成功！" / "删除失败！").
    bool deleteAll();
    /// Hot key 801: the current row goes from the list (written at the next save).
    void removeCurrentRow();
    bool hasPendingChanges() const { return m_dirty; }

    /// The print dataset: every row with SL above 0, SL times.
    std::unique_ptr<RowSetModel> printRows() const;
    /// The shelf location of a drug in the department (YP_HWBH, else BM_YP.HWBH).
    QString shelfLocation(const QString &drug) const;

    /// The list's print format, resolved again by `resolvePrintFormat` (after "格式[&G]").
    void resolvePrintFormat();
    const PrintFormats::Resolution &printFormat() const { return m_format; }
    /// The print laid out: the format's template or the shipped one, over `rows` as "MX".
    Report::Document layout(RowSetModel &rows, QStringList *problems = nullptr) const;
    /// The shipped template of the key.
    static QByteArray StarterTemplate(ListKind kind);
    static void RegisterStarterTemplates();

private:
    void fillRow(int row, const Db::Row &drug, double quantity);

    ListKind m_kind;
    RowSetModel m_rows;
    PrintFormats::Resolution m_format;
    bool m_dirty = false;
};

/// The receipt dialog "从[采购入库单]中选取药品": the lines of one purchase receipt with their
/// tick box FLAG.
class ReceiptTicks {
public:
    ReceiptTicks();
    RowSetModel &rows() { return m_rows; }
    /// The receipt's lines with the drug's barcode, an empty FLAG shown 'F'. Throws Db::Error.
    void load(const QString &number);
    QString number() const { return m_number; }
    void tickAll(bool ticked);
    /// Writes the ticks into RKD_MX.FLAG in one transaction and returns the number; a failed
    /// write shows "保存失败！" with the reason and returns nothing. Empty without a number.
    QString confirm();

private:
    RowSetModel m_rows;
    QString m_number;
};

} // namespace BarcodeLabels
