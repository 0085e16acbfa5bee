// The prescription record: states, the quantity formula, new records, the patient, saving,
// submitting, the review and its checks, the pictures, on both kinds.
#include "Prescription.h"

#include "BillNumbers.h"
#include "DataModule.h"
#include "MD5.h"
#include "RowSetModel.h"
#include "TestEnv.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// An empty state and a code outside the table both read 不详 and count as editable. Locked states
// are 2, 3 and 4; a returned prescription (5) opens for editing again just like a newly registered
// one (1).
TEST(CfdStatusTest, NamesAndEditableStates)
{
    struct Case {
        QString state, name;
        bool editable;
    } cases[] = {
        {"1", "处方登记", true}, {"2", "处方提交", false}, {"3", "审方接收", false}, {"4", "审方通过", false},
        {"5", "审方退回", true}, {"", "不详", true},        {"9", "不详", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        EXPECT_EQ(CfdStatus::Name(c.state), c.name);
        EXPECT_EQ(CfdStatus::IsEditable(c.state), c.editable);
    }
    // The second argument replaces 不详 as the fallback for an unknown state, so a caller can show
    // nothing instead.
    EXPECT_EQ(CfdStatus::Name("7", ""), "");
}

TEST(PrescriptionFormulaTest, TotalQuantityRaisesToTheNextWholeNumber)
{
    struct Case {
        double dose;
        QString frequency;
        int days;
        double measure;
        // No value and 0 are different results: a measure of 0 makes the division impossible and
        // yields nullopt, while an unknown or empty frequency such as q8h yields 0. The line
        // editing relies on this difference, since it keeps the old total on nullopt and writes
        // the 0.
        std::optional<double> total;
    } cases[] = {
        {1.5, "tid", 3, 0.5, 27}, {1, "bid", 1, 3, 1}, {1, "qd", 7, 1, 7}, {2, "qid", 2, 1, 16},
        {1, "q8h", 3, 1, 0},      {1, "", 3, 1, 0},   {1, "tid", 3, 0, std::nullopt}, {0.25, "bid", 3, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frequency.toStdString() + " " + std::to_string(c.dose));
        EXPECT_EQ(Prescription::TotalQuantity(c.dose, c.frequency, c.days, c.measure), c.total);
    }
}

// A year counts from the birthday itself: born on 1 June 1980 is 44 on 1 June 2024, born a day
// later is still 43. Three spellings of the date are accepted, and text that is no date gives
// nullopt rather than 0, which is a valid age for an infant.
TEST(PrescriptionFormulaTest, AgeFromTheBirthDate)
{
    const QDate today(2024, 6, 1);
    EXPECT_EQ(Prescription::AgeInYears("19800601", today), 44);
    EXPECT_EQ(Prescription::AgeInYears("1980-06-02", today), 43);
    EXPECT_EQ(Prescription::AgeInYears("2024/01/01", today), 0);
    EXPECT_EQ(Prescription::AgeInYears("八十年代", today), std::nullopt);
    EXPECT_EQ(Prescription::AgeInYears("", today), std::nullopt);
}

// Fixture for the tests that need a database. It pins the work date, the operator's department,
// one patient (K001) and the on-site review setting, so a test that needs another setting changes
// it before it builds its record.
class PrescriptionTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base set-up can leave env empty, and the lines below dereference it, so the set-up
        // ends here in that case.
        if (!env)
            return;
        // A fixed work date keeps the ages stable: K001, born 1980-06-01, turns exactly 44 on this
        // day.
        env->dm().WorkDate = QDate(2024, 6, 1);
        env->dm().SessionOperator.Department = "01";
        // Clearing K001 first keeps the insert from meeting a row that is already there.
        db().exec("delete from BM_WLDW where BM='K001'");
        db().exec("insert into BM_WLDW(BM,MC,DWLX,DZ,SR,DH,SJ,SFZ,XB,QY_FLAG) "
                  "values('K001','王五',1,'北街1号','1980-06-01','8888','139','110101198006010011','女','T')");
        // SFLX chooses the review: 1 is on site, 0 is remote. Tests of the remote path overwrite
        // it.
        setIni("SFLX", "1");
        setIni("YZLX", "1");
        // No default prescription, so new records start from the built-in defaults unless a test
        // names one here.
        setIni("DefaultID", "");
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    void setIni(const char *key, const QString &value) { env->dm().DefaultIni->WriteString("CFD", key, value); }
    // Builds a record and opens its number in the order the class needs: the number text is set
    // first, then openNumber loads that prescription or starts a new one. An empty number ends up
    // as the next free bill number. The result of openNumber is dropped here, so a test that cares
    // checks isOpen or builds the record itself.
    std::unique_ptr<PrescriptionRecord> record(const QString &number = {}, const QString &patient = {},
                                               int mode = 0, bool veterinary = false, const RowSet *pairs = nullptr)
    {
        auto r = std::make_unique<PrescriptionRecord>(db(), pairs, patient, mode, veterinary);
        r->setNumberText(r->initialNumber(number));
        r->openNumber();
        return r;
    }
    // Fills the fields that saving checks for either kind, including the dispenser TPRY and the
    // animal CB, so that a test can blank one field and know that it alone causes the refusal.
    void fillRequired(PrescriptionRecord &r)
    {
        BillRowSet &h = r.header();
        for (const auto &[field, value] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"XM", "李四"}, {"XB", "男"}, {"DH", "123"}, {"CFLY", "门诊"}, {"CFLX", "西药处方"},
                 {"CFYS", "王医生"}, {"TPRY", "赵调配"}, {"ZDJG", "感冒"}, {"CB", "猪"}})
            h.setValue(0, field, QString::fromUtf8(value));
    }
    // Puts a drug on the last line if that line has no drug yet, otherwise on an appended one. A
    // new record begins with one blank line, so the first call fills row 0 instead of adding a
    // second row. The values go in through setValue, with the total given directly rather than
    // worked out from a dosage.
    void addLine(PrescriptionRecord &r, const QString &drug, double total)
    {
        int row = r.lines().rowCount() - 1;
        if (row < 0 || !r.lines().value(row, "YPBM").toString().isEmpty())
            row = r.appendLine();
        r.lines().setValue(row, "YPBM", drug);
        r.lines().setValue(row, "ZL", total);
    }
    // Writes the header row straight into the table, past the record's own checks, so a
    // prescription can start in a state such as 3 or 4. It has no lines; a test that needs them
    // inserts them into CFD_MX.
    void storePrescription(const QString &id, const QString &state, const QString &maker = "管理员",
                           const QString &sh = "F")
    {
        db().exec("insert into CFD_ZB(ID,XM,SFZT,ZDR,BMBM,SH,YY,YJ,CFLX) values(?,?,?,?,?,?,?,?,?)",
                  {id, "病人" + id, state, maker, "01", sh, "F", "F", "西药处方"});
    }
    // The password is stored as its MD5 hex, the form the on-site review compares with. The
    // national code is GJ plus the employee code, so Y01 gets GJY01, which the review tests expect
    // back.
    void employee(const QString &bm, const QString &name, const QString &post, const QString &title,
                  const QString &password, const QString &dept = "01")
    {
        db().exec("insert into BM_YG(BM,MC,BMBM,GW,ZC,MM,GJBM) values(?,?,?,?,?,?,?)",
                  {bm, name, dept, post, title, MD5::Md5Hex(password), "GJ" + bm});
    }
};

TEST_P(PrescriptionTest, ANewRecordTakesItsDefaultsAndTheDefaultPrescription)
{
    storePrescription("CF0", "4");
    db().exec("update CFD_ZB set CFLY='外院', CFLX='中药处方', CFYS='孙医生', TPRY='钱调配' where ID='CF0'");
    setIni("DefaultID", "CF0");
    // Asking for the next number does not use it up: the record built afterwards gets the same
    // one. It is taken when the prescription is saved.
    const QString next = DMForm::NextBillNumber("CFD");
    auto r = record({}, "K001");
    ASSERT_TRUE(r->isOpen());
    EXPECT_TRUE(r->isNew());
    EXPECT_EQ(r->numberText(), next);
    const BillRowSet &h = r->header();
    EXPECT_EQ(h.value(0, "SFZT").toString(), "1");
    for (const char *f : {"SH", "YJ", "YY"})
        EXPECT_EQ(h.value(0, f).toString(), "F") << f;
    EXPECT_EQ(h.value(0, "ZDR").toString(), env->dm().SessionOperator.Name);
    EXPECT_EQ(h.value(0, "BMBM").toString(), "01");
    // The patient: the customer's own sex replaces the default, the birth date gives the age.
    EXPECT_EQ(h.value(0, "XM").toString(), "王五");
    EXPECT_EQ(h.value(0, "XB").toString(), "女");
    EXPECT_EQ(h.value(0, "NL").toString(),
              QString::number(*Prescription::AgeInYears("1980-06-01", env->dm().WorkDate)));
    // The phone field joins the customer's DH and SJ with a space.
    EXPECT_EQ(h.value(0, "DH").toString(), "8888 139");
    EXPECT_EQ(h.value(0, "SFZH").toString(), "110101198006010011");
    // These four come from the default prescription CF0. Its state 4 is not copied: the new record
    // starts at 1 with the flags SH, YJ and YY at F.
    for (const auto &[f, v] : {std::pair{"CFLY", "外院"}, {"CFLX", "中药处方"}, {"CFYS", "孙医生"}, {"TPRY", "钱调配"}})
        EXPECT_EQ(h.value(0, f).toString(), QString::fromUtf8(v)) << f;
    // A new record opens with one blank line, already numbered 1, ready for entry.
    EXPECT_EQ(r->lines().rowCount(), 1);
    EXPECT_EQ(r->lines().value(0, "NB").toInt(), 1);
}

// Missing patient data falls back to 男 and 成人. A birth date that cannot be read leaves 成人 in
// place, and a readable one replaces it with the age, here 4 for 20200601 on the work date.
TEST_P(PrescriptionTest, APatientWithoutSexOrBirthDateGetsTheDefaults)
{
    db().exec("insert into BM_WLDW(BM,MC,DWLX,QY_FLAG) values('K002','赵六',1,'T')");
    auto r = record();
    r->fillPatient("K002");
    EXPECT_EQ(r->header().value(0, "XB").toString(), "男");
    EXPECT_EQ(r->header().value(0, "NL").toString(), "成人");
    r->setBirthDate("不是日期");
    EXPECT_EQ(r->header().value(0, "NL").toString(), "成人");
    r->setBirthDate("20200601");
    EXPECT_EQ(r->header().value(0, "NL").toString(),
              QString::number(*Prescription::AgeInYears("20200601", env->dm().WorkDate)));
}

TEST_P(PrescriptionTest, SavingChecksTheFieldsInTheirOrder)
{
    struct Case {
        bool veterinary;
        // What the save is for: 0 is a plain save, 1 asks for the dispenser as well. A veterinary
        // prescription asks for TPRY even with 0, and also for the animal CB.
        int purpose;
        const char *missing; // the field left empty, the first one the check meets
        QString message;
    } cases[] = {
        {false, 0, "XM", "请先填写[姓名]！"},     {false, 0, "XB", "请先填写[性别]！"},
        {false, 0, "DH", "请先填写[联系电话]！"}, {false, 0, "CFLY", "请先填写[处方来源]！"},
        {false, 0, "CFYS", "请先填写[处方医师]！"}, {false, 1, "TPRY", "请先填写[调配人员]！"},
        {false, 0, "ZDJG", "请先填写[诊断结果]！"}, {true, 0, "CB", "请先填写[畜别]！"},
        {true, 0, "TPRY", "请先填写[调配人员]！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.missing) + (c.veterinary ? " veterinary" : ""));
        auto r = record({}, {}, 0, c.veterinary);
        fillRequired(*r);
        r->header().setValue(0, c.missing, QString());
        prompter().clear();
        // Receives the column name of the field that stopped the save, so the form can put the
        // cursor there.
        QString focus;
        EXPECT_FALSE(r->save(c.purpose, &focus));
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(focus, c.missing);
        // A refused save must leave no header behind. The count stays 0 through the loop because
        // none of the cases gets as far as writing.
        EXPECT_EQ(db().scalar("select count(*) from CFD_ZB").toInt(), 0);
    }
    // The dispenser is needed only to submit or review.
    auto r = record();
    fillRequired(*r);
    r->header().setValue(0, "TPRY", QString());
    EXPECT_TRUE(r->save(0));
}

// One line with a drug but a total of 0 stops the whole save, header included. After a good save
// the record is no longer new, and saving again updates the same number.
TEST_P(PrescriptionTest, SavingDropsEmptyLinesRefusesAZeroQuantityAndRenumbers)
{
    auto r = record();
    const QString number = r->numberText();
    fillRequired(*r);
    addLine(*r, "Y1", 0);
    prompter().clear();
    EXPECT_FALSE(r->save(0));
    EXPECT_EQ(prompter().last(), "当前行的[总量]还没有填写呢！");
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB").toInt(), 0);

    r->lines().setValue(0, "ZL", 2);
    r->appendLine(); // no drug: dropped
    addLine(*r, "Y2", 3);
    EXPECT_TRUE(r->save(0));
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_FALSE(r->isNew());
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX where ID=?", {number}).toInt(), 2);
    // Line numbers follow the rows from 1: Y1 is 1 and Y2 is 2.
    EXPECT_EQ(db().scalar("select NB from CFD_MX where ID=? and YPBM='Y2'", {number}).toInt(), 2);
    // The serial is taken: the next new prescription gets another number.
    EXPECT_NE(DMForm::NextBillNumber("CFD"), number);

    // Deleting the first line renumbers the rest on the next save.
    r->lines().removeRow(0);
    EXPECT_TRUE(r->save(0));
    EXPECT_EQ(db().scalar("select NB from CFD_MX where ID=? and YPBM='Y2'", {number}).toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX where ID=?", {number}).toInt(), 1);
}

// The blank line that a new record starts with is not stored, so the header is saved and CFD_MX
// stays empty.
TEST_P(PrescriptionTest, APrescriptionWithoutLinesCanBeSaved)
{
    auto r = record();
    fillRequired(*r);
    EXPECT_TRUE(r->save(0));
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB where ID=?", {r->numberText()}).toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX").toInt(), 0);
}

// Editing a dosage column through edit recalculates ZL from YL, PL, TS and JL. Nothing is written
// until the four are filled; then 1.5 × 3 × 3 / 0.5 gives 27.
TEST_P(PrescriptionTest, TheQuantityFormulaFollowsTheDosageColumns)
{
    auto r = record();
    BillRowSet &lines = r->lines();
    ASSERT_TRUE(lines.edit(0, "YL", 1.5));
    ASSERT_TRUE(lines.edit(0, "PL", "tid"));
    ASSERT_TRUE(lines.edit(0, "TS", 3));
    EXPECT_TRUE(lines.value(0, "ZL").isNull()); // not all four filled yet
    ASSERT_TRUE(lines.edit(0, "JL", 0.5));
    EXPECT_DOUBLE_EQ(lines.value(0, "ZL").toDouble(), 27);
    ASSERT_TRUE(lines.edit(0, "JL", 0)); // the arithmetic fails: ZL stays
    EXPECT_DOUBLE_EQ(lines.value(0, "ZL").toDouble(), 27);
    // With JL still 0 this edit has no result either. Once JL becomes 1 the unknown frequency prn
    // counts as 0 times a day, and ZL drops from 27 to 0.
    ASSERT_TRUE(lines.edit(0, "PL", "prn"));
    ASSERT_TRUE(lines.edit(0, "JL", 1));
    EXPECT_DOUBLE_EQ(lines.value(0, "ZL").toDouble(), 0);
    // While lines are being filled by the program the formula is held off. Without this the change
    // to qd would give 1.5 × 1 × 3 / 1 = 4.5, raised to 5, instead of leaving the 0.
    r->setFillingLines(true);
    ASSERT_TRUE(lines.edit(0, "PL", "qd"));
    EXPECT_DOUBLE_EQ(lines.value(0, "ZL").toDouble(), 0);
}

// Saving and the editors go together and depend on the state, while submitting also depends on the
// review type and mode. On site, states 2 and 3 can still be reviewed though their fields are
// locked. Remotely, state 2 offers nothing in mode 0, and state 3 offers the review opinion in
// mode 1.
TEST_P(PrescriptionTest, FixedStatesOfferNoSavingAndKeepTheirLines)
{
    struct Case {
        QString state;
        Prescription::ReviewMode review;
        int mode;
        bool save, submit;
        QString caption;
    } cases[] = {
        {"1", Prescription::ReviewMode::OnSite, 0, true, true, "审方[&A]"},
        {"2", Prescription::ReviewMode::OnSite, 0, false, true, "审方[&A]"},
        {"3", Prescription::ReviewMode::OnSite, 0, false, true, "审方[&A]"},
        {"4", Prescription::ReviewMode::OnSite, 0, false, false, "审方[&A]"},
        {"5", Prescription::ReviewMode::Remote, 0, true, true, "提交[&S]"},
        {"2", Prescription::ReviewMode::Remote, 0, false, false, "提交[&S]"},
        {"3", Prescription::ReviewMode::Remote, 1, false, true, "审批意见[&A]"},
        {"", Prescription::ReviewMode::Remote, 0, true, true, "提交[&S]"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        const QString id = "CF" + QString::number(++n);
        storePrescription(id, c.state);
        db().exec("insert into CFD_MX(ID,NB,YPBM,ZL) values(?,1,'Y1',1)", {id});
        // The review type is set before the record is built, since it decides the caption and
        // whether submitting is offered.
        setIni("SFLX", c.review == Prescription::ReviewMode::Remote ? "0" : "1");
        auto r = record(id, {}, c.mode);
        ASSERT_TRUE(r->isOpen());
        const PrescriptionRecord::Controls k = r->controls();
        EXPECT_EQ(k.saveVisible, c.save);
        EXPECT_EQ(k.submitVisible, c.submit);
        EXPECT_EQ(k.submitCaption, c.caption);
        EXPECT_EQ(k.editorsEnabled, c.save);
        const int before = r->lines().rowCount();
        // In a locked state the row set itself refuses changes: appendLine returns -1 and
        // removeRow has no effect, so hiding the buttons is not the sole guard.
        if (!c.save) {
            EXPECT_EQ(r->appendLine(), -1);
            r->lines().removeRow(0);
            EXPECT_EQ(r->lines().rowCount(), before);
        }
    }
}

// Submitting runs the stricter check that includes the dispenser. If a check fails or the operator
// answers No, nothing is stored, not even as a draft. After Yes the header is written and its
// state becomes 2.
TEST_P(PrescriptionTest, RemoteSubmitSavesFirstAndOnlyThenSetsTheState)
{
    setIni("SFLX", "0");
    auto r = record();
    const QString number = r->numberText();
    fillRequired(*r);
    r->header().setValue(0, "TPRY", QString());
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(r->submit());
    EXPECT_EQ(prompter().last(), "请先填写[调配人员]！");
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB").toInt(), 0);

    r->header().setValue(0, "TPRY", "赵调配");
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(r->submit());
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB").toInt(), 0);

    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(r->submit());
    EXPECT_EQ(prompter().last(), "提交成功！");
    EXPECT_EQ(db().scalar("select SFZT from CFD_ZB where ID=?", {number}).toString(), "2");
}

// A passed prescription gets SH set to T and the pharmacist's national code. The returned
// veterinary one keeps SH at F and an empty code, though the pharmacist's name and the review time
// are written for both.
TEST_P(PrescriptionTest, TheReviewIsWrittenWithThePharmacistAndTheServerTime)
{
    storePrescription("CF1", "3");
    storePrescription("CF2", "1");
    struct Case {
        QString id, state;
        bool veterinary;
        QString sh, gjbm;
    } cases[] = {{"CF1", "4", false, "T", "GJ9"}, {"CF2", "5", true, "F", ""}};
    for (const Case &c : cases) {
        auto r = record(c.id, {}, 1, c.veterinary);
        // Sixty characters, to show that the comment is cut to 50 before it is stored.
        const QString comment = QString(60, QChar(u'批'));
        ASSERT_TRUE(r->writeReview({c.state, comment, "药师甲", "GJ9"}));
        const Db::Row row = db().first("select * from CFD_ZB where ID=?", {c.id});
        EXPECT_EQ(row.text("SFZT"), c.state);
        EXPECT_EQ(row.text("PZ").size(), 50);
        EXPECT_EQ(row.text("SFYS"), "药师甲");
        EXPECT_EQ(row.text("GJBM"), c.gjbm);
        EXPECT_EQ(row.text("SH"), c.sh);
        EXPECT_TRUE(row.dateTime("SFRQ").isValid());
    }
    // IsReviewed is true for the passed prescription, and false both for a returned one and for a
    // number that does not exist.
    EXPECT_TRUE(Prescription::IsReviewed(db(), "CF1"));
    EXPECT_FALSE(Prescription::IsReviewed(db(), "CF2"));
    EXPECT_FALSE(Prescription::IsReviewed(db(), "NONE"));
}

// The rights are quoted codes in a comma list: CFD1 lets the operator see prescriptions, CFD2 lets
// him add them, and SEE_ALL_DJ opens those of other makers. A refusal for the maker or for adding
// clears the number, while a missing CFD1 leaves it standing.
TEST_P(PrescriptionTest, RightsDecideWhatTheNumberOpens)
{
    storePrescription("CF1", "1", "别人");
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.Name = "张三";
    struct Case {
        QString qxDj, qxQt, number;
        bool opened;
        QString numberAfter;
    } cases[] = {
        {"'CFD1','CFD2'", "", "CF1", false, ""},          // another maker's, without SEE_ALL_DJ
        {"'CFD1'", "'SEE_ALL_DJ'", "CF1", true, "CF1"},
        {"'CFD1'", "", "NEW1", false, ""},                // a new number without Add
        {"'CFD1','CFD2'", "", "NEW1", true, "NEW1"},
        {"'CFD2'", "'SEE_ALL_DJ'", "CF1", false, "CF1"},  // without See nothing opens
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.qxDj + c.number).toStdString());
        s.QX_DJ = c.qxDj;
        s.QX_QT = c.qxQt;
        // Built directly rather than through record(), because the result of openNumber is what is
        // tested. NEW1 is never saved, so it counts as a new number in both of its cases.
        PrescriptionRecord r(db(), nullptr, {}, 0, false);
        r.setNumberText(c.number);
        EXPECT_EQ(r.openNumber(), c.opened);
        EXPECT_EQ(r.numberText(), c.numberAfter);
        EXPECT_FALSE(r.mayChangeDate());
        if (c.opened) {
            EXPECT_FALSE(r.controls().dateEnabled);
        }
    }
}

TEST_P(PrescriptionTest, IncompatibleDrugsWarnWithoutStoppingTheEntry)
{
    db().exec("insert into GG_PWJJ(YPBM,JPBM,JJJB) values('Y1','Y2','禁用')");
    RowSetModel pairs;
    Prescription::LoadIncompatibilities(db(), pairs);
    // One stored row becomes two, one for each direction, so the warning does not depend on which
    // of the two drugs is entered first.
    ASSERT_EQ(pairs.rowCount(), 2);
    db().exec("insert into BM_YP(BM,MC,QY_FLAG,CB_FLAG) values('Y1','甲药','T','Y')");
    db().exec("insert into BM_YP(BM,MC,QY_FLAG,CB_FLAG) values('Y2','乙药','T','Y')");
    db().exec("insert into BM_YP(BM,MC,QY_FLAG,CB_FLAG) values('Y3','丙药','T','Y')");
    // These drugs have no stock rows, so drugMatches would leave them out without this setting.
    env->dm().GlobalSettings.ALLOW_FKC = true;
    for (const bool empty : {false, true}) {
        // Declared before the record that is given its address, so it is destroyed after it.
        RowSetModel none;
        auto r = record({}, {}, 0, false, empty ? &none : &pairs);
        RowSetModel drugs;
        drugs.load(r->drugMatches("Y2"));
        r->enterDrug(0, drugs, 0);
        prompter().clear();
        drugs.load(r->drugMatches("Y3"));
        r->enterDrug(r->appendLine(), drugs, 0);
        // Y3 is in no pair, so entering it next to Y2 raises no warning.
        EXPECT_TRUE(prompter().empty());
        drugs.load(r->drugMatches("Y1"));
        const int row = r->appendLine();
        r->enterDrug(row, drugs, 0);
        // The warning only informs: Y1 is still written to the line and that line becomes the
        // current one. The message names the drug already on the prescription, Y2, with the stored
        // degree.
        EXPECT_EQ(r->lines().value(row, "YPMC").toString(), "甲药");
        EXPECT_EQ(r->lines().currentRow(), row);
        if (empty)
            EXPECT_TRUE(prompter().empty());
        else
            EXPECT_EQ(prompter().last(), "该药品与以下药品有配伍禁忌，请注意！\rY2 | 乙药 | 禁用");
    }
}

// Y1 has no stock and CB_FLAG Y, so it depends on ALLOW_FKC. Y2 has CB_FLAG N and is offered with
// 0 either way, and Y3 has 5 in stock. Y4 is switched off by QY_FLAG F and is not found even by
// its own code.
TEST_P(PrescriptionTest, DrugsWithoutStockAreOfferedOnlyWhenAllowed)
{
    db().exec("insert into BM_YP(BM,MC,JP,QY_FLAG,CB_FLAG,LB,YFYL) values('Y1','甲药','JY','T','Y','1','一日三次')");
    db().exec("insert into BM_YP(BM,MC,JP,QY_FLAG,CB_FLAG,LB) values('Y2','甲药片','JYP','T','N','1')");
    db().exec("insert into BM_YP(BM,MC,JP,QY_FLAG,CB_FLAG,LB) values('Y3','甲药丸','JYW','T','Y','1')");
    db().exec("insert into BM_YP(BM,MC,JP,QY_FLAG,CB_FLAG,LB) values('Y4','甲药膏','JYG','F','Y','1')");
    db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KYSL) values('01','0101','Y3','B1',5)");
    auto r = record();
    // The stock is looked up for the record's department, so this comes before the searches; the
    // stock row for Y3 belongs to 01.
    r->setDepartment("01", "总部");
    const auto codes = [&r](const QString &text) {
        QStringList out;
        for (const Db::Row &row : r->drugMatches(text))
            out << row.text("BM") + "=" + QString::number(row.number("SL"));
        return out.join(',');
    };
    env->dm().GlobalSettings.ALLOW_FKC = false;
    EXPECT_EQ(codes("JY"), "Y2=0,Y3=5");
    env->dm().GlobalSettings.ALLOW_FKC = true;
    // The search ignores case: jy finds the same short codes as JY.
    EXPECT_EQ(codes("jy"), "Y1=0,Y2=0,Y3=5");
    EXPECT_EQ(codes("Y4"), "");
    EXPECT_DOUBLE_EQ(r->availableStock("Y3"), 5);
    EXPECT_EQ(r->stockText("Y1"), "");

    // The veterinary line takes the usage and a quantity of 1.
    auto v = record({}, {}, 0, true);
    RowSetModel drugs;
    drugs.load(v->drugMatches("Y1"));
    v->enterDrug(0, drugs, 0);
    EXPECT_EQ(v->lines().value(0, "YFYL").toString(), "一日三次");
    EXPECT_DOUBLE_EQ(v->lines().value(0, "ZL").toDouble(), 1);
}

// Pictures live in the header's PIC columns and reach the table with save. Clearing one and saving
// again stores null, not an empty value.
TEST_P(PrescriptionTest, PicturesAreStoredWithTheHeaderAndStampedOnceReviewed)
{
    auto r = record();
    fillRequired(*r);
    const QByteArray picture = vmtest::Jpeg(60, 40);
    r->setPicture(2, picture);
    EXPECT_TRUE(r->canBrowse(2));
    EXPECT_TRUE(r->canDelete(2));
    EXPECT_FALSE(r->canBrowse(1));
    EXPECT_FALSE(r->showsReviewedStamp());
    ASSERT_TRUE(r->save(0));
    EXPECT_EQ(db().scalar("select PIC2 from CFD_ZB where ID=?", {r->numberText()}).toByteArray(), picture);

    // The stamp follows the SH flag, not the state: this record is still in state 1, which is why
    // its picture can be cleared and saved below. A veterinary record shows no stamp even with SH
    // at T.
    r->header().setValue(0, "SH", "T");
    EXPECT_TRUE(r->showsReviewedStamp());
    r->clearPicture(2);
    EXPECT_FALSE(r->canBrowse(2));
    ASSERT_TRUE(r->save(0));
    EXPECT_TRUE(db().scalar("select PIC2 from CFD_ZB where ID=?", {r->numberText()}).isNull());

    // A passed prescription keeps its pictures: nothing can be put in or taken out.
    storePrescription("CF9", "4", "管理员", "T");
    auto fixed = record("CF9");
    // In state 4 the call is ignored without an error, so slot 1 stays empty.
    fixed->setPicture(1, picture);
    EXPECT_FALSE(fixed->canBrowse(1));
    auto animal = record("CF9", {}, 0, true);
    EXPECT_FALSE(animal->showsReviewedStamp());
}

// CF7 is not stored anywhere: setDefault writes just the number to the settings, and clearDefault
// empties it again.
TEST_P(PrescriptionTest, TheDefaultPrescriptionIsASetting)
{
    auto r = record("CF7");
    r->setDefault();
    EXPECT_EQ(env->dm().DefaultIni->ReadString("CFD", "DefaultID"), "CF7");
    r->clearDefault();
    EXPECT_EQ(env->dm().DefaultIni->ReadString("CFD", "DefaultID"), "");
}

// Values set by the program count as unsaved changes too. Answering No keeps the form open; after
// a save it closes without a question.
TEST_P(PrescriptionTest, ClosingAsksOnlyForUnsavedChangesOfAnEditableRecord)
{
    auto r = record();
    fillRequired(*r);
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(r->closeQuery());
    EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");
    ASSERT_TRUE(r->save(0));
    prompter().clear();
    EXPECT_TRUE(r->closeQuery());
    EXPECT_TRUE(prompter().empty());
}

// The checks run from the name to the employee in this department, the post, the title and last
// the password. So 钱药师 with the right password is still refused for 中药处方, and 周药师 does not exist
// for 01 because he belongs to 02.
TEST_P(PrescriptionTest, OnSiteReviewProvesThePharmacist)
{
    employee("Y01", "钱药师", "处方审核岗", "执业药师", "abc");
    employee("Y02", "孙药师", "处方审核岗,处方调配岗", "执业中药师", "xyz");
    employee("Y03", "李店员", "营业员", "", "abc");
    employee("Y04", "周药师", "处方审核岗", "", "abc", "02");
    // A post field may hold several posts separated by commas, so 孙药师 is found by one of his two.
    EXPECT_EQ(PrescriptionReview::OnSitePharmacists(db(), "01").join(','), "钱药师,孙药师");
    struct Case {
        QString name, password, type;
        bool ok;
        QString message, focus;
    } cases[] = {
        {"", "abc", "西药处方", false, "请先填写[审方药师]！", "name"},
        {"周药师", "abc", "西药处方", false, "该审方药师在[基础资料->员工资料]中不存在！", "name"},
        {"李店员", "abc", "西药处方", false, "您在[基础资料->员工资料]中的[岗位]不是[处方审核岗]，不能审方！", "name"},
        {"钱药师", "abc", "中药处方", false, "您在[基础资料->员工资料]中的[职称]是[执业药师]，不能审核中药处方！", "name"},
        {"钱药师", "abd", "西药处方", false, "密码错,请重新填写！", "password"},
        {"钱药师", "abc", "西药处方", true, "", ""},
        {"孙药师", "xyz", "中药处方", true, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.name + c.password + c.type).toStdString());
        prompter().clear();
        PrescriptionReviewResult result;
        QString focus;
        // The false before the comment means the prescription is returned, so a successful proof
        // gives state 5. With true it gives 4, as in the fingerprint calls below.
        const bool ok = PrescriptionReview::OnSite(db(), Prescription::VerifyMode::Password, "01", c.type, c.name,
                                                   c.password, false, "退回原因", result, &focus, nullptr);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(focus, c.focus);
        if (c.ok) {
            EXPECT_TRUE(prompter().empty());
            EXPECT_EQ(result.state, "5");
            EXPECT_EQ(result.pharmacist, c.name);
            EXPECT_EQ(result.comment, "退回原因");
            EXPECT_EQ(result.nationalCode, c.name == "钱药师" ? "GJY01" : "GJY02");
        } else {
            EXPECT_EQ(prompter().last(), c.message);
        }
    }
    // Fingerprint mode: the employee's own template goes to the reader.
    db().exec("update BM_YG set Fingerprint='TPL-OF-Y01-XXXX' where BM='Y01'");
    QString seen;
    PrescriptionReviewResult result;
    // In this mode the password stays empty and the callback decides: it receives the template
    // stored for the chosen employee, and its false makes the review fail.
    EXPECT_FALSE(PrescriptionReview::OnSite(db(), Prescription::VerifyMode::Fingerprint, "01", "西药处方", "钱药师", "",
                                            true, "", result, nullptr, [&seen](const QString &t) {
                                                seen = t;
                                                return false;
                                            }));
    EXPECT_EQ(seen, "TPL-OF-Y01-XXXX");
    EXPECT_TRUE(PrescriptionReview::OnSite(db(), Prescription::VerifyMode::Fingerprint, "01", "西药处方", "钱药师", "",
                                           true, "", result, nullptr, [](const QString &) { return true; }));
    EXPECT_EQ(result.state, "4");
}

// The pharmacist is the logged-in operator, found by SessionOperator.Code. Password mode asks for
// nothing more here, while fingerprint mode still compares the operator's stored template, and a
// mismatch refuses the review.
TEST_P(PrescriptionTest, RemoteReviewReportsTheOperatorsNationalCode)
{
    employee("Y01", "钱药师", "处方审核岗", "执业药师", "abc");
    db().exec("update BM_YG set Fingerprint='TPL-OF-Y01-XXXX' where BM='Y01'");
    env->dm().SessionOperator.Code = "Y01";
    PrescriptionReviewResult result;
    ASSERT_TRUE(PrescriptionReview::Remote(db(), Prescription::VerifyMode::Password, true, "同意", result, nullptr));
    EXPECT_EQ(result.state, "4");
    EXPECT_EQ(result.nationalCode, "GJY01");
    EXPECT_EQ(result.comment, "同意");
    EXPECT_FALSE(PrescriptionReview::Remote(db(), Prescription::VerifyMode::Fingerprint, true, "", result,
                                            [](const QString &t) { return t == "OTHER"; }));
}

// The lists are drawn from the department's employees by post. A list with a single name is filled
// into the header at once, as with 吴医生; with two dispensers the choice is left open and TPRY stays
// empty.
TEST_P(PrescriptionTest, TheDepartmentFillsTheDoctorAndDispenserLists)
{
    db().exec("insert into BM_YG(BM,MC,BMBM,GW) values('E1','吴医生','01','处方开据岗')");
    db().exec("insert into BM_YG(BM,MC,BMBM,GW) values('E2','郑调配','01','处方调配岗')");
    db().exec("insert into BM_YG(BM,MC,BMBM,GW) values('E3','冯调配','01','处方调配岗')");
    db().exec("delete from BM_CF where BM in ('CF','TP')");
    auto r = record();
    // The leading spaces are trimmed before the name reaches the header.
    r->setDepartment("01", "    总部");
    EXPECT_EQ(r->header().value(0, "BMMC").toString(), "总部");
    EXPECT_EQ(r->doctors().join(','), "吴医生");
    EXPECT_EQ(r->dispensers().join(','), "郑调配,冯调配");
    EXPECT_EQ(r->header().value(0, "CFYS").toString(), "吴医生");
    EXPECT_TRUE(r->header().value(0, "TPRY").toString().isEmpty());
    // These are the four frequencies the quantity formula knows, standing for 1, 2, 3 and 4 times
    // a day.
    EXPECT_EQ(Prescription::CodeList(db(), "PL").join(','), "qd,bid,tid,qid");
}

TEST_P(PrescriptionTest, TheStarterTemplatePrintsHeaderLinesAndPictures)
{
    auto r = record();
    fillRequired(*r);
    addLine(*r, "Y1", 3);
    r->lines().setValue(0, "YPMC", "甲药");
    r->setPicture(1, vmtest::Jpeg(60, 40));
    // Starts as true so that the false expected below must have been written by printDocument.
    bool preview = true;
    const std::optional<Report::Document> doc = r->printDocument(&preview);
    ASSERT_TRUE(doc.has_value());
    EXPECT_FALSE(preview);
    // Nothing here calls save: printing an unsaved prescription stores it first.
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB where ID=?", {r->numberText()}).toInt(), 1);
    QStringList texts;
    for (const Report::Page &page : doc->pages)
        texts << page.texts();
    // The separator keeps a search from matching across two texts, so 姓名：李四 has to be printed as
    // one piece.
    const QString all = texts.join('|');
    EXPECT_TRUE(all.contains("处方单")) << all.toStdString();
    EXPECT_TRUE(all.contains("甲药"));
    EXPECT_TRUE(all.contains("姓名：李四"));
}

// Parameterised tests do not run until they are instantiated, so the TEST_P cases above depend on
// this line.
VM_INSTANTIATE_DB_TEST(PrescriptionTest);

} // namespace
