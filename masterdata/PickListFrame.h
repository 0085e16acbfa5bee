#pragma once
// The rules the paged pick-lists share (drugs, drugs with stock, partners): the page size kept
// per machine and capped by the system page size, seek-based pages with the page bar, the filter,
// the category, ticks kept in the caller's list across pages, choosing, and the question about
// unsaved edits. A list derives from it and says what it reads (statement()) and, when it edits
// rows in place, how it saves (save()). The window holds one and calls it from its handlers.

#include "PagedList.h"
#include "PickListRows.h"
#include "SeekPager.h"
#include "SqlCondition.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BackgroundCount;

class PickListFrame {
public:
    /// `formName` names the Default.ini section of the page size; `pageSlot` the GG_XTBL
    /// PageSize slot that caps it; `chosen` is the caller's list of chosen codes (not owned).
    PickListFrame(const QString &formName, int pageSlot, QStringList *chosen);
    virtual ~PickListFrame();
    PickListFrame(const PickListFrame &) = delete;
    PickListFrame &operator=(const PickListFrame &) = delete;

    QString formName() const { return m_formName; }
    PickListRows &rows() { return m_rows; }
    QStringList &chosen() { return *m_chosen; }

    // ---- paging -------------------------------------------------------------------------------
    int pageSize() const { return m_pageSize; }
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int recordCount() const { return m_recordCount; }
    /// The page was read without its counts, which come from a background count (a large list
    /// that no index narrows). Page and record counts are -1 meanwhile.
    bool countPending() const { return m_pager.countPending(); }
    /// Lists over more rows than this count in the background (SeekPager::kLargeTableRows).
    void setBackgroundCountFrom(qint64 tableRows) { m_pager.setLargeTableRows(tableRows); }
    /// Called on this thread when a pending count arrived and the counts are set.
    void setCountShown(std::function<void()> shown) { m_countShown = std::move(shown); }
    /// While the count is pending: "共?页 记录总数：?", "下页" while the page was full, no "尾页".
    BLL_1::PageBar pageBar() const;
    /// The page-size edit was left: its integer value (0 when not a number), page 1, query.
    bool setPageSizeText(const QString &text);
    bool firstPage();
    bool priorPage();
    bool nextPage();
    bool lastPage();
    /// Writes the page size back to Default.ini (on close).
    void writePageSize() const;

    // ---- narrowing ----------------------------------------------------------------------------
    /// "%" is the tree's root (everything).
    QString category() const { return m_category; }
    bool setCategory(const QString &code);
    QString filterField() const { return m_filterField; }
    QString filterText() const { return m_filterText; }
    /// A new filter column clears the text (the window clears its edit).
    void setFilterField(const QString &caption);
    /// The filter text changed; without paging it queries at once (true when it did).
    bool filterEdited(const QString &text);
    /// Enter in the filter edit. Without paging: true when the list should choose (the text is
    /// not empty). With paging it applies the text from page 1 and returns false.
    bool filterEntered();

    // ---- ticks and choosing -------------------------------------------------------------------
    bool singleSelect() const { return m_singleSelect; }
    void setSingleSelect(bool on) { m_singleSelect = on; }
    bool isChosen(const QString &code) const { return m_chosen->contains(code); }
    /// Ticks an unticked row or unticks a ticked one (multi-select only).
    void toggleTick(int row);
    /// "全选": every code of the page not yet chosen is appended.
    void tickPage();
    /// "全撤": the codes of the page's rows are removed.
    void untickPage();
    /// The current row's code when nothing is chosen; true (close with OK) when the list then holds
    /// a code. Single-select lists hold exactly the current row's code.
    bool choose();

    // ---- querying -----------------------------------------------------------------------------
    /// Reads the current page. Unsaved edits are offered for saving first ("数据没有保存，现在
    /// 保存吗？"): yes saves (a failed or refused save keeps the edits and reads nothing), no
    /// drops them. False when nothing was read.
    bool query();
    /// The close question for unsaved edits; true when the window may close.
    bool closeQuery();
    /// Writes the cached edits; lists that edit in place override it. True when saved.
    virtual bool save();

protected:
    /// Sets the page size at creation: Default.ini [formName] PageSize, capped by the slot.
    void loadPageSize();
    /// What the current page reads (category, filter and the list's own conditions).
    virtual PagedStatement statement() const = 0;
    /// Reads the rows of the current page; a list with a mode of its own overrides it.
    virtual Db::Rows readPage();
    /// Called after the rows of a page are in the dataset.
    virtual void afterQuery() {}
    /// The key field of the rows (the code whose ticks are kept).
    virtual QString codeField() const { return QStringLiteral("BM"); }
    /// Forgets the pages read, so the next query counts again.
    void forgetPages() { m_pager.reset(); }
    void refreshTicks();
    void countArrived(quint64 ticket, qint64 count, const QString &error);

    QString m_formName;
    int m_pageSlot;
    QStringList *m_chosen;
    PickListRows m_rows;
    SeekPager m_pager;
    int m_pageSize = 0;
    int m_page = 1;
    int m_pageCount = 0;
    int m_recordCount = 0;
    QString m_category = QStringLiteral("%");
    QString m_filterField = QStringLiteral("全部");
    QString m_filterText;
    bool m_singleSelect = false;
    bool m_pageFull = false;
    std::unique_ptr<BackgroundCount> m_counter;
    std::function<void()> m_countShown;
};

namespace MasterData {

/// The rows whose `column` begins with `prefix`, as a range on the column so that an index on it
/// serves (byte order on both kinds); "%" or an empty prefix: every row whose column is not null,
/// as "like '%'" keeps them.
SqlCondition PrefixCondition(const QString &column, const QString &prefix);

} // namespace MasterData
