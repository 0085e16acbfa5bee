/*
 * Edits the settings of one print format in a modal dialog and opens its template in the designer
 * that fits the file's suffix. The constructor loads the settings and fills the edits; from then
 * on the edits hold the newer values until takeEdits() copies them back. That happens before a
 * file is resolved for design and again when the dialog closes, which is when the settings are
 * stored. Database errors raised while storing are shown through the prompter and do not keep the
 * dialog open.
 */
#include "PrintFormat_ALLForm.h"

#include "DataModule.h"
#include "ReportPrintFormats.h"
#include "ReportDesignerForm.h"
#include "forms/SetupXPFormatForm.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using PrintFormats::Family;

TFormPrintFormat_ALL::TFormPrintFormat_ALL(const QString &shortName, Family family, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrintFormat_ALL"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // The settings must be loaded before the widgets are made, since the caption, the texts and
    // the visibility below are read from them.
    m_settings.load(family, shortName);
    setWindowTitle(m_settings.caption());

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("打印格式文件："), this), 0, 0);
    edFileName = new QLineEdit(m_settings.fileName, this);
    edFileName->setObjectName("edFileName");
    grid->addWidget(edFileName, 0, 1);
    btBrowse = new QPushButton(QStringLiteral("浏览[&B]"), this);
    btBrowse->setObjectName("btBrowse");
    grid->addWidget(btBrowse, 0, 2);
    chkPreview = new QCheckBox(QStringLiteral("打印预览"), this);
    chkPreview->setObjectName("chkPreview");
    chkPreview->setChecked(m_settings.preview);
    grid->addWidget(chkPreview, 1, 1);
    lbAllRows = new QLabel(QStringLiteral("每页打印行数："), this);
    edAllRows = new QLineEdit(m_settings.allRows, this);
    edAllRows->setObjectName("edAllRows");
    grid->addWidget(lbAllRows, 2, 0);
    grid->addWidget(edAllRows, 2, 1);
    lbAllCopies = new QLabel(QStringLiteral("打印份数："), this);
    edAllCopies = new QLineEdit(m_settings.allCopies, this);
    edAllCopies->setObjectName("edAllCopies");
    grid->addWidget(lbAllCopies, 3, 0);
    grid->addWidget(edAllCopies, 3, 1);
    // Hidden edits are still created and filled, so takeEdits() can read the same four values for
    // every family and hands a hidden one back as loaded, apart from trimming.
    lbAllRows->setVisible(m_settings.showsRows());
    edAllRows->setVisible(m_settings.showsRows());
    lbAllCopies->setVisible(m_settings.showsCopies());
    edAllCopies->setVisible(m_settings.showsCopies());
    grid->addWidget(new QLabel(QStringLiteral("系统默认的打印格式存放位置是："), this), 4, 0, 1, 3);
    lbFolder = new QLabel(m_settings.folderText(), this);
    lbFolder->setObjectName("lbFolder");
    lbFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(lbFolder, 5, 0, 1, 3);

    mmHelp = new QPlainTextEdit(this);
    mmHelp->setObjectName("mmHelp");
    mmHelp->setReadOnly(true);
    mmHelp->setPlainText(QStringLiteral(
        "浏览：选择打印格式文件（*.frf、*.rmf 为报表格式，*.jcf 为小票打印格式）。\n"
        "设计：打开打印格式设计器修改所选的格式文件；没有路径的文件名取自上面的存放位置。\n"
        "退出：保存本窗口的设置并关闭。\n"
        "设计器中：方向键移动所选对象（Ctrl+方向键微调），Shift+方向键改变大小，Delete 删除，F5 预览，Ctrl+S 保存，Esc 关闭。"));

    btDesign = new QPushButton(QStringLiteral("设计[&D]"), this);
    btDesign->setObjectName("btDesign");
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName("btExit");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btDesign);
    buttons->addWidget(btExit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(mmHelp);
    layout->addLayout(buttons);

    connect(btBrowse, &QPushButton::clicked, this, &TFormPrintFormat_ALL::btBrowseClick);
    connect(btDesign, &QPushButton::clicked, this, &TFormPrintFormat_ALL::btDesignClick);
    connect(btExit, &QPushButton::clicked, this, &TFormPrintFormat_ALL::btExitClick);
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

void TFormPrintFormat_ALL::takeEdits()
{
    m_settings.fileName = edFileName->text().trimmed();
    m_settings.preview = chkPreview->isChecked();
    m_settings.allRows = edAllRows->text().trimmed();
    m_settings.allCopies = edAllCopies->text().trimmed();
}

void TFormPrintFormat_ALL::btBrowseClick()
{
    QFileDialog dialog(this, QStringLiteral("选择“") + m_settings.fullName() + QStringLiteral("”打印格式文件"),
                       m_settings.folderText());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("frf"));
    dialog.setNameFilters({QStringLiteral("FastReport files (*.frf)"), QStringLiteral("ReportMachine files (*.rmf)"),
                           QStringLiteral("小票打印格式文件 (*.jcf)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edFileName->setText(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
}

// The edits go in first so that the text on screen is what gets resolved. The name is written back
// because resolving may change it in the settings.
PrintFormats::DesignTarget TFormPrintFormat_ALL::designTarget()
{
    takeEdits();
    const PrintFormats::DesignTarget target = m_settings.designTarget();
    edFileName->setText(m_settings.fileName);
    return target;
}

// A caller's data wins. Without it, a format outside the Bill family gets null, and a bill format
// gets columns that are built on the first request and kept in m_catalogue. After a database error
// m_catalogue stays empty, so the next call tries again.
const Report::ReportData *TFormPrintFormat_ALL::designData()
{
    if (m_data || m_settings.family() != Family::Bill)
        return m_data;
    if (!m_catalogue) {
        try {
            m_catalogue = std::make_unique<Report::ReportData>(PrintFormats::CatalogueReportData(m_settings.shortName()));
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
            return nullptr;
        }
    }
    return m_catalogue.get();
}

Report::TFormReportDesigner *TFormPrintFormat_ALL::openReportDesigner() { return openReportDesigner(designTarget()); }

// Works on a target that is already resolved, so btDesignClick() does not go through
// designTarget() a second time. Null means there was no path or the template did not open.
Report::TFormReportDesigner *TFormPrintFormat_ALL::openReportDesigner(const PrintFormats::DesignTarget &target)
{
    const QString path = target.path;
    if (path.isEmpty())
        return nullptr;
    const bool admin = m_settings.admin();
    const Family family = m_settings.family();
    const QString shortName = m_settings.shortName();
    QByteArray bytes;
    if (target.isNew) {
        bytes = PrintFormats::starterTemplate(family, shortName);
    } else {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    auto *designer = new Report::TFormReportDesigner(this);
    // QDialog::exec() honours this attribute by deleting the dialog when it returns, so a caller
    // must not touch or delete the pointer afterwards.
    designer->setAttribute(Qt::WA_DeleteOnClose);
    // The captures are copies, so saving uses the path and format the designer was opened with.
    // The file is written before the global template is stored; when false comes from the second
    // step, the file already has the new content.
    const auto save = [path, admin, family, shortName](const QByteArray &xml) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size()) {
            FormDM->prompter().error(QStringLiteral("无法写入文件 ") + path);
            return false;
        }
        out.close();
        if (admin) {
            try {
                PrintFormats::storeGlobalTemplate(family, shortName, xml);
            } catch (const Db::Error &e) {
                FormDM->prompter().error(QStringLiteral("保存失败！\n") + e.message());
                return false;
            }
        }
        return true;
    };
    designer->setReportData(designData());
    if (!designer->openTemplate(bytes, save, QFileInfo(path).fileName())) {
        delete designer;
        return nullptr;
    }
    // A new template has no saved content yet, so the starter is marked as unsaved before the
    // first edit.
    if (target.isNew)
        designer->design().markUnsaved();
    return designer;
}

void TFormPrintFormat_ALL::btDesignClick()
{
    const PrintFormats::DesignTarget target = designTarget();
    if (target.path.isEmpty())
        return;
    // Lower-casing lets "A.FRF" match as well; a suffix other than these two goes to the receipt
    // designer.
    const QString suffix = QFileInfo(target.path).suffix().toLower();
    if (suffix == QLatin1String("frf") || suffix == QLatin1String("rmf")) {
        if (auto *designer = openReportDesigner(target))
            designer->exec();
        return;
    }
    // A receipt template is created by its designer's first save.
    TFormSetupXPFormat designer(target.path, this);
    designer.exec();
}

// The exit button, Esc and the window's close button all end here through QDialog. m_stored is set
// before the attempt, so a further call neither stores twice nor repeats a failed store.
void TFormPrintFormat_ALL::done(int result)
{
    if (!m_stored) {
        m_stored = true;
        takeEdits();
        try {
            m_settings.store();
        } catch (const Db::Error &e) {
            FormDM->prompter().error(QStringLiteral("保存失败！\n") + e.message());
        }
    }
    QDialog::done(result);
}

namespace DMForm {
void EditPrintFormats(const QString &family, const QString &shortName, QWidget *parent, const Report::ReportData *data)
{
    // familyFromCode() must succeed before f is read, which the order of the || guarantees. An
    // unknown code, like a refusal, returns without a dialog.
    Family f;
    if (!PrintFormats::familyFromCode(family, f) || !PrintFormats::mayEditPrintFormats(f))
        return;
    TFormPrintFormat_ALL dialog(shortName, f, parent);
    dialog.setReportData(data);
    dialog.exec();
}
} // namespace DMForm
