#pragma once
// The 哈工大 interface: every trade is one call of `ExeIFByteEncode` in the vendor plug-in
// (`YB` `HgdLibrary`, "JbHis" in the program folder unless set) with a trade code and "<parm>"
// elements, answered by an XML text whose 38-character declaration is followed by the elements
// that are wrapped in "<root>". The card is read in the dialog "医保读卡" (certificate password,
// medical category, registered disease), which the windows install; the logic of its buttons
// lives here.

#include "InsuranceSwitchboard.h"
#include "VendorCommon.h"

#include <functional>

inline const QString kHgdInterface = QStringLiteral("哈工大");

class HgdInterface : public InsuranceModule {
public:
    /// The card dialog, modal; true when it closed with OK.
    using Dialog = std::function<bool(HgdInterface &)>;
    static void setDialog(Dialog dialog);

    /// The items of the medical-category list, the first preselected.
    static QStringList MedicalCategories();

    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    /// Settles the visit `ids.VisitNumber` of the sale's insurance record; the receipt number is
    /// the settlement number.
    bool Settle(RowSet &header, RowSet &lines, TSettlementIds &ids) override;
    bool Refund(RowSet &insuranceRecord) override;
    bool RefundCheck(const QString &receiptNumber) override;
    bool UploadDrugCatalogue(RowSet &listedDrugs) override;
    bool UploadDrug(RowSet &drugs, const QString &when) override;

    // The dialog's buttons.
    /// "读卡(F1)": trade 2001 with `password`; the person's values as "name：value" lines in
    /// `memo`. True when a person was read (the category list and OK are then enabled).
    bool ReadCard(const QString &password, QStringList &memo);
    /// A category chosen by its item text: for one other than "14" the registered diseases (2203).
    bool ChooseCategory(const QString &item, QStringList &diseases);
    /// The disease name the dialog shows.
    void SetDiseaseName(const QString &name) { m_diseaseName = name; }
    /// Forgets the category and disease of the last read (the dialog's reset).
    void ResetChoices();

    QString MedicalCategory() const { return m_category; }
    QString Password() const { return m_password; }

    static void Register();
    static void Unregister();

private:
    /// One trade: empty `error` and the answer's root in `answer`, or the reason.
    bool CallTrade(const QString &trade, const QString &input, QString &error, Vendor::XmlNode &answer);
    /// A trade that warns `failure` + the error + "!" when it fails.
    bool Trade(const QString &trade, const QString &input, const QString &failure, Vendor::XmlNode &answer);
    /// The "d" values of the first row of the answer's page; empty without one.
    static QStringList rowValues(const Vendor::XmlNode &answer);
    bool BuildFeeInput(RowSet &header, RowSet &lines, QString &input);

    Vendor::Plugin m_plugin{"HgdLibrary", "JbHis"};
    QString m_password, m_category = QStringLiteral("14"), m_diseaseName;
};
