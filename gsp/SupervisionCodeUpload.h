#pragma once
// The supervision-code upload window's work without widgets: the list of audited bills whose
// codes are not yet uploaded, the marking of an accepted bill, the clean-up of old uploaded
// codes, the Excel workbook of one bill, the folders, and the regulator's client program.

#include "Database.h"
#include "RowSetModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace SupervisionUpload {

/// A bill kind of the list.
struct Kind {
    QString kind;       ///< DJLX
    QString name;       ///< DJMC: "采购入库单"
    QString header;     ///< "RKD_ZB"
    QString department; ///< the header's department column the list filters on
    QString lines;      ///< the line table of the export; empty: none
};
/// QCKCD, RKD, THD, DCD, DRD, XSD, XTD, in the list's order.
const std::vector<Kind> &Kinds();
const Kind *KindOf(const QString &kind);
/// The kind box's items: "全部" and the names of the six kinds that are not opening stock.
QStringList KindChoices();

/// What the list is asked for.
struct ListQuery {
    QDate from, to;
    QString department = QStringLiteral("%"); ///< a code, or "%" for the operator's departments
    QString kindChoice = QStringLiteral("全部");
};
/// The statement and its values: one block per kind taken, joined by "union all".
struct Statement {
    QString sql;
    Db::Params params;
};
Statement ListStatement(const ListQuery &query);
/// Runs the list into `rows` (SH a check-box field, the only one that may change).
void List(RowSetModel &rows, const ListQuery &query);

/// Marks every code of the bill uploaded; false with the database's message in `error`.
bool MarkUploaded(const QString &kind, const QString &billId, QString &error);
/// The clean-up limit: 90 days before `today`, at 23:59:59.
QDateTime CleanUpLimit(const QDate &today);
/// Deletes the uploaded codes recorded before the limit; false with the message in `error`.
bool CleanUp(const QDate &today, QString &error);
/// The clean-up is offered to the login name admin only (in any letter case).
bool MayCleanUp(const QString &loginName);

/// What an automatic upload did.
struct UploadRun {
    int accepted = 0;     ///< bills accepted (or with nothing to send) and marked
    bool stopped = false; ///< a post got no reply and the run ended there
};
/// The automatic upload of the listed rows in list order: every checked row of a kind with a
/// message is posted; an accepted bill's codes are marked uploaded (a marking that fails leaves
/// its line in `memo`), a refusal leaves its line, and the first post without a reply ends the
/// run. `progress` runs after every row with its number (from 1).
UploadRun Upload(RowSet &rows, const QString &baseUrl, const QString &interfaceType, QStringList &memo,
                 const std::function<void(int row)> &progress = {});
/// The hand upload: the file of every listed row, checked or not, from the last row to the
/// first, into `folder` (created when missing); returns how many were written.
int WriteFiles(RowSet &rows, const QString &folder);
/// The export: the workbook of every listed row with lines, checked or not, from the last row
/// to the first, into `folder` (created when missing); returns the files written. Throws
/// ExcelError.
QStringList ExportAll(RowSet &rows, const QString &folder);

/// The code lines of one bill for its workbook: the twelve labelled columns.
void CodeLines(RowSetModel &rows, const QString &kind, const QString &billId);
/// Writes the bill's workbook "<DJMC>_<DJID>.xlsx" into `folder`; the file's path, or empty
/// when the kind has no lines or the name would leave the folder. Throws ExcelError.
QString ExportBill(const QString &kind, const QString &name, const QString &billId, const QString &folder);

// ---- folders and settings ([DrugCode] of Default.ini) ----------------------------------------

/// The client program's folder: [DrugCode] ClientFolder, by default "DrugSupervise/" in the
/// program folder.
QString ClientFolder();
/// The input folder the client reads: INPUT under [DrugCode] ExchangeFolder, by default
/// "DrugSupervise" in the user's home folder.
QString InputFolder();
/// "ExportFiles/" in the program folder.
QString ExportFolder();
/// Creates the client folder with CustomConfig and the input folder when missing.
void CreateFolders();

/// The download addresses of the two clients' labels ([DrugCode] Download1, Download2).
QString DownloadAddress(int which);

// ---- the regulator's client program ----------------------------------------------------------

/// The regulator's client program as the window sees it: installed or not, running logged in
/// (its main window is there) or waiting for its login, and started with one parameter.
class RegulatorClient {
public:
    virtual ~RegulatorClient() = default;
    virtual bool installed() = 0;
    virtual bool loggedIn() = 0;
    virtual bool awaitingLogin() = 0;
    /// Starts it with the parameter; false when it could not be started.
    virtual bool start(const QString &parameter) = 0;

    /// The client in use: the one installed, else the desktop one.
    static RegulatorClient &current();
    static void setCurrent(std::shared_ptr<RegulatorClient> client);
};

/// The client program "DrugSupervise.exe" of the client folder, started through the program
/// runner with [DrugCode] ClientCommand (a command line, e.g. "wine") before it when set, and
/// recognised by its top-level window titles through the window finder.
class DesktopRegulatorClient : public RegulatorClient {
public:
    static QString program();
    bool installed() override;
    bool loggedIn() override;
    bool awaitingLogin() override;
    bool start(const QString &parameter) override;
};

/// The main window's title of the client; the login window's is it followed by " - 登录".
QString ClientTitle();
QString LoginTitle();

/// Installs the client from its package (the caller has made sure it is not running): every
/// file directly in the client folder deleted, the package written to "temp.zip" there by `writePackage`, unpacked
/// into the client folder (an archive with an entry leaving the folder is refused whole) and
/// "temp.zip" deleted.
bool InstallClient(const std::function<bool(const QString &file)> &writePackage);
/// The package from the resource file beside the program (type "MyRes", name "DrugSupervise").
bool WriteBundledPackage(const QString &file);

} // namespace SupervisionUpload
