/*
 * Shows the print formats of one family in a grid, edits them in memory and saves them together.
 * m_formats holds the rows and the grid is a view of it: fill() copies rows to cells, and
 * cellEdited() copies a changed cell back. m_filling separates the two directions, so cells
 * written by the code are not taken for user edits. Templates are designed in a modal designer
 * made by openDesigner(). A macro at the end defines the three family forms, each with one shared
 * instance.
 */
#include "PrintFormat_GlobalForm.h"

#include "DataModule.h"
#include "ReportPrintFormats.h"
#include "ReportDesignerForm.h"
#include "forms/MdiTabs.h"
#include "forms/SetupXPFormatForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using PrintFormats::Family;

namespace {

// The file-name column: an edit with a browse button.
class FileNameDelegate : public QStyledItemDelegate {
public:
    // The form is both the delegate's parent, which frees it, and the provider of the file dialog
    // for the browse button.
    FileNameDelegate(TFormPrintFormat_Global *form) : QStyledItemDelegate(form), m_form(form) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *box = new QWidget(parent);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *edit = new QLineEdit(box);
        auto *button = new QToolButton(box);
        button->setText(QStringLiteral("..."));
        layout->addWidget(edit);
        layout->addWidget(button);
        // The view gives focus to the editor it was handed, which is the box; the proxy passes it
        // on so typing reaches the line edit at once.
        box->setFocusProxy(edit);
        // The row number is copied because a QModelIndex is not meant to be kept beyond the call
        // that supplies it.
        const int row = index.row();
        // The chosen path goes into the open editor, not into the table. It reaches the row when
        // the view commits the editor through setModelData(). With the box as context, the
        // connection ends when the editor is destroyed.
        connect(button, &QToolButton::clicked, box, [this, edit, row] {
            const QString chosen = m_form->chooseFile(row);
            if (!chosen.isEmpty())
                edit->setText(chosen);
        });
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        editor->findChild<QLineEdit *>()->setText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Setting the model data makes the table emit cellChanged, and cellEdited() then carries
        // the text into m_formats.
        model->setData(index, editor->findChild<QLineEdit *>()->text());
    }

private:
    TFormPrintFormat_Global *m_form;
};

// The catalogue's columns handed to a designer, kept as long as the designer.
struct DesignData : QObject {
    using QObject::QObject;
    // The designer is given a pointer to this member. The holder is the designer's child, and
    // children are destroyed after the designer's own destructor body has run, so the data is
    // still there while it runs.
    Report::ReportData data;
};

// The third filter, for receipt templates, is added for the Bill family alone in chooseFile().
const QString kBillFilter[] = {QStringLiteral("FastReport files (*.frf)"), QStringLiteral("ReportMachine files (*.rmf)"),
                               QStringLiteral("小票打印格式文件 (*.jcf)")};
}

TFormPrintFormat_Global::TFormPrintFormat_Global(Family family, QWidget *parent) : QWidget(parent)
{
    const bool bill = family == Family::Bill;
    grid = new QTableWidget(this);
    grid->setObjectName("grid");
    // The column count and the headers must match the lists in columnField(), which give each
    // column its meaning.
    grid->setColumnCount(bill ? 6 : 4);
    grid->setHorizontalHeaderLabels(bill ? QStringList{"单据名称", "打印格式文件", "打印份数", "每页行数", "预览", "添加日期"}
                                         : QStringList{"报表名称", "打印格式文件", "预览", "添加日期"});
    grid->horizontalHeader()->setStretchLastSection(true);
    btDesign = new QPushButton(QStringLiteral("设计[&D]"), this);
    btDesign->setObjectName("btDesign");
    btSave = new QPushButton(QStringLiteral("保存[&S]"), this);
    btSave->setObjectName("btSave");
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName("btExit");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btDesign);
    buttons->addWidget(btSave);
    buttons->addStretch();
    buttons->addWidget(btExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(grid);

    // Column 1 is the file name in both layouts. The table does not take ownership of a delegate,
    // hence the form as its parent.
    grid->setItemDelegateForColumn(1, new FileNameDelegate(this));
    m_formats.load(family);
    fill();
    connect(grid, &QTableWidget::cellChanged, this, &TFormPrintFormat_Global::cellEdited);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { btDesignClick(); });
    connect(btDesign, &QPushButton::clicked, this, &TFormPrintFormat_Global::btDesignClick);
    connect(btSave, &QPushButton::clicked, this, &TFormPrintFormat_Global::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, [this] { DMForm::CloseForm(this); });
}

// Maps a grid column to its field name. Column 3 is "AllRows" for bills but "AddDate" for the
// other families. Column 0, the display name, gives an empty string, and so does a column out of
// range, because value() returns a default there.
QString TFormPrintFormat_Global::columnField(int column) const
{
    static const QStringList bill{"", "FileName", "AllCopies", "AllRows", "Preview", "AddDate"};
    static const QStringList report{"", "FileName", "Preview", "AddDate"};
    return (m_formats.family() == Family::Bill ? bill : report).value(column);
}

void TFormPrintFormat_Global::fill()
{
    // Filling cells emits cellChanged as user edits do. Without the flag a refill, such as the one
    // after saving, would write each cell back through cellEdited().
    m_filling = true;
    grid->setRowCount(m_formats.rowCount());
    for (int r = 0; r < m_formats.rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString field = columnField(c);
            auto *item = new QTableWidgetItem;
            if (c == 0) {
                item->setText(m_formats.displayName(r));
            } else if (field == "Preview") {
                // The flags leave out ItemIsEditable, so the cell offers its check box and no text
                // editor.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                // "T" alone counts as checked; an empty or null value shows as unchecked.
                item->setCheckState(m_formats.value(r, field).toString() == "T" ? Qt::Checked : Qt::Unchecked);
            } else {
                item->setText(m_formats.value(r, field).toString());
            }
            if (c == 0 || field == "AddDate")
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, item);
        }
    }
    m_filling = false;
}

// Takes one user edit into m_formats; nothing is saved until btSaveClick(). Columns without a
// field name are ignored.
void TFormPrintFormat_Global::cellEdited(int row, int column)
{
    if (m_filling)
        return;
    const QString field = columnField(column);
    const QTableWidgetItem *item = grid->item(row, column);
    if (field == "Preview")
        m_formats.setValue(row, field, item->checkState() == Qt::Checked ? "T" : "F");
    else if (field == "AllCopies" || field == "AllRows") {
        // Text that parses as a whole number is stored as an integer, so " 3 " becomes 3. Other
        // input, including an empty cell, is stored as trimmed text.
        bool ok = false;
        const int n = item->text().trimmed().toInt(&ok);
        m_formats.setValue(row, field, ok ? QVariant(n) : QVariant(item->text().trimmed()));
    } else if (!field.isEmpty())
        m_formats.setValue(row, field, item->text().trimmed());
}

// Unlike the button in the cell editor, this sets the table item directly, and the cellChanged it
// causes updates m_formats.
void TFormPrintFormat_Global::browseRow(int row)
{
    const QString chosen = chooseFile(row);
    if (!chosen.isEmpty())
        grid->item(row, 1)->setText(chosen);
}

// Only returns the choice; storing it is up to the caller. Both callers treat an empty result as a
// cancel and keep the old name.
QString TFormPrintFormat_Global::chooseFile(int row)
{
    const QString fullName = m_formats.value(row, "FullName").toString();
    QFileDialog dialog(this, QStringLiteral("选择“") + fullName + QStringLiteral("”打印格式文件"), m_formats.folderOf(row));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList filters{kBillFilter[0], kBillFilter[1]};
    if (m_formats.family() == Family::Bill)
        filters << kBillFilter[2];
    dialog.setNameFilters(filters);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    return {};
}

// The designer is returned unshown, and the caller runs and deletes it. Null means there is no
// current row, no path, or a template that did not open.
QWidget *TFormPrintFormat_Global::openDesigner()
{
    const int row = grid->currentRow();
    if (row < 0)
        return nullptr;
    // Resolving the target may change the row's file name in m_formats. The cell is then updated
    // under m_filling, since the new name is already stored and must not come back as an edit.
    const QString before = m_formats.value(row, "FileName").toString();
    const PrintFormats::DesignTarget target = m_formats.designTarget(row);
    if (m_formats.value(row, "FileName").toString() != before) {
        m_filling = true;
        grid->item(row, 1)->setText(m_formats.value(row, "FileName").toString());
        m_filling = false;
    }
    const QString path = target.path;
    if (path.isEmpty())
        return nullptr;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Families other than Bill use the report designer whatever the suffix. For a bill, "frf" and
    // "rmf" lead there too, while a "jcf" file goes to the receipt designer.
    const bool report = suffix == QLatin1String("frf") || (m_formats.family() != Family::Bill) || suffix == "rmf";
    if (!report)
        return new TFormSetupXPFormat(path, this); // a new receipt template is written by its first save
    auto *designer = new Report::TFormReportDesigner(this);
    if (m_formats.family() == Family::Bill) {
        // A database error here is reported and the designer still opens, only without the
        // catalogue's columns.
        try {
            auto *holder = new DesignData(designer);
            holder->data = PrintFormats::CatalogueReportData(m_formats.value(row, "ShortName").toString());
            designer->setReportData(&holder->data);
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
        }
    }
    bool opened = false;
    if (target.isNew) {
        const QByteArray starter =
            PrintFormats::starterTemplate(m_formats.family(), m_formats.value(row, "ShortName").toString());
        // The path is captured by value because the designer calls this long after openDesigner()
        // has returned. A short write counts as a failure, just as a file that cannot be opened
        // does.
        const auto save = [path](const QByteArray &xml) {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size()) {
                FormDM->prompter().error(QStringLiteral("无法写入文件 ") + path);
                return false;
            }
            return true;
        };
        opened = designer->openTemplate(starter, save, QFileInfo(path).fileName());
        if (opened)
            designer->design().markUnsaved();
    } else {
        opened = designer->openFile(path);
    }
    if (!opened) {
        delete designer;
        return nullptr;
    }
    return designer;
}

void TFormPrintFormat_Global::btDesignClick()
{
    if (QWidget *designer = openDesigner()) {
        // The cast requires that both classes openDesigner() can create stay derived from QDialog.
        // Neither is set here to delete itself on close, so it is deleted after exec().
        static_cast<QDialog *>(designer)->exec();
        delete designer;
    }
}

bool TFormPrintFormat_Global::btSaveClick()
{
    // A failed save leaves the grid and the pending edits as they are. After a good one the grid
    // is refilled from the rows as m_formats now holds them.
    if (!m_formats.save())
        return false;
    fill();
    return true;
}

void TFormPrintFormat_Global::closeEvent(QCloseEvent *event)
{
    // The question is asked only when there are unsaved edits. Ignoring the event is what keeps
    // the form open.
    if (m_formats.isModified() &&
        !FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"))) {
        event->ignore();
        return;
    }
    event->accept();
}

// Defines the static pointer, constructor, destructor and open() of one family form. The object
// name is the class name without its first letter, so TFormPrintFormat_DJ becomes
// "FormPrintFormat_DJ". Closing deletes the form and the destructor clears instance, so the next
// open() builds a new one with freshly loaded rows, while an open form is just brought forward.
#define VM_GLOBAL_FORM(Class, FamilyValue, Caption)                                                                  \
    QPointer<Class> Class::instance;                                                                                  \
    Class::Class(QWidget *parent) : TFormPrintFormat_Global(FamilyValue, parent)                                     \
    {                                                                                                                 \
        setObjectName(QStringLiteral(#Class).mid(1));                                                                 \
        setWindowTitle(QStringLiteral(Caption));                                                                      \
        setAttribute(Qt::WA_DeleteOnClose);                                                                           \
    }                                                                                                                 \
    Class::~Class() { instance = nullptr; }                                                                           \
    Class *Class::open()                                                                                              \
    {                                                                                                                 \
        if (instance) {                                                                                               \
            DMForm::BringMdiChildForward(instance);                                                                   \
            return instance;                                                                                          \
        }                                                                                                             \
        instance = new Class;                                                                                         \
        DMForm::ShowMdiChild(instance);                                                                               \
        return instance;                                                                                              \
    }

VM_GLOBAL_FORM(TFormPrintFormat_DJ, Family::Bill, "单据打印格式设置 ( 全局打印格式 )")
VM_GLOBAL_FORM(TFormPrintFormat_BB, Family::Report, "业务报表打印格式设置 ( 全局打印格式 )")
VM_GLOBAL_FORM(TFormPrintFormat_GSP, Family::Gsp, "GSP报表打印格式设置 ( 全局打印格式 )")
