#pragma once
// Which template file a print uses: the three families of print formats (bills, business
// reports, GSP reports), the operator's choice between this computer's own ("custom") templates
// and the company-wide ("global") ones kept in the account set and cached beside the program,
// and the settings the print-format dialog shows and stores.
//
// Templates of the report engine are its XML files; the names keep the extensions ".frf" and
// ".rmf" of the older formats (both are read as our XML). Any other extension is a receipt
// template (ReceiptTemplate.h).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include "Database.h"

#include <vector>

namespace PrintFormats {

enum class Family { Bill, Report, Gsp };

struct FamilyInfo {
    QString code;           ///< "DJ", "BB", "GSP"
    QString table;          ///< GG_PZ, GG_BB, GSP_BB
    QString folder;         ///< the folder beside the program, also the column of BM_YG
    QString label;          ///< the name of the operator's setting
};
const FamilyInfo &info(Family family);
/// "DJ", "BB" or "GSP"; false for anything else.
bool familyFromCode(const QString &code, Family &family);

inline const QString kCustom = QStringLiteral("自定义打印格式");
inline const QString kGlobal = QStringLiteral("全局打印格式");

/// Bill kinds with lines per page and with copies (matched by substring of the list text).
bool hasLinesPerPage(const QString &kind);
bool hasCopies(const QString &kind);

/// The logged-in operator is the administrator (login name compared without regard to case).
bool isAdmin();
/// "1" custom, "2" global; "2" for the administrator; otherwise the family's column of the
/// operator's BM_YG row (empty when there is none).
QString operatorChoice(Family family);

/// programFolder/F
QString familyFolder(Family family);
/// F/N: the templates that come with the program.
QString shippedFolder(Family family, const QString &fullName);
/// F/自定义打印格式/N: this computer's own templates.
QString customFolder(Family family, const QString &fullName);
/// F/全局打印格式: the cached global templates.
QString globalFolder(Family family);
/// The cache file of a global template: N + "打印格式" + attribute + the extension of the row's
/// file name for bills, N + "打印格式.frf" for reports.
QString globalCachePath(Family family, const QString &fullName, const QString &attribute,
                        const QString &rowFileName);
/// A name without a folder is taken under the custom folder; any other path stays.
QString underCustomFolder(Family family, const QString &fullName, const QString &fileName);
bool isBareName(const QString &fileName);

/// What a print uses. An empty `fileName` means there is no template and nothing is printed.
struct Resolution {
    QString fileName;
    bool preview = false;
    int allRows = 0;   ///< as stored (or overridden by PrintFormat.ini); 0 when not set
    int allCopies = 0;
    QString fullName;
    bool found = false; ///< the format's row exists

    int linesPerPage() const { return allRows > 0 ? allRows : 7; }
    int copies() const { return allCopies > 0 ? allCopies : 1; }
    /// ".frf" or ".rmf" (any case): a report-engine template; otherwise a receipt template.
    bool isReportTemplate() const;
};

/// The template of ours a format starts with, registered by the module of its bill or report.
void setStarterTemplate(Family family, const QString &shortName, const QByteArray &xml);
QByteArray starterTemplate(Family family, const QString &shortName);
/// Puts the starter template where the format's row names it while nothing is there yet: the
/// row's bare file name in this computer's custom folder (where the dialogs design it) and the
/// row's FileData (the global template). Throws Db::Error.
void EnsureStarterTemplate(Family family, const QString &shortName);

/// Where the design action of a format works. A missing file gives "N格式文件(path)不存在！"; where
/// a new one may be started the operator is asked, and `isNew` says the designer starts it there
/// (from the format's starter template, or empty). An empty `path` opens no designer.
struct DesignTarget {
    QString path;
    bool isNew = false;
};
/// The design target of `fileName` (a bare name taken under the custom folder of `fullName`).
/// With `offerNew` an empty file name becomes `newName` when the operator starts a file.
DesignTarget designTarget(Family family, const QString &fullName, QString &fileName, const QString &newName,
                          bool offerNew);
/// The name a new template of a format gets when its row names none: the short name + ".frf".
QString newTemplateName(const QString &shortName, const QString &rowFileName);

/// Resolves the template of one format for the logged-in operator. A global template is
/// fetched from the table into the cache when the cache is missing or older than `AddDate`.
/// Throws Db::Error on a database failure.
Resolution resolve(Family family, const QString &shortName);

/// Stores a global template: `FileData` = `bytes`, `AddDate` = the server time, and the cache
/// file rewritten with it. Returns the stored time. Throws Db::Error; the cache is written only
/// after the row was stored.
QDateTime storeGlobalTemplate(Family family, const QString &shortName, const QByteArray &bytes);

/// The values of the print-format dialog of one format.
class Settings {
public:
    /// Reads the format's row; false when there is none.
    bool load(Family family, const QString &shortName);

    Family family() const { return m_family; }
    const QString &shortName() const { return m_shortName; }
    const QString &fullName() const { return m_fullName; }
    const QString &attribute() const { return m_attribute; }
    const QString &rowFileName() const { return m_rowFileName; }
    bool admin() const { return m_admin; }
    bool showsRows() const { return m_family == Family::Bill && hasLinesPerPage(m_shortName); }
    bool showsCopies() const { return m_family == Family::Bill && hasCopies(m_shortName); }
    QString caption() const;
    QString folderText() const { return customFolder(m_family, m_fullName); }

    QString fileName;
    bool preview = false;
    QString allRows;
    QString allCopies;

    /// The file the design action opens; empty after the warning "N格式文件(path)不存在！".
    QString designPath() const;
    /// As designPath(), offering to start a missing file; an empty file name becomes the row's
    /// (or the short name + ".frf") when one is started.
    DesignTarget designTarget();
    /// Closing: custom settings go to PrintFormat.ini; the administrator's to the row, with the
    /// named file's content as the global template when it exists. Throws Db::Error.
    void store();

private:
    Family m_family = Family::Bill;
    QString m_shortName, m_fullName, m_attribute, m_rowFileName;
    int m_id = 0;
    bool m_admin = false;
};

/// The rows of one family as the global print-format forms edit them, in batch: the values are
/// kept here until `save` writes every changed row in one transaction.
class GlobalFormats {
public:
    /// "select * from GG_PZ where IsPrint='T' order by ID", or all rows of GG_BB / GSP_BB by ID.
    void load(Family family);
    Family family() const { return m_family; }
    int rowCount() const { return int(m_rows.size()); }
    /// "单据名称" (FullName followed by Attribute) or "报表名称" (FullName).
    QString displayName(int row) const;
    QVariant value(int row, const QString &column) const;
    /// FileName, AllCopies, AllRows (bills) and Preview ("T"/"F"); other columns are not edited.
    void setValue(int row, const QString &column, const QVariant &value);
    bool isModified() const;
    /// The custom folder of a row (where browsing starts and bare names are taken from).
    QString folderOf(int row) const;
    /// The row's file for the designer; empty after the warning "N格式文件(path)不存在！".
    QString designPath(int row) const;
    /// As designPath(), offering to start a missing file; an empty file name of the row becomes
    /// the short name + ".frf" when one is started.
    DesignTarget designTarget(int row);
    /// Every row whose file exists gets `AddDate` (one server time) and the file as `FileData`;
    /// the changed rows are written in one transaction. Shows "保存成功！", or "保存失败！" with the
    /// reason after rolling back; true when saved.
    bool save();

private:
    struct Record {
        Db::Row row;
        QVariantMap changes;
    };
    Family m_family = Family::Bill;
    std::vector<Record> m_rows;
};

/// The refusal for an operator whose choice is global; true when the dialog may run.
bool mayEditPrintFormats(Family family);

} // namespace PrintFormats

namespace DMForm {
/// The bill's template with its lines per page and copies.
PrintFormats::Resolution ResolveBillPrintFormat(const QString &kind);
/// A report's and a GSP report's template (ReportPrintFormats.h loads it into a report too).
PrintFormats::Resolution ResolveReportPrintFormat(const QString &key);
PrintFormats::Resolution ResolveGspPrintFormat(const QString &key);
} // namespace DMForm
