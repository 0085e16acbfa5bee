#include "forms/Skin.h"

#include "Startup.h"

#include <QApplication>
#include <QStyleFactory>

namespace DMForm {

namespace {

// "Longhorn Style-BLUE": pale blue frames, blue gradient buttons.
const char kLonghornBlue[] = R"(
QWidget { font-size: 9pt; }
QLineEdit { lineedit-password-character: 42; }
QDialog, QMainWindow { background: #eaf1fb; }
QPushButton, QToolButton { border: 1px solid #7a9cc9; border-radius: 3px; padding: 3px 10px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfeff, stop:1 #c9dcf5); }
QPushButton:hover, QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #a9c8f0); }
QPushButton:pressed, QToolButton:pressed { background: #9dbbe6; }
QPushButton:default { border: 1px solid #2f5fa7; }
QLineEdit, QComboBox, QSpinBox, QDateEdit { border: 1px solid #8faad2; border-radius: 2px; padding: 2px; background: #ffffff; }
QLineEdit:focus, QComboBox:focus { border: 1px solid #2f6fd6; }
QMenuBar { background: #dce7f7; }
QStatusBar { background: #dce7f7; }
QTabBar::tab { background: #d6e3f6; border: 1px solid #9bb4da; padding: 3px 10px; }
QTabBar::tab:selected { background: #ffffff; }
QHeaderView::section { background: #dbe6f6; border: 1px solid #aabfdf; padding: 2px; }
)";

// "Skin24": warm grey frames with green accents.
const char kSkin24[] = R"(
QWidget { font-size: 9pt; }
QLineEdit { lineedit-password-character: 42; }
QDialog, QMainWindow { background: #eeeee6; }
QPushButton, QToolButton { border: 1px solid #8f9a7c; border-radius: 3px; padding: 3px 10px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfbf6, stop:1 #d6dcc4); }
QPushButton:hover, QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c3d2a4); }
QPushButton:pressed, QToolButton:pressed { background: #b4c492; }
QPushButton:default { border: 1px solid #5c7a2e; }
QLineEdit, QComboBox, QSpinBox, QDateEdit { border: 1px solid #a3ab92; border-radius: 2px; padding: 2px; background: #ffffff; }
QLineEdit:focus, QComboBox:focus { border: 1px solid #6b8f2f; }
QMenuBar { background: #e1e3d6; }
QStatusBar { background: #e1e3d6; }
QTabBar::tab { background: #dfe2d2; border: 1px solid #b3b9a1; padding: 3px 10px; }
QTabBar::tab:selected { background: #ffffff; }
QHeaderView::section { background: #e3e6d8; border: 1px solid #bcc2ab; padding: 2px; }
)";

// "Crystal Clear": carried with the other two, not chosen by any SoftType.
const char kCrystalClear[] = R"(
QWidget { font-size: 9pt; }
QLineEdit { lineedit-password-character: 42; }
QDialog, QMainWindow { background: #f4f6f8; }
QPushButton, QToolButton { border: 1px solid #a0a8b0; border-radius: 4px; padding: 3px 10px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e1e6eb); }
QLineEdit, QComboBox { border: 1px solid #b0b8c0; border-radius: 2px; padding: 2px; background: #ffffff; }
)";

// Where the focus is must show in every skin: the caret's box and a focused button get a wider
// frame in the skin's accent, a focused check box a tinted background.
QString focusRules(const char *accent, const char *tint)
{
    return QStringLiteral("QPushButton:focus, QToolButton:focus { border: 2px solid %1; padding: 2px 9px; }\n"
                          "QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus, "
                          "QDateTimeEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid %1; padding: 1px; }\n"
                          "QCheckBox:focus, QRadioButton:focus { background: %2; }\n")
        .arg(QLatin1String(accent), QLatin1String(tint));
}

} // namespace

int SkinIndex(int softType) { return softType <= 0 ? 0 : softType - 1; }

QString SkinStyleSheet(int index)
{
    switch (index) {
    case 0: return QString::fromUtf8(kLonghornBlue) + focusRules("#2f6fd6", "#d3e2fa");
    case 1: return QString::fromUtf8(kSkin24) + focusRules("#5c7a2e", "#dfe8c8");
    case 2: return QString::fromUtf8(kCrystalClear) + focusRules("#3a7bd5", "#dde8f7");
    default: return {};
    }
}

void ActivateSkin()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qApp->setStyleSheet(SkinStyleSheet(SkinIndex(SoftType())));
}

} // namespace DMForm
