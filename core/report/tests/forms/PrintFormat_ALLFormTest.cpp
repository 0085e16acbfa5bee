// The print-format dialog: what it shows, what closing stores, and the design action whose saved
// template becomes the global one at the next print.
#include "forms/PrintFormat_ALLForm.h"

#include "ReportDesign.h"
#include "ReportPrintFormats.h"
#include "ReportTemplate.h"
#include "TestEnv.h"
#include "forms/ReportDesignerForm.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using PrintFormats::Family;

namespace {

// Runs the print-format dialog against a test database with one bill format, XSD, one operator and
// a one-field template on disk. loginAs decides which side a test sees: zs works on custom formats
// kept in the ini file and the custom folder, admin on the global ones kept in GG_PZ. The tests
// then follow a setting or a designed template from the dialog to where it is stored, and on to
// ResolveBillPrintFormat, which picks what the next print uses. Closing the dialog, through done,
// is what writes the custom settings, so the checks on the ini file come after it.
class TFormPrintFormat_ALLTest : public testing::Test {
protected:
    TFormPrintFormat_ALLTest()
    {
        env.db().exec("delete from GG_PZ"); // only the rows of this case
        // The dialog shows these values until something else is stored: 10 rows, 2 copies, preview
        // ticked.
        env.db().exec("insert into GG_PZ (ID,ShortName,FullName,Attribute,FileName,AllRows,AllCopies,Preview,IsPrint) "
                      "values (1,'XSD','销售出库单','','xsd.frf',10,2,'T','T')");
        // The two choices differ so that both paths can be tested with one operator: 1 gives zs
        // the custom format for bills, 2 the global one for reports.
        env.db().exec("insert into BM_YG (BM,ID,MC,DLMC,PrintFormatDJ,PrintFormatBB) values ('0001','0001','张三','zs','1','2')");
        Report::Template t;
        t.name = "xsd";
        Report::Band band;
        Report::Element field;
        field.kind = Report::ElementKind::Field;
        field.name = "ypmc";
        field.field = "YPMC";
        // The left edge of 10 is the starting point for the move in the designer test.
        field.rect = QRectF(10, 1, 40, 6);
        band.elements.push_back(field);
        t.bands.push_back(band);
        // saveFile does not make folders, so the folder has to exist first.
        QDir().mkpath(QFileInfo(templatePath).path());
        t.saveFile(templatePath);
    }
    // Puts the operator straight into the session without a login. Call it before the dialog is
    // built, since the title and the values shown depend on the operator.
    void loginAs(const QString &login, const QString &code)
    {
        env.dm().SessionOperator.LoginName = login;
        env.dm().SessionOperator.Code = code;
    }
    vmtest::TestEnv env{Db::Kind::SQLite};
    // Must stay below env, whose folder it uses: members are initialised in the order of
    // declaration, and both are ready before the constructor body runs.
    QString templatePath = env.folder() + "/PrintFormatDJ/自定义打印格式/销售出库单/xsd.frf";
};

TEST_F(TFormPrintFormat_ALLTest, ShowsTheFormatAndStoresCustomSettingsOnClose)
{
    loginAs("zs", "0001");
    TFormPrintFormat_ALL d("XSD", Family::Bill);
    EXPECT_EQ(d.windowTitle(), "<<销售出库单>>打印格式设置 ( 自定义打印格式 )");
    EXPECT_EQ(d.edFileName->text(), "xsd.frf");
    EXPECT_TRUE(d.chkPreview->isChecked());
    EXPECT_EQ(d.edAllRows->text(), "10");
    EXPECT_EQ(d.edAllCopies->text(), "2");
    // isHidden rather than isVisible: the dialog is not shown here, and the children of an unshown
    // window are not visible even when nothing hides them.
    EXPECT_FALSE(d.edAllRows->isHidden());
    EXPECT_FALSE(d.edAllCopies->isHidden());
    EXPECT_EQ(d.lbFolder->text(), env.folder() + "/PrintFormatDJ/自定义打印格式/销售出库单");
    EXPECT_TRUE(d.mmHelp->isReadOnly());
    EXPECT_EQ(d.btBrowse->text(), "浏览[&B]");
    EXPECT_EQ(d.btDesign->text(), "设计[&D]");
    EXPECT_EQ(d.btExit->text(), "退出[&E]");

    // A name with no file behind it makes the design action ask whether to start one. Declining
    // must leave the disk as it was, yet the typed name is still stored on closing.
    d.edFileName->setText("missing.frf");
    env.prompter().answer(PromptButton::No); // not started: no designer, no file
    EXPECT_EQ(d.openReportDesigner(), nullptr);
    EXPECT_EQ(env.prompter().texts().value(0), "销售出库单格式文件(" + env.folder() +
                                                   "/PrintFormatDJ/自定义打印格式/销售出库单/missing.frf)不存在！"
                                                   "\r\r是否新建该打印格式文件？");
    EXPECT_FALSE(QFileInfo::exists(env.folder() + "/PrintFormatDJ/自定义打印格式/销售出库单/missing.frf"));
    d.chkPreview->setChecked(false);
    d.edAllRows->setText("9");
    // The settings are stored even when the dialog ends with Rejected; there is no way of closing
    // that discards them.
    d.done(QDialog::Rejected); // Esc and Exit end here
    const IniFile &ini = *env.dm().PrintFormatIni;
    EXPECT_EQ(ini.ReadString("XSD", "FileName"), "missing.frf");
    // The default passed is true, so false can only come from a stored value.
    EXPECT_FALSE(ini.ReadBool("XSD", "Preview", true));
    EXPECT_EQ(ini.ReadInteger("XSD", "AllRows"), 9);
}

TEST_F(TFormPrintFormat_ALLTest, ThePreviewTickIsWhatTheNextPrintDoes)
{
    // The custom operator's tick stays on this computer, the administrator's in the row.
    const struct {
        const char *login, *code;
    } operators[] = {{"zs", "0001"}, {"admin", "0000"}};
    for (const auto &o : operators) {
        loginAs(o.login, o.code);
        // Unticked comes first because the row starts with the tick set; both rounds are then real
        // changes for the first operator.
        for (const bool tick : {false, true}) {
            {
                // The inner block destroys the dialog before the format is resolved, so the tick
                // has to come from storage.
                TFormPrintFormat_ALL d("XSD", Family::Bill);
                d.show();
                d.chkPreview->setChecked(tick);
                d.btExitClick();
            }
            EXPECT_EQ(DMForm::ResolveBillPrintFormat("XSD").preview, tick) << o.login << tick;
            TFormPrintFormat_ALL again("XSD", Family::Bill);
            EXPECT_EQ(again.chkPreview->isChecked(), tick) << o.login << tick;
        }
    }
}

TEST_F(TFormPrintFormat_ALLTest, RefusedForGlobalChoice)
{
    loginAs("zs", "0001");
    // For reports zs is set to the global format, so this operator has nothing of their own to
    // edit and gets the message in place of the dialog.
    DMForm::EditPrintFormats("BB", "KCB");
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"您在[基础资料->员工资料->业务报表打印格式]中设置的是使用[全局打印格式]。\n\n"
                          "您无权进行[打印格式设置(即自定义格式)]操作！"});
}

TEST_F(TFormPrintFormat_ALLTest, DesignedGlobalTemplateIsTheNextPrintsTemplate)
{
    loginAs("admin", "0000");
    TFormPrintFormat_ALL d("XSD", Family::Bill);
    EXPECT_EQ(d.windowTitle(), "<<销售出库单>>打印格式设置 ( 全局打印格式 )");
    Report::TFormReportDesigner *designer = d.openReportDesigner();
    ASSERT_NE(designer, nullptr);
    Report::ReportDesign &design = designer->design();
    // Band 0, element 0: the one field of the fixture's template.
    const Report::ElementRef ref{0, 0};
    ASSERT_EQ(design.element(ref)->name, "ypmc");
    // Moves the field from 10 to 35, the number looked for in each place the save should reach.
    design.moveElements({ref}, QPointF(25, 0));
    ASSERT_TRUE(designer->btSaveClick());
    delete designer;

    const PrintFormats::Resolution r = DMForm::ResolveBillPrintFormat("XSD");
    // The cached copy is named after the format's full name, not after the file name in the row.
    const QString cache = env.folder() + "/PrintFormatDJ/全局打印格式/销售出库单打印格式.frf";
    EXPECT_EQ(r.fileName, cache);
    EXPECT_DOUBLE_EQ(Report::Template::fromFile(cache).bands.at(0).elements.at(0).rect.left(), 35);
    // One save in the designer has to reach three places: the cache, the FileData column and the
    // template file that was opened.
    const QByteArray stored = env.db().scalar("select FileData from GG_PZ where ShortName='XSD'").toByteArray();
    EXPECT_DOUBLE_EQ(Report::Template::fromXml(stored).bands.at(0).elements.at(0).rect.left(), 35);
    EXPECT_DOUBLE_EQ(Report::Template::fromFile(templatePath).bands.at(0).elements.at(0).rect.left(), 35);

    // Another computer without the cache gets it from the table, loaded into its report.
    QFile::remove(cache);
    const PrintFormats::Resolution again = DMForm::ResolveBillPrintFormat("XSD");
    ASSERT_EQ(again.fileName, cache);
    EXPECT_DOUBLE_EQ(Report::Template::fromFile(again.fileName).bands.at(0).elements.at(0).rect.left(), 35);

    // Closing the dialog must not replace the row's file name with that of the cache.
    d.done(QDialog::Rejected);
    EXPECT_EQ(env.db().scalar("select FileName from GG_PZ where ShortName='XSD'").toString(), "xsd.frf");
}

TEST_F(TFormPrintFormat_ALLTest, AMissingTemplateIsStartedFromTheStarterWithTheKindsFields)
{
    loginAs("zs", "0001");
    Report::Template starter;
    starter.name = "starter";
    Report::Band band;
    band.type = Report::BandType::MasterData;
    band.dataset = "MX";
    starter.bands.push_back(band);
    const QString folder = env.folder() + "/PrintFormatDJ/自定义打印格式/销售出库单/";
    // What is typed, the name the dialog settles on, and whether a starter template is registered
    // for the kind.
    const struct {
        const char *typed, *started;
        bool withStarter;
    } cases[] = {
        {"new.frf", "new.frf", true},
        {"", "xsd.frf", false}, // an empty name takes the row's (a starter would be put there at once)
        {"blank.frf", "blank.frf", false},
    };
    for (const auto &c : cases) {
        // The fixture wrote this file, and the case with the empty name falls back to it; if it
        // were there, it would be opened instead of started.
        QFile::remove(folder + "xsd.frf");
        // An empty array takes the starter of an earlier round away again.
        PrintFormats::setStarterTemplate(Family::Bill, "XSD", c.withStarter ? starter.toXml() : QByteArray());
        TFormPrintFormat_ALL d("XSD", Family::Bill);
        d.edFileName->setText(c.typed);
        Report::TFormReportDesigner *designer = d.openReportDesigner(); // the offer's default: start it
        ASSERT_NE(designer, nullptr) << c.typed;
        EXPECT_EQ(d.edFileName->text(), c.started);
        EXPECT_TRUE(designer->design().isModified()) << "a started template is not saved yet";
        // With a starter the new template begins with its one band, otherwise with none.
        EXPECT_EQ(designer->design().reportTemplate().bands.size(), c.withStarter ? 1u : 0u);
        // Without the bill at hand the field list offers the kind's header and line columns.
        QStringList sets;
        for (int i = 0; i < designer->tvFields->topLevelItemCount(); ++i)
            sets << designer->tvFields->topLevelItem(i)->text(0);
        EXPECT_TRUE(sets.contains("SQL_ZB") && sets.contains("MX")) << sets.join(',').toStdString();
        // The names were collected in tree order, so the position in the list is also the index of
        // the tree item.
        const QTreeWidgetItem *lines = designer->tvFields->topLevelItem(int(sets.indexOf("MX")));
        QStringList fields;
        for (int i = 0; i < lines->childCount(); ++i)
            fields << lines->child(i)->text(0);
        EXPECT_TRUE(fields.contains("YPMC") && fields.contains("SCPH"));
        ASSERT_TRUE(designer->btSaveClick());
        EXPECT_TRUE(QFileInfo::exists(folder + c.started));
        delete designer;
        d.done(QDialog::Rejected);
        // For the empty name this stores xsd.frf, the name that was filled in, not the blank that
        // was typed.
        EXPECT_EQ(env.dm().PrintFormatIni->ReadString("XSD", "FileName"), c.started);
    }
    // The starter is registered for the kind and not for one dialog, so it is taken back before
    // other tests run.
    PrintFormats::setStarterTemplate(Family::Bill, "XSD", QByteArray());
}

} // namespace
