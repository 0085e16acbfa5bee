// The insurance catalogue mapping: the import takes only codes the catalogue lacks, the own-drug
// list's choices, one drug mapped and unmapped (the platform told of the revocation), a failed
// write giving the cell back, the bulk mapping by approval number, the bulk updates, and the
// mapping uploaded to the national platform.
#include "NationTestBase.h"

#include "CatalogueMapping.h"
#include "RowSetModel.h"

#include <QJsonObject>

// Runs CatalogueMapping against a small seeded drug table and insurer catalogue, once for each
// database the suite is instantiated with. prepare() seeds the tables and loads the catalogue
// list; the own-drug list is not loaded there, so a test that needs rows of drugs() calls
// loadDrugs() first. Rows are looked up by code through drugRow() and catalogueRow(), while code()
// reads the stored YBBM past the model, which tells a changed cell from a kept write. Answers are
// queued on prompter() before the call that asks, and bridge keeps the trades sent to the
// platform.
class CatalogueMappingTest : public NationTestBase {
protected:
    void prepare() override
    {
        // The base comes first because it supplies the rows Y001 and Y002 that the next updates
        // change.
        NationTestBase::prepare();
        // Y001 starts unmapped, and its pack, form and unit differ from XJ01's (0.25g*24 against
        // 0.5g*12, 盒 against 板), so the bulk update has visible work to do.
        db().exec("update BM_YP set YBBM=null,LB='01',PZWH='国药准字H001',GG='0.25g*24',JXMC='胶囊剂',JLDW='盒' where BM='Y001'");
        // Category 02 keeps Y002 out of the lists for "01". Its approval number is empty, not
        // null, the same as in XJ05 and XJ09, so a plain comparison of the two columns would match
        // them.
        db().exec("update BM_YP set LB='02',PZWH='' where BM='Y002'");
        // Each drug carries one edge: Y003 sits in the subcategory 0101, shares Y001's approval
        // number and has an empty code instead of null; Y004 is disabled but mapped; Y005 is
        // mapped already; Y006 is marked * and unmapped.
        db().exec("insert into BM_YP(BM,MC,JP,LB,PZWH,YBBM,BJ,QY_FLAG) values"
                  "('Y003','阿莫西林片','AMXLP','0101','国药准字H001','','','T'),"
                  "('Y004','停用药','TYY','01',null,'OLD1',null,'F'),"
                  "('Y005','内部药','NBY','01',null,'XJ05','','T'),"
                  "('Y006','特管药','TGY','01',null,null,'*','T')");
        // XJ01 carries the approval number of Y001 and Y003. XJ05 belongs to Y005, and XJ09 is
        // there for its empty approval number.
        db().exec("insert into YB_YPXX(ID,YbCode,YbName,YbPackage,YbForm,YbFactory,YbApproval,YbUnit,YbType) values"
                  "('1','XJ01','阿莫西林胶囊(医保)','0.5g*12','肠溶微丸','华北制药','国药准字H001','板','101'),"
                  "('2','XJ05','内部药(医保)','','','','','','102'),"
                  "('3','XJ09','空批文','','','','','','101')");
        // Gives the catalogue's form name a code, which the bulk update must find by name for
        // JXBM.
        db().exec("insert into BM_JX(BM,MC) values('J01','肠溶微丸')");
        m.loadCatalogue();
    }
    // Keeps the order of the list, so comparing the result with a QStringList checks the sorting
    // as well as the selection.
    QStringList drugCodes()
    {
        QStringList out;
        for (int r = 0; r < m.drugs().rowCount(); ++r)
            out << m.drugs().value(r, "BM").toString();
        return out;
    }
    // Gives -1 when the drug is not in the loaded list. The tests look the row up again for each
    // use, since a row number belongs to one loading of the list.
    int drugRow(const QString &code)
    {
        for (int r = 0; r < m.drugs().rowCount(); ++r)
            if (m.drugs().value(r, "BM").toString() == code)
                return r;
        return -1;
    }
    int catalogueRow(const QString &code)
    {
        for (int r = 0; r < m.catalogue().rowCount(); ++r)
            if (m.catalogue().value(r, "YbCode").toString() == code)
                return r;
        return -1;
    }
    // A null and an empty YBBM both come back as an empty string, so isEmpty() on the result means
    // "not mapped" in either form.
    QString code(const QString &drug) { return db().scalar("select YBBM from BM_YP where BM=?", {drug}).toString(); }

    CatalogueMapping m;
};

TEST_P(CatalogueMappingTest, TheImportAddsOnlyCodesTheCatalogueLacks)
{
    RowSetModel sheet;
    for (const char *f : {"YbCode", "YbName", "YbForm", "YbContent", "YbPrice", "YbType"}) {
        DataField d;
        d.name = f;
        sheet.addField(d);
    }
    sheet.setClientDataSet(true);
    sheet.open();
    // Five rows, two of them new: xj01 is XJ01 in other case, the second XJ20 repeats a code taken
    // from the same sheet, and the fourth has no code. XJ20 and XJ21 remain, which makes 3 + 2 = 5
    // catalogue rows.
    const QList<QStringList> rows = {{"xj01", "大小写不同"}, {"XJ20", "新药", "颗粒剂", "10mg", "9.5", "103"},
                                     {"XJ20", "同表重复"},   {"", "无编码"},
                                     {"XJ21", "另一新药"}};
    for (const QStringList &values : rows) {
        const int r = sheet.appendRow();
        // Values go to the fields by position; a row shorter than the six fields leaves the rest
        // unset, as with XJ21, which has only a code and a name.
        for (int i = 0; i < values.size(); ++i)
            sheet.setValue(r, sheet.fieldAt(i).name, values[i]);
    }
    EXPECT_EQ(m.importRows(sheet), 2);
    EXPECT_EQ(db().scalar("select count(*) from YB_YPXX").toInt(), 5);
    const Db::Row added = db().first("select * from YB_YPXX where YbCode='XJ20'");
    // Of the two XJ20 rows the first one wins; the later name 同表重复 must not overwrite it.
    EXPECT_EQ(added.text("YbName"), "新药");
    EXPECT_EQ(added.text("YbForm"), "颗粒剂");
    EXPECT_EQ(added.text("YbType"), "103");
    EXPECT_TRUE(added.isNull("YbContent")) << "content and price are not taken over";
    EXPECT_TRUE(added.isNull("YbPrice"));
    // The ID is generated by the import, since the sheet has no such field. Two rows added in one
    // run must not share it, so XJ21's is compared below.
    EXPECT_EQ(added.text("ID").size(), 18);
    EXPECT_NE(added.text("ID"), db().scalar("select ID from YB_YPXX where YbCode='XJ21'").toString());
    EXPECT_EQ(m.catalogue().rowCount(), 5) << "the list shows what was added";
}

// Category "01" also takes in 0101, which is how Y003 appears. Y002 (category 02) and the disabled
// Y004 are expected in none of the lists.
TEST_P(CatalogueMappingTest, TheOwnDrugListShowsTheChosenDrugsOfTheCategory)
{
    // Stock for the in-stock case, which expects Y001 alone.
    addStock("B9", 3, QDate::currentDate().addYears(1));
    struct Case {
        const char *what;
        CatalogueMapping::Mapped mapped;
        bool inStock;
        // Null runs the case as admin; otherwise the text becomes the rights of an ordinary
        // operator.
        const char *rights;
        QStringList codes;
    } cases[] = {
        {"all, for admin", CatalogueMapping::Mapped::All, false, nullptr, {"Y001", "Y005", "Y006", "Y003"}},
        {"mapped: an empty code is not a mapping", CatalogueMapping::Mapped::Mapped, false, nullptr, {"Y005"}},
        {"unmapped: an empty code is", CatalogueMapping::Mapped::Unmapped, false, nullptr, {"Y001", "Y006", "Y003"}},
        {"in stock only", CatalogueMapping::Mapped::All, true, nullptr, {"Y001"}},
        {"without SEE_ALL_YP no drug marked *", CatalogueMapping::Mapped::All, false, "'YPTZ'", {"Y001", "Y005", "Y003"}},
    };
    for (const Case &c : cases) {
        // The operator is shared state that loadDrugs() depends on, so it is set before each load.
        // After the loop it stays "zhang" without SEE_ALL_YP, and the load below runs with those
        // rights.
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = c.rights ? "zhang" : "admin";
        s.QX_QT = c.rights ? c.rights : "";
        m.loadDrugs("01", c.mapped, c.inStock);
        EXPECT_EQ(drugCodes(), c.codes) << c.what;
    }
    m.loadDrugs("01", CatalogueMapping::Mapped::All, false);
    // The filter does not shorten drugs(); the rows stay and drugPasses() tells for each whether
    // it is to be shown, hence the loop.
    m.setDrugFilter("amxl");
    QStringList shown;
    for (int r = 0; r < m.drugs().rowCount(); ++r)
        if (m.drugPasses(r))
            shown << m.drugs().value(r, "BM").toString();
    EXPECT_EQ(shown, QStringList({"Y001", "Y003"})) << "the pinyin matches without regard to case";
    // The name and the approval number match on a part of the text: H001 is found in 国药准字H001. The
    // empty middle argument excludes nothing. XJ05 has neither the name nor an approval number.
    m.setCatalogueFilter("阿莫西林", "", "H001");
    EXPECT_TRUE(m.cataloguePasses(catalogueRow("XJ01")));
    EXPECT_FALSE(m.cataloguePasses(catalogueRow("XJ05")));
}

TEST_P(CatalogueMappingTest, ADrugIsMappedAndUnmappedAndThePlatformToldOfTheRevocation)
{
    m.loadDrugs("01", CatalogueMapping::Mapped::All, false);
    // map() takes row numbers of the two lists, so both must be loaded: the catalogue in
    // prepare(), the drugs just above.
    ASSERT_TRUE(m.map(drugRow("Y001"), catalogueRow("XJ01")));
    EXPECT_EQ(m.drugs().value(drugRow("Y001"), "YBBM").toString(), "XJ01");
    CatalogueMapping reopened;
    reopened.loadDrugs("01", CatalogueMapping::Mapped::Mapped, false);
    EXPECT_TRUE(reopened.drugs().rowCount() >= 1);
    EXPECT_EQ(code("Y001"), "XJ01") << "the mapping is kept at once";

    // Declining the question makes unmap() return false with the stored code untouched and no 3302
    // sent.
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(m.unmap(drugRow("Y001")));
    EXPECT_EQ(code("Y001"), "XJ01");
    EXPECT_FALSE(bridge->trades().contains("3302"));

    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(m.unmap(drugRow("Y001")));
    EXPECT_TRUE(code("Y001").isEmpty());
    EXPECT_TRUE(m.drugs().value(drugRow("Y001"), "YBBM").toString().isEmpty());
    // Compares only the last trade, so the sign-in may come anywhere before it.
    ASSERT_EQ(bridge->trades().mid(bridge->trades().size() - 1), QStringList({"3302"}));
    EXPECT_TRUE(bridge->trades().contains("9001")) << "the revocation signs in first";
    // The revocation has to name the insurer's code XJ01 although the cell is empty by now, so the
    // code must be taken before it is cleared. list_type is the YbType of the catalogue row, 101.
    const QJsonObject data = bridge->last("3302").envelope.value("input").toObject().value("catalogcompin").toObject();
    EXPECT_EQ(data.value("fixmedins_hilist_id").toString(), "Y001");
    EXPECT_EQ(data.value("med_list_codg").toString(), "XJ01");
    EXPECT_EQ(data.value("list_type").toString(), "101");

    // A code the catalogue no longer has: unmapped here, nothing to revoke there.
    db().exec("update BM_YP set YBBM='GONE' where BM='Y003'");
    // The update above went past the model, so the list is loaded again before its row is used.
    m.loadDrugs("01", CatalogueMapping::Mapped::All, false);
    // One 3302 has been sent already in this test, so the count is compared with this value
    // instead of zero.
    const int revocations = bridge->trades().count("3302");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(m.unmap(drugRow("Y003")));
    EXPECT_EQ(bridge->trades().count("3302"), revocations);
}

TEST_P(CatalogueMappingTest, AFailedMappingShowsItsErrorAndGivesTheCellBack)
{
    m.loadDrugs("01", CatalogueMapping::Mapped::All, false);
    // The trigger refuses any update of BM_YP, so the failure comes from the database itself.
    // SQLite can raise it in the trigger body; the other database needs a function for it.
    if (GetParam() == Db::Kind::SQLite) {
        db().exec("create trigger vm_no_mapping before update on BM_YP begin select raise(abort, '对码被拒绝'); end");
    } else {
        db().exec("create function vm_no_mapping() returns trigger as $$ begin raise exception '对码被拒绝'; end $$ language plpgsql");
        db().exec("create trigger vm_no_mapping before update on BM_YP for each row execute function vm_no_mapping()");
    }
    // Y005 is used because it already holds XJ05: a cell that is given back shows that code, while
    // one left as set would show XJ01.
    EXPECT_FALSE(m.map(drugRow("Y005"), catalogueRow("XJ01")));
    EXPECT_TRUE(prompter().last().contains("对码被拒绝")) << prompter().last().toStdString();
    EXPECT_EQ(m.drugs().value(drugRow("Y005"), "YBBM").toString(), "XJ05") << "the cell shows what is stored";
    // The Yes gets past the question, so the false that follows comes from the refused write and
    // not from a declined prompt.
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(m.unmap(drugRow("Y005")));
    EXPECT_EQ(m.drugs().value(drugRow("Y005"), "YBBM").toString(), "XJ05");
    EXPECT_FALSE(bridge->trades().contains("3302")) << "nothing revoked that is still mapped here";
}

TEST_P(CatalogueMappingTest, TheBulkMappingAndTheBulkUpdatesWorkFromTheCatalogue)
{
    prompter().answer(PromptButton::Yes);
    // No drug list has been loaded in this test: the bulk mapping works on the stored rows, and
    // its result is read with code().
    ASSERT_TRUE(m.mapByApproval());
    EXPECT_EQ(code("Y001"), "XJ01");
    EXPECT_EQ(code("Y003"), "XJ01") << "two drugs of one approval number, one catalogue row";
    EXPECT_TRUE(code("Y002").isEmpty()) << "a drug without approval number is never mapped, not even to an empty one";

    // Two answers are queued for the one call below. It has to follow the mapping, because only
    // mapped drugs take their data from the catalogue.
    prompter().answer(PromptButton::Yes);
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(m.updateFromCatalogue());
    const Db::Row y = db().first("select * from BM_YP where BM='Y001'");
    EXPECT_EQ(y.text("MC"), "阿莫西林胶囊(医保)");
    EXPECT_EQ(y.text("GG"), "0.5g*12");
    EXPECT_EQ(y.text("JXMC"), "肠溶微丸");
    EXPECT_EQ(y.text("SCCJ"), "华北制药");
    EXPECT_EQ(y.text("JLDW"), "板");
    // XJ01's form 肠溶微丸 is looked up in BM_JX, where prepare() gave it the code J01.
    EXPECT_EQ(y.text("JXBM"), "J01") << "the form code follows the form's name";
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y002'").toString(), "棉签") << "unmapped drugs keep theirs";
}

TEST_P(CatalogueMappingTest, TheMappingGoesToThePlatformOneEnabledDrugAtATime)
{
    // BZGG is set apart from GG, which is 0.25g*24 here; the 24粒 expected as pacspec below shows
    // which of the two is sent.
    db().exec("update BM_YP set YBBM='XJ01',BZGG='24粒' where BM='Y001'");
    ASSERT_TRUE(CatalogueMapping::CanUploadMapping());
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(m.uploadMapping()) << prompter().last().toStdString();
    EXPECT_EQ(bridge->trades().count("3301"), 2) << "Y001 and Y005; the disabled Y004 and the empty code of Y003 not";
    EXPECT_EQ(prompter().last(), "上传完成,共上传 2 条记录");
    // indexOf() finds the first 3301, and its position also serves as the index into requests();
    // this relies on both lists keeping the order of sending. Y001 is expected to go before Y005.
    const QJsonObject data = bridge->requests().at(size_t(bridge->trades().indexOf("3301"))).envelope.value("input")
                                 .toObject().value("data").toObject();
    EXPECT_EQ(data.value("fixmedins_hilist_id").toString(), "Y001");
    EXPECT_EQ(data.value("med_list_codg").toString(), "XJ01");
    EXPECT_EQ(data.value("list_type").toString(), "101");
    EXPECT_EQ(data.value("begndate").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(data.value("pacspec").toString(), "24粒");

    bridge->failTrade("3301", "目录不存在");
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(m.uploadMapping());
    // The reason is five characters long, so only the end of the message is compared and the text
    // before it is left open.
    EXPECT_EQ(prompter().last().right(5), "目录不存在") << "a failure ends the upload with its reason";
}

VM_INSTANTIATE_DB_TEST(CatalogueMappingTest);
