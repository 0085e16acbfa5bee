/*
 * Runs a paged, filterable pick-list: moves of page or category set the stored position and end in
 * query(), which settles unsaved edits, reads one page through the pager, starts a background
 * count when the pager asks for one and reloads the rows. Ticks belong to the caller's list of
 * codes; the XZ column is only redrawn from it after a read, which is why they outlast a change of
 * page. Totals that were pending come in later through countArrived().
 */
#include "PickListFrame.h"

#include "BackgroundCount.h"
#include "DataModule.h"
#include "IniFile.h"
#include "Prompter.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The wait cursor while a page is read, when there is a screen to show it on.
class WaitCursor {
public:
    WaitCursor()
    {
        // Stays false without a GUI application, and is remembered because Qt stacks override
        // cursors: the destructor may pop only what was pushed here.
        m_on = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_on = false;
};

} // namespace

namespace MasterData {

// A half-open range: "401" becomes >="401" and <"402", so "401" and "4012" match while "402" does
// not. This holds only where the column compares in code order.
SqlCondition PrefixCondition(const QString &column, const QString &prefix)
{
    if (prefix.isEmpty() || prefix == QLatin1String("%"))
        return {column + QStringLiteral(" is not null"), {}};
    QString upper = prefix;
    const QChar last = upper.back();
    // From 0xD7FF on, the next code unit would be a surrogate or overflow, so no upper bound is
    // built and an escaped like takes over.
    if (last.unicode() >= 0xD7FF)
        return {column + QStringLiteral(" like ? escape '\\'"), {Db::escapeLike(prefix) + QLatin1Char('%')}};
    upper.back() = QChar(last.unicode() + 1);
    return {column + QStringLiteral(">=? and ") + column + QStringLiteral("<?"), {prefix, upper}};
}

} // namespace MasterData

// The chosen list is only pointed to and has to outlive the frame. XZ is a computed field, so
// isWritten() leaves it out of the saves.
PickListFrame::PickListFrame(const QString &formName, int pageSlot, QStringList *chosen)
    : m_formName(formName), m_pageSlot(pageSlot), m_chosen(chosen)
{
    DataField tick;
    tick.name = QStringLiteral("XZ");
    tick.label = QStringLiteral("选择");
    tick.size = 1;
    m_rows.addComputedField(tick);
}

// Defined here because destroying m_counter needs the complete BackgroundCount type, which the
// header only declares.
PickListFrame::~PickListFrame() = default;

void PickListFrame::loadPageSize()
{
    m_pageSize = BLL_1::EffectivePageSize(BLL_1::FormPageSize(m_formName), m_pageSlot);
}

void PickListFrame::writePageSize() const
{
    FormDM->DefaultIni->WriteInteger(m_formName, QStringLiteral("PageSize"), m_pageSize);
}

BLL_1::PageBar PickListFrame::pageBar() const
{
    // Without paging, or with known totals, the shared rules decide. While the count is pending,
    // only the page number and the fullness of the page are known, so the last page cannot be
    // offered.
    if (m_pageSize <= 0 || !countPending())
        return BLL_1::PageBarState(m_pageSize, m_page, m_pageCount, m_recordCount);
    BLL_1::PageBar bar;
    bar.labelVisible = true;
    bar.label = QStringLiteral("第") + QString::number(m_page) + QStringLiteral("页 共?页 记录总数：?");
    bar.first = bar.prior = m_page > 1;
    bar.next = m_pageFull;
    return bar;
}

bool PickListFrame::setPageSizeText(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Zero means no paging; "abc" and "-5" both end there.
    m_pageSize = ok && n > 0 ? n : 0;
    m_page = 1;
    return query();
}

bool PickListFrame::firstPage()
{
    m_page = 1;
    return query();
}

bool PickListFrame::priorPage()
{
    if (m_page <= 1)
        return false;
    --m_page;
    return query();
}

bool PickListFrame::nextPage()
{
    // With a pending count a full page is the only hint that more follows. It can mislead: 40 rows
    // at 20 a page allow a move to page 3, which query() takes back once the empty read yields a
    // count of 2.
    if (countPending() ? !m_pageFull : m_page >= m_pageCount)
        return false;
    ++m_page;
    return query();
}

bool PickListFrame::lastPage()
{
    // Also refuses while the count is pending, when the page count is -1.
    if (m_pageCount < 1)
        return false;
    m_page = m_pageCount;
    return query();
}

bool PickListFrame::setCategory(const QString &code)
{
    m_category = code.isEmpty() ? QStringLiteral("%") : code;
    m_page = 1;
    return query();
}

void PickListFrame::setFilterField(const QString &caption)
{
    m_filterField = caption;
    m_filterText.clear();
}

bool PickListFrame::filterEdited(const QString &text)
{
    m_filterText = text;
    // With paging the text is only stored; filterEntered() applies it, which avoids a read per
    // keystroke.
    if (m_pageSize != 0)
        return false;
    m_page = 1;
    return query();
}

bool PickListFrame::filterEntered()
{
    // The unpaged rows already match the text, since filterEdited() read them, so Enter can mean
    // choosing.
    if (m_pageSize == 0)
        return !m_filterText.isEmpty();
    m_page = 1;
    query();
    return false;
}

void PickListFrame::refreshTicks()
{
    // The ticks are set quietly, otherwise redrawing them would run the edit tracking on the rows.
    const QString code = codeField();
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_rows.setQuietly(r, QStringLiteral("XZ"),
                          m_chosen->contains(m_rows.text(r, code)) ? QStringLiteral("T") : QStringLiteral("F"));
}

void PickListFrame::toggleTick(int row)
{
    if (m_singleSelect || row < 0 || row >= m_rows.rowCount())
        return;
    const QString code = m_rows.text(row, codeField());
    // A row without a code yet, such as a newly inserted one, cannot be ticked.
    if (code.isEmpty())
        return;
    if (m_chosen->contains(code))
        m_chosen->removeAll(code);
    else
        m_chosen->append(code);
    m_rows.setQuietly(row, QStringLiteral("XZ"), m_chosen->contains(code) ? QStringLiteral("T") : QStringLiteral("F"));
}

void PickListFrame::tickPage()
{
    if (m_singleSelect)
        return;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const QString code = m_rows.text(r, codeField());
        if (!code.isEmpty() && !m_chosen->contains(code))
            m_chosen->append(code);
    }
    refreshTicks();
}

void PickListFrame::untickPage()
{
    if (m_singleSelect)
        return;
    // Only codes on this page go; ticks made on other pages stay in the list.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_chosen->removeAll(m_rows.text(r, codeField()));
    refreshTicks();
}

bool PickListFrame::choose()
{
    const int row = m_rows.currentRow();
    const QString current = row >= 0 ? m_rows.text(row, codeField()) : QString();
    if (m_singleSelect) {
        // One drug only: the current row, whatever an earlier list held.
        if (current.isEmpty())
            return false;
        m_chosen->clear();
        m_chosen->append(current);
        return true;
    }
    // Ticks win over the current row, which counts only when nothing is ticked.
    if (m_chosen->isEmpty() && !current.isEmpty())
        m_chosen->append(current);
    return !m_chosen->isEmpty();
}

bool PickListFrame::query()
{
    // Must come before the read, because the reload below replaces the rows; answering no
    // therefore drops the edits.
    if (m_rows.hasPendingChanges()) {
        if (FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示"),
                                        PromptButton::Yes)) {
            if (!save())
                return false;
        }
    }
    WaitCursor wait;
    Db::Rows rows = readPage();
    if (rows.empty() && m_pageSize > 0 && m_page > 1 && m_pageCount >= 1 && m_pageCount < m_page) {
        // The page after a full one was empty: the list ends on the page before.
        m_page = m_pageCount;
        rows = readPage();
    }
    // An empty list goes back to page 1, so the page number does not point past the end.
    if (rows.empty() && m_pageSize > 0)
        m_page = 1;
    m_pageFull = m_pageSize > 0 && int(rows.size()) >= m_pageSize;
    // Taken after the possible second read. The ticket ties the answer to its request, so the
    // pager can turn down one it no longer wants.
    if (auto request = m_pager.takeCountRequest()) {
        if (!m_counter)
            m_counter = std::make_unique<BackgroundCount>(
                [this](quint64 ticket, qint64 count, const QString &error) { countArrived(ticket, count, error); });
        m_counter->request(request->ticket, FormDM->MainConnection.params(), request->sql, request->params);
    }
    // The order matters: ticks need the new rows, and afterQuery() sees both in place.
    m_rows.reload(rows);
    refreshTicks();
    afterQuery();
    return true;
}

Db::Rows PickListFrame::readPage()
{
    return m_pager.read(FormDM->MainConnection, statement(), m_pageSize, m_page, m_pageCount, m_recordCount);
}

void PickListFrame::countArrived(quint64 ticket, qint64 count, const QString &error)
{
    if (!error.isEmpty()) {
        // The totals stay pending; the next read of the list asks again.
        m_pager.countFailed(ticket);
        return;
    }
    // A refused ticket leaves the totals and the page bar as they are.
    if (!m_pager.countArrived(ticket, count))
        return;
    m_recordCount = m_pager.recordCount();
    m_pageCount = m_pager.pageCount(m_pageSize);
    if (m_countShown)
        m_countShown();
}

bool PickListFrame::closeQuery()
{
    if (!m_rows.hasPendingChanges())
        return true;
    return FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"),
                                       PromptButton::No);
}

// The base list writes nothing, so it succeeds only when nothing is pending. With pending edits it
// returns false, and query() then keeps them and reads nothing.
bool PickListFrame::save()
{
    return !m_rows.hasPendingChanges();
}
