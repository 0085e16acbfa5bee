#include "VendorCommon.h"

#include "DataModule.h"
#include "PaymentSplit.h"
#include "ProgramFiles.h"
#include "RowSet.h"

#include <QDir>
#include <QXmlStreamReader>

#include <cmath>

namespace Vendor {

QString PluginPath(const QString &configured, const char *standard)
{
    if (!configured.isEmpty())
        return QDir::isAbsolutePath(configured) ? configured : QDir(BLL_2::ProgramFolder()).filePath(configured);
    return QDir(BLL_2::ProgramFolder()).filePath(QLatin1String(standard));
}

QString Setting(const char *key, const QString &fallback)
{
    const IniFile *ini = FormDM->DefaultIni.get();
    return ini ? ini->ReadString(QStringLiteral("YB"), QLatin1String(key), fallback) : fallback;
}

bool Plugin::load()
{
    if (m_library.isLoaded())
        return true;
    m_library.setFileName(PluginPath(Setting(m_key), m_standard));
    return m_library.load();
}

QStringList Split(const QString &text, const QString &separator)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && text.at(i).unicode() <= 0x20)
            ++i;
        QString field;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            // What follows the closing mark up to the separator belongs to the field.
            const qsizetype next = text.indexOf(separator, i);
            field += text.mid(i, next < 0 ? -1 : next - i);
            i = next < 0 ? n : next;
        } else {
            const qsizetype next = text.indexOf(separator, i);
            field = text.mid(i, next < 0 ? -1 : next - i);
            i = next < 0 ? n : next;
        }
        out << field;
        if (i >= n)
            break;
        i += separator.size();
        if (i >= n) {
            out << QString();
            break;
        }
    }
    return out;
}

QString Field(const QStringList &fields, int index) { return index >= 0 && index < fields.size() ? fields.at(index) : QString(); }

QString Number(double value) { return QString::number(value, 'g', 15); }

std::optional<double> Amount(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers, but no amount can be either
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<MappedDrug> MappingOf(const QString &drugCode)
{
    const Db::Row row = FormDM->MainConnection.first(
        QStringLiteral("select YbCode,YbName from YB_YPXX where exists(select 1 from BM_YP where BM=? and YBBM=YB_YPXX.YbCode)"),
        {drugCode});
    if (!row.has(QStringLiteral("YbCode")))
        return std::nullopt;
    return MappedDrug{row.text(QStringLiteral("YbCode")), row.text(QStringLiteral("YbName"))};
}

QString Text(const RowSet &rows, int row, const char *field) { return rows.value(row, QLatin1String(field)).toString(); }

double JsonNumber(const QJsonValue &value)
{
    const double v = value.isDouble() ? value.toDouble() : value.toString().toDouble();
    return std::isfinite(v) ? v : 0;
}

void MemberOfCard(const QString &card, QString &customerCode, QString &cardNo)
{
    const QVariant member = FormDM->MainConnection.scalar(QStringLiteral("select KHBM from HY_CARD where CARD=?"), {card});
    if (!member.isNull() && !member.toString().isEmpty()) {
        customerCode = member.toString();
        cardNo = card;
    } else {
        customerCode = FormDM->GlobalSettings.DEFAULT_KH;
        cardNo.clear();
    }
}

void ShowHolder(int mode)
{
    if (mode == 1)
        Warn(QStringLiteral("持卡人姓名：") + CurrentInsuredPerson.Name + QStringLiteral("\r账户余额：")
             + Number(CurrentInsuredPerson.Balance));
}

QVariantMap RecordOf(const TPreSettlementResult &r)
{
    return QVariantMap{{QStringLiteral("VisitNumber"), r.VisitNumber},
                       {QStringLiteral("SettlementNumber"), r.SettlementNumber},
                       {QStringLiteral("BusinessSequence"), r.BusinessSequence},
                       {QStringLiteral("BusinessValidate"), r.BusinessValidate},
                       {QStringLiteral("CertificateType"), r.CertificateType},
                       {QStringLiteral("CertificateNo"), r.CertificateNo},
                       {QStringLiteral("SettlementType"), r.SettlementType},
                       {QStringLiteral("PayType"), r.PayType},
                       {QStringLiteral("JBTC"), r.JBTC},
                       {QStringLiteral("DETC"), r.DETC},
                       {QStringLiteral("TCZF"), r.TCZF},
                       {QStringLiteral("GWYBZ"), r.GWYBZ},
                       {QStringLiteral("JGDZ"), r.JGDZ},
                       {QStringLiteral("GRZF"), r.GRZF},
                       {QStringLiteral("ZFZF"), r.ZFZF},
                       {QStringLiteral("GRZHYE"), r.GRZHYE},
                       {QStringLiteral("HJ"), r.HJ},
                       {QStringLiteral("SettlementData"), r.SettlementData}};
}

void Register(const QString &interfaceType, InsuranceModules::Factory factory)
{
    InsuranceModules::registerModule(interfaceType, std::move(factory));
    PaymentSplit::registerInsuranceAdapter(interfaceType, [interfaceType](BillModel &bill, InsurancePayment &pay) {
        InsuranceModule *m = ModuleOf(interfaceType);
        if (!m)
            return false;
        TPreSettlementResult r;
        if (!m->PreSettle(bill.header(), bill.lines(), r))
            return false;
        pay.paid = r.TCZF + r.GRZF;
        pay.cash = r.ZFZF;
        pay.record = RecordOf(r);
        return true;
    });
}

void Unregister(const QString &interfaceType)
{
    InsuranceModules::unregisterModule(interfaceType);
    PaymentSplit::unregisterInsuranceAdapter(interfaceType);
}

InsuranceModule *ModuleOf(const QString &interfaceType)
{
    InsuranceModule *m = DMForm::InsuranceModuleOf(interfaceType);
    if (!m)
        FormDM->prompter().warn(QStringLiteral("没有安装[") + interfaceType + QStringLiteral("]医保接口！"), QStringLiteral("提示："));
    return m;
}

const XmlNode *XmlNode::child(const QString &childName) const
{
    for (const XmlNode &c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

namespace {

XmlNode readElement(QXmlStreamReader &r)
{
    XmlNode node;
    node.name = r.name().toString();
    while (!r.atEnd()) {
        r.readNext();
        if (r.isCharacters())
            node.text += r.text();
        else if (r.isStartElement())
            node.children << readElement(r);
        else if (r.isEndElement())
            break;
    }
    return node;
}

std::function<void(const QString &, const QString &, const QString &)> &textDialog()
{
    static std::function<void(const QString &, const QString &, const QString &)> show;
    return show;
}

} // namespace

std::optional<XmlNode> ParseXml(const QString &xml)
{
    QString s = xml.trimmed();
    // The text is already decoded: a declaration naming the vendor's code page must not count.
    if (s.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype end = s.indexOf(QStringLiteral("?>"));
        s = end < 0 ? QString() : s.mid(end + 2);
    }
    QXmlStreamReader r(s);
    if (!r.readNextStartElement())
        return std::nullopt;
    XmlNode root = readElement(r);
    if (r.hasError())
        return std::nullopt;
    return root;
}

QString XmlText(const QString &text) { return text.toHtmlEscaped(); }

void setTextDialog(std::function<void(const QString &, const QString &, const QString &)> show) { textDialog() = std::move(show); }

void ShowText(const QString &caption, const QString &prompt, const QString &text)
{
    if (textDialog())
        textDialog()(caption, prompt, text);
}

void Warn(const QString &text, const QString &caption) { FormDM->prompter().warn(text, caption); }

} // namespace Vendor
