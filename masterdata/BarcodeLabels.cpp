/*
 * Builds an operator's list of drugs for printing barcode labels or price tags. Rows come from a
 * search, a scan, the stock or a receipt's ticked lines, and each passes through fillRow, which
 * copies the drug and then sets the department's prices. The list lives in memory and save
 * replaces the operator's stored rows with it, whereas barcodes typed or generated go to the drug
 * table at once. For printing, printRows repeats each row by its quantity and layout sets the
 * result with the format found by resolvePrintFormat. ReceiptTicks stores the ticks that
 * fillFromReceipt reads.
 */
#include "BarcodeLabels.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Database.h"
#include "ReportTemplate.h"
#include "ReportPrintFormats.h"
#include "ReportVariables.h"
#include "RowSet.h"

#include <QFile>

#include <cmath>

namespace BarcodeLabels {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

const QString kHint = QStringLiteral("提示：");

QString operatorCode() { return FormDM->SessionOperator.Code; }

// One column of the print list. A width of 0 keeps the column in the data but hides it from the
// grid.
struct FieldSpec {
    const char *name;
    const char *label;
    FieldKind kind;
    int width;
};

// save inserts every one of these fields by name, so each must exist as a column in the print
// table. YPTM is left out for price tags.
const FieldSpec kFields[] = {
    {"ID", "操作员", FieldKind::Text, 0},      {"XH", "序号", FieldKind::Integer, 4},
    {"YPBM", "药品编码", FieldKind::Text, 10}, {"YPTM", "药品条码", FieldKind::Text, 14},
    {"YPMC", "药品名称", FieldKind::Text, 20}, {"YPGG", "规格", FieldKind::Text, 12},
    {"JXMC", "剂型", FieldKind::Text, 6},      {"SCCJ", "生产厂家", FieldKind::Text, 20},
    {"JLDW", "单位", FieldKind::Text, 4},      {"SL", "打印数量", FieldKind::Integer, 6},
    {"PFJ", "批发价", FieldKind::Bcd, 8},      {"LSJ", "零售价", FieldKind::Bcd, 8},
    {"HYJ", "会员价", FieldKind::Bcd, 8},
};

// Builds the search and fills params in the order of the question marks; the two have to be
// changed together. Modes 1 and 4 take the key as an exact drug code. The others match barcode or
// code exactly, or find the key anywhere in JP or PZWH.
QString drugSearch(int mode, const QString &key, Db::Params &params)
{
    QString sql = QStringLiteral("select BM,TM,MC,GG,JXMC,SCCJ,JLDW,PFJ,LSJ,HYJ,LB from BM_YP where QY_FLAG=? and ");
    params << QStringLiteral("T");
    if (mode == 1 || mode == 4) {
        sql += QStringLiteral("BM=?");
        params << key;
    } else {
        // The key is escaped so that a typed % or _ is searched for literally instead of acting as
        // a wildcard.
        const QString pattern = QLatin1Char('%') + Db::escapeLike(key) + QLatin1Char('%');
        sql += QStringLiteral("(TM=? or BM=? or ") + db().dialect().likeCaseless(QStringLiteral("JP")) + QStringLiteral(" or ")
               + db().dialect().likeCaseless(QStringLiteral("PZWH")) + QLatin1Char(')');
        params << key << key << pattern << pattern;
    }
    return sql + QStringLiteral(" order by LB,BM");
}

// Cuts toward zero, never up: 2.7 gives 2 and 0.4 gives 0.
int wholeQuantity(double quantity) { return int(std::trunc(quantity)); }

} // namespace

// Computes the EAN-13 check digit, with weights 1 and 3 alternating from the left. For
// 201234500000 the digits of weight 1 add up to 11 and those of weight 3 to 6, so the sum is 11 +
// 18 = 29 and the check digit is 1. Anything but twelve ASCII digits gives an empty result.
QString EanCheckDigit(const QString &body)
{
    if (body.size() != 12)
        return {};
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = body[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        sum += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return QString::number((10 - sum % 10) % 10);
}

QString InStoreBarcode(const QString &drugCode)
{
    // Brings the code to ten characters so that the body has the twelve EanCheckDigit needs. Code
    // 12345 becomes 1234500000, the body 201234500000 and the barcode 2012345000001.
    const QString code = drugCode.size() > 10 ? drugCode.left(10) : drugCode.leftJustified(10, QLatin1Char('0'));
    const QString body = QStringLiteral("20") + code;
    const QString check = EanCheckDigit(body);
    // No check digit means the code holds something other than digits; the drug code then serves
    // as the barcode, uncut and unpadded.
    return check.isEmpty() ? drugCode : body + check;
}

QString GenerationRuleText()
{
    return QStringLiteral("条码生成规则：\r\r    1.条码由“20+药品编码+校验码”构成，共13位。\r\r"
                          "    2.“药品编码”不足10位时，从右侧以“0”补齐；超过10位时，从左侧截取10位。\r\r"
                          "    3.“药品编码”必须由数字构成，中间不能有除0-9以外的字符，否则自动以该[药品编码]作为条码。\r\r"
                          "    4.“校验码”共1位，是由软件依据相关算法生成。\r\r您确信要依据该规则生成条码吗?");
}

PrintList::PrintList(ListKind kind) : m_kind(kind)
{
    m_rows.setClientDataSet(true);
    for (const FieldSpec &f : kFields) {
        // Price tags carry no barcode, so the field is absent and fillRow must not set it for
        // them.
        if (kind == ListKind::Tags && QLatin1String(f.name) == QLatin1String("YPTM"))
            continue;
        DataField d;
        d.name = QString::fromLatin1(f.name);
        d.label = QString::fromUtf8(f.label);
        d.kind = f.kind;
        d.size = f.kind == FieldKind::Bcd ? 2 : 0;
        d.precision = f.kind == FieldKind::Bcd ? 12 : 0;
        d.displayWidth = f.width;
        d.visible = f.width > 0;
        d.displayFormat = f.kind == FieldKind::Bcd ? QStringLiteral("0.00") : QString();
        // Typed values reach only the drug, barcode and quantity; the rest is copied in.
        const QString name = d.name;
        d.readOnly = name != QLatin1String("YPBM") && name != QLatin1String("YPTM") && name != QLatin1String("SL");
        m_rows.addField(d);
    }
}

// Besides being a column name for labels, this key selects the print format and, in layout, the
// report's title. It has to agree with the names in RegisterStarterTemplates.
QString PrintList::key() const { return m_kind == ListKind::Labels ? QStringLiteral("YPTM") : QStringLiteral("YPJQ"); }

QString PrintList::table() const { return m_kind == ListKind::Labels ? QStringLiteral("YP_TMDY") : QStringLiteral("YP_JQDY"); }

void PrintList::load()
{
    // Each operator has a separate list, told apart by the operator's code in ID.
    m_rows.load(db().select(QStringLiteral("select * from ") + table() + QStringLiteral(" where ID=? order by XH"),
                            {operatorCode()}));
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
    m_dirty = false;
}

int PrintList::appendRow()
{
    const int row = m_rows.appendRow();
    m_rows.setValue(row, QStringLiteral("ID"), operatorCode());
    // The new row is already counted, so the first one gets 1. Removing rows can leave gaps, which
    // save closes by renumbering.
    m_rows.setValue(row, QStringLiteral("XH"), m_rows.rowCount());
    m_rows.setCurrentRow(row);
    m_dirty = true;
    return row;
}

void PrintList::applyDepartmentPrices(int row)
{
    const QString drug = m_rows.value(row, QStringLiteral("YPBM")).toString();
    // The department's own prices go first; the drug's general prices are used only when the
    // department has no price row.
    Db::Row prices = db().first(QStringLiteral("select PFJ,LSJ,HYJ from YP_PRICE where BMBM=? and YPBM=?"), {department, drug});
    if (prices.count() == 0)
        prices = db().first(QStringLiteral("select PFJ,LSJ,HYJ from BM_YP where BM=?"), {drug});
    // When neither table knows the drug, the prices are blanked, so a reused row does not keep
    // those of its former drug.
    for (const char *c : {"PFJ", "LSJ", "HYJ"})
        m_rows.setValue(row, QString::fromLatin1(c), prices.count() > 0 ? prices.value(QString::fromLatin1(c)) : QVariant());
    m_dirty = true;
}

void PrintList::fillRow(int row, const Db::Row &d, double quantity)
{
    m_rows.setValue(row, QStringLiteral("YPBM"), d.value(QStringLiteral("BM")));
    if (m_kind == ListKind::Labels)
        m_rows.setValue(row, QStringLiteral("YPTM"), d.value(QStringLiteral("TM")));
    m_rows.setValue(row, QStringLiteral("YPMC"), d.value(QStringLiteral("MC")));
    m_rows.setValue(row, QStringLiteral("YPGG"), d.value(QStringLiteral("GG")));
    m_rows.setValue(row, QStringLiteral("JXMC"), d.value(QStringLiteral("JXMC")));
    m_rows.setValue(row, QStringLiteral("SCCJ"), d.value(QStringLiteral("SCCJ")));
    m_rows.setValue(row, QStringLiteral("JLDW"), d.value(QStringLiteral("JLDW")));
    m_rows.setValue(row, QStringLiteral("SL"), wholeQuantity(quantity));
    // Has to come after YPBM is set, because the price lookup reads the drug code back from the
    // row.
    applyDepartmentPrices(row);
}

bool PrintList::addDrug(const QString &key, int mode, const std::function<int(const Db::Rows &)> &choose)
{
    const QString text = key.trimmed();
    if (text.isEmpty())
        return false;
    Db::Params params;
    const Db::Rows drugs = db().select(drugSearch(mode, text, params), params);
    if (drugs.empty()) {
        FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), kHint);
        return false;
    }
    int chosen = 0;
    if (drugs.size() > 1) {
        // With several hits the caller decides. Without a chooser, or when it returns an index out
        // of range, the list stays as it was.
        chosen = choose ? choose(drugs) : -1;
        if (chosen < 0 || chosen >= int(drugs.size()))
            return false;
    }
    const Db::Row &d = drugs[size_t(chosen)];
    int row = m_rows.currentRow();
    // Modes 1 and 2 overwrite the current row, while 3 and 4, which scanning uses, fill it only
    // when it has no drug yet. Successive scans therefore add up instead of replacing each other.
    if (row < 0 || (mode >= 3 && !m_rows.value(row, QStringLiteral("YPBM")).toString().isEmpty()))
        row = appendRow();
    double quantity = 1;
    if (m_kind == ListKind::Labels) {
        // One label per unit in stock in the department.
        quantity = db().scalar(QStringLiteral("select sum(KYSL) from KC_KCDTB where BMBM=? and YPBM=?"),
                               {department, d.value(QStringLiteral("BM"))})
                       .toDouble();
        // No stock, a negative sum or less than one whole unit would print nothing, so one label
        // is taken.
        if (wholeQuantity(quantity) <= 0)
            quantity = 1;
    }
    fillRow(row, d, quantity);
    return true;
}

bool PrintList::barcodeScanned(const QString &code, const std::function<int(const Db::Rows &)> &choose)
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return false;
    // The additional barcodes in YP_YPDM are tried first. A hit gives the drug's code, looked up
    // exactly with mode 4; otherwise the scanned text goes through the wider search of mode 3.
    const Db::Row found = db().first(db().dialect().limit(QStringLiteral("select YPBM from YP_YPDM where YPTM=?"), 1), {text});
    if (found.count() > 0)
        return addDrug(found.text(QStringLiteral("YPBM")), 4, choose);
    return addDrug(text, 3, choose);
}

void PrintList::barcodeTyped(int row, const QString &text)
{
    // The drug table is changed immediately, before and independently of save; only the list's own
    // copy waits.
    db().exec(QStringLiteral("update BM_YP set TM=? where BM=?"), {text, m_rows.value(row, QStringLiteral("YPBM"))});
    m_rows.setValue(row, QStringLiteral("YPTM"), text);
    m_dirty = true;
}

void PrintList::fillFromStock()
{
    Db::Rows drugs;
    // Labels start from the department's stock, one per unit, and drugs without a stock row drop
    // out of the join. Tags start from the enabled drugs, one tag each.
    if (m_kind == ListKind::Labels) {
        QString sql = QStringLiteral(
            "select Y.BM,Y.TM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,Y.PFJ,Y.LSJ,Y.HYJ,K.SL from BM_YP Y "
            "join (select YPBM,sum(KYSL) as SL from KC_KCDTB where BMBM=? group by YPBM) K on K.YPBM=Y.BM where 1=1");
        Db::Params params{department};
        // For labels, limited keeps drugs that have no barcode or one beginning with 20, the
        // prefix InStoreBarcode gives. For tags the same switch keeps drugs with stock in the
        // department.
        if (limited) {
            sql += QStringLiteral(" and (Y.TM is null or Y.TM='' or Y.TM like ?)");
            params << QStringLiteral("20%");
        }
        // A lone % stands for all categories. Any other value matches as a prefix, so 01 also
        // takes in 0102. The escape clause is needed because escapeLike marks wildcards in the
        // value.
        if (category != QLatin1String("%")) {
            sql += QStringLiteral(" and Y.LB like ? escape '\\'");
            params << Db::escapeLike(category) + QLatin1Char('%');
        }
        drugs = db().select(sql + QStringLiteral(" order by Y.LB,Y.BM"), params);
    } else {
        QString sql = QStringLiteral("select BM,TM,MC,GG,JXMC,SCCJ,JLDW,PFJ,LSJ,HYJ from BM_YP where QY_FLAG=?");
        Db::Params params{QStringLiteral("T")};
        if (category != QLatin1String("%")) {
            sql += QStringLiteral(" and LB like ? escape '\\'");
            params << Db::escapeLike(category) + QLatin1Char('%');
        }
        // The department is bound after the category here, in line with the order in which the
        // clauses join the text.
        if (limited) {
            sql += QStringLiteral(" and exists (select 1 from KC_KCDTB K where K.YPBM=BM_YP.BM and K.BMBM=? and K.KYSL>0)");
            params << department;
        }
        drugs = db().select(sql + QStringLiteral(" order by LB,BM"), params);
    }
    // The drugs are added behind the rows already listed; nothing is replaced or merged.
    for (const Db::Row &d : drugs)
        fillRow(appendRow(), d, m_kind == ListKind::Labels ? d.number(QStringLiteral("SL")) : 1);
}

void PrintList::fillFromReceipt(const QString &receiptNumber)
{
    if (receiptNumber.isEmpty())
        return;
    // Takes only lines whose stored FLAG is 'T', so ReceiptTicks::confirm must have written the
    // ticks before this runs.
    const Db::Rows lines = db().select(
        QStringLiteral("select Y.BM,Y.TM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,Y.PFJ,Y.LSJ,Y.HYJ,M.SL from RKD_MX M "
                       "join BM_YP Y on Y.BM=M.YPBM where M.ID=? and M.FLAG=? order by M.XH"),
        {receiptNumber, QStringLiteral("T")});
    for (const Db::Row &d : lines)
        fillRow(appendRow(), d, m_kind == ListKind::Labels ? d.number(QStringLiteral("SL")) : 1);
}

bool PrintList::generateBarcodes()
{
    if (!FormDM->prompter().askYesNo(GenerationRuleText(), kHint, PromptButton::No))
        return false;
    for (int row = m_rows.rowCount() - 1; row >= 0; --row) {
        const QString drug = m_rows.value(row, QStringLiteral("YPBM")).toString();
        // A row without a drug has nothing to derive a barcode from.
        if (drug.isEmpty())
            continue;
        const QString barcode = InStoreBarcode(drug);
        m_rows.setValue(row, QStringLiteral("YPTM"), barcode);
        // Each barcode reaches the drug table as the loop goes. The save that follows stores only
        // the print list, and its result is what the caller gets.
        db().exec(QStringLiteral("update BM_YP set TM=? where BM=?"), {barcode, drug});
    }
    m_dirty = true;
    return save(true);
}

bool PrintList::save(bool silent)
{
    const QString who = operatorCode();
    // Numbers the rows afresh from 1 in their present order. load sorts by XH, so the list comes
    // back as it was shown.
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        m_rows.setValue(row, QStringLiteral("XH"), row + 1);
        m_rows.setValue(row, QStringLiteral("ID"), who);
    }
    try {
        // Deleting the old list and inserting the new one share a transaction, so a failed insert
        // does not cost the operator the stored list.
        Db::Transaction tx(db());
        db().exec(QStringLiteral("delete from ") + table() + QStringLiteral(" where ID=?"), {who});
        QStringList columns;
        for (int f = 0; f < m_rows.fieldCount(); ++f)
            columns << m_rows.fieldAt(f).name;
        // One question mark and then ",?" for each further column: three columns give (?,?,?). The
        // values below are added in the same column order.
        const QString sql = QStringLiteral("insert into ") + table() + QLatin1Char('(') + columns.join(QLatin1Char(','))
                            + QStringLiteral(") values(?") + QStringLiteral(",?").repeated(columns.size() - 1)
                            + QLatin1Char(')');
        for (int row = 0; row < m_rows.rowCount(); ++row) {
            Db::Params params;
            for (const QString &c : columns)
                params << m_rows.value(row, c);
            db().exec(sql, params);
        }
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kHint, BLL_2::MB_ICONWARNING);
        return false;
    }
    // Cleared only after the commit; a failed save returns earlier and the list still counts as
    // changed.
    m_dirty = false;
    if (!silent)
        FormDM->prompter().inform(QStringLiteral("保存成功！"), kHint);
    return true;
}

bool PrintList::deleteAll()
{
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要删除全部药品吗?"), kHint, PromptButton::No))
        return false;
    try {
        Db::Transaction tx(db());
        db().exec(QStringLiteral("delete from ") + table() + QStringLiteral(" where ID=?"), {operatorCode()});
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("删除失败！"), e.message(), kHint, BLL_2::MB_ICONWARNING);
        return false;
    }
    // The rows on screen go only once the stored ones are deleted, so a failure leaves both in
    // place.
    m_rows.clearRows();
    m_dirty = false;
    FormDM->prompter().inform(QStringLiteral("删除成功！"), kHint);
    return true;
}

void PrintList::removeCurrentRow()
{
    const int row = m_rows.currentRow();
    if (row < 0)
        return;
    // Affects the list in memory; the stored row disappears when save rewrites the list.
    m_rows.removeRow(row);
    m_dirty = true;
}

// Expands the list to one row per printed piece: a quantity of 3 gives three identical rows, and 0
// or a blank gives none. The copy is a separate row set owned by the caller, so the list itself is
// not changed.
std::unique_ptr<RowSetModel> PrintList::printRows() const
{
    auto rows = std::make_unique<RowSetModel>();
    rows->setClientDataSet(true);
    for (int f = 0; f < m_rows.fieldCount(); ++f)
        rows->addField(m_rows.fieldAt(f));
    rows->open();
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const int copies = m_rows.value(row, QStringLiteral("SL")).toInt();
        for (int i = 0; i < copies; ++i) {
            const int copy = rows->appendRow();
            for (int f = 0; f < m_rows.fieldCount(); ++f)
                rows->setValue(copy, m_rows.fieldAt(f).name, m_rows.value(row, m_rows.fieldAt(f).name));
        }
    }
    if (rows->rowCount() > 0)
        rows->setCurrentRow(0);
    return rows;
}

QString PrintList::shelfLocation(const QString &drug) const
{
    const Db::Row r = db().first(db().dialect().limit(QStringLiteral("select HWBH from YP_HWBH where BMBM=? and YPBM=?"), 1),
                                 {department, drug});
    const QString location = r.count() > 0 ? r.text(QStringLiteral("HWBH")) : QString();
    // A location made of blanks counts as none, and the general one in the drug table is used
    // instead.
    if (!location.trimmed().isEmpty())
        return location;
    return db().scalar(QStringLiteral("select HWBH from BM_YP where BM=?"), {drug}).toString();
}

// layout works with the format stored here, so this belongs before it.
void PrintList::resolvePrintFormat() { m_format = DMForm::ResolveBillPrintFormat(key()); }

QByteArray PrintList::StarterTemplate(ListKind kind)
{
    QFile file(kind == ListKind::Labels ? QStringLiteral(":/masterdata/templates/YPTM.xml")
                                        : QStringLiteral(":/masterdata/templates/YPJQ.xml"));
    // An unreadable resource yields an empty array instead of an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PrintList::RegisterStarterTemplates()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, QStringLiteral("YPTM"), StarterTemplate(ListKind::Labels));
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, QStringLiteral("YPJQ"), StarterTemplate(ListKind::Tags));
}

// rows is normally the result of printRows, as layout itself does not multiply anything by the
// quantity.
Report::Document PrintList::layout(RowSetModel &rows, QStringList *problems) const
{
    const Report::Template tpl = DMForm::BillTemplate(m_format, StarterTemplate(m_kind), problems);
    static MapRowSet noHeader;
    Report::ReportData data;
    data.addRowSet(QStringLiteral("MX"), rows);
    std::function<std::optional<QVariant>(const QString &)> own;
    // Only price tags offer the shelf location as a variable. It is looked up when asked for,
    // using the drug in the current row at that moment, so it follows the row being laid out.
    if (m_kind == ListKind::Tags)
        own = [this, &rows](const QString &name) -> std::optional<QVariant> {
            // An empty optional says that this name is not handled here, which is different from
            // an empty value.
            if (name.compare(QLatin1String("HWBH"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            const int row = rows.currentRow();
            return QVariant(row < 0 ? QString() : shelfLocation(rows.value(row, QStringLiteral("YPBM")).toString()));
        };
    data.setValueRequest(DMForm::ReportVariables(noHeader, rows, key() == QLatin1String("YPTM") ? QStringLiteral("药品条码")
                                                                                              : QStringLiteral("药品价签"),
                                                 0, own));
    Report::Document document = Report::layoutReport(tpl, data);
    if (problems)
        *problems << document.problems;
    return document;
}

ReceiptTicks::ReceiptTicks() { m_rows.setClientDataSet(true); }

void ReceiptTicks::load(const QString &number)
{
    m_number = number.trimmed();
    // The inner join brings in the drug's barcode and leaves out lines whose drug is not in BM_YP.
    m_rows.load(db().select(QStringLiteral("select M.*,Y.TM from RKD_MX M inner join (select BM,TM from BM_YP) Y "
                                           "on M.YPBM=Y.BM where M.ID=? order by M.XH"),
                            {m_number}));
    // A line never ticked may have a blank FLAG. Making it 'F' gives every line a definite state,
    // which confirm then writes back.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.value(r, QStringLiteral("FLAG")).toString().trimmed().isEmpty())
            m_rows.setValue(r, QStringLiteral("FLAG"), QStringLiteral("F"));
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

// Changes the ticks in memory only; confirm stores them.
void ReceiptTicks::tickAll(bool ticked)
{
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_rows.setValue(r, QStringLiteral("FLAG"), ticked ? QStringLiteral("T") : QStringLiteral("F"));
}

// Stores the ticks and returns the receipt's number, ready for fillFromReceipt. An empty result
// means there was no receipt or the write failed, and fillFromReceipt adds nothing for it.
QString ReceiptTicks::confirm()
{
    if (m_number.isEmpty())
        return {};
    try {
        Db::Transaction tx(db());
        // All lines are written, unticked ones too, so that ticks removed since the last time are
        // cleared in the table.
        for (int r = 0; r < m_rows.rowCount(); ++r)
            db().exec(QStringLiteral("update RKD_MX set FLAG=? where ID=? and NB=?"),
                      {m_rows.value(r, QStringLiteral("FLAG")), m_number, m_rows.value(r, QStringLiteral("NB"))});
        tx.commit();
    } catch (const Db::Error &e) {
        // Printing from ticks that were not stored would print other lines than those shown.
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kHint, BLL_2::MB_ICONWARNING);
        return {};
    }
    return m_number;
}

} // namespace BarcodeLabels
