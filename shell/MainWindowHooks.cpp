/*
 * Holds the one hooks object, built at the first call.
 */
#include "MainWindowHooks.h"

MainWindowHooks &MainWindowHooks::instance()
{
    static MainWindowHooks hooks;
    return hooks;
}
