/*
 * Lists the bills whose codes are not yet uploaded, sends them to the regulator, writes or exports
 * their files, and installs and starts the regulator's client program. Kinds drives the queries:
 * ListStatement builds one select per kind from it, and CodeLines takes the line table from it.
 * List fills the rows that Upload, WriteFiles and ExportAll can then walk, reading DJLX and DJID
 * back from each. Messages and XML come from SupervisionMessages, while the Upload mark in
 * JG_JGDTB is set here. FormDM must be ready first, as the connection, the settings and the
 * process runner come from it.
 */
#include "SupervisionCodeUpload.h"

#include "CodeLookups.h"
#include "CovExcel.h"
#include "DataModule.h"
#include "GridExcel.h"
#include "IniFile.h"
#include "ProgramFiles.h"
#include "Rights.h"
#include "SqlFragments.h"
#include "SupervisionCodeMessages.h"
#include "SupervisionCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace SupervisionUpload {

namespace {

Db::Connection &mainDb() { return FormDM->MainConnection; }

// Reads a key of the DrugCode section. The fallback also applies while no ini file is loaded.
QString setting(const char *key, const QString &fallback = {})
{
    return FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(QStringLiteral("DrugCode"), QLatin1String(key), fallback)
                              : fallback;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The one holder behind RegulatorClient::current and setCurrent; null until a client is set.
std::shared_ptr<RegulatorClient> &installedClient()
{
    static std::shared_ptr<RegulatorClient> client;
    return client;
}

} // namespace

// An empty line table, as for QCKCD, means that CodeLines closes its rows and ExportBill writes
// nothing. DCD and DRD share DBD_ZB and DBD_MX and differ in the department column, so a query on
// them must also filter by DJLX.
const std::vector<Kind> &Kinds()
{
    static const std::vector<Kind> kinds = {
        {QStringLiteral("QCKCD"), QStringLiteral("期初库存单"), QStringLiteral("QCKCD_ZB"), QStringLiteral("BMBM"), {}},
        {QStringLiteral("RKD"), QStringLiteral("采购入库单"), QStringLiteral("RKD_ZB"), QStringLiteral("BMBM"), QStringLiteral("RKD_MX")},
        {QStringLiteral("THD"), QStringLiteral("采购退货单"), QStringLiteral("THD_ZB"), QStringLiteral("BMBM"), QStringLiteral("THD_MX")},
        {QStringLiteral("DCD"), QStringLiteral("调拨单(调出)"), QStringLiteral("DBD_ZB"), QStringLiteral("DCBMBM"), QStringLiteral("DBD_MX")},
        {QStringLiteral("DRD"), QStringLiteral("调拨单(调入)"), QStringLiteral("DBD_ZB"), QStringLiteral("DRBMBM"), QStringLiteral("DBD_MX")},
        {QStringLiteral("XSD"), QStringLiteral("销售出库单"), QStringLiteral("XSD_ZB"), QStringLiteral("BMBM"), QStringLiteral("XSD_MX")},
        {QStringLiteral("XTD"), QStringLiteral("销售退货单"), QStringLiteral("XTD_ZB"), QStringLiteral("BMBM"), QStringLiteral("XTD_MX")},
    };
    return kinds;
}

const Kind *KindOf(const QString &kind)
{
    for (const Kind &k : Kinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// Each text after the first has to equal a name in Kinds, because ListStatement compares the two.
// 期初库存单 is not offered, so those bills appear only under 全部.
QStringList KindChoices()
{
    return {QStringLiteral("全部"),       QStringLiteral("采购入库单"),   QStringLiteral("采购退货单"),
            QStringLiteral("销售出库单"), QStringLiteral("销售退货单"),   QStringLiteral("调拨单(调出)"),
            QStringLiteral("调拨单(调入)")};
}

Statement ListStatement(const ListQuery &query)
{
    const bool all = query.kindChoice == QStringLiteral("全部");
    std::vector<const Kind *> blocks;
    for (const Kind &k : Kinds())
        if (all || k.name == query.kindChoice)
            blocks.push_back(&k);

    Statement st;
    // The placeholders are positional: each block adds its two dates and then the parameters of
    // its department condition, in the order in which the text is appended.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Kind &k = *blocks[i];
        const bool transfer = k.header == QLatin1String("DBD_ZB");
        const bool partner = k.kind != QLatin1String("QCKCD") && !transfer;
        // The join yields one row per code, and distinct folds a bill with 30 codes back into one.
        // The union needs the same columns in every block, so kinds without a partner supply an
        // empty DWMC.
        st.sql += QStringLiteral("select distinct Z.RQ,'%1' as DJLX,'%2' as DJMC,Z.ID as DJID,%3,%4,Z.ZDR,Z.SHR,Z.BZ,Z.SH ")
                      .arg(k.kind, k.name, transfer ? QStringLiteral("Z.DCBMMC as BMMC") : QStringLiteral("Z.BMMC"),
                           partner ? QStringLiteral("Z.DWMC") : QStringLiteral("'' as DWMC"));
        st.sql += QStringLiteral("from %1 Z,JG_JGDTB J where Z.ID=J.DJID and J.DJLX='%2' and J.Upload=0 and Z.SH='T' "
                                 "and Z.RQ between ? and ?")
                      .arg(k.header, k.kind);
        // Both end days count in full, from 00:00:00 on the first to 23:59:59 on the last.
        st.params << QDateTime(query.from, QTime(0, 0, 0)) << QDateTime(query.to, QTime(23, 59, 59));
        const QString column = QStringLiteral("Z.") + k.department;
        // "%" stands for no chosen department; the restriction then comes from
        // DepartmentScopeClause.
        if (query.department != QLatin1String("%")) {
            const SqlCondition c = DMForm::CodeLikeCondition(column, query.department);
            st.sql += c.text;
            st.params += c.params;
        } else {
            const ScopeClause c = DMForm::DepartmentScopeClause(column, QStringLiteral("and"));
            st.sql += c.clause;
            st.params += c.params;
        }
        if (all && i + 1 < blocks.size())
            st.sql += QStringLiteral(" union all ");
    }
    // The order by of a union refers to result columns, so the Z. prefix is possible only with a
    // single block.
    st.sql += all ? QStringLiteral(" order by RQ,DJLX,DJID") : QStringLiteral(" order by Z.RQ,Z.ID");
    return st;
}

void List(RowSetModel &rows, const ListQuery &query)
{
    const Statement st = ListStatement(query);
    rows.load(mainDb().select(st.sql, st.params));
    // SH is the only column left editable. The query returns just bills with SH 'T', so each row
    // starts out ticked, and Upload skips those where the value has been changed.
    for (int i = 0; i < rows.fieldCount(); ++i)
        rows.fieldAt(i).readOnly = rows.fieldAt(i).name.compare(QLatin1String("SH"), Qt::CaseInsensitive) != 0;
    rows.fieldsChanged();
}

// DJID alone is not enough to find the bill's codes: the DCD and DRD sides of a transfer carry the
// same ID from DBD_ZB.
bool MarkUploaded(const QString &kind, const QString &billId, QString &error)
{
    try {
        mainDb().exec(QStringLiteral("update JG_JGDTB set Upload=1 where DJLX=? and DJID=?"), {kind, billId});
        return true;
    } catch (const Db::Error &e) {
        error = e.message();
        return false;
    }
}

// The end of the day 90 days back: on 31 March of a common year this is 31 December, 23:59:59.
QDateTime CleanUpLimit(const QDate &today) { return QDateTime(today.addDays(-90), QTime(23, 59, 59)); }

bool CleanUp(const QDate &today, QString &error)
{
    try {
        SupervisionCodes::DeleteUploadedBefore(CleanUpLimit(today));
        return true;
    } catch (const Db::Error &e) {
        error = e.message();
        return false;
    }
}

// Upper and lower case are treated alike, so "Admin" passes too.
bool MayCleanUp(const QString &loginName) { return loginName.toLower() == QLatin1String("admin"); }

UploadRun Upload(RowSet &rows, const QString &baseUrl, const QString &interfaceType, QStringList &memo,
                 const std::function<void(int row)> &progress)
{
    UploadRun run;
    // A missing reply ends the run at that bill: the earlier ones keep their marks and the later
    // ones are not sent. A refusal only adds to the memo, and the loop goes on.
    for (int row = 0; row < rows.rowCount() && !run.stopped; ++row) {
        const QString kind = rows.value(row, QStringLiteral("DJLX")).toString();
        const QString id = rows.value(row, QStringLiteral("DJID")).toString();
        const bool checked = rows.value(row, QStringLiteral("SH")).toString() == QLatin1String("T");
        if (checked && SupervisionMessages::HasMessage(kind)) {
            switch (SupervisionMessages::PostBill(mainDb(), kind, id, baseUrl, interfaceType, memo)) {
            case SupervisionMessages::PostResult::NoReply:
                run.stopped = true;
                break;
            // The mark is set after the service has taken the bill. If that update fails, the bill
            // is not counted and the memo says that it was sent but not marked. HasMessage above
            // guarantees that KindOf finds the kind.
            case SupervisionMessages::PostResult::Accepted: {
                QString error;
                if (MarkUploaded(kind, id, error))
                    ++run.accepted;
                else
                    memo << SupervisionMessages::KindOf(kind)->name + QLatin1Char('[') + id
                                + QStringLiteral("]已上传，但标记上传失败，原因：") + error
                         << QString();
                break;
            }
            case SupervisionMessages::PostResult::Refused:
                break;
            }
        }
        // Skipped rows are reported as well, numbered from 1, so the last call carries rowCount
        // unless the run stopped.
        if (progress && !run.stopped)
            progress(row + 1);
    }
    return run;
}

int WriteFiles(RowSet &rows, const QString &folder)
{
    QDir().mkpath(folder);
    int written = 0;
    // Takes every listed bill, ticked or not. A bill that has no codes or cannot be saved is
    // simply missing from the count.
    for (int row = rows.rowCount() - 1; row >= 0; --row) {
        const QString kind = rows.value(row, QStringLiteral("DJLX")).toString();
        if (SupervisionMessages::HasFile(kind)
            && SupervisionMessages::WriteFile(mainDb(), kind, rows.value(row, QStringLiteral("DJID")).toString(), folder))
            ++written;
    }
    return written;
}

QStringList ExportAll(RowSet &rows, const QString &folder)
{
    QDir().mkpath(folder);
    QStringList files;
    for (int row = rows.rowCount() - 1; row >= 0; --row) {
        const QString file = ExportBill(rows.value(row, QStringLiteral("DJLX")).toString(),
                                        rows.value(row, QStringLiteral("DJMC")).toString(),
                                        rows.value(row, QStringLiteral("DJID")).toString(), folder);
        // ExportBill returns an empty name for kinds without a line table and for bill numbers it
        // cannot use in a file name; those bills are left out.
        if (!file.isEmpty())
            files << file;
    }
    return files;
}

void CodeLines(RowSetModel &rows, const QString &kind, const QString &billId)
{
    const Kind *k = KindOf(kind);
    if (!k || k->lines.isEmpty()) {
        rows.close();
        return;
    }
    // One row per code: a bill line with three codes appears three times, each time with the same
    // SL and JE, so these columns must not be added up. The DJLX condition separates the two sides
    // of a transfer, which share DBD_MX.
    rows.load(mainDb().select(QStringLiteral("select M.YPBM,M.YPMC,M.YPGG,M.JXMC,M.CDMC,M.SCCJ,M.SCPH,J.CODE,M.YXQZ,M.JLDW,"
                                             "M.SL,M.DJ,M.JE from %1 M,JG_JGDTB J where M.ID=J.DJID and M.UID=J.UID and "
                                             "J.DJLX=? and M.ID=? order by M.NB,J.CODE")
                                  .arg(k->lines),
                              {kind, billId}));
    const struct {
        const char *name, *label;
    } labels[] = {{"YPBM", "药品编码"}, {"YPMC", "药品名称"}, {"YPGG", "规格"},     {"JXMC", "剂型"},
                  {"SCCJ", "生产厂家"}, {"SCPH", "生产批号"}, {"CODE", "电子监管码"}, {"YXQZ", "有效期至"},
                  {"JLDW", "单位"},     {"SL", "数量"},       {"DJ", "单价"},       {"JE", "金额"}};
    // Everything is hidden first and only the labelled fields are shown again, so CDMC is loaded
    // but stays out of sight.
    for (int i = 0; i < rows.fieldCount(); ++i)
        rows.fieldAt(i).visible = false;
    for (const auto &l : labels)
        if (DataField *f = rows.field(QLatin1String(l.name))) {
            f->visible = true;
            f->label = QString::fromUtf8(l.label);
            // QByteArrayView compares the characters; == between the bare char pointers would
            // compare addresses.
            if (QByteArrayView(l.name) == "SL" || QByteArrayView(l.name) == "DJ" || QByteArrayView(l.name) == "JE") {
                f->kind = FieldKind::Float;
                f->displayFormat = QStringLiteral("0.00");
            } else if (QByteArrayView(l.name) == "YXQZ") {
                f->kind = FieldKind::Date;
                f->displayFormat = QStringLiteral("yyyy/MM/dd");
            }
        }
    rows.fieldsChanged();
}

QString ExportBill(const QString &kind, const QString &name, const QString &billId, const QString &folder)
{
    const Kind *k = KindOf(kind);
    if (!k || k->lines.isEmpty())
        return {};
    const QString title = name + QLatin1Char('_') + billId;
    // The bill number names the file; one that would leave the folder gets none.
    if (title.contains(QLatin1Char('/')) || title.contains(QLatin1Char('\\')) || billId.contains(QLatin1String("..")))
        return {};
    RowSetModel rows;
    CodeLines(rows, kind, billId);
    TCovExcel excel;
    const ExcelDataSet data = ExcelDataSetOf(rows);
    // excel keeps a pointer to data, which therefore has to live until Export has returned.
    excel.DataSet = &data;
    excel.Title = title;
    excel.TitleFont = {QStringLiteral("黑体"), 18};
    excel.FileName = QDir(folder).filePath(title + QStringLiteral(".xlsx"));
    excel.Export();
    return excel.FileName;
}

// ---- folders and settings ----------------------------------------------------------------------

QString ClientFolder() { return withSlash(setting("ClientFolder", BLL_2::ProgramFolder() + QStringLiteral("DrugSupervise"))); }

// The ExchangeFolder setting names the parent folder; INPUT/ is added to the configured value and
// to the default alike.
QString InputFolder()
{
    return withSlash(setting("ExchangeFolder", QDir::homePath() + QStringLiteral("/DrugSupervise"))) + QStringLiteral("INPUT/");
}

QString ExportFolder() { return BLL_2::ProgramFolder() + QStringLiteral("ExportFiles/"); }

// mkpath also creates missing parents and succeeds for folders that exist, so repeated calls do no
// harm.
void CreateFolders()
{
    QDir().mkpath(ClientFolder() + QStringLiteral("CustomConfig"));
    QDir().mkpath(InputFolder());
}

// Any value other than 1 selects the second address.
QString DownloadAddress(int which)
{
    return which == 1 ? setting("Download1", QStringLiteral("https://www.nmpa.gov.cn/"))
                      : setting("Download2", QStringLiteral("https://www.nmpa.gov.cn/"));
}

// ---- the regulator's client program ------------------------------------------------------------

RegulatorClient &RegulatorClient::current()
{
    // The desktop client serves until setCurrent installs another, and setCurrent with null brings
    // it back. Do not keep the returned reference across a setCurrent call, which may destroy the
    // client behind it.
    static DesktopRegulatorClient desktop;
    return installedClient() ? *installedClient() : desktop;
}

void RegulatorClient::setCurrent(std::shared_ptr<RegulatorClient> client) { installedClient() = std::move(client); }

QString ClientTitle() { return QString::fromUtf8(SupervisionMessages::kPlatform); }
QString LoginTitle() { return ClientTitle() + QStringLiteral(" - 登录"); }

QString DesktopRegulatorClient::program() { return ClientFolder() + QStringLiteral("DrugSupervise.exe"); }

bool DesktopRegulatorClient::installed() { return QFileInfo::exists(program()); }

// The client runs as a process of its own, so its state is read from its windows: ClientTitle once
// logged in, LoginTitle while it waits for the login.
bool DesktopRegulatorClient::loggedIn() { return BLL_2::WindowExists(ClientTitle()); }

bool DesktopRegulatorClient::awaitingLogin() { return BLL_2::WindowExists(LoginTitle()); }

bool DesktopRegulatorClient::start(const QString &parameter)
{
    // ClientCommand is an optional launcher put before the program. With "run -q" the executable
    // is run and its arguments are -q, the program and the parameter; when the setting is empty,
    // the program itself comes first. takeFirst always finds an entry, as two were just appended.
    QStringList command = QProcess::splitCommand(setting("ClientCommand"));
    command << program() << parameter;
    const QString exe = command.takeFirst();
    return FormDM->runner().startDetached(exe, command);
}

bool InstallClient(const std::function<bool(const QString &file)> &writePackage)
{
    const QString folder = ClientFolder();
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return false;
    // Clears the old files before the package is written, as temp.zip goes into the same folder
    // and would be deleted too. Only files directly in the folder are removed; subfolders stay.
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(f.absoluteFilePath());
    const QString package = folder + QStringLiteral("temp.zip");
    if (!writePackage(package))
        return false;
    const bool unpacked = BLL_2::UnzipTo(package, folder);
    // The package is deleted whether or not unpacking worked, so the outcome is kept in unpacked
    // beforehand.
    QFile::remove(package);
    return unpacked;
}

// Has the signature InstallClient expects of writePackage, so it can be passed there directly.
bool WriteBundledPackage(const QString &file)
{
    return BLL_2::SaveDllResourceToFile(QStringLiteral("MyRes"), QStringLiteral("DrugSupervise"), file);
}

} // namespace SupervisionUpload
