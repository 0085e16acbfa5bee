// The skins: which style sheet a SoftType gets.
#include "TestEnv.h"

#include "forms/Skin.h"

#include <QApplication>

TEST(SkinTest, SoftTypesZeroAndOneShareTheFirstSkinTwoTakesTheSecond)
{
    EXPECT_EQ(DMForm::SkinIndex(0), 0);
    EXPECT_EQ(DMForm::SkinIndex(1), 0);
    EXPECT_EQ(DMForm::SkinIndex(2), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(DMForm::SkinStyleSheet(i).isEmpty()) << i;
    EXPECT_NE(DMForm::SkinStyleSheet(0), DMForm::SkinStyleSheet(1));
}

TEST(SkinTest, ADefaultIniWithoutPublicGetsTheSecondSkin)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    DMForm::ActivateSkin();
    EXPECT_EQ(qApp->styleSheet(), DMForm::SkinStyleSheet(1));
}
