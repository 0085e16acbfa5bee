/*
 * Shows the document list in a grid with a filter box and buttons to add, delete and view. The
 * grid, the row navigator and the handlers all share m_documents.rows(), so its current row
 * decides which document is deleted or viewed. The calls that open, add, remove or view run inside
 * ReportErrors(). FormDM must exist before the window is made, because its connection goes into
 * m_documents.
 */
#include "forms/GSP_DocForm.h"

#include "DataModule.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/GspWindows.h"
#include "forms/MdiTabs.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
} // namespace

TFormGSP_Doc::TFormGSP_Doc(QWidget *parent) : QWidget(parent), m_documents(FormDM->MainConnection)
{
    setObjectName(S("FormGSP_Doc"));
    setWindowTitle(QStringLiteral("GSP常用文档"));
    setFont(DMForm::FormFont());
    // Held in a member so that the way a file is chosen can be replaced; btAddClick() calls
    // whatever is set. An empty string means nothing was chosen.
    chooseFile = [](QWidget *owner) {
        QFileDialog dialog(owner, QStringLiteral("选择文件"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("所有文件(*)"));
        dialog.setDefaultSuffix(S("doc"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                        : QString();
    };

    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    GspWindows::AddRowNavigator(this, bar, m_documents.rows());
    auto *label = new QLabel(QStringLiteral("过滤："), this);
    Edit_Filter = new QLineEdit(this);
    Edit_Filter->setObjectName(S("Edit_Filter"));
    label->setBuddy(Edit_Filter);
    bar->addWidget(label);
    bar->addWidget(Edit_Filter, 1);
    // Sets the member through the reference, so the buttons must be made before the connects below
    // use them.
    const auto button = [this, bar](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(S(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
    };
    button(btAdd, "btAdd", QStringLiteral("添加[&A]"));
    button(btDelete, "btDelete", QStringLiteral("删除[&D]"));
    button(btBrowse, "btBrowse", QStringLiteral("阅览[&B]"));
    button(btExit, "btExit", QStringLiteral("退出[&E]"));
    top->addLayout(bar);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(&m_documents.rows()); // its columns: the visible fields
    // Cells cannot be typed into.
    DBGridEh1->gridLayout().setReadOnly(true);
    top->addWidget(DBGridEh1, 1);

    // Filters anew with every change of the text, not only on Enter.
    connect(Edit_Filter, &QLineEdit::textChanged, this, [this](const QString &text) { m_documents.setFilterText(text); });
    connect(btAdd, &QPushButton::clicked, this, &TFormGSP_Doc::btAddClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormGSP_Doc::btDeleteClick);
    connect(btBrowse, &QPushButton::clicked, this, &TFormGSP_Doc::btBrowseClick);
    connect(btExit, &QPushButton::clicked, this, &TFormGSP_Doc::btExitClick);
    // The clicked index is dropped; btBrowseClick() goes by the current row.
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormGSP_Doc::btBrowseClick);

    // Comes last, when the grid, the navigator and the filter are already attached to the rows.
    DMForm::ReportErrors([&] { m_documents.open(); });
}

void TFormGSP_Doc::btAddClick()
{
    // An unset chooseFile counts as a cancelled choice. The filter is cleared only after a file
    // was chosen, so cancelling leaves the list as it was filtered.
    const QString path = chooseFile ? chooseFile(this) : QString();
    if (path.isEmpty())
        return;
    if (!Edit_Filter->text().isEmpty()) {
        // Keeps clear() from calling setFilterText() through textChanged. The blocker ends with
        // this block, so later typing filters again.
        const QSignalBlocker quiet(Edit_Filter); // the new row shows among all of them
        Edit_Filter->clear();
    }
    DMForm::ReportErrors([&] { m_documents.add(path); });
}

void TFormGSP_Doc::btDeleteClick()
{
    DMForm::ReportErrors([&] { m_documents.remove(m_documents.rows().currentRow()); });
}

void TFormGSP_Doc::btBrowseClick()
{
    DMForm::ReportErrors([&] { m_documents.browse(m_documents.rows().currentRow()); });
}

void TFormGSP_Doc::btExitClick() { DMForm::CloseForm(this); }

void TFormGSP_Doc::keyPressEvent(QKeyEvent *event)
{
    // A plain QWidget, unlike a QDialog, does not close on Esc, so the key is sent the way of the
    // exit button here.
    if (event->key() == Qt::Key_Escape) {
        btExitClick();
        return;
    }
    QWidget::keyPressEvent(event);
}
