/*
 * Turns a sale into delimited text payloads and exchanges each one for a QR image over HTTP.
 * Refusal is the check to make first; Payloads then cuts the lines into groups, Payload formats
 * each group with a lookup for the insurer's drug code, and FetchImage posts one payload at a
 * time. The institution number and region come from the global settings in FormDM, which must
 * exist before Refusal, Payload or FetchImage is called.
 */
#include "InsuranceQrcode.h"

#include "ApiService.h"
#include "DataModule.h"
#include "HttpClient.h"

namespace InsuranceQrcode {

namespace {

// A field as its plain text: numbers without exponent or trailing zeros.
QString number(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that is not a number is passed on unchanged.
    if (!ok)
        return v.toString();
    // Six fixed decimals rule out an exponent. 12.5 becomes "12.500000" and then "12.5"; 30
    // becomes "30.000000", "30." and then "30". The point stops the loop, so zeros of the whole
    // part survive.
    QString s = QString::number(d, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and would otherwise come out as
    // "-0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString text(const RowSet &rows, int row, const char *field)
{
    const QVariant v = rows.value(row, QLatin1String(field));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Reports only the first obstacle found. Exactly 30 lines pass and 31 are refused.
QString Refusal(int lineCount)
{
    const TGlobalSettings &g = FormDM->GlobalSettings;
    if (g.YBUserId.trimmed().isEmpty())
        return QStringLiteral("请先在[账套选项-医保]中输入[机构编号]");
    if (g.YBDistrict.trimmed().isEmpty())
        return QStringLiteral("请先在[账套选项-医保]中输入[所在地区]");
    if (lineCount > kLinesPerImage * kImages)
        return QStringLiteral("一次不能销售30个以上的药品！");
    return {};
}

QString InsuranceDrugCode(Db::Connection &db, const QString &drug)
{
    return db.scalar(QStringLiteral("select YbCode from YB_YPXX where exists(select 1 from BM_YP where BM=? and YBBM=YB_YPXX.YbCode)"),
                     {drug})
        .toString();
}

QString Payload(const RowSet &header, const RowSet &lines, int first, int count,
                const std::function<QString(const QString &drug)> &insuranceCode)
{
    // A negative current row falls back to the first row of the header.
    const int h = qMax(0, header.currentRow());
    const QString bill = text(header, h, "ID").right(10);
    QString out;
    for (const QString &f : {QStringLiteral("02"), FormDM->GlobalSettings.YBUserId, bill, number(header.value(h, QStringLiteral("ZJE")))})
        out += f + QLatin1Char('^');
    QString body;
    // The row count also bounds the loop, so the last group may be shorter than count: 12 lines
    // give groups of 5, 5 and 2.
    for (int row = first; row < first + count && row < lines.rowCount(); ++row) {
        const QString drug = text(lines, row, "YPBM");
        // Fields are told apart by position alone, so the constant empty ninth one must stay to
        // keep SCPH tenth. A line may read 1|Y7|D9|0000000123|2|12.5|25|||F3|$ when YPTM is empty
        // too.
        const QString fields[] = {number(lines.value(row, QStringLiteral("NB"))), insuranceCode(drug), drug, bill,
                                  number(lines.value(row, QStringLiteral("SL"))), number(lines.value(row, QStringLiteral("DJ"))),
                                  number(lines.value(row, QStringLiteral("JE"))), text(lines, row, "YPTM"), QString(),
                                  text(lines, row, "SCPH")};
        for (const QString &f : fields)
            body += f + QLatin1Char('|');
        body += QLatin1Char('$');
    }
    return out + body + QLatin1Char('^');
}

QStringList Payloads(Db::Connection &db, const RowSet &header, const RowSet &lines)
{
    const auto code = [&db](const QString &drug) { return InsuranceDrugCode(db, drug); };
    QStringList out;
    // Stops after kImages groups; lines beyond the thirtieth get no payload, which is why Refusal
    // turns such a sale away beforehand.
    for (int first = 0; first < lines.rowCount() && out.size() < kImages; first += kLinesPerImage)
        out << Payload(header, lines, first, kLinesPerImage, code);
    return out;
}

QByteArray FetchImage(const QString &payload)
{
    const TGlobalSettings &g = FormDM->GlobalSettings;
    // Only HttpError becomes an empty result; other exceptions reach the caller.
    try {
        return BLL_2::HttpPostBytes(ApiService::MakerWebApiUrl(QStringLiteral("/api/erp/GetInsuranceQrcode"),
                                                               {{"district", g.YBDistrict}, {"user_id", g.YBUserId}}),
                                    payload.toUtf8());
    } catch (const BLL_2::HttpError &) {
        return {};
    }
}

} // namespace InsuranceQrcode
