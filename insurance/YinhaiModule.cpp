/*
 * Turns insurance operations into calls of a plug-in's C functions. CallTrade is the common path:
 * it has OpenInterface load and initialise the library, sends a GBK XML document and hands back
 * the values of the root's children with a sequence and a validation code. Those two identify the
 * trade and go to ConfirmTrade or CancelTrade afterwards. The sub-centre code is shared state that
 * a card read can replace and that later documents send. CloseInterface resets the load and
 * initialisation state, so the next operation starts both again.
 */
#include "YinhaiModule.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "Gbk.h"
#include "IniFile.h"
#include "ProgramFiles.h"
#include "SettlementSplit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

using InitFn = void (*)(int *appcode, char *appmsg, int appmsgSize);
using CallFn = void (*)(const char *trade, const char *input, char *sequence, int sequenceSize, char *validate,
                        int validateSize, char *output, int outputSize, int *appcode, char *appmsg, int appmsgSize);
using ConfirmFn = void (*)(const char *sequence, const char *validate, int *appcode, char *appmsg, int appmsgSize);
using CancelFn = void (*)(const char *sequence, int *appcode, char *appmsg, int appmsgSize);
using UncertainFn = void (*)(const char *input, char *output, int outputSize, int *appcode, char *appmsg, int appmsgSize);
using DestroyFn = void (*)();

// Each size is passed to the plug-in along with its buffer. The buffers are zero-filled
// beforehand, so one that the plug-in leaves alone reads as empty text.
constexpr int kMessageSize = 1024;
constexpr int kCodeSize = 128;
// 1 << 20 is 1048576 bytes, which is why the callers take this buffer from the heap through a
// QByteArray and not from the stack.
constexpr int kOutputSize = 1 << 20;

// CallTrade puts this in front of each input, and the encoding it names must agree with the
// Gbk::encode applied there. ListUncertainTrades sends its input without it.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\" ?>");
// Sent with kUnmappedName in place of the insurer's code and name for a drug that has no mapping.
const QString kUnmappedCode = QStringLiteral("1240000000000000000");
const QString kUnmappedName = QStringLiteral("自费药品");

QString S(const char *latin) { return QString::fromLatin1(latin); }
QString gbk(const char *bytes) { return Gbk::decode(QByteArray(bytes)); }

// Only the value goes through Vendor::XmlText; the name is inserted as it stands and must already
// be a valid tag. An empty value still produces its element, which is how the documents carry
// fields that have no content.
QString element(const char *name, const QString &value)
{
    return QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + Vendor::XmlText(value) + QStringLiteral("</")
           + QLatin1String(name) + QLatin1Char('>');
}

// The root's child elements of an output document: name to text, and each child's own children
// (the uncertain-trade list) in order.
struct Output {
    // When two children share a name, the later one replaces the earlier.
    QMap<QString, QString> values;
    // Holds one entry per root child, including children without children of their own, whose map
    // is empty.
    QList<QMap<QString, QString>> rows;
    // Tells a document that could not be parsed from one that merely has no children.
    bool ok = false;
};

// Goes two levels deep and ignores anything below. A root with a plain child aac001 gives one
// value and one empty row; a child holding yke014 and yke015 gives a row with both texts.
Output parse(const QString &xml)
{
    Output out;
    const auto root = Vendor::ParseXml(xml);
    if (!root)
        return out;
    for (const Vendor::XmlNode &c : root->children) {
        out.values.insert(c.name, c.text);
        QMap<QString, QString> row;
        for (const Vendor::XmlNode &g : c.children)
            row.insert(g.name, g.text);
        out.rows << row;
    }
    out.ok = true;
    return out;
}

QString dateTime(const RowSet &header) { return DMForm::DateTimeText(0, header.value(S("RQ")).toDateTime()); }

} // namespace

// The district decides which amount fields an answer must carry, where the sub-centre code comes
// from, and whether it has to be known before the plug-in is used.
bool TFormYB_Yinhai::xianning() const { return FormDM->GlobalSettings.YBDistrict == QStringLiteral("咸宁"); }

// Tries the configured code first and the vendor's ini file second. An ini value is used only when
// it contains a blank, and the code is the part before it: "4201 x" gives "4201". Once a code is
// found it is kept, so the file is not read again.
bool TFormYB_Yinhai::ReadSubCentre()
{
    // The flag records that the setting has been taken over, separately from whether it was empty,
    // so a code obtained later from a card is not overwritten by the setting.
    if (!m_subCentreSet) {
        m_subCentre = FormDM->GlobalSettings.YBCenterCode;
        m_subCentreSet = true;
    }
    if (m_subCentre.isEmpty()) {
        // The vendor's own ini file; where it lies is a setting.
        const QString path = Vendor::Setting("YinhaiIni", QDir(BLL_2::ProgramFolder()).filePath(S("yhinterface.ini")));
        const QString value = IniFile(path, IniFile::Encoding::Gbk).ReadString(S("readcard"), S("ls_yab003_cb"));
        const qsizetype blank = value.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            m_subCentre = value.left(blank);
    }
    if (m_subCentre.isEmpty()) {
        Vendor::Warn(QStringLiteral("读取医保分中心失败!"));
        return false;
    }
    return true;
}

// Called at the start of the operations and cheap once it has succeeded, because loading and
// initialisation are each remembered. A false result has already been shown to the user.
bool TFormYB_Yinhai::OpenInterface()
{
    if (!m_subCentreSet) {
        m_subCentre = FormDM->GlobalSettings.YBCenterCode;
        m_subCentreSet = true;
    }
    // In this district no operation goes on without a sub-centre code, so this is settled before
    // the library is loaded.
    if (xianning() && !ReadSubCentre())
        return false;
    if (!m_created) {
        m_initCode = -1;
        // The entry for trades is checked together with the load, which is what lets CallTrade use
        // the pointer without a null check.
        if (!m_plugin.load() || !m_plugin.entry<CallFn>("yh_interface_call")) {
            Vendor::Warn(QStringLiteral("打开医保接口失败！\r") + m_plugin.errorString(), QStringLiteral("提示："));
            return false;
        }
        m_created = true;
    }
    // A negative code means not initialised. After a failed attempt m_created stays true and the
    // code stays negative, so the next operation repeats only the initialisation.
    if (m_initCode < 0) {
        const auto init = m_plugin.entry<InitFn>("yh_interface_init");
        char message[kMessageSize] = {};
        // Starting from -1 makes a library without the init entry count as a failed
        // initialisation.
        int code = -1;
        if (init)
            init(&code, message, kMessageSize);
        m_initCode = code;
        if (code < 0) {
            Vendor::Warn(QStringLiteral("医保接口初始化失败!") + gbk(message));
            return false;
        }
    }
    return true;
}

// Writes output only after the answer has been parsed. The sequence and validation code are set
// earlier, as soon as the plug-in accepts the trade, so they can be filled even when the result is
// false because of unreadable XML.
bool TFormYB_Yinhai::CallTrade(const QString &trade, const QString &input, QString &sequence, QString &validate,
                               QMap<QString, QString> &output)
{
    if (!OpenInterface())
        return false;
    const auto call = m_plugin.entry<CallFn>("yh_interface_call");
    QByteArray out(kOutputSize, '\0');
    char seq[kCodeSize] = {}, check[kCodeSize] = {}, message[kMessageSize] = {};
    int code = -1;
    // The temporary byte arrays live until the end of this full expression, so their pointers stay
    // valid during the call and must not be kept by the plug-in beyond it.
    call(trade.toLatin1().constData(), Gbk::encode(kDeclaration + input).constData(), seq, kCodeSize, check, kCodeSize,
         out.data(), kOutputSize, &code, message, kMessageSize);
    if (code < 0) {
        Vendor::Warn(QStringLiteral("业务方法调用失败!") + gbk(message));
        return false;
    }
    sequence = gbk(seq);
    validate = gbk(check);
    m_lastOutput = gbk(out.constData());
    const Output parsed = parse(m_lastOutput);
    if (!parsed.ok) {
        Vendor::Warn(QStringLiteral("医保接口返回的结果不是有效的XML！"));
        return false;
    }
    output = parsed.values;
    return true;
}

namespace {

// The named values of an output as amounts; the first missing or non-numeric one is reported.
bool amounts(const QMap<QString, QString> &out, std::initializer_list<const char *> names, QMap<QString, double> &values)
{
    // On failure the map may already hold the names checked before the bad one, so callers must
    // drop it when the result is false.
    for (const char *n : names) {
        const QString name = QLatin1String(n);
        if (!out.contains(name)) {
            Vendor::Warn(QStringLiteral("医保接口返回的结果缺少[") + name + QStringLiteral("]！"));
            return false;
        }
        const auto v = Vendor::Amount(out.value(name));
        if (!v) {
            Vendor::Warn(QStringLiteral("医保接口返回的[") + name + QStringLiteral("]不是有效的金额：") + out.value(name));
            return false;
        }
        values.insert(name, *v);
    }
    return true;
}

} // namespace

bool TFormYB_Yinhai::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    QString sequence, validate;
    QMap<QString, QString> out;
    if (!CallTrade(S("03"), S("<input></input>"), sequence, validate, out))
        return false;
    const bool xn = xianning();
    QMap<QString, double> money;
    // Checked before the shared person is changed, so an unusable answer leaves the previous
    // holder intact. With exactly one name requested, the map has one entry and money.first()
    // below is that balance in either district.
    if (!amounts(out, {xn ? "ykc194" : "akc087"}, money))
        return false;
    TInsuredPerson &p = CurrentInsuredPerson;
    p.PersonCode = out.value(S("aac001"));
    p.Name = out.value(S("aac003"));
    p.CardNo = out.value(S("yac005"));
    p.Type = out.value(S("akc021"));
    p.Unit = out.value(S("aab004"));
    p.Balance = money.first();
    // Outside 咸宁 the card's answer supplies the sub-centre that later documents send, so the card
    // is read before a settlement; in 咸宁 the code found by ReadSubCentre stays.
    if (!xn)
        m_subCentre = out.value(S("yab139"));
    Vendor::MemberOfCard(p.CardNo, customerCode, cardNo);
    Vendor::ShowHolder(mode);
    return true;
}

bool TFormYB_Yinhai::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    // The sub-centre is sent, so it is read before the document is built.
    if (!OpenInterface())
        return false;
    const QString when = dateTime(header);
    // The person number comes from the last card read, not from the bill, so ReadInsuredPerson
    // must have run for this customer.
    QString in = S("<input>") + element("akc190", {}) + element("aac001", CurrentInsuredPerson.PersonCode)
                 + element("ykc173", {}) + element("yka026", {})
                 + element("hisfyze", Vendor::Number(header.value(S("ZHJ")).toDouble())) + S("<aka130>10</aka130>")
                 + element("yka110", {}) + element("aae013", {}) + element("aae011", header.text(S("JBRBM")))
                 + element("ykc141", header.text(S("JBRMC"))) + element("aae036", when)
                 + element("yab003", m_subCentre) + S("<dataset>");
    // The loop moves the current row of the caller's own row set. Nothing between here and the
    // restoring call returns early, so the caller finds its position unchanged.
    const int keep = lines.currentRow();
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        const QString drug = lines.value(row, S("YPBM")).toString();
        const QString name = lines.value(row, S("YPMC")).toString();
        // A missing mapping does not stop the settlement: the line goes out under the fallback
        // code and name, while the shop's own code is still sent in ykd125 and yka266.
        const auto mapped = Vendor::MappingOf(drug);
        in += S("<row>") + element("yka105", lines.value(row, S("XH")).toString()) + element("ykd125", drug)
              + element("yka266", drug) + element("ykd126", name) + element("yka268", name)
              + element("yka002", mapped ? mapped->code : kUnmappedCode) + element("yka003", mapped ? mapped->name : kUnmappedName)
              + element("aka074", lines.value(row, S("YPGG")).toString())
              + element("akc226", Vendor::Number(lines.value(row, S("SL")).toDouble()))
              + element("akc225", Vendor::Number(lines.value(row, S("DJ_HS")).toDouble()))
              + element("yka315", Vendor::Number(lines.value(row, S("HJ")).toDouble()));
        for (const char *empty : {"yka097", "yka098", "ykd102", "yka099", "yka100", "yka101", "ykd106", "yka102"})
            in += element(empty, {});
        in += element("yke123", when) + element("aae036", when) + element("ykc141", header.text(S("JBRMC")))
              + element("aae013", {}) + element("ykd007", {}) + S("</row>");
    }
    lines.setCurrentRow(keep);
    in += S("</dataset></input>");

    QString sequence, validate;
    QMap<QString, QString> out;
    if (!CallTrade(S("48"), in, sequence, validate, out))
        return false;
    QMap<QString, double> m;
    if (xianning()) {
        // Required amounts are validated before the result is touched, so a missing or malformed
        // one leaves the result as it was.
        if (!amounts(out, {"ykb302", "ykb305", "ykb308", "ykb102", "ykb105", "ykb108", "ykb111", "ykb001", "ykb904", "ykb902", "akc087"}, m))
            return false;
    } else if (!amounts(out, {"yka248", "yka065", "yka056", "akc087"}, m)) {
        return false;
    }
    result.VisitNumber = out.value(S("akc190"));
    result.SettlementNumber = out.value(S("yka103"));
    if (xianning()) {
        // In this district these two amounts arrive in parts and are added up: 10, 5 and 0 in
        // ykb302, ykb305 and ykb308 give a JBTC of 15. The other district leaves JBTC and DETC
        // alone.
        result.JBTC = m["ykb302"] + m["ykb305"] + m["ykb308"];
        result.DETC = m["ykb102"] + m["ykb105"] + m["ykb108"] + m["ykb111"];
        result.TCZF = m["ykb001"];
        result.GRZF = m["ykb904"];
        result.ZFZF = m["ykb902"];
    } else {
        result.TCZF = m["yka248"];
        result.GRZF = m["yka065"];
        result.ZFZF = m["yka056"];
    }
    result.GRZHYE = m["akc087"];
    // The balance in the settlement's answer replaces the one read from the card.
    CurrentInsuredPerson.Balance = m["akc087"];
    // The trade is not confirmed here. The caller has to keep both values, since ConfirmTrade
    // identifies the trade by them.
    result.BusinessSequence = sequence;
    result.BusinessValidate = validate;
    return true;
}

// Reads the visit, person and settlement numbers from row 0. The sequence and validation code it
// returns belong to the cancellation trade, not to the sale, and are what a later confirmation
// needs.
bool TFormYB_Yinhai::CancelSettlement(RowSet &record, const QString &handlerCode, const QString &handlerName,
                                      const QString &dateTime, QString &businessSequence, QString &businessValidate)
{
    // CallTrade would open the interface too, but only after the document is built, and the
    // sub-centre code is already needed for that.
    if (!OpenInterface())
        return false;
    const QString in = S("<input>") + element("akc190", record.value(0, S("VisitNumber")).toString()) + element("yab003", m_subCentre)
                       + S("<aka130>31</aka130>") + element("aac001", record.value(0, S("PersonCode")).toString())
                       + element("yka103", record.value(0, S("SettlementNumber")).toString()) + element("aae011", handlerCode)
                       + element("ykc141", handlerName) + element("aae036", dateTime)
                       + QStringLiteral("<aae013>用户取消结算</aae013>") + S("<ykb065>1</ykb065>")
                       + S("<update_flag>update</update_flag></input>");
    QMap<QString, QString> out;
    return CallTrade(S("42"), in, businessSequence, businessValidate, out);
}

// Calls its own plug-in entry directly, with no XML document. Both arguments must come from the
// same trade.
bool TFormYB_Yinhai::ConfirmTrade(const QString &businessSequence, const QString &businessValidate)
{
    if (!OpenInterface())
        return false;
    char message[kMessageSize] = {};
    int code = -1;
    // If the entry is absent, code keeps its -1 and the result is a failure with an empty message.
    if (const auto confirm = m_plugin.entry<ConfirmFn>("yh_interface_confirm"))
        confirm(Gbk::encode(businessSequence).constData(), Gbk::encode(businessValidate).constData(), &code, message, kMessageSize);
    if (code < 0) {
        FormDM->prompter().inform(gbk(message), QStringLiteral("提示："));
        return false;
    }
    return true;
}

// Needs the sequence alone, unlike a confirmation.
bool TFormYB_Yinhai::CancelTrade(const QString &businessSequence)
{
    if (!OpenInterface())
        return false;
    char message[kMessageSize] = {};
    int code = -1;
    if (const auto cancel = m_plugin.entry<CancelFn>("yh_interface_cancel"))
        cancel(Gbk::encode(businessSequence).constData(), &code, message, kMessageSize);
    if (code < 0) {
        FormDM->prompter().inform(gbk(message), QStringLiteral("提示："));
        return false;
    }
    return true;
}

bool TFormYB_Yinhai::ListUncertainTrades(const QString &input, QString &list)
{
    list.clear();
    if (!OpenInterface())
        return false;
    QByteArray out(kOutputSize, '\0');
    char message[kMessageSize] = {};
    int code = -1;
    if (const auto get = m_plugin.entry<UncertainFn>("yh_interface_getuncertaintytrade"))
        get(Gbk::encode(input).constData(), out.data(), kOutputSize, &code, message, kMessageSize);
    if (code < 0) {
        Vendor::Warn(QStringLiteral("查询不确定交易失败!") + gbk(message));
        return false;
    }
    QStringList entries;
    // Children with yke014 A1 and A2 and yke015 7 and 8 give "A1|7,A2|8". A value absent from a
    // child leaves its side of the bar empty.
    for (const QMap<QString, QString> &row : parse(gbk(out.constData())).rows)
        entries << row.value(S("yke014")) + QLatin1Char('|') + row.value(S("yke015"));
    list = entries.join(QLatin1Char(','));
    return true;
}

bool TFormYB_Yinhai::DownloadSummaryQ99A(const QString &from, const QString &to, QString &fileName)
{
    // The name is set before the trade, so it is filled even when the result is false; only a true
    // result says that the trade went through.
    fileName = QDir(BLL_2::ProgramFolder()).filePath(S("Q99A.txt"));
    const QString in = S("<input>") + element("begindate", from) + element("enddate", to) + element("yab003", m_subCentre)
                       + element("ykd140", {}) + element("outputfile", QDir::toNativeSeparators(fileName)) + S("</input>");
    QString sequence, validate;
    QMap<QString, QString> out;
    return CallTrade(S("Q99A"), in, sequence, validate, out);
}

bool TFormYB_Yinhai::DownloadDetail46(const QString &from, const QString &to, const QString &personNumber, QString &fileName)
{
    // The path goes to the plug-in in the outputfile element with native separators, and this
    // method does not open the file itself.
    fileName = QDir(BLL_2::ProgramFolder()).filePath(S("46.txt"));
    const QString in = S("<input>") + element("begindate", from) + element("enddate", to) + element("yab003", m_subCentre)
                       + element("aac001", personNumber) + element("outputfile", QDir::toNativeSeparators(fileName))
                       + S("</input>");
    QString sequence, validate;
    QMap<QString, QString> out;
    return CallTrade(S("46"), in, sequence, validate, out);
}

QList<QStringList> TFormYB_Yinhai::ReadReportFile(const QString &fileName, int count)
{
    QList<QStringList> rows;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QString text = Gbk::decodeUtf8OrGbk(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Skips blank lines, including the empty piece that split yields after a final line break.
        if (line.isEmpty())
            continue;
        rows << Vendor::Split(line.replace(QLatin1Char('\t'), QLatin1Char(',')), S(",")).mid(0, count);
    }
    return rows;
}

void TFormYB_Yinhai::ProcessUncertainTrades(const QStringList &sequences)
{
    for (qsizetype i = sequences.size() - 1; i >= 0; --i) {
        // Finds no row for a trade without an audited return, which gives an empty text and so
        // leads to the cancellation below.
        const QString validate =
            FormDM->MainConnection
                .scalar(S("select J.BusinessValidate from YB_JSXX J,XTD_ZB Z where J.DJLX='XTD' and J.DJID=Z.ID and "
                          "J.BusinessSequence=? and Z.SH='T'"),
                        {sequences.at(i)})
                .toString();
        // The results are not collected: a failure shows its own message and the loop carries on
        // with the next trade.
        if (!validate.isEmpty())
            ConfirmTrade(sequences.at(i), validate);
        else
            CancelTrade(sequences.at(i));
        // Lets the window repaint and react between the blocking plug-in calls.
        QCoreApplication::processEvents();
    }
}

bool TFormYB_Yinhai::RefundReturn(RowSet &record, RowSet &, RowSet &, const QString &)
{
    return ConfirmTrade(record.value(0, S("BusinessSequence")).toString(), record.value(0, S("BusinessValidate")).toString());
}

void TFormYB_Yinhai::CloseInterface()
{
    // Makes a repeated call harmless, which matters because the destructor calls this again after
    // an explicit close.
    if (!m_created)
        return;
    if (const auto destroy = m_plugin.entry<DestroyFn>("yh_interface_destroy"))
        destroy();
    m_created = false;
    m_initCode = -1;
}

void TFormYB_Yinhai::Register()
{
    Vendor::Register(kYinhaiInterface, [] { return std::make_unique<TFormYB_Yinhai>(); });
    SettlementSplit::setYinhaiCancellation([](BillRowSet &record, const QString &date, const QString &handlerName,
                                              const QString &handlerCode, QString &sequence, QString &validate) {
        // The cast gives null when no module is registered or it is of another type, and the
        // cancellation then fails. Note the argument order: the callback receives date, name,
        // code, while CancelSettlement takes code, name, date.
        auto *m = dynamic_cast<TFormYB_Yinhai *>(Vendor::ModuleOf(kYinhaiInterface));
        return m && m->CancelSettlement(record, handlerCode, handlerName, date, sequence, validate);
    });
}

void TFormYB_Yinhai::Unregister()
{
    Vendor::Unregister(kYinhaiInterface);
    // Removed along with the module, so the split no longer holds a callback that looks it up.
    SettlementSplit::setYinhaiCancellation(nullptr);
}
