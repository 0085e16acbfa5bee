#include "CounterSettings.h"

#include "CodeLookups.h"
#include "DataModule.h"

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
} // namespace

void CounterSettings::readShared(const IniFile &ini, const QString &section)
{
    saleType = ini.ReadString(section, S("LX"), QStringLiteral("零售")).trimmed();
    lastPrice = ini.ReadBool(section, S("DJ"), false);
    autoNumber = ini.ReadBool(S("POS"), S("DH"), true);
    accumulate = ini.ReadBool(S("POS"), S("LJ"), false);
    clerkEachBill = ini.ReadBool(S("POS"), S("BX"), false);
    if (saleType.isEmpty())
        saleType = QStringLiteral("零售");
}

void SetCounterClerk(BillModel &model, bool clerkEachBill)
{
    BillRowSet &h = model.header();
    QString clerk;
    if (!clerkEachBill) {
        clerk = FormDM->SessionOperator.Code;
        if (FormDM->SessionOperator.LoginName == QLatin1String("admin")) {
            try {
                Db::Connection &db = model.connection();
                clerk = db.scalar(db.dialect().limit(S("select BM from BM_YG where BMBM=? and QY_FLAG=? order by BM"), 1),
                                  {h.text(S("BMBM")), S("T")})
                            .toString();
            } catch (const Db::Error &) {
            }
        }
    }
    h.setValue(0, S("JBRBM"), clerk.isEmpty() ? QVariant() : QVariant(clerk));
    h.setValue(0, S("JBRMC"), clerk.isEmpty() ? QVariant() : QVariant(DMForm::LookupName(S("BM_YG"), clerk)));
}
