/*
 * Lays out one group of buttons for each picture slot and lets the user photograph, load, view or
 * empty that slot. A button passes its slot number to a handler, column() turns the number into a
 * column name, and the picture is read from or put into the approval under that name. The approval
 * is held by reference, so it must outlive the dialog. The handlers that change a picture do
 * nothing once the record is audited, and otherwise end in setButtons() so that the buttons follow
 * what the approval now holds.
 */
#include "forms/GSP_CertificatesPicForm.h"

#include "DataModule.h"
#include "PictureCapture.h"
#include "ReportErrors.h"
#include "forms/FormFont.h"
#include "forms/ShowPicForm.h"
#include "forms/CaptureForm.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Positions of the buttons within one m_buttons entry. The names and captions arrays in build()
// must keep this same order.
enum { kCapture, kChoice, kBrowse, kDelete };
} // namespace

// m_index must be set before build() runs, because build() ends in setButtons(), which already
// asks for column names made from it.
TFormGSP_CertificatesPic::TFormGSP_CertificatesPic(QWidget *owner, const QString &index, Gsp::QualificationApproval &approval)
    : QDialog(owner), m_approval(approval), m_index(index.toInt())
{
    setObjectName(QStringLiteral("FormGSP_CertificatesPic"));
    setWindowTitle(QLatin1Char('[') + Gsp::CertificatePictureTitle(m_index) + QStringLiteral("]图片"));
    build({1, 2, 3, 4, 5});
}

// m_index keeps its 0 here, and pictureColumn() gets it together with slots 0 to 9.
TFormGSP_CertificatesPic::TFormGSP_CertificatesPic(QWidget *owner, Gsp::QualificationApproval &approval)
    : QDialog(owner), m_approval(approval)
{
    setObjectName(QStringLiteral("FormGSP_OfficialPic"));
    setWindowTitle(QStringLiteral("批文图片"));
    build({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

TFormGSP_OfficialPic::TFormGSP_OfficialPic(QWidget *owner, Gsp::QualificationApproval &approval)
    : TFormGSP_CertificatesPic(owner, approval)
{
}

// Needs at least one number, since front() is read unchecked. m_slots and m_buttons are filled in
// the same order, so position i means the same slot in both.
void TFormGSP_CertificatesPic::build(const std::vector<int> &numbers)
{
    setFont(DMForm::FormFont());
    m_slots = numbers;
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const bool fromZero = numbers.front() == 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int slot = numbers[i];
        // A list starting at 0 is shown one higher: slot 0 appears as 图片1 with the button
        // btCapture1, slot 9 as 图片10. The Tag property and the handlers keep the real slot number.
        const int shown = fromZero ? slot + 1 : slot;
        auto *box = new QGroupBox(QStringLiteral("  图片%1 ").arg(shown), this);
        auto *row = new QHBoxLayout(box);
        std::array<QPushButton *, 4> b{};
        const char *names[4] = {"btCapture", "btChoice", "btBrowse", "btDelete"};
        const char *captions[4] = {"拍照", "选择", "浏览", "删除"};
        for (int k = 0; k < 4; ++k) {
            b[size_t(k)] = new QPushButton(QString::fromUtf8(captions[k]), box);
            b[size_t(k)]->setObjectName(QLatin1String(names[k]) + QString::number(shown));
            b[size_t(k)]->setProperty("Tag", slot);
            // Without this, Enter in the dialog could press one of the buttons.
            b[size_t(k)]->setAutoDefault(false);
            row->addWidget(b[size_t(k)]);
        }
        connect(b[kCapture], &QPushButton::clicked, this, [this, slot] { btCapture1Click(slot); });
        connect(b[kChoice], &QPushButton::clicked, this, [this, slot] { btChoice1Click(slot); });
        connect(b[kBrowse], &QPushButton::clicked, this, [this, slot] { btBrowse1Click(slot); });
        connect(b[kDelete], &QPushButton::clicked, this, [this, slot] { btDelete1Click(slot); });
        m_buttons.push_back(b);
        // Two boxes to a row: the fifth (i = 4) lands in row 2, column 0.
        grid->addWidget(box, int(i) / 2, int(i) % 2);
    }
    top->addLayout(grid);
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    exit->setObjectName(QStringLiteral("btExit"));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(exit, 0, Qt::AlignRight);
    // Has to come after the loop, as it indexes m_buttons for every entry of m_slots.
    setButtons();
}

// Searches because a slot number is not a position: with slots 1 to 5, slot 1 sits at position 0.
// An unknown slot gives null; `button` is not checked and must be 0 to 3.
QPushButton *TFormGSP_CertificatesPic::slotButton(int slot, int button) const
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] == slot)
            return m_buttons[i][size_t(button)];
    return nullptr;
}

QString TFormGSP_CertificatesPic::column(int slot) const { return m_approval.pictureColumn(m_index, slot); }

// Viewing depends only on there being a picture, so it stays possible after the audit; deleting
// needs both a picture and an unaudited record.
void TFormGSP_CertificatesPic::setButtons()
{
    const bool audited = m_approval.audited();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const bool has = !m_approval.picture(column(m_slots[i])).isEmpty();
        m_buttons[i][kCapture]->setEnabled(!audited);
        m_buttons[i][kChoice]->setEnabled(!audited);
        m_buttons[i][kBrowse]->setEnabled(has);
        m_buttons[i][kDelete]->setEnabled(has && !audited);
    }
}

void TFormGSP_CertificatesPic::btCapture1Click(int slot)
{
    // Checked here as well as in setButtons(), since this public slot can be called without its
    // button.
    if (m_approval.audited())
        return;
    const QString target = column(slot);
    // A null photo leaves the slot's present picture as it is. The column name is captured by
    // value, fixed before the camera window opens.
    QDialog *camera = TCapture::CreateCameraWindow(TCapture::ConfiguredCamera(), this, [this, target](const QImage &photo) {
        if (!photo.isNull())
            m_approval.setPicture(target, TCapture::JpegOf(photo));
    });
    if (camera) {
        camera->exec();
        delete camera;
    }
    setButtons();
}

void TFormGSP_CertificatesPic::btChoice1Click(int slot)
{
    if (m_approval.audited())
        return;
    TCapture::InstallFileDialogs();
    // With no open function set the path stays empty, which ends the same way as a cancelled
    // choice.
    const QString path =
        TCapture::Dialogs().open ? TCapture::Dialogs().open(QStringLiteral("JPG"), QStringLiteral("JPG files (*.JPG *.jpg)")) : QString();
    if (path.isEmpty())
        return;
    // Read by its content: a picture saved as PNG or BMP is stored re-encoded as JPEG all the same.
    const QImage picture(path);
    if (picture.isNull())
        return; // a file that is no picture changes nothing
    m_approval.setPicture(column(slot), TCapture::JpegOf(picture));
    setButtons();
}

// Before the audit this is the plain decoded picture. Afterwards the stamp image from the program
// folder is laid on it, and if that file cannot be loaded TFormShowPic::Stamped() takes its place.
QImage TFormGSP_CertificatesPic::shownPicture(int slot) const
{
    const QImage picture = QImage::fromData(m_approval.picture(column(slot)));
    if (!m_approval.audited())
        return picture;
    const QImage stamp(QDir(FormDM->programFolder()).filePath(QStringLiteral("Picture/已审核.png")));
    return stamp.isNull() ? TFormShowPic::Stamped(picture) : Gsp::StampPicture(picture, stamp);
}

void TFormGSP_CertificatesPic::btBrowse1Click(int slot)
{
    const QByteArray stored = m_approval.picture(column(slot));
    if (stored.isEmpty())
        return;
    // An unaudited picture goes to the viewer as its stored bytes. For an audited one this copy is
    // emptied and refilled with the stamped image; clearing it does not touch `stored`. PNG is
    // lossless, so the stamped view loses nothing further.
    QByteArray shown = stored;
    if (m_approval.audited()) {
        QBuffer buffer(&shown);
        shown.clear();
        buffer.open(QIODevice::WriteOnly);
        shownPicture(slot).save(&buffer, "PNG");
    }
    TFormShowPic viewer(this, shown);
    viewer.exec();
}

void TFormGSP_CertificatesPic::btDelete1Click(int slot)
{
    if (m_approval.audited())
        return;
    // Empty bytes stand for an empty slot, which is how setButtons() tells that there is nothing
    // to view or delete.
    m_approval.setPicture(column(slot), {});
    setButtons();
}
