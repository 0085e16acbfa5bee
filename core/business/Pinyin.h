#pragma once
// Pinyin initials (简拼) of names, as every code table keeps them in its `JP` column so that
// operators type gm to find 感冒 remedies. The text is taken as GBK bytes: GB2312 level 1 is
// ordered by reading, so code ranges give its initials; level 2 is ordered by radical and comes
// from a table the program carries; everything else is looked up in GG_HZ.

#include <QChar>
#include <QString>

#include <array>

namespace Db { class Connection; }

/// The rows of a code-table editor in batch-update mode, as the regeneration of initials works on
/// them. The editor's window implements it over its dataset and grid.
class PinyinDataSet {
public:
    virtual ~PinyinDataSet() = default;
    virtual int rowCount() const = 0;
    virtual QString text(int row, const QString &field) const = 0;
    /// Changes a field of a row in the dataset only; the change stays pending.
    virtual void setText(int row, const QString &field, const QString &value) = 0;
    /// Writes every pending change through `connection`, inside the caller's transaction. The
    /// changes stay pending until `acceptChanges`, so a rolled-back write can be made again.
    virtual void writeChanges(Db::Connection &connection) = 0;
    /// The written changes are in the database now.
    virtual void acceptChanges() = 0;
    /// While busy the window shows the hourglass and its grid does not repaint.
    virtual void setBusy(bool busy) = 0;
};

namespace BLL_1 {

/// The initials of a text: ASCII bytes unchanged, one upper-case letter per Chinese character
/// that has one (a blank where the level-2 table has none). Empty text gives empty initials.
QString PinyinInitials(const QString &Text);

/// The initial of one GBK character given by its two bytes; a null QChar when it has none.
/// Characters outside GB2312 level 1 and level 2 are looked up in GG_HZ on the main connection
/// (no letter without an open one).
QChar PinyinInitialOfGbChar(unsigned char first, unsigned char second);

/// Asks "您确信要重新生成简拼吗？"; on Yes sets InitialsField of every row (last to first) to the
/// initials of NameField and writes all rows in one transaction on the main connection, then
/// reports success, or the failure with its reason.
void RegeneratePinyinInitials(const QString &NameField, const QString &InitialsField, PinyinDataSet &DataSet);

/// The level-2 initials, 32 rows (first bytes 0xD8..0xF7) of 94 (second bytes 0xA1..0xFE); a
/// blank where there is none.
using PinyinLevel2Table = std::array<char, 32 * 94>;

/// Reads a level-2 table file (columns HZ and SZM, one character a line; see
/// core/business/data/pinyin-level2.tsv). Characters it does not name stay blank; throws
/// std::runtime_error when a row names a character outside level 2.
PinyinLevel2Table ReadPinyinLevel2Table(const QString &fileName);

} // namespace BLL_1
