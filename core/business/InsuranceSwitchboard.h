#pragma once
// The one medical-insurance vendor interface of this computer, chosen by `InterfaceType` of
// section YB: its creation, whether one is configured, the reading of the insured person's card,
// and the closing of vendor sessions at shut-down. The vendor modules register themselves here.

#include "RowSet.h"

class QObject;

#include <QString>

#include <functional>
#include <memory>

/// The values that reading an insurance card fills.
struct TInsuredPerson {
    QString PersonCode, Name, Sex, Age, CardNo, Type, Unit, AreaCode, InsuranceType;
    double Balance = 0;
    QString BirthDate; ///< filled only by the vendors whose reply carries it
    /// The medical category and disease that 中软 sends with its settlement.
    QString MedicalCategory, DiseaseCode, DiseaseName;
};

/// What a pre-settlement hands to the payment split; each vendor fills its subset, the rest keep
/// the caller's values.
struct TPreSettlementResult {
    QString VisitNumber, SettlementNumber, BusinessSequence, BusinessValidate;
    double JBTC = 0, DETC = 0, TCZF = 0, GWYBZ = 0, JGDZ = 0, GRZF = 0, ZFZF = 0, GRZHYE = 0, HJ = 0;
    QString CertificateType, CertificateNo, SettlementType, PayType, SettlementData;
};

/// What a settlement at the insurer gives back; `MessageId` is the message that carried it (the
/// one a reversal names).
struct TSettlementIds {
    QString BusinessSequence, SettlementNumber, VisitNumber, MessageId;
};

/// What every vendor module offers to the switchboard.
class InsuranceModule {
public:
    virtual ~InsuranceModule() = default;
    /// Reads the card and fills `CurrentInsuredPerson`; CustomerCode becomes the card's member
    /// (or the default customer), CardNo the card number. Mode 1 shows name and balance.
    virtual bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) = 0;
    /// Closes the vendor session at shut-down (modules that hold one).
    virtual void CloseInterface() {}
    /// Hands the current sale (header and lines) to the module before a read or pre-settlement.
    virtual void SetBill(RowSet &header, RowSet &lines)
    {
        (void)header;
        (void)lines;
    }
    /// Pre-settles the sale; true hands the amounts over and fills `CurrentInsuredPerson`.
    virtual bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
    {
        (void)header;
        (void)lines;
        (void)result;
        return false;
    }
    /// Settles the pre-settled sale inside the sale's commit. `ids.MessageId` is set whenever a
    /// settlement request went out, also when it failed.
    virtual bool Settle(RowSet &header, RowSet &lines, TSettlementIds &ids)
    {
        (void)header;
        (void)lines;
        (void)ids;
        return false;
    }
    /// Undoes the sale's settlement for the return whose insurance record is the current row.
    virtual bool Refund(RowSet &insuranceRecord)
    {
        (void)insuranceRecord;
        return false;
    }
    /// Accepts a refund receipt number typed at the retail return (the 哈工大 interface);
    /// false refuses it (the module shows its reason).
    virtual bool RefundCheck(const QString &receiptNumber)
    {
        (void)receiptNumber;
        return false;
    }
    /// Reverses at the insurer the settlement of sale `saleId` for the retail return whose
    /// header and lines are given and whose insurance record is row 0 of `record` (the 银海
    /// interface confirms the cancellation trade of its BusinessSequence and BusinessValidate,
    /// 万达 names the sale, 易联众 uploads the return). By default the record's refund.
    virtual bool RefundReturn(RowSet &record, RowSet &header, RowSet &lines, const QString &saleId)
    {
        (void)header;
        (void)lines;
        (void)saleId;
        return Refund(record);
    }
    /// True for the modules that confirm a settlement once the sale's commit is known (浙大网新).
    virtual bool ConfirmsSettlement() const { return false; }
    /// Tells the insurer how the commit of the sale settled as `settlementNumber` ended: "0"
    /// committed, "-1" rolled back. The vendor shows its own failure; the commit goes on.
    virtual void ConfirmSettlement(const QString &settlementNumber, const QString &result)
    {
        (void)settlementNumber;
        (void)result;
    }
    /// True for the modules that can reverse a settlement message at the insurer.
    virtual bool CanReverse() const { return false; }
    /// Reverses the message `oldMessageId` of trade `oldInfno` at the insurer.
    virtual bool ReverseSettlement(const QString &oldMessageId, const QString &oldInfno)
    {
        (void)oldMessageId;
        (void)oldInfno;
        return false;
    }
    /// The drug editor's catalogue button over its listed drugs (万达 uploads every enabled drug
    /// with YBBM and YJBM, 华倍 matches and 易联众 uploads the listed rows, 哈工大 its three-item
    /// catalogue). Shows its own result; false when the module offers none.
    virtual bool UploadDrugCatalogue(RowSet &listedDrugs)
    {
        (void)listedDrugs;
        return false;
    }
    /// 哈工大: adds the current drug of `drugs` to the three-item catalogue; `when` is the working
    /// date as "yyyy-MM-dd HH:mm:ss".
    virtual bool UploadDrug(RowSet &drugs, const QString &when)
    {
        (void)drugs;
        (void)when;
        return false;
    }
    /// Registers the employees as medical staff with the insurer (the 万达 interface); `owner`
    /// is the window the vendor's dialogs belong to. False when the module offers none.
    virtual bool UploadMedicalStaff(QObject *owner)
    {
        (void)owner;
        return false;
    }
    /// Hands the listed suppliers (BM_WLDW rows) to the insurer (the 易联众 interface); the module
    /// shows its own result. False when the module offers none.
    virtual bool UploadSuppliers(RowSet &suppliers)
    {
        (void)suppliers;
        return false;
    }
    /// Reports a bill of kind `kind` (RKD, QCKCD, PDD, BSD, BYD, or XSD for a counter sale without
    /// an insurance record) before it is posted; false refuses the audit (the module shows why).
    virtual bool UploadBill(const QString &kind, const RowSet &header, const RowSet &lines)
    {
        (void)kind;
        (void)header;
        (void)lines;
        return true;
    }
    /// The catalogue-mapping screen's upload of the mapped drugs (`drugCode` empty: all of them)
    /// for the 东软 interfaces; shows its own end. False when the module offers none.
    virtual bool UploadCatalogueMapping(const QString &drugCode)
    {
        (void)drugCode;
        return false;
    }
    /// The insurer's catalogue stored by its program and its location shown (东软 interfaces).
    virtual bool DownloadCatalogue() { return false; }
    /// The insurer's mapping approvals (东软(赤峰)): may clear BM_YP.YBBM of refused drugs.
    virtual bool DownloadMappingApprovals() { return false; }
};

namespace InsuranceModules {
using Factory = std::function<std::unique_ptr<InsuranceModule>()>;
/// Registers the module of one interface name (the text the options dialog stores).
void registerModule(const QString &interfaceType, Factory factory);
void unregisterModule(const QString &interfaceType);
/// The interface names the options dialog offers, in its order ("无" first).
QStringList interfaceNames();
} // namespace InsuranceModules

/// Filled by the card-reading operations of the vendor modules.
extern TInsuredPerson CurrentInsuredPerson;

namespace DMForm {

/// Creates the module of the configured interface, freeing the module created before (its vendor
/// session closed first). A failure is told to the operator; the module is then missing and
/// every caller into it says so.
void CreateInsuranceModule();
/// True when an interface other than "无" is configured; otherwise shows where to set it.
bool IsInsuranceConfigured();
/// Reads the insured person's card through the configured module.
bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode);
/// The medical-staff registration of the configured module. Without an interface it shows where
/// to set one; without the module of that interface it says the module is not installed.
bool UploadMedicalStaff(QObject *owner);
/// The supplier upload of the configured module. Without an interface it shows where to set one;
/// without the module of that interface it says the module is not installed.
bool UploadSuppliers(RowSet &suppliers);
/// The module created for an interface name; null when it was never created.
InsuranceModule *InsuranceModuleOf(const QString &interfaceType);
/// The drug catalogue upload of the configured module. Without an interface it says where to set
/// one; without the interface's module it says that none is installed. False when nothing was sent.
bool UploadDrugCatalogue(RowSet &listedDrugs);
/// The single-drug catalogue upload of the configured module, as UploadDrugCatalogue.
bool UploadDrugToCatalogue(RowSet &drugs, const QString &when);
/// Hands the current sale to the configured module before a card read (the national platform
/// keeps the person and pre-settlement per sale); nothing without a module.
void HandBillToInsurance(RowSet &header, RowSet &lines);
/// Lets the modules that hold a vendor session close it (part of closing the data module).
void CloseInsuranceSessions();
/// Frees every module (the end of the process, and the tests).
void FreeInsuranceModules();
/// The stock-bill upload of the configured module (the 易联众 interface reports purchase receipts,
/// opening stock, stocktaking, loss and overage bills and uninsured counter sales before they are
/// posted); `kind` is the bill kind. True when no module takes uploads; false stops the audit.
bool UploadBillToInsurance(const QString &kind, const RowSet &header, const RowSet &lines);

} // namespace DMForm
