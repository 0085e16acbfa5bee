#include "forms/ZL_JBForm.h"

#include "ClassificationEditors.h"
#include "forms/DataGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

TFormZL_JB::TFormZL_JB(QWidget *parent) : CodeTableWindow(new DiseaseEditor, QStringLiteral("FormZL_JB"), parent)
{
    tbDC->setText(QStringLiteral("导出[&O]"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    tbBL->setText(QStringLiteral("表栏[&B]"));
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    Edit_FilterContent->setFixedWidth(160);
    toolBarLayout()->addWidget(new QLabel(QStringLiteral("过滤(F1)："), this));
    toolBarLayout()->addWidget(Edit_FilterContent);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormZL_JB::Edit_FilterContentChange);
    connect(&editor(), &CodeTableEditor::reloaded, this, &TFormZL_JB::Edit_FilterContentChange);
    // The refusals of a new disease name the selected node as the tree shows it.
    connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (node)
            static_cast<DiseaseEditor &>(editor()).setNodeCaption(node->text(0));
    });
    setTree({QStringLiteral("BM_JBLB"), QStringLiteral("%"), QStringLiteral("疾病类别"), true, {}});
    addColumn(QStringLiteral("BM"), QStringLiteral("编码"), 90);
    addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 200);
    addColumn(QStringLiteral("JP"), QStringLiteral("简拼"), 90);
    addColumn(QStringLiteral("LB"), QStringLiteral("类别"), 70);
    addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
    finishGrid(true);
}

void TFormZL_JB::Edit_FilterContentChange()
{
    const auto &diseases = static_cast<DiseaseEditor &>(editor());
    const QString text = Edit_FilterContent->text();
    for (int r = 0; r < editor().rows().rowCount(); ++r) {
        const bool hidden = !diseases.rowMatches(r, text);
        grid()->view()->setRowHidden(r, hidden);
        grid()->frozenView()->setRowHidden(r, hidden);
    }
}

void TFormZL_JB::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Edit_FilterContent->setFocus();
        return;
    }
    CodeTableWindow::keyPressEvent(event);
}
