#pragma once
// The conditions of the member manager ("条件[&T]"): the shared query conditions under the
// member list's report key "HYGL".

#include "QueryConditions.h"

class MemberConditions : public QueryConditions {
public:
    explicit MemberConditions(const QString &reportKey = QStringLiteral("HYGL")) : QueryConditions(reportKey) {}
};
