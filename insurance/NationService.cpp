/*
 * Carries one insured sale from reading the person through pre-settlement to settlement, undo and
 * reversal, turning rows into platform JSON and replies into display values. SetBill supplies the
 * sale, ReadPerson fills the live person fields, and PreSettleBill adds the user's choices and
 * keeps a snapshot of both once the platform accepts. SettleBill works from that snapshot rather
 * than the live fields, because a later card read or another sale may have changed them. The calls
 * therefore have to come in that order, with the same bill ID at pre-settlement and settlement.
 */
#include "NationService.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "RowSet.h"

#include <QDateTime>

namespace {

// Platform fields may arrive as text or as number; both become text, numbers with at most 15
// significant digits. Booleans, null and missing keys give an empty text.
QString str(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return {};
}

// A null amount stays empty instead of turning into "0", so the two remain distinguishable in the
// request.
QString numberText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15); }

} // namespace

// Keeps pointers to both sets, so the caller's rows must outlive every later call that builds
// input. BillChanged compares with the previous call only: setting the same bill again, as Settle
// does after PreSettle, makes it false. The kept pre-settlement is not cleared here; SettleBill
// checks its bill ID instead.
void TYB_NationService::SetBill(RowSet &header, RowSet &lines)
{
    Header = &header;
    Lines = &lines;
    const QString id = header.text(QStringLiteral("ID"));
    BillChanged = id != LastBillId;
    LastBillId = id;
}

QString TYB_NationService::sexText(const QString &gend)
{
    if (gend == QStringLiteral("0"))
        return QStringLiteral("未知的性别");
    if (gend == QStringLiteral("1"))
        return QStringLiteral("男");
    if (gend == QStringLiteral("2"))
        return QStringLiteral("女");
    return QStringLiteral("未说明性别");
}

// Formats with two decimals and leaves anything below half a cent blank: 12.5 gives "12.50", while
// 0 and -0.004 give an empty text. Numeric strings are accepted; other text gives an empty result.
QString TYB_NationService::amountText(const QJsonValue &value)
{
    bool ok = false;
    const double v = value.isDouble() ? value.toDouble() : value.toString().toDouble(&ok);
    // ok is set only by the string conversion and stays false for a JSON number, hence the second
    // isDouble test.
    if (!value.isDouble() && !ok)
        return {};
    if (qAbs(v) < 0.005)
        return {};
    return QString::number(v, 'f', 2);
}

// Outside 山西, kind 0 reads an electronic voucher, 1 an identity card and any other value the
// insurance card. An empty result means that a step failed. On success the live fields hold this
// person for the calls that follow, and the returned view is a display copy of them.
std::optional<NationPersonView> TYB_NationService::ReadPerson(int voucherKind)
{
    if (!m_api.Initialize(true) || !m_api.SignIn())
        return std::nullopt;
    const NationSettings s = NationSettings::load();
    std::optional<QJsonObject> reply;
    if (s.District == QStringLiteral("山西")) {
        static const char *const ways[] = {"2", "3", "1"};
        // Kinds 0, 1 and 2 map to ways "2", "3" and "1"; values outside are clamped, so 5 acts
        // like 2 and -1 like 0.
        reply = m_api.ShanxiCall(QLatin1String(ways[qBound(0, voucherKind, 2)]));
        // Unwraps the reply so that baseinfo and insuinfo are found at the same level as in the
        // other branch.
        if (reply && reply->contains(QStringLiteral("output")))
            reply = reply->value(QStringLiteral("output")).toObject();
    } else {
        // Filled only by the card read. For the other two kinds it stays blank, so CardSn does not
        // keep the serial of an earlier card.
        NationCard card;
        if (voucherKind == 0) {
            const auto v = m_api.ReadVoucher();
            if (!v)
                return std::nullopt;
            VoucherType = QStringLiteral("01");
            VoucherNo = *v;
            SettlementType = QStringLiteral("1");
        } else if (voucherKind == 1) {
            const auto v = m_api.ReadPersonByIdCard();
            if (!v)
                return std::nullopt;
            VoucherType = QStringLiteral("02");
            VoucherNo = *v;
            SettlementType = QStringLiteral("1");
        } else {
            const auto c = m_api.ReadPersonByCard();
            if (!c)
                return std::nullopt;
            card = *c;
            VoucherNo = c->VoucherNo;
            SettlementType = c->SettlementType;
            // The card read itself reports the settlement type: "1" is sent as voucher type "02",
            // everything else as "03".
            VoucherType = SettlementType == QStringLiteral("1") ? QStringLiteral("02") : QStringLiteral("03");
        }
        CardSn = card.CardSn;
        reply = m_api.PersonInfo(VoucherType, VoucherNo, card);
    }
    if (!reply)
        return std::nullopt;

    // A reply without baseinfo yields an empty object, so the person fields go blank instead of
    // keeping the previous person's values.
    const QJsonObject base = reply->value(QStringLiteral("baseinfo")).toObject();
    CertNo = str(base.value(QStringLiteral("certno")));
    PsnNo = str(base.value(QStringLiteral("psn_no")));
    PsnName = str(base.value(QStringLiteral("psn_name")));

    NationPersonView v;
    v.voucherNo = VoucherNo;
    v.cardSn = CardSn;
    v.psnNo = PsnNo;
    v.name = PsnName;
    v.certTypeName = DMForm::LookupName(QStringLiteral("BM_ZJLX"), str(base.value(QStringLiteral("psn_cert_type"))));
    v.certNo = CertNo;
    v.sex = sexText(str(base.value(QStringLiteral("gend"))));
    v.nation = DMForm::LookupName(QStringLiteral("BM_MZ"), str(base.value(QStringLiteral("naty"))));
    v.birthDate = str(base.value(QStringLiteral("brdy")));
    v.age = str(base.value(QStringLiteral("age")));
    for (const QJsonValue &e : reply->value(QStringLiteral("insuinfo")).toArray()) {
        const QJsonObject o = e.toObject();
        NationInsuranceRow r;
        r.insutype = str(o.value(QStringLiteral("insutype")));
        r.typeName = DMForm::LookupName(QStringLiteral("BM_XZLX"), r.insutype);
        r.psnTypeName = DMForm::LookupName(QStringLiteral("BM_RYLB"), str(o.value(QStringLiteral("psn_type"))));
        r.civilServant = str(o.value(QStringLiteral("cvlserv_flag"))) == QStringLiteral("1") ? QStringLiteral("是") : QStringLiteral("否");
        r.employer = str(o.value(QStringLiteral("emp_name")));
        r.insuredSince = str(o.value(QStringLiteral("psn_insu_date")));
        r.pausedSince = str(o.value(QStringLiteral("paus_insu_date")));
        r.balance = str(o.value(QStringLiteral("balc")));
        r.status = str(o.value(QStringLiteral("psn_insu_stas")));
        v.insurance << r;
    }
    // Needs the PsnNo assigned above. A failed query only leaves the disease list empty; the
    // person read still succeeds.
    if (const auto diseases = m_api.ChronicDiseases(PsnNo))
        for (const QJsonValue &e : *diseases)
            v.diseases << qMakePair(str(e.toObject().value(QStringLiteral("opsp_dise_code"))),
                                    str(e.toObject().value(QStringLiteral("opsp_dise_name"))));
    return v;
}

// Copies the live fields into a snapshot. The values are matched by position, so this order must
// follow the member order of NationPreSettlement; most are strings, and a swap would still
// compile.
NationPreSettlement TYB_NationService::current() const
{
    return NationPreSettlement{LastBillId, PsnNo,   VoucherType, VoucherNo, CertNo,      InsuType,
                               MedType,    DiseCode, DiseName,   AcctUsedFlag};
}

std::optional<QJsonObject> TYB_NationService::BuildSettlementInput() { return BuildSettlementInput(current()); }

// Person and choices come from the argument, while amounts, prescription and lines are read from
// the current bill at the time of the call. That lets PreSettleBill and SettleBill share it.
// Without a bill the result is empty with no message; a missing prescription or an empty line set
// warns the user first.
std::optional<QJsonObject> TYB_NationService::BuildSettlementInput(const NationPreSettlement &with)
{
    if (!Header || !Lines)
        return std::nullopt;
    RowSet &h = *Header;
    if (h.text(QStringLiteral("ID_CFD")).isEmpty()) {
        FormDM->prompter().warn(QStringLiteral("请先选择处方"), QStringLiteral("提示："));
        return std::nullopt;
    }
    if (Lines->isEmpty()) {
        FormDM->prompter().warn(QStringLiteral("请先输入药品信息"), QStringLiteral("提示："));
        return std::nullopt;
    }
    const QString begin = h.value(QStringLiteral("RQ")).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ');
    const QJsonObject drug{{QStringLiteral("psn_no"), with.psnNo},
                           {QStringLiteral("mdtrt_cert_type"), with.voucherType},
                           {QStringLiteral("mdtrt_cert_no"), with.voucherNo},
                           {QStringLiteral("begntime"), begin},
                           {QStringLiteral("medfee_sumamt"), numberText(h.value(QStringLiteral("YJS")))},
                           {QStringLiteral("insutype"), with.insutype},
                           {QStringLiteral("dise_codg"), with.diseCode},
                           {QStringLiteral("dise_name"), with.diseName},
                           {QStringLiteral("acct_used_flag"), with.acctUsedFlag},
                           {QStringLiteral("med_type"), with.medType}};
    QJsonArray details;
    // Remembered here and set again after the loop, so building the request leaves the caller's
    // current row where it was.
    const int current = Lines->currentRow();
    Db::Connection &db = FormDM->MainConnection;
    for (int i = 0; i < Lines->rowCount(); ++i) {
        const QString code = Lines->value(i, QStringLiteral("YPBM")).toString();
        // One query per line. Inside the loop this row hides the JSON object of the same name,
        // which is the one returned at the end.
        const Db::Row drug = db.first(QStringLiteral("select YBBM,YJBM from BM_YP where BM=?"), {code});
        // The platform's drug code comes from BM_YP and is sent empty when the drug is not found
        // there, while medins_list_codg carries the bill's own code. tcmdrug_used_way is the text
        // "null", not a JSON null.
        details.append(QJsonObject{{QStringLiteral("feedetl_sn"), Lines->value(i, QStringLiteral("XH")).toString()},
                                   {QStringLiteral("rxno"), h.text(QStringLiteral("ID_CFD"))},
                                   {QStringLiteral("rx_circ_flag"), QStringLiteral("0")},
                                   {QStringLiteral("fee_ocur_time"), begin},
                                   {QStringLiteral("med_list_codg"), drug.has(QStringLiteral("YBBM")) ? drug.text(QStringLiteral("YBBM")) : QString()},
                                   {QStringLiteral("medins_list_codg"), code},
                                   {QStringLiteral("det_item_fee_sumamt"), numberText(Lines->value(i, QStringLiteral("HJ")))},
                                   {QStringLiteral("cnt"), numberText(Lines->value(i, QStringLiteral("SL")))},
                                   {QStringLiteral("pric"), numberText(Lines->value(i, QStringLiteral("DJ")))},
                                   {QStringLiteral("bilg_dr_codg"), h.text(QStringLiteral("doctor_certno"))},
                                   {QStringLiteral("bilg_dr_name"), h.text(QStringLiteral("doctor_name"))},
                                   {QStringLiteral("tcmdrug_used_way"), QStringLiteral("null")}});
    }
    Lines->setCurrentRow(current);
    return QJsonObject{{QStringLiteral("druginfo"), drug}, {QStringLiteral("drugdetail"), details}};
}

std::optional<QJsonObject> TYB_NationService::PreSettleBill(const NationChoice &choice)
{
    // Without an insurance type the medical category is passed as empty too, so this one check
    // covers both choices.
    if (BLL_2::CheckFilled(choice.insutype.isEmpty() ? QString() : choice.medType, QStringLiteral("医疗类别")))
        return std::nullopt;
    InsuType = choice.insutype;
    MedType = choice.medType;
    DiseCode = choice.diseCode;
    // A disease name is sent only together with its code.
    DiseName = choice.diseCode.isEmpty() ? QString() : choice.diseName;
    AcctUsedFlag = choice.accountUsed ? QStringLiteral("1") : QStringLiteral("0");
    // Taken before the request, so the data sent and the data kept are the same.
    const NationPreSettlement made = current();
    const auto input = BuildSettlementInput(made);
    if (!input)
        return std::nullopt;
    const auto out = m_api.PreSettlement(*input);
    if (!out)
        return std::nullopt;
    ClrType = str(out->value(QStringLiteral("setlinfo")).toObject().value(QStringLiteral("clr_type")));
    // Replaced only after the platform has answered. A failed attempt leaves the earlier snapshot
    // in place, and that one still counts only for its own bill ID.
    m_preSettled = made;
    return out;
}

bool TYB_NationService::SettleBill(const QString &certNo, QString &medinsSetlId, QString &setlId, QString &mdtrtId,
                                   QString &messageId)
{
    // The dialog's person and choices may since belong to another sale (a held sale resumed
    // after another insured one, or a card read after the pre-settlement): never settle with those.
    const QString bill = Header ? Header->text(QStringLiteral("ID")) : QString();
    // If sale A is pre-settled, then sale B, and A is resumed, the snapshot holds B's ID and A is
    // refused. An empty ID is refused as well, since it could not tell two sales apart.
    if (!m_preSettled || bill.isEmpty() || m_preSettled->billId != bill) {
        FormDM->prompter().warn(QStringLiteral("本单的医保预结算已失效（其后预结算了其他单据，或程序已重新启动），请重新医保预结算！"),
                                QStringLiteral("提示："));
        return false;
    }
    const NationPreSettlement with = *m_preSettled;
    const auto input = BuildSettlementInput(with);
    if (!input)
        return false;
    // A settlement after a restart, with no card read in this run, signs in first.
    if (!m_api.EnsureReady())
        return false;
    // In 兰州 the password must be verified before the settlement goes out. The certificate number
    // kept at pre-settlement takes precedence; the caller's is used only when that one is empty.
    if (NationSettings::load().District == QStringLiteral("兰州") && !m_api.VerifyPassword(with.certNo.isEmpty() ? certNo : with.certNo))
        return false;
    // The platform call takes the visit number first, whereas this method's own parameters begin
    // with medinsSetlId. All four are strings, so a mix-up would compile and store the ids in the
    // wrong fields.
    return m_api.Settlement(*input, mdtrtId, setlId, medinsSetlId, messageId);
}

bool TYB_NationService::UndoSettlement(const QString &psnNo, const QString &setlId, const QString &mdtrtId)
{
    // A return audited before any card read of the run must not go out unsigned.
    return m_api.EnsureReady() && m_api.UndoSettlement(psnNo, setlId, mdtrtId);
}

bool TYB_NationService::Reverse(const QString &oldMessageId, const QString &oldInfno)
{
    // A card read after the pre-settlement changes PsnNo, so the snapshot's person is preferred;
    // the live one serves only when nothing has been pre-settled in this run.
    const QString psnNo = m_preSettled ? m_preSettled->psnNo : PsnNo;
    return m_api.EnsureReady() && m_api.Reversal(psnNo, oldMessageId, oldInfno);
}

// Asks about the person last read, so ReadPerson must come first. No result means a missing choice
// or a failed query, while an empty list means the platform returned no rows.
std::optional<QList<NationEntitlementRow>> TYB_NationService::CheckEntitlement(const QString &insutype, const QString &medType)
{
    if (BLL_2::CheckFilled(insutype.isEmpty() ? QString() : medType, QStringLiteral("医疗类别")))
        return std::nullopt;
    const auto rows = m_api.CheckEntitlement(PsnNo, insutype, medType);
    if (!rows)
        return std::nullopt;
    QList<NationEntitlementRow> out;
    for (const QJsonValue &e : *rows) {
        const QJsonObject o = e.toObject();
        // Filled by position, so the order must match the members of NationEntitlementRow.
        out << NationEntitlementRow{
            str(o.value(QStringLiteral("trt_chk_type"))) == QStringLiteral("01") ? QStringLiteral("基金项检查") : QStringLiteral("其他检查"),
            DMForm::LookupName(QStringLiteral("BM_JJZFLX"), str(o.value(QStringLiteral("fund_pay_type")))),
            str(o.value(QStringLiteral("trt_enjymnt_flag"))) == QStringLiteral("1") ? QStringLiteral("是") : QStringLiteral("否"),
            str(o.value(QStringLiteral("begndate"))),
            str(o.value(QStringLiteral("enddate"))),
            str(o.value(QStringLiteral("trt_chk_rslt")))};
    }
    return out;
}

// Acts on the certificate number and name from the last successful ReadPerson, not on those of the
// kept pre-settlement.
bool TYB_NationService::ChangePassword()
{
    return m_api.Initialize(true) && m_api.ChangePassword(CertNo, PsnName);
}
