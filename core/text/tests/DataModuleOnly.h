#pragma once
// A data module on a fresh program folder with the scripted prompter and no account set: enough
// for the routines that read settings and show messages.

#include "DataModule.h"
#include "Prompter.h"

#include <QTemporaryDir>

#include <memory>

struct DataModuleOnly {
    QTemporaryDir dir;
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    std::unique_ptr<TFormDM> dm = std::make_unique<TFormDM>(dir.path(), prompter);
};
