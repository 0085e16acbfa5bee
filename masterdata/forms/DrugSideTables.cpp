/*
 * Keeps one opener per item name in a hash: registering a name again replaces its opener, and
 * opening an unknown name returns 0.
 */
#include "DrugSideTables.h"

#include <QHash>

namespace DrugSideTables {
namespace {
QHash<QString, Opener> &openers()
{
    // Built on first use, so registration works however early it is called.
    static QHash<QString, Opener> table;
    return table;
}
} // namespace

void registerOpener(const QString &item, Opener opener)
{
    openers().insert(item, std::move(opener));
}

bool contains(const QString &item)
{
    return openers().contains(item);
}

int open(const QString &item, const QVariantMap &drug, QVariantMap &taken, QWidget *parent)
{
    const auto it = openers().constFind(item);
    if (it == openers().constEnd() || !*it)
        return 0;
    return (*it)(drug, taken, parent);
}

} // namespace DrugSideTables
