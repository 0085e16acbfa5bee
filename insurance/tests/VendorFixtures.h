#pragma once
// One fixture a vendor, shared by its module suite and its windows suite: the interface, the `YB`
// key of its plug-in, its simulator and what its module leaves registered. Each suite registers
// what it opens: the module alone, or the insurance windows with it.

#include "VendorTestBase.h"

#include "HgdModule.h"
#include "InSoftModule.h"
#include "NeuSoftModule.h"
#include "YinhaiModule.h"

class YinhaiFixture : public VendorTestBase {
protected:
    QString interfaceType() const override { return kYinhaiInterface; }
    const char *libraryKey() const override { return "YinhaiLibrary"; }
    const char *simulatorName() const override { return "yinhai"; }
    void unregisterModule() override { TFormYB_Yinhai::Unregister(); }
    TFormYB_Yinhai &module() { return *static_cast<TFormYB_Yinhai *>(DMForm::InsuranceModuleOf(kYinhaiInterface)); }
};

class NeuSoftFixture : public VendorTestBase {
protected:
    QString interfaceType() const override { return kNeuSoftInterface; }
    const char *libraryKey() const override { return "NeuSoftLibrary"; }
    const char *simulatorName() const override { return "SiInterface"; }
    void unregisterModule() override { TFormYB_NeuSoft::Unregister(); }
    TFormYB_NeuSoft &module() { return *static_cast<TFormYB_NeuSoft *>(DMForm::InsuranceModuleOf(kNeuSoftInterface)); }
};

class HgdFixture : public VendorTestBase {
protected:
    QString interfaceType() const override { return kHgdInterface; }
    const char *libraryKey() const override { return "HgdLibrary"; }
    const char *simulatorName() const override { return "JbHis"; }
    void unregisterModule() override { HgdInterface::Unregister(); }
    HgdInterface &module() { return *static_cast<HgdInterface *>(DMForm::InsuranceModuleOf(kHgdInterface)); }
};

class InSoftFixture : public VendorTestBase {
protected:
    QString interfaceType() const override { return kInSoftInterface; }
    const char *libraryKey() const override { return "InSoftLibrary"; }
    const char *simulatorName() const override { return "BargaingApplyV3_06001"; }
    /// The pharmacy's user and trade type, as the simulator's replies expect them.
    void setTradeSettings()
    {
        env->dm().GlobalSettings.YBUserId = "330200";
        env->dm().GlobalSettings.YBTradeType = "11";
    }
    void unregisterModule() override
    {
        TFormYB_InSoft::Unregister();
        TFormYB_InSoft::setDiseaseDialog(nullptr);
    }
};
