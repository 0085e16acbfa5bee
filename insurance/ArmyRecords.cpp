/*
 * Builds "^"-separated requests, sends them through the vendor's Transport and takes the answers
 * apart. The fields of one request collect in Body and Details, which ClearBody empties before the
 * next one. SignIn fetches the sign-in number that BuildHeader puts into later requests; as it may
 * send a request of its own, callers sign in first and fill Body afterwards. Outputs then yields
 * the values from which Settle and ReadPerson take their results.
 */
#include "ArmyRecords.h"

#include "DataModule.h"
#include "VendorCommon.h"
#include "PagedList.h"
#include "RowSet.h"

#include <QDateTime>
#include <QRandomGenerator>

void TArmyRecordModule::ClearBody()
{
    Body.clear();
    Details.clear();
}

void TArmyRecordModule::AppendField(const QString &value, bool bare)
{
    Body += value;
    if (!bare)
        Body += QLatin1Char('|');
}

void TArmyRecordModule::AppendFields(const QStringList &values)
{
    for (const QString &v : values)
        AppendField(v);
}

void TArmyRecordModule::BeginDetailLine() { Details += QLatin1Char('$'); }

void TArmyRecordModule::AppendDetailField(const QString &value) { Details += value + QLatin1Char('|'); }

QString TArmyRecordModule::NewMessageId()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + FormDM->GlobalSettings.YBUserId
           + QString::number(QRandomGenerator::global()->bounded(4));
}

QString TArmyRecordModule::BuildHeader(const QString &trade) const
{
    const QChar c = QLatin1Char('^');
    // Body is inserted as it stands, so an empty one still keeps its place: the request then ends
    // "^0000^^1^".
    return trade + c + FormDM->GlobalSettings.YBUserId + c + FormDM->SessionOperator.Code + c + SignInNumber + c + NewMessageId()
           + QStringLiteral("^0000^") + Body + QStringLiteral("^1^");
}

bool TArmyRecordModule::SignIn()
{
    // A number once held is reused, so later operations send no further sign-in.
    if (!SignInNumber.isEmpty())
        return true;
    ClearBody();
    const QString answer = Send(QStringLiteral("9100"));
    // An answer "N1^..." gives "N1". If the first element is empty the sign-in fails, and the next
    // operation tries again.
    if (!answer.isEmpty())
        SignInNumber = answer.section(QLatin1Char('^'), 0, 0);
    return !SignInNumber.isEmpty();
}

bool TArmyRecordModule::Outputs(const QString &answer, QStringList &values)
{
    // "a^b^5|7^c" gives the values 5 and 7. On failure values is left untouched.
    const QStringList parts = answer.split(QLatin1Char('^'));
    if (answer.isEmpty() || parts.size() < 3)
        return false;
    values = parts.at(2).split(QLatin1Char('|'));
    return true;
}

bool TArmyRecordModule::PrescriptionTrade(RowSet &header, bool forSettle, RowSet &lines, const QString &trade, QStringList &values)
{
    // The order matters: signing in clears Body, so the prescription is built after it, and each
    // step runs only if the one before succeeded.
    return SignIn() && BuildPrescription(header, forSettle, lines) && Outputs(Send(trade), values);
}

bool TArmyRecordModule::Settle(RowSet &header, RowSet &lines, TSettlementIds &ids)
{
    QStringList v;
    if (!PrescriptionTrade(header, true, lines, QStringLiteral("2620"), v))
        return false;
    ids.SettlementNumber = v.value(0);
    return true;
}

void TArmyRecordModule::UploadMappingPages(const SqlCondition &where)
{
    int pageCount = 0, records = 0;
    for (int page = 1;; ++page) {
        const Db::Rows rows = BLL_1::OpenPagedQuery(QStringLiteral("BM_YP"), QStringLiteral("BM"), QStringLiteral("*"), where, 50, page,
                                                    pageCount, records);
        // With 120 drugs, and so three pages, the loop ends after page 3 without querying a
        // fourth. A page that fails ends it as well.
        if (rows.empty() || !UploadMappingPage(rows) || page >= pageCount)
            break;
    }
    FormDM->prompter().inform(QStringLiteral("目录对照完成！"), QStringLiteral("提示"));
}

Db::Row TArmyRecordModule::Prescription::lineOf(const QString &drug) const
{
    // If a drug is listed twice, the first line found is used.
    for (const Db::Row &r : lines)
        if (r.text(QStringLiteral("YPBM")) == drug)
            return r;
    return {};
}

QString TArmyRecordModule::Prescription::headText(const char *column) const
{
    return head.count() ? head.text(QLatin1String(column)) : QString();
}

QString TArmyRecordModule::Prescription::date() const
{
    return head.count() ? Db::toDateTime(head.value(QStringLiteral("RQ"))).toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

bool TArmyRecordModule::LoadPrescription(const RowSet &header, Prescription &p)
{
    const QString number = header.text(QStringLiteral("ID_CFD"));
    p.number = number;
    if (number.isEmpty()) {
        FormDM->prompter().warn(QStringLiteral("请先选择处方"), QStringLiteral("提示："));
        return false;
    }
    Db::Connection &db = FormDM->MainConnection;
    // A number without a header row is not an error: head stays empty, and headText and date then
    // give empty texts.
    p.head = db.first(QStringLiteral("select RQ,JBBM,ZDJG,CFYS,SFYS,BMMC from CFD_ZB where ID=?"), {number});
    p.lines = db.select(QStringLiteral("select * from CFD_MX where ID=?"), {number});
    return true;
}

bool TArmyRecordModule::ReadPerson(QString &customerCode, QString &cardNo, int mode, const PersonPositions &at)
{
    if (!SignIn())
        return false;
    ClearBody();
    QStringList v;
    if (!Outputs(Send(QStringLiteral("2100")), v))
        return false;
    // The person is overwritten only once the answer could be split; a failed read keeps the
    // previous one. Values missing from a short answer become empty texts, and a missing balance
    // becomes 0.
    TInsuredPerson &p = CurrentInsuredPerson;
    p.PersonCode = v.value(at.code - 1);
    p.CardNo = v.value(at.card - 1);
    p.Name = v.value(at.name - 1);
    p.Sex = v.value(at.sex - 1);
    p.Type = v.value(at.type - 1);
    p.Unit = v.value(at.unit - 1);
    p.AreaCode = v.value(at.area - 1);
    p.Balance = v.value(at.balance - 1).toDouble();
    if (at.clearsAge) {
        p.Age.clear();
        p.InsuranceType.clear();
    }
    Vendor::MemberOfCard(p.CardNo, customerCode, cardNo);
    Vendor::ShowHolder(mode);
    return true;
}
