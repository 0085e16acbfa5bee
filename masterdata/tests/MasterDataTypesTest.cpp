/*
 * Calls the lookup functions with literal arguments and no database; a code they don't know must
 * come back as an empty name, not as an error.
 */
#include "MasterDataTypes.h"

#include <gtest/gtest.h>

using namespace MasterData;

TEST(MasterDataTypes, PostLookupMatchesWholeNamesOnly)
{
    EXPECT_TRUE(HasPost(QStringLiteral("采购岗,收货岗"), QStringLiteral("收货岗")));
    EXPECT_TRUE(HasPost(QStringLiteral("处方审核岗"), QStringLiteral("处方审核岗")));
    // "审核岗" is not a post of its own; a substring test would wrongly grant it.
    EXPECT_FALSE(HasPost(QStringLiteral("处方审核岗"), QStringLiteral("审核岗")));
    // An empty post list grants nothing, and an empty wanted post isn't found even in a filled
    // list.
    EXPECT_FALSE(HasPost(QString(), QStringLiteral("负责人")));
    EXPECT_FALSE(HasPost(QStringLiteral("负责人"), QString()));
}

TEST(MasterDataTypes, KindsAndSettlementNames)
{
    EXPECT_EQ(PartnerKindName(1), QStringLiteral("供货商"));
    EXPECT_EQ(PartnerKindName(3), QStringLiteral("VIP会员"));
    EXPECT_TRUE(PartnerKindName(7).isEmpty());
    EXPECT_FALSE(IsCustomerKind(1));
    EXPECT_TRUE(IsCustomerKind(2));
    EXPECT_EQ(SettlementTypeName(9), QStringLiteral("多帐户"));
    EXPECT_TRUE(SettlementTypeName(7).isEmpty());
}
