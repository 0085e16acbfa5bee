/*
 * Hands out one high-resolution QPrinter, created on the first call.
 */
#include "forms/CurrentPrinter.h"

#include <QPrinter>

namespace DMForm {

QPrinter &CurrentPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

} // namespace DMForm
