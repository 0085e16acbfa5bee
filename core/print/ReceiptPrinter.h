#pragma once
// Receipts on small till printers: the lines of a receipt template with their placeholders
// replaced by the bill's values, padded to printer columns counted in GBK bytes, and sent with
// the printer's control bytes to the template's port.

#include "IniFile.h"
#include "RowSet.h"

#include <QString>

#include <stdexcept>

namespace DMForm {

/// A placeholder width that is not a whole number or too wide; it ends the print.
class ReceiptError : public std::runtime_error {
public:
    explicit ReceiptError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The line with every placeholder (between SeparatorL and SeparatorR of the settings, a name and
/// optionally a comma and a width) replaced by its value from the header, the current detail row
/// or the database. A value is not searched again, so separators inside it print as they are; an
/// opener without a closer leaves the rest of the line unchanged; an unknown name prints as the
/// bare name. Throws ReceiptError for a width that is not a whole number or wider than 1000,
/// Db::Error when a look-up fails.
QString ExpandReceiptLine(const RowSet &header, const RowSet &detail, const QString &line);

/// Prints the receipt once: Chinese mode on, KH_BT + 1 empty lines, the title lines, the data
/// lines for every detail row, the footer lines, KH_BW + 1 empty lines, the paper cut when
/// QZ_Auto, Chinese mode off. Lines end with CR LF. The detail is left on its first row. A port
/// that cannot be opened, or an error while expanding or writing, is shown as "打印失败！原因："
/// and its reason; the port is closed in every case. Returns true when the receipt went out.
bool PrintReceipt(const RowSet &header, RowSet &detail, const IniFile &tpl);

/// A bill printed through its receipt template file: the file opened as a template and the
/// receipt printed `copies` times (at least once); false, after the failure was shown, when a
/// copy did not go out (the later copies are not tried).
bool PrintReceiptCopies(const QString &templateFile, const RowSet &header, RowSet &detail, int copies);

} // namespace DMForm
