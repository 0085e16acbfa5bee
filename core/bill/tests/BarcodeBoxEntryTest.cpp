// Classifying what was typed or scanned into a bill's barcode box.
#include "BarcodeBoxEntry.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QSqlField>
#include <QSqlRecord>

// A price needs exactly one point and at most 12 characters, the point included; a quantity needs
// a leading "+" and may have 12 digits after it, so 13 characters in all.
TEST(BarcodeBox, PricesAndQuantities)
{
    EXPECT_TRUE(DMForm::IsPriceEntry("12.5"));
    EXPECT_TRUE(DMForm::IsPriceEntry("123456789.12")); // 12 characters
    // 13 characters, one too many; the next two fail for having no point and for having two.
    EXPECT_FALSE(DMForm::IsPriceEntry("1234567890.12"));
    EXPECT_FALSE(DMForm::IsPriceEntry("125"));
    EXPECT_FALSE(DMForm::IsPriceEntry("1.2.5"));

    EXPECT_TRUE(DMForm::IsQuantityEntry("+3"));
    EXPECT_TRUE(DMForm::IsQuantityEntry("+1.5"));
    EXPECT_TRUE(DMForm::IsQuantityEntry("+123456789012"));
    EXPECT_FALSE(DMForm::IsQuantityEntry("+1234567890123"));
    EXPECT_FALSE(DMForm::IsQuantityEntry("+"));
    EXPECT_FALSE(DMForm::IsQuantityEntry("3"));
    EXPECT_FALSE(DMForm::IsQuantityEntry("+a"));
}

TEST(BarcodeBox, SupervisionAndCompositeCodes)
{
    // A leading 8 needs 20 characters, which need not be digits; 19 are refused below. A leading 1
    // passes with 16 characters but not with 20, and a leading 2 does not pass with 20.
    EXPECT_TRUE(DMForm::IsTraceCode("8" + QString(19, 'x')));
    EXPECT_FALSE(DMForm::IsTraceCode("8" + QString(18, '0')));
    EXPECT_TRUE(DMForm::IsTraceCode("1" + QString(15, '2')));
    EXPECT_FALSE(DMForm::IsTraceCode("2" + QString(19, '0')));
    EXPECT_FALSE(DMForm::IsTraceCode("1" + QString(19, '0')));

    // 13 characters, a separator, then the rest. The full-width comma counts as a separator as
    // well; 12 characters before the separator, or no separator at all, are refused.
    EXPECT_TRUE(DMForm::IsCompositeCode("6901234567890-AB"));
    EXPECT_TRUE(DMForm::IsCompositeCode(QStringLiteral("6901234567890，12")));
    EXPECT_FALSE(DMForm::IsCompositeCode("690123456789-AB"));
    EXPECT_FALSE(DMForm::IsCompositeCode("6901234567890123"));
}

TEST(BarcodeBox, CodeFromAWebAddress)
{
    // The code is what follows the last "=", "?" or "/", and a text without any of them comes back
    // unchanged.
    EXPECT_EQ(DMForm::ExtractCodeFromUrl("a=1&b=CODE"), "CODE");
    EXPECT_EQ(DMForm::ExtractCodeFromUrl("http://x.cn/t?B2401"), "B2401");
    EXPECT_EQ(DMForm::ExtractCodeFromUrl("http://x.cn/p/B2401"), "B2401");
    EXPECT_EQ(DMForm::ExtractCodeFromUrl("B2401"), "B2401");
}

TEST(BarcodeBox, PaymentShortCodesIgnoreCase)
{
    // The position in this list is what the check reports: "wx" matches "WX" at index 1.
    Db::Rows methods;
    for (const char *bm : {"01", "WX", "zfb"}) {
        QSqlRecord r;
        r.append(QSqlField("BM", QMetaType(QMetaType::QString)));
        r.setValue(0, QString::fromLatin1(bm));
        methods.emplace_back(r);
    }
    int row = -1;
    EXPECT_TRUE(DMForm::IsPaymentShortCode("wx", methods, row));
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(DMForm::IsPaymentShortCode("zfb", methods, row)) << "more than 2 characters";
    EXPECT_FALSE(DMForm::IsPaymentShortCode("02", methods, row));
    // A failed lookup leaves row as it was, still 1 from the match above.
    EXPECT_EQ(row, 1);
}

namespace {

class DrugEntryTest : public vmtest::DbTest {};

} // namespace

// A scanned or typed text finds through the indexes exactly the drugs the plain condition finds:
// the barcode or code itself, the text contained in the initials or the approval number, case
// ignored, "%" and "_" taken literally; a text the text index serves is narrowed through it.
TEST_P(DrugEntryTest, IndexedEntryFindsThePlainConditionsDrugs)
{
    Db::Connection &db = env->db();
    // Only the five drugs below may be found, otherwise the lists of codes would depend on what
    // the catalogue holds.
    db.exec("delete from BM_YP");
    // The rows overlap on purpose: Y004 has the code of Y001 as its barcode, and the last drug has
    // the barcode of Y001 as its code. "ABC_D" and "H12%" contain the wildcards of LIKE, and empty
    // fields test the handling of NULL.
    const std::vector<QVariantList> drugs = {
        {"Y001", "6901234567890", "GMLKL", "国药准字Z20003456"}, {"Y002", "6901234567891", "ABC_D", "H12%"},
        {"Y003", {}, "WCYQP", "国药准字H6901234"},           {"Y004", "Y001", "XYZ", {}},
        {"6901234567890", {}, "QQQ", {}},
    };
    for (const QVariantList &d : drugs)
        db.exec("insert into BM_YP(BM,TM,JP,PZWH,QY_FLAG) values(?,?,?,?,'T')", d);
    const char *const texts[] = {"6901234567890", "6901234567891", "690123", "Y001", "y001", "gml", "GmL", "kl",
                                 "Z2000",         "z2000",         "h12%",   "_d",   "c_d",  "%",   "H6901234",
                                 "nothing",       "Q"};
    // Turns a condition into the sorted codes it finds, so two conditions compare as one string
    // whatever their SQL looks like.
    const auto codes = [&](const SqlCondition &c) {
        QStringList out;
        for (const Db::Row &r : db.select("select BM from BM_YP Y where " + c.text + " order by BM", c.params))
            out << r.text("BM");
        return out.join(',');
    };
    for (const DrugEntry entry : {DrugEntry::BarcodeText, DrugEntry::Typed, DrugEntry::BarcodeDrug})
        for (const char *t : texts) {
            const QString text = QString::fromUtf8(t);
            SCOPED_TRACE(QString("%1 / %2").arg(int(entry)).arg(text).toStdString());
            const SqlCondition plain = DMForm::DrugEntryCondition(db.dialect(), entry, text, "Y.");
            EXPECT_EQ(codes(DMForm::IndexedDrugEntryCondition(db, entry, text, "Y.")), codes(plain));
        }
    // Found twice, once as a code and once as a barcode. This fixed result also guards against
    // both conditions being wrong in the same way.
    EXPECT_EQ(codes(DMForm::IndexedDrugEntryCondition(db, DrugEntry::BarcodeText, "6901234567890", "Y.")),
              "6901234567890,Y001");
    // Equal results would also come from falling back to the plain condition each time, so the SQL
    // text itself has to differ here.
    EXPECT_NE(DMForm::IndexedDrugEntryCondition(db, DrugEntry::BarcodeText, "6901234567890", "Y.").text,
              DMForm::DrugEntryCondition(db.dialect(), DrugEntry::BarcodeText, "6901234567890", "Y.").text)
        << "a scanned barcode is narrowed through the text index";
    // Limited to SQLite, since PostgreSQL text cannot hold a zero byte.
    if (db.kind() == Db::Kind::SQLite) {
        // A scanner's zero byte inside the text finds what the plain condition finds, no parse error.
        const QString noisy = QStringLiteral("8123456=") + QChar(u'\0') + QStringLiteral("7234767");
        for (const DrugEntry entry : {DrugEntry::BarcodeText, DrugEntry::Typed})
            EXPECT_EQ(codes(DMForm::IndexedDrugEntryCondition(db, entry, noisy, "Y.")),
                      codes(DMForm::DrugEntryCondition(db.dialect(), entry, noisy, "Y.")));
    }
}

VM_INSTANTIATE_DB_TEST(DrugEntryTest);
