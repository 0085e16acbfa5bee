/*
 * Turns receipt template lines into printer output. PrintReceipt opens the port, then sends title,
 * data and footer lines through ExpandReceiptLine, which cuts out each placeholder and asks
 * placeholderValue for its text. That looks first in a fixed table of plain fields and then in
 * computedValue, which reads the session, the clock or the database. The detail row set carries
 * shared state: its current row decides which line the values come from, so PrintReceipt moves it
 * before expanding the data lines. Errors from expansion, look-ups and the port all end in one
 * failure message.
 */
#include "ReceiptPrinter.h"

#include "DataModule.h"
#include "DevicePorts.h"
#include "Gbk.h"
#include "NumberEntry.h"
#include "NumberFormat.h"
#include "ReceiptTemplate.h"

#include <QDateTime>
#include <QHash>

#include <memory>

namespace DMForm {

namespace {

enum class Source { HeaderText, LineText, HeaderDate, LineDate, HeaderNumber, LineNumber };
enum class Decimals { Quantity, Price, Two };

// Holds a raw pointer to the column name, so field must point at a string literal or other text
// that lives as long as the static table.
struct Placeholder {
    Source source;
    const char *field;
    Decimals decimals = Decimals::Two;
};

// The placeholders whose value is one field of the header or the current line.
const QHash<QString, Placeholder> &fieldPlaceholders()
{
    // Built on the first call and shared afterwards. The keys are matched case-sensitively, so
    // "SL" in a template does not find "sl".
    static const QHash<QString, Placeholder> table = [] {
        QHash<QString, Placeholder> t;
        const auto add = [&t](const char *name, Source source, const char *field, Decimals d = Decimals::Two) {
            t.insert(QString::fromLatin1(name), Placeholder{source, field, d});
        };
        // Placeholder name on the left, column on the right. The two often differ: "jsfs" reads
        // JSFSMC and "zke" reads ZKJE, so renaming a placeholder breaks existing templates while
        // renaming a column does not.
        for (const auto &[name, field] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"id", "ID"}, {"jbrbm", "JBRBM"}, {"jbrmc", "JBRMC"}, {"dwbm", "DWBM"}, {"dwmc", "DWMC"},
                 {"bmmc", "BMMC"}, {"jsfs", "JSFSMC"}, {"jbr", "JBR"}, {"gbr", "GBR"}})
            add(name, Source::HeaderText, field);
        for (const auto &[name, field] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"ckmc", "CKMC"}, {"ypbm", "YPBM"}, {"ypmc", "YPMC"}, {"ypgg", "YPGG"}, {"jxmc", "JXMC"},
                 {"sccj", "SCCJ"}, {"scph", "SCPH"}, {"jldw", "JLDW"}, {"jsfs_jb", "MC"}})
            add(name, Source::LineText, field);
        add("rq", Source::HeaderDate, "RQ");
        add("yxqz", Source::LineDate, "YXQZ");
        add("sl", Source::LineNumber, "SL", Decimals::Quantity);
        add("yj", Source::LineNumber, "YJ", Decimals::Price);
        add("dj", Source::LineNumber, "DJ", Decimals::Price);
        add("dj_lsj", Source::LineNumber, "DJ_LSJ", Decimals::Price);
        for (const auto &[name, field] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"zk", "ZK"}, {"se", "SE"}, {"je", "JE"}, {"hj", "HJ"}, {"zke", "ZKJE"}, {"jsje_jb", "YE"}})
            add(name, Source::LineNumber, field);
        for (const auto &[name, field] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"zhj", "ZHJ"},   {"tje", "TJE"},     {"yjs", "YJS"},     {"xjs", "XJS"},     {"wjs", "WJS"},
                 {"zzk", "ZZK"},   {"yhe", "YHE"},     {"sk", "SK"},       {"zl", "ZL"},       {"bcjf", "BCJF"},
                 {"csje", "CSJE"}, {"kdsl", "SL1"},    {"tdsl", "SL2"},    {"czsl", "SL3"},    {"bbsk", "XJ1"},
                 {"bbtk", "XJ2"},  {"bbcz", "XJ3"},    {"yyje", "YYJE"},   {"qxje", "QXJE"},   {"bbye", "BBYE"},
                 {"yjs_jb", "YJS1"}, {"ejs_jb", "EJS1"}, {"wjs_jb", "WJS1"}, {"tje_jb", "TJE1"}, {"zzk_jb", "ZZK1"}})
            add(name, Source::HeaderNumber, field);
        return t;
    }();
    return table;
}

// Settings are read at every call, so a changed number of decimals applies from the next
// placeholder on. Decimals::Two ignores the settings.
int decimalsOf(Decimals d)
{
    const TGlobalSettings &s = FormDM->GlobalSettings;
    return d == Decimals::Quantity ? s.QuantityDecimals : d == Decimals::Price ? s.PriceDecimals : 2;
}

QString numberText(double value, int decimals) { return FormatNumber(12, decimals, false, value); }

// A stored number as the dataset writes it: up to 15 significant digits, no trailing zeros.
QString generalText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Text that is not a number comes back unchanged instead of as 0. A stored 12.50 becomes
    // "12.5".
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : value.toString();
}

// A date field as text: the date, and the time only when it is not midnight.
QString dateText(const QVariant &value)
{
    // A value that cannot be read as a date falls back to its raw text. Midnight of 5 March 2024
    // gives "2024-03-05", while half past two that afternoon gives "2024-03-05 14:30:00".
    const QDateTime dt = Db::toDateTime(value);
    if (!dt.isValid())
        return value.toString();
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant lookUp(const QString &sql, const Db::Params &params)
{
    return FormDM->MainConnection.scalar(sql, params);
}

// The column name is pasted into the statement because a bound parameter cannot stand for an
// identifier; pass only literals from the code here. The key is bound as usual.
QVariant partnerColumn(const RowSet &header, const char *column)
{
    return lookUp(QStringLiteral("select %1 from BM_WLDW where BM=?").arg(QLatin1String(column)),
                  {header.text(QStringLiteral("DWBM"))});
}

// Tries three sources from the most specific to the most general: the row matching SCPH as well,
// then the one for BMBM, CKBM and YPBM, then the one for YPBM alone. An empty HWBH counts like a
// missing row, so the search goes on; if all three are empty the placeholder prints blank.
QString shelfPosition(const RowSet &header, const RowSet &line)
{
    const QString bmbm = header.text(QStringLiteral("BMBM"));
    const QString ckbm = line.text(QStringLiteral("CKBM"));
    const QString ypbm = line.text(QStringLiteral("YPBM"));
    QString v = lookUp(QStringLiteral("select HWBH from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                       {bmbm, ckbm, ypbm, line.text(QStringLiteral("SCPH"))})
                    .toString();
    if (v.isEmpty())
        v = lookUp(QStringLiteral("select HWBH from YP_HWBH where BMBM=? and CKBM=? and YPBM=?"), {bmbm, ckbm, ypbm})
                .toString();
    if (v.isEmpty())
        v = lookUp(QStringLiteral("select HWBH from BM_YP where BM=?"), {ypbm}).toString();
    return v;
}

// The defaults let a caller return just {text} for a known, left-aligned value.
struct Value {
    QString text;
    bool number = false; // numbers are right-aligned
    bool known = true;   // an unknown name prints bare, without its width
};

// The placeholders that are not a single field.
bool computedValue(const QString &name, const RowSet &header, const RowSet &line, Value &out)
{
    // Look-ups run once per occurrence of a placeholder. In a data line that means a query for
    // every detail row.
    const TSessionOperator &session = FormDM->SessionOperator;
    const QString dwbm = header.text(QStringLiteral("DWBM"));
    if (name == QLatin1String("now"))
        out.text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else if (name == QLatin1String("jqh"))
        out.text = session.MachineName;
    else if (name == QLatin1String("czybm"))
        out.text = session.Code;
    else if (name == QLatin1String("czymc"))
        out.text = session.Name;
    else if (name == QLatin1String("pmgg"))
        out.text = line.text(QStringLiteral("YPMC")) + line.text(QStringLiteral("YPGG"));
    else if (name == QLatin1String("zk_add_tj"))
        out = {numberText(header.value(QStringLiteral("ZZK")).toDouble() + header.value(QStringLiteral("TJE")).toDouble(), 2),
               true};
    else if (name == QLatin1String("ljjf"))
        out.text = generalText(partnerColumn(header, "LJJF"));
    else if (name == QLatin1String("syjf"))
        out.text = generalText(partnerColumn(header, "SYJF"));
    else if (name == QLatin1String("qz_all"))
        out.text = generalText(partnerColumn(header, "WLYE"));
    else if (name == QLatin1String("qz_prior")) {
        // Takes WJS off the balance read now: WLYE 150 and WJS 30 print "120". Without a balance
        // the text stays empty instead of showing a negative WJS.
        const QVariant balance = partnerColumn(header, "WLYE");
        out.text = balance.isValid() ? generalText(balance.toDouble() - header.value(QStringLiteral("WJS")).toDouble())
                                     : QString();
    } else if (name == QLatin1String("dwlb"))
        out.text = lookUp(QStringLiteral("select L.MC from BM_WLDW W,BM_DWLB L where W.LB=L.BM and W.BM=?"), {dwbm})
                       .toString();
    else if (name == QLatin1String("hyjb"))
        out.text = lookUp(QStringLiteral("select J.MC from BM_WLDW W,BM_HYJB J where W.HYJB=J.BM and W.BM=?"), {dwbm})
                       .toString();
    else if (name == QLatin1String("hykh"))
        out.text = lookUp(QStringLiteral("select CARD from HY_CARD where KHBM=?"), {dwbm}).toString();
    else if (name == QLatin1String("txm"))
        out.text = lookUp(QStringLiteral("select TM from BM_YP where BM=?"), {line.text(QStringLiteral("YPBM"))}).toString();
    else if (name == QLatin1String("hwbh"))
        out.text = shelfPosition(header, line);
    else if (name == QLatin1String("kcsl"))
        out.text = generalText(lookUp(QStringLiteral("select sum(KCSL) from KC_KCDTB where BMBM=? and CKBM=? and YPBM=?"),
                                      {header.text(QStringLiteral("BMBM")), line.text(QStringLiteral("CKBM")),
                                       line.text(QStringLiteral("YPBM"))}));
    else
        return false;
    return true;
}

// The field table wins over computedValue, so a name added to both would take its value from the
// table.
Value placeholderValue(const QString &name, const RowSet &header, const RowSet &line)
{
    const auto it = fieldPlaceholders().constFind(name);
    if (it == fieldPlaceholders().cend()) {
        Value v;
        // The third member marks the name as unknown, which makes ExpandReceiptLine skip the
        // padding: "[foo,10]" prints "foo".
        if (!computedValue(name, header, line, v))
            v = {name, false, false};
        return v;
    }
    const QString field = QString::fromLatin1(it->field);
    switch (it->source) {
    // Text and date results leave number at false and are left-aligned; the two numeric sources
    // set it to true.
    case Source::HeaderText: return {header.text(field)};
    case Source::LineText: return {line.text(field)};
    case Source::HeaderDate: return {dateText(header.value(field))};
    case Source::LineDate: return {dateText(line.value(field))};
    case Source::HeaderNumber: return {numberText(header.value(field).toDouble(), decimalsOf(it->decimals)), true};
    // Leaves the switch for the return below, which also gives the function a value on every path.
    case Source::LineNumber: break;
    }
    return {numberText(line.value(field).toDouble(), decimalsOf(it->decimals)), true};
}

// Guarantees a separator that is not empty. ExpandReceiptLine depends on this, because an empty
// opener would match at every position.
QString separator(const QString &configured, const char *fallback)
{
    return configured.isEmpty() ? QString::fromLatin1(fallback) : configured;
}

} // namespace

QString ExpandReceiptLine(const RowSet &header, const RowSet &detail, const QString &line)
{
    constexpr int kMaxWidth = 1000;
    const QString opener = separator(FormDM->GlobalSettings.SeparatorL, "[");
    const QString closer = separator(FormDM->GlobalSettings.SeparatorR, "]");
    QString result = line;
    // Where the next search starts. Each pass removes one opener and one closer and moves from
    // behind the inserted value, so the loop ends even when a value contains separators.
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = result.indexOf(opener, from);
        if (open < 0)
            break;
        const qsizetype innerStart = open + opener.size();
        const qsizetype close = result.indexOf(closer, innerStart);
        if (close < 0)
            break;
        // Traced with "[ypmc,10]" at the start of a line: open is 0, innerStart 1 and close 8, so
        // inner is "ypmc,10". The comma at 4 splits it into name "ypmc" and width 10, and the nine
        // characters from open are replaced.
        const QString inner = result.mid(innerStart, close - innerStart).trimmed();
        QString name = inner;
        int width = 0;
        const qsizetype comma = inner.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            name = inner.left(comma).trimmed();
            const QString widthText = inner.mid(comma + 1).trimmed();
            // The width is checked before the name is looked up, so a bad width ends the print
            // even for an unknown name. An empty width after a comma is checked too, unlike a
            // missing comma, which leaves the width at 0.
            if (!TryTextToInt(widthText, width))
                throw ReceiptError(QStringLiteral("'%1' is not a valid integer value").arg(widthText));
            // No till roll is wider; a template's stray digits must not make a line of gigabytes.
            if (width > kMaxWidth)
                throw ReceiptError(QStringLiteral("'%1' is wider than a receipt line (at most %2)").arg(widthText).arg(kMaxWidth));
        }
        const Value v = placeholderValue(name, header, detail);
        const QString text =
            v.known ? PadText(v.text, width, v.number ? QStringLiteral("R") : QStringLiteral("L")) : v.text;
        result.replace(open, close + closer.size() - open, text);
        from = open + text.size();
    }
    return result;
}

bool PrintReceipt(const RowSet &header, RowSet &detail, const IniFile &tpl)
{
    const QString kPublic = QStringLiteral("Public");
    Prompter &prompter = FormDM->prompter();
    const QString port = ReceiptTemplate::Value(tpl, kPublic, QStringLiteral("XPPort"), QStringLiteral("LPT1"));
    // This exact text in XPPort selects the printer queue named by XPPrinter. Anything else is
    // passed on as a port name.
    const bool printerQueue = port == QStringLiteral("驱动");
    const QString driverMissing = QStringLiteral("没有正确安装打印机驱动程序！");
    const auto fail = [&prompter](const QString &reason) { prompter.error(QStringLiteral("打印失败！原因：") + reason); };

    // Owned here and filled by one of the two open calls; the lambdas below use it by reference
    // and may run only once it is set.
    std::unique_ptr<DevicePort> out;
    try {
        if (printerQueue)
            out = DevicePorts::current().openPrinterQueue(ReceiptTemplate::Value(tpl, kPublic, QStringLiteral("XPPrinter")));
        else
            out = DevicePorts::current().open(port, StrToIntOr(FormDM->GlobalSettings.QXBTL, 9600));
    } catch (const PortError &) {
        // The queue case shows a fixed driver message, the port case names the port that could not
        // be opened.
        fail(printerQueue ? driverMissing : QStringLiteral("未能打开") + port + QStringLiteral("端口！"));
        return false;
    }

    // Encoding comes last, after the placeholders have been expanded and padded, so expansion
    // works on Unicode text throughout.
    const auto writeLine = [&out](const QString &text) { out->write(Gbk::encode(text) + "\r\n"); };
    // The loop includes count itself: 0 writes one empty line and 2 writes three.
    const auto writeBlankLines = [&writeLine](int count) {
        for (int i = 0; i <= count; ++i)
            writeLine(QString());
    };
    QString reason;
    // Lines are expanded and written one at a time. A bad width in the footer therefore surfaces
    // only after the title and data lines have been written.
    try {
        out->write(QByteArray("\x1C\x26", 2)); // FS &: Chinese character mode
        writeBlankLines(tpl.ReadInteger(kPublic, QStringLiteral("KH_BT"), 0));
        // A title line that uses detail fields reads the row that is current when the call begins,
        // since no row has been selected yet.
        for (const QString &line : ReceiptTemplate::Lines(tpl, QStringLiteral("Title"), QStringLiteral("T")))
            writeLine(ExpandReceiptLine(header, detail, line));
        // Read once before the loop, so the template is not parsed again for each row. With no
        // detail rows, no data line is written.
        const QStringList data = ReceiptTemplate::Lines(tpl, QStringLiteral("Data"), QStringLiteral("D"));
        for (int row = 0; row < detail.rowCount(); ++row) {
            // ExpandReceiptLine takes no row number; selecting the row here is what makes its
            // detail values change.
            detail.setCurrentRow(row);
            for (const QString &line : data)
                writeLine(ExpandReceiptLine(header, detail, line));
        }
        // Must come before the footer, whose detail placeholders would otherwise show the last
        // row.
        detail.setCurrentRow(0);
        for (const QString &line : ReceiptTemplate::Lines(tpl, QStringLiteral("Footer"), QStringLiteral("F")))
            writeLine(ExpandReceiptLine(header, detail, line));
        writeBlankLines(tpl.ReadInteger(kPublic, QStringLiteral("KH_BW"), 0));
        if (tpl.ReadBool(kPublic, QStringLiteral("QZ_Auto"), false))
            out->write(QByteArray("\x1B\x69", 2)); // ESC i: cut the paper
        out->write(QByteArray("\x1C\x2E", 2));     // FS .: Chinese character mode off
        // Closed inside the try block so that a PortError on closing counts as a failed print, and
        // true is returned only after it.
        out->close();
        return true;
    } catch (const PortError &e) {
        reason = printerQueue ? driverMissing : e.message();
    } catch (const ReceiptError &e) {
        reason = e.message();
    } catch (const Db::Error &e) {
        reason = e.message();
    }
    // An error may have stopped the loop on a later row, so the selection is reset here as well.
    detail.setCurrentRow(0);
    try {
        out->close();
    } catch (const PortError &) {
        // The first failure is the one reported.
    }
    // Shown after the port has been released, and with the reason saved in the handler, not one
    // from closing.
    fail(reason);
    return false;
}

// The template is opened once and shared by the copies. If the second of three fails, the first is
// already on paper, yet the result is false.
bool PrintReceiptCopies(const QString &templateFile, const RowSet &header, RowSet &detail, int copies)
{
    const std::unique_ptr<IniFile> tpl = ReceiptTemplate::Open(templateFile);
    for (int i = 0; i < qMax(1, copies); ++i)
        if (!PrintReceipt(header, detail, *tpl))
            return false;
    return true;
}

} // namespace DMForm
