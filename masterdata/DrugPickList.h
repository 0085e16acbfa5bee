#pragma once
// The rules of the drug pick-list: which enabled drugs it lists (category, supplier limit, the
// hidden drugs, marketing class, stop-sale batches, the filter), the add-new mode, and the quick
// editing of drug rows in place (new rows with their codes and defaults, cell entry, the delete
// guard, pinyin initials, whole-row copy and paste, and the save under the right YPTZ).

#include "DrugMaster.h"
#include "PickListFrame.h"

#include <QVariantMap>

class DrugPickList : public PickListFrame {
public:
    static inline const QString kFormName = QStringLiteral("TFormChoiceYP");
    static inline const QString kAddNewCode = QStringLiteral("@@AddNewCode@@");
    static inline const QString kRootCaption = QStringLiteral("药品类别");

    /// Reads the caller's list (line 0 supplier code or the add-new marker, line 1 "0" single
    /// select, line 2 "0" only drugs with a stop-sale stock row) and clears it; sets the page size.
    explicit DrugPickList(QStringList *callerList);

    bool addNewMode() const { return m_addNew; }
    QString supplierCode() const { return m_supplier; }
    bool onlyStopSale() const { return m_onlyStopSale; }
    /// The drug columns of the grid in order, and the field names the dataset carries.
    static QStringList gridColumns();
    static QString columnTitle(const QString &field);

    /// "全部" or one marketing class.
    bool setMarketingClass(const QString &name);
    QString marketingClass() const { return m_class; }

    // ---- editing ------------------------------------------------------------------------------
    /// Appends a new drug row under the selected category, or refuses with the messages of the
    /// root and of a category with sub-categories. Returns the new row, -1 when refused.
    int insertDrug();
    /// Typed text for a cell, with the entry rules of the drug columns. False when refused (the
    /// value stays).
    bool enterCell(int row, const QString &field, const QString &text);
    /// The ellipsis buttons of JXMC, CDMC, SCCJ and JLDW (their pick-list without a filter) and
    /// SKBM (the other vendor's list filtered by the drug's name, the choice entered as typed).
    void chooseFor(int row, const QString &field);
    /// The pick-lists the look-ups open; the window fills them.
    DrugMasterHooks &hooks() { return m_hooks; }
    /// The delete guard, then the drug's YP_FB rows at once; the drug row goes with the save.
    bool deleteDrug(int row);
    /// "整行复制": every field of the row except the tick and the code.
    void copyRow(int row);
    bool canPaste() const { return !m_copied.isEmpty(); }
    void pasteRow(int row);
    /// Sets JP of every loaded row from MC and TYMC (last to first) and saves them in one
    /// transaction, after the question.
    void regeneratePinyin();
    /// Checks every row (category, code), then writes all edits in one transaction. Refused
    /// without the right YPTZ. True when saved.
    bool save() override;
    /// The row a failed check left the cursor on; -1 when none.
    int failedRow() const { return m_failedRow; }

protected:
    PagedStatement statement() const override;
    Db::Rows readPage() override;
    void afterQuery() override;

private:
    SqlCondition condition(bool indexed = true) const;
    void applyNewRowDefaults(int row);

    bool m_addNew = false;
    bool m_onlyStopSale = false;
    QString m_supplier;
    QString m_class = QStringLiteral("全部");
    QString m_lastCode;      ///< code of the last row at the latest insert
    QString m_lastYXQX, m_lastJXQX, m_lastCB; ///< of the row last scrolled to
    QVariantMap m_copied;
    DrugMasterHooks m_hooks;
    int m_failedRow = -1;
};
