#include "ChifengModule.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Gbk.h"
#include "HttpClient.h"
#include "InsuranceWaitCursor.h"
#include "NationModule.h"
#include "RowSet.h"
#include "VendorCommon.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kCaption = QStringLiteral("提示：");
QString compact(const QVariant &v) { return Db::toDateTime(v).toString(QStringLiteral("yyyyMMddHHmmss")); }
double value(const QStringList &values, int position) { return values.value(position - 1).toDouble(); }
void warn(const QString &message) { FormDM->prompter().warn(message, kCaption); }
Db::Connection &db() { return FormDM->MainConnection; }

} // namespace

TFormYB_Neimenggu::TFormYB_Neimenggu()
{
    if (FormDM->GlobalSettings.YBServiceAddress.isEmpty())
        FormDM->GlobalSettings.YBServiceAddress = QStringLiteral("http://127.0.0.1:9117");
    TYB_Nation::StartBridge();
}

QString TFormYB_Neimenggu::Transport(const QString &request)
{
    const TGlobalSettings &g = FormDM->GlobalSettings;
    const QString url = g.YBServiceAddress + QStringLiteral("/webService/MI_Neu?departmentCode=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(g.YBUserId));
    QString reply;
    {
        InsuranceWaitCursor wait;
        try {
            reply = BLL_2::HttpPostText(url, request);
        } catch (const BLL_2::HttpError &) {
            reply.clear();
        }
    }
    if (reply.isEmpty()) {
        warn(QStringLiteral("连接医保Api桥接器失败"));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (!doc.isObject()) {
        warn(error.errorString());
        return {};
    }
    const QJsonObject answer = doc.object();
    if (answer.value(QStringLiteral("retcode")).toString() == QLatin1String("0")) {
        warn(answer.value(QStringLiteral("retmsg")).toString());
        return {};
    }
    const QString data = answer.value(QStringLiteral("retdata")).toString();
    return data.isEmpty() ? QStringLiteral("{}") : data;
}

bool TFormYB_Neimenggu::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    // The card of the member look-up is 社会保障卡卡号.
    return ReadPerson(customerCode, cardNo, mode, {31, 9, 4, 5, 10, 13, 36, 17, false});
}

bool TFormYB_Neimenggu::BuildPrescription(RowSet &header, bool forSettle, RowSet &lines)
{
    Prescription cf;
    if (!LoadPrescription(header, cf))
        return false;
    ClearBody();
    const QString &number = cf.number;
    const QString bill = header.text(QStringLiteral("ID"));
    auto head = [&](const char *c) { return cf.headText(c); };
    const QString date = cf.date();
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString drug = Vendor::Text(lines, row, "YPBM");
        const Db::Row y = db().first(QStringLiteral("select Y.YBBM,Y.JXBM,X.YbType from BM_YP Y,YB_YPXX X where Y.YBBM=X.YbCode and Y.BM=?"),
                                     {drug});
        auto mapped = [&](const char *c) { return y.count() ? y.text(QLatin1String(c)) : QString(); };
        // A drug the prescription does not list has empty prescription values.
        const Db::Row l = cf.lineOf(drug);
        auto line = [&](const char *c) { return l.count() ? l.text(QLatin1String(c)) : QString(); };
        BeginDetailLine();
        for (const QString &f : {QStringLiteral("1"), mapped("YbType"), number, date, drug, mapped("YBBM"), Vendor::Text(lines, row, "YPMC"),
                                 Vendor::Text(lines, row, "DJ"), Vendor::Text(lines, row, "SL"), mapped("JXBM"), Vendor::Text(lines, row, "YPGG"), line("YL"),
                                 line("PL"), head("SFYS"), head("SFYS"), line("YF"), line("JLDW"), head("BMMC"), line("TS"),
                                 QStringLiteral("0"), FormDM->SessionOperator.Name, line("DW")})
            AppendDetailField(f);
    }
    AppendFields({bill, forSettle ? bill : QString(), compact(header.value(QStringLiteral("RQ"))), header.text(QStringLiteral("JBRMC")),
                  QStringLiteral("12"), head("JBBM"), head("ZDJG"), QString(), CurrentInsuredPerson.PersonCode, QStringLiteral("1")});
    AppendField(Details, true);
    return true;
}

bool TFormYB_Neimenggu::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    QStringList v;
    if (!PrescriptionTrade(header, false, lines, QStringLiteral("2610"), v))
        return false;
    result.GRZF = value(v, 6);
    result.TCZF = value(v, 7);
    result.ZFZF = value(v, 11);
    result.GRZHYE = value(v, 37);
    CurrentInsuredPerson.Balance = result.GRZHYE;
    return true;
}

bool TFormYB_Neimenggu::Refund(RowSet &record)
{
    if (!SignIn())
        return false;
    ClearBody();
    const QString number = record.text(QStringLiteral("SettlementNumber"));
    AppendFields({number, number, FormDM->SessionOperator.Name, QStringLiteral("0"), compact(record.value(QStringLiteral("SettlementDate")))});
    return !Send(QStringLiteral("2430")).isEmpty();
}

bool TFormYB_Neimenggu::UploadMappingPage(const Db::Rows &page)
{
    if (!SignIn())
        return false;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    ClearBody();
    bool first = true;
    for (const Db::Row &r : page) {
        if (!first)
            AppendField(QStringLiteral("$"), true);
        first = false;
        const Db::Row x = db().first(QStringLiteral("select * from YB_YPXX where YbCode=?"), {r.text(QStringLiteral("YBBM"))});
        auto entry = [&](const char *c) { return x.count() ? x.text(QLatin1String(c)) : QString(); };
        auto either = [](const QString &a, const QString &b) { return a.isEmpty() ? b : a; };
        const QString unit = DMForm::LookupName(QStringLiteral("BM_JLDW"), r.text(QStringLiteral("JLDW")));
        for (const QString &f : {QStringLiteral("1"), r.text(QStringLiteral("YBBM")), r.text(QStringLiteral("BM")), entry("YbName"),
                                 either(entry("YbForm"), r.text(QStringLiteral("JXBM"))), either(entry("YbUnit"), unit),
                                 either(entry("YbPackage"), r.text(QStringLiteral("GG"))), either(r.text(QStringLiteral("LSJ")), QStringLiteral("0")),
                                 r.text(QStringLiteral("CDMC")), FormDM->SessionOperator.Name, now, now, QString(), QStringLiteral("无"),
                                 QStringLiteral("无"), QStringLiteral("无"), either(r.text(QStringLiteral("ZCZH")), r.text(QStringLiteral("PZWH"))),
                                 r.text(QStringLiteral("PZWH")), QString(), QString()})
            AppendField(f);
    }
    return !Send(QStringLiteral("3130")).isEmpty();
}

bool TFormYB_Neimenggu::UploadCatalogueMapping(const QString &drugCode)
{
    SqlCondition where{QStringLiteral("QY_FLAG=? and YBBM in (select YbCode from YB_YPXX)"), {QStringLiteral("T")}};
    if (!drugCode.isEmpty())
        where += SqlCondition{QStringLiteral(" and BM=?"), {drugCode}};
    UploadMappingPages(where);
    return true;
}

QString TFormYB_Neimenggu::FetchCatalogueFile(const QString &kind)
{
    if (!SignIn())
        return {};
    ClearBody();
    AppendFields({kind, QStringLiteral("20200101000000")});
    const QString answer = Send(QStringLiteral("1300"));
    return answer.isEmpty() ? QString() : answer.mid(2, answer.size() - 3);
}

bool TFormYB_Neimenggu::DownloadCatalogue()
{
    const QString path = FetchCatalogueFile(QStringLiteral("01"));
    if (path.isEmpty())
        return false;
    FormDM->prompter().inform(QStringLiteral("医保中心目录存放位置：") + path, QStringLiteral("提示"));
    return true;
}

bool TFormYB_Neimenggu::DownloadMappingApprovals()
{
    const QString path = FetchCatalogueFile(QStringLiteral("07"));
    if (path.isEmpty())
        return false;
    if (FormDM->prompter().ask(QStringLiteral("定点目录对照审批信息存放位置：") + path + QStringLiteral("\n是否清空未审批通过的药品的医保编码?"),
                               kCaption, PromptButton::Yes | PromptButton::No, PromptButton::No)
        == PromptButton::No)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(file.errorString());
        return false;
    }
    const QStringList lines = Gbk::decodeUtf8OrGbk(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (line.contains(QStringLiteral("审批不通过"))) {
            const QString drug = line.split(QLatin1Char('\t')).value(1).trimmed();
            if (!drug.isEmpty())
                db().exec(QStringLiteral("update BM_YP set YBBM=null where BM=?"), {drug});
        }
    return true;
}

void TFormYB_Neimenggu::Register()
{
    Vendor::Register(kChifengInterface, [] { return std::make_unique<TFormYB_Neimenggu>(); });
}
