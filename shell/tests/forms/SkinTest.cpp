// The skins: which style sheet a SoftType gets.
#include "TestEnv.h"

#include "forms/Skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

// Checks how a SoftType maps to a skin index, which sheet ActivateSkin puts on the application,
// and whether focus is visible under each sheet. The first test makes plain calls, the second
// needs an environment for the ini settings, and the third shows real widgets. The style sheet is
// state of the whole application, shared through qApp.
TEST(SkinTest, SoftTypesZeroAndOneShareTheFirstSkinTwoTakesTheSecond)
{
    EXPECT_EQ(DMForm::SkinIndex(0), 0);
    EXPECT_EQ(DMForm::SkinIndex(1), 0);
    EXPECT_EQ(DMForm::SkinIndex(2), 1);
    // SkinStyleSheet takes a skin index, not a SoftType: sheets 0 and 1 differ, although SoftTypes
    // 0 and 1 both map to index 0.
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

// In every skin a button, a check box and a text box look different while they hold the focus,
// so the operator always sees where Enter and typing go.
TEST(SkinTest, TheFocusedControlShowsInEverySkin)
{
    // A fixed style keeps the pictures independent of the platform's native look.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    for (int skin = 0; skin < 3; ++skin) {
        SCOPED_TRACE(skin);
        qApp->setStyleSheet(DMForm::SkinStyleSheet(skin));
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("登录[&L]"), &window);
        auto *check = new QCheckBox(QStringLiteral("记住用户"), &window);
        auto *edit = new QLineEdit(QStringLiteral("admin"), &window);
        auto *elsewhere = new QPushButton(QStringLiteral("退出[&E]"), &window);
        for (QWidget *w : std::initializer_list<QWidget *>{button, check, edit, elsewhere})
            row->addWidget(w);
        window.show();
        window.activateWindow();
        // A widget holds the focus only in an active window, so the comparison has to wait for
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (QWidget *w : std::initializer_list<QWidget *>{button, check, edit}) {
            // The focus is parked on the fourth button so that the idle picture shows the control
            // without it. Events are processed before each grab so that the focus change has taken
            // effect.
            elsewhere->setFocus();
            QApplication::processEvents();
            const QImage idle = w->grab().toImage();
            w->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(w->hasFocus());
            EXPECT_NE(w->grab().toImage(), idle) << w->metaObject()->className();
        }
    }
    qApp->setStyleSheet(QString());
}
