#pragma once
// The running totals on a trading partner's row of BM_WLDW: the four open-item balances with
// their net WLYE, and a member's spending, points, stored value and level. Every change is a
// relative update inside the caller's transaction, so two audits of one partner at once both
// count; the row stays locked until that transaction ends.

#include <QPair>
#include <QString>
#include <QVariantList>

#include <memory>

namespace Db {
class Connection;
}

/// The amounts of a bill header that a sale moves on a member's row.
struct MemberSale {
    double YJS = 0;  ///< amount to settle
    double BCJF = 0; ///< points earned by this bill
    double DXJF = 0; ///< points redeemed on this bill
    double CZJE = 0; ///< stored value paid with this bill
};

namespace DMForm {

/// Adds `amount` to (or, without `add`, subtracts it from) the balance `fieldName` of the partner
/// `partnerCode` and sets WLYE = YINSYE - YUSYE - YINFYE + YUFYE. `fieldName` is one of YINSYE,
/// YUSYE, YINFYE, YUFYE (std::invalid_argument otherwise). Returns false, changing nothing, when
/// `amount` is 0 or there is no such partner.
bool UpdatePartnerBalance(Db::Connection &db, const QString &partnerCode, const QString &fieldName, bool add,
                          double amount);
bool UpdatePartnerBalance(const QString &partnerCode, const QString &fieldName, bool add, double amount);
/// UpdatePartnerBalance's statement (`amount` not 0) with its values, for a caller that runs it
/// with a returning clause or beside another write.
QPair<QString, QVariantList> PartnerBalanceUpdate(Db::Connection &db, const QString &partnerCode, const QString &fieldName,
                                                  bool add, double amount);

/// Applies a sale to a member's totals (`mode` other than 0) or takes it back (`mode` 0, an
/// un-audit or a return): spending, points earned and redeemed, the points left (rounded to the
/// points decimals), the date of the last purchase, the level when it follows the points, and the
/// stored value paid. Throws Db::Error "<name>(<code>)没有足够的[剩余积分]兑现！" when redeemed
/// points leave the points negative, and with `mode` 1 "<name>(<code>)的卡中没有足够的金额支付！"
/// when the card balance would go negative; the member's row is then left as it was. Returns
/// false, changing nothing, when the partner is not a member (DWLX 3) or does not exist.
bool UpdateMemberAfterSale(Db::Connection &db, const QString &partnerCode, const MemberSale &sale, int mode);
bool UpdateMemberAfterSale(const QString &partnerCode, const MemberSale &sale, int mode);

/// UpdateMemberAfterSale in two steps inside the caller's transaction, so that a posting's member
/// update goes in one round trip with its stock statements: the constructor queues the update
/// (Connection::scanDeferred; the file kind runs it), `finish` sends it if nothing has taken it
/// along since and does the rest, with the same refusals and result. Only where Queueable: the
/// refusals of redeemed points and of a stored-value payment take back a savepoint of their own.
class MemberSaleUpdate {
public:
    static bool Queueable(const Db::Connection &db, const MemberSale &sale, int mode);
    MemberSaleUpdate(Db::Connection &db, const QString &partnerCode, const MemberSale &sale, int mode);
    bool finish();

private:
    struct Returned;
    Db::Connection &m_db;
    QString m_partnerCode;
    MemberSale m_sale;
    int m_mode = 0;
    bool m_leftInWrite = false;
    std::shared_ptr<Returned> m_row;
};

} // namespace DMForm
