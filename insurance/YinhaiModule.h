#pragma once
// The 银海 interface: every trade is one call of the vendor plug-in (`YB` `YinhaiLibrary`,
// "yinhai" in the program folder unless set) with a trade code and a GBK XML document, answered
// by an XML document and the business sequence and validation code that the confirmation or
// cancellation of the trade names later. The sale settles in the payment split (trade 48); a
// return cancels in its settlement split (42) and confirms in its audit.

#include "InsuranceSwitchboard.h"
#include "VendorCommon.h"

#include <QMap>

inline const QString kYinhaiInterface = QStringLiteral("银海");

class TFormYB_Yinhai : public InsuranceModule {
public:
    ~TFormYB_Yinhai() override { CloseInterface(); }

    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    /// The audit's confirmation of the cancellation that the return's split made.
    bool RefundReturn(RowSet &record, RowSet &header, RowSet &lines, const QString &saleId) override;
    void CloseInterface() override;

    /// Trade 42 for the return whose insurance record is row 0 of `record`.
    bool CancelSettlement(RowSet &record, const QString &handlerCode, const QString &handlerName,
                          const QString &dateTime, QString &businessSequence, QString &businessValidate);
    bool ConfirmTrade(const QString &businessSequence, const QString &businessValidate);
    bool CancelTrade(const QString &businessSequence);
    /// The trades left open at the insurer as "sequence|settlement" entries joined by ",".
    bool ListUncertainTrades(const QString &input, QString &list);
    /// Trade 46 into "46.txt" of the program folder; `from` and `to` are "yyyy-MM-dd".
    bool DownloadDetail46(const QString &from, const QString &to, const QString &personNumber, QString &fileName);
    /// Trade Q99A into "Q99A.txt" of the program folder.
    bool DownloadSummaryQ99A(const QString &from, const QString &to, QString &fileName);

    /// The rows of a report file of the vendor: tabs become commas and each line's first `count`
    /// values are its row (a short line gives a short row). Empty when the file cannot be read.
    static QList<QStringList> ReadReportFile(const QString &fileName, int count);
    /// The uncertain-trade screen's processing, from the last sequence to the first: a trade
    /// that an audited return carries is confirmed with its validation code, any other cancelled.
    void ProcessUncertainTrades(const QStringList &sequences);

    /// The sub-centre code sent as yab003.
    QString SubCentre() const { return m_subCentre; }

    /// Registers the module, its card payment and the return split's cancellation.
    static void Register();
    static void Unregister();

private:
    bool xianning() const;
    bool OpenInterface();
    bool ReadSubCentre();
    bool CallTrade(const QString &trade, const QString &input, QString &sequence, QString &validate,
                   QMap<QString, QString> &output);

    Vendor::Plugin m_plugin{"YinhaiLibrary", "yinhai"};
    bool m_created = false;
    int m_initCode = -1;
    QString m_subCentre;
    bool m_subCentreSet = false;
    QString m_lastOutput;
};
