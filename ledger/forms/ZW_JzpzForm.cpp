/*
 * Adds a tree of voucher templates to the voucher form and places it beside the line grid.
 * Template nodes sit under one root and carry their code; two further top-level nodes act as
 * commands and are recognised by their text. A click on a template commits the open edits and then
 * applies it to the form's VoucherEntry.
 */
#include "forms/ZW_JzpzForm.h"

#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/ZW_JzpzMBForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
constexpr int kTemplateRole = Qt::UserRole + 1;
} // namespace

TFormZW_Jzpz::TFormZW_Jzpz(const QString &number, QWidget *parent)
    : VoucherForm(VoucherWords::Manual(), QStringLiteral("TFormZW_Jzpz"), parent)
{
    setWindowTitle(VoucherWords::Manual().caption);
    tvMB = new QTreeWidget(this);
    tvMB->setObjectName(QStringLiteral("tvMB"));
    tvMB->setHeaderHidden(true);
    tvMB->setMaximumWidth(180);
    tvMB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree sits beside the lines.
    if (auto *top = qobject_cast<QVBoxLayout *>(layout())) {
        // The position is read before the grid is taken out, so the row holding grid and tree goes
        // back to the same place in the column.
        const int at = top->indexOf(lineGrid());
        top->removeWidget(lineGrid());
        auto *row = new QHBoxLayout;
        row->addWidget(lineGrid(), 1);
        row->addWidget(tvMB);
        top->insertLayout(at, row, 1);
    }
    connect(tvMB, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tvMBClick(node); });
    RefreshTemplates();
    if (!number.isEmpty()) {
        findChild<QLineEdit *>(QStringLiteral("Edit_ID"))->setText(number);
        Edit_IDChange(number);
    }
}

void TFormZW_Jzpz::RefreshTemplates()
{
    tvMB->clear();
    auto *root = new QTreeWidgetItem(tvMB, {S("凭证模版")});
    try {
        for (const auto &[code, name] : VoucherEntry::Templates(FormDM->MainConnection)) {
            auto *node = new QTreeWidgetItem(root, {name});
            node->setData(0, kTemplateRole, code);
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // Added even when reading the templates failed, so the clerk can still retry with the refresh
    // node.
    new QTreeWidgetItem(tvMB, {S("新增模板")});
    new QTreeWidgetItem(tvMB, {S("刷新列表")});
    tvMB->expandAll();
}

void TFormZW_Jzpz::tvMBClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (!node->parent()) {
        if (node->text(0) == S("新增模板")) {
            TFormZW_JzpzMB dialog(this);
            dialog.exec();
            // Rebuilding the tree deletes its items, `node` included, so it must not be touched
            // after this call.
            RefreshTemplates();
        } else if (node->text(0) == S("刷新列表")) {
            RefreshTemplates();
        }
        return;
    }
    // A value still in an open cell editor has to reach the entry before the template is applied
    // to it.
    commitEdits();
    try {
        entry().applyTemplate(node->data(0, kTemplateRole).toString(), node->text(0));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}
