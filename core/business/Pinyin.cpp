#include "Pinyin.h"

#include "DataModule.h"
#include "Gbk.h"
#include "TsvFile.h"
#include "Database.h"

#include <stdexcept>

namespace BLL_1 {

namespace {

// GB2312 level 1 is ordered by reading: each letter covers the codes from its start to the code
// before the next start; Z runs up to D7FE.
struct Level1Range {
    char letter;
    unsigned start;
};
constexpr Level1Range kLevel1[] = {
    {'A', 0xB0A1}, {'B', 0xB0C5}, {'C', 0xB2C1}, {'D', 0xB4EE}, {'E', 0xB6EA}, {'F', 0xB7A2},
    {'G', 0xB8C1}, {'H', 0xB9FE}, {'J', 0xBBF7}, {'K', 0xBFA6}, {'L', 0xC0AC}, {'M', 0xC2E8},
    {'N', 0xC4C3}, {'O', 0xC5B6}, {'P', 0xC5BE}, {'Q', 0xC6DA}, {'R', 0xC8BB}, {'S', 0xC8F6},
    {'T', 0xCBFA}, {'W', 0xCDDA}, {'X', 0xCEF4}, {'Y', 0xD1B9}, {'Z', 0xD4D1},
};

char level1Letter(unsigned code)
{
    char letter = 0;
    for (const Level1Range &r : kLevel1)
        if (code >= r.start)
            letter = r.letter;
    return letter;
}

bool isGbTrail(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

const PinyinLevel2Table &level2Table()
{
    static const PinyinLevel2Table table = ReadPinyinLevel2Table(QStringLiteral(":/core/data/pinyin-level2.tsv"));
    return table;
}

// The first character of GG_HZ's SZM for one character; null when there is no row, it is empty
// or there is no open account set.
QChar lookupGgHz(const QByteArray &gbChar)
{
    if (!FormDM || !FormDM->MainConnection.isOpen())
        return {};
    const QVariant szm = FormDM->MainConnection.scalar(QStringLiteral("select SZM from GG_HZ where HZ=?"),
                                                       {Gbk::decode(gbChar)});
    const QString s = szm.toString();
    return s.isEmpty() ? QChar() : s.at(0);
}

} // namespace

PinyinLevel2Table ReadPinyinLevel2Table(const QString &fileName)
{
    PinyinLevel2Table table;
    table.fill(' ');
    const TsvFile file = TsvFile::read(fileName);
    for (int row = 0; row < file.rowCount(); ++row) {
        const QString hz = file.text(row, QStringLiteral("HZ"));
        const QByteArray bytes = Gbk::encode(hz);
        const auto first = static_cast<unsigned char>(bytes.size() == 2 ? bytes.at(0) : 0);
        const auto second = static_cast<unsigned char>(bytes.size() == 2 ? bytes.at(1) : 0);
        if (first < 0xD8 || first > 0xF7 || !isGbTrail(second))
            throw std::runtime_error(
                QStringLiteral("%1: [%2] is no GB2312 level-2 character").arg(fileName, hz).toStdString());
        const QString szm = file.text(row, QStringLiteral("SZM"));
        const QChar letter = szm.isEmpty() ? QLatin1Char(' ') : szm.at(0);
        table[(first - 0xD8) * 94 + (second - 0xA1)] = letter.toLatin1() ? letter.toLatin1() : ' ';
    }
    return table;
}

QChar PinyinInitialOfGbChar(unsigned char first, unsigned char second)
{
    if (first >= 0xB0 && first <= 0xD7) {
        const unsigned code = first * 256u + second;
        if (code == 0xB2CE) // 参, read shen in 人参
            return QLatin1Char('S');
        if (isGbTrail(second))
            return QLatin1Char(level1Letter(code));
        // A GBK character on a level-1 lead byte: only a row that lies in one range has a letter.
        const char low = level1Letter(first * 256u + 0xA1);
        const char high = level1Letter(first * 256u + 0xFE);
        return low == high ? QChar(QLatin1Char(low)) : QChar();
    }
    if (first >= 0xD8 && first <= 0xF7 && isGbTrail(second))
        return QLatin1Char(level2Table()[(first - 0xD8) * 94 + (second - 0xA1)]);
    // Symbols, the GBK extensions on level-2 lead bytes, and everything above.
    const char pair[2] = {char(first), char(second)};
    return lookupGgHz(QByteArray(pair, 2));
}

QString PinyinInitials(const QString &Text)
{
    const QByteArray bytes = Gbk::encode(Text);
    const int n = bytes.size();
    QString initials;
    int i = 0;
    while (i < n - 1) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80) {
            initials += QLatin1Char(char(b));
            ++i;
        } else if (b == 0x80) {
            // The euro sign, a single byte in GBK.
            ++i;
        } else if (b < 0xA0) {
            // A GBK extension character: its initial from GG_HZ. One that GG_HZ does not know
            // contributes nothing, so that the characters after it keep their byte pairs.
            const QChar letter = lookupGgHz(bytes.mid(i, 2));
            if (!letter.isNull())
                initials += letter;
            i += 2;
        } else {
            const QChar letter = PinyinInitialOfGbChar(b, static_cast<unsigned char>(bytes.at(i + 1)));
            if (!letter.isNull())
                initials += letter;
            i += 2;
        }
    }
    if (i == n - 1)
        initials += QLatin1Char(bytes.at(i));
    return initials;
}

void RegeneratePinyinInitials(const QString &NameField, const QString &InitialsField, PinyinDataSet &DataSet)
{
    Prompter &prompter = FormDM->prompter();
    if (!prompter.askYesNo(QStringLiteral("您确信要重新生成简拼吗？")))
        return;
    Db::Connection &db = FormDM->MainConnection;
    DataSet.setBusy(true);
    try {
        for (int row = DataSet.rowCount() - 1; row >= 0; --row)
            DataSet.setText(row, InitialsField, PinyinInitials(DataSet.text(row, NameField)));
        Db::Transaction transaction(db);
        DataSet.writeChanges(db);
        transaction.commit();
        DataSet.acceptChanges();
    } catch (const Db::Error &e) {
        DataSet.setBusy(false);
        prompter.warn(QStringLiteral("生成简拼失败！原因：") + e.message());
        return;
    } catch (const std::exception &e) {
        DataSet.setBusy(false);
        prompter.warn(QStringLiteral("生成简拼失败！原因：") + QString::fromUtf8(e.what()));
        return;
    }
    DataSet.setBusy(false);
    prompter.inform(QStringLiteral("生成简拼成功！"), QStringLiteral("提示："));
}

} // namespace BLL_1
