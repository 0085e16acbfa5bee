#include "PosParameters.h"

#include "CashDrawer.h"
#include "DataModule.h"

PosParameters::PosParameters(TFormDM &dm) : m_dm(dm)
{
    m_methods = dm.MainConnection.select(QStringLiteral("select * from BM_JSFS where QY_FLAG='T' order by BM"));
    m_values = TCounterIniValues::read(*dm.DefaultIni, dm.GlobalSettings);
    m_interfaceType = dm.GlobalSettings.YBInterfaceType.isEmpty() ? QStringLiteral("无") : dm.GlobalSettings.YBInterfaceType;
}

QStringList PosParameters::InterfaceTypes() { return {QStringLiteral("无"), QStringLiteral("银海")}; }

QString PosParameters::settlementName(const QString &code) const
{
    for (const Db::Row &r : m_methods)
        if (r.text(QStringLiteral("BM")) == code)
            return r.text(QStringLiteral("MC"));
    return {};
}

void PosParameters::testDrawer(const QString &qxfs, const QString &qxbtl, const QString &qxstr)
{
    CounterParameters::UseDrawerSettings(m_dm.GlobalSettings, qxfs, qxbtl, qxstr);
    DMForm::OpenCashDrawer();
}

void PosParameters::save()
{
    m_values.write(*m_dm.DefaultIni);
    m_dm.DefaultIni->WriteString(QStringLiteral("YB"), QStringLiteral("InterfaceType"), m_interfaceType);
    m_dm.prompter().inform(QStringLiteral("保存成功！"), QStringLiteral("提示："));
}

void PosParameters::close() { DMForm::LoadGlobalSettings(); }
