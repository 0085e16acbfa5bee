// The sale's print: the variables its templates name beside the shared ones (page subtotal, the
// amounts with and without discount, the member card, the drug categories and their amounts,
// settlement methods, insurance), printing by top-level drug category, and the review of the
// outgoing lines (packaging, quality, conclusion, the reviewer's signature).
#include "SalesOutbound.h"

#include "DataModule.h"
#include "ReportPrintFormats.h"

#include <algorithm>

namespace {

// fromLatin1 turns each byte into one character, so S suits the ASCII field names and SQL used
// here but would garble Chinese text. Captions therefore go through QStringLiteral.
QString S(const char *latin) { return QString::fromLatin1(latin); }
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }
// Variable names are compared without regard to case, here and in begins, so a template may write
// BDZ or bdz.
bool named(const QString &name, const char *variable) { return name.compare(QLatin1String(variable), Qt::CaseInsensitive) == 0; }
bool begins(const QString &name, const char *prefix) { return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); }

const QString kKind = QStringLiteral("XSD");
const QString kCaption = QStringLiteral("提示：");
const QString kPassed = QStringLiteral("合格");

// The line set of one category: the bill's lines whose drug code begins with the category's.
MapRowSet linesOfCategory(const BillRowSet &lines, const QString &category)
{
    MapRowSet set;
    const QStringList columns = lines.columns();
    for (int row = 0; row < lines.rowCount(); ++row) {
        // A prefix match: category 01 takes the drug coded 0102003 and leaves 0201001. An empty
        // category would take every line, so printByCategory skips empty codes before calling.
        if (!cell(lines, row, "YPBM").startsWith(category))
            continue;
        const int to = set.appendRow();
        for (const QString &c : columns)
            set.setValue(to, c, lines.value(row, c));
    }
    // The copy starts on its first line so that variables read from the current line have one to
    // read. An empty set is left as it is.
    if (set.rowCount() > 0)
        set.setCurrentRow(0);
    return set;
}

} // namespace

// Answers one template variable from the sale's own set. A value, even an empty string or 0, means
// the name was handled; std::nullopt means it is none of these, and the decision goes back to the
// caller. The # forms carry an argument after the sign, such as a category or a settlement code.
std::optional<QVariant> SalesOutbound::printVariable(const QString &name, RowSet &lines, int rowsPerPage)
{
    BillRowSet &h = m_model.header();
    if (named(name, "AllRows"))
        return QVariant(rowsPerPage);
    if (named(name, "CurrentXJ")) {
        // The subtotal of the page the current line is on, up to that line.
        const int current = qMax(0, lines.currentRow());
        // The fallback also keeps the remainder below from dividing by zero when no page size is
        // given. With 7 lines a page and current row 9, the sum starts at row 9 - 2 = 7 and takes
        // rows 7, 8 and 9.
        const int per = rowsPerPage > 0 ? rowsPerPage : 7;
        Decimal sum;
        for (int row = current - current % per; row <= current && row < lines.rowCount(); ++row)
            sum += dec(lines, row, "HJ");
        return QVariant(sum.rounded(2).toDouble());
    }
    // Both names share one pass: BDZ is the JE of the lines with DZ at F, KDZ is the header's ZJE
    // less that. With ZJE 100 and 30 on such lines they give 30 and 70.
    if (named(name, "BDZ") || named(name, "KDZ")) {
        Decimal fixed;
        for (int row = 0; row < lines.rowCount(); ++row)
            if (cell(lines, row, "DZ") == QLatin1String("F"))
                fixed += dec(lines, row, "JE");
        const Decimal value = named(name, "BDZ") ? fixed : Decimal::fromVariant(h.value(0, S("ZJE"))) - fixed;
        return QVariant(value.rounded(2).toDouble());
    }
    // The card already held by the sale wins; only without one is it looked up by the customer's
    // DWBM. A failed query prints a blank instead of stopping the whole print.
    if (named(name, "HYKH")) {
        if (!m_memberCard.isEmpty())
            return QVariant(m_memberCard);
        try {
            return QVariant(m_model.connection().scalar(S("select CARD from HY_CARD where KHBM=?"), {h.text(S("DWBM"))}).toString());
        } catch (const Db::Error &) {
            return QVariant(QString());
        }
    }
    if (begins(name, "SFXM"))
        return QVariant(categoryText(name));
    // Summed in the database from the stored lines of this bill, not from the lines argument. The
    // text after # is a category prefix, so HJ#01 covers categories 01, 0101 and 0102. A failed
    // query gives 0.
    if (begins(name, "HJ#")) {
        try {
            return QVariant(Decimal::fromVariant(m_model.connection().scalar(
                                                     S("select sum(M.HJ) from XSD_MX M,BM_YP Y where M.ID=? and M.YPBM=Y.BM and Y.LB like ?"),
                                                     {m_model.billId(), name.mid(3) + QLatin1Char('%')}))
                                .rounded(2)
                                .toDouble());
        } catch (const Db::Error &) {
            return QVariant(0.0);
        }
    }
    // The rest of the name must equal a settlement code exactly. The first matching row is used,
    // and a method the bill does not have prints 0.
    if (begins(name, "JSFS#")) {
        const QString method = name.mid(5);
        BillRowSet &settlements = m_model.settlements();
        for (int row = 0; row < settlements.rowCount(); ++row)
            if (cell(settlements, row, "BM") == method)
                return QVariant(dec(settlements, row, "JSJE").toDouble());
        return QVariant(0.0);
    }
    // YB#FL is looked up by the current line's drug code. Any other ending is taken as a column
    // name of the first insurance row, and without such a row the variable is blank.
    if (begins(name, "YB#")) {
        const QString rest = name.mid(3);
        if (rest.compare(QLatin1String("FL"), Qt::CaseInsensitive) == 0) {
            try {
                return QVariant(m_model.connection()
                                    .scalar(S("select YbType from YB_YPXX where YdCode=?"), {cell(lines, qMax(0, lines.currentRow()), "YPBM")})
                                    .toString());
            } catch (const Db::Error &) {
                return QVariant(QString());
            }
        }
        BillRowSet &insurance = m_model.insurance();
        return insurance.rowCount() > 0 ? insurance.value(0, rest) : QVariant(QString());
    }
    return std::nullopt;
}

// Lists the top-level categories that occur on the bill, in code order. The ending of the name
// picks the form: #JE gives caption and amount on a line of their own, #HH gives captions each
// followed by a line break, anything else gives captions in a row. A failed query gives an empty
// text.
QString SalesOutbound::categoryText(const QString &name)
{
    Db::Rows amounts, tops;
    try {
        amounts = m_model.connection().select(
            S("select Y.LB,sum(M.HJ) as JE from XSD_MX M,BM_YP Y where M.ID=? and M.YPBM=Y.BM group by Y.LB"), {m_model.billId()});
        tops = m_model.connection().select(S("select BM,MC from BM_YPLB where FL=? order by BM"), {S("*")});
    } catch (const Db::Error &) {
        return {};
    }
    // The longest caption sets the width to which the #JE form pads the others, so that the
    // amounts start at the same character position.
    int width = 0;
    for (const Db::Row &t : tops)
        width = std::max(width, int(t.text(S("MC")).trimmed().size()));
    const bool withAmounts = name.endsWith(QLatin1String("#JE"), Qt::CaseInsensitive);
    const bool lineBreaks = name.endsWith(QLatin1String("#HH"), Qt::CaseInsensitive);
    QString out;
    for (const Db::Row &t : tops) {
        const QString code = t.text(S("BM")).trimmed();
        bool found = false;
        Decimal amount;
        // Amounts come by the drugs' own categories and are rolled up by prefix: 20 under 0101 and
        // 5 under 0102 make 25.00 for top category 01. The test for an empty code matters because
        // every text starts with an empty one.
        for (const Db::Row &a : amounts)
            if (!code.isEmpty() && a.text(S("LB")).trimmed().startsWith(code)) {
                found = true;
                amount += Decimal::fromVariant(a.value(S("JE")));
            }
        if (!found)
            continue;
        const QString caption = t.text(S("MC")).trimmed();
        if (withAmounts)
            out += caption.leftJustified(width) + QLatin1Char(' ') + QString::asprintf("%12.2f", amount.rounded(2).toDouble())
                   + QLatin1Char('\n');
        else
            out += QString(caption).remove(QLatin1Char(' ')) + QLatin1Char(' ') + (lineBreaks ? S("\n") : QString());
    }
    return out;
}

Report::Document SalesOutbound::layoutLines(RowSet &lines, const QByteArray &starter, bool *preview, QStringList *problems)
{
    BillRowSet &h = m_model.header();
    // The counter prints by its own format on the same tables.
    DMForm::BillPrint bill{m_model.kind().rightsCode(), starter, &h, h.columns(), &lines, m_model.kind().caption,
                           h.value(0, S("YJS")).toDouble(), {}};
    // The callbacks hold lines by reference, so they must not outlive this call. They are handed
    // over with the bill, which is local and used only for the layout below.
    bill.own = [this, &lines](int rowsPerPage) -> DMForm::BillOwnVariables {
        return [this, &lines, rowsPerPage](const QString &name) { return printVariable(name, lines, rowsPerPage); };
    };
    return DMForm::LayoutBillPrint(bill, preview, problems);
}

// Walks the top-level categories in code order and asks before each one that has lines on the
// bill. Yes prints it, No goes on to the next, and Cancel or a closed question ends the walk.
bool SalesOutbound::printByCategory()
{
    PrintFormats::Resolution format;
    try {
        format = DMForm::ResolveBillPrintFormat(kKind);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return false;
    }
    // A receipt template has no category print.
    if (!format.fileName.isEmpty() && !format.isReportTemplate())
        return false;
    Db::Rows categories;
    try {
        categories = m_model.connection().select(S("select BM,MC from BM_YPLB where FL=? order by BM"), {S("*")});
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return false;
    }
    BillRowSet &lines = m_model.lines();
    for (const Db::Row &c : categories) {
        const QString code = c.text(S("BM")).trimmed();
        if (code.isEmpty())
            continue;
        // Each category is laid out from its own copy of the lines, so the bill's rows and its
        // current row stay untouched.
        MapRowSet part = linesOfCategory(lines, code);
        if (part.rowCount() == 0)
            continue;
        const PromptButton answer = FormDM->prompter().ask(
            QStringLiteral("您确认要打印【") + c.text(S("MC")).trimmed() + QStringLiteral("】类药品吗?\n\n")
                + QStringLiteral("是->打印 ; 否->打印下一类 ; 取消->退出打印"),
            kCaption, int(PromptButton::Yes) | int(PromptButton::No) | int(PromptButton::Cancel), PromptButton::Yes);
        if (answer == PromptButton::Cancel || answer == PromptButton::None)
            break;
        if (answer != PromptButton::Yes)
            continue;
        bool preview = false;
        const Report::Document document = layoutLines(part, DefaultTemplate(), &preview);
        if (m_services.printDocument)
            m_services.printDocument(document, preview);
    }
    return false;
}

// ---- review of the outgoing lines --------------------------------------------------------------

void SalesOutbound::reviewConclusionChanged(int row)
{
    // Stamps the review date with the work date, not the clock; the empty QTime makes it midnight.
    // A row out of range or an invalid work date changes nothing.
    BillRowSet &lines = m_model.lines();
    if (row >= 0 && row < lines.rowCount() && FormDM->WorkDate.isValid())
        lines.setValue(row, S("FHRQ"), QDateTime(FormDM->WorkDate, QTime()));
}

void SalesOutbound::allPassed()
{
    BillRowSet &lines = m_model.lines();
    for (int row = 0; row < lines.rowCount(); ++row) {
        for (const char *c : {"BZQK", "ZLZK", "FHJL"})
            lines.setValue(row, S(c), kPassed);
        // The date is stamped explicitly for each row here, by the same method that a single
        // changed conclusion uses.
        reviewConclusionChanged(row);
    }
}

bool SalesOutbound::signReview()
{
    // Without a sign-off service, after a refused sign-off or with no current line, the answer is
    // false and no line is changed. On success only the current line gets the reviewer's name; the
    // code is not stored.
    if (!m_services.signOff)
        return false;
    QString code, name;
    if (!m_services.signOff(m_stockDepartment, QStringLiteral("复核岗"), code, name))
        return false;
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (row < 0 || row >= lines.rowCount())
        return false;
    lines.setValue(row, S("FHR2"), name);
    return true;
}
