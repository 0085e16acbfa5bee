#pragma once
// The "^"/"|"/"$" record language the 东软(兵团) and 东软(赤峰) insurers share: the request
// header around the input, the field appending, the sign-in that opens every operation, the
// reading of an answer and the member look-up of a card read. How a request reaches the insurer
// (the wrapper program or the bridge) is the vendor's.

#include "Database.h"
#include "InsuranceSwitchboard.h"

#include <QStringList>

class TArmyRecordModule : public InsuranceModule {
public:
    QString Body, Details, SignInNumber;

    void ClearBody();
    /// Appends `value` followed by "|", or bare.
    void AppendField(const QString &value, bool bare = false);
    void BeginDetailLine();
    void AppendDetailField(const QString &value);
    /// Trade "^" UserId "^" operator "^" SignInNumber "^" message id "^0000^" Body "^1^".
    QString BuildHeader(const QString &trade) const;
    /// The time as "yyyyMMddHHmmss", the institution code and a digit 0 to 3.
    static QString NewMessageId();
    /// Sends the request of `trade` with the current Body; the answer, empty on any failure
    /// (shown by the transport).
    QString Send(const QString &trade) { return Transport(BuildHeader(trade)); }
    /// Sends "9100" once per module life; true when a sign-in number is held.
    bool SignIn();
    /// The output values of an answer: its third "^"-element split at "|"; false (silently) for
    /// an answer of fewer than three elements.
    static bool Outputs(const QString &answer, QStringList &values);

protected:
    virtual QString Transport(const QString &request) = 0;

    /// The prescription of a sale: its header row and lines; `lineOf` is the line of a drug, an
    /// empty row when the prescription has none for it.
    struct Prescription {
        Db::Row head;
        Db::Rows lines;
        Db::Row lineOf(const QString &drug) const;
    };
    /// "请先选择处方" and false for a sale without a prescription number.
    bool LoadPrescription(const RowSet &header, Prescription &p);
    /// The member of the card read and, for mode 1, the holder's name and balance.
    void FinishRead(QString &customerCode, QString &cardNo, int mode);
};
