// Where save dialogs start: the documents (or home) folder at first, then the folder last saved to,
// never the working folder the program was started from.
#include "TestEnv.h"

#include "forms/SaveFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(SaveFolderTest, StartsInTheDocumentsThenInTheFolderLastSavedTo)
{
    QTemporaryDir elsewhere;
    const QString working = QDir::currentPath();
    const QString first = DMForm::SuggestedSavePath("报表.pdf");
    EXPECT_EQ(QFileInfo(first).fileName(), "报表.pdf");
    EXPECT_TRUE(QFileInfo(QFileInfo(first).absolutePath()).isDir());
    if (working != QDir::homePath()) {
        EXPECT_NE(QFileInfo(first).absolutePath(), working);
    }

    DMForm::RememberSaveFolder(elsewhere.filePath("上次.pdf"));
    EXPECT_EQ(DMForm::SuggestedSavePath("报表.xlsx"), elsewhere.filePath("报表.xlsx"));
    // A folder that has gone since falls back to the documents again.
    DMForm::RememberSaveFolder(elsewhere.filePath("gone/x.pdf"));
    EXPECT_EQ(DMForm::SuggestedSavePath("报表.pdf"), first);
}
