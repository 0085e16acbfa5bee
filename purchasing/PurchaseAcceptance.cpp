/*
 * Adds the acceptance's own behaviour to ReceivingNote: it fills and checks lines, copies a
 * receiving note, interprets the barcode box, records a second acceptor and keeps pictures per
 * line. The bill kind carries save and delete callbacks, and the save callback finds the
 * acceptance again through the model it is given. Pictures live in m_pictures, which is read when
 * they are first opened, tied to the lines by serial number (SN equals the line's XH), and written
 * back as a whole on saving. The flag m_picturesLoaded decides whether that set may replace what
 * is stored.
 */
#include "PurchaseAcceptance.h"

#include "BusinessHelpers.h"
#include "DataModule.h"

namespace {

const QString kCaption = BLL_2::kCheckCaption; // "提示："

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// A column the row lacks gives a null value, so the copying code can name fields that a source
// table may not have.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString().trimmed(); }

// A value that is no valid date becomes null, so the target field is cleared rather than given an
// invalid date.
QVariant dateOrNull(const QVariant &v)
{
    const QDateTime d = Db::toDateTime(v);
    return d.isValid() ? QVariant(d) : QVariant();
}

// The order must match the PIC columns of the insert in writePictures, which binds the values by
// position.
const QString kPictureColumns[10] = {S("PIC0"), S("PIC1"), S("PIC2"), S("PIC3"), S("PIC4"),
                                     S("PIC5"), S("PIC6"), S("PIC7"), S("PIC8"), S("PIC9")};

} // namespace

BillKind PurchaseAcceptance::Kind()
{
    BillKind k = MakeKind(S("YSD"), QStringLiteral("采购验收单"));
    k.sourceReferences = {{S("ID_DHD"), S("DHD_ZB")}, {S("ID_SHD"), S("SHD_ZB")}};
    // Captures nothing and works on the model passed in; a model without an acceptance simply
    // saves no pictures.
    k.saveDependents = [](Db::Connection &db, BillModel &m, const QString &number) {
        if (PurchaseAcceptance *a = of(m))
            a->writePictures(db, number);
    };
    // Deletes by number alone, so the stored pictures go even if they were never opened.
    k.deleteDependents = [](Db::Connection &db, BillModel &, const QString &number) {
        db.exec(S("delete from YSD_TP where ID=?"), {number});
    };
    return k;
}

PurchaseAcceptance *PurchaseAcceptance::of(BillModel &model)
{
    // Only direct children are searched, so the acceptance has to be parented to the model itself;
    // otherwise this returns null.
    return model.findChild<PurchaseAcceptance *>(QString(), Qt::FindDirectChildrenOnly);
}

PurchaseAcceptance::PurchaseAcceptance(BillModel &model, Services services, SignOff signOff)
    : ReceivingNote(model, std::move(services)), m_signOff(std::move(signOff))
{
    // The signal comes before the rows go, while lineRemoved can still read the XH of each line;
    // after the removal the link to its pictures would be lost.
    connect(&model.lines(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        for (int row = last; row >= first; --row)
            lineRemoved(row);
    });
}

QString PurchaseAcceptance::gspRefusal() const
{
    return QStringLiteral("根据GSP要求，必须先采购才能验收！\r正确的操作方法是：点击[参考]，选择相应的[采购订货单]或[采购收货单]。");
}

void PurchaseAcceptance::numberChanged()
{
    // Another number drops the picture set, pending changes included.
    m_pictures = MapRowSet();
    // With the flag cleared, the next openPictures reads the rows of the new number, and a save
    // before that leaves the stored pictures alone.
    m_picturesLoaded = false;
}

// ---- lines --------------------------------------------------------------------------------

void PurchaseAcceptance::lineDefaults(int row)
{
    BillRowSet &lines = model().lines();
    for (const char *c : {"CY_WG", "CY_BZ", "CY_BQ", "ZLZK", "YSJL"})
        lines.setValue(row, S(c), QStringLiteral("合格"));
    for (const char *c : {"CY_SMS", "CY_HGZ", "JYBGS"})
        lines.setValue(row, S(c), QStringLiteral("有"));
}

void PurchaseAcceptance::lineEntered(int row)
{
    // Here the arrival date is the acceptance's own date; lines taken from an order get the
    // order's date in orderLineTaken, those from a note the note's date in takeOverNote.
    model().lines().setValue(row, S("DHRQ"), dateOrNull(model().header().value(0, S("RQ"))));
}

void PurchaseAcceptance::quantityChanged(int row)
{
    // The accepted quantity follows the delivered one, so a later change of SL overwrites an HGSL
    // entered before.
    BillRowSet &lines = model().lines();
    if (row >= 0 && row < lines.rowCount())
        lines.setValue(row, S("HGSL"), lines.value(row, S("SL")));
}

void PurchaseAcceptance::orderLineTaken(int row, const Db::Row &orderLine, const Db::Row &orderHeader)
{
    BillRowSet &lines = model().lines();
    for (const char *c : {"SL", "JS", "SS"})
        lines.setValue(row, S(c), col(orderLine, c));
    lines.setValue(row, S("DHRQ"), dateOrNull(col(orderHeader, "RQ")));
}

QString PurchaseAcceptance::lineFinding(int row, bool &fault)
{
    // One finding is returned, and a later check replaces an earlier one. A line with SL 0 and
    // HGSL 5 first gets the missing quantity, then the message that the accepted quantity is too
    // large, with fault set. Findings without fault name a field still to be filled.
    const BillRowSet &lines = model().lines();
    fault = false;
    const QString cost = cell(lines, row, "CB");
    QString finding;
    // Lines with CB "N" may have quantity 0, and only those with "A" need a batch number.
    if (cost != QLatin1String("N") && lines.value(row, S("SL")).toDouble() == 0)
        finding = QStringLiteral("数量");
    if (cost == QLatin1String("A") && cell(lines, row, "SCPH").isEmpty())
        finding = QStringLiteral("生产批号");
    // The expiry date matters only for a drug with a shelf life above 0. It is compared with the
    // bill's date, not today's, and a drug expiring on that very day still passes.
    if (lines.value(row, S("YXQX")).toInt() > 0) {
        const QDateTime expiry = Db::toDateTime(lines.value(row, S("YXQZ")));
        if (!expiry.isValid()) {
            finding = QStringLiteral("有效期至");
        } else if (expiry.date() < Db::toDateTime(model().header().value(0, S("RQ"))).date()) {
            finding = QStringLiteral("药品已过期！");
            fault = true;
        }
    }
    if (lines.value(row, S("HGSL")).toDouble() > lines.value(row, S("SL")).toDouble()) {
        finding = QStringLiteral("验收合格数量大于到货数量！");
        fault = true;
    }
    return finding;
}

// ---- take-over of a receiving note ---------------------------------------------------------

bool PurchaseAcceptance::takeOverNote()
{
    BillModel &m = model();
    BillRowSet &h = m.header();
    if (!m.isOpen() || m.isAudited())
        return false;
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    // Without a chooser, or when nothing is chosen, the number is empty and the bill stays
    // unchanged.
    const QString number = services().chooseSourceBill
                               ? services().chooseSourceBill(S("SHD_ZB"), QStringLiteral("采购收货单"), 4).trimmed()
                               : QString();
    if (number.isEmpty())
        return false;
    Db::Connection &db = m.connection();
    Db::Row note;
    Db::Rows source;
    // Both queries finish before the first field is set, so a database error leaves header and
    // lines as they were.
    try {
        note = db.first(S("select * from SHD_ZB where ID=?"), {number});
        source = db.select(S("select * from SHD_MX where ID=? order by NB"), {number});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    setFromSource(true);
    h.setValue(0, S("DWBM"), col(note, "DWBM"));
    h.setValue(0, S("DWMC"), col(note, "DWMC"));
    h.setValue(0, S("ID_SHD"), number);
    h.setValue(0, S("LY_DHD"), col(note, "LY_DHD"));
    BillRowSet &lines = m.lines();
    PriceChain *chain = m.priceChain();
    for (const Db::Row &s : source) {
        // A negative row ends the copying; lines copied so far stay, and the totals are still
        // computed.
        const int row = lineForCopy();
        if (row < 0)
            break;
        // The fields are set one by one while suspended, and the follow-up work is then called
        // explicitly, once per line: the price chain recalculates from SL, and quantityChanged
        // sets HGSL to the copied SL.
        setSuspended(true);
        for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "SCPH", "YXQX", "JLDW", "MJSL",
                              "SL", "JS", "SS", "RT", "YJ", "YJ_HS", "ZK", "DJ", "DJ_HS", "CB", "PFJ", "LSJ", "HYJ"})
            lines.setValue(row, S(c), col(s, c));
        lines.setValue(row, S("SCRQ"), dateOrNull(col(s, "SCRQ")));
        lines.setValue(row, S("YXQZ"), dateOrNull(col(s, "YXQZ")));
        lines.setValue(row, S("DHRQ"), dateOrNull(col(note, "RQ")));
        chain->RecalcPurchaseLine(S("SL"));
        quantityChanged(row);
        setSuspended(false);
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m.recalcTotals();
    return true;
}

// ---- barcode box --------------------------------------------------------------------------

PurchaseAcceptance::BoxResult PurchaseAcceptance::barcodeEntered(const QString &rawText)
{
    const QString text = rawText.trimmed();
    if (text.isEmpty())
        return BoxResult::Empty;
    BillModel &m = model();
    if (!m.isOpen() || m.isAudited())
        return BoxResult::Refused;
    BillRowSet &lines = m.lines();
    const int row = lines.currentRow();
    // The tests run in a fixed order and the first match wins: quantity, price, trace code, and
    // only then a barcode. Quantity and price change the current line, so both are refused when
    // there is none.
    if (DMForm::IsQuantityEntry(text)) {
        if (row < 0)
            return BoxResult::Refused;
        // The first character only marks the entry as a quantity and is cut off; a price entry is
        // passed on whole.
        lines.edit(row, S("SL"), text.mid(1));
        return BoxResult::Quantity;
    }
    if (DMForm::IsPriceEntry(text)) {
        if (row < 0)
            return BoxResult::Refused;
        lines.edit(row, S("DJ"), text);
        return BoxResult::Price;
    }
    if (DMForm::IsTraceCode(text))
        return enterTraceCode(text) ? BoxResult::Drug : BoxResult::Refused;
    QString drug;
    try {
        drug = BLL_2::DrugCodeOfBarcode(text);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return BoxResult::Refused;
    }
    // When the lookup finds no drug, the typed text itself goes to enterDrug, marked as text
    // instead of as a drug code.
    const bool done = drug.isEmpty() ? enterDrug(text, Entry::BarcodeText) : enterDrug(drug, Entry::BarcodeDrug);
    return done ? BoxResult::Drug : BoxResult::Refused;
}

// ---- second acceptor ----------------------------------------------------------------------

bool PurchaseAcceptance::signSecond()
{
    BillModel &m = model();
    BillRowSet &lines = m.lines();
    if (!m.isOpen() || m.isAudited() || lines.currentRow() < 0 || !m_signOff)
        return false;
    QString code, name;
    // Cancelling or an empty name leaves the line unchanged. The code is only received; the name
    // is what the line stores.
    if (!m_signOff(stockDepartment(), handlerPost(), code, name) || name.isEmpty())
        return false;
    lines.setValue(lines.currentRow(), S("YSR2"), name);
    return true;
}

// ---- pictures -----------------------------------------------------------------------------

bool PurchaseAcceptance::openPictures(QString &readOnly)
{
    BillModel &m = model();
    BillRowSet &lines = m.lines();
    const int line = lines.currentRow();
    if (!m.isOpen() || line < 0)
        return false;
    const QString number = m.billId();
    // Read once per bill number, so pending changes survive a second opening. After an error the
    // flag stays false and the next opening tries again.
    if (!m_picturesLoaded) {
        try {
            m_pictures = MapRowSet::fromRows(m.connection().select(S("select * from YSD_TP where ID=? order by SN"), {number}));
        } catch (const Db::Error &e) {
            prompter().error(e.message());
            return false;
        }
        m_picturesLoaded = true;
    }
    const int serial = lines.value(line, S("XH")).toInt();
    int found = -1;
    for (int r = 0; r < m_pictures.rowCount() && found < 0; ++r)
        if (m_pictures.value(r, S("SN")).toInt() == serial)
            found = r;
    // The new row exists only in memory; if no picture is added to it, writePictures leaves it
    // out.
    if (found < 0) {
        found = m_pictures.appendRow();
        m_pictures.setValue(found, S("ID"), number);
        m_pictures.setValue(found, S("SN"), serial);
    }
    m_pictures.setCurrentRow(found);
    readOnly = m.isAudited() ? S("T") : S("F");
    return true;
}

void PurchaseAcceptance::lineRemoved(int row)
{
    if (!m_picturesLoaded)
        return;
    const int serial = model().lines().value(row, S("XH")).toInt();
    // Runs backwards because removing a row shifts the ones after it.
    for (int r = m_pictures.rowCount() - 1; r >= 0; --r)
        if (m_pictures.value(r, S("SN")).toInt() == serial)
            m_pictures.removeRow(r);
}

// Inside the save's transaction: the set replaces the stored rows of the acceptance. Rows of
// lines that are no longer there and rows without any picture are not written.
void PurchaseAcceptance::writePictures(Db::Connection &db, const QString &number)
{
    // Pictures that were never opened must stay as stored; without this return the delete below
    // would remove them with nothing to insert in their place.
    if (!m_picturesLoaded)
        return;
    const BillRowSet &lines = model().lines();
    QSet<int> serials;
    for (int row = 0; row < lines.rowCount(); ++row)
        serials.insert(lines.value(row, S("XH")).toInt());
    db.exec(S("delete from YSD_TP where ID=?"), {number});
    for (int r = 0; r < m_pictures.rowCount(); ++r) {
        const int serial = m_pictures.value(r, S("SN")).toInt();
        bool any = false;
        Db::Params params{number, serial};
        for (const QString &c : kPictureColumns) {
            const QVariant v = m_pictures.value(r, c);
            const QByteArray bytes = v.toByteArray();
            any = any || !bytes.isEmpty();
            // A missing picture is bound as a null of byte array type, so the parameter keeps its
            // binary type.
            params << (v.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes));
        }
        if (!serials.contains(serial) || !any)
            continue;
        db.exec(S("insert into YSD_TP(ID,SN,PIC0,PIC1,PIC2,PIC3,PIC4,PIC5,PIC6,PIC7,PIC8,PIC9) values(?,?,?,?,?,?,?,?,?,?,?,?)"),
                params);
    }
}
