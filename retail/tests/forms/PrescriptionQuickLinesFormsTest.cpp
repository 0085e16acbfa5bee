// The prescription form's quick lines offscreen: the template bar follows the editable state
// and the diagnosis, choosing a template fills the lines, 复诊 opens the repeat under a new
// number, and the veterinary form has none of it.
#include "Prescription.h"
#include "forms/PrescriptionQuickLinesPanel.h"
#include "forms/XS_CF_AddForm.h"

#include "DataModule.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs the form on SQLite alone, with a new environment for each test. The seed holds one template
// and one passed prescription that share diagnosis J01, so the same template must turn up both
// when the diagnosis is set by hand and when it comes over with a repeat.
class PrescriptionQuickLinesFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true);
        auto &op = env->dm().SessionOperator;
        op.Department = "01";
        op.Code = "D01";
        // The template matches on both diagnosis J01 and doctor D01, the signed-in operator's
        // code.
        db().exec("insert into CF_MBZB(ID,MC,JBBM,YSBM) values('T1','感冒一号','J01','D01')");
        db().exec("insert into CF_MBMX(ID,XH,YPBM,YPMC,ZL) values('T1',1,'Y1','甲药',5),('T1',2,'Y2','乙药',1)");
        // SFZT 4 with SH T makes P1 a passed prescription, which opens read-only.
        db().exec("insert into CFD_ZB(ID,BM,XM,XB,DH,CFLY,CFLX,CFYS,TPRY,JBBM,ZDJG,SFZT,ZDR,BMBM,SH,YY,YJ,RQ) values"
                  "('P1','K01','李四','男','1','门诊','西药处方','王医生','赵调配','J01','感冒','4','管理员','01','T','F','F',?)",
                  {QDateTime(QDate(2024, 6, 1), QTime(9, 0))});
        db().exec("insert into CFD_MX(ID,NB,YPBM,YPMC,ZL) values('P1',1,'Y1','甲药',2)");
    }
    // The forms are locals of the test bodies, so they are already destroyed when the environment
    // they use goes.
    void TearDown() override { env.reset(); }
    Db::Connection &db() { return env->db(); }
    std::unique_ptr<vmtest::TestEnv> env;
};

TEST_F(PrescriptionQuickLinesFormsTest, TemplatesFollowTheDiagnosisAndFillTheLines)
{
    TFormXS_CF_Add form(nullptr, nullptr, QString(), QString(), 0);
    // isVisible() is true only when the parents are shown too, so the button checks need the form
    // on screen first.
    form.show();
    PrescriptionQuickLinesPanel *quick = form.quickLines();
    ASSERT_NE(quick, nullptr);
    EXPECT_TRUE(quick->btSaveMB->isVisible());
    EXPECT_EQ(quick->DBLookupComboboxEh_MB->count(), 0); // no diagnosis yet
    form.record().setDiagnosis("J01", "感冒");
    // setDiagnosis() changes the record; the panel is then told, and its template list goes from 0
    // entries to 1.
    quick->diagnosisChanged();
    ASSERT_EQ(quick->DBLookupComboboxEh_MB->count(), 1);
    quick->DBLookupComboboxEh_MB->setCurrentIndex(0);
    // A combo box does not emit activated() for an index set from code, so the handler is called
    // directly.
    quick->templateChosen();
    ASSERT_EQ(form.record().lines().rowCount(), 2);
    // Rows count from 0, so row 1 is the template's second line, Y2.
    EXPECT_EQ(form.record().lines().value(1, "YPBM").toString(), "Y2");
}

TEST_F(PrescriptionQuickLinesFormsTest, AFollowUpOfAPassedPrescriptionOpensANewOne)
{
    TFormXS_CF_Add form(nullptr, nullptr, QString(), "P1", 0);
    form.show();
    PrescriptionQuickLinesPanel *quick = form.quickLines();
    ASSERT_NE(quick, nullptr);
    EXPECT_FALSE(quick->btSaveMB->isVisible()); // a passed prescription is not editable
    quick->btFZ->click();
    // The number box and the record's header must move to the new number together; a mismatch
    // would show one prescription and save another.
    const QString number = form.findChild<QLineEdit *>("Edit_ID")->text();
    EXPECT_NE(number, "P1");
    EXPECT_EQ(form.record().header().value(0, "ID").toString(), number);
    EXPECT_EQ(form.record().header().value(0, "XM").toString(), "李四");
    // P1 has one line, and the repeat carries it over.
    EXPECT_EQ(form.record().lines().rowCount(), 1);
    EXPECT_TRUE(quick->btSaveMB->isVisible());
    EXPECT_EQ(quick->DBLookupComboboxEh_MB->count(), 1); // the repeated diagnosis's templates
}

TEST_F(PrescriptionQuickLinesFormsTest, TheVeterinaryFormHasNone)
{
    TFormXS_CF_Add_SY form(nullptr, nullptr, QString(), QString(), 0);
    EXPECT_EQ(form.quickLines(), nullptr);
    // findChild() also finds hidden widgets, so null means the button was never created.
    EXPECT_EQ(form.findChild<QPushButton *>("btFZ"), nullptr);
}

} // namespace
