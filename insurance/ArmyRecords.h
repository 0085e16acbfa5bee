#pragma once
// The "^"/"|"/"$" record language the 东软(兵团) and 东软(赤峰) insurers share: the request
// header around the input, the field appending, the sign-in that opens every operation, the
// reading of an answer and the member look-up of a card read. How a request reaches the insurer
// (the wrapper program or the bridge) is the vendor's.

#include "Database.h"
#include "InsuranceSwitchboard.h"
#include "SqlCondition.h"

#include <QStringList>

class TArmyRecordModule : public InsuranceModule {
public:
    QString Body, Details, SignInNumber;

    void ClearBody();
    /// Appends `value` followed by "|", or bare.
    void AppendField(const QString &value, bool bare = false);
    /// AppendField of each value, each followed by "|".
    void AppendFields(const QStringList &values);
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

    /// The prescription request of the sale: its input fields and one detail line per sale line.
    virtual bool BuildPrescription(RowSet &header, bool forSettle, RowSet &lines) = 0;
    /// One page of the catalogue-mapping upload; true when the insurer answered.
    virtual bool UploadMappingPage(const Db::Rows &page) = 0;

    /// Trade "2620": the settlement number is the first output value.
    bool Settle(RowSet &header, RowSet &lines, TSettlementIds &ids) override;

protected:
    virtual QString Transport(const QString &request) = 0;

    /// Signs in, builds the prescription and sends `trade`; the output values.
    bool PrescriptionTrade(RowSet &header, bool forSettle, RowSet &lines, const QString &trade, QStringList &values);
    /// The mapped drugs of `where` in pages of 50 by code, each sent until one fails, then
    /// "目录对照完成！" whatever happened.
    void UploadMappingPages(const SqlCondition &where);

    /// The prescription of a sale: its header row and lines; `lineOf` is the line of a drug, an
    /// empty row when the prescription has none for it.
    struct Prescription {
        QString number;
        Db::Row head;
        Db::Rows lines;
        Db::Row lineOf(const QString &drug) const;
        /// A column of the prescription's header, empty without one.
        QString headText(const char *column) const;
        /// Its date as "yyyyMMddHHmmss".
        QString date() const;
    };
    /// "请先选择处方" and false for a sale without a prescription number.
    bool LoadPrescription(const RowSet &header, Prescription &p);
    /// The positions (from 1) of the person's values in the "2100" answer.
    struct PersonPositions {
        int code, card, name, sex, type, unit, area, balance;
        bool clearsAge; ///< the age and insurance type are cleared, not left as they were
    };
    /// Trade "2100" with an empty input: `CurrentInsuredPerson` from the answer's values, the
    /// card's member and, for mode 1, the holder's name and balance.
    bool ReadPerson(QString &customerCode, QString &cardNo, int mode, const PersonPositions &at);
};
