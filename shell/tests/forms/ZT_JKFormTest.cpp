// The exchange window as a window: its menu item builds it, each kind of account set sees its own
// two pages whatever page was kept, the list ticks are written through, the store list keeps
// only the paths that are set, the first export makes the default folder, and a store of either
// kind that received the head office's GSP records adds its own after them.
#include "forms/AccountSetWindows.h"
#include "forms/DataGrid.h"
#include "forms/ExchangeTableList.h"
#include "forms/ZT_JKForm.h"

#include "GspDocuments.h"
#include "IniFile.h"
#include "StoreExchange.h"
#include "TestEnv.h"
#include "WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using vmtest::DbTest;

namespace {

// Most tests set SessionOperator.ZTType first, since the window picks its pages by it: 0 is the
// head office, other values a store.
class TFormZT_JKTest : public DbTest {
protected:
    // The exchange window of menu item 数据接口.
    std::unique_ptr<TFormZT_JK> openWindow()
    {
        AccountSetWindows::Register();
        const TWindowEntry *entry = WindowRegistry::instance().find("XT_JK");
        EXPECT_NE(entry, nullptr);
        // A missing entry gives an empty pointer, so callers assert on the result before using it.
        if (!entry)
            return nullptr;
        auto *w = qobject_cast<TFormZT_JK *>(entry->Create());
        // The unique_ptr owns the window. Left on, the attribute would have Qt delete it on close
        // and the pointer delete it again.
        if (w)
            w->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::unique_ptr<TFormZT_JK>(w);
    }
};

} // namespace

TEST_P(TFormZT_JKTest, TheMenuItemBuildsTheWindow)
{
    AccountSetWindows::Register();
    const TWindowEntry *entry = WindowRegistry::instance().find("XT_JK");
    ASSERT_NE(entry, nullptr);
    // Single rather than Modal: the entry's Create() hands over the window, and the test has to
    // own and free it.
    ASSERT_EQ(entry->Kind, TWindowKind::Single);
    std::unique_ptr<QWidget> w(entry->Create());
    ASSERT_NE(qobject_cast<TFormZT_JK *>(w.get()), nullptr);
    EXPECT_EQ(w->windowTitle(), "帐套数据接口");
}

TEST_P(TFormZT_JKTest, EachKindOfAccountSetSeesItsOwnPages)
{
    // A store owns pages 2 and 3, the head office pages 0 and 1. A kept page of the right kind is
    // reopened (1,3 opens 3; 0,1 opens 1). A kept page of the other kind gives way to the first
    // page of its own: 1,0 opens 2 and 0,3 opens 0.
    const struct {
        int ztType, keptPage, opensOn;
        const char *caption;
    } cases[] = {{1, 0, 2, "<<1.门店导出业务数据>>功能相关表："}, {1, 3, 3, "<<2.门店接收总店基础数据>>功能相关表："},
                 {0, 3, 0, "<<1.总店接收门店业务数据>>功能相关表："}, {0, 1, 1, "<<2.总店导出基础数据>>功能相关表："}};
    for (const auto &c : cases) {
        env->dm().SessionOperator.ZTType = c.ztType;
        // Both the account-set kind and the kept page have to be set before the window is built,
        // as they decide how it opens.
        env->dm().DefaultIni->WriteInteger("JK", "ActivePageIndex", c.keptPage);
        TFormZT_JK w(env->dm());
        const bool store = c.ztType != 0;
        EXPECT_EQ(w.pages()->currentIndex(), c.opensOn) << c.ztType << c.keptPage;
        // The two sides must agree: for a store, page 2 gives true on both; for the head office,
        // page 2 gives false on the right and must be hidden.
        for (int page = 0; page < 4; ++page)
            EXPECT_EQ(w.pages()->isTabVisible(page), store == (page >= 2)) << page;
        EXPECT_EQ(w.findChild<QLabel *>("PanelTs")->text(), c.caption);
    }
}

TEST_P(TFormZT_JKTest, TicksAreWrittenThroughAndStorePathsKept)
{
    // One store starts with a path and one with null, to tell a path that is kept from one that is
    // newly set.
    env->db().exec("insert into BM_BM(BM,MC,CC,DataFile) values('901','一店',1,'/old/one.db')");
    env->db().exec("insert into BM_BM(BM,MC,CC,DataFile) values('902','二店',1,null)");
    env->dm().SessionOperator.ZTType = 0;
    {
        TFormZT_JK w(env->dm());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTableWidget *tables = w.tableList()->grid();
        ASSERT_GT(tables->rowCount(), 0);
        const QString first = tables->item(0, 0)->text();
        tables->item(0, 2)->setCheckState(Qt::Checked);
        // Read from the database while the window is still open: the tick is stored at once, not
        // on closing.
        EXPECT_EQ(env->db().scalar("select IsExecute from GG_TB_ZB where TableName=?", {first}).toString(), "T");
        w.tableList()->selectAll()->click();
        // After the click no exchange table of type 2 is ticked any more, the one ticked above
        // included. The coalesce treats a null UpDownFlag like a blank one, so tables outside the
        // exchange are not counted.
        EXPECT_EQ(env->db().scalar("select count(*) from GG_TB_ZB where IsExecute='T' and IsType='2' and "
                                   "coalesce(UpDownFlag,'')<>''").toInt(), 0);

        RowSetModel &stores = w.storeRows();
        // The stores are looked up by code, as the list may hold other rows or another order; -1
        // means not found.
        int one = -1, two = -1;
        for (int i = 0; i < stores.rowCount(); ++i) {
            if (stores.value(i, "BM").toString() == "901")
                one = i;
            if (stores.value(i, "BM").toString() == "902")
                two = i;
        }
        ASSERT_GE(one, 0);
        ASSERT_GE(two, 0);
        // The name is indented by four spaces for a store whose CC is 1.
        EXPECT_EQ(stores.value(one, "MC").toString(), "    一店");
        // A path already on file does not select the store when the window opens.
        EXPECT_EQ(stores.value(one, "XZ").toString(), "F");
        auto *storesGrid = w.findChild<DataGrid *>("DBGridEh2");
        ASSERT_NE(storesGrid, nullptr);
        QAbstractItemModel *cells = storesGrid->view()->model();
        // Writes through the model as a cell editor would. Entering a path selects the store;
        // emptying one, as done next for the other store, leaves it unselected.
        cells->setData(cells->index(two, 3), QStringLiteral("/new/two.db"), Qt::EditRole);
        EXPECT_EQ(stores.value(two, "XZ").toString(), "T");
        cells->setData(cells->index(one, 3), QString(), Qt::EditRole);
        EXPECT_EQ(stores.value(one, "XZ").toString(), "F");
        // The box selects every store, even the one whose path was just emptied, and a second
        // click clears them.
        w.findChild<QCheckBox *>("CheckBox_ALL")->click();
        for (int i = 0; i < stores.rowCount(); ++i)
            EXPECT_EQ(stores.value(i, "XZ").toString(), "T") << i;
        w.findChild<QCheckBox *>("CheckBox_ALL")->click();
        EXPECT_EQ(stores.value(two, "XZ").toString(), "F");
        // Closing stores the paths and the page. The emptied path is not written, so 901 keeps its
        // old value in the database, while 902 gets the new one.
        w.close();
    }
    EXPECT_EQ(env->db().scalar("select DataFile from BM_BM where BM='901'").toString(), "/old/one.db");
    EXPECT_EQ(env->db().scalar("select DataFile from BM_BM where BM='902'").toString(), "/new/two.db");
    // The default of -1 tells a missing key from a stored page 0.
    EXPECT_EQ(env->dm().DefaultIni->ReadInteger("JK", "ActivePageIndex", -1), 0);
}

TEST_P(TFormZT_JKTest, TheFirstExportToTheDefaultFileMakesItsFolder)
{
    env->dm().SessionOperator.ZTType = 0;
    // Marks one table so that the export has something to write.
    StoreExchange::SetSelected(env->db(), "BM_YP", true);
    const QString folder = StoreExchange::DefaultFolder(env->dm());
    // If the folder were already there, the test could not show that the export makes it.
    ASSERT_FALSE(QFileInfo::exists(folder)) << "a fresh program folder";
    auto w = openWindow();
    ASSERT_TRUE(w);
    // Set by hand, because the page shown at opening depends on the ini.
    w->pages()->setCurrentIndex(1); // 2.总店导出基础数据
    auto *file = w->findChild<QLineEdit *>("LabeledEdit2");
    ASSERT_EQ(QDir::cleanPath(file->text()), QDir(folder).filePath("BaseData.db"));
    w->findChild<QPushButton *>("BitBtn21")->click();
    EXPECT_EQ(env->prompter().last(), "导出成功！");
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("BaseData.db")).isFile());

    // A folder the operator chose is not made for him.
    const QString chosen = QDir(env->folder()).filePath("elsewhere");
    file->setText(QDir(chosen).filePath("BaseData.db"));
    w->findChild<QPushButton *>("BitBtn21")->click();
    // The message names the folder, not the file, with the platform's own separators.
    EXPECT_EQ(env->prompter().last(), "导出数据文件位置[" + QDir::toNativeSeparators(chosen) + "]不存在。请重新设置！");
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

TEST_P(TFormZT_JKTest, AStoreAddsItsOwnGspDocumentAfterTheReceivedOnes)
{
    // The head office's documents, numbered there, in its base-data file.
    vmtest::TestDatabase headDb(Db::Kind::SQLite);
    Db::Connection head;
    head.open(headDb.params());
    // The numbers have a gap on purpose: three rows, but 5 as the highest ID. A next number taken
    // from the count would be 4, one taken from the highest ID is 6.
    for (int id : {1, 2, 5})
        head.exec("insert into GSP_DOC(ID,DocName,Author) values(?,?,'总店')", {id, QString("制度%1.txt").arg(id)});
    // The table has to be selected before OpenList reads the list for the export.
    StoreExchange::SetSelected(head, "GSP_DOC", true);
    const QString path = QDir(env->folder()).filePath("head.db");
    ASSERT_TRUE(StoreExchange::ExportBaseData(head, path, StoreExchange::OpenList(head, StoreExchange::ListKind::Base), false,
                                              env->dm().WorkDate, {}));
    head.close();

    env->dm().SessionOperator.ZTType = 1;
    // The store keeps its own selection, separate from the head office's, so the table is marked
    // here as well before the window opens.
    StoreExchange::SetSelected(env->db(), "GSP_DOC", true);
    auto w = openWindow();
    ASSERT_TRUE(w);
    w->pages()->setCurrentIndex(3); // 2.门店接收总店基础数据
    w->findChild<QLineEdit *>("LabeledEdit4")->setText(path);
    w->findChild<QPushButton *>("BitBtn41")->click();
    ASSERT_EQ(env->prompter().last(), "接收成功！");
    EXPECT_EQ(env->db().scalar("select count(*) from GSP_DOC").toInt(), 3);

    QFile own(QDir(env->folder()).filePath("门店制度.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("门店的制度");
    // Closed before it is added, so the text is on disk when add() reads the file.
    own.close();
    GspDocuments documents(env->db(), QDir(env->folder()).filePath("Document"));
    documents.open();
    ASSERT_TRUE(documents.add(own.fileName())) << env->prompter().last().toStdString();
    // One after the highest received ID: 5 + 1.
    EXPECT_EQ(env->db().scalar("select ID from GSP_DOC where DocName='门店制度.txt'").toInt(), 6);
}

VM_INSTANTIATE_DB_TEST(TFormZT_JKTest);
