/*
 * Passes the sale's insurance steps on to the platform service object each module instance owns,
 * with a settlement dialog in between that is installed from outside as a callback. Reading a
 * person and pre-settling run that dialog on the module itself; once it closes with OK, identity
 * and codes are taken from the service's fields and amounts from the dialog's result. Settling
 * shows no dialog and depends on the pre-settlement the service kept for the same bill. Dialog and
 * closer are shared by the whole process, so they can be installed before a module exists.
 */
#include "NationModule.h"

#include "BillModel.h"
#include "DataModule.h"
#include "PaymentSplit.h"
#include "ProgramFiles.h"
#include "RowSet.h"
#include "VendorCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Built on first use, so installing a dialog does not depend on the initialisation order of other
// statics. An empty function means no dialog, and both dialog steps then return false.
TYB_Nation::Dialog &dialog()
{
    static TYB_Nation::Dialog d;
    return d;
}

std::function<void()> &closer()
{
    static std::function<void()> c;
    return c;
}

} // namespace

void TYB_Nation::setDialog(Dialog d) { dialog() = std::move(d); }
void TYB_Nation::setDialogCloser(std::function<void()> c) { closer() = std::move(c); }

TYB_Nation::TYB_Nation() { StartBridge(); }

bool TYB_Nation::BridgeAnswers(const QString &serviceAddress, int msecs)
{
    const QUrl url(serviceAddress);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    QTcpSocket socket;
    // A port in the address wins; without one, https is tried on 443 and every other scheme on 80.
    socket.connectToHost(url.host(), quint16(url.port(url.scheme() == QStringLiteral("https") ? 443 : 80)));
    // Blocks the calling thread for up to msecs, which creating a module therefore does too.
    const bool up = socket.waitForConnected(msecs);
    // No request is sent: an accepted connection shows that something listens there, not that it
    // is the bridge.
    socket.abort();
    return up;
}

bool TYB_Nation::StartBridge()
{
    // False here means there was nothing to start, so callers cannot read a false result as a
    // failure.
    if (BridgeAnswers(FormDM->GlobalSettings.YBServiceAddress))
        return false;
    const IniFile *ini = FormDM->DefaultIni.get();
    QString program = ini ? ini->ReadString(QStringLiteral("YB"), QStringLiteral("BridgeProgram")) : QString();
    if (program.isEmpty())
        program = QStringLiteral("Ostravane/Ostravane");
    // Resolved against the program folder, so the working directory does not matter.
    if (QDir::isRelativePath(program))
        program = QDir(BLL_2::ProgramFolder()).filePath(program);
    if (!QFileInfo(program).isFile())
        return false;
    const QString arguments = ini ? ini->ReadString(QStringLiteral("YB"), QStringLiteral("BridgeArguments"), QStringLiteral("-s"))
                                  : QStringLiteral("-s");
    // The argument list is split like a command line but never run through a shell.
    return FormDM->runner().startDetached(program, QProcess::splitCommand(arguments));
}

void TYB_Nation::SetBill(RowSet &header, RowSet &lines) { m_service.SetBill(header, lines); }

bool TYB_Nation::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    (void)mode;
    NationDialogResult r;
    if (!dialog() || !dialog()(*this, Mode::GetPersonInfo, r))
        return false;
    DialogCertNo = r.certNo;
    Vendor::MemberOfCard(m_service.VoucherNo, customerCode, cardNo);
    return true;
}

bool TYB_Nation::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    // Must come before the dialog, because the service builds the pre-settlement input from the
    // header and lines it points at.
    SetBill(header, lines);
    NationDialogResult r;
    if (!dialog() || !dialog()(*this, Mode::PreSettlement, r))
        return false;
    DialogCertNo = r.certNo;
    CurrentInsuredPerson.PersonCode = m_service.PsnNo;
    CurrentInsuredPerson.Name = m_service.PsnName;
    CurrentInsuredPerson.InsuranceType = m_service.InsuType;
    result.CertificateType = m_service.VoucherType;
    result.CertificateNo = m_service.VoucherNo;
    result.SettlementType = m_service.SettlementType;
    result.PayType = m_service.ClrType;
    result.HJ = r.total;
    result.TCZF = r.fund;
    result.GRZF = r.account;
    result.ZFZF = r.cash;
    result.SettlementData = QString::fromUtf8(QJsonDocument(r.preSettlement).toJson(QJsonDocument::Compact));
    return true;
}

bool TYB_Nation::Settle(RowSet &header, RowSet &lines, TSettlementIds &ids)
{
    SetBill(header, lines);
    // The certificate number is only a fallback for a kept pre-settlement that has none. The ids
    // are passed in the order of SettleBill's parameters: own settlement number, platform
    // settlement number, visit number.
    return m_service.SettleBill(DialogCertNo, ids.BusinessSequence, ids.SettlementNumber, ids.VisitNumber, ids.MessageId);
}

bool TYB_Nation::Refund(RowSet &record)
{
    return m_service.UndoSettlement(record.text(QStringLiteral("PersonCode")), record.text(QStringLiteral("SettlementNumber")),
                                    record.text(QStringLiteral("VisitNumber")));
}

bool TYB_Nation::ReverseSettlement(const QString &oldMessageId, const QString &oldInfno)
{
    return m_service.Reverse(oldMessageId, oldInfno);
}

void TYB_Nation::CloseInterface()
{
    if (closer())
        closer()();
}

void TYB_Nation::Register()
{
    InsuranceModules::registerModule(kNationInterface, [] { return std::make_unique<TYB_Nation>(); });
    PaymentSplit::registerInsuranceAdapter(kNationInterface, [](BillModel &bill, InsurancePayment &pay) {
        InsuranceModule *m = Vendor::ModuleOf(kNationInterface);
        if (!m)
            return false;
        TPreSettlementResult r;
        if (!m->PreSettle(bill.header(), bill.lines(), r))
            return false;
        // Filled only after a successful pre-settlement, so a cancelled dialog leaves pay
        // untouched. The personal account share counts as paid and the cash share as cash; the
        // fund's share goes into neither.
        pay.paid = r.GRZF;
        pay.cash = r.ZFZF;
        pay.record = Vendor::RecordOf(r);
        return true;
    });
}
