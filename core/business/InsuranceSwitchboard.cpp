#include "InsuranceSwitchboard.h"

#include "DataModule.h"

#include <QStringList>

#include <map>

TInsuredPerson CurrentInsuredPerson;

namespace {

// The interface names as the options dialog stores them, and whether the module holds a vendor
// session that must be closed at shut-down.
struct KnownInterface {
    const char16_t *name;
    bool closesSession;
};
constexpr KnownInterface kInterfaces[] = {
    {u"银海", true},        {u"中软", true},       {u"浙大网新", true}, {u"东软(重庆)", false},
    {u"东软(兵团)", false}, {u"东软(赤峰)", false}, {u"万达", false},    {u"华倍", false},
    {u"易联众", false},     {u"哈工大", false},    {u"中国医疗保障信息平台", true},
};

std::map<QString, InsuranceModules::Factory> &factories()
{
    static std::map<QString, InsuranceModules::Factory> f;
    return f;
}

// The module of the configured interface; creating it again frees the one before.
std::map<QString, std::unique_ptr<InsuranceModule>> &modules()
{
    static std::map<QString, std::unique_ptr<InsuranceModule>> m;
    return m;
}

const KnownInterface *known(const QString &name)
{
    for (const KnownInterface &k : kInterfaces)
        if (name == QString::fromUtf16(k.name))
            return &k;
    return nullptr;
}

} // namespace

namespace InsuranceModules {

void registerModule(const QString &interfaceType, Factory factory) { factories()[interfaceType] = std::move(factory); }
void unregisterModule(const QString &interfaceType) { factories().erase(interfaceType); }

QStringList interfaceNames()
{
    // The options dialog's list, which also names the QR-code interface that has no module here.
    static const char16_t *const names[] = {
        u"无",   u"银海",     u"中软",       u"东软(重庆)", u"东软(兵团)", u"东软(赤峰)",          u"万达",
        u"华倍", u"浙大网新", u"东软二维码", u"易联众",     u"哈工大",     u"中国医疗保障信息平台",
    };
    QStringList out;
    for (const char16_t *n : names)
        out << QString::fromUtf16(n);
    return out;
}

} // namespace InsuranceModules

namespace DMForm {

void CreateInsuranceModule()
{
    TGlobalSettings &g = FormDM->GlobalSettings;
    const QString type = g.YBInterfaceType;
    if (!known(type))
        return;
    if (type == QStringLiteral("万达") && g.YBPassword.isEmpty())
        g.YBPassword = FormDM->InstallSettings.WondersDefaultPassword;
    const auto f = factories().find(type);
    if (f == factories().end())
        return;
    // The module of an earlier choice goes when the options create one again: its session is
    // closed and it is freed, so no vendor library is held by a module nobody calls.
    for (auto &[name, old] : modules()) {
        const KnownInterface *k = known(name);
        if (old && k && k->closesSession)
            old->CloseInterface();
    }
    modules().clear();
    QString reason;
    try {
        std::unique_ptr<InsuranceModule> m = f->second();
        if (m)
            modules()[type] = std::move(m);
        return;
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // A failing vendor module never stops the program, but the operator is told; every caller
    // finds the module missing and says so.
    FormDM->prompter().warn(QStringLiteral("创建[") + type + QStringLiteral("]医保接口失败！")
                                + (reason.isEmpty() ? QString() : QStringLiteral("\r") + reason),
                            QStringLiteral("提示："));
}

bool IsInsuranceConfigured()
{
    if (FormDM->GlobalSettings.YBInterfaceType != QStringLiteral("无"))
        return true;
    FormDM->prompter().warn(QStringLiteral("请在[系统维护-账套选项-医保]中设置[接口类型]！"), QStringLiteral("提示："));
    return false;
}

bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    const QString type = FormDM->GlobalSettings.YBInterfaceType;
    if (!known(type))
        return false;
    // The 华倍 interface reads the card inside its settlement.
    if (type == QStringLiteral("华倍"))
        return true;
    InsuranceModule *m = InsuranceModuleOf(type);
    if (!m)
        return false;
    // The national platform reads the person in its settlement dialog, without a mode.
    return m->ReadInsuredPerson(customerCode, cardNo, type == QStringLiteral("中国医疗保障信息平台") ? 0 : mode);
}

namespace {

/// The configured module; null, after saying so, when there is no interface or no module.
InsuranceModule *configuredModule()
{
    if (!IsInsuranceConfigured())
        return nullptr;
    const QString type = FormDM->GlobalSettings.YBInterfaceType;
    InsuranceModule *m = InsuranceModuleOf(type);
    if (!m)
        FormDM->prompter().warn(QStringLiteral("没有安装[") + type + QStringLiteral("]医保接口！"),
                                QStringLiteral("提示："));
    return m;
}

} // namespace

bool UploadDrugCatalogue(RowSet &listedDrugs)
{
    InsuranceModule *m = configuredModule();
    return m && m->UploadDrugCatalogue(listedDrugs);
}

bool UploadDrugToCatalogue(RowSet &drugs, const QString &when)
{
    InsuranceModule *m = configuredModule();
    return m && m->UploadDrug(drugs, when);
}

bool UploadMedicalStaff(QObject *owner)
{
    InsuranceModule *m = configuredModule();
    return m && m->UploadMedicalStaff(owner);
}

bool UploadSuppliers(RowSet &suppliers)
{
    InsuranceModule *m = configuredModule();
    return m && m->UploadSuppliers(suppliers);
}

InsuranceModule *InsuranceModuleOf(const QString &interfaceType)
{
    const auto it = modules().find(interfaceType);
    return it == modules().end() ? nullptr : it->second.get();
}

void HandBillToInsurance(RowSet &header, RowSet &lines)
{
    if (InsuranceModule *m = InsuranceModuleOf(FormDM->GlobalSettings.YBInterfaceType))
        m->SetBill(header, lines);
}

void CloseInsuranceSessions()
{
    for (auto &[type, module] : modules()) {
        const KnownInterface *k = known(type);
        if (k && k->closesSession && module)
            module->CloseInterface();
    }
}

void FreeInsuranceModules() { modules().clear(); }

bool UploadBillToInsurance(const QString &kind, const RowSet &header, const RowSet &lines)
{
    InsuranceModule *m = InsuranceModuleOf(FormDM->GlobalSettings.YBInterfaceType);
    return !m || m->UploadBill(kind, header, lines);
}

} // namespace DMForm
