#pragma once
// A window's handler runs its work through ReportErrors, so that a database error (or another
// exception) is shown to the operator as the error it is instead of escaping into the event loop.

#include "DataModule.h"
#include "Prompter.h"
#include "Database.h"

#include <exception>

namespace DMForm {

template <typename F>
void ReportErrors(F &&work)
{
    try {
        work();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    } catch (const std::exception &e) {
        FormDM->prompter().error(QString::fromUtf8(e.what()));
    }
}

} // namespace DMForm
