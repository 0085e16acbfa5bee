// Templates per diagnosis and doctor, the doctor's drug list by category and the follow-up visit:
// what each puts into the prescription's lines, what is written, and what other doctors never see.
#include "SalesTestBase.h"

#include "Prescription.h"
#include "PrescriptionQuickLines.h"

#include <QSet>

// Covers three sources that fill a prescription's lines: stored templates, the doctor's drug list
// and the patient's earlier prescription. The doctor's code D01 in the session operator decides
// which templates and drugs are visible, so prepare() sets it before any list is opened. Most
// tests take an unsaved record from newRecord(), let one source write into it and read the drug
// codes back with drugs(). SQL counts then show what was stored and that rows of other doctors or
// prescriptions stayed as they were.
class PrescriptionQuickLinesTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        auto &op = env->dm().SessionOperator;
        op.Code = "D01";
        op.Name = "李医生";
        op.LoginName = "admin";
        // T1 is the doctor's own, T2 has the same diagnosis but another doctor, and T3 is his own
        // for another diagnosis and has no lines.
        db().exec("insert into CF_MBZB(ID,MC,JBBM,YSBM) values('T1','感冒一号','J01','D01'),('T2','别人的','J01','D02'),"
                  "('T3','咳嗽','J02','D01')");
        // The first line stores 5 as ZL although its dose would give 1 x 3 x 3 / 1 = 9. The
        // difference shows whether a total is copied or calculated again.
        db().exec("insert into CF_MBMX(ID,XH,YPBM,YPMC,YL,DW,YF,PL,TS,JL,ZL) values"
                  "('T1',1,'Y001','阿莫西林胶囊',1,'粒','口服','tid',3,1,5),('T1',2,'Y002','棉签',1,'包','外用','qd',1,1,1)");
    }

    // The number text has to be set before openNumber(), which opens the record under it. EXPECT
    // is used because the fatal ASSERT macros need a function that returns void.
    std::unique_ptr<PrescriptionRecord> newRecord(const QString &patient = {})
    {
        auto r = std::make_unique<PrescriptionRecord>(db(), nullptr, patient, 0, false);
        r->setNumberText(r->initialNumber({}));
        EXPECT_TRUE(r->openNumber());
        return r;
    }

    QStringList drugs(PrescriptionRecord &r)
    {
        QStringList list;
        for (int i = 0; i < r.lines().rowCount(); ++i)
            list << r.lines().value(i, "YPBM").toString();
        return list;
    }
};

TEST_P(PrescriptionQuickLinesTest, TemplatesOfTheDiagnosisAndDoctorReplaceTheLines)
{
    PrescriptionTemplates t(db());
    t.load(QString());
    EXPECT_FALSE(t.isOpen()); // no diagnosis, no list
    t.load("J01");
    ASSERT_EQ(t.list().rowCount(), 1); // another doctor's template is never shown
    EXPECT_EQ(t.list().value(0, "MC").toString(), "感冒一号");

    auto r = newRecord();
    r->lines().setValue(0, "YPBM", "Y002");
    // The record now holds two lines of its own, which the template must replace rather than
    // extend.
    r->appendLine();
    t.choose("T1", *r);
    EXPECT_EQ(drugs(*r), (QStringList{"Y001", "Y002"}));
    EXPECT_DOUBLE_EQ(r->lines().value(0, "ZL").toDouble(), 5); // the template's total, not the formula's 9
    // The lines are numbered from 1 in template order.
    EXPECT_EQ(r->lines().value(1, "NB").toInt(), 2);
    EXPECT_EQ(r->lines().currentRow(), 0);
}

TEST_P(PrescriptionQuickLinesTest, SavingOverATemplateRenumbersItsLinesAndSaveAsMakesANewOne)
{
    PrescriptionTemplates t(db());
    auto r = newRecord();
    t.load("J01");
    // A loaded list is not enough: saving needs a chosen template, or there is no target to
    // overwrite.
    EXPECT_FALSE(t.save(*r));
    EXPECT_EQ(prompter().last(), "请选择模版！");
    r->lines().setValue(0, "YPBM", "Y002");
    r->lines().setValue(0, "ZL", 3);
    t.choose("T3", *r); // a template without lines empties the prescription
    EXPECT_EQ(r->lines().rowCount(), 0);
    const int row = r->appendLine();
    r->lines().setValue(row, "YPBM", "Y002");
    r->lines().setValue(row, "ZL", 3);
    t.choose("T1", *r);
    // Leaves only the second line, whose number was 2. Storing it as XH 1 below shows that saving
    // renumbers without gaps.
    r->lines().removeRow(0);
    ASSERT_TRUE(t.save(*r));
    EXPECT_EQ(prompter().last(), "保存成功！");
    const Db::Rows lines = db().select("select XH, YPBM from CF_MBMX where ID='T1' order by XH");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].integer("XH"), 1);
    EXPECT_EQ(lines[0].text("YPBM"), "Y002");

    PrescriptionTemplates none(db());
    none.load({});
    // Without a diagnosis the new template could not be filed, so the refusal comes before any
    // name is asked for.
    EXPECT_FALSE(none.saveAs(*r));
    EXPECT_EQ(prompter().last(), "请先选择[诊断结果]！");

    prompter().answerText("发热二号");
    ASSERT_TRUE(t.saveAs(*r));
    const Db::Row header = db().first("select ID, JBBM, YSBM from CF_MBZB where MC='发热二号'");
    ASSERT_GT(header.count(), 0);
    EXPECT_EQ(header.text("JBBM"), "J01");
    EXPECT_EQ(header.text("YSBM"), "D01");
    // The new template becomes the chosen one, so a following save goes to it and not to T1.
    EXPECT_EQ(t.chosen(), header.text("ID"));
    EXPECT_EQ(t.list().rowCount(), 2);
    EXPECT_EQ(db().scalar("select count(*) from CF_MBMX where ID=?", {header.text("ID")}).toInt(), 1);
}

TEST_P(PrescriptionQuickLinesTest, DeletingATemplateAsksThenTakesItsLines)
{
    PrescriptionTemplates t(db());
    t.load("J01");
    // Nothing is chosen yet, so it refuses without asking the question.
    EXPECT_FALSE(t.remove());
    EXPECT_EQ(prompter().last(), "请选择模版！");
    auto r = newRecord();
    t.choose("T1", *r);
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(t.remove());
    EXPECT_EQ(db().scalar("select count(*) from CF_MBZB where ID='T1'").toInt(), 1);
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(t.remove());
    EXPECT_EQ(prompter().last(), "删除成功！");
    EXPECT_EQ(db().scalar("select count(*) from CF_MBZB where ID='T1'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from CF_MBMX where ID='T1'").toInt(), 0);
    // The list is refreshed as well; T2 still exists but belongs to another doctor.
    EXPECT_EQ(t.list().rowCount(), 0);
}

TEST_P(PrescriptionQuickLinesTest, TheDrugListOfACategoryIsTheDoctorsOwn)
{
    // A1 and A2 belong to category 01 and below, A3 to another doctor and A4 to another category.
    // A1 is stored with its mark set.
    db().exec("insert into CF_YPXX(ID,NB,YSBM,CFLB,YPBM,YPMC,XZ) values('A1',1,'D01','01','Y001','阿莫西林胶囊',1),"
              "('A2',2,'D01','0101','Y002','棉签',0),('A3',1,'D02','01','Y002','棉签',0),('A4',1,'D01','02','Y002','棉签',0)");
    DoctorDrugList list(db());
    list.openCategory(DoctorDrugList::kRoot);
    EXPECT_FALSE(list.isOpen());
    // Without an open category there is nowhere to add a row, and -1 says so.
    EXPECT_EQ(list.appendRow(), -1);
    list.openCategory("01");
    ASSERT_EQ(list.rows().rowCount(), 2); // its sub-category too, not another doctor's
    EXPECT_EQ(list.rows().value(0, "XZ").toInt(), 0); // marks start cleared

    const int row = list.appendRow();
    // The new row follows the two that are listed, so it gets number 3, along with the open
    // category and the doctor.
    EXPECT_EQ(list.rows().value(row, "NB").toInt(), 3);
    EXPECT_EQ(list.rows().value(row, "CFLB").toString(), "01");
    EXPECT_EQ(list.rows().value(row, "YSBM").toString(), "D01");
    EXPECT_EQ(list.rows().value(row, "ID").toString().size(), 16);
    // Lower-case initials find the drug as well; enterDrug() then takes over the match at the
    // given index.
    const MapRowSet found = MapRowSet::fromRows(list.drugMatches("amx"));
    ASSERT_EQ(found.rowCount(), 1);
    list.enterDrug(row, found, 0);
    EXPECT_EQ(list.rows().value(row, "YPJP").toString(), "AMXLJN");
    list.rows().setValue(row, "YL", 1.5);
    list.rows().setValue(row, "PL", "tid");
    list.rows().setValue(row, "TS", 3);
    list.rows().setValue(row, "JL", 0.5);
    // The total follows from the fields just set: 1.5 x 3 times a day x 3 days / 0.5 = 27.
    EXPECT_DOUBLE_EQ(list.rows().value(row, "ZL").toDouble(), 27);
    list.appendRow(); // no drug: dropped on save
    list.removeRow(0);
    ASSERT_TRUE(list.save());
    const Db::Rows stored = db().select("select ID, NB, YPBM from CF_YPXX where YSBM='D01' and CFLB like '01%' order by NB");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].text("ID"), "A2");
    // A2 moves from 2 to 1 because the row before it was removed.
    EXPECT_EQ(stored[0].integer("NB"), 1);
    EXPECT_EQ(stored[1].integer("NB"), 2);
    // A2, the new row, A3 and A4 remain, so saving touched only the opened category of this
    // doctor.
    EXPECT_EQ(db().scalar("select count(*) from CF_YPXX").toInt(), 4);
}

TEST_P(PrescriptionQuickLinesTest, RowsAddedAtOnceGetKeysOfTheirOwn)
{
    DoctorDrugList list(db());
    list.openCategory("01");
    QSet<QString> ids;
    // Rows made this quickly can share the same clock reading, so a key taken from the time alone
    // would repeat.
    for (int i = 0; i < 30; ++i) {
        const int row = list.appendRow();
        // Rows without a drug are dropped on saving, so each one needs a code to be counted.
        list.rows().setValue(row, "YPBM", "Y001");
        ids.insert(list.rows().value(row, "ID").toString());
    }
    EXPECT_EQ(ids.size(), 30);
    EXPECT_TRUE(list.save());
    EXPECT_EQ(db().scalar("select count(*) from CF_YPXX").toInt(), 30);
}

TEST_P(PrescriptionQuickLinesTest, RowsAreCopiedIntoThePrescriptionWithTheirTotal)
{
    // The stored total of A1 is 4 while the dose formula would give 9, so the copy must carry the
    // stored value.
    db().exec("insert into CF_YPXX(ID,NB,YSBM,CFLB,YPBM,YPMC,YPJP,YL,PL,TS,JL,ZL,SCCJ) values"
              "('A1',1,'D01','01','Y001','阿莫西林胶囊','AMXLJN',1,'tid',3,1,4,'华北制药'),"
              "('A2',2,'D01','01','Y002','棉签','MQ',1,'qd',1,1,1,'本地')");
    DoctorDrugList list(db());
    list.openCategory("01");
    auto r = newRecord();
    list.copyIntoPrescription(0, *r); // fills the empty first line
    EXPECT_EQ(drugs(*r), QStringList{"Y001"});
    EXPECT_DOUBLE_EQ(r->lines().value(0, "ZL").toDouble(), 4);
    list.setMarks(true);
    // Marked rows are appended in list order after the line that is already there, even when that
    // repeats a drug.
    list.copyMarkedIntoPrescription(*r);
    EXPECT_EQ(drugs(*r), (QStringList{"Y001", "Y001", "Y002"}));
    list.setMarks(false);
    EXPECT_EQ(list.rows().value(1, "XZ").toInt(), 0);

    // Field 0 is not tied to one column: it finds 华北 in the manufacturer. Fields 1, 2, 3 and 7
    // look at code, name, initials and manufacturer alone.
    const struct {
        int field;
        const char *text;
        bool first, second;
    } filters[] = {{0, "", true, true},   {0, "华北", true, false}, {1, "Y00", true, true},
                   {3, "AMX", true, false}, {7, "本地", false, true}, {2, "阿莫", true, false}};
    for (const auto &f : filters)
        EXPECT_EQ(std::make_pair(list.matches(0, f.field, QString::fromUtf8(f.text)), list.matches(1, f.field, QString::fromUtf8(f.text))),
                  std::make_pair(f.first, f.second))
            << f.field << f.text;
    list.copyRow(0);
    EXPECT_TRUE(list.hasCopy());
    // Overwrites the target's drug and dose but not its identity, so the database still sees the
    // same row.
    list.pasteRow(1);
    EXPECT_EQ(list.rows().value(1, "YPBM").toString(), "Y001");
    EXPECT_EQ(list.rows().value(1, "ID").toString(), "A2"); // key and number stay
    EXPECT_DOUBLE_EQ(list.rows().value(1, "ZL").toDouble(), 4);

}

TEST_P(PrescriptionQuickLinesTest, AFollowUpOfANewPrescriptionTakesThePatientsLatestPassedOne)
{
    const QDateTime day(QDate(2024, 6, 1), QTime(9, 0));
    // P1 and P2 are both passed and P2 is newer. P3 is the newest of all but has SH at F.
    db().exec("insert into CFD_ZB(ID,BM,RQ,SH,JBBM,ZDJG,BZ) values('P1','M01',?,'T','J01','感冒','旧'),"
              "('P2','M01',?,'T','J02','咳嗽','新'),('P3','M01',?,'F','J03','发热','未审')",
              {day, day.addDays(1), day.addDays(2)});
    db().exec("insert into CFD_MX(ID,NB,YPBM,ZL) values('P2',2,'Y002',1),('P2',1,'Y001',6)");
    auto none = newRecord();
    QString focus;
    EXPECT_FALSE(none->followUpVisit(&focus));
    EXPECT_EQ(prompter().last(), "请先选择[会员]！");
    EXPECT_EQ(focus, "XM");

    // This member exists but has no prescriptions, which must give a different message from having
    // no member at all.
    db().exec("insert into BM_WLDW(BM,MC,QY_FLAG) values('M09','新客','T')");
    auto stranger = newRecord("M09");
    EXPECT_FALSE(stranger->followUpVisit());
    EXPECT_EQ(prompter().last(), "未找到该会员历史处方记录！");

    auto r = newRecord("M01");
    ASSERT_TRUE(r->followUpVisit());
    EXPECT_EQ(r->header().value(0, "JBBM").toString(), "J02"); // the unreviewed P3 is passed over
    EXPECT_EQ(r->header().value(0, "BZ").toString(), "新");
    EXPECT_EQ(drugs(*r), (QStringList{"Y001", "Y002"}));
    EXPECT_DOUBLE_EQ(r->lines().value(0, "ZL").toDouble(), 6);
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB").toInt(), 3); // nothing saved
}

TEST_P(PrescriptionQuickLinesTest, AFollowUpOfASavedPrescriptionOpensANewNumber)
{
    db().exec("insert into CFD_ZB(ID,BM,XM,XB,DH,CFLY,CFLX,CFYS,TPRY,JBBM,ZDJG,RQ,SH,SFZT,ZDR,BMBM) values"
              "('P1','M01','张明','男','138','门诊','西药处方','李医生','赵调配','J01','感冒',?,'T','4','李医生','01')",
              {QDateTime(QDate(2024, 6, 1), QTime(9, 0))});
    db().exec("insert into CFD_MX(ID,NB,YPBM,ZL) values('P1',1,'Y001',6)");
    // Opened under an existing number, unlike newRecord(), so isNew() is false and the follow-up
    // has to start a new prescription first.
    PrescriptionRecord r(db(), nullptr, {}, 0, false);
    r.setNumberText("P1");
    ASSERT_TRUE(r.openNumber());
    ASSERT_FALSE(r.isNew());
    ASSERT_TRUE(r.followUpVisit());
    EXPECT_TRUE(r.isNew());
    EXPECT_NE(r.header().value(0, "ID").toString(), "P1");
    EXPECT_EQ(r.header().value(0, "XM").toString(), "张明");
    EXPECT_EQ(r.header().value(0, "CFYS").toString(), "李医生");
    // The state begins again at 1; the 4 of the source is not inherited, so the new prescription
    // must pass its own review.
    EXPECT_EQ(r.header().value(0, "SFZT").toString(), "1");
    EXPECT_EQ(drugs(r), QStringList{"Y001"});
    // The copied lines must carry the new number, or saving would attach them to P1.
    EXPECT_EQ(r.lines().value(0, "ID").toString(), r.header().value(0, "ID").toString());
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX where ID='P1'").toInt(), 1); // the source is untouched
}

VM_INSTANTIATE_DB_TEST(PrescriptionQuickLinesTest);
