/*
 * Builds a fixed-size dialog from top to bottom: a painted title banner, title and version labels,
 * a two-column grid of captioned lines, a slogan and one button. The constructor creates the
 * widgets and fills them from constants, the product title and the installation settings behind
 * the global FormDM, which must therefore exist first. The web label has no click handling of its
 * own, so the dialog filters its events and passes a left-button release on to lbWebClick.
 */
#include "forms/AboutForm.h"

#include "DataModule.h"
#include "ProductTitle.h"
#include "forms/FormFont.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These are plain char literals decoded with QString::fromUtf8 where they are used, so the file
// must stay UTF-8 encoded or the Chinese text comes out garbled.
const char *const kDeveloper = "Velmora 医药软件研发中心";
const char *const kAddress = "中国";
const char *const kSlogan = "用心服务每一家药店，让医药经营更简单！";

// The picture across the top: the product title on a blue band.
QPixmap banner(const QString &title, const QFont &font)
{
    // A new QPixmap has undefined contents, so the fill below has to cover the whole rectangle
    // before the title is drawn.
    QPixmap pixmap(420, 70);
    QPainter p(&pixmap);
    // The gradient runs corner to corner, from (0, 0) to (420, 70), going from dark to lighter
    // blue.
    QLinearGradient g(0, 0, pixmap.width(), pixmap.height());
    g.setColorAt(0, QColor(16, 74, 140));
    g.setColorAt(1, QColor(52, 152, 219));
    p.fillRect(pixmap.rect(), g);
    QFont big = font;
    big.setPointSize(18);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, title);
    return pixmap;
}

} // namespace

QString TFormAbout::WebAddress()
{
    return QStringLiteral("http://www.") + FormDM->InstallSettings.MakerDomain[1];
}

QString TFormAbout::Telephone() { return FormDM->InstallSettings.MakerTelephone; }

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("关于本软件"));
    setFont(DMForm::FormFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Read once so that the banner and lbTitle show the same text.
    const QString title = ProductTitle::Text(*FormDM->DefaultIni);

    auto *Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(banner(title, font()));
    Image1->setAlignment(Qt::AlignCenter);

    lbTitle = new QLabel(title, this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    lbTitle->setFont(titleFont);
    lbVer = new QLabel(kSoftVersion, this);
    lbVer->setObjectName(QStringLiteral("lbVer"));
    lbVer->setAlignment(Qt::AlignCenter);

    auto *lines = new QGridLayout;
    lines->setHorizontalSpacing(0);
    int row = 0;
    // Captures row by reference, so each call fills the next grid row: the first caption lands in
    // row 0 and the web address, the sixth, in row 5. The order of calls is the order on screen.
    auto line = [&](const QString &caption, QWidget *value) {
        auto *label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lines->addWidget(label, row, 0);
        lines->addWidget(value, row, 1);
        ++row;
    };
    line(QStringLiteral("    研发单位："), new QLabel(QString::fromUtf8(kDeveloper), this));
    line(QStringLiteral("        地址："), new QLabel(QString::fromUtf8(kAddress), this));
    line(QStringLiteral("        电话："), new QLabel(Telephone(), this));
    line(QStringLiteral("    操作系统："), new QLabel(QStringLiteral("Windows9x,Windows2000,WindowsXP,Win7,Win8等"), this));
    line(QStringLiteral("      数据库："), new QLabel(QStringLiteral("Access,SQLServer,Sybase,Oracle等"), this));
    lbWeb = new QLabel(WebAddress(), this);
    lbWeb->setObjectName(QStringLiteral("lbWeb"));
    QPalette webColour = lbWeb->palette();
    webColour.setColor(QPalette::WindowText, QColor(0, 0, 204));
    lbWeb->setPalette(webColour);
    QFont underlined = lbWeb->font();
    underlined.setUnderline(true);
    lbWeb->setFont(underlined);
    // QLabel emits no clicked signal, so hover and click are caught in eventFilter, which
    // recognises the label by comparing it with lbWeb.
    lbWeb->installEventFilter(this);
    line(QStringLiteral("        网站："), lbWeb);
    lines->setColumnStretch(1, 1);

    lbMessage = new QLabel(QString::fromUtf8(kSlogan), this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setAlignment(Qt::AlignCenter);

    btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    // As the default button it also answers the Enter key.
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(lbTitle);
    layout->addWidget(lbVer);
    layout->addSpacing(6);
    layout->addLayout(lines);
    layout->addSpacing(6);
    layout->addWidget(lbMessage);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Ties the dialog to its size hint: the user cannot resize it, and a longer text widens it
    // instead of being cut off.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFormAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbWeb) {
        if (event->type() == QEvent::Enter)
            lbWeb->setCursor(Qt::PointingHandCursor);
        else if (event->type() == QEvent::Leave)
            lbWeb->unsetCursor();
        else if (event->type() == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            lbWebClick();
    }
    // The events handled above are not swallowed; they still go through the base class and on to
    // the label.
    return QDialog::eventFilter(watched, event);
}

// Opens whatever text lbWeb shows, so the label must hold the complete address and nothing else.
void TFormAbout::lbWebClick()
{
    // The desktop's "open" action; a desktop without one opens nothing, as the shell would.
    FormDM->runner().startDetached(QStringLiteral("xdg-open"), {lbWeb->text()});
}
