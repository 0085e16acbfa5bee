/*
 * Shows a fixed-size modal dialog in which the user edits the column names, widths, visibility and
 * frozen count of another grid. The state lives in m_setup, built on that grid's layout: the inner
 * grid shows its rows, the spin box passes on the frozen count, and the buttons call its save and
 * clear. Leaving the dialog goes through done, where m_setup can refuse. EditGridColumns builds
 * the dialog and runs it.
 */
#include "forms/SetDisplayStyleForm.h"

#include "DataModule.h"
#include "forms/DataGrid.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

TFormSetDisplayStyle::TFormSetDisplayStyle(DataGrid *grid, const QString &layoutKey, const QString &formCostColumns,
                                           QWidget *parent)
    : QDialog(parent), m_setup(grid->gridLayout(), layoutKey, formCostColumns)
{
    setObjectName(QStringLiteral("FormSetDisplayStyle"));
    setWindowTitle(QStringLiteral("表栏设置"));

    m_rows = new DataGrid(this);
    m_rows->setObjectName(QStringLiteral("DBGridEh1"));
    m_rows->setDataSet(&m_setup.rows());
    GridLayout &columns = m_rows->gridLayout();
    columns.clearColumns();
    {
        GridLayout::Update update(columns);
        // The number and the default name are read-only; the blue titles mark the columns that can
        // be edited.
        columns.column(columns.addColumn(QStringLiteral("XH"), QStringLiteral("序号"), 40)).readOnly = true;
        columns.column(columns.addColumn(QStringLiteral("DisplayName_Old"), QStringLiteral("栏名|默认"), 130)).readOnly = true;
        columns.column(columns.addColumn(QStringLiteral("DisplayName_New"), QStringLiteral("栏名|自定义"), 130)).titleColour =
            TitleColour::Blue;
        columns.column(columns.addColumn(QStringLiteral("DisplayWidth"), QStringLiteral("栏宽"), 50)).titleColour =
            TitleColour::Blue;
        GridColumn &show = columns.column(columns.addColumn(QStringLiteral("AllowDisplay"), QStringLiteral("显示"), 44));
        show.titleColour = TitleColour::Blue;
        show.checkBox = true;
    }

    auto *label = new QLabel(QStringLiteral("锁定栏数："), this);
    m_frozen = new QSpinBox(this);
    m_frozen->setObjectName(QStringLiteral("edLS"));
    m_frozen->setRange(0, 999);
    m_frozen->setValue(m_setup.frozenCount());
    label->setBuddy(m_frozen);
    // Connected after setValue, so loading the present count is not reported to m_setup as a
    // change.
    connect(m_frozen, &QSpinBox::valueChanged, this, [this](int value) { m_setup.setFrozenCount(value); });

    auto *save = new QPushButton(QStringLiteral("保存[&S]"), this);
    save->setObjectName(QStringLiteral("btSave"));
    auto *clear = new QPushButton(QStringLiteral("清空[&D]"), this);
    clear->setObjectName(QStringLiteral("btClear"));
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    exit->setObjectName(QStringLiteral("btExit"));
    // Otherwise Enter pressed in the spin box could trigger one of these buttons.
    for (QPushButton *b : {save, clear, exit})
        b->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TFormSetDisplayStyle::btSaveClick);
    connect(clear, &QPushButton::clicked, this, &TFormSetDisplayStyle::btClearClick);
    connect(exit, &QPushButton::clicked, this, &TFormSetDisplayStyle::btExitClick);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(label);
    bottom->addWidget(m_frozen);
    bottom->addStretch(1);
    bottom->addWidget(save);
    bottom->addWidget(clear);
    bottom->addWidget(exit);
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_rows, 1);
    box->addLayout(bottom);

    setFixedSize(460, 400);
    // Centres on the area left free by task bars. For a free area of 1920 by 1040 at the origin
    // the centres are (959, 519) and (229, 199), which puts the corner at (730, 320).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFormSetDisplayStyle::~TFormSetDisplayStyle()
{
    // Members are destroyed before the QObject base deletes its children, so leaving the grid to
    // its parent would let it outlive its rows.
    delete m_rows; // it shows the rows of m_setup, a member that goes first
}

void TFormSetDisplayStyle::btSaveClick() { m_setup.save(); }

void TFormSetDisplayStyle::btClearClick() { m_setup.clear(); }

void TFormSetDisplayStyle::btExitClick() { close(); }

// The exit button, Escape and the title bar's close all arrive here through QDialog's reject. When
// m_setup.close() returns false, the base call is skipped and the dialog stays open.
void TFormSetDisplayStyle::done(int result)
{
    if (!m_setup.close())
        return;
    QDialog::done(result);
}

namespace DMForm {

void EditGridColumns(DataGrid *grid, const QString &layoutKey, const QString &formCostColumns)
{
    // Declared outside the try block so that the dialog lives on to exec. The pointer deletes it
    // on return, which also removes it from its parent window's children.
    std::unique_ptr<TFormSetDisplayStyle> dialog;
    try {
        // A Db::Error while the dialog is being built is shown to the operator, and no dialog
        // appears.
        dialog = std::make_unique<TFormSetDisplayStyle>(grid, layoutKey, formCostColumns, grid->window());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    dialog->exec();
}

} // namespace DMForm
