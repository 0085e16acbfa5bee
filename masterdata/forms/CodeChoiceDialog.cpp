#include "CodeChoiceDialog.h"

#include "DataModule.h"
#include "LoadedRowView.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using LoadedRowView::ToolButton;

CodeChoiceDialog::CodeChoiceDialog(QWidget *owner, CodeChoiceSpec spec, const QString &initialFilter)
    : QDialog(owner), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setFont(DMForm::FormFont());
    setWindowTitle(m_spec.caption);
    resize(m_spec.treeTable.isEmpty() ? 640 : 860, 480);

    tbChoose = ToolButton(this, QStringLiteral("tbChoose"), m_spec.doubleClickBox ? QStringLiteral("选中[&O]")
                                                                                  : QStringLiteral("选中(&O)"));
    tbExit = ToolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(tbChoose);
    if (!m_spec.helpText.isEmpty()) {
        tbHelp = ToolButton(this, QStringLiteral("tbHelp"), QStringLiteral("帮助[&H]"));
        bar->addWidget(tbHelp);
        connect(tbHelp, &QToolButton::clicked, this,
                [this] { FormDM->prompter().inform(m_spec.helpText, QStringLiteral("提示：")); });
    }
    bar->addWidget(tbExit);
    bar->addSpacing(12);
    if (m_spec.filter) {
        bar->addWidget(new QLabel(QStringLiteral("过滤："), this));
        if (!m_spec.filterItems.isEmpty()) {
            ComboBox_Field = new QComboBox(this);
            ComboBox_Field->setObjectName(QStringLiteral("ComboBox_Field"));
            ComboBox_Field->addItems(m_spec.filterItems);
            bar->addWidget(ComboBox_Field);
        }
        Edit_Filter = new QLineEdit(this);
        Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));
        bar->addWidget(Edit_Filter, 1);
        Edit_Filter->installEventFilter(this);
    } else {
        bar->addStretch();
    }
    if (m_spec.doubleClickBox) {
        CheckBox_DblClick = new QCheckBox(QStringLiteral("双击选中"), this);
        CheckBox_DblClick->setObjectName(QStringLiteral("CheckBox_DblClick"));
        CheckBox_DblClick->setChecked(true);
        bar->addWidget(CheckBox_DblClick);
    }

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh1->view()->installEventFilter(this);

    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    if (!m_spec.treeTable.isEmpty()) {
        auto *split = new QSplitter(this);
        TreeView1 = new QTreeWidget(split);
        TreeView1->setObjectName(QStringLiteral("TreeView1"));
        split->addWidget(TreeView1);
        split->addWidget(DBGridEh1);
        split->setSizes({200, 640});
        main->addWidget(split, 1);
    } else {
        main->addWidget(DBGridEh1, 1);
    }
    if (!m_spec.statusText.isEmpty()) {
        Label_Status = new QLabel(m_spec.statusText, this);
        Label_Status->setObjectName(QStringLiteral("Label_Status"));
        main->addWidget(Label_Status);
    }

    if (TreeView1 && Edit_Filter) {
        new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { Edit_Filter->setFocus(); });
        new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { DBGridEh1->view()->setFocus(); });
        new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { TreeView1->setFocus(); });
    }
    connect(tbChoose, &QToolButton::clicked, this, &CodeChoiceDialog::tbChooseClick);
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
        if (!CheckBox_DblClick || CheckBox_DblClick->isChecked())
            tbChooseClick();
    });

    if (TreeView1) {
        BLL_1::LoadCategoryTree(TreeView1, m_spec.treeRootData, m_spec.treeRootCaption, QStringLiteral("*"), true,
                                false, m_spec.treeTable);
        connect(TreeView1, &QTreeWidget::currentItemChanged, this, &CodeChoiceDialog::TreeView1Change);
        connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
            if (item && BLL_1::NodeData(item) != m_spec.treeRootData)
                BLL_1::ExpandCategory(TreeView1, TreeView1, BLL_1::NodeData(item), true, m_spec.treeTable);
        });
    }
    load(m_spec.treeRootData);
    DBGridEh1->setDataSet(&m_rows);
    for (const auto &[field, title] : m_spec.titles) {
        const int c = DBGridEh1->gridLayout().indexOfField(field);
        if (c >= 0)
            DBGridEh1->gridLayout().column(c).title = title;
    }
    DBGridEh1->gridLayout().notifyChanged();

    if (Edit_Filter) {
        connect(Edit_Filter, &QLineEdit::textChanged, this, &CodeChoiceDialog::Edit_FilterChange);
        if (ComboBox_Field)
            connect(ComboBox_Field, &QComboBox::currentIndexChanged, this, [this] { Edit_Filter->clear(); });
        // The caller's filter goes in after the rows are there, so the list opens filtered.
        Edit_Filter->setText(initialFilter);
        Edit_Filter->setFocus();
    }
    Edit_FilterChange();
}

void CodeChoiceDialog::load(const QString &node)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_spec.fill) {
        m_spec.fill(m_rows, node);
    } else {
        const Db::Rows rows = m_spec.rows(node);
        if (m_rows.fieldCount() == 0 && rows.empty())
            for (const QString &f : m_spec.emptyFields) {
                DataField d;
                d.name = f;
                m_rows.addField(d);
            }
        m_rows.load(rows);
    }
    if (m_spec.afterLoad)
        m_spec.afterLoad(m_rows);
    QApplication::restoreOverrideCursor();
}

void CodeChoiceDialog::TreeView1Change()
{
    if (!TreeView1 || TreeView1->property("Tag").toInt() == 1 || !TreeView1->currentItem())
        return;
    load(BLL_1::NodeData(TreeView1->currentItem()));
    Edit_FilterChange();
}

void CodeChoiceDialog::Edit_FilterChange()
{
    if (!m_spec.filter)
        return;
    const CodePickLists::LoadedRowFilter f =
        m_spec.filter(ComboBox_Field ? ComboBox_Field->currentText() : QString(), Edit_Filter->text());
    LoadedRowView::ShowRows(DBGridEh1, [&](int row) { return f.accepts(m_rows, row); });
}

void CodeChoiceDialog::tbChooseClick()
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount() || DBGridEh1->view()->isRowHidden(row))
        return;
    const QString code = m_rows.value(row, m_spec.codeField).toString();
    if (code.isEmpty())
        return;
    m_code = code;
    m_name = m_rows.value(row, m_spec.nameField).toString();
    accept();
}

bool CodeChoiceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Plus && m_spec.plusChooses) {
        tbChooseClick();
        return true;
    }
    if (watched == Edit_Filter) {
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The operator moves through the rows while typing.
            QApplication::sendEvent(DBGridEh1->view(), event);
            return true;
        }
        if (enter) {
            if (m_spec.enterAlwaysChooses || !Edit_Filter->text().isEmpty()) {
                tbChooseClick();
            } else {
                QChar c(QLatin1Char('\r'));
                DMForm::EnterAsTab(this, Edit_Filter, c, 0);
            }
            return true;
        }
    }
    if (watched == DBGridEh1->view() && enter && (m_spec.enterInGridChooses || m_spec.enterAlwaysChooses)) {
        tbChooseClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
