#pragma once
// The variables that every bill template may name beside its own datasets (company name, the
// amount in capitals, the partner's balances, stock on hand, pack counts ...), the pack split of
// a line and the bill summary taken from the print-format name.

#include "RowSet.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace Db {
class Connection;
class RawRow;
}

namespace DMForm {

/// The value of a shared variable for the bill's header and the line `detail` is on. `name` is
/// a plain name ("DXJE") or a field reference `TABLE."FIELD"`, compared in upper case. No value
/// means the name is not one of them (the template's own binding stands); a look-up that finds
/// no row gives the empty text. A header field that is null is left to the template's own
/// dataset `SQL_ZB`, which reports a field it does not have.
std::optional<QString> ResolvePrintVariable(const RowSet &header, const RowSet &detail, const QString &name,
                                            const QString &titleSuffix, double amount);

/// Whole packs and loose units of the current line's `SL` by its drug's `MJSL`.
void SplitPacks(const RowSet &detail, double &packs, double &loose);

/// Puts the print-format name of the kind (`GG_PZ.FullName`, every "单" removed) into the
/// header's `ZY`, with "[extra]" after it when `extra` is not empty; nothing when no row matches.
void FillSummaryFromTemplate(const QString &kindPrefix, RowSet &header, const QString &extra);
/// The same on `connection` (a bill audited on a connection of its own).
void FillSummaryFromTemplate(Db::Connection &connection, const QString &kindPrefix, RowSet &header, const QString &extra);
/// The template's name for FillSummaryFromTemplate as a scalar subquery another select can carry
/// (its one parameter SummaryTemplatePattern): "" for a row without a name, null for no row.
QString SummaryTemplateSubquery(Db::Connection &connection);
QString SummaryTemplatePattern(const QString &kindPrefix);
/// The server's time (null where it answers no date) and the template's name of
/// SummaryTemplateSubquery for `kindPrefix`, read in one statement with `extra` (one more select
/// item, bound with `extraParams`, answered as a number): the reads a counter's commit needs
/// first. `more` (select items bound with `moreParams`, after `extra`) goes with it, its values
/// handed to `readMore` with the row and the column of its first item. Nothing when the read
/// fails or answers no row.
struct TimeAndSummary {
    QVariant now;
    QVariant summary;
    double extra = 0;
};
std::optional<TimeAndSummary> ReadTimeAndSummary(Db::Connection &connection, const QString &kindPrefix,
                                                 const QString &extra = {}, const QVariantList &extraParams = {},
                                                 const QPair<QString, QVariantList> &more = {},
                                                 const std::function<void(const Db::RawRow &, int first)> &readMore = {});
/// FillSummaryFromTemplate with the name that subquery read: null puts nothing.
void FillSummaryFromName(const QVariant &fullName, RowSet &header, const QString &extra);

/// The value request of a bill's print (`Report::ReportData::setValueRequest`): the form's own
/// variables first (`own`, may be empty), then ResolvePrintVariable. The sets must outlive it.
std::function<std::optional<QVariant>(const QString &)>
ReportVariables(const RowSet &header, const RowSet &detail, const QString &titleSuffix, double amount,
                std::function<std::optional<QVariant>(const QString &)> own = {});

} // namespace DMForm
