#pragma once
// The rules of the bulk-message window: the recipient groups (suppliers, distributors, members,
// ordinary customers, member levels, birthdays coming, expired cards), their conditions and
// paged lists, collecting mobile numbers, and the phrase templates in their categories. Every
// value an operator types reaches the database as a bound value.

#include "Database.h"
#include "SqlCondition.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace BulkMessages {

/// A node of the group tree: its kind (1 to 7) and code ("*" for a top node).
struct Group {
    int kind = 1;
    QString code = QStringLiteral("*");
};

/// The top node's caption of a kind; the birthday's carries "(提前N天)".
QString GroupCaption(int kind, int alertDays);
/// The other right a kind needs (SEE_GHS for suppliers, HY_SEE otherwise).
QString GroupRight(int kind);
/// The partner-category kind (LX of BM_DWLB) whose categories hang under the kind's node.
int CategoryKind(int kind);
/// The children of a node: first-level categories (FL "*") under a top node, else the
/// sub-categories of a category; the member levels under the level group. Rows BM, MC.
Db::Rows Children(Db::Connection &db, const Group &node);
/// Public/Birthdy_Alert_Days of Default.ini (0 when absent or no number).
int AlertDays();

/// The group's own condition (on BM_WLDW, alias B for the card list of kind 7).
SqlCondition GroupCondition(const Group &group, const QDate &workDate, int alertDays);

/// One condition row: a column of the offered list, an operator ("=", ">", "<") and a value.
struct Condition {
    QString column; ///< LJXF, LJJF, SYJF, DJRQ, ZJXFRQ or YPMC
    QString op;
    QString value;
};
/// The offered columns with their captions, in order.
QList<QPair<QString, QString>> ConditionColumns();
/// The conditions that count (a number, a date, or the drug bought), each " and ..."; the
/// others are left out. `cards` names the member alias of the card list.
SqlCondition ConditionClause(const QList<Condition> &conditions, bool cards);

/// A page of the group's list: partners (kinds 1 to 6) by BM, or cards with their members
/// (kind 7) by card number. The filter is the partner filter's caption and text.
struct ListRequest {
    Group group;
    QList<Condition> conditions;
    QString filterCaption, filterText;
    int pageSize = 0, page = 1;
};
Db::Rows ListPage(const ListRequest &request, const QDate &workDate, int alertDays, int &pageCount, int &recordCount);

/// The mobile number of a listed row: the first piece of SJ + " " + DH (split at blanks) whose
/// first two characters are 13 to 19; empty when none.
QString MobileOf(const Db::Row &row);

// ---- phrase templates --------------------------------------------------------------------------

QStringList Categories(Db::Connection &db);
/// A new category (no duplicate test); an empty name adds nothing.
void AddCategory(Db::Connection &db, const QString &name);
/// The category and its templates, in one transaction.
void DeleteCategory(Db::Connection &db, const QString &name);
/// A new template; its ID follows the highest.
void AddTemplate(Db::Connection &db, const QString &text, const QString &category, const QString &author);
/// The chosen text, with the company's name, address and telephone when `withCompany`.
QString ChosenText(const QString &text, bool withCompany);

} // namespace BulkMessages
