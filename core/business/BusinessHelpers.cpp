/*
 * Puts questions and warnings to the user, checks typed text, and works out prices, warehouses,
 * shelf positions and trace-code rows for bill lines. The connection and the prompter are both
 * reached through FormDM at the moment of the call, so the data module has to exist before a
 * routine that uses them runs. Look-ups go from the most specific source to a more general one and
 * stop at the first that answers. Routines that take a RowSet by non-const reference change it in
 * place. Trace-code rows are tied to their bill line by a UID, and the last UID issued is kept
 * between calls under a mutex.
 */
#include "BusinessHelpers.h"

#include "DataModule.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace BLL_2 {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }
Prompter &prompter() { return FormDM->prompter(); }

// Column names come from program code; they are still checked before they become SQL text.
QString column(const QString &name) { return db().dialect().checkedIdent(name); }

void warn(const QString &text) { prompter().warn(text, kCheckCaption); }

// Counterpart of resultOfButton. An id outside the seven results becomes None, which adds nothing
// distinct to a set and comes back as IDCANCEL.
PromptButton buttonOfResult(int id)
{
    switch (id) {
    case IDOK: return PromptButton::Ok;
    case IDCANCEL: return PromptButton::Cancel;
    case IDABORT: return PromptButton::Abort;
    case IDRETRY: return PromptButton::Retry;
    case IDIGNORE: return PromptButton::Ignore;
    case IDYES: return PromptButton::Yes;
    case IDNO: return PromptButton::No;
    default: return PromptButton::None;
    }
}

int resultOfButton(PromptButton b)
{
    switch (b) {
    case PromptButton::Ok: return IDOK;
    case PromptButton::Abort: return IDABORT;
    case PromptButton::Retry: return IDRETRY;
    case PromptButton::Ignore: return IDIGNORE;
    case PromptButton::Yes: return IDYES;
    case PromptButton::No: return IDNO;
    case PromptButton::Cancel:
    case PromptButton::None: break;
    }
    return IDCANCEL; // a box closed without a button counts as cancelled
}

// The buttons of a button set, in the order the box shows them.
std::vector<int> buttonSet(int flags)
{
    // The low four bits hold the button set, the next four the icon and the next four the default
    // button. For example 0x134 is MB_YESNO + MB_ICONWARNING + MB_DEFBUTTON2. Values above 5 fall
    // to the single OK button, as MB_OK does.
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

} // namespace

// ---- message boxes -----------------------------------------------------------------------

int MessageBoxOnHandle(const QString &text, const QString &caption, int flags)
{
    const std::vector<int> buttons = buttonSet(flags);
    // A box with one button has nothing to ask, so the icon picks the prompter routine and the
    // result is fixed. The icon bits are read in this branch only; ask() below gets no icon.
    if (buttons.size() == 1) {
        switch (flags & 0xF0) {
        case MB_ICONERROR: prompter().error(text, caption); break;
        case MB_ICONWARNING: prompter().warn(text, caption); break;
        default: prompter().inform(text, caption); break;
        }
        return IDOK;
    }
    PromptButtons set = 0;
    // The buttons are merged as bits, which loses their order. The vector is still needed
    // afterwards, because the default button is given by its position.
    for (int id : buttons)
        set |= int(buttonOfResult(id));
    // MB_DEFBUTTON2 (0x100) gives index 1, so with MB_YESNO the default is IDNO. An index past the
    // end, such as MB_DEFBUTTON3 with two buttons, falls back to the first button.
    const size_t defaultIndex = size_t((flags >> 8) & 0xF);
    const int defaultId = defaultIndex < buttons.size() ? buttons[defaultIndex] : buttons.front();
    return resultOfButton(prompter().ask(text, caption, set, buttonOfResult(defaultId)));
}

int MessageBoxWithReason(const QString &text, const QString &reason, const QString &caption, int flags)
{
    return MessageBoxOnHandle(text + QStringLiteral("原因：") + reason, caption, flags);
}

bool WarnIf(bool condition, const QString &text)
{
    // The condition is handed back unchanged, so a caller can warn and leave in one statement. The
    // field checks build on this: true means that the user has been warned.
    if (condition)
        warn(text);
    return condition;
}

bool WarnIfDifferent(const QString &a, const QString &b, const QString &text) { return WarnIf(a != b, text); }

// ---- field checks ------------------------------------------------------------------------

bool CheckFilled(const QString &value, const QString &caption)
{
    // Only a text of length zero counts as missing; one made of blanks passes, here and in the two
    // checks below.
    return WarnIf(value.isEmpty(), QStringLiteral("请先填写[") + caption + QStringLiteral("]！"));
}

bool CheckSelected(const QString &value, const QString &caption)
{
    return WarnIf(value.isEmpty(), QStringLiteral("请先选择[") + caption + QStringLiteral("]！"));
}

bool CheckSigned(const QString &value, const QString &caption)
{
    return WarnIf(value.isEmpty(), QLatin1Char('[') + caption + QStringLiteral("]还没有签字！"));
}

bool CheckNotZero(const QString &caption, double value)
{
    // The comparison is exact: 0.001 and negative values pass, only zero itself is refused.
    return WarnIf(value == 0, QLatin1Char('[') + caption + QStringLiteral("]不能为零！"));
}

bool CheckCertificateDate(const QString &value, const QString &caption, int mode)
{
    // The empty case comes first so that the user is told to fill the field in, not that its
    // format is wrong. Each path shows one warning at most.
    if (CheckFilled(value, caption))
        return true;
    if (value == QStringLiteral("长期") || value == QStringLiteral("-"))
        return false;
    const QDateTime date = ParseDateTimeText(value);
    if (!date.isValid()) {
        warn(QLatin1Char('[') + caption + QStringLiteral("]格式不正确！"));
        return true;
    }
    // Only the day counts, and the comparison is strict: with a working date of 2024-05-10 a
    // certificate valid until 2024-05-10 passes and one until 2024-05-09 is refused. In modes
    // other than 1 an expired date passes.
    return WarnIf(mode == 1 && date.date() < FormDM->WorkDate,
                  QLatin1Char('[') + caption + QStringLiteral("]已过期！"));
}

// ---- validity tests ----------------------------------------------------------------------

QDateTime ParseDateTimeText(const QString &value)
{
    // The pattern is compiled once and shared by later calls. Hours and minutes must come together
    // while seconds may be left out: "2024/5/1 8:30" matches, "2024-05-01 8" does not. It checks
    // the shape only; the ranges are checked below.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch())
        return {};
    // QDate knows the calendar, so a well-formed text such as "2023-02-29" is turned down here.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    // Group 4 is the hour. When it is absent the time stays at midnight, which keeps date-only
    // texts comparable with each other.
    if (m.capturedLength(4) > 0) {
        // Missing seconds are captured as an empty text, which toInt() turns into 0. An hour of 24
        // or a minute of 60 makes the whole text invalid instead of dropping the time.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

bool IsValidDate(const QString &value, const QString &caption)
{
    // The caption doubles as a switch: with an empty one the test is silent, which suits callers
    // that only want the answer.
    const bool valid = ParseDateTimeText(value).isValid();
    if (!valid && !caption.isEmpty())
        warn(QLatin1Char('[') + caption + QStringLiteral("]不是合法的日期！"));
    return valid;
}

bool TryParseInteger(const QString &value, const QString &caption, int &number)
{
    bool ok = false;
    // Surrounding blanks are accepted, so " 42 " gives 42. "12.0" fails, and so does "2147483648",
    // which does not fit an int. On failure `number` keeps the value the caller gave it.
    const int n = value.trimmed().toInt(&ok);
    if (ok && !value.isEmpty())
        number = n;
    else if (!caption.isEmpty())
        warn(QLatin1Char('[') + caption + QStringLiteral("]不是合法的整数！"));
    return ok && !value.isEmpty();
}

bool IsValidInteger(const QString &value, const QString &caption)
{
    int ignored = 0;
    return TryParseInteger(value, caption, ignored);
}

bool TryParseFloat(const QString &value, const QString &caption, double &number)
{
    bool ok = false;
    const double n = value.trimmed().toDouble(&ok);
    // "nan" and "inf" convert but are no amounts
    ok = ok && !value.isEmpty() && std::isfinite(n);
    if (ok)
        number = n;
    else if (!caption.isEmpty())
        warn(QLatin1Char('[') + caption + QStringLiteral("]不是合法的小数！"));
    return ok;
}

// ---- form routines -----------------------------------------------------------------------

StepButtons StepRecord(RowSet *dataSet, const QString &direction)
{
    StepButtons b;
    if (!dataSet) {
        b.hidden = true;
        return b;
    }
    // If no row is current and the index is -1, "N" moves to row 0 when there is one, since -1 + 1
    // is below the row count, and "P" does nothing.
    const int row = dataSet->currentRow();
    if (direction == QLatin1String("P") && row > 0)
        dataSet->setCurrentRow(row - 1);
    else if (direction == QLatin1String("N") && row + 1 < dataSet->rowCount())
        dataSet->setCurrentRow(row + 1);
    // The position is read again because the buttons describe the row after the step. With three
    // rows, "N" from row 1 lands on row 2: prior is enabled and next is not. The test for now >= 0
    // keeps next disabled while no row is current.
    const int now = dataSet->currentRow();
    b.priorEnabled = now > 0;
    b.nextEnabled = now >= 0 && now + 1 < dataSet->rowCount();
    return b;
}

// CategoryNames puts the result into its SQL text, where a table name cannot be a bound parameter.
// Only the fixed names below can come out, so the caption itself does not reach the statement.
QString CategoryTableOfKind(const QString &kindCaption)
{
    if (kindCaption == QStringLiteral("药品营销分类"))
        return QStringLiteral("BM_YXFL");
    if (kindCaption == QStringLiteral("药品功能分类"))
        return QStringLiteral("BM_GNFL");
    if (kindCaption == QStringLiteral("特殊药品分类"))
        return QStringLiteral("BM_TSFL");
    if (kindCaption == QStringLiteral("经营范围分类"))
        return QStringLiteral("BM_JYFW");
    return {};
}

QStringList CategoryNames(const QString &kindCaption, const QString &firstItem)
{
    QStringList names{firstItem};
    // An unknown caption skips the query, since there would be no table to name; the list then
    // holds `firstItem` alone.
    const QString table = CategoryTableOfKind(kindCaption);
    if (table.isEmpty())
        return names;
    db().forEach(QStringLiteral("select MC from %1 where QY_FLAG=? order by BM").arg(table), {QStringLiteral("T")},
                 [&names](const Db::Row &r) { names << r.text(QStringLiteral("MC")); });
    return names;
}

// ---- prices and quantities ---------------------------------------------------------------

namespace {
// Runs parallel to PriceColumnCaptions(true): the index of a caption there is the index of its
// column here, for example "会员价" is 3 and gives HYJ. A price added or moved in one list has to be
// added or moved in the other.
const QStringList kPriceFields = {QStringLiteral("CBJJ"), QStringLiteral("PFJ"), QStringLiteral("LSJ"),
                                  QStringLiteral("HYJ"),  QStringLiteral("P1"),  QStringLiteral("P2"),
                                  QStringLiteral("P3"),   QStringLiteral("P4"),  QStringLiteral("P5")};
} // namespace

QStringList PriceColumnCaptions(bool withCost)
{
    QStringList captions = QStringLiteral("批发价,零售价,会员价,售价一,售价二,售价三,售价四,售价五").split(QLatin1Char(','));
    if (withCost)
        captions.prepend(QStringLiteral("成本价"));
    return captions;
}

QString PriceFieldOfCaption(const QString &caption, const QString &defaultField)
{
    // The captions are requested with the cost price, because that is the list kPriceFields lines
    // up with. Without it each index would be one too low.
    const qsizetype i = PriceColumnCaptions(true).indexOf(caption);
    if (i >= 0)
        return kPriceFields.at(i);
    return defaultField.isEmpty() ? QStringLiteral("LSJ") : defaultField;
}

double DrugNumber(const QString &fieldName, const QString &drugCode)
{
    // The column name cannot be bound, so it passes through column() before it enters the text;
    // the drug code is bound. A result of 0 does not tell a missing drug from a price of zero.
    return db().scalar(QStringLiteral("select %1 from BM_YP where BM=?").arg(column(fieldName)), {drugCode}).toDouble();
}

double DepartmentPrice(const QString &department, const QString &drugCode, const QString &fieldName,
                       double defaultValue)
{
    // The whole row is fetched instead of a scalar, so that a stored price of 0 can be told from a
    // missing row. Only a missing row leads on to the fallbacks.
    const Db::Row row = db().first(QStringLiteral("select %1 from YP_PRICE where BMBM=? and YPBM=?").arg(column(fieldName)),
                                   {department, drugCode});
    if (row.count() > 0)
        return row.value(0).toDouble();
    // A positive default also saves the second query; 0 or less means that the caller has none.
    if (defaultValue > 0)
        return defaultValue;
    return DrugNumber(fieldName, drugCode);
}

// Departments match by code prefix in both directions. A sale in "01" finds a promotion of "0102",
// because that code begins with "01"; a sale in "010203" finds it too, because its own code begins
// with "0102". A promotion stored under "%" applies to all departments. Among several matches the
// latest RQ wins, then the highest ID.
double PromotionPrice(const QString &department, const QString &drugCode, const QString &fieldName,
                      const QDate &date)
{
    // The day is bound as a date-time at midnight: a period stored as "yyyy-MM-dd 00:00:00"
    // compares with it the same way on both kinds. A department's promotion reaches the
    // departments under it (codes it begins), and those under the sale's department still count.
    const QString sql = db().dialect().limit(
        QStringLiteral("select M.%1 from CXD_ZB Z,CXD_MX M where Z.ID=M.ID and Z.SH=? and M.YPBM=? "
                       "and Z.SSSJ1<=? and Z.SSSJ2>=? and (substr(Z.BMBM,1,length(cast(? as varchar)))=? "
                       "or substr(cast(? as varchar),1,length(Z.BMBM))=Z.BMBM or Z.BMBM=?) "
                       "order by Z.RQ desc,Z.ID desc")
            .arg(column(fieldName)),
        1);
    const QDateTime day = date.startOfDay();
    // The parameters are positional and follow the question marks one by one, so the day appears
    // twice and the department three times. Any change to the conditions has to be repeated here
    // in the same order.
    return db().scalar(sql, {QStringLiteral("T"), drugCode, day, day, department, department, department, QStringLiteral("%")})
        .toDouble();
}

namespace {

// `bill` is the common prefix of a header and a line table: "RKD" gives RKD_ZB and RKD_MX, as
// arg() replaces both places of %1. It becomes SQL text, so it has to stay a constant of the two
// callers below. The query has no condition on SH, so bills that are not audited count as well.
double applyLastPrice(const QString &bill, const QString &basis, const RowSet &header, RowSet &line)
{
    const QString sql = db().dialect().limit(
        QStringLiteral("select M.YJ,M.YJ_HS,M.ZK,M.DJ,M.DJ_HS,M.RT from %1_ZB Z,%1_MX M where Z.ID=M.ID "
                       "and Z.DWBM=? and M.YPBM=? order by Z.RQ desc,Z.ID desc")
            .arg(bill),
        1);
    const Db::Row row = db().first(sql, {header.text(QStringLiteral("DWBM")), line.text(QStringLiteral("YPBM"))});
    // Leaving before the first setValue() keeps the prices already in the line when this partner
    // has no earlier bill for the drug.
    if (row.count() == 0)
        return 0;
    for (const char *f : {"YJ", "YJ_HS", "ZK", "DJ", "DJ_HS", "RT"})
        line.setValue(QLatin1String(f), row.number(QLatin1String(f)));
    // The basis is read from the fetched row, so it has to name one of the six selected columns;
    // an empty setting means DJ.
    return row.number(basis.isEmpty() ? QStringLiteral("DJ") : basis);
}

} // namespace

double ApplyLastPurchasePrice(const RowSet &header, RowSet &line)
{
    return applyLastPrice(QStringLiteral("RKD"), FormDM->GlobalSettings.JJ_GZFS, header, line);
}

double ApplyLastSalesPrice(const RowSet &header, RowSet &line)
{
    return applyLastPrice(QStringLiteral("XSD"), FormDM->GlobalSettings.SJ_GZFS, header, line);
}

double MemberLevelDiscount(const QString &levelCode)
{
    return db().scalar(QStringLiteral("select full_discount from BM_HYJB where BM=?"), {levelCode}).toDouble();
}

double QuantitySoldToPartner(const QString &partnerCode, const QString &drugCode)
{
    return db().scalar(QStringLiteral("select sum(M.SL) from XSD_ZB Z,XSD_MX M where Z.ID=M.ID and Z.SH=? "
                                      "and Z.DWBM=? and M.YPBM=?"),
                       {QStringLiteral("T"), partnerCode, drugCode})
        .toDouble();
}

// ---- drug codes from the barcode box -----------------------------------------------------

QString DrugCodeOfBarcode(const QString &barcode)
{
    return db().scalar(QStringLiteral("select YPBM from YP_YPDM where YPTM=?"), {barcode}).toString();
}

void DrugCodeOfScannedText(const QString &text, QString &drugCode)
{
    // The work is done on a copy, since `text` is const. Hyphens and full-width commas become
    // plain commas first, so one split handles all three.
    QString t = text;
    t.replace(QLatin1Char('-'), QLatin1Char(',')).replace(QStringLiteral("，"), QStringLiteral(","));
    // Commas separate every part (two in a row leave an empty one); runs of blanks separate once.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList parts;
    for (const QString &piece : t.split(QLatin1Char(','))) {
        // A blank next to a comma adds no part: "a , b" gives "a" and "b". "a,,b c" gives "a", "",
        // "b" and "c", so the third part is "b". Keeping the empty part matters because the
        // approval number is found by position.
        const QStringList words = piece.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            parts << QString();
        else
            parts << words;
    }
    // Exactly three parts are still treated as an ordinary input. From four parts on `drugCode` is
    // overwritten, also with an empty text when no drug is found. If several drugs share the
    // approval number, the lowest BM is taken.
    if (parts.size() <= 3)
        return;
    const QString approvalNumber = parts.at(2);
    // An empty approval number names no drug (it would match every drug without one).
    drugCode = approvalNumber.isEmpty()
                   ? QString()
                   : db().scalar(db().dialect().limit(QStringLiteral("select BM from BM_YP where PZWH=? order by BM"), 1),
                                 {approvalNumber})
                         .toString();
}

// ---- departments, warehouses, shelf positions --------------------------------------------

QString StockDepartment(const QString &department, const Db::Row *departmentRow)
{
    Db::Row row;
    // A row passed in replaces the query, and `department` is then not looked at. The row must
    // therefore belong to that department and carry BM, LX and FL.
    if (departmentRow) {
        row = *departmentRow;
    } else {
        row = db().first(QStringLiteral("select BM,LX,FL from BM_BM where BM=?"), {department});
        if (row.count() == 0)
            return department;
    }
    // Goes up one level only: FL is returned as stored, without a check whether that department is
    // itself a "科室".
    return row.text(QStringLiteral("LX")) == QStringLiteral("科室") ? row.text(QStringLiteral("FL"))
                                                                     : row.text(QStringLiteral("BM"));
}

Warehouse LineWarehouse(const Warehouse &preset, const QString &department, const QString &storageCondition,
                        const Warehouse &previous)
{
    if (!preset.code.isEmpty())
        return preset;
    // Without a storage condition DefaultWarehouse makes up a code when it finds no row, so
    // `previous` comes into play mainly when a condition is given and no warehouse meets it.
    const Warehouse found = DefaultWarehouse(department, storageCondition);
    return found.code.isEmpty() ? previous : found;
}

Warehouse DefaultWarehouse(const QString &department, const QString &storageCondition)
{
    QString sql = QStringLiteral("select BM,MC from BM_CK where BMBM=? and QY_FLAG=?");
    Db::Params params{department, QStringLiteral("T")};
    // The condition and its parameter are added together, which keeps the question marks and the
    // values in step.
    if (!storageCondition.isEmpty()) {
        sql += QStringLiteral(" and CCTJ=?");
        params << storageCondition;
    }
    const Db::Row row = db().first(db().dialect().limit(sql + QStringLiteral(" order by BM"), 1), params);
    if (row.count() > 0)
        return {row.text(QStringLiteral("BM")), row.text(QStringLiteral("MC"))};
    // The code is composed, not looked up: department "03" gives "0301" whether or not BM_CK has
    // such a row. With a storage condition the result stays empty instead, so that the caller can
    // choose its own fallback.
    if (storageCondition.isEmpty())
        return {department + QStringLiteral("01"), QStringLiteral("默认仓库")};
    return {};
}

QString StockLocation(const QString &department, const QString &warehouse, const QString &drugCode,
                      const QString &batch, const QString &defaultLocation, int mode)
{
    // Both position queries need all three keys. If one is missing they are skipped and the mode
    // alone decides between the default and the drug's own position.
    const bool placed = !department.isEmpty() && !warehouse.isEmpty() && !drugCode.isEmpty();
    if (placed && (mode == 1 || mode == 3) && !batch.isEmpty()) {
        const QString hw = db().scalar(QStringLiteral("select HWBH from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? "
                                                      "and SCPH=? and KYSL>0"),
                                       {department, warehouse, drugCode, batch})
                               .toString();
        // An empty position in the stock row does not end the search; it goes on to YP_HWBH, and
        // the same holds for the next query.
        if (!hw.isEmpty())
            return hw;
    }
    if (placed) {
        const QString hw = db().scalar(QStringLiteral("select HWBH from YP_HWBH where BMBM=? and CKBM=? and YPBM=?"),
                                       {department, warehouse, drugCode})
                               .toString();
        if (!hw.isEmpty())
            return hw;
    }
    // Mode 1 tries stock, warehouse position, then the default; mode 2 leaves out stock; mode 3
    // starts with stock but ends at the drug's own position; other modes use the warehouse
    // position, then the drug's own. An empty default is returned as it is, without a further
    // look-up.
    if (mode == 1 || mode == 2)
        return defaultLocation;
    return db().scalar(QStringLiteral("select HWBH from BM_YP where BM=?"), {drugCode}).toString();
}

void SplitImportedQuantity(RowSet &lines, int row)
{
    const double quantity = lines.value(row, QStringLiteral("SL")).toDouble();
    const double packs = lines.value(row, QStringLiteral("JS")).toDouble();
    const double loose = lines.value(row, QStringLiteral("SS")).toDouble();
    const double perPack = lines.value(row, QStringLiteral("MJSL")).toDouble();
    // Only one side may be missing. A line with both a quantity and packs or loose units is left
    // alone even if they disagree, and so is a negative quantity.
    if (quantity > 0 && packs + loose == 0) {
        // A quantity of 25 in packs of 10 gives 2 packs and 5 loose units. Without a positive pack
        // size the packs are 0 and the whole quantity becomes loose, which also avoids a division
        // by zero.
        const double whole = perPack > 0 ? std::floor(quantity / perPack) : 0;
        lines.setValue(row, QStringLiteral("JS"), whole);
        lines.setValue(row, QStringLiteral("SS"), quantity - whole * perPack);
    } else if (quantity == 0 && packs + loose > 0) {
        // The reverse of the split: 2 packs of 10 and 5 loose units give 25. A negative pack size
        // is raised to 0 so that it cannot lower the sum.
        lines.setValue(row, QStringLiteral("SL"), packs * qMax(perPack, 0.0) + loose);
    }
}

void AssignLineWarehouses(RowSet &lines, const QString &department, const QString &warehouseCode,
                          const QString &warehouseName)
{
    for (int i = lines.rowCount() - 1; i >= 0; --i) {
        const QString drug = lines.value(i, QStringLiteral("YPBM")).toString();
        if (drug.isEmpty())
            continue;
        // One query brings both the storage condition and the drug's own position. A code unknown
        // to BM_YP leaves them empty, and the line is still given a warehouse.
        const Db::Row d = db().first(QStringLiteral("select CCTJ,HWBH from BM_YP where BM=?"), {drug});
        const QString storage = d.count() > 0 ? d.text(QStringLiteral("CCTJ")) : QString();
        const QString ownLocation = d.count() > 0 ? d.text(QStringLiteral("HWBH")) : QString();
        Warehouse w{warehouseCode, warehouseName};
        // A given warehouse wins for all lines, whatever the storage condition of the drug; only
        // without one is a default sought line by line.
        if (w.code.isEmpty())
            w = DefaultWarehouse(department, storage);
        // Mode 1 prefers the place where the batch is in stock. Passing the drug's own position as
        // the default makes it the last resort without reading BM_YP again.
        const QString location =
            w.code.isEmpty() ? ownLocation
                             : StockLocation(department, w.code, drug, lines.value(i, QStringLiteral("SCPH")).toString(),
                                             ownLocation, 1);
        // The three fields are written together even when no warehouse was found, so the code,
        // name and position of an earlier assignment do not linger.
        lines.setValue(i, QStringLiteral("CKBM"), w.code);
        lines.setValue(i, QStringLiteral("CKMC"), w.name);
        lines.setValue(i, QStringLiteral("HWBH"), location);
    }
}

QString DepartmentExternalId(const QString &department)
{
    return db().scalar(QStringLiteral("select DWBH from BM_BM where BM=?"), {department}).toString().trimmed();
}

bool IsFranchiseDepartment(const QString &department)
{
    return db().scalar(QStringLiteral("select LX from BM_BM where BM=?"), {department}).toString()
           == QStringLiteral("加盟");
}

// ---- supervision-code rows ---------------------------------------------------------------

QString NewLineUid()
{
    // Two lines keyed within one millisecond would share their codes; the next key therefore
    // always differs from the last one issued.
    static QMutex mutex;
    static QTime last;
    const QMutexLocker lock(&mutex);
    QTime now = QTime::currentTime();
    // Covers a clock that has not moved on since the last key: after 10:15:30.250 a second call in
    // the same millisecond gets .251. In a burst `last` may run a little ahead of the clock, and
    // keys go on counting from it. A gap of a second or more, as after midnight, means that the
    // clock really went back, and its time is taken.
    if (last.isValid() && now.msecsSinceStartOfDay() <= last.msecsSinceStartOfDay()
        && last.msecsSinceStartOfDay() - now.msecsSinceStartOfDay() < 1000)
        now = last.addMSecs(1);
    last = now;
    return now.toString(QStringLiteral("hhmmsszzz"));
}

void AppendTraceCodeRow(RowSet &codes, const QString &billKind, const QString &billId, const QString &department,
                        const QString &drugCode, const QString &batch, const QString &uid, const QString &code, int state)
{
    // The values are written by the index of the new row, so the routine does not depend on which
    // row of `codes` is current.
    const int row = codes.appendRow();
    codes.setValue(row, QStringLiteral("DJLX"), billKind);
    codes.setValue(row, QStringLiteral("DJID"), billId);
    codes.setValue(row, QStringLiteral("BMBM"), department);
    codes.setValue(row, QStringLiteral("YPBM"), drugCode);
    codes.setValue(row, QStringLiteral("SCPH"), batch);
    codes.setValue(row, QStringLiteral("CODE"), code);
    codes.setValue(row, QStringLiteral("ZT"), state);
    codes.setValue(row, QStringLiteral("SH"), QStringLiteral("F"));
    codes.setValue(row, QStringLiteral("SJ"), QDateTime::currentDateTime());
    codes.setValue(row, QStringLiteral("CZY"), FormDM->SessionOperator.Name);
    codes.setValue(row, QStringLiteral("Upload"), 0);
    codes.setValue(row, QStringLiteral("UID"), uid);
}

void AddTraceCodeRow(RowSet &line, RowSet &codes, const QString &billKind, const QString &billId,
                     const QString &department, const QString &code, int state)
{
    QString uid = line.text(QStringLiteral("UID"));
    if (uid.isEmpty()) {
        uid = NewLineUid();
        // The new UID goes into the bill line before the code row is added. Later scans for the
        // line then reuse it, and DeleteTraceCodesOfLine can find all its rows.
        line.setValue(QStringLiteral("UID"), uid);
    }
    AppendTraceCodeRow(codes, billKind, billId, department, line.text(QStringLiteral("YPBM")),
                       line.text(QStringLiteral("SCPH")), uid, code, state);
}

void DeleteTraceCodesOfLine(const RowSet &line, RowSet &codes)
{
    const QString uid = line.text(QStringLiteral("UID"));
    // Without this exit a line that has no UID would match each code row whose UID is empty and
    // delete codes that are not its own.
    if (uid.isEmpty())
        return;
    // Runs backwards because removing a row moves the following ones down. Going forwards, the
    // second of two adjacent matches would slip into the index just handled and be skipped.
    for (int i = codes.rowCount() - 1; i >= 0; --i)
        if (codes.value(i, QStringLiteral("UID")).toString() == uid)
            codes.removeRow(i);
}

// ---- payment kinds and invoices ----------------------------------------------------------

QStringList InvoiceKinds() { return QStringLiteral("收据,普通发票,增值税发票").split(QLatin1Char(',')); }

// These codes are the keys of the table in PaymentKindName; a new kind has to be entered in both,
// or it will be listed without a name.
QStringList PaymentKindCodes() { return QStringLiteral("0,1,2,3,4,5,6,8,9").split(QLatin1Char(',')); }

QString PaymentKindName(const QString &code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("0"), QStringLiteral("现金")},       {QStringLiteral("1"), QStringLiteral("存款")},
        {QStringLiteral("2"), QStringLiteral("储值卡")},     {QStringLiteral("3"), QStringLiteral("医保卡")},
        {QStringLiteral("4"), QStringLiteral("代金券")},     {QStringLiteral("5"), QStringLiteral("支付宝支付")},
        {QStringLiteral("6"), QStringLiteral("微信支付")},   {QStringLiteral("8"), QStringLiteral("积分兑现金")},
        {QStringLiteral("9"), QStringLiteral("多帐户")},
    };
    // value() gives an empty text for an unknown key and adds nothing to the table. Keys are
    // compared as texts, so "01" is not "1".
    return names.value(code);
}

} // namespace BLL_2
