#include "GspGates.h"

#include "DataModule.h"

namespace DMForm {

namespace {

// The certificates of XQ0 to XQ9, in column order.
const char *const kCertificates[10] = {
    "食品流通许可证",   "药品生产/经营许可证", "药品GSP/GMP认证证书",     "工商营业执照",
    "消毒产品生产企业卫生许可证", "食品生产许可证", "质量保证协议书", "法人授权委托书",
    "医疗器械生产/经营许可证", "蛋白同化制剂、肽类激素批发经营批准文件",
};

bool block(const QString &text)
{
    FormDM->prompter().warn(text, QStringLiteral("提示"));
    return true;
}

// An expiry date in the system's date form (month and day of one or two digits); anything else,
// "长期" and "-" among them, is no date.
QDate expiryDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
}

struct PartnerGate {
    const char *table;
    int blockingMode; ///< the mode under which a missing approval blocks with GspCheck
    const char *noRow;
    const char *notApproved;
    bool checksFoodCertificates; ///< XQ4 and XQ5
};

bool partnerBlocked(const PartnerGate &gate, const QString &partnerCode, int mode, const QDate &atDate)
{
    const Db::Row row = FormDM->MainConnection.first(
        QStringLiteral("select SHR,XQ0,XQ1,XQ2,XQ3,XQ4,XQ5,XQ6,XQ7,XQ8,XQ9 from %1 where DWBM=?").arg(QLatin1String(gate.table)),
        {partnerCode});
    if (row.count() == 0) {
        if (FormDM->GlobalSettings.GspCheck && mode == gate.blockingMode)
            return block(QString::fromUtf8(gate.noRow));
        return false;
    }
    if (row.text(QStringLiteral("SHR")).isEmpty())
        return block(QString::fromUtf8(gate.notApproved));
    for (int i = 0; i < 10; ++i) {
        if (!gate.checksFoodCertificates && (i == 4 || i == 5))
            continue;
        // A certificate that expires on the bill's date is still valid that day.
        const QDate expiry = expiryDate(row.text(QStringLiteral("XQ%1").arg(i)));
        if (expiry.isValid() && expiry < atDate)
            return block(QStringLiteral("该单位的[") + QString::fromUtf8(kCertificates[i]) + QStringLiteral("]已经过期！"));
    }
    return false;
}

} // namespace

bool SupplierBlocked(const QString &partnerCode, int mode, const QDate &atDate)
{
    static const PartnerGate gate{"GSP_FirstEnterprise", 1, "该单位还没有进行首营企业审批！",
                                  "该单位在首营企业审批表中还没有审核通过！", true};
    return partnerBlocked(gate, partnerCode, mode, atDate);
}

bool BuyerBlocked(const QString &partnerCode, int mode, const QDate &atDate)
{
    static const PartnerGate gate{"GSP_Customer", 2, "该单位还没有进行购货方资质审批！",
                                  "该单位在购货方资质审批表中还没有审核通过！", false};
    return partnerBlocked(gate, partnerCode, mode, atDate);
}

bool DrugFirstApprovalMissing(const QString &drugCode, bool enforce)
{
    const Db::Row row = FormDM->MainConnection.first(QStringLiteral("select SHR from GSP_FirstMedicine where YPBM=?"),
                                                     {drugCode});
    if (row.count() == 0) {
        if (enforce && FormDM->GlobalSettings.GspCheck)
            return block(QStringLiteral("该药品还没有进行首营品种审批！"));
        return false;
    }
    if (row.text(QStringLiteral("SHR")).isEmpty())
        return block(QStringLiteral("该药品在首营品种审批表中还没有审核通过！"));
    return false;
}

} // namespace DMForm
