#pragma once
// The data exchange between the head office and its stores ("帐套数据接口" and the counter's
// "门店上传.下载数据"): rows copied between any two connections, an exchange file (an SQLite file
// of our own, carried from one computer to the other), the head office's server database, or the
// store's account set.
//
// Upward, a store's audited bills reach the head office and are applied there once, by their ID:
// a bill the head office has already is skipped with all its effects, so a file or a date range
// may be sent again at any time. Each exchanged table is applied in one transaction of the head
// office. Downward, the head office's master and stock tables replace the store's copies, each in
// one transaction of the store, so a failure leaves that table as it was; recent promotions are
// only added.
//
// Table names come from the catalogue (GG_TB_ZB) and are quoted as identifiers; every value is
// bound. Messages go through the data module's prompter with the caption "提示：".

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class IniFile;
class TFormDM;

namespace Db {
class Connection;
class Row;
struct ConnectionParams;
} // namespace Db

namespace StoreExchange {

inline const QString kCaption = QStringLiteral("提示：");
inline const QString kSection = QStringLiteral("JK");

// ---- settings --------------------------------------------------------------------------------

/// Section JK of Default.ini.
struct Settings {
    QString Server, User, Password, Dbname; ///< Password in plain text (stored protected)
    QString File2, File3, File4;
    bool wldw_import = true, wldw_export = true, cxd_import = true, cxd_export = true;
    bool wldw_upload = true, cxd_download = true; ///< the counter's window
    int ActivePageIndex = 0;
    double BL = 1; ///< share of bills a store's file export takes
};

/// The exchange files' folder "Backup" under the program folder, and in it "BaseData.db" and
/// "BusinessData" + department + ".db".
QString DefaultFolder(const TFormDM &dm);
QString DefaultBaseFile(const TFormDM &dm);
QString DefaultBusinessFile(const TFormDM &dm);

Settings ReadSettings(const TFormDM &dm);
/// The four keys of the head office's server, the password protected.
void WriteServerSettings(IniFile &ini, const QString &server, const QString &user, const QString &password,
                         const QString &dbname);

// ---- the table list --------------------------------------------------------------------------

/// Which tables a page lists.
enum class ListKind {
    Business, ///< IsType 2 with an UpDownFlag
    Base,     ///< IsType 1 or 3
    Counter,  ///< the counter's upload: its nine bill kinds
};

/// One row of GG_TB_ZB as the lists show it.
struct TableRow {
    int ID = 0;
    QString TableName, DisplayName, IsType, UpDownFlag;
    bool IsExecute = false;
    /// The companion table of a header ("MX", "JS" or "CF") when its UpDownFlag position is "1";
    /// empty otherwise.
    QString companion(int position) const;
};

/// The rows of the list in ID order. As the window opens the list, an empty IsExecute becomes 'F'
/// and a non-empty BillName becomes the DisplayName, both written to GG_TB_ZB.
std::vector<TableRow> OpenList(Db::Connection &db, ListKind kind);
/// The selection of a listed table, written to GG_TB_ZB at once.
void SetSelected(Db::Connection &db, const QString &table, bool selected);

// ---- connections ----------------------------------------------------------------------------

/// Deletes the file when it exists and creates it empty. True on failure, after
/// "创建数据库失败！" with the reason.
bool CreateExchangeFile(Db::Connection &file, const QString &path);
/// Opens an exchange file. True on failure, after "数据库链接失败！" with the reason.
bool OpenExchangeFile(Db::Connection &file, const QString &path);
/// The exchange-table rule: the table as `catalogue`'s GG_TB_MX describes it, every NOT NULL
/// column part of the key.
QString ExchangeTableStatement(Db::Connection &catalogue, const QString &table);
/// Creates one table in the open exchange file. True on failure, after "创建" + table + "失败！".
bool CreateExchangeTable(Db::Connection &catalogue, Db::Connection &file, const QString &table);

/// Where the head office's server is: "server[,port]" as host and port; no user connects
/// without a password (the server's peer or trusted authentication); a user containing "MD5"
/// sends the password's MD5 digest. `server` must be resolved already.
Db::ConnectionParams HeadOfficeParams(const Settings &settings, const QString &server);
/// Opens `headOffice` on the head office's server database. True when no connection was made:
/// a missing setting ("[" + item + "]还没有配置！"), a company code the maker's service does not
/// know (silently) or a failed connection ("数据库链接失败！" with the reason).
bool ConnectHeadOffice(Db::Connection &headOffice, const Settings &settings);

// ---- the row-copy rule ------------------------------------------------------------------------

/// Appends `source` to `table` of `target`: every column of the target that the source has takes
/// its value (matched by name without regard to case), the others stay empty. `overrides` replace
/// the source's values of the named columns.
void CopyRow(Db::Connection &target, const QString &table, const Db::Row &source,
             const QVariantMap &overrides = {});
/// Copies every row of `select` on `source` into `table` of `target`; the number copied.
int CopyRows(Db::Connection &source, const QString &select, const QVariantList &params, Db::Connection &target,
             const QString &table);

// ---- transfers --------------------------------------------------------------------------------

/// One log entry of a transfer (the window adds the line and an empty line).
using Log = std::function<void(const QString &)>;

/// The checks of an export's file box: "[导出数据文件]还没有填写！" or "导出数据文件位置[" + folder +
/// "]不存在。请重新设置！" (the default folder is made instead); true when refused.
bool ExportFileRefused(const QString &path);
/// The checks of the store's receive file: "[接收数据文件]还没有填写！" or "[接收数据文件]不存在。请重新设置！".
bool ReceiveFileRefused(const QString &path);

/// The texts of a date range: rq1 the first day + " 00:00:00", rq2 the last + " 23:59:59".
QVariantList RangeParams(const QDate &from, const QDate &to);

/// A store's audited bills of the range written into a new exchange file (the `BL` share of each
/// header table), with new partners and cards when `withPartners`. Ends with "导出成功！"; false
/// when it stopped with a message.
bool ExportBusinessData(Db::Connection &store, const QString &path, const std::vector<TableRow> &tables,
                        const QDate &from, const QDate &to, double share, bool withPartners, const Log &log);

/// Applies the audited bills of `source` to `target` (the head office), table by table, each bill
/// once by its ID: headers with their line and settlement rows, the partner balances and member
/// totals, the stock rows, the bills settled and the expenses amortised. `range` empty reads
/// every audited bill (an exchange file), otherwise rq1 and rq2. Then, when `withPartners`, the
/// partners and member cards the target lacks ("all" from a file, the range's from a store).
/// False when a table failed: it is rolled back and reported as "上传" + DisplayName + "失败！";
/// the tables before it stay applied and nothing after it runs.
bool UploadBusinessData(Db::Connection &source, Db::Connection &target, const std::vector<TableRow> &tables,
                        const QVariantList &range, bool withPartners, const Log &log);

/// The head office's receive of one store's file; what the store list row logs.
void ReceiveStoreFile(Db::Connection &headOffice, const QString &label, const QString &indentedName,
                      const QString &path, bool withPartners, const std::vector<TableRow> &tables, const Log &log);

/// The head office's listed tables, and its promotions of the last seven days when
/// `withPromotions`, written into a new exchange file. Ends with "导出成功！".
bool ExportBaseData(Db::Connection &headOffice, const QString &path, const std::vector<TableRow> &tables,
                    bool withPromotions, const QDate &workDate, const Log &log);

/// Replaces each listed table of `store` with the rows of `source`, one store transaction per
/// table, so a table that fails keeps its rows; a table the source cannot read is skipped.
/// `scoped` limits tables with a BMBM column to the operator's departments (the direct download).
/// Then, when `withPromotions`, adds the promotions the store lacks (from a file all of them, from
/// the head office the audited ones of the last seven days). False when a table failed (after its
/// message); the promotions' failure is reported as "下载促销单失败！" (`promotionFailure`) and does
/// not make it false.
bool ReplaceTables(Db::Connection &source, Db::Connection &store, const std::vector<TableRow> &tables, bool scoped,
                   bool withPromotions, const QVariantList &promotionRange, const QString &promotionFailure,
                   const Log &log);

/// One row of the head office's store list.
struct StoreFile {
    QString code, name; ///< name indented by level
    QString path;       ///< DataFile
    bool selected = false;
};
/// The head office's receive: every selected store's file in turn, then "接收成功！".
void ReceiveStores(Db::Connection &headOffice, const std::vector<StoreFile> &stores, bool withPartners,
                   const std::vector<TableRow> &tables, const Log &log);

/// The store's direct upload: connects to the head office, applies the range there (as
/// UploadBusinessData) and ends with `successText`; false when it stopped with a message.
bool DirectUpload(Db::Connection &store, const Settings &settings, const std::vector<TableRow> &tables, const QDate &from,
                  const QDate &to, bool withPartners, const QString &successText, const Log &log);
/// The store's receive of a head-office file (ReplaceTables over the file), ending with "接收成功！".
bool ReceiveBaseFile(Db::Connection &store, const QString &path, const std::vector<TableRow> &tables,
                     bool withPromotions, const Log &log);
/// The store's direct download from the head office, limited to the operator's departments,
/// ending with `successText`.
bool DirectDownload(Db::Connection &store, const Settings &settings, const std::vector<TableRow> &tables,
                    bool withPromotions, const QDate &workDate, const QString &promotionFailure,
                    const QString &successText, const Log &log);

/// rq1 and rq2 of the promotions that travel: the working date minus 7 days and the working date.
QVariantList PromotionRange(const QDate &workDate);

// ---- what one bill does at the head office ---------------------------------------------------

/// The stock effect of one line on the stock row of (department, warehouse, drug, batch): Mode
/// "ZJ" in, "JS" out, "RKD_ZB" in with the receipt's details, "DBD_ZJ"/"DBD_JS" with the
/// transfer's, "TZD_ZB" the amount only; a line whose CB is "N" moves nothing (except "TZD_ZB").
void ApplyStockLine(Db::Connection &db, const QString &mode, const Db::Row &line, const Db::Row *header,
                    const QString &BMBM, const QString &CKBM, const QString &CKMC, const QString &amountField);
/// A settlement line's effect on the bill it settles (DJLX + "_ZB", or an opening-balance line of
/// the partner for a DJLX with "QCWLD"): EJS += XJS, WJS -= XJS. Nothing when it is not found.
void SettleReferencedBill(Db::Connection &db, const Db::Row &line, const QString &DWBM, const QString &itemKind);
/// An amortisation line's effect on the deferred expense it amortises.
void AmortiseExpenseLine(Db::Connection &db, const Db::Row &line);

} // namespace StoreExchange
