#pragma once
// The lists of upstream delivery bills that the take-over dialogs show, without widgets: an
// upstream supplier's own system (through its web service), an upstream 用友 system (relayed by
// the maker's web API) and the national supervision network (through the drug-trace API). The
// dialog's list is a RowSetModel kept in "RQ;ID" order; a query that brings nothing leaves it as
// it was where the old dialogs did. The receipt's take-overs of the chosen bill are members of
// PurchaseReceipt (DeliveryTakeover.cpp).

#include "RowSetModel.h"

#include <QString>

namespace DeliveryTakeover {

enum class Source { Upstream, Yonyou, Supervision };

/// "参考时空软件上游企业出库单", "参考用友软件上游企业出库单", "参考中国药品电子监管网上游企业出库单".
QString Caption(Source source);
/// The list's fields: RQ "单据日期", ID "单据号码" (and for the supervision network LX, the
/// hidden ID, InoutId, EntName, EntId), opened and empty.
void PrepareList(Source source, RowSetModel &list);
/// "汇总[&H]" for the dates ("yyyy-mm-dd"): the list refilled from the source. An empty upstream
/// reply, a failed 用友 reply (its retmsg shown) or a transport error (shown) leave the list as
/// it was. `argument` is the stock department, or for the supervision network the supplier's
/// enterprise code.
void FillList(Source source, const QString &argument, const QString &from, const QString &to, RowSetModel &list);
/// The number the dialog returns for the current row (ID); empty when the list has no row.
QString ChosenId(const RowSetModel &list);

} // namespace DeliveryTakeover
