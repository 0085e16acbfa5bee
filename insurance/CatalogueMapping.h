#pragma once
// The insurance catalogue mapping: the insurer's drug catalogue YB_YPXX kept in the account set
// and the mapping of our drugs to it in BM_YP.YBBM, which every insurance interface sends with
// sale lines. The catalogue is filled from an Excel sheet; drugs are mapped one at a time, in
// bulk by approval number, or unmapped; mapped drugs can take the catalogue's base data, and the
// national platform is sent the mapping and its revocations.

#include "RowSetModel.h"

#include <QString>

class RowSet;

class CatalogueMapping {
public:
    /// Which drugs the own-drug list shows.
    enum class Mapped { All, Mapped, Unmapped };

    CatalogueMapping();

    RowSetModel &drugs() { return m_drugs; }
    RowSetModel &catalogue() { return m_catalogue; }

    /// The enabled drugs of `category` and the categories below it, ordered by category and code;
    /// without the right "SEE_ALL_YP" not those marked "*"; `inStockOnly` only those with stock.
    /// Throws Db::Error.
    void loadDrugs(const QString &category, Mapped mapped, bool inStockOnly);
    /// The catalogue ordered by code. Throws Db::Error.
    void loadCatalogue();

    /// The own-drug filter (F1): code beginning with the text, or name or pinyin containing it.
    void setDrugFilter(const QString &text) { m_drugFilter = text.trimmed(); }
    bool drugPasses(int row) const;
    /// The catalogue filters (F2 name, F3 maker, F4 approval number), each a part of its column.
    void setCatalogueFilter(const QString &name, const QString &maker, const QString &approval);
    bool cataloguePasses(int row) const;

    /// Adds the imported rows whose code the catalogue does not hold yet (compared without
    /// regard to case; empty codes are left out), in one transaction. The number added.
    int importRows(const RowSet &imported);
    /// After "您确信要清空医保药品信息吗?" the whole catalogue goes ("清空成功！").
    bool clear();

    /// Maps the drug of `drugRow` to the catalogue row `catalogueRow`: the cell shows the code and
    /// BM_YP takes it at once. A write that fails shows its error and restores the cell.
    bool map(int drugRow, int catalogueRow);
    /// After "您确信要取消对码吗?" the drug's code goes; the national platform is told with 3302.
    /// A write that fails shows its error, restores the cell and tells the platform nothing.
    bool unmap(int drugRow);
    /// After its question, every drug whose approval number is a catalogue row's takes that code.
    bool mapByApproval();
    /// After its questions, the mapped drugs take name, form, package, maker and unit from the
    /// catalogue, then (second question) their form codes from the dosage-form table by name.
    bool updateFromCatalogue();
    /// After "您确信要上传医保目录对照吗?" the insurer is sent every mapping.
    bool uploadMapping();
    /// After the same question, the 东软(赤峰) interface is sent the mapping of the drug of
    /// `drugRow` alone.
    bool uploadOneMapping(int drugRow);

    /// After "您确信要下载医保药品(目录)吗?" the 东软 interfaces' catalogue download (the location
    /// of the stored file is shown).
    bool downloadCatalogue();
    /// After "您确信要下载定点目录对照审批结果吗?" the 东软(赤峰) mapping approvals, which can
    /// clear refused drugs' insurance codes.
    bool downloadApprovals();

    /// Whether the vendor buttons apply to the configured interface.
    static bool CanUploadMapping();
    static bool CanDownloadCatalogue();
    static bool CanDownloadApprovals();
    /// Whether the pop-up's one-drug upload applies: the interfaces whose module uploads a
    /// single drug's mapping.
    static bool CanUploadOneMapping();

private:
    bool writeCode(int drugRow, const QVariant &code);

    RowSetModel m_drugs;
    RowSetModel m_catalogue;
    QString m_drugFilter;
    QString m_nameFilter, m_makerFilter, m_approvalFilter;
};
