// Classifying what was typed or scanned into a bill's barcode box.
#include "BarcodeBoxEntry.h"

#include <gtest/gtest.h>

#include <QSqlField>
#include <QSqlRecord>

TEST(BarcodeBox, PricesAndQuantities)
{
    EXPECT_TRUE(DMForm::IsPriceEntry("12.5"));
    EXPECT_TRUE(DMForm::IsPriceEntry("123456789.12")); // 12 characters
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
    EXPECT_TRUE(DMForm::IsTraceCode("8" + QString(19, 'x')));
    EXPECT_FALSE(DMForm::IsTraceCode("8" + QString(18, '0')));
    EXPECT_TRUE(DMForm::IsTraceCode("1" + QString(15, '2')));
    EXPECT_FALSE(DMForm::IsTraceCode("2" + QString(19, '0')));
    EXPECT_FALSE(DMForm::IsTraceCode("1" + QString(19, '0')));

    EXPECT_TRUE(DMForm::IsCompositeCode("6901234567890-AB"));
    EXPECT_TRUE(DMForm::IsCompositeCode(QStringLiteral("6901234567890，12")));
    EXPECT_FALSE(DMForm::IsCompositeCode("690123456789-AB"));
    EXPECT_FALSE(DMForm::IsCompositeCode("6901234567890123"));
}

TEST(BarcodeBox, CodeFromAWebAddress)
{
    EXPECT_EQ(DMForm::ExtractCodeFromUrl("a=1&b=CODE"), "CODE");
    EXPECT_EQ(DMForm::ExtractCodeFromUrl("http://x.cn/t?B2401"), "B2401");
    EXPECT_EQ(DMForm::ExtractCodeFromUrl("http://x.cn/p/B2401"), "B2401");
    EXPECT_EQ(DMForm::ExtractCodeFromUrl("B2401"), "B2401");
}

TEST(BarcodeBox, PaymentShortCodesIgnoreCase)
{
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
    EXPECT_EQ(row, 1);
}
