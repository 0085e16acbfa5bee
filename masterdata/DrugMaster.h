#pragma once
// The rules of the drug editor "药品资料" (TFormZL_YP) without its widgets: the paged drug list
// with its category, marketing, stop and filter conditions, the new-code rule, the typed-field
// rules, the batch save and delete, pinyin, row copy, the supervision-code prefixes, the drug's
// extra texts (YP_FB) and what the side-table and insurance buttons may do.
//
// The list is one dataset (drugs()) whose rows stay pending until save() writes them all in one
// transaction; a row remembers the code it was read under, so a changed code updates that row.

#include "RowSetModel.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <vector>

class DrugMaster;

/// The drug dataset: typed text and assignments run the editor's field rules.
class DrugRows : public RowSetModel {
    Q_OBJECT
public:
    explicit DrugRows(DrugMaster &master, QObject *parent = nullptr);
    using RowSetModel::setValue;
    /// Also keeps MLL, JP and GZJ following their source fields.
    void setValue(int row, const QString &field, const QVariant &value) override;
    /// An appended row of an import takes the selected category and the enabled flag.
    int appendRow() override;
    /// Disabled drugs are drawn grey.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /// Typed text goes through DrugMaster::enterText.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    /// The code of a stored drug is read-only without the right YPBMTZ.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    DrugMaster &m_master;
};

/// What the editor asks of the pick-lists of other windows. A missing routine counts as a
/// cancelled choice.
struct DrugMasterHooks {
    /// The generic code pick-list ("剂型" BM_JX, "产地" BM_CD, "计量单位" BM_JLDW).
    std::function<bool(const QString &caption, const QString &table, const QString &filter, QString &code,
                       QString &name)>
        chooseCode;
    std::function<bool(const QString &filter, QString &code, QString &name)> chooseManufacturer;
    /// The partner pick-list of a kind ("GHS" suppliers).
    std::function<bool(const QString &kind, QString &code, QString &name)> choosePartner;
    /// The insurance-code pick-list with the drug name as filter; the chosen YbCode.
    std::function<bool(const QString &filter, QString &code)> chooseInsuranceCode;
    /// The other vendor's (时空) drug pick-list with the drug name as filter; the chosen code.
    std::function<bool(const QString &filter, QString &code)> chooseOtherVendorCode;
    /// Shows or creates the drug-category window (the tree's node "新增类别").
    std::function<void()> openCategoryEditor;
};

/// The look-ups of the drug's code columns that the drug editor and the drug pick-list share:
/// the dosage form (JXMC with its code JXBM), origin CDMC, manufacturer SCCJ and unit JLDW.
namespace DrugCodeLookup {

/// Writes one field of the row being edited.
using Setter = std::function<void(const QString &field, const QVariant &value)>;

/// True for the columns these look-ups serve (JXBM, JXMC, CDMC, SCCJ, JLDW).
bool handles(const QString &field);
/// Typed text: an empty text clears the column (the unit stays); otherwise the code table is
/// searched by code and by name or initials containing the text. One row is taken; no row keeps
/// the typed origin or manufacturer, and for a dosage form or unit, like several rows, opens the
/// pick-list filtered by the text, whose choice is taken (a cancelled list changes nothing).
void enter(const DrugMasterHooks &hooks, const QString &field, const QString &text, const Setter &set);
/// The ellipsis button: the column's pick-list without a filter; true when something was chosen.
bool choose(const DrugMasterHooks &hooks, const QString &field, const Setter &set);

} // namespace DrugCodeLookup

class DrugMaster : public QObject {
    Q_OBJECT
public:
    /// The form's name: its section in Default.ini and its grid-layout key.
    static const QString kFormName;
    static const QString kCaption; ///< "药品资料"
    /// The category values of the tree that are not category codes.
    static const QString kAllCategories;   ///< "%"
    static const QString kNoCategory;      ///< "??": LB is empty
    static const QString kPercentCategory; ///< "@@": LB is "%"

    explicit DrugMaster(QObject *parent = nullptr);

    DrugRows &drugs() { return m_rows; }
    DrugMasterHooks &hooks() { return m_hooks; }

    // ---- settings -----------------------------------------------------------------------------
    /// PageSize and MoreProperty of the form's section.
    void readSettings();
    void writeSettings() const;
    int formPageSize() const { return m_formPageSize; }
    /// The page size in force (capped by ForcePage / PageSize1).
    int pageSize() const;
    bool moreProperty() const { return m_moreProperty; }
    void setMoreProperty(bool on) { m_moreProperty = on; }

    // ---- the list ------------------------------------------------------------------------------
    /// The selected tree node: its value, caption and whether it has child nodes.
    void setCategory(const QString &value, const QString &caption, bool hasChildren);
    QString category() const { return m_category; }
    /// "全部" lists every marketing category.
    void setMarketing(const QString &name) { m_marketing = name; }
    void setHideDisabled(bool on) { m_hideDisabled = on; }
    void setFilter(const QString &fieldCaption, const QString &text);
    /// The condition of the list, every typed value bound.
    SqlCondition listCondition() const;

    /// Reloads page `page` (clamped to 1 and more). With pending changes it first asks
    /// "数据没有保存，现在保存吗？" and saves on Yes. Throws Db::Error.
    void reload(int page = 1);
    /// Sets the form's page size (0 = no paging) and reloads page 1.
    void changePageSize(int formPageSize);
    enum class PageMove { First, Prior, Next, Last };
    void movePage(PageMove move);
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int recordCount() const { return m_recordCount; }

    // ---- editing ------------------------------------------------------------------------------
    bool hasPendingChanges() const;
    /// A new drug under the selected category (see the rules in the source); false, after the
    /// warning, when the category does not allow one.
    bool insertDrug();
    /// Saves every pending row; needs YPTZ. False when refused or failed (rows stay pending).
    bool save();
    /// Removes the current drug from the list unless its code is in use; the deletion is written
    /// by the next save. False when refused.
    bool deleteCurrent();
    /// Text typed into a field of a row, with the field's rules.
    void enterText(int row, const QString &field, const QString &text);
    /// The ellipsis buttons of the code columns (JXBM/JXMC, CDMC, SCCJ, JLDW, YBBM, SKBM) and the
    /// supplier button: the choice without a filter (YBBM and SKBM with the drug name).
    void chooseFor(int row, const QString &field);
    /// "简拼[&J]": regenerates the initials of the listed rows and saves them.
    void regeneratePinyin();

    /// While importing, a new row takes only LB and QY_FLAG.
    void setImporting(bool on) { m_importing = on; }
    bool importing() const { return m_importing; }

    /// "整行复制": every field of the current row except BM.
    void copyRow();
    bool canPaste() const { return !m_copy.empty(); }
    /// "整行粘贴": the copied values into the current row.
    void pasteRow();

    /// The three supervision-code prefixes of the row (small, middle, large package).
    QStringList supervisionPrefixes(int row) const;
    /// Leaving a prefix edit: cuts the three texts to 7 characters and writes ID and JG_FLAG;
    /// when ID was empty and `longText` (the edited text as typed) is longer than 7 characters,
    /// the trace look-up fills the empty name columns.
    void setSupervisionPrefixes(int row, const QStringList &prefixes, const QString &longText = {});

    /// MLL of a retail and a purchase price: empty unless both are above 0.
    static QVariant grossMargin(const QVariant &retail, const QVariant &purchase);

    // ---- the drug's extra texts (YP_FB, written at once) ---------------------------------------
    struct Extra {
        QString XZ, BZ_N, BZ_Z, BZ_W, YT;
    };
    Extra readExtra(const QString &code) const;
    void writeExtra(const QString &code, const Extra &extra) const;

    // ---- buttons ------------------------------------------------------------------------------
    /// The current row as the side-table editors take it (upper-case names).
    QVariantMap currentDrug() const;
    /// A side-table button of `item` may be pressed: a current code and the menu right.
    bool sideTableAllowed(const QString &item) const;
    /// What a side-table editor handed back: "TM" puts the row in edit with that barcode.
    void takeFromSideTable(const QVariantMap &taken);
    /// The pages "价格生成幅度(%)" (ZQ_JGFD) and "提成率(额)" (ZQ_TCLE) are shown.
    static bool pageAllowed(const QString &item);
    /// The insurance button: visible, and its caption, by YB InterfaceType.
    static bool insuranceButtonVisible();
    static QString insuranceButtonCaption();
    /// The grid's double-click adds the current drug with the 哈工大 interface only.
    static bool doubleClickUploads();
    void uploadCatalogue();
    void uploadCurrentDrug();
    /// "同步[&T]" is shown when the setting AppId is not empty.
    static bool synchronisationVisible();
    /// The online-consultation synchronisation; `processEvents` runs between pages.
    void synchronise(const std::function<void()> &processEvents = {});

private:
    friend class DrugRows;
    struct Pending {
        std::map<QString, std::vector<QVariant>> originals; ///< stored rows by the code read
        std::vector<QString> deleted;                       ///< codes removed from the list
    };
    void declareFields();
    void rememberLoaded();
    QString originalCode(int row) const;
    bool rowChanged(int row) const;
    void writePending(Db::Connection &db) const;
    bool traceLookUp(int row, const QString &code);
    void lookUpCode(int row, const QString &field, const QString &text);
    QString text(int row, const QString &field) const { return m_rows.value(row, field).toString(); }

    DrugRows m_rows;
    DrugMasterHooks m_hooks;
    QStringList m_columns; ///< the stored columns of BM_YP
    Pending m_pending;
    std::vector<std::pair<QString, QVariant>> m_copy;

    QString m_category = kAllCategories;
    QString m_categoryCaption = QStringLiteral("药品类别");
    bool m_categoryHasChildren = true;
    QString m_marketing = QStringLiteral("全部");
    bool m_hideDisabled = true;
    QString m_filterField = QStringLiteral("全部");
    QString m_filterText;
    int m_formPageSize = 0;
    bool m_moreProperty = false;
    int m_page = 1, m_pageCount = 0, m_recordCount = 0;
    bool m_importing = false;
};
