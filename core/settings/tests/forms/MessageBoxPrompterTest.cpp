// The message boxes the program shows: a short message still gets a box wide enough for its whole
// caption beside the title bar's buttons.
#include "TestEnv.h"

#include "forms/MessageBoxPrompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

TEST(MessageBoxPrompterTest, AShortMessageKeepsItsCaptionWhole)
{
    MessageBoxPrompter prompter;
    for (const QString &caption : {QStringLiteral("提示"), QStringLiteral("提示：请核对往来单位的期初余额")}) {
        SCOPED_TRACE(caption.toStdString());
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    width = box->width();
                    needed = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle()) + 160;
                    box->accept();
                }
        });
        prompter.inform(QStringLiteral("好"), caption);
        EXPECT_GE(width, needed);
        EXPECT_GE(width, 280);
    }
}
