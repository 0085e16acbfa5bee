/*
 * Keeps one drug's picture rows and indications in memory and writes changes back to YP_PIC and
 * YP_FB. The constructor loads both; the slot methods then work on the loaded rows, with m_slot
 * naming the slot that sendChosen, useFile and removeChosen act on. The storage mode decides
 * whether a picture is taken from the PIC column or from a file. Indications are stored
 * separately, by saveIndications.
 */
#include "DrugPictures.h"

#include "DataModule.h"
#include "NumberFormat.h"
#include "PictureCapture.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

DrugPictures::DrugPictures(Db::Connection &db, QString drugCode, int mode)
    : m_db(db), m_drug(std::move(drugCode)), m_mode(mode)
{
    m_rows = MapRowSet::fromRows(m_db.select(S("select * from YP_PIC where YPBM=? order by XH"), {m_drug}));
    const Db::Row fb = m_db.first(S("select YT from YP_FB where YPBM=?"), {m_drug});
    // The missing row exists only as this flag, which makes the first saveIndications insert
    // instead of update.
    if (fb.count() == 0)
        m_fbAppended = true;
    else
        m_indications = fb.value(S("YT")).toString();
}

int DrugPictures::rowOf(int slot) const
{
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.value(r, S("XH")).toInt() == slot)
            return r;
    return -1;
}

void DrugPictures::choose(int slot)
{
    m_slot = slot;
    int row = rowOf(slot);
    if (row < 0) {
        // The new row stays in memory until sendChosen writes it, so looking at an empty slot
        // stores nothing.
        row = m_rows.appendRow();
        m_rows.setValue(row, S("YPBM"), m_drug);
        m_rows.setValue(row, S("XH"), slot);
    }
    m_rows.setCurrentRow(row);
}

QString DrugPictures::pictureFile(int row) const
{
    QString name = m_rows.value(row, S("FileName")).toString();
    // Drug code 1001 with slot 2 gives "1001-2.JPG".
    if (name.isEmpty())
        name = m_drug + S("-") + m_rows.value(row, S("XH")).toString() + S(".JPG");
    return TCapture::PictureFilePath(name);
}

bool DrugPictures::hasPicture(int slot) const
{
    const int row = rowOf(slot);
    if (row < 0)
        return false;
    if (m_mode == 1)
        return QFileInfo::exists(pictureFile(row));
    return !m_rows.value(row, S("PIC")).toByteArray().isEmpty();
}

QImage DrugPictures::picture(int slot) const
{
    const int row = rowOf(slot);
    if (row < 0)
        return {};
    if (m_mode == 1) {
        const QString file = pictureFile(row);
        return QFileInfo::exists(file) ? QImage(file) : QImage();
    }
    const QByteArray jpeg = m_rows.value(row, S("PIC")).toByteArray();
    return jpeg.isEmpty() ? QImage() : QImage::fromData(jpeg);
}

void DrugPictures::sendChosen()
{
    const int row = rowOf(m_slot);
    if (row < 0)
        return;
    QVariant pic = m_rows.value(row, S("PIC"));
    // An absent picture is sent as a null of byte array type, so the parameter keeps a binary
    // type.
    if (pic.isNull())
        pic = QVariant(QMetaType(QMetaType::QByteArray));
    const QVariant fileName = m_rows.value(row, S("FileName"));
    const QString name = fileName.isNull() ? QString() : fileName.toString();
    Db::Transaction t(m_db);
    // The update is tried first and the insert follows only when no row matched, so the same call
    // serves a stored slot and one that choose has just appended.
    const int updated = m_db.exec(S("update YP_PIC set PIC=?, FileName=? where YPBM=? and XH=?"), {pic, name, m_drug, m_slot});
    if (updated == 0)
        m_db.exec(S("insert into YP_PIC (YPBM, XH, PIC, FileName) values (?, ?, ?, ?)"), {m_drug, m_slot, pic, name});
    t.commit();
}

bool DrugPictures::useFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The content is decoded before anything changes, so an unreadable picture leaves the slot as
    // it was.
    if (QImage::fromData(bytes).isNull())
        return false;
    // The setValue calls below name no row and write to the current one; choose makes that the row
    // of the slot, appending it if needed.
    choose(m_slot);
    m_rows.setValue(S("YPBM"), m_drug);
    if (m_mode == 1)
        m_rows.setValue(S("FileName"), TCapture::StoredFileName(path));
    else
        m_rows.setValue(S("PIC"), bytes);
    sendChosen();
    return true;
}

int DrugPictures::removeChosen()
{
    const int slot = m_slot;
    const int row = rowOf(slot);
    if (row >= 0) {
        // The file name is derived from the row, so the file goes before the row is removed.
        if (m_mode == 1)
            QFile::remove(pictureFile(row));
        m_db.exec(S("delete from YP_PIC where YPBM=? and XH=?"), {m_drug, slot});
        m_rows.removeRow(row);
    }
    // Removing slot 3 gives 2. m_slot itself stays unchanged, so the caller has to pass the result
    // to choose.
    return slot == 1 ? 1 : slot - 1;
}

void DrugPictures::setIndications(const QString &text)
{
    if (text == m_indications)
        return;
    m_indications = text;
    m_fbEdited = true;
}

void DrugPictures::saveIndications()
{
    if (m_fbAppended) {
        m_db.exec(S("insert into YP_FB (YPBM, YT) values (?, ?)"), {m_drug, m_indications});
        // Once inserted, the row is treated as stored, and later edits take the update branch.
        m_fbAppended = false;
    } else if (m_fbEdited) {
        m_db.exec(S("update YP_FB set YT=? where YPBM=?"), {m_indications, m_drug});
    }
    m_fbEdited = false;
}

QString DrugPictures::caption(Db::Connection &db, const QString &drugCode, const QString &deptCode, bool seeStock)
{
    QString text = S("药品图片(例)");
    if (deptCode.isEmpty() || !seeStock)
        return text;
    // With no stock rows the sum is null, which reads as 0 and shows as "无".
    const double stock = db.scalar(S("select sum(KCSL) from KC_KCDTB where BMBM=?\nand YPBM=?"), {deptCode, drugCode}).toDouble();
    return text + S(" - 库存数量:")
           + (stock == 0 ? S("无") : DMForm::FormatNumber(12, FormDM->GlobalSettings.QuantityDecimals, false, stock));
}
