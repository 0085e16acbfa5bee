#include "forms/ZL_SCCJForm.h"

#include "DataModule.h"
#include "OrganisationEditors.h"
#include "Pinyin.h"
#include "forms/DataGrid.h"
#include "forms/ImportDataForm.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFormZL_SCCJ::TFormZL_SCCJ(QWidget *parent)
    : CodeTableWindow(new ManufacturerEditor, QStringLiteral("FormZL_SCCJ"), parent)
{
    tbBL->setObjectName(QStringLiteral("tbSZBL"));
    setTree({QStringLiteral("BM_DQ"), QStringLiteral("%"), QStringLiteral("地区资料"), true, {}});
    addColumn("BM", "编码", 80);
    addColumn("MC", "名称", 180);
    addColumn("JP", "简拼", 80);
    addColumn("DZ", "地址", 160);
    addColumn("DH", "电话", 90);
    addColumn("LXR", "联系人", 60);
    addColumn("WEBSITE", "网址", 110);
    addColumn("EMAIL", "电子邮件", 110);
    addColumn("DQ", "地区", 60);
    addCheckColumn("QY_FLAG", "启用");

    tbImport = new QToolButton(this);
    tbImport->setObjectName(QStringLiteral("tbImport"));
    tbImport->setText(QStringLiteral("导入[&I]"));
    tbImport->setAutoRaise(true);
    tbJP = new QToolButton(this);
    tbJP->setObjectName(QStringLiteral("tbJP"));
    tbJP->setText(QStringLiteral("简拼[&J]"));
    tbJP->setAutoRaise(true);
    ComboBox_Filter = new QComboBox(this);
    ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
    ComboBox_Filter->addItems(ManufacturerEditor::FilterModes());
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    Edit_FilterContent->setFixedWidth(140);
    toolBarLayout()->addWidget(tbImport);
    toolBarLayout()->addWidget(tbJP);
    toolBarLayout()->addSpacing(12);
    toolBarLayout()->addWidget(new QLabel(QStringLiteral("查询："), this));
    toolBarLayout()->addWidget(ComboBox_Filter);
    toolBarLayout()->addWidget(Edit_FilterContent);

    connect(tbImport, &QToolButton::clicked, this, &TFormZL_SCCJ::tbImportClick);
    connect(tbJP, &QToolButton::clicked, this, &TFormZL_SCCJ::tbJPClick);
    connect(ComboBox_Filter, &QComboBox::currentIndexChanged, this, &TFormZL_SCCJ::ComboBox_FilterItemsChange);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormZL_SCCJ::Edit_FilterContentChange);
    finishGrid();
}

ManufacturerEditor &TFormZL_SCCJ::manufacturers() { return static_cast<ManufacturerEditor &>(editor()); }

void TFormZL_SCCJ::ComboBox_FilterItemsChange() { Edit_FilterContent->clear(); }

void TFormZL_SCCJ::Edit_FilterContentChange()
{
    const QString text = Edit_FilterContent->text();
    const QString mode = ComboBox_Filter->currentText();
    if (text.isEmpty())
        setRowFilter({});
    else
        setRowFilter([this, text, mode](int row) { return manufacturers().rowMatches(row, mode, text); });
}

void TFormZL_SCCJ::tbJPClick()
{
    if (!editor().isOpen())
        return;
    postEdit();
    WindowParts::BusyEditorPinyinRows rows(editor());
    BLL_1::RegeneratePinyinInitials(QStringLiteral("MC"), QStringLiteral("JP"), rows);
}

void TFormZL_SCCJ::tbImportClick()
{
    if (!editor().isOpen())
        return;
    postEdit();
    try {
        TFormImportData dialog(objectName(), *DBGridEh1, this);
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormZL_SCCJ::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next control, outside the grid.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !DBGridEh1->isAncestorOf(QApplication::focusWidget())) {
        focusNextChild();
        return;
    }
    CodeTableWindow::keyPressEvent(event);
}
