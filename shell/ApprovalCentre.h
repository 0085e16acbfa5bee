#pragma once
// "审批管理": the unaudited bills of one kind over a date range and a department, each opened in
// its bill form's review mode, where it is audited.

#include "SqlCondition.h"

#include <QDate>
#include <QString>
#include <vector>

namespace ApprovalCentre {

struct Column {
    QString name, label;
};

/// The kinds served: DHD, THD, XDD, XSD, DBD, XTD.
bool Serves(const QString &kind);
/// The list's columns of the kind, without those hidden for this operator (SEE_CB).
std::vector<Column> Columns(const QString &kind);
/// The unaudited bills of the kind dated in the range; `department` "%" is the operator's scope,
/// any other code that department and those below it.
SqlCondition Statement(const QString &kind, const QDate &from, const QDate &to, const QString &department);
Db::Rows List(const QString &kind, const QDate &from, const QDate &to, const QString &department);

} // namespace ApprovalCentre
