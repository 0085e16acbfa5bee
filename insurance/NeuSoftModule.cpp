#include "NeuSoftModule.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "Gbk.h"

namespace {

using InitFn = int (*)();
using HandleFn = int (*)(const char *request, char *output);

constexpr int kOutputSize = 1 << 20;

QString S(const char *latin) { return QString::fromLatin1(latin); }

// The numbered value slots of an answer: the fields of all its "$" records, in order.
QStringList valueSlots(const QString &answer)
{
    QStringList out;
    for (const QString &record : Vendor::Split(answer, S("$")))
        out << Vendor::Split(record, S("|"));
    return out;
}

// The amounts at `first` .. `first + 7` in the order of the pre-settlement's answer.
bool amounts(const QStringList &v, int first, TPreSettlementResult &r, const QString &failure)
{
    double a[8] = {};
    for (int i = 0; i < 8; ++i) {
        const auto x = Vendor::Amount(Vendor::Field(v, first + i));
        if (!x) {
            Vendor::Warn(failure + QStringLiteral("返回金额[") + Vendor::Field(v, first + i) + QStringLiteral("]不是有效的数字！"));
            return false;
        }
        a[i] = *x;
    }
    r.TCZF = a[0];
    r.GRZF = a[1];
    r.GWYBZ = a[2];
    r.ZFZF = a[3];
    r.DETC = a[4];
    r.GRZHYE = a[6];
    r.JGDZ = a[7];
    return true;
}

} // namespace

QString TFormYB_NeuSoft::line(const char *trade, const QStringList &fields)
{
    QString s = QLatin1String(trade);
    for (const QString &f : fields)
        s += QLatin1Char('|') + f;
    return s;
}

bool TFormYB_NeuSoft::CallTrade(const QString &request, QString &answer)
{
    if (!m_initialised) {
        if (!m_plugin.load() || !m_plugin.entry<HandleFn>("BUSINESS_HANDLE") || !m_plugin.entry<InitFn>("INIT")) {
            answer = QStringLiteral("打开医保接口(SiInterface.dll)失败！");
            return false;
        }
        if (m_plugin.entry<InitFn>("INIT")() < 0) {
            answer = QStringLiteral("初始化医保接口时出错!");
            return false;
        }
        m_initialised = true;
    }
    QByteArray out(kOutputSize, '\0');
    if (m_plugin.entry<HandleFn>("BUSINESS_HANDLE")(Gbk::encode(request).constData(), out.data()) < 0) {
        answer = QStringLiteral("医保接口调用失败");
        return false;
    }
    const QString reply = Gbk::decode(QByteArray(out.constData()));
    answer = reply.mid(2);
    return reply.startsWith(QLatin1Char('1'));
}

bool TFormYB_NeuSoft::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    FormDM->prompter().inform(QStringLiteral("请插入医保卡，然后点击【确定】"), QStringLiteral("提示："));
    TInsuredPerson &p = CurrentInsuredPerson;
    QString answer;
    if (!CallTrade(S("31"), answer)) {
        Vendor::Warn(QStringLiteral("医保刷卡出错，原因：") + answer);
        return false;
    }
    p.CardNo = answer;
    if (!CallTrade(line("01", {p.CardNo, S("1")}), answer)) {
        Vendor::Warn(QStringLiteral("获取人员基本信息失败，原因：") + answer);
        return false;
    }
    const QStringList v = valueSlots(answer).mid(0, 20);
    p.Name = Vendor::Field(v, 0);
    p.Sex = Vendor::Field(v, 1);
    p.Age = Vendor::Field(v, 2);
    p.Type = Vendor::Field(v, 6);
    p.Unit = Vendor::Field(v, 8);
    p.AreaCode = Vendor::Field(v, 9);
    p.InsuranceType = Vendor::Field(v, 18);
    if (!CallTrade(line("13", {p.CardNo, S("1")}), answer)) {
        Vendor::Warn(QStringLiteral("获取人员基账户基础信息失败，原因：") + answer);
        return false;
    }
    const QString balance = Vendor::Field(Vendor::Split(answer, S("|")), 0);
    const auto b = Vendor::Amount(balance);
    if (!b) {
        Vendor::Warn(QStringLiteral("获取人员基账户基础信息失败，原因：账户余额[") + balance + QStringLiteral("]不是有效的数字！"));
        return false;
    }
    p.Balance = *b;
    Vendor::MemberOfCard(p.CardNo, customerCode, cardNo);
    Vendor::ShowHolder(mode);
    return true;
}

bool TFormYB_NeuSoft::RegisterVisit(RowSet &h)
{
    m_visit = DMForm::NewRandomId(0);
    const QString request = line("02", {m_visit, S("10"), CurrentInsuredPerson.CardNo, S("1"), S("1"),
                                        h.value(S("RQ")).toDateTime().toString(S("yyyy-MM-dd")), {}, S("1"), {}, {}, {}, {},
                                        {}, S("10"), S("1"), {}, {}});
    QString answer;
    if (!CallTrade(request, answer)) {
        Vendor::Warn(QStringLiteral("就诊登记失败，原因：") + answer);
        return false;
    }
    return true;
}

bool TFormYB_NeuSoft::AddPrescriptionLines(RowSet &h, RowSet &lines)
{
    const int keep = lines.currentRow();
    int sent = 0;
    bool ok = true;
    for (int row = 0; row < lines.rowCount() && ok; ++row) {
        lines.setCurrentRow(row);
        const auto mapped = Vendor::MappingOf(lines.value(row, S("YPBM")).toString());
        if (!mapped)
            continue;
        QStringList f{m_visit,
                      h.text(S("ID")),
                      DMForm::DateTimeText(0, h.value(S("RQ")).toDateTime()),
                      mapped->code,
                      lines.value(row, S("YPBM")).toString(),
                      mapped->name,
                      lines.value(row, S("DJ_HS")).toString(),
                      lines.value(row, S("SL")).toString(),
                      S("0"),
                      S("1"),
                      h.text(S("JBRMC")),
                      lines.value(row, S("JLDW")).toString(),
                      lines.value(row, S("YPGG")).toString(),
                      lines.value(row, S("JXMC")).toString(),
                      {},
                      lines.value(row, S("HJ")).toString()};
        for (int i = 0; i < 7; ++i)
            f << S("1");
        f << S("0");
        for (int i = 0; i < 7; ++i)
            f << S("1");
        f << S("0");
        QString answer;
        if (!CallTrade(line("04", f), answer)) {
            Vendor::Warn(QStringLiteral("添加处方明细失败，原因：") + answer);
            ok = false;
        }
        ++sent;
    }
    lines.setCurrentRow(keep);
    if (ok && sent == 0) {
        Vendor::Warn(QStringLiteral("添加处方明细失败，原因：没有医保药品或医保药品未对码！"));
        return false;
    }
    return ok;
}

bool TFormYB_NeuSoft::PreSettlement(RowSet &h, RowSet &lines, TPreSettlementResult &result)
{
    result.VisitNumber = m_visit;
    const QString request = line("06", {m_visit, {}, S("1"), h.text(S("ZHJ")), {}, QString::number(lines.rowCount()), S("1"),
                                        {}, {}, {}, {}, {}});
    QString answer;
    const bool ok = CallTrade(request, answer);
    const QString text = QStringLiteral("输入参数：") + request + QStringLiteral("\r输出参数：") + answer;
    if (!ok) {
        Vendor::Warn(text, QStringLiteral("预结算失败"));
        return false;
    }
    Vendor::Warn(text, QStringLiteral("预结算成功"));
    if (!amounts(valueSlots(answer).mid(0, 8), 0, result, QStringLiteral("预结算失败，原因：")))
        return false;
    CurrentInsuredPerson.Balance = result.GRZHYE;
    return true;
}

bool TFormYB_NeuSoft::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    return RegisterVisit(header) && AddPrescriptionLines(header, lines) && PreSettlement(header, lines, result);
}

bool TFormYB_NeuSoft::Settle(RowSet &h, RowSet &lines, TSettlementIds &ids)
{
    ids.VisitNumber = m_visit;
    const QString request = line("05", {m_visit, S("0"), S("1"), S("1"), {}, {}, h.text(S("ZHJ")),
                                        QString::number(lines.rowCount()), S("1"), S("00120"), {}, {}, {}, S("1"), S("1")});
    QString answer;
    if (!CallTrade(request, answer)) {
        Vendor::Warn(QStringLiteral("结算失败，原因：") + answer);
        return false;
    }
    const QStringList v = valueSlots(answer).mid(0, 9);
    TPreSettlementResult r;
    if (!amounts(v, 1, r, QStringLiteral("结算失败，原因：")))
        return false;
    ids.SettlementNumber = Vendor::Field(v, 0);
    return true;
}

bool TFormYB_NeuSoft::Reverse(const QString &settlementNumber, const QString &extra)
{
    QString answer;
    if (!CallTrade(line("99", {settlementNumber, S("1"), extra, S("0"), S("1")}), answer)) {
        Vendor::Warn(QStringLiteral("冲正交易失败，原因：") + answer);
        return false;
    }
    return true;
}

bool TFormYB_NeuSoft::Refund(RowSet &record) { return Reverse(record.value(0, S("SettlementNumber")).toString(), {}); }

void TFormYB_NeuSoft::DownloadReconciliation(const QString &checkType, QString &status, QList<CheckRow> &rows,
                                             const QString &lastSerial, const QString &date, const QString &downloadType)
{
    status.clear();
    QString answer;
    if (!CallTrade(line("15", {checkType, downloadType, date, {}, lastSerial}), answer)) {
        Vendor::Warn(QStringLiteral("下载对账明细失败，原因：") + answer);
        status = S("error");
        return;
    }
    const QStringList records = Vendor::Split(answer, S("$"));
    QString finish, last;
    for (int i = 0; i < records.size(); ++i) {
        const QStringList f = Vendor::Split(records.at(i), S("|"));
        CheckRow row;
        if (i == 0) {
            finish = Vendor::Field(f, 1);
            if (f.size() > 4) {
                row.SettlementNumber = Vendor::Field(f, 2);
                row.YBFYHJ = Vendor::Field(f, 3);
            }
        } else {
            row.SettlementNumber = Vendor::Field(f, 0);
            row.YBFYHJ = Vendor::Field(f, 1);
        }
        if (!row.SettlementNumber.isEmpty())
            last = row.SettlementNumber;
        rows << row;
    }
    status = finish == QLatin1String("1") ? S("finish") : last;
}

Db::Rows TFormYB_NeuSoft::LocalSettlements(const QString &from, const QString &to, const QString &card, int insuranceType)
{
    // A return whose record has no visit must not hide every sale ("not in" over a null).
    QString sql = S("select VisitNumber,PersonNumber,PersonName,PersonSex,PersonAge,InsuranceType,HJ,TCZF,GRZF,GWYBZ,DETC,JGDZ,"
                    "ZFZF,SettlementDate,SettlementNumber,DJID from YB_JSXX where DJLX='XSD' and SettlementDate between ? and ?");
    Db::Params params{from, to};
    if (!card.isEmpty()) {
        sql += S(" and PersonNumber=?");
        params.push_back(card);
    }
    if (insuranceType > 0) {
        sql += S(" and InsuranceType=?");
        params.push_back(QString::number(insuranceType));
    }
    sql += S(" and Status='1' and VisitNumber not in (select VisitNumber from YB_JSXX where DJLX='XTD' and Status='1' "
             "and VisitNumber is not null) order by VisitNumber");
    return FormDM->MainConnection.select(sql, params);
}

bool TFormYB_NeuSoft::CancelTransaction(const QString &settlementNumber, const QString &saleId)
{
    if (!Reverse(settlementNumber, {}))
        return false;
    FormDM->MainConnection.exec(S("update YB_JSXX set Status='2' where DJLX='XSD' and DJID=?"), {saleId});
    return true;
}

bool TFormYB_NeuSoft::CancelCurrentRow(RowSet &rows)
{
    const int row = rows.currentRow();
    if (row < 0 || row >= rows.rowCount())
        return false;
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要取消交易吗?"), QStringLiteral("提示：")))
        return false;
    auto *m = dynamic_cast<TFormYB_NeuSoft *>(Vendor::ModuleOf(kNeuSoftInterface));
    return m && m->CancelTransaction(rows.value(row, S("SettlementNumber")).toString(), rows.value(row, S("DJID")).toString());
}

void TFormYB_NeuSoft::Register()
{
    Vendor::Register(kNeuSoftInterface, [] { return std::make_unique<TFormYB_NeuSoft>(); });
}

void TFormYB_NeuSoft::Unregister() { Vendor::Unregister(kNeuSoftInterface); }
