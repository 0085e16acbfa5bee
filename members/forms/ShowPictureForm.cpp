#include "forms/ShowPictureForm.h"

#include "DataModule.h"
#include "IniFile.h"
#include "PictureCapture.h"
#include "Prompter.h"
#include "Rights.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/MdiTabs.h"
#include "forms/CaptureForm.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
const QString kSection = QStringLiteral("FormShowPicture");
constexpr int kMinWidth = 512, kMinHeight = 445;
} // namespace

TFormShowPicture::TFormShowPicture(QWidget *owner, const QString &drugCode, const QString &deptCode)
    : QDialog(owner),
      m_pictures(std::make_unique<DrugPictures>(FormDM->MainConnection, drugCode, FormDM->GlobalSettings.FS))
{
    setObjectName(kSection);
    setWindowTitle(DrugPictures::caption(FormDM->MainConnection, drugCode, deptCode,
                                         !DMForm::LacksOtherRight(false, S("POS_SEE_KCSL"))));

    auto *layout = new QVBoxLayout(this);
    auto *slotRow = new QHBoxLayout;
    for (int i = 0; i < DrugPictures::kSlots; ++i) {
        btnSlot[i] = new QPushButton(S("图片") + QString::number(i + 1), this);
        btnSlot[i]->setObjectName(S("btnSlot") + QString::number(i + 1));
        btnSlot[i]->setCheckable(true);
        btnSlot[i]->setAutoDefault(false);
        slotRow->addWidget(btnSlot[i]);
        connect(btnSlot[i], &QPushButton::clicked, this, [this, i] { chooseSlot(i + 1); });
    }
    slotRow->addStretch();
    layout->addLayout(slotRow);
    Image1 = new QLabel(this);
    Image1->setObjectName(S("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(200, 150);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(Image1, 1);
    layout->addWidget(new QLabel(S("功能主治："), this));
    memYT = new QPlainTextEdit(this);
    memYT->setObjectName(S("memYT"));
    memYT->setMaximumHeight(90);
    memYT->setPlainText(m_pictures->indications());
    layout->addWidget(memYT);
    connect(memYT, &QPlainTextEdit::textChanged, this, [this] { m_pictures->setIndications(memYT->toPlainText()); });

    auto *buttons = new QHBoxLayout;
    btnTake = new QPushButton(S("拍摄图片[&F]"), this);
    btnChoose = new QPushButton(S("选择图片[&C]"), this);
    btnDelete = new QPushButton(S("删除图片[&D]"), this);
    btnExit = new QPushButton(S("退出[&E]"), this);
    buttons->addStretch();
    for (QPushButton *b : {btnTake, btnChoose, btnDelete, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btnTake, &QPushButton::clicked, this, [this] { takePicture(); });
    connect(btnChoose, &QPushButton::clicked, this, [this] { choosePicture(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deletePicture(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    const IniFile &ini = *FormDM->DefaultIni;
    resize(std::max(kMinWidth, ini.ReadInteger(kSection, S("width"), 0)),
           std::max(kMinHeight, ini.ReadInteger(kSection, S("height"), 0)));
    const QWidget *main = DMForm::MainFrame().Window.data();
    const QRect around = main ? main->frameGeometry()
                              : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
    move(around.center() - rect().center());
    chooseSlot(1);
}

TFormShowPicture::~TFormShowPicture() = default;

std::unique_ptr<TFormShowPicture> TFormShowPicture::CreateForDrug(QWidget *owner, const QString &drugCode,
                                                                  const QString &deptCode)
{
    return std::make_unique<TFormShowPicture>(owner, drugCode, deptCode);
}

void TFormShowPicture::InstallAsViewer()
{
    DMForm::SetDrugPictureViewer([](QWidget *owner, const QString &drug, const QString &dept) {
        const auto window = CreateForDrug(owner, drug, dept);
        window->exec();
    });
}

void TFormShowPicture::paintSlots()
{
    for (int i = 0; i < DrugPictures::kSlots; ++i) {
        QPalette palette = btnSlot[i]->palette();
        palette.setColor(QPalette::ButtonText, m_pictures->hasPicture(i + 1) ? QColor(Qt::blue)
                                                                              : QApplication::palette().color(QPalette::ButtonText));
        btnSlot[i]->setPalette(palette);
        btnSlot[i]->setChecked(i + 1 == m_pictures->chosen());
    }
}

void TFormShowPicture::chooseSlot(int slot)
{
    m_pictures->choose(slot);
    paintSlots();
    Image1->clear();
    const QImage image = m_pictures->picture(slot);
    if (!image.isNull())
        Image1->setPixmap(QPixmap::fromImage(image).scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFormShowPicture::takePicture()
{
    if (DMForm::LacksOtherRight(true, S("YPTZ")))
        return;
    DrugPictures &p = *m_pictures;
    p.choose(p.chosen());
    p.rows().setValue(S("YPBM"), p.drugCode());
    TCapture::TakePicture(this, {}, p.mode(), {&p.rows(), S("YPBM"), [&p] { p.sendChosen(); }});
    chooseSlot(p.chosen());
}

void TFormShowPicture::choosePicture()
{
    if (DMForm::LacksOtherRight(true, S("YPTZ")))
        return;
    TCapture::InstallFileDialogs();
    const QString file = TCapture::Dialogs().open(S("JPG"), S("JPG files (*.JPG *.jpg)"));
    if (file.isEmpty())
        return;
    m_pictures->useFile(file);
    chooseSlot(m_pictures->chosen());
}

void TFormShowPicture::deletePicture()
{
    if (DMForm::LacksOtherRight(true, S("YPTZ")))
        return;
    DrugPictures &p = *m_pictures;
    if (p.rowOf(p.chosen()) < 0 || !p.hasPicture(p.chosen()))
        return;
    if (!FormDM->prompter().askYesNo(S("您确信要删除该图片吗?"), S("提示：")))
        return;
    chooseSlot(p.removeChosen());
}

void TFormShowPicture::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_shown)
        m_resized = true;
    if (!m_closed && m_pictures)
        chooseSlot(m_pictures->chosen());
}

bool TFormShowPicture::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        m_shown = true;
        m_resized = false;
    }
    return QDialog::event(event);
}

void TFormShowPicture::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        if (m_resized) {
            FormDM->DefaultIni->WriteInteger(kSection, S("width"), width());
            FormDM->DefaultIni->WriteInteger(kSection, S("height"), height());
        }
        m_pictures->saveIndications();
    }
    QDialog::done(result);
}
