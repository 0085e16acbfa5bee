/*
 * Turns member rows and typed texts into gateway requests and shows the gateway's answers to the
 * user. The automatic messages run from BuildTopUpSms or BuildPurchaseSms through memberMessage
 * and FillTemplate to SendMessage, which sends batches through HttpRequest and reads each reply
 * with fields. Account, templates and send modes sit in the one object returned by settings(),
 * filled from Default.ini by LoadSettings. FormDM must exist before these calls, since it supplies
 * the prompter, the ini file and the connection.
 */
#include "Sms.h"

#include "DataModule.h"
#include "DataProtection.h"
#include "Gbk.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "MD5.h"
#include "TextScrambler.h"

#include <QDateTime>
#include <QUrl>

#include <cmath>

namespace SMS {

namespace {

const QString kSection = QStringLiteral("SMS");
const QString kHint = QStringLiteral("提示：");
QString S(const char *s) { return QString::fromUtf8(s); }
Prompter &prompter() { return FormDM->prompter(); }

QString readString(const char *key)
{
    // Without an ini file the texts read as empty and the numbers as their fallback, so
    // LoadSettings then yields no account and switches both member messages off.
    return FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(kSection, S(key)) : QString();
}
int readInteger(const char *key, int fallback)
{
    return FormDM->DefaultIni ? FormDM->DefaultIni->ReadInteger(kSection, S(key), fallback) : fallback;
}

// The fields of a reply: split at the delimiter and at blanks; double quotes group.
QStringList fields(const QString &reply, QChar delimiter)
{
    // "pending" means a field has begun, even an empty quoted one; "afterBlank" means a blank has
    // just closed a field, so a delimiter right after it adds no empty one. "1 :ok" gives "1" and
    // "ok", "a::b" gives "a", "" and "b", and "100|" gives just "100".
    QStringList out;
    QString current;
    bool quoted = false, pending = false, afterBlank = false;
    for (const QChar c : reply) {
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            pending = true;
            afterBlank = false;
        } else if (c == delimiter) {
            if (pending || !afterBlank)
                out << current;
            current.clear();
            pending = false;
            afterBlank = false;
        } else if (c.isSpace()) {
            if (pending) {
                out << current;
                current.clear();
                pending = false;
                afterBlank = true;
            }
        } else {
            current += c;
            pending = true;
            afterBlank = false;
        }
    }
    if (pending)
        out << current;
    return out;
}

QString verificationFailed() { return S("不好意思，验证失败!可能帐号或密码填写错误。"); }

QString providerBText(const QString &code)
{
    static const QHash<QString, QString> texts{
        {S("101"), S("验证失败")},   {S("102"), S("短信不足")},         {S("103"), S("操作失败")},
        {S("104"), S("非法字符")},   {S("105"), S("内容过多")},         {S("106"), S("号码过多")},
        {S("107"), S("频率过快")},   {S("108"), S("号码内容空")},       {S("109"), S("账号冻结")},
        {S("110"), S("禁止频繁单条发送")}, {S("111"), S("系统暂定发送")}, {S("112"), S("号码错误")},
        {S("113"), S("定时时间格式不对")}, {S("114"), S("账号被锁，10分钟后登录")}};
    // An unlisted code gives an empty text, so the caller's message then consists of its opening
    // words alone.
    return texts.value(code);
}

// A reply code that is no number cannot be read: the sending ends as failed.
bool readCode(const QString &field, int &code)
{
    bool ok = false;
    code = field.toInt(&ok);
    if (!ok)
        prompter().error(S("短信网关的应答无法识别：") + field, kHint);
    return ok;
}

bool haveAccount()
{
    // ShowAccountSettings ends by reading the account values again, which is why the second test
    // can succeed where the first failed.
    if (settings().userId.isEmpty())
        ShowAccountSettings();
    return !settings().userId.isEmpty();
}

QString timePart(const QString &name, const QString &sendTime)
{
    // Leaving the parameter out is what asks for sending at once. The time is encoded because it
    // holds a blank and colons.
    return sendTime.isEmpty() ? QString() : S("&") + name + S("=") + QString::fromLatin1(FormEncode(sendTime));
}

void sendInBatches(const QStringList &mobiles, const QString &prefix, const QString &mobileKey, int batchSize, bool providerA)
{
    int accepted = 0;
    // 250 numbers with a batch size of 100 go out as 100, 100 and 50. The first failed batch ends
    // the loop; batches accepted before it stay sent, so repeating the whole call would reach
    // those numbers twice.
    for (qsizetype start = 0; start < mobiles.size(); start += batchSize) {
        const QStringList batch = mobiles.mid(start, batchSize);
        const QString reply = HttpRequest(prefix + S("&") + mobileKey + S("=") + batch.join(QLatin1Char(',')));
        // HttpRequest has already shown its failure, so an empty reply ends the sending without a
        // second message.
        if (reply.isEmpty())
            return;
        const QStringList f = fields(reply, providerA ? QLatin1Char(':') : QLatin1Char('|'));
        if (f.isEmpty())
            return;
        bool ok = false;
        if (providerA) {
            // Provider A answers "1" for success with its reason in the second field; provider B
            // answers with a code, 100 for success, which providerBText puts into words.
            ok = f[0] == QLatin1String("1");
            if (!ok) {
                prompter().inform(S("不好意思，") + f.value(1), kHint);
                return;
            }
        } else {
            int code = 0;
            if (!readCode(f[0], code))
                return;
            ok = code == 100;
            if (!ok) {
                prompter().inform(S("不好意思，") + providerBText(QString::number(code)), kHint);
                return;
            }
        }
        ++accepted;
        prompter().inform(S("恭喜你第") + QString::number(accepted) + S("次成功发送") + QString::number(batch.size()) + S("条短信！"),
                          kHint);
    }
}

// The "[code]|...|[count]" services of provider B.
void providerBCount(const QString &address, const QString &success)
{
    // A failed request returns empty text, which splits into no fields and so stops at the size
    // test. The count is the third field.
    const QStringList f = fields(HttpRequest(address), QLatin1Char('|'));
    if (f.size() < 3)
        return;
    int code = 0;
    if (!readCode(f[0], code))
        return;
    prompter().inform(code == 100 ? success + f[2] + S("条。") : code == 101 ? verificationFailed() : QString(), kHint);
}

QString firstCharacterBytes(const QString &name)
{
    // The first two bytes of the name, never half a character.
    const QByteArray bytes = Gbk::encode(name);
    if (bytes.isEmpty())
        return {};
    // In GBK a byte from 0x80 up opens a two-byte character. "张三" gives "张", "Li" gives "Li", and
    // "A张" gives "A", because the second byte there belongs to the next character.
    if (uchar(bytes[0]) >= 0x80)
        return Gbk::decode(bytes.left(2));
    if (bytes.size() > 1 && uchar(bytes[1]) < 0x80)
        return Gbk::decode(bytes.left(2));
    return Gbk::decode(bytes.left(1));
}

void memberMessage(const Db::Row &member, bool topUp, const MessageValues &values)
{
    Settings &s = settings();
    // 0 means the settings have not been read yet. LoadSettings(1) leaves -1, 1 or 2, so the
    // templates and modes are read here once, and later changes to the ini file need another
    // LoadSettings(1) to take effect.
    if ((topUp ? s.topUpMode : s.purchaseMode) == 0)
        LoadSettings(1);
    const int mode = topUp ? s.topUpMode : s.purchaseMode;
    if (mode == -1)
        return;
    const QString mobile = member.text(S("SJ")).trimmed();
    if (!IsMobileNumber(mobile))
        return;
    // The question comes last, so the user is not asked about a member whose number could not
    // receive the message.
    if (mode == 2 && !prompter().askYesNo(S("需要短信提示吗?"), kHint))
        return;
    SendMessage({mobile}, FillTemplate(topUp ? s.topUpTemplate : s.purchaseTemplate, member, values), QString());
}

} // namespace

Settings &settings()
{
    // Created on the first call and shared from then on: a reference obtained earlier sees the
    // values of a later LoadSettings.
    static Settings s;
    return s;
}

QString ReadPassword(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    // A protected value that cannot be opened gives an empty password and is not tried as an older
    // one.
    if (DataProtection::isProtected(stored)) {
        bool ok = false;
        const QString plain = DataProtection::unprotect(stored, &ok);
        return ok ? plain : QString();
    }
    // An older value: the scrambled GBK bytes of the password.
    const QByteArray bytes = Gbk::encode(stored);
    // Text that does not survive the trip through GBK cannot be a scrambled value, whose
    // characters all come from GBK bytes.
    if (Gbk::decode(bytes) != stored)
        return {};
    QByteArray plain;
    DMForm::ScrambleText(bytes, 1, plain);
    const QString text = Gbk::decode(plain);
    // The result must encode back to the same bytes; otherwise the unscrambling gave no valid GBK
    // text and the password counts as unreadable.
    return Gbk::encode(text) == plain ? text : QString();
}

QString StorePassword(const QString &plain) { return DataProtection::protect(plain); }

void LoadSettings(int mode)
{
    Settings &s = settings();
    s.userId = readString("UserId");
    s.userName = readString("UserName");
    // The provider has to be read before the password and the address, since it decides the form
    // of the one and the ini key of the other.
    s.provider = readInteger("ProviderType", 0);
    const QString plain = ReadPassword(readString("Pwd"));
    s.password = s.provider == 0 ? plain : MD5::Md5Hex(plain);
    QString base = s.provider == 0 ? readString("GatewayA") : readString("GatewayB");
    // The request paths begin with their own "/", so trailing slashes are removed to avoid
    // doubling them.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    s.baseAddress = base;
    // Mode 0 stops here and leaves templates and send modes as they were, so a reload after the
    // account dialog does not reset them.
    if (mode != 1)
        return;
    s.topUpTemplate = readString("Content1");
    s.purchaseTemplate = readString("Content2");
    const auto sendMode = [](int stored, const QString &text) {
        // A missing or zero setting becomes -1, because 0 is reserved for "not yet loaded". An
        // empty template also switches its message off: SendWay1 = 2 with an empty Content1 gives
        // -1.
        if (stored == 0 || text.isEmpty() || (stored != 1 && stored != 2))
            return -1;
        return stored;
    };
    s.topUpMode = sendMode(readInteger("SendWay1", 0), s.topUpTemplate);
    s.purchaseMode = sendMode(readInteger("SendWay2", 0), s.purchaseTemplate);
}

QString DefaultTopUpTemplate()
{
    return S("尊敬的[会员姓氏][会员称谓]，您本次成功充值[充值金额]元，本次充值时间是[业务时间]，截止本次充值时间，您的充值余额为[充值余额]元。【[公司简称]】");
}

QString DefaultPurchaseTemplate()
{
    return S("尊敬的[会员姓氏][会员称谓]，您尾号为[卡号尾号]的会员卡于[业务时间]在[公司简称]消费[消费金额]元，预存余额为[充值余额]，本次积分为[本次积分]，剩余积分为[剩余积分]。");
}

QStringList Placeholders()
{
    return {S("[会员姓名]"), S("[会员姓氏]"), S("[会员称谓]"), S("[会员卡号]"), S("[卡号尾号]"), S("[业务时间]"), S("[充值金额]"),
            S("[消费金额]"), S("[充值余额]"), S("[本次积分]"), S("[累计积分]"), S("[剩余积分]"), S("[公司简称]")};
}

QByteArray FormEncode(const QString &text)
{
    static const QByteArray kept("!$'()*-.@_");
    QByteArray out;
    // Encoding works byte by byte, so a Chinese character becomes two escapes: "中" is "%d6%d0" and
    // "A b" is "A+b". The result is pure ASCII, which lets callers turn it into a QString with
    // fromLatin1.
    for (const char c : Gbk::encode(text)) {
        const uchar b = uchar(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || kept.contains(c))
            out += c;
        else if (b == ' ')
            out += '+';
        else
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    return out;
}

bool IsMobileNumber(const QString &mobile)
{
    // The brackets make the first two characters match a whole entry. Without them "31" would be
    // found across "13" and "14". Blanks count towards the 11 characters, so callers trim first.
    return mobile.size() == 11 && S("[13][14][15][16][17][18][19]").contains(S("[") + mobile.left(2) + S("]"));
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3", and 100.50 as
// "100.5".
QString ShortNumber(double value) { return QString::number(value, 'g', 15); }

QString FillTemplate(const QString &text, const Db::Row &member, const MessageValues &v)
{
    QString out = text;
    const QString name = member.text(S("MC"));
    // A purchase passes its card; when the card is empty, the member code fills both the card
    // number and its last four characters.
    const QString card = v.card.isEmpty() ? member.text(S("BM")) : v.card;
    const auto put = [&out](const char *placeholder, const QString &value) { out.replace(S(placeholder), value); };
    put("[会员姓名]", name);
    put("[会员姓氏]", firstCharacterBytes(name));
    put("[会员称谓]", member.text(S("XB")) == S("女") ? S("女士") : S("先生"));
    put("[会员卡号]", card);
    put("[卡号尾号]", card.right(4));
    put("[业务时间]", QDateTime::currentDateTime().toString(S("yyyy-MM-dd hh:mm:ss")));
    // Placeholders of the other kind of message are not replaced, so a purchase placeholder in a
    // top-up template stays in the text as typed.
    if (v.topUp)
        put("[充值金额]", ShortNumber(v.amount));
    else
        put("[消费金额]", ShortNumber(v.amount));
    // Balance and points come from the row as passed, not from the database, so the row must
    // already hold the values after the business.
    put("[充值余额]", member.text(S("CARD_YE")));
    if (!v.topUp) {
        put("[本次积分]", ShortNumber(v.points));
        put("[累计积分]", member.text(S("LJJF")));
        put("[剩余积分]", member.text(S("SYJF")));
    }
    put("[公司简称]", FormDM->GlobalSettings.DWMC);
    return out;
}

void BuildTopUpSms(const Db::Row &member, double amount)
{
    MessageValues v;
    v.topUp = true;
    v.amount = amount;
    Settings &s = settings();
    // memberMessage makes the same checks again; making them here first spares the card query when
    // no message would go out.
    if (s.topUpMode == 0)
        LoadSettings(1);
    if (s.topUpMode == -1 || !IsMobileNumber(member.text(S("SJ")).trimmed()))
        return;
    v.card = FormDM->MainConnection.scalar(S("select CARD from HY_CARD where KHBM=?"), {member.text(S("BM"))}).toString();
    memberMessage(member, true, v);
}

void BuildPurchaseSms(const Db::Row &member, const QString &card, double points, double amount)
{
    MessageValues v;
    v.topUp = false;
    v.card = card;
    v.points = points;
    v.amount = amount;
    memberMessage(member, false, v);
}

bool SendsPurchaseSms()
{
    Settings &s = settings();
    // Reports the switch alone: a true result still leaves the member's number and the user's
    // answer to be tested when the message is built.
    if (s.purchaseMode == 0)
        LoadSettings(1);
    return s.purchaseMode != -1;
}

void SendMessage(const QStringList &mobiles, const QString &text, const QString &sendTime)
{
    if (!haveAccount())
        return;
    const Settings &s = settings();
    // Encoded once for all batches. The password goes out as LoadSettings prepared it, plain for
    // provider A and as a digest for provider B.
    const QString content = QString::fromLatin1(FormEncode(text));
    if (s.provider == 0)
        sendInBatches(mobiles,
                      s.baseAddress + S("/?CORPID=") + s.userId + S("&USERNAME=") + s.userName + S("&PASSWORD=") + s.password
                          + S("&CONTENT=") + content + timePart(S("sendtime"), sendTime),
                      S("MOBILE"), 100, true);
    else if (s.provider == 1)
        sendInBatches(mobiles,
                      s.baseAddress + S("/tx/?uid=") + s.userId + S("&pwd=") + s.password + S("&content=") + content
                          + timePart(S("sendtime"), sendTime),
                      S("mobile"), 200, false);
}

void ShowSentCount()
{
    if (!haveAccount())
        return;
    const Settings &s = settings();
    if (s.provider == 0) {
        prompter().inform(S("不好意思，暂不支持该功能!"), kHint);
        return;
    }
    providerBCount(s.baseAddress + S("/mm/?uid=") + s.userId + S("&pwd=") + s.password + S("&cmd=send"), S("到目前为止,您已发短信"));
}

void ShowBalance()
{
    if (!haveAccount())
        return;
    const Settings &s = settings();
    if (s.provider != 0) {
        providerBCount(s.baseAddress + S("/mm/?uid=") + s.userId + S("&pwd=") + s.password, S("到目前为止,您还剩余短信"));
        return;
    }
    const QString reply = HttpRequest(s.baseAddress + S("/Balance.asp?CORPID=") + s.userId + S("&USERNAME=") + s.userName
                                      + S("&PASSWORD=") + s.password);
    if (reply.isEmpty())
        return;
    const QStringList f = fields(reply, QLatin1Char(':'));
    // Two fields are a code and a text, and the text is shown; otherwise the first field is taken
    // as the remaining count.
    if (f.size() == 2)
        prompter().inform(f[1] + S("。"), kHint);
    else
        prompter().inform(S("到目前为止,您还剩余短信") + f.value(0) + S("条。"), kHint);
}

void ChangePassword()
{
    const Settings &s = settings();
    // Unlike the other account services this one does not open the account dialog: without an
    // account it ends silently.
    if (s.userId.isEmpty())
        return;
    QString fresh;
    if (!DMForm::InputText(S("修改密码"), S("新密码："), 1, fresh))
        return;
    const QString encoded = QString::fromLatin1(FormEncode(fresh));
    // Provider A answers with a bare number, so the whole trimmed reply is compared; provider B's
    // reply is split and its first field read as a code.
    if (s.provider == 0) {
        const QString reply = HttpRequest(s.baseAddress + S("/Upassword.asp?CORPID=") + s.userId + S("&USERNAME=") + s.userName
                                          + S("&PASSWORD=") + s.password + S("&NEWPASSWORD=") + encoded)
                                  .trimmed();
        if (reply.isEmpty())
            return;
        prompter().inform(reply == QLatin1String("1")    ? S("修改密码成功!")
                          : reply == QLatin1String("-5") ? verificationFailed()
                                                         : S("请填写新密码!"),
                          kHint);
        return;
    }
    const QStringList f = fields(HttpRequest(s.baseAddress + S("/pw/?uid=") + s.userId + S("&pwd=") + s.password + S("&newpwd=") + encoded),
                                 QLatin1Char('|'));
    if (f.isEmpty())
        return;
    int code = 0;
    if (!readCode(f[0], code))
        return;
    prompter().inform(code == 100   ? S("修改密码成功!")
                      : code == 101 ? verificationFailed()
                      : code == 103 ? S("请填写新密码!")
                                    : QString(),
                      kHint);
}

QString SmsLengthReport(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QByteArray bytes = Gbk::encode(text);
    int n = 0;
    // Counts characters, not bytes: a lead byte skips its second byte, so "你好ab" is 6 bytes but 4
    // characters.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (uchar(bytes[i]) >= 0x80)
            ++i;
        ++n;
    }
    QString report = S("检查结果：当前短信内容一共包含") + QString::number(n) + S("个字");
    // Adding one less than the divisor rounds up: 65 characters make 2 messages at 64 each but 1
    // at 70, and the limit of 280 makes 5 and 4.
    if (n <= 280)
        report += S("。移动手机按") + QString::number((n + 63) / 64) + S("条发送") + S("；电信和联通手机按")
                  + QString::number((n + 69) / 70) + S("条发送。");
    else
        report += S("\r\r，超出规定长度") + QString::number(n - 280) + S("个字，需要精简。");
    report += S("\r\r计费标准：1.移动手机，短信内容最多280个字，每64个字1条，计费1次。\r\r"
                "          2.电信和联通手机，短信内容最多280个字，每70个字1条，计费1次。");
    return report;
}

void CheckSmsLength(const QString &text)
{
    const QString report = SmsLengthReport(text);
    if (!report.isEmpty())
        prompter().inform(report, S("提示"));
}

QString HttpRequest(const QString &address)
{
    const QString form = S("application/x-www-form-urlencoded");
    try {
        // Both ways carry the parameters in the address; the POST body stays empty.
        const QByteArray reply = settings().provider == 0 ? BLL_2::HttpGetBytes(address, form) : BLL_2::HttpPostBytes(address, {}, form);
        return Gbk::decodeUtf8OrGbk(reply);
    } catch (const BLL_2::HttpError &e) {
        // The address carries the account's password: the reason names the gateway alone.
        QString reason = e.message();
        reason.replace(address, QUrl(address).adjusted(QUrl::RemoveQuery).toString());
        prompter().warn(S("提交数据失败！原因：") + reason, kHint);
        return {};
    }
}

std::function<void()> &accountDialog()
{
    // Starts as an empty function, which tests as false, so ShowAccountSettings skips the dialog
    // until one is assigned through the returned reference.
    static std::function<void()> dialog;
    return dialog;
}

void ShowAccountSettings()
{
    if (accountDialog())
        accountDialog()();
    // Runs with or without a dialog, so the account stored in Default.ini reaches settings() in
    // either case.
    LoadSettings(0);
}

} // namespace SMS
