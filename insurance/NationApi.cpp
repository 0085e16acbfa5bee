/*
 * Talks to the national insurance service through an HTTP bridge and to card readers through
 * plug-ins loaded at run time. A trade method builds its data and hands it to call, which goes
 * through callReply and the trade table to PostNationTransaction; there the envelope is written,
 * posted and the reply brought into one shape. Failures are shown where they are found and come
 * back as nullopt or false, so callers need no message of their own. Shared state is the sign-in
 * number, the area code of the last card, the message counter and the last message id per trade.
 * Initialize has to run before card functions, and EnsureReady before trades that need a sign-in
 * number.
 */
#include "NationApi.h"

#include "DataModule.h"
#include "HttpClient.h"
#include "InsuranceWaitCursor.h"
#include "OrderedJson.h"
#include "ProgramFiles.h"
#include "RowSet.h"
#include "VendorCommon.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kSection = QStringLiteral("YB");

// The card plug-in's C interface; every call answers 0 for success.
using InitFn = int (*)(const char *address, const char *area);
using ReadFn = int (*)(char *out, int outSize, char *out2, int out2Size);
using VoucherFn = int (*)(int kind, char *out, int outSize, char *out2, int out2Size);
using ChangePassFn = int (*)(const char *institution, const char *certNo, const char *name, const char *area, char *msg, int msgSize);
using VerifyPassFn = int (*)(const char *institution, const char *certNo, const char *area, char *msg, int msgSize);
// The 山西 plug-in: input text, output buffer, code (negative is a failure), message buffer.
using ShanxiFn = int (*)(const char *input, char *out, int outSize, int *code, char *msg, int msgSize);

// This size is handed to the plug-ins together with each buffer, so the arrays and the size
// arguments have to use the same constant.
constexpr int kBuffer = 1024;

// One dialog serves the whole program. It is empty until setTextDialog is called, and showText
// then does nothing.
std::function<void(const QString &, const QString &, const QString &)> &textDialog()
{
    static std::function<void(const QString &, const QString &, const QString &)> show;
    return show;
}

void warnSettings(const QString &text) { FormDM->prompter().warn(text, QStringLiteral("提示")); }

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString pluginPath(const QString &configured, const char *standard) { return Vendor::PluginPath(configured, standard); }

QString text(const char *buffer) { return QString::fromUtf8(buffer); }

using WaitCursor = InsuranceWaitCursor;

// Gives local failures the shape of a refused trade, retcode "0" plus a text. Callers of
// PostNationTransaction therefore test one condition, whether the bridge refused or was never
// reached.
QJsonObject failureReply(const QString &message)
{
    return QJsonObject{{QStringLiteral("retcode"), QStringLiteral("0")}, {QStringLiteral("retmsg"), message}};
}

// Makes one text of a value that may arrive as string, number or flag, so the number 1 and the
// text "1" compare equal. Whole numbers of up to 15 digits come out exactly. Null, missing, object
// and array values become an empty text.
QString str(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

QString dateText(const QVariant &v, bool withTime)
{
    // A value without a valid date gives an empty text rather than an invented date. A plain date
    // asked for with time comes out as midnight.
    const QDateTime t = v.toDateTime();
    if (!t.isValid())
        return {};
    return t.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

// Reads from the current row, so the caller has to place the cursor on the wanted record first.
QString field(const RowSet &row, const char *name) { return row.value(row.currentRow(), QLatin1String(name)).toString(); }

// Each entry gives the trade number, the key its data is wrapped in and the text put before the
// reason when it fails. An empty wrapper means the data already holds its own top-level groups. A
// trade must be listed here to be sent through call or callReply.
constexpr NationTrade kTrades[] = {
    {"9001", "signIn", u"签到失败,原因："},
    {"1101", "data", u"人员基本信息获取失败,原因："},
    {"2001", "data", u"人员待遇享受检查,原因："},
    {"2101", "", u"预结算失败,原因："},
    {"2102", "", u"结算失败,原因："},
    {"2103", "data", u"撤销结算失败,原因："},
    {"2601", "data", u"冲正失败,原因："},
    {"1901", "data", u"字典表查询,原因："},
    {"1301", "data", u"医疗目录下载失败,原因："},
    {"1302", "data", u"医疗目录下载失败,原因："},
    {"1303", "data", u"医疗目录下载失败,原因："},
    {"1305", "data", u"医疗目录下载失败,原因："},
    {"1306", "data", u"医疗目录下载失败,原因："},
    {"1307", "data", u"医疗目录下载失败,原因："},
    {"1309", "data", u"医疗目录下载失败,原因："},
    {"1304", "data", u"医疗目录查询失败,原因："},
    {"1312", "data", u"医疗目录查询失败,原因："},
    {"1316", "data", u"医疗目录查询失败,原因："},
    {"1317", "data", u"医疗目录查询失败,原因："},
    {"1318", "data", u"医疗目录查询失败,原因："},
    {"1319", "data", u"医疗目录查询失败,原因："},
    {"3201", "data", u"医药机构费用结算对总账失败,原因："},
    {"3202", "data", u"医药机构费用结算对明细账失败,原因："},
    {"3301", "data", u"上传失败,原因："},
    {"3302", "catalogcompin", u"撤销失败,原因："},
    {"3501", "invinfo", u"上传失败,原因："},
    {"3502", "invinfo", u"上传失败,原因："},
    {"3503", "purcinfo", u"上传失败,原因："},
    {"3504", "purcinfo", u"上传失败,原因："},
    {"3505", "selinfo", u"上传失败,原因："},
    {"3506", "selinfo", u"上传失败,原因："},
    {"4101", "", u"上传失败,原因："},
    {"5201", "data", u"就诊信息查询失败,原因："},
    {"5202", "data", u"诊断信息查询失败,原因："},
    {"5203", "data", u"结算信息查询失败,原因："},
    {"5204", "data", u"费用明细查询失败,原因："},
    {"5205", "data", u"人员慢特病用药记录查询失败,原因："},
    {"5206", "data", u"人员累计信息查询失败,原因："},
    {"5301", "data", u"人员慢特病备案查询失败,原因："},
    {"9101", "fsUploadIn", u"文件上传失败,原因："},
    {"9102", "fsDownloadIn", u"文件下载失败,原因："},
};

// The keys of a stock movement and where each value comes from, per trade: a column name, a
// fixed text ("=text"), a date ("date:COL") or date and time ("time:COL") of a column, or the
// prescription flag ("rx").
struct MovementKey {
    // The key as it is written into the trade's data.
    const char *key;
    const char *source[6]; // 3501 .. 3506; null: not sent
};
// A null source leaves the key out, while "=" alone sends it with an empty text. For instance memo
// is empty for 3501 and taken from the column BZ for 3503. A new row needs a decision for all six
// trades, in the order 3501 to 3506.
constexpr MovementKey kMovement[] = {
    {"inv_chg_type", {nullptr, "change", nullptr, nullptr, nullptr, nullptr}},
    {"med_list_codg", {"YBBM", "YBBM", "YBBM", "YBBM", "YBBM", "YBBM"}},
    {"fixmedins_hilist_id", {"YPBM", "YPBM", "YPBM", "YPBM", "YPBM", "YPBM"}},
    {"fixmedins_hilist_name", {"YPMC", "YPMC", "YPMC", "YPMC", "YPMC", "YPMC"}},
    {"dynt_no", {nullptr, nullptr, "ID", nullptr, nullptr, nullptr}},
    {"fixmedins_bchno", {"SCPH", nullptr, "SCPH", "SCPH", "SCPH", "SCPH"}},
    {"spler_name", {nullptr, nullptr, "DWMC", "DWMC", nullptr, nullptr}},
    {"spler_pmtno", {nullptr, nullptr, "=0", "=0", nullptr, nullptr}},
    {"prsc_dr_cert_type", {nullptr, nullptr, nullptr, nullptr, "doctor_certtype", nullptr}},
    {"prsc_dr_certno", {nullptr, nullptr, nullptr, nullptr, "doctor_certno", nullptr}},
    {"prsc_dr_name", {nullptr, nullptr, nullptr, nullptr, "doctor_name", nullptr}},
    {"phar_cert_type", {nullptr, nullptr, nullptr, nullptr, "pharmacist_certtype", nullptr}},
    {"phar_certno", {nullptr, nullptr, nullptr, nullptr, "pharmacist_certno", nullptr}},
    {"phar_name", {nullptr, nullptr, nullptr, nullptr, "pharmacist_name", nullptr}},
    {"phar_prac_cert_no", {nullptr, nullptr, nullptr, nullptr, "pharmacist_certnumber", nullptr}},
    {"hi_feesetl_type", {nullptr, nullptr, nullptr, nullptr, "SettlementType", nullptr}},
    {"setl_id", {nullptr, nullptr, nullptr, nullptr, "SettlementNumber", "SettlementNumber"}},
    {"mdtrt_sn", {nullptr, nullptr, nullptr, nullptr, "VisitNumber", nullptr}},
    {"psn_no", {nullptr, nullptr, nullptr, nullptr, "PersonCode", "PersonCode"}},
    {"psn_cert_type", {nullptr, nullptr, nullptr, nullptr, "CertificateType", "CertificateType"}},
    {"certno", {nullptr, nullptr, nullptr, nullptr, "CertificateNo", "CertificateNo"}},
    {"psn_name", {nullptr, nullptr, nullptr, nullptr, "PersonName", "PersonName"}},
    {"manu_lotnum", {"SCPH", nullptr, "SCPH", nullptr, "SCPH", "SCPH"}},
    {"prodentpName", {nullptr, nullptr, "SCCJ", nullptr, nullptr, nullptr}},
    {"aprvno", {nullptr, nullptr, "PZWH", nullptr, nullptr, nullptr}},
    {"manu_date", {"date:SCRQ", nullptr, "date:SCRQ", "date:SCRQ", "date:SCRQ", "date:SCRQ"}},
    {"expy_end", {"date:YXQZ", nullptr, "date:YXQZ", "date:YXQZ", "date:YXQZ", "date:YXQZ"}},
    {"pric", {nullptr, "DJ", nullptr, nullptr, nullptr, nullptr}},
    {"finl_trns_pric", {nullptr, nullptr, "DJ", "DJ", "DJ", "DJ"}},
    {"inv_cnt", {"SL", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"cnt", {nullptr, "SL", nullptr, nullptr, nullptr, nullptr}},
    {"purc_retn_cnt", {nullptr, nullptr, "SL", "SL", nullptr, nullptr}},
    {"sel_retn_cnt", {nullptr, nullptr, nullptr, nullptr, "SL", "SL"}},
    {"purc_invo_codg", {nullptr, nullptr, "PJLX", "PJLX", nullptr, nullptr}},
    {"purc_invo_no", {nullptr, nullptr, "PJHM", "PJHM", nullptr, nullptr}},
    {"rx_flag", {"rx", "rx", "rx", "rx", "rx", "rx"}},
    {"trdn_flag", {nullptr, "=0", nullptr, nullptr, "=0", "=0"}},
    {"rxno", {nullptr, nullptr, nullptr, nullptr, "ID_CFD", nullptr}},
    {"rx_circ_flag", {nullptr, nullptr, nullptr, nullptr, "=0", nullptr}},
    {"rtal_docno", {nullptr, nullptr, nullptr, nullptr, "ID", nullptr}},
    {"stoout_no", {nullptr, nullptr, nullptr, nullptr, "ID", nullptr}},
    {"bchno", {nullptr, nullptr, nullptr, nullptr, "SCPH", nullptr}},
    {"drug_trac_codg", {nullptr, nullptr, nullptr, nullptr, "=0", nullptr}},
    {"drug_prod_barc", {nullptr, nullptr, nullptr, nullptr, "=0", nullptr}},
    {"shelf_posi", {nullptr, nullptr, nullptr, nullptr, "=0", nullptr}},
    {"purc_retn_stoin_time", {"date:RQ", nullptr, "date:RQ", "date:RQ", nullptr, nullptr}},
    {"inv_chg_time", {nullptr, "time:RQ", nullptr, nullptr, nullptr, nullptr}},
    {"sel_retn_time", {nullptr, nullptr, nullptr, nullptr, "time:RQ", "time:RQ"}},
    {"inv_chg_opter_name", {nullptr, "JBRMC", nullptr, nullptr, nullptr, nullptr}},
    {"purc_retn_opter_name", {nullptr, nullptr, "JBRMC", "JBRMC", nullptr, nullptr}},
    {"sel_retn_opter_name", {nullptr, nullptr, nullptr, nullptr, "JBRMC", "JBRMC"}},
    {"prod_geay_flag", {nullptr, nullptr, "=0", nullptr, nullptr, nullptr}},
    {"memo", {"=", "=", "BZ", "BZ", "BZ", "BZ"}},
    {"medins_prod_purc_no", {nullptr, nullptr, nullptr, "ID", nullptr, nullptr}},
    {"medins_prod_sel_no", {nullptr, nullptr, nullptr, nullptr, nullptr, "ID_XSD"}},
};

} // namespace

// The loaded card plug-in and the 山西 plug-in; kept for the run once loaded.
struct TYB_NationApi::Card {
    QLibrary library;
    // A null pointer also means that the library has not been taken into use, so prepareReader
    // tests this one before loading.
    InitFn init = nullptr;
    ReadFn readCard = nullptr;
    ReadFn readId = nullptr;
    VoucherFn readVoucher = nullptr;
    ChangePassFn changePass = nullptr;
    VerifyPassFn verifyPass = nullptr;
    QLibrary shanxi;
    // Plays the same double role for the 山西 library: null until it is loaded and its function
    // found.
    ShanxiFn yhCall = nullptr;
};

// Collects the settings afresh at each call, so a changed account setting takes effect with the
// next trade. The account settings come first; the test values and library names come from the INI
// file.
NationSettings NationSettings::load()
{
    const TGlobalSettings &g = FormDM->GlobalSettings;
    NationSettings s;
    s.UserId = g.YBUserId;
    s.UserName = g.YBUserName;
    s.CenterCode = g.YBCenterCode;
    s.District = g.YBDistrict;
    s.AppId = g.YBAppId;
    s.Secret = g.YBSecret;
    s.ServiceAddress = g.YBServiceAddress;
    s.CardAddress = g.YBCardAddress;
    // Without an INI file the fields below keep the defaults of the structure.
    if (const IniFile *ini = FormDM->DefaultIni.get()) {
        s.IsTest = ini->ReadBool(kSection, QStringLiteral("IsTest"), false);
        s.TestCertNo = ini->ReadString(kSection, QStringLiteral("CertNo"));
        s.TestPasswordCertNo = ini->ReadString(kSection, QStringLiteral("certno"));
        s.TestPasswordName = ini->ReadString(kSection, QStringLiteral("psn_name"));
        s.CardLibrary = ini->ReadString(kSection, QStringLiteral("CardLibrary"));
        s.ShanxiLibrary = ini->ReadString(kSection, QStringLiteral("ShanxiLibrary"));
    }
    return s;
}

// Creates an empty Card; no library is loaded until prepareReader needs one.
TYB_NationApi::TYB_NationApi() : m_card(std::make_unique<Card>()) {}
// Defined here and not in the class, because destroying the unique_ptr requires the complete Card
// type.
TYB_NationApi::~TYB_NationApi() = default;

void TYB_NationApi::setTextDialog(std::function<void(const QString &, const QString &, const QString &)> show)
{
    textDialog() = std::move(show);
}

// Shows the value as indented JSON. It is an aid for the user and has no effect on the trade when
// no dialog is installed.
void TYB_NationApi::showText(const QString &caption, const QString &prompt, const QJsonObject &value)
{
    if (textDialog())
        textDialog()(caption, prompt, QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Indented)));
}

// Reports the first missing setting and stops there, so the user fills in one at a time. A pass is
// remembered in SettingsChecked and not repeated while that flag stays set.
bool TYB_NationApi::CheckSettings()
{
    if (SettingsChecked)
        return true;
    const NationSettings s = NationSettings::load();
    if (s.UserId.isEmpty())
        return warnSettings(QStringLiteral("请先在[账套选项-医保]中填写[定点医疗机构编码]!")), false;
    if (s.UserName.isEmpty())
        return warnSettings(QStringLiteral("请先在[账套选项-医保]中填写[定点医疗机构名称]!")), false;
    if (s.CenterCode.isEmpty())
        return warnSettings(QStringLiteral("请先在[账套选项-医保]中填写[定点医疗机构行政区划]!")), false;
    // 山西 reads cards through its own plug-in, so the account, key and reader address are required
    // just for the other districts.
    if (s.District != QStringLiteral("山西")) {
        if (s.AppId.isEmpty())
            return warnSettings(QStringLiteral("请先在[账套选项-医保]中填写[应用账号]")), false;
        if (s.Secret.isEmpty())
            return warnSettings(QStringLiteral("请先在[账套选项-医保]中填写[密钥]")), false;
        if (s.CardAddress.isEmpty())
            return warnSettings(QStringLiteral("请先在[账套选项-医保]中填写[读卡初始化地址]!")), false;
    }
    SettingsChecked = true;
    return true;
}

// Loads the plug-in of the district and, outside 山西, initialises the reader. ReaderReady becomes
// true just on success, so after a failure the next Initialize with a card tries again.
bool TYB_NationApi::prepareReader(const NationSettings &s)
{
    Card &c = *m_card;
    if (s.District == QStringLiteral("山西")) {
        if (!c.yhCall) {
            c.shanxi.setFileName(pluginPath(s.ShanxiLibrary, "YinHaiShanXi"));
            // The pointer is assigned inside the condition: a library that loads but lacks yh_call
            // counts as a failure like one that does not load.
            if (!c.shanxi.load() || !(c.yhCall = reinterpret_cast<ShanxiFn>(c.shanxi.resolve("yh_call")))) {
                warnSettings(QStringLiteral("打开医保读卡接口失败!\r") + c.shanxi.errorString());
                return false;
            }
        }
        // This plug-in has no separate initialisation call here; finding its function is enough.
        ReaderReady = true;
        return true;
    }
    // The functions are resolved once, while the Init call further down is repeated whenever
    // ReaderReady was cleared by a failed read.
    if (!c.init) {
        c.library.setFileName(pluginPath(s.CardLibrary, "SSCard"));
        if (c.library.load()) {
            c.init = reinterpret_cast<InitFn>(c.library.resolve("Init"));
            c.readCard = reinterpret_cast<ReadFn>(c.library.resolve("ReadCardBas"));
            c.readId = reinterpret_cast<ReadFn>(c.library.resolve("ReadSFZ"));
            c.readVoucher = reinterpret_cast<VoucherFn>(c.library.resolve("ReadEcVoucher"));
            c.changePass = reinterpret_cast<ChangePassFn>(c.library.resolve("ChangeYBPZPass"));
            c.verifyPass = reinterpret_cast<VerifyPassFn>(c.library.resolve("VerifyYBPZPass"));
        }
        // All six functions are required. Resetting init on a partial result makes the next
        // attempt load and resolve them again instead of going on with a null pointer.
        if (!c.init || !c.readCard || !c.readId || !c.readVoucher || !c.changePass || !c.verifyPass) {
            c.init = nullptr;
            warnSettings(QStringLiteral("未能打开医保读卡器接口(SSCard.dll)!"));
            return false;
        }
    }
    // The UTF-8 temporaries last until the call returns, so passing their data pointers is valid.
    if (c.init(s.CardAddress.toUtf8().constData(), s.CenterCode.toUtf8().constData()) != 0) {
        warnSettings(QStringLiteral("读卡器初始化失败!"));
        return false;
    }
    ReaderReady = true;
    return true;
}

// Checks the settings, prepares the reader if withCard asks for it and takes over the test flag.
// Trades without a card pass false and so work on a machine that has no reader.
bool TYB_NationApi::Initialize(bool withCard)
{
    if (!CheckSettings())
        return false;
    const NationSettings s = NationSettings::load();
    // A reader that is already prepared is not initialised again; a failed card read clears the
    // flag and brings the next call back here.
    if (withCard && !ReaderReady && !prepareReader(s))
        return false;
    TestMode = s.IsTest;
    // In test mode the time serves as the sign-in number. SignIn then finds one present and posts
    // no 9001 trade.
    if (TestMode)
        SignNo = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    return true;
}

// Signs in once and keeps the number for the envelopes that follow. A later call returns at once
// while SignNo is filled.
bool TYB_NationApi::SignIn()
{
    if (!SignNo.isEmpty())
        return true;
    const QJsonObject data{{QStringLiteral("opter_no"), FormDM->SessionOperator.Code},
                           {QStringLiteral("mac"), QStringLiteral("aa-bb-cc-dd-ee-ff-gg")},
                           {QStringLiteral("ip"), QStringLiteral("127.0.0.1")}};
    // Posted directly and not through call, so the sign-in needs its own check and warning. The
    // envelope of this trade carries the still empty SignNo.
    const QJsonObject reply = PostNationTransaction(QStringLiteral("9001"), QJsonObject{{QStringLiteral("signIn"), data}});
    // This asks for exactly "1", while callReply takes anything but "0" as success.
    if (str(reply.value(QStringLiteral("retcode"))) != QStringLiteral("1")) {
        FormDM->prompter().warn(QStringLiteral("签到失败,原因：") + str(reply.value(QStringLiteral("retmsg"))), QStringLiteral("提示："));
        return false;
    }
    // The number lies at output, signinoutb, sign_no. A level that is missing yields an empty
    // object, so the result is an empty text and the sign-in reports false.
    SignNo = str(reply.value(QStringLiteral("output")).toObject().value(QStringLiteral("signinoutb")).toObject().value(QStringLiteral("sign_no")));
    return !SignNo.isEmpty();
}

// The order matters: Initialize has to set the test number before SignIn looks for one.
bool TYB_NationApi::EnsureReady() { return Initialize(false) && SignIn(); }

// Joins the institution code, a 14-digit time and the last four digits of the counter. Counter 7
// gives "00007" and so "0007"; 12345 gives "000012345" and so "2345". Within one second the ids
// repeat only after 10000 messages.
QString TYB_NationApi::NextNationMessageId()
{
    ++MessageCounter;
    const QString counter = QStringLiteral("0000") + QString::number(MessageCounter);
    return NationSettings::load().UserId + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + counter.right(4);
}

// Gives an empty text for a trade that was not sent by this object yet.
QString TYB_NationApi::lastMessageId(const QString &infno) const { return m_lastMessageIds.value(infno); }

// Sends one trade and returns an object that contains a text retcode, whatever happened: "0" for
// failure with the reason in retmsg. On success the JSON in retdata is placed under output as a
// real value. It shows no message itself; that is left to the callers.
QJsonObject TYB_NationApi::PostNationTransaction(const QString &infno, const QJsonObject &input)
{
    const NationSettings s = NationSettings::load();
    const QString msgid = NextNationMessageId();
    // Stored before the request goes out, so the id is known even when no answer arrives.
    // Settlement hands it to its caller, and Reversal needs it to name the message to be reversed.
    m_lastMessageIds.insert(infno, msgid);
    // Written key by key, so the envelope keeps the order the bridge documents.
    const OrderedJson envelope = {
        {QStringLiteral("infno"), infno},
        {QStringLiteral("msgid"), msgid},
        {QStringLiteral("mdtrtarea_admvs"), s.CenterCode},
        {QStringLiteral("insuplc_admdvs"), CardAreaCode.isEmpty() ? s.CenterCode : CardAreaCode},
        {QStringLiteral("recer_sys_code"), QStringLiteral("ksva")},
        {QStringLiteral("dev_no"), QString()},
        {QStringLiteral("dev_safe_info"), QString()},
        {QStringLiteral("cainfo"), QString()},
        {QStringLiteral("signtype"), QString()},
        {QStringLiteral("infver"), QStringLiteral("V1.0")},
        {QStringLiteral("opter_type"), QStringLiteral("1")},
        {QStringLiteral("opter"), FormDM->SessionOperator.Code},
        {QStringLiteral("opter_name"), FormDM->SessionOperator.Name},
        {QStringLiteral("inf_time"), now()},
        {QStringLiteral("fixmedins_code"), s.UserId},
        {QStringLiteral("fixmedins_name"), s.UserName},
        {QStringLiteral("sign_no"), SignNo},
        {QStringLiteral("input"), input},
    };
    const QByteArray body = envelope.toJson();
    QUrl url(s.ServiceAddress + QStringLiteral("/webService/MI_NationTrans"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appId"), QString::fromUtf8(QUrl::toPercentEncoding(s.AppId)));
    query.addQueryItem(QStringLiteral("appSecret"), QString::fromUtf8(QUrl::toPercentEncoding(s.Secret)));
    query.addQueryItem(QStringLiteral("infno"), QString::fromUtf8(QUrl::toPercentEncoding(infno)));
    url.setQuery(query);

    QString replyText;
    {
        // The inner block ends the wait cursor as soon as the request is over, before a caller
        // shows a warning.
        WaitCursor wait;
        try {
            // The client's own time-out bounds the wait for the bridge.
            replyText = BLL_2::HttpPostText(url.toString(QUrl::FullyEncoded), QString::fromUtf8(body));
        } catch (const std::exception &) {
            // An exception is turned into an empty reply, so a broken connection and an empty
            // answer share one failure path below.
            replyText.clear();
        }
    }
    if (replyText.isEmpty())
        return failureReply(QStringLiteral("连接医保Api桥接器失败"));

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(replyText.toUtf8(), &error);
    // Valid JSON that is not an object has no parser error to quote, hence the second text.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return failureReply(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("医保Api桥接器的应答不是JSON对象"));
    QJsonObject reply = doc.object();
    // Without this check a missing retcode would read as an empty text, which is not "0", and the
    // trade would pass as successful.
    if (!reply.contains(QStringLiteral("retcode")))
        return failureReply(QStringLiteral("医保Api桥接器的应答缺少retcode"));
    // Stored back as text, so a numeric 1 from the bridge satisfies the later comparisons with
    // "1".
    reply.insert(QStringLiteral("retcode"), str(reply.value(QStringLiteral("retcode"))));
    // The file download answers with a local path, not with JSON.
    if (str(reply.value(QStringLiteral("retcode"))) != QStringLiteral("0") && infno != QStringLiteral("9102")) {
        const QJsonValue data = reply.value(QStringLiteral("retdata"));
        // The payload may come as JSON proper or as a string containing JSON. The first is taken
        // over as it is, the second is parsed, so {"a":1} ends up under output as the same object
        // either way.
        if (data.isObject() || data.isArray()) {
            reply.insert(QStringLiteral("output"), data);
        } else {
            const QString dataText = str(data);
            // An empty or "null" payload is no error: the reply just has no output, and reading it
            // later gives an empty object.
            if (!dataText.isEmpty() && dataText != QStringLiteral("null")) {
                const QJsonDocument out = QJsonDocument::fromJson(dataText.toUtf8(), &error);
                // A success code with an unreadable payload is changed into a failure, so nobody
                // works with half an answer.
                if (error.error != QJsonParseError::NoError)
                    return failureReply(error.errorString());
                reply.insert(QStringLiteral("output"), out.isArray() ? QJsonValue(out.array()) : QJsonValue(out.object()));
            }
        }
    }
    return reply;
}

// Returns a pointer into the constant table, valid for the whole run, or null for a trade that is
// not listed.
const NationTrade *TYB_NationApi::trade(const QString &infno)
{
    for (const NationTrade &t : kTrades)
        if (infno == QLatin1String(t.infno))
            return &t;
    return nullptr;
}

void TYB_NationApi::warnTrade(const NationTrade &t, const QString &message)
{
    FormDM->prompter().warn(QString::fromUtf16(t.failure) + message, QStringLiteral("提示："));
}

// Runs a listed trade and returns the complete reply, or nullopt after a warning built from the
// table's text and the bridge's reason. An unlisted trade number also gives nullopt, but without a
// message and without sending anything.
std::optional<QJsonObject> TYB_NationApi::callReply(const QString &infno, const QJsonValue &data)
{
    const NationTrade *t = trade(infno);
    if (!t)
        return std::nullopt;
    QJsonObject input;
    // The first character tells whether there is a wrapper. With "data" the input becomes {"data":
    // ...}; with an empty wrapper the keys of data form the input themselves.
    if (*t->wrapper)
        input.insert(QLatin1String(t->wrapper), data);
    else
        input = data.toObject();
    const QJsonObject reply = PostNationTransaction(infno, input);
    if (str(reply.value(QStringLiteral("retcode"))) == QStringLiteral("0")) {
        warnTrade(*t, str(reply.value(QStringLiteral("retmsg"))));
        return std::nullopt;
    }
    return reply;
}

// Reduces the reply to its output. A successful trade without output gives an empty object, which
// is a value, so callers can tell it from the nullopt of a failure.
std::optional<QJsonObject> TYB_NationApi::call(const QString &infno, const QJsonValue &data)
{
    const auto reply = callReply(infno, data);
    if (!reply)
        return std::nullopt;
    if (infno == QStringLiteral("9102")) // the download answers with the local path itself
        return QJsonObject{{QStringLiteral("retdata"), reply->value(QStringLiteral("retdata"))}};
    return reply->value(QStringLiteral("output")).toObject();
}

// ---- card functions ---------------------------------------------------------------------------

std::optional<NationCard> TYB_NationApi::ReadPersonByCard()
{
    const NationSettings s = NationSettings::load();
    if (TestMode)
        return NationCard{s.TestCertNo, QString(), QString(), QStringLiteral("1")};
    // The function is missing when the reader was not prepared, or under 山西, where just yh_call is
    // resolved. The caller then gets nullopt without a message.
    if (!m_card->readCard)
        return std::nullopt;
    char out[kBuffer] = {}, out2[kBuffer] = {};
    if (m_card->readCard(out, kBuffer, out2, kBuffer) != 0) {
        ReaderReady = false; // the next card operation initialises again
        warnSettings(text(out));
        return std::nullopt;
    }
    // The fields are separated by "|": from "A|B|C|D", A is the area, B the voucher number, C the
    // card number and D the serial. A field that is absent reads as an empty text, since value
    // does not fail past the end.
    const QStringList f = text(out).split(QLatin1Char('|')).mid(0, 11);
    NationCard c;
    CardAreaCode = f.value(0);
    c.VoucherNo = f.value(1);
    c.CardNo = f.value(2);
    c.CardSn = f.value(3);
    // A card from the institution's own area gets "1", one from another area "2".
    c.SettlementType = CardAreaCode == s.CenterCode ? QStringLiteral("1") : QStringLiteral("2");
    return c;
}

// Returns the first of the "^"-separated fields and drops the rest. CardAreaCode is left as it
// was.
std::optional<QString> TYB_NationApi::ReadPersonByIdCard()
{
    if (TestMode)
        return NationSettings::load().TestCertNo;
    if (!m_card->readId)
        return std::nullopt;
    char out[kBuffer] = {}, out2[kBuffer] = {};
    if (m_card->readId(out, kBuffer, out2, kBuffer) != 0) {
        // As after a failed card read, the next Initialize with a card sets the reader up again.
        ReaderReady = false;
        warnSettings(QStringLiteral("读身份证失败!"));
        return std::nullopt;
    }
    return text(out).split(QLatin1Char('^')).mid(0, 9).value(0);
}

// Returns the complete text of the first buffer, without splitting it. CardAreaCode is left as it
// was.
std::optional<QString> TYB_NationApi::ReadVoucher()
{
    if (TestMode)
        return NationSettings::load().TestCertNo;
    if (!m_card->readVoucher)
        return std::nullopt;
    char out[kBuffer] = {}, out2[kBuffer] = {};
    if (m_card->readVoucher(500, out, kBuffer, out2, kBuffer) != 0) {
        ReaderReady = false;
        warnSettings(QStringLiteral("读二维码失败!"));
        return std::nullopt;
    }
    return text(out);
}

bool TYB_NationApi::ChangePassword(const QString &certNo, const QString &name)
{
    const NationSettings s = NationSettings::load();
    // Test mode replaces both the number and the name, so the caller's person is not used, but the
    // plug-in is still called.
    const QString cert = TestMode ? s.TestPasswordCertNo : certNo;
    const QString person = TestMode ? s.TestPasswordName : name;
    // Returns false without a message, unlike VerifyPassword, which warns when the function is
    // missing.
    if (!m_card->changePass)
        return false;
    char msg[kBuffer] = {};
    if (m_card->changePass(s.UserId.toUtf8().constData(), cert.toUtf8().constData(), person.toUtf8().constData(),
                           s.CenterCode.toUtf8().constData(), msg, kBuffer) != 0) {
        warnSettings(text(msg));
        return false;
    }
    return true;
}

// Sends the area of the last card read and not the institution's, so ReadPersonByCard should have
// run before for the same person.
bool TYB_NationApi::VerifyPassword(const QString &certNo)
{
    const NationSettings s = NationSettings::load();
    if (!m_card->verifyPass) {
        warnSettings(QStringLiteral("未能打开医保读卡器接口(SSCard.dll)!"));
        return false;
    }
    char msg[kBuffer] = {};
    if (m_card->verifyPass(s.UserId.toUtf8().constData(), certNo.toUtf8().constData(), CardAreaCode.toUtf8().constData(),
                           msg, kBuffer) != 0) {
        warnSettings(text(msg));
        return false;
    }
    return true;
}

// Makes one call of the 山西 plug-in and returns its answer as an object. Failure is judged by the
// code it stores and by whether the answer parses; the function's return value is not used.
std::optional<QJsonObject> TYB_NationApi::ShanxiCall(const QString &readWay)
{
    if (!m_card->yhCall)
        return std::nullopt;
    const NationSettings s = NationSettings::load();
    const TSessionOperator &op = FormDM->SessionOperator;
    // OrderedJson writes the keys in the order listed here, whereas QJsonObject would sort them.
    const QByteArray input = OrderedJson({
        {QStringLiteral("trns_type"), QStringLiteral("1")},
        {QStringLiteral("read_way"), readWay},
        {QStringLiteral("medins_no"), s.UserId},
        {QStringLiteral("fixmedins_name"), s.UserName},
        {QStringLiteral("businessType"), QStringLiteral("02121")},
        {QStringLiteral("opter"), op.Code},
        {QStringLiteral("opter_name"), op.Name},
        {QStringLiteral("opter_type"), QStringLiteral("1")},
        {QStringLiteral("dept_no"), op.Department},
        {QStringLiteral("dept_name"), op.Department},
        {QStringLiteral("mdtrtarea_admvs"), s.CenterCode},
        {QStringLiteral("dev_no"), QString()},
        {QStringLiteral("dev_safe_info"), QString()},
        {QStringLiteral("cainfo"), QString()},
        {QStringLiteral("signtype"), QString()},
        {QStringLiteral("infver"), QStringLiteral("V1.0")},
        {QStringLiteral("inf_time"), now()},
        {QStringLiteral("sign_no"), SignNo},
        {QStringLiteral("begntime"), QString()},
    }).toJson();
    // The answer gets 64 times the usual buffer, 65536 bytes. It starts filled with zeros, so a
    // shorter text ends properly.
    QByteArray out(64 * kBuffer, '\0');
    char msg[kBuffer] = {};
    // Starts at 0 so that a plug-in that does not set it is not taken for a failure; just negative
    // values are one.
    int code = 0;
    {
        WaitCursor wait;
        m_card->yhCall(input.constData(), out.data(), int(out.size()), &code, msg, kBuffer);
    }
    if (code < 0) {
        warnSettings(QStringLiteral("交易接口调用失败!\r") + text(msg));
        return std::nullopt;
    }
    QJsonParseError error;
    // Going through constData cuts the text at its first zero; the unused rest of the buffer would
    // otherwise be handed to the parser.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(out.constData()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        warnSettings(QStringLiteral("交易接口调用失败!\r") + error.errorString());
        return std::nullopt;
    }
    return doc.object();
}

// ---- trades -----------------------------------------------------------------------------------

std::optional<QJsonObject> TYB_NationApi::PersonInfo(const QString &certType, const QString &voucherNo, const NationCard &card)
{
    QJsonObject data{{QStringLiteral("mdtrt_cert_type"), certType}};
    // For "03" the card number identifies the visit and voucherNo goes along as certno, together
    // with the serial. For other types voucherNo is the identification itself, and card is not
    // used.
    if (certType == QStringLiteral("03")) {
        data.insert(QStringLiteral("mdtrt_cert_no"), card.CardNo);
        data.insert(QStringLiteral("psn_cert_type"), QStringLiteral("1"));
        data.insert(QStringLiteral("certno"), voucherNo);
        data.insert(QStringLiteral("card_sn"), card.CardSn);
    } else {
        data.insert(QStringLiteral("mdtrt_cert_no"), voucherNo);
    }
    return call(QStringLiteral("1101"), data);
}

std::optional<QJsonArray> TYB_NationApi::CheckEntitlement(const QString &psnNo, const QString &insutype, const QString &medType)
{
    const auto out = call(QStringLiteral("2001"), QJsonObject{{QStringLiteral("psn_no"), psnNo},
                                                              {QStringLiteral("insutype"), insutype},
                                                              {QStringLiteral("fixmedins_code"), NationSettings::load().UserId},
                                                              {QStringLiteral("med_type"), medType},
                                                              {QStringLiteral("begntime"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}});
    if (!out)
        return std::nullopt;
    // An answer without trtinfo gives an empty list, while nullopt means that the trade failed and
    // the user has been warned.
    return out->value(QStringLiteral("trtinfo")).toArray();
}

// 2101 has no wrapper in the table, so input must already contain the top-level groups of the
// trade.
std::optional<QJsonObject> TYB_NationApi::PreSettlement(const QJsonObject &input) { return call(QStringLiteral("2101"), input); }

// Settles and returns the ids found under setlinfo. Like 2101, this trade takes input as it
// stands.
bool TYB_NationApi::Settlement(const QJsonObject &input, QString &mdtrtId, QString &setlId, QString &medinsSetlId, QString &messageId)
{
    const auto out = call(QStringLiteral("2102"), input);
    // Set before the result is looked at, so the caller has the message id after a failure too and
    // can pass it to Reversal. The other three outputs are filled on success alone.
    messageId = lastMessageId(QStringLiteral("2102"));
    if (!out)
        return false;
    const QJsonObject info = out->value(QStringLiteral("setlinfo")).toObject();
    mdtrtId = str(info.value(QStringLiteral("mdtrt_id")));
    setlId = str(info.value(QStringLiteral("setl_id")));
    medinsSetlId = str(info.value(QStringLiteral("medins_setl_id")));
    return true;
}

// Cancels a settlement whose ids are known, so it needs the setlId and mdtrtId that Settlement
// returned.
bool TYB_NationApi::UndoSettlement(const QString &psnNo, const QString &setlId, const QString &mdtrtId)
{
    return call(QStringLiteral("2103"), QJsonObject{{QStringLiteral("psn_no"), psnNo},
                                                    {QStringLiteral("setl_id"), setlId},
                                                    {QStringLiteral("mdtrt_id"), mdtrtId}})
        .has_value();
}

// Names the earlier message and not a settlement, which also works when no settlement id was
// received. For a settlement the arguments are its messageId and "2102".
bool TYB_NationApi::Reversal(const QString &psnNo, const QString &oldMessageId, const QString &oldInfno)
{
    return call(QStringLiteral("2601"), QJsonObject{{QStringLiteral("psn_no"), psnNo},
                                                    {QStringLiteral("omsgid"), oldMessageId},
                                                    {QStringLiteral("oinfno"), oldInfno}})
        .has_value();
}

std::optional<QJsonArray> TYB_NationApi::Dictionary(const QString &type)
{
    const QJsonObject data{{QStringLiteral("type"), type},
                           {QStringLiteral("parentValue"), QString()},
                           {QStringLiteral("admdvs"), NationSettings::load().UserId},
                           {QStringLiteral("date"), now()},
                           {QStringLiteral("valiFlag"), QString()}};
    // Uses callReply and not call because the dialog shows the complete reply, including retcode
    // and retmsg.
    const auto reply = callReply(QStringLiteral("1901"), data);
    if (!reply)
        return std::nullopt;
    showText(QStringLiteral("提示"), QStringLiteral("字典表查询结果："), *reply);
    return reply->value(QStringLiteral("output")).toObject().value(QStringLiteral("list")).toArray();
}

// Works in two steps: the catalogue trade answers with a file number, and FileDownload fetches
// that file and returns its local path. A failure in either step gives nullopt.
std::optional<QString> TYB_NationApi::CatalogueDownload(const QString &infno)
{
    const auto out = call(infno, QJsonObject{{QStringLiteral("ver"), QStringLiteral("V1.0")}});
    if (!out)
        return std::nullopt;
    return FileDownload(str(out->value(QStringLiteral("file_qury_no"))), QStringLiteral("plc"));
}

std::optional<QJsonObject> TYB_NationApi::CatalogueQuery(const QString &infno, const QJsonObject &params)
{
    // The fixed values are inserted after the copy, so they replace entries of the same name in
    // params. The result is the first page, with at most 50 records requested.
    QJsonObject data = params;
    data.insert(QStringLiteral("updt_time"), QStringLiteral("2020-01-01"));
    data.insert(QStringLiteral("page_num"), QStringLiteral("1"));
    data.insert(QStringLiteral("page_size"), QStringLiteral("50"));
    return call(infno, data);
}

// Compares the period's totals with the insurer's and returns its statement. The amounts and the
// count go out as JSON numbers, the dates as plain days.
std::optional<QJsonObject> TYB_NationApi::ReconcileTotals(const QString &insutype, const QDate &from, const QDate &to,
                                                          double medfee, double fund, double account, int count)
{
    const QJsonObject data{{QStringLiteral("insutype"), insutype},
                           {QStringLiteral("clr_type"), QStringLiteral("41")},
                           {QStringLiteral("setl_optins"), NationSettings::load().CenterCode},
                           {QStringLiteral("stmt_begndate"), from.toString(QStringLiteral("yyyy-MM-dd"))},
                           {QStringLiteral("stmt_enddate"), to.toString(QStringLiteral("yyyy-MM-dd"))},
                           {QStringLiteral("medfee_sumamt"), medfee},
                           {QStringLiteral("fund_pay_sumamt"), fund},
                           {QStringLiteral("acct_pay"), account},
                           {QStringLiteral("fixmedins_setl_cnt"), count},
                           {QStringLiteral("refd_setl_flag"), QStringLiteral("1")}};
    const auto out = call(QStringLiteral("3201"), data);
    if (!out)
        return std::nullopt;
    return out->value(QStringLiteral("stmtinfo")).toObject();
}

// Does the comparison by individual settlements. queryNo is sent as file_qury_no, the key that
// FileUpload returns from its answer, and the result describes a file.
std::optional<QJsonObject> TYB_NationApi::ReconcileDetails(const QString &queryNo, const QDate &from, const QDate &to,
                                                           double medfee, double fund, double cash, int count)
{
    const QJsonObject data{{QStringLiteral("setl_optins"), NationSettings::load().CenterCode},
                           {QStringLiteral("file_qury_no"), queryNo},
                           {QStringLiteral("stmt_begndate"), from.toString(QStringLiteral("yyyy-MM-dd"))},
                           {QStringLiteral("stmt_enddate"), to.toString(QStringLiteral("yyyy-MM-dd"))},
                           {QStringLiteral("medfee_sumamt"), medfee},
                           {QStringLiteral("fund_pay_sumamt"), fund},
                           {QStringLiteral("cash_payamt"), cash},
                           {QStringLiteral("fixmedins_setl_cnt"), count},
                           {QStringLiteral("clr_type"), QStringLiteral("41")},
                           {QStringLiteral("refd_setl_flag"), QStringLiteral("1")}};
    const auto out = call(QStringLiteral("3202"), data);
    if (!out)
        return std::nullopt;
    return out->value(QStringLiteral("fileinfo")).toObject();
}

// Sends the drug in the current row of row and does not move the cursor, so a caller working
// through a list has to advance it.
bool TYB_NationApi::UploadMapping(const RowSet &row, const QString &today)
{
    const QJsonObject data{{QStringLiteral("fixmedins_hilist_id"), field(row, "BM")},
                           {QStringLiteral("fixmedins_hilist_name"), field(row, "MC")},
                           {QStringLiteral("med_list_codg"), field(row, "YBBM")},
                           {QStringLiteral("list_type"), field(row, "YbType")},
                           {QStringLiteral("begndate"), today},
                           {QStringLiteral("enddate"), today},
                           {QStringLiteral("aprvno"), field(row, "PZWH")},
                           {QStringLiteral("exct_cont"), QString()},
                           {QStringLiteral("item_cont"), QString()},
                           {QStringLiteral("prcunt"), field(row, "JLDW")},
                           {QStringLiteral("spec"), field(row, "GG")},
                           {QStringLiteral("pacspec"), field(row, "BZGG")},
                           {QStringLiteral("memo"), QString()}};
    return call(QStringLiteral("3301"), data).has_value();
}

// The pair of codes and the list type are the same keys that UploadMapping sends, so they must be
// the values the mapping was uploaded with.
bool TYB_NationApi::RevokeMapping(const QString &drugCode, const QString &insuranceCode, const QString &listType)
{
    return call(QStringLiteral("3302"), QJsonObject{{QStringLiteral("fixmedins_code"), NationSettings::load().UserId},
                                                    {QStringLiteral("fixmedins_hilist_id"), drugCode},
                                                    {QStringLiteral("med_list_codg"), insuranceCode},
                                                    {QStringLiteral("list_type"), listType}})
        .has_value();
}

// Builds the data of one movement by walking through kMovement and picking the source that belongs
// to the trade. Nothing is sent, so the result can be examined on its own.
QJsonObject TYB_NationApi::StockMovementData(const QString &infno, const RowSet &row, const QString &changeType)
{
    // Trade 3501 uses column 0 and 3505 column 4. A text that is no number converts to 0 and falls
    // outside the range, which gives an empty object.
    const int column = infno.toInt() - 3501;
    QJsonObject data;
    if (column < 0 || column > 5)
        return data;
    for (const MovementKey &k : kMovement) {
        const char *source = k.source[column];
        if (!source)
            continue;
        const QString src = QLatin1String(source);
        QString value;
        // The special forms are tested before the plain column name, which is the fallback. "=0"
        // sends "0", and "date:SCRQ" reads the column SCRQ; both date prefixes have five
        // characters, so one cut serves them.
        if (src == QStringLiteral("change"))
            value = changeType;
        else if (src == QStringLiteral("rx"))
            value = field(row, "YPLX") == QStringLiteral("处方药") ? QStringLiteral("1") : QStringLiteral("0");
        else if (src.startsWith(QLatin1Char('=')))
            value = src.mid(1);
        else if (src.startsWith(QStringLiteral("date:")) || src.startsWith(QStringLiteral("time:")))
            value = dateText(row.value(row.currentRow(), src.mid(5)), src.startsWith(QStringLiteral("time:")));
        else
            value = row.value(row.currentRow(), src).toString();
        // Also done for an empty value: a listed key stays in the data even when its column holds
        // nothing.
        data.insert(QLatin1String(k.key), value);
    }
    return data;
}

bool TYB_NationApi::UploadStockMovement(const QString &infno, const RowSet &row, const QString &changeType)
{
    // The range is tested before calling, since other trades are in the table too and would
    // otherwise be posted with empty data.
    if (infno.toInt() < 3501 || infno.toInt() > 3506)
        return false;
    return call(infno, StockMovementData(infno, row, changeType)).has_value();
}

bool TYB_NationApi::UploadFundSettlementList(const QString &insuranceCode)
{
    // 4101 has no wrapper, so these four groups stand directly in the input.
    const QJsonObject input{{QStringLiteral("setlinfo"), QJsonObject{{QStringLiteral("med_list_codg"), insuranceCode}}},
                            {QStringLiteral("payinfo"), QJsonObject()},
                            {QStringLiteral("opspdiseinfo"), QJsonObject()},
                            {QStringLiteral("iteminfo"), QJsonObject()}};
    return call(QStringLiteral("4101"), input).has_value();
}

namespace {
// Together with dayEnd this makes a period include both of its days: the same date for from and to
// covers that day from 00:00:00 to 23:59:59.
QString dayStart(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
QString dayEnd(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }
} // namespace

// Passes medType and mdtrtId on as they are, even when empty. An empty list means no visits were
// returned; nullopt means the trade failed.
std::optional<QJsonArray> TYB_NationApi::VisitQuery(const QString &psnNo, const QDate &from, const QDate &to,
                                                     const QString &medType, const QString &mdtrtId)
{
    const auto out = call(QStringLiteral("5201"), QJsonObject{{QStringLiteral("psn_no"), psnNo},
                                                              {QStringLiteral("begntime"), dayStart(from)},
                                                              {QStringLiteral("endtime"), dayEnd(to)},
                                                              {QStringLiteral("med_type"), medType},
                                                              {QStringLiteral("mdtrt_id"), mdtrtId}});
    if (!out)
        return std::nullopt;
    return out->value(QStringLiteral("mdtrtinfo")).toArray();
}

// Needs the mdtrt_id of a visit, which Settlement returns as mdtrtId.
std::optional<QJsonArray> TYB_NationApi::DiagnosisQuery(const QString &psnNo, const QString &mdtrtId)
{
    const auto out = call(QStringLiteral("5202"), QJsonObject{{QStringLiteral("psn_no"), psnNo}, {QStringLiteral("mdtrt_id"), mdtrtId}});
    if (!out)
        return std::nullopt;
    return out->value(QStringLiteral("diseinfo")).toArray();
}

std::optional<QJsonArray> TYB_NationApi::SettlementQuery(const QString &psnNo, const QString &mdtrtId, const QString &setlId)
{
    const auto out = call(QStringLiteral("5203"), QJsonObject{{QStringLiteral("psn_no"), psnNo},
                                                              {QStringLiteral("mdtrt_id"), mdtrtId},
                                                              {QStringLiteral("setl_id"), setlId}});
    if (!out)
        return std::nullopt;
    return out->value(QStringLiteral("diseinfo")).toArray();
}

// The details come as a file: the answer gives its number and name under fileinfo, and
// FileDownload turns them into a local path. nullopt can stem from either trade, and the warning
// shows which one failed.
std::optional<QString> TYB_NationApi::FeeDetailQuery(const QString &psnNo, const QString &mdtrtId, const QString &setlId)
{
    const auto out = call(QStringLiteral("5204"), QJsonObject{{QStringLiteral("psn_no"), psnNo},
                                                              {QStringLiteral("mdtrt_id"), mdtrtId},
                                                              {QStringLiteral("setl_id"), setlId}});
    if (!out)
        return std::nullopt;
    const QJsonObject file = out->value(QStringLiteral("fileinfo")).toObject();
    return FileDownload(str(file.value(QStringLiteral("file_qury_no"))), str(file.value(QStringLiteral("filename"))));
}

// Covers whole days from from to to, in the same way as VisitQuery.
std::optional<QJsonArray> TYB_NationApi::ChronicDrugRecords(const QString &psnNo, const QDate &from, const QDate &to)
{
    const auto out = call(QStringLiteral("5205"), QJsonObject{{QStringLiteral("psn_no"), psnNo},
                                                              {QStringLiteral("begntime"), dayStart(from)},
                                                              {QStringLiteral("endtime"), dayEnd(to)}});
    if (!out)
        return std::nullopt;
    return out->value(QStringLiteral("feedetail")).toArray();
}

std::optional<QJsonArray> TYB_NationApi::Accumulation(const QString &psnNo, const QString &yearMonth)
{
    // yearMonth is sent unchanged, so the caller is responsible for the format the service
    // expects.
    const auto out = call(QStringLiteral("5206"), QJsonObject{{QStringLiteral("psn_no"), psnNo}, {QStringLiteral("cum_ym"), yearMonth}});
    if (!out)
        return std::nullopt;
    return out->value(QStringLiteral("cuminfo")).toArray();
}

std::optional<QJsonArray> TYB_NationApi::ChronicDiseases(const QString &psnNo)
{
    const auto out = call(QStringLiteral("5301"), QJsonObject{{QStringLiteral("psn_no"), psnNo}});
    if (!out)
        return std::nullopt;
    return out->value(QStringLiteral("feedetail")).toArray();
}

// Returns the file number the bridge assigns. If the answer lacks one, the result is an empty text
// and not nullopt.
std::optional<QString> TYB_NationApi::FileUpload(const QString &fileName)
{
    const auto out = call(QStringLiteral("9101"), QJsonObject{{QStringLiteral("filename"), fileName},
                                                              {QStringLiteral("fixmedins_code"), NationSettings::load().UserId}});
    if (!out)
        return std::nullopt;
    return str(out->value(QStringLiteral("file_qury_no")));
}

// Fetches a file through 9102, whose answer is a path and not JSON; call therefore returns retdata
// untouched for this trade.
std::optional<QString> TYB_NationApi::FileDownload(const QString &queryNo, const QString &fileName)
{
    const auto out = call(QStringLiteral("9102"), QJsonObject{{QStringLiteral("file_qury_no"), queryNo},
                                                              {QStringLiteral("filename"), fileName},
                                                              {QStringLiteral("fixmedins_code"), NationSettings::load().UserId}});
    if (!out)
        return std::nullopt;
    // The bridge may answer either separator; the path is opened on this machine.
    QString path = str(out->value(QStringLiteral("retdata")));
    // Backslashes are changed to slashes first, because toNativeSeparators converts slashes on
    // Windows alone. "D:/a\b.txt" becomes "D:\a\b.txt" there and "D:/a/b.txt" elsewhere.
    return QDir::toNativeSeparators(path.replace(QLatin1Char('\\'), QLatin1Char('/')));
}
