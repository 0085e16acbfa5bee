#pragma once
// The product table of an upstream supplier that runs the 时空 software (SK_YPXX), downloaded
// page by page from its web service, and the link of each foreign product to one of our drugs:
// SK_YPXX.ypbm holds our drug code, BM_YP.SKBM the product's internal id (spid).

#include "RowSetModel.h"

#include <QString>

class QJsonObject;

#include <functional>
#include <vector>

namespace DrugMapping {

/// The upstream service as the window needs it; the purchasing module installs it
/// (BLL_3::InitServerAddress and BLL_3::GetPageTable). `page` returns the rows as JSON text
/// and sets `total`; a failed request gives no rows.
struct Upstream {
    std::function<bool()> initAddress;
    std::function<QString(int startRecord, int maxRecords, int &total)> page;
};
Upstream &upstream();

/// The columns of SK_YPXX in the grid's order, and those the download fills.
const QStringList &Columns();
const QStringList &DownloadedColumns();

/// How a download went: rows done of the total, and why it ended.
struct DownloadResult {
    int done = 0;
    int total = 0;
    int requests = 0;
    bool stopped = false;
    bool interrupted = false; ///< a page came back empty before the total was reached
};

class ForeignDrugTable {
public:
    ForeignDrugTable();

    RowSetModel &rows() { return m_rows; }

    /// Reads the table ordered by spbh; pending edits go. Throws Db::Error.
    void load();
    /// The filter box: spid beginning with the text, or spbh, sptm, spmch or zjm containing it.
    void setFilter(const QString &text) { m_filter = text.trimmed(); }
    bool passes(int row) const;

    /// Fetches the pages of 10 rows and writes every row at once (the same spid is updated and
    /// keeps its ypbm). `progress` gets "下载进度：xx.xx%" after each page; `keepGoing` runs
    /// before each row (the window lets its events run there) and returns false to stop. A page
    /// that comes back empty before the total is reached ends the download with a message, so
    /// an unreachable service never keeps it asking. The list is read again at the end.
    DownloadResult download(const std::function<void(const QString &)> &progress,
                            const std::function<bool()> &keepGoing);

    /// Text typed into the own-drug column of `row`: the enabled drugs whose BM equals it or whose
    /// JP contains it; none warns "无符合条件的药品！", several go to `choose` (-1 cancels). The
    /// drug found is linked. True when linked.
    bool linkTyped(int row, const QString &text, const std::function<int(const Db::Rows &)> &choose);
    /// A code from the drug pick-list: the enabled drug of that BM is linked.
    bool linkChosen(int row, const QString &code);

    /// Whether the list holds edits not yet saved.
    bool hasPendingChanges() const;
    /// Checks spid and spmch of every row, then writes the edits in one transaction
    /// ("保存成功！"; "保存失败！" with the reason).
    bool save();
    /// After "您确信要清空时空药品信息吗?" every row goes in one transaction ("清空成功！",
    /// "清空失败！" with the reason). The drugs' SKBM stay.
    bool clear();

private:
    bool link(int row, const Db::Rows &drugs, const std::function<int(const Db::Rows &)> &choose);
    void writeDownloadedRow(const QJsonObject &row);

    RowSetModel m_rows;
    std::vector<QString> m_keys;          // spid as read, by row
    std::vector<std::vector<QVariant>> m_original;
    QString m_filter;
};

} // namespace DrugMapping
