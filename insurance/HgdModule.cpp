#include "HgdModule.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "Gbk.h"
#include "RowSet.h"

#include <QCoreApplication>

namespace {

using CallFn = const char *(*)(const char *tradeCode, const char *input);

constexpr int kDeclarationLength = 38;

QString S(const char *latin) { return QString::fromLatin1(latin); }
QString parm(const QString &value) { return S("<parm>") + Vendor::XmlText(value) + S("</parm>"); }
QString parms(const QStringList &values)
{
    QString s;
    for (const QString &v : values)
        s += parm(v);
    return s;
}

HgdInterface::Dialog &dialog()
{
    static HgdInterface::Dialog d;
    return d;
}

void process() { QCoreApplication::processEvents(); }

} // namespace

void HgdInterface::setDialog(Dialog d) { dialog() = std::move(d); }

QStringList HgdInterface::MedicalCategories()
{
    return {QStringLiteral("14-普通购药"), QStringLiteral("121-门诊慢性病"), QStringLiteral("122-门诊特殊疾病")};
}

bool HgdInterface::CallTrade(const QString &trade, const QString &input, QString &error, Vendor::XmlNode &answer)
{
    error.clear();
    if (!m_plugin.isLoaded() && (!m_plugin.load() || !m_plugin.entry<CallFn>("ExeIFByteEncode"))) {
        error = QStringLiteral("未能打开医保接口(JbHis.dll)！");
        return false;
    }
    const char *reply = m_plugin.entry<CallFn>("ExeIFByteEncode")(
        trade.toLatin1().constData(), Gbk::encode(input + S("<insuranceKind>3</insuranceKind>")).constData());
    const QString text = Gbk::decode(QByteArray(reply ? reply : ""));
    const auto root = Vendor::ParseXml(S("<root>") + text.mid(kDeclarationLength) + S("</root>"));
    if (!root) {
        error = QStringLiteral("医保接口返回的结果不是有效的XML");
        return false;
    }
    if (const Vendor::XmlNode *e = root->child(S("error")); e && !e->text.isEmpty()) {
        error = e->text;
        return false;
    }
    answer = *root;
    return true;
}

QStringList HgdInterface::rowValues(const Vendor::XmlNode &answer)
{
    QStringList values;
    const Vendor::XmlNode *page = answer.child(S("page"));
    const Vendor::XmlNode *row = page ? page->child(S("row")) : nullptr;
    if (row)
        for (const Vendor::XmlNode &d : row->children)
            if (d.name == QLatin1String("d"))
                values << d.text;
    return values;
}

void HgdInterface::ResetChoices()
{
    m_category = S("14");
    m_diseaseName.clear();
}

bool HgdInterface::Trade(const QString &trade, const QString &input, const QString &failure, Vendor::XmlNode &answer)
{
    QString error;
    if (CallTrade(trade, input, error, answer))
        return true;
    Vendor::Warn(failure + error + QStringLiteral("!"));
    return false;
}

bool HgdInterface::ReadCard(const QString &password, QStringList &memo)
{
    memo.clear();
    ResetChoices();
    if (password.isEmpty()) {
        Vendor::Warn(QStringLiteral("请输入证件密码！"));
        return false;
    }
    m_password = password;
    Vendor::XmlNode answer;
    if (!Trade(S("2001"), password, QStringLiteral("药店读卡失败，原因 : "), answer))
        return false;
    const QStringList v = rowValues(answer).mid(0, 20);
    if (v.isEmpty())
        return false;
    static const char *const names[] = {"单位编号", "单位名称", "个人编号", "公民身份号码", "姓名", "性别代码", "出生日期",
                                        "人员待遇类别代码", "人员待遇类别名称", "IC卡卡号", "本年慢性病统筹金累计支出",
                                        "本年特殊疾病统筹金累计支出", "本年住院特治统筹金累计支出",
                                        "本年普通住院统筹金累计支出", "本年公补(医疗救助)累计支出", "本年个人帐户累计支付",
                                        "当前个人帐户余额", "普通门诊和药店提示", "门诊慢性病提示", "门诊特殊疾病提示"};
    for (int i = 0; i < v.size(); ++i)
        memo << QString::fromUtf8(names[i]) + QStringLiteral("：") + v.at(i) << QString();
    TInsuredPerson &p = CurrentInsuredPerson;
    p.CardNo = Vendor::Field(v, 9);
    p.PersonCode = Vendor::Field(v, 2);
    p.Name = Vendor::Field(v, 4);
    p.Type = Vendor::Field(v, 8);
    p.Balance = Vendor::Amount(Vendor::Field(v, 16)).value_or(0);
    return true;
}

bool HgdInterface::ChooseCategory(const QString &item, QStringList &diseases)
{
    diseases.clear();
    m_diseaseName.clear();
    m_category = item.section(QLatin1Char('-'), 0, 0);
    if (m_category == QLatin1String("14"))
        return true;
    Vendor::XmlNode answer;
    if (!Trade(S("2203"), parms({CurrentInsuredPerson.PersonCode, m_category}), QStringLiteral("特殊门诊登记信息查询失败，原因 : "),
               answer))
        return false;
    if (const Vendor::XmlNode *page = answer.child(S("page")))
        for (const Vendor::XmlNode &disease : page->children)
            if (disease.children.size() > 1)
                diseases << disease.children.at(1).text;
    if (!diseases.isEmpty())
        m_diseaseName = diseases.first();
    return true;
}

bool HgdInterface::ReadInsuredPerson(QString &customerCode, QString &cardNo, int)
{
    CurrentInsuredPerson.CardNo.clear();
    ResetChoices();
    if (!dialog() || !dialog()(*this) || CurrentInsuredPerson.CardNo.isEmpty())
        return false;
    Vendor::MemberOfCard(CurrentInsuredPerson.CardNo, customerCode, cardNo);
    return true;
}

bool HgdInterface::BuildFeeInput(RowSet &header, RowSet &lines, QString &input)
{
    input.clear();
    if (m_category != QLatin1String("14") && m_diseaseName.isEmpty()) {
        Vendor::Warn(QStringLiteral("请输入疾病名称!"));
        return false;
    }
    Db::Connection &db = FormDM->MainConnection;
    QString doctor, department;
    if (const QString prescription = header.text(S("ID_CFD")); !prescription.isEmpty()) {
        const Db::Row r = db.first(S("select CFYS,BMMC,ZDJG from CFD_ZB where ID=?"), {prescription});
        doctor = r.text(S("CFYS"));
        department = r.text(S("BMMC"));
    }
    QString rows;
    const int keep = lines.currentRow();
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString drug = lines.value(row, S("YPBM")).toString();
        const Db::Row m = db.first(S("select YB.YbCode,YB.YbName,YP.JXBM from BM_YP YP,YB_YPXX YB where YP.YBBM=YB.YbCode and YP.BM=?"),
                                   {drug});
        const bool mapped = m.has(S("YbCode"));
        const QString name = lines.value(row, S("YPMC")).toString();
        rows += S("<row><d>1</d>");
        for (const QString &v : {drug, name, mapped ? m.text(S("YbCode")) : drug, mapped ? m.text(S("YbName")) : name,
                                 lines.value(row, S("DJ")).toString(), lines.value(row, S("SL")).toString(),
                                 lines.value(row, S("HJ")).toString(), mapped ? m.text(S("JXBM")) : QString()})
            rows += S("<d>") + Vendor::XmlText(v) + S("</d>");
        rows += S("<d></d><d></d><d></d></row>");
    }
    lines.setCurrentRow(keep);
    const QString op = FormDM->SessionOperator.Code;
    input = parms({CurrentInsuredPerson.CardNo, m_password, op, m_category, op, doctor, department, m_diseaseName})
            + S("<parm>0</parm><page>") + rows + S("</page>");
    return true;
}

bool HgdInterface::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    QString input;
    if (!BuildFeeInput(header, lines, input))
        return false;
    Vendor::XmlNode answer;
    if (!Trade(S("2051"), input, QStringLiteral("药店费用预分解失败，原因 : "), answer))
        return false;
    const QStringList v = rowValues(answer).mid(0, 16);
    if (v.isEmpty())
        return false;
    static const char *const names[] = {"医保流水号", "费用总额", "医保内费用", "医保外费用", "大额医疗补助支付", "统筹金支付",
                                        "公补支付", "个人帐户支付", "现金支付", "结算前帐户余额", "结算后帐户余额",
                                        "本次居民大病保险支付", "居民门诊补贴支付(哈尔滨专用)",
                                        "门诊补贴结算前余额(哈尔滨专用)", "门诊补贴结算后余额(哈尔滨专用)",
                                        "建档立卡补充保险支付(哈尔滨专用)"};
    QStringList text;
    for (int i = 0; i < v.size(); ++i)
        text << QString::fromUtf8(names[i]) + QStringLiteral("：") + v.at(i);
    Vendor::ShowText(QStringLiteral("提示"), QStringLiteral("药店费用预分解结果："), text.join(QLatin1Char('\n')));
    // Values numbered from 1 as the insurer lists them.
    auto value = [&](int n) { return Vendor::Amount(Vendor::Field(v, n - 1)); };
    result.VisitNumber = Vendor::Field(v, 0);
    if (const auto a = value(6))
        result.JBTC = *a;
    if (const auto a = value(5))
        result.DETC = *a;
    if (const auto a = value(7))
        result.GWYBZ = *a;
    result.TCZF = result.JBTC + result.DETC + result.GWYBZ;
    // The account, the cash and the balance go in this order and stop at the first non-number.
    if (const auto a = value(8)) {
        result.GRZF = *a;
        if (const auto b = value(9)) {
            result.ZFZF = *b;
            if (const auto c = value(11)) {
                result.GRZHYE = *c;
                CurrentInsuredPerson.Balance = *c;
            }
        }
    }
    return true;
}

bool HgdInterface::Settle(RowSet &, RowSet &, TSettlementIds &ids)
{
    const TInsuredPerson &p = CurrentInsuredPerson;
    Vendor::XmlNode answer;
    if (!Trade(S("2054"), parms({p.CardNo, m_password, p.PersonCode, ids.VisitNumber}), QStringLiteral("药店费用分解失败，原因 : "),
               answer))
        return false;
    const QStringList v = rowValues(answer);
    if (v.isEmpty())
        return false;
    ids.SettlementNumber = Vendor::Field(v, 7);
    return true;
}

bool HgdInterface::RefundCheck(const QString &receiptNumber)
{
    const QString input = parms({CurrentInsuredPerson.PersonCode, receiptNumber}) + S("<parm>V1.0</parm>");
    Vendor::ShowText(QStringLiteral("提示"), QStringLiteral("药店退费验证传入参数："), input);
    Vendor::XmlNode answer;
    if (!Trade(S("2201"), input, QStringLiteral("药店退费验证失败，原因 : "), answer))
        return false;
    return !rowValues(answer).isEmpty();
}

bool HgdInterface::Refund(RowSet &record)
{
    const QString op = FormDM->SessionOperator.Code;
    const QString input = parms({CurrentInsuredPerson.CardNo, m_password, record.value(0, S("SettlementNumber")).toString(), op, op})
                          + S("<parm>V1.0</parm>");
    Vendor::XmlNode answer;
    if (!Trade(S("2052"), input, QStringLiteral("药店退费分解失败，原因 : "), answer))
        return false;
    return !rowValues(answer).isEmpty();
}

bool HgdInterface::UploadDrug(RowSet &drugs, const QString &when)
{
    const int row = drugs.currentRow();
    auto field = [&](const char *name) { return drugs.value(row, S(name)).toString(); };
    QString error;
    Vendor::XmlNode answer;
    CallTrade(S("0505"), S("<parm>1</parm>") + parms({field("BM"), when}), error, answer);
    process();
    const bool done = CallTrade(S("0503"),
                                S("<parm>1</parm>")
                                    + parms({field("BM"), field("MC"), field("JP"), field("GG"), field("JXBM"), field("LSJ"),
                                             field("JLDW"), field("CDMC"), field("YWLX"), field("YBBM"), when}),
                                error, answer);
    if (!done)
        Vendor::Warn(QStringLiteral("新增[") + field("BM") + QStringLiteral("]失败，原因 : ") + error + QStringLiteral("!"));
    process();
    return done;
}

bool HgdInterface::UploadDrugCatalogue(RowSet &)
{
    MapRowSet drugs = MapRowSet::fromRows(FormDM->MainConnection.select(
        S("select Y.BM,Y.MC,Y.JP,Y.GG,Y.JXBM,Y.LSJ,Y.JLDW,Y.CDMC,Y.YWLX,Y.YBBM from BM_YP Y,YB_YPXX B where Y.YBBM=B.YbCode and "
          "Y.QY_FLAG='T'")));
    const QString when = DMForm::DateTimeText(1, FormDM->WorkDate.startOfDay());
    for (int row = 0; row < drugs.rowCount(); ++row) {
        drugs.setCurrentRow(row);
        UploadDrug(drugs, when);
    }
    Vendor::Warn(QStringLiteral("三项目录新增完毕!"));
    return true;
}

void HgdInterface::Register()
{
    Vendor::Register(kHgdInterface, [] { return std::make_unique<HgdInterface>(); });
}

void HgdInterface::Unregister() { Vendor::Unregister(kHgdInterface); }
