/*
 * Carries out one insurer's trades on top of the shared record class: an operation signs in, fills
 * Body, sends it under a trade code and reads the answer. BuildPrescription turns a sale and its
 * prescription into request fields, and the base class calls it for both the pre-settlement and
 * the settlement trade. Signing in empties Body, so it has to come before any field is appended.
 * Transport hands the finished text to the wrapper program, and an empty answer counts as failure.
 */
#include "ArmyModule.h"

#include "DataModule.h"
#include "RowSet.h"
#include "VendorCommon.h"
#include "WrapperExchange.h"

#include <QDateTime>

namespace {

// Positions count from 1, so value(v, 43) reads index 42. A position past the end of the answer,
// or text that is not a number, gives 0 rather than an error.
double value(const QStringList &values, int position) { return values.value(position - 1).toDouble(); }

} // namespace

QString TFormYB_Army::Transport(const QString &request) { return WrapperExchange::Call(QStringLiteral("Army"), request); }

// The numbers fill PersonPositions in order: code 1, card 8, name 4, sex 5, type 51, unit 22, area
// 12, balance 52.
bool TFormYB_Army::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    // The insurer's person number and the card are 社会保障号码 and 社会保障卡卡号.
    return ReadPerson(customerCode, cardNo, mode, {1, 8, 4, 5, 51, 22, 12, 52, true});
}

bool TFormYB_Army::BuildPrescription(RowSet &header, bool forSettle, RowSet &lines)
{
    Prescription cf;
    if (!LoadPrescription(header, cf))
        return false;
    ClearBody();
    const QString &number = cf.number;
    const QString bill = header.text(QStringLiteral("ID"));
    const QString date = cf.date();
    auto head = [&](const char *c) { return cf.headText(c); };
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString drug = Vendor::Text(lines, row, "YPBM");
        const Db::Row y = FormDM->MainConnection.first(QStringLiteral("select YBBM,JXBM from BM_YP where BM=?"), {drug});
        // A drug the prescription does not list has empty prescription values.
        const Db::Row l = cf.lineOf(drug);
        auto line = [&](const char *c) { return l.count() ? l.text(QLatin1String(c)) : QString(); };
        // Each sale line becomes "$" and the same 28 fields. A missing value is still appended as
        // an empty field, since leaving it out would shift all later ones.
        BeginDetailLine();
        for (const QString &f : {QString(), QStringLiteral("1"), QStringLiteral("02"), number, date, drug,
                                 y.count() ? y.text(QStringLiteral("YBBM")) : QString(), Vendor::Text(lines, row, "YPMC"), Vendor::Text(lines, row, "DJ"),
                                 Vendor::Text(lines, row, "SL"), y.count() ? y.text(QStringLiteral("JXBM")) : QString(), Vendor::Text(lines, row, "YPGG"),
                                 line("YL"), line("PL"), head("SFYS"), head("SFYS"), line("YF"), line("JLDW"), head("BMMC"), line("TS"),
                                 QStringLiteral("0"), FormDM->SessionOperator.Name, line("DW"), QStringLiteral("1"), QStringLiteral("0"),
                                 QStringLiteral("1"), number, Vendor::Text(lines, row, "SCPH")})
            AppendDetailField(f);
    }
    // For a sale with ID 5 the body starts "5|||" before settlement and "5|5||" when settling.
    AppendFields({bill, forSettle ? bill : QString(), QString(), header.text(QStringLiteral("JBRMC")), head("JBBM"), head("ZDJG"),
                  QStringLiteral("12"), QString(), QStringLiteral("1")});
    // Details already holds its own separators, so it is appended bare. Send transmits Body alone,
    // so without this step the sale lines would not go out.
    AppendField(Details, true);
    return true;
}

bool TFormYB_Army::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    QStringList v;
    if (!PrescriptionTrade(header, false, lines, QStringLiteral("2610"), v))
        return false;
    // Reached only after a readable answer; a failed trade leaves result and the insured person's
    // balance as they were.
    result.GRZF = value(v, 43);
    result.ZFZF = value(v, 13);
    result.DETC = value(v, 14);
    result.GRZHYE = value(v, 34);
    CurrentInsuredPerson.Balance = result.GRZHYE;
    // The pooled fund's payment is 统筹支出 (value 12), the amount the split adds to the card.
    result.TCZF = value(v, 12);
    return true;
}

bool TFormYB_Army::Refund(RowSet &record)
{
    if (!SignIn())
        return false;
    ClearBody();
    AppendFields({record.text(QStringLiteral("SettlementNumber")), record.text(QStringLiteral("DJID")),
                  Db::toDateTime(record.value(QStringLiteral("SettlementDate"))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                  FormDM->SessionOperator.Name, QStringLiteral("0"), QStringLiteral("1"), record.text(QStringLiteral("VisitNumber"))});
    return !Send(QStringLiteral("2430")).isEmpty();
}

bool TFormYB_Army::UploadMappingPage(const Db::Rows &page)
{
    if (!SignIn())
        return false;
    ClearBody();
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    bool first = true;
    for (const Db::Row &r : page) {
        // "$" stands between records, not before the first, and the last field of a record is
        // bare, so two drugs read "1|...|b|c$1|...|b|c".
        if (!first)
            AppendField(QStringLiteral("$"), true);
        first = false;
        AppendField(QStringLiteral("1"));
        for (const char *c : {"YBBM", "BM", "MC", "JXBM", "GG", "LSJ", "CDMC"})
            AppendField(r.text(QLatin1String(c)));
        AppendFields({FormDM->SessionOperator.Name, now, now, now, QStringLiteral("a"), QStringLiteral("b")});
        AppendField(QStringLiteral("c"), true);
    }
    return !Send(QStringLiteral("3300")).isEmpty();
}

bool TFormYB_Army::UploadCatalogueMapping(const QString &drugCode)
{
    (void)drugCode;
    // The drug code is not used: the upload covers all enabled drugs that have an insurance code.
    const SqlCondition where{QStringLiteral("QY_FLAG=? and YBBM is not null and YBBM<>''"), {QStringLiteral("T")}};
    UploadMappingPages(where);
    return true;
}

bool TFormYB_Army::DownloadCatalogue()
{
    if (!SignIn())
        return false;
    ClearBody();
    AppendFields({QStringLiteral("1"), QStringLiteral("20200101000000")});
    const QString answer = Send(QStringLiteral("1300"));
    if (answer.isEmpty())
        return false;
    FormDM->prompter().inform(QStringLiteral("医保中心目录存放位置：") + answer, QStringLiteral("提示"));
    return true;
}

void TFormYB_Army::Register()
{
    Vendor::Register(kArmyInterface, [] { return std::make_unique<TFormYB_Army>(); });
}
