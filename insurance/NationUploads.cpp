// The national uploads: the loop every upload runs, and the catalogue mapping's upload and
// revocation.
#include "NationService.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "IniFile.h"
#include "ProgramFiles.h"
#include "RowSetModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

bool TYB_NationService::UploadRows(const QString &sql, const QVariantList &params,
                                   const std::function<bool(const RowSet &row)> &send)
{
    if (!m_api.EnsureReady())
        return false;
    RowSetModel rows;
    rows.load(FormDM->MainConnection.select(sql, params));
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        if (!send(rows))
            return false;
    }
    FormDM->prompter().inform(QStringLiteral("上传完成,共上传 ") + QString::number(rows.rowCount()) + QStringLiteral(" 条记录"),
                              QStringLiteral("提示："));
    return true;
}

bool TYB_NationService::UploadCatalogueMapping(const QString &today)
{
    return UploadRows(QStringLiteral("select Y.*,B.YbType from BM_YP Y,YB_YPXX B where Y.YBBM=B.YbCode and Y.QY_FLAG=? "
                                     "and Y.YBBM is not null and Y.YBBM<>'' order by Y.BM"),
                      {QStringLiteral("T")}, [&](const RowSet &row) { return m_api.UploadMapping(row, today); });
}

bool TYB_NationService::RevokeCatalogueMapping(const QString &drugCode, const QString &oldInsuranceCode)
{
    if (!m_api.EnsureReady())
        return false;
    const Db::Row found = FormDM->MainConnection.first(QStringLiteral("select YbType from YB_YPXX where YbCode=?"), {oldInsuranceCode});
    if (found.count() == 0)
        return false;
    return m_api.RevokeMapping(drugCode, oldInsuranceCode, found.text(QStringLiteral("YbType")));
}

namespace {

const QString kHaveCode = QStringLiteral(" and Y.YBBM is not null and Y.YBBM<>''");

QVariantList range(const QDate &from, const QDate &to)
{
    return {QStringLiteral("T"), QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59))};
}

// The audited lines of one bill kind in the range whose drug has an insurance code.
QString lines(const QString &columns, const QString &kind, const QString &extra = {}, const QString &joins = {})
{
    return QStringLiteral("select ") + columns + QStringLiteral(" from ") + kind + QStringLiteral("_ZB Z join ") + kind
           + QStringLiteral("_MX M on Z.ID=M.ID join BM_YP Y on M.YPBM=Y.BM") + joins
           + QStringLiteral(" where Z.SH=? and Z.RQ between ? and ?") + kHaveCode + extra + QStringLiteral(" order by Z.RQ,Z.ID");
}

const QString kPurchaseColumns = QStringLiteral("Z.ID,Z.RQ,Y.YBBM,M.YPBM,M.YPMC,M.SCPH,Z.DWMC,Y.SCCJ,Y.PZWH,M.SCRQ,M.YXQZ,M.DJ,M.SL,"
                                                "Z.PJLX,Z.PJHM,Y.YPLX,Z.JBRMC,Z.BZ");

QVariantList settledRange(const QDate &from, const QDate &to)
{
    return {QStringLiteral("1"), QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59))};
}

const QString kSettled = QStringLiteral(" from YB_JSXX where Status=? and SettlementDate between ? and ?");

double number(const RowSet &rows, int row, const char *column) { return rows.value(row, QLatin1String(column)).toDouble(); }

} // namespace

bool TYB_NationService::UploadOpeningStock(const QDate &from, const QDate &to)
{
    return UploadRows(lines(QStringLiteral("Z.ID,Z.RQ,Y.YBBM,M.YPBM,M.YPMC,Y.YPLX,M.SL,M.SCPH,M.SCRQ,M.YXQZ"), QStringLiteral("QCKCD")),
                      range(from, to), [this](const RowSet &row) { return m_api.UploadStockMovement(QStringLiteral("3501"), row); });
}

void TYB_NationService::UploadStockChanges(const QDate &from, const QDate &to)
{
    struct Pass {
        const char *kind, *change, *extra, *quantity;
    };
    static const Pass passes[] = {
        {"DBD", "101", "", "M.SL"}, {"DBD", "102", "", "M.SL"},          {"BSD", "104", "", "M.SL"},
        {"BYD", "103", "", "M.SL"}, {"PDD", "103", " and M.SL>0", "M.SL"}, {"PDD", "104", " and M.SL<0", "-M.SL"},
    };
    for (const Pass &p : passes) {
        const QString change = QLatin1String(p.change);
        UploadRows(lines(QStringLiteral("Z.ID,Z.RQ,Y.YBBM,M.YPBM,M.YPMC,M.DJ,Y.YPLX,Z.JBRMC,") + QLatin1String(p.quantity)
                             + QStringLiteral(" as SL"),
                         QLatin1String(p.kind), QLatin1String(p.extra)),
                   range(from, to), [&](const RowSet &row) { return m_api.UploadStockMovement(QStringLiteral("3502"), row, change); });
    }
}

bool TYB_NationService::UploadPurchases(const QDate &from, const QDate &to)
{
    return UploadRows(lines(kPurchaseColumns, QStringLiteral("RKD")), range(from, to),
                      [this](const RowSet &row) { return m_api.UploadStockMovement(QStringLiteral("3503"), row); });
}

bool TYB_NationService::UploadPurchaseReturns(const QDate &from, const QDate &to)
{
    return UploadRows(lines(kPurchaseColumns, QStringLiteral("THD")), range(from, to),
                      [this](const RowSet &row) { return m_api.UploadStockMovement(QStringLiteral("3504"), row); });
}

bool TYB_NationService::UploadSales(const QDate &from, const QDate &to)
{
    return UploadRows(
        lines(QStringLiteral("Z.ID,Z.RQ,Y.YBBM,M.YPBM,M.YPMC,M.SCPH,Z.doctor_certtype,Z.doctor_certno,Z.doctor_name,"
                             "Z.pharmacist_certtype,Z.pharmacist_certno,Z.pharmacist_name,Z.pharmacist_certnumber,J.SettlementType,"
                             "J.SettlementNumber,J.VisitNumber,J.PersonCode,J.CertificateType,J.CertificateNo,J.PersonName,M.SCRQ,"
                             "M.YXQZ,Y.YPLX,M.DJ,Z.ID_CFD,M.SL,Z.JBRMC,Z.BZ"),
              QStringLiteral("XSD"), {}, QStringLiteral(" join YB_JSXX J on Z.ID=J.DJID and J.DJLX='XSD'")),
        range(from, to), [this](const RowSet &row) { return m_api.UploadStockMovement(QStringLiteral("3505"), row); });
}

bool TYB_NationService::UploadSalesReturns(const QDate &from, const QDate &to)
{
    return UploadRows(lines(QStringLiteral("Z.ID,Z.RQ,Y.YBBM,M.YPBM,M.YPMC,M.SCPH,J.SettlementNumber,J.PersonCode,J.CertificateType,"
                                           "J.CertificateNo,J.PersonName,M.SCRQ,M.YXQZ,Y.YPLX,M.DJ,M.SL,Z.JBRMC,Z.BZ,Z.ID_XSD"),
                            QStringLiteral("XTD"), {}, QStringLiteral(" join YB_JSXX J on Z.ID=J.DJID and J.DJLX='XTD'")),
                      range(from, to), [this](const RowSet &row) { return m_api.UploadStockMovement(QStringLiteral("3506"), row); });
}

bool TYB_NationService::UploadFundSettlements(const QDate &from, const QDate &to)
{
    return UploadRows(QStringLiteral("select *") + kSettled + QStringLiteral(" order by SettlementDate"), settledRange(from, to),
                      [this](const RowSet &row) {
                          return m_api.UploadFundSettlementList(row.value(row.currentRow(), QStringLiteral("YBBM")).toString());
                      });
}

QString TYB_NationService::ResultText(const QString &code)
{
    static const char16_t *const texts[] = {u"平", u"中心多", u"医药机构多", u"数据不一致"};
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok && n >= 0 && n <= 3 ? QString::fromUtf16(texts[n]) : QStringLiteral("未知");
}

QList<TYB_NationService::TotalsRow> TYB_NationService::ReconcileTotals(const QDate &from, const QDate &to)
{
    QList<TotalsRow> out;
    if (!m_api.EnsureReady())
        return out;
    RowSetModel groups;
    groups.load(FormDM->MainConnection.select(
        QStringLiteral("select InsuranceType,sum(HJ) as medfee_sumamt,sum(TCZF) as fund_pay_sumamt,sum(GRZF) as acct_pay,"
                       "count(1) as fixmedins_setl_cnt")
            + kSettled + QStringLiteral(" group by InsuranceType order by InsuranceType"),
        settledRange(from, to)));
    for (int i = 0; i < groups.rowCount(); ++i) {
        TotalsRow r;
        r.insutype = groups.value(i, QStringLiteral("InsuranceType")).toString();
        r.medfee = number(groups, i, "medfee_sumamt");
        r.fund = number(groups, i, "fund_pay_sumamt");
        r.account = number(groups, i, "acct_pay");
        r.count = groups.value(i, QStringLiteral("fixmedins_setl_cnt")).toInt();
        const auto info = m_api.ReconcileTotals(r.insutype, from, to, r.medfee, r.fund, r.account, r.count);
        if (!info)
            break;
        m_api.showText(QStringLiteral("对总账"), QStringLiteral("结果："), *info);
        const QString verdict = info->value(QStringLiteral("stmt_rslt")).toVariant().toString();
        r.insutype = DMForm::LookupName(QStringLiteral("BM_XZLX"), r.insutype);
        r.clrType = QStringLiteral("药店购药");
        r.result = ResultText(verdict);
        r.resultText = info->value(QStringLiteral("stmt_rslt_dscr")).toVariant().toString();
        out << r;
    }
    return out;
}

QString TYB_NationService::UploadFolder()
{
    const IniFile *ini = FormDM->DefaultIni.get();
    QString folder = ini ? ini->ReadString(QStringLiteral("YB"), QStringLiteral("UploadFolder")) : QString();
    if (folder.isEmpty())
        folder = QStringLiteral("Ostravane/upload");
    return QDir::isRelativePath(folder) ? QDir(BLL_2::ProgramFolder()).filePath(folder) : folder;
}

std::optional<QString> TYB_NationService::ReconcileDetails(const QDate &from, const QDate &to, const QString &folder)
{
    if (!m_api.EnsureReady())
        return std::nullopt;
    RowSetModel rows;
    rows.load(FormDM->MainConnection.select(QStringLiteral("select *") + kSettled + QStringLiteral(" order by SettlementDate,DJLX,DJID"),
                                            settledRange(from, to)));
    if (rows.rowCount() == 0)
        return std::nullopt;
    const QString name = QStringLiteral("dmxz_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
                         + QStringLiteral(".txt");
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Db::Error(file.errorString(), file.fileName());
    double fund = 0, account = 0, cash = 0;
    const auto text = [&](int row, const char *column) { return rows.value(row, QLatin1String(column)).toString(); };
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QStringList fields{text(i, "SettlementNumber"), text(i, "VisitNumber"), text(i, "PersonCode"), text(i, "HJ"),
                                 text(i, "TCZF"),             text(i, "GRZF"),
                                 text(i, "DJLX") == QStringLiteral("XTD") ? QStringLiteral("1") : QStringLiteral("0")};
        if (file.write((fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n")).toUtf8()) < 0)
            throw Db::Error(file.errorString(), file.fileName());
        fund += number(rows, i, "TCZF");
        account += number(rows, i, "GRZF");
        cash += number(rows, i, "ZFZF");
    }
    file.close();
    const auto queryNo = m_api.FileUpload(name);
    if (!queryNo || queryNo->isEmpty())
        return std::nullopt;
    const auto info = m_api.ReconcileDetails(*queryNo, from, to, fund + account + cash, fund, cash, rows.rowCount());
    if (!info || info->isEmpty())
        return std::nullopt;
    return m_api.FileDownload(info->value(QStringLiteral("file_qury_no")).toString(), info->value(QStringLiteral("filename")).toString());
}

QList<QStringList> TYB_NationService::ReadTabFile(const QString &path)
{
    QList<QStringList> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Db::Error(file.errorString(), path);
    QList<QByteArray> lines = file.readAll().split('\n');
    // The break that ends the last line starts no line of its own; a blank line inside is a row.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (const QByteArray &line : lines) {
        QString text = QString::fromUtf8(line);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        out << text.split(QLatin1Char('\t'));
    }
    return out;
}
