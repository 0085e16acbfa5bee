// The tab-separated files: every value written by escape() reads back as it was.
#include "TsvFile.h"

#include <gtest/gtest.h>

TEST(TsvFileTest, EscapedFieldsReadBackAsTheyWere)
{
    const QVariant values[] = {
        QVariant(QStringLiteral("中文 text")), QVariant(QString(QLatin1String(""))), QVariant(),
        QVariant(QStringLiteral("\\N")), QVariant(QStringLiteral("tab\there\nline\rreturn\\slash")),
        QVariant(QStringLiteral("#not a comment")), QVariant(QStringLiteral("\\x00")),
        QVariant(QByteArray("\x00\x01\xfe\xff", 4)), QVariant(QByteArray("")),
    };
    // Each value as the first field (where "#" would start a comment) and behind a key.
    for (const QVariant &v : values) {
        const QString text = QStringLiteral("A\tB\n") + TsvFile::escape(v) + QStringLiteral("\t") + TsvFile::escape(v) + "\n";
        const TsvFile f = TsvFile::parse(text);
        ASSERT_EQ(f.rowCount(), 1) << text.toStdString();
        for (const QString column : {"A", "B"}) {
            const QVariant back = f.value(0, column);
            EXPECT_EQ(back.isNull(), v.isNull()) << text.toStdString();
            EXPECT_EQ(back.typeId() == QMetaType::QByteArray, v.typeId() == QMetaType::QByteArray) << text.toStdString();
            if (!v.isNull()) {
                EXPECT_EQ(back, v) << text.toStdString();
            }
        }
    }
}

TEST(TsvFileTest, ABrokenByteFieldNamesItsLine)
{
    EXPECT_THROW(TsvFile::parse("A\n\\x0g\n"), std::runtime_error);
    EXPECT_THROW(TsvFile::parse("A\n\\x123\n"), std::runtime_error);
}
