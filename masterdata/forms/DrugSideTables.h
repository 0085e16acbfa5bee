#pragma once
// The drug editor's side-table buttons open their modal editors through this table, so the drug
// editor does not depend on each editor. Keys are the menu items that also grant the buttons
// (ZQ_YPSJ, ZQ_HWBH, ZQ_KCYJ, ZQ_KBXS, ZQ_YPDM, ZQ_ZZDY ...).

#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

namespace DrugSideTables {

/// `drug` is the current BM_YP row (column name in upper case → value). The editor may hand back
/// values for that row in `taken` (the barcode editor gives the main barcode as "TM").
/// Returns the dialog's result.
using Opener = std::function<int(const QVariantMap &drug, QVariantMap &taken, QWidget *parent)>;

void registerOpener(const QString &item, Opener opener);
bool contains(const QString &item);
/// Opens the editor of `item`; 0 (rejected) when none is registered.
int open(const QString &item, const QVariantMap &drug, QVariantMap &taken, QWidget *parent);

} // namespace DrugSideTables
