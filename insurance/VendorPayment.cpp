#include "VendorPayment.h"

#include "BillModel.h"
#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "PaymentSplit.h"

namespace VendorPayment {

void Register(const QString &vendor)
{
    PaymentSplit::registerInsuranceAdapter(vendor, [vendor](BillModel &bill, InsurancePayment &pay) {
        InsuranceModule *m = DMForm::InsuranceModuleOf(vendor);
        if (!m) {
            FormDM->prompter().warn(QStringLiteral("没有安装[") + vendor + QStringLiteral("]医保接口！"), QStringLiteral("提示："));
            return false;
        }
        TPreSettlementResult r;
        if (!m->PreSettle(bill.header(), bill.lines(), r))
            return false;
        pay.paid = r.TCZF + r.GRZF;
        pay.cash = r.ZFZF;
        pay.record = QVariantMap{{QStringLiteral("VisitNumber"), r.VisitNumber},
                                 {QStringLiteral("SettlementNumber"), r.SettlementNumber},
                                 {QStringLiteral("BusinessSequence"), r.BusinessSequence},
                                 {QStringLiteral("BusinessValidate"), r.BusinessValidate},
                                 {QStringLiteral("JBTC"), r.JBTC},
                                 {QStringLiteral("DETC"), r.DETC},
                                 {QStringLiteral("TCZF"), r.TCZF},
                                 {QStringLiteral("GWYBZ"), r.GWYBZ},
                                 {QStringLiteral("JGDZ"), r.JGDZ},
                                 {QStringLiteral("GRZF"), r.GRZF},
                                 {QStringLiteral("ZFZF"), r.ZFZF},
                                 {QStringLiteral("GRZHYE"), r.GRZHYE},
                                 {QStringLiteral("HJ"), r.HJ}};
        return true;
    });
}

void Unregister(const QString &vendor) { PaymentSplit::unregisterInsuranceAdapter(vendor); }

} // namespace VendorPayment
