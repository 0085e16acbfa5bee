#pragma once
// The national platform as the insurance module of the switchboard: the person read and the
// pre-settlement through the settlement dialog, the settlement of the sale's commit, the undo of
// a return, the reversal, and closing the dialog at shut-down. Creating it starts the bridge
// program when its service address does not answer.

#include "InsuranceSwitchboard.h"
#include "NationService.h"

#include <functional>

inline const QString kNationInterface = QStringLiteral("中国医疗保障信息平台");

/// What the settlement dialog reports when it closes with OK.
struct NationDialogResult {
    QString certNo;        ///< 证件号码 shown
    double total = 0;      ///< 医疗费总额
    double fund = 0;       ///< 基金支付总额
    double account = 0;    ///< 个人账户支出
    double cash = 0;       ///< 个人现金支出
    QJsonObject preSettlement; ///< the kept pre-settlement output
};

class TYB_Nation : public InsuranceModule {
public:
    enum class Mode { GetPersonInfo, PreSettlement };
    /// Runs the settlement dialog modally; true when it closed with OK.
    using Dialog = std::function<bool(TYB_Nation &, Mode, NationDialogResult &)>;
    /// The dialog the module shows (installed by the windows).
    static void setDialog(Dialog dialog);
    /// What closing the dialog's datasets does at shut-down (installed by the windows).
    static void setDialogCloser(std::function<void()> closer);

    TYB_Nation();

    TYB_NationService &Service() { return m_service; }
    /// The 证件号码 the dialog showed last.
    QString DialogCertNo;

    void SetBill(RowSet &header, RowSet &lines) override;
    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    bool Settle(RowSet &header, RowSet &lines, TSettlementIds &ids) override;
    bool Refund(RowSet &insuranceRecord) override;
    bool CanReverse() const override { return true; }
    bool ReverseSettlement(const QString &oldMessageId, const QString &oldInfno) override;
    void CloseInterface() override;

    /// Starts the bridge program (`YB` `BridgeProgram`, "Ostravane/Ostravane" in the program
    /// folder unless set, with `BridgeArguments`, "-s" unless set) when nothing answers at the
    /// service address. A missing program is silent. True when it was started.
    static bool StartBridge();
    /// True when the host and port of the service address accept a connection.
    static bool BridgeAnswers(const QString &serviceAddress, int msecs = 500);

    /// Registers the module with the switchboard and its card payment with the payment split.
    static void Register();

private:
    TYB_NationService m_service;
};
