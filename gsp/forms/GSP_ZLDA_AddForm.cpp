/*
 * Edits one drug's quality archive: a code box finds the drug, generated editors show its columns,
 * and a grid shows the archive's lines. m_archive holds the data; show() copies it into the
 * editors and take() copies the editors back, so take() has to run before anything asks the
 * archive about missing fields, changes or saving. Edit_BMExit() is the one way in for a drug,
 * whether typed, picked or given by the caller. m_loadedText remembers the text last handled,
 * which keeps a repeated exit from the code box from reloading over unsaved edits.
 */
#include "forms/GSP_ZLDA_AddForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }

// Returns an empty text for a null pointer or a widget that is neither a line edit nor a combo.
QString editorText(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    return {};
}

void setEditorText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(text);
}
} // namespace

TFormGSP_ZLDA_Add::TFormGSP_ZLDA_Add(QWidget *owner, const QString &drugCode) : QDialog(owner)
{
    setObjectName(S("FormGSP_ZLDA_Add"));
    setWindowTitle(QStringLiteral("药品质量档案表"));
    setFont(DMForm::FormFont());
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("药品编码："), this), 0, 0);
    auto *codeRow = new QHBoxLayout;
    Edit_BM = new QLineEdit(this);
    Edit_BM->setObjectName(S("Edit_BM"));
    Edit_BM->setMaxLength(15);
    // editingFinished comes on Return as well as on leaving the box, so one entry can trigger the
    // slot twice; the comparison with m_loadedText absorbs the second call.
    connect(Edit_BM, &QLineEdit::editingFinished, this, [this] { Edit_BMExit(false); });
    btTS = new QPushButton(S("..."), this);
    btTS->setObjectName(S("btTS"));
    btTS->setMaximumWidth(30);
    // Inside a QDialog push buttons are auto-default, and Return in the code box would press this
    // one.
    btTS->setAutoDefault(false);
    connect(btTS, &QPushButton::clicked, this, &TFormGSP_ZLDA_Add::btTSClick);
    codeRow->addWidget(Edit_BM);
    codeRow->addWidget(btTS);
    grid->addLayout(codeRow, 0, 1);

    // Drug columns, then the archive's, two to a row.
    std::vector<std::pair<QString, QString>> columns = Gsp::ArchiveDrugColumns();
    for (const auto &c : Gsp::ArchiveColumns())
        columns.push_back(c);
    // Counting starts at 2 because grid row 0 belongs to the code box. Item 2 lands in row 1 with
    // its label in column 0 and editor in column 1; item 3 takes columns 2 and 3 of the same row.
    int at = 2;
    for (const auto &[column, label] : columns) {
        QWidget *w = nullptr;
        if (column == QLatin1String("CCTJ")) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            combo->addItems({QStringLiteral("常温"), QStringLiteral("阴凉"), QStringLiteral("冷藏"), QStringLiteral("冷冻")});
            // Adding items to an empty combo selects the first one; clearing the text keeps 常温
            // from appearing as if it were the drug's value.
            combo->setEditText(QString());
            w = combo;
        } else {
            w = new QLineEdit(this);
        }
        w->setObjectName(S("DBEdit_") + column);
        // The column name is the key by which show(), take() and editor() find the widget again,
        // so it has to match the archive's own column names.
        m_editors.insert(column, w);
        const int row = at / 2, col = (at % 2) * 2;
        // The dialog's labels are spaced out to the width of four characters; the messages keep
        // the plain caption.
        static const QHash<QString, QString> spaced{{S("GG"), QStringLiteral("规    格")},
                                                    {S("JXMC"), QStringLiteral("剂    型")},
                                                    {S("YXQX"), QStringLiteral("有 效 期")}};
        grid->addWidget(new QLabel(spaced.value(column, label) + QStringLiteral("："), this), row, col);
        grid->addWidget(w, row, col + 1);
        ++at;
    }

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    // The grid keeps working on the lines inside m_archive, a member that is destroyed before the
    // base class would delete its child widgets.
    DBGridEh1->setDataSet(&m_archive.lines());
    {
        GridLayout &layout = DBGridEh1->gridLayout();
        GridLayout::Update update(layout);
        const struct {
            const char *field, *title;
            int width;
        } lineColumns[] = {{"XH", "序号", 80},       {"DHRQ", "进货日期", 100}, {"SCPH", "生产批号", 100},
                           {"ZLZK", "质量状况", 120}, {"YYFX", "原因分析", 160}, {"CLCS", "处理措施", 160},
                           {"BZ", "备注", 160}};
        for (const auto &c : lineColumns)
            layout.addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [&](QPushButton *&b, const char *name, const QString &caption, void (TFormGSP_ZLDA_Add::*slot)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(btSave, "btSave", QStringLiteral("保存[&S]"), &TFormGSP_ZLDA_Add::btSaveClick);
    button(btDelete, "btDelete", QStringLiteral("删除[&D]"), &TFormGSP_ZLDA_Add::btDeleteClick);
    button(btExit, "btExit", QStringLiteral("退出[&E]"), &TFormGSP_ZLDA_Add::btExitClick);

    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(new QLabel(QStringLiteral("进货质量评审情况："), this));
    main->addWidget(DBGridEh1, 1);
    main->addLayout(buttons);
    resize(900, 680);
    // Starts empty and locked until a drug is loaded.
    show(false);
    if (!drugCode.isEmpty()) {
        Edit_BM->setText(drugCode);
        Edit_BMExit(true);
    }
}

// The grid goes before the lines it shows.
TFormGSP_ZLDA_Add::~TFormGSP_ZLDA_Add() { delete DBGridEh1; }

// Fills and unlocks the editors from the archive, or empties and locks them together with the save
// and delete buttons. This overload hides QWidget::show() within the class, so a plain show() does
// not compile on this type.
void TFormGSP_ZLDA_Add::show(bool loaded)
{
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it) {
        setEditorText(it.value(), loaded ? m_archive.text(it.key()) : QString());
        it.value()->setEnabled(loaded);
    }
    btSave->setEnabled(loaded);
    btDelete->setEnabled(loaded);
}

// Copies every editor into the archive, changed or not; whether something really changed is left
// to hasChanges().
void TFormGSP_ZLDA_Add::take()
{
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it)
        m_archive.setValue(it.key(), editorText(it.value()));
}

void TFormGSP_ZLDA_Add::Edit_BMExit(bool exact)
{
    const QString text = Edit_BM->text().trimmed();
    if (text.isEmpty() || text == m_loadedText)
        return;
    // Set before the search, so that focus lost to a message or pick list below does not start the
    // same search again.
    m_loadedText = text; // another text drops what was not saved of the drug before
    // Until a drug is found and chosen nothing is loaded: 保存 cannot file the code typed
    // under the drug loaded before.
    m_archive.clear();
    show(false);
    // show(true) is the last step, so an error thrown by the search or the load leaves the editors
    // empty and locked.
    DMForm::ReportErrors([&] {
        const Db::Rows drugs = DMForm::FindDrugsByText(FormDM->MainConnection, text, exact, true);
        if (drugs.empty()) {
            // A code handed over as exact fails silently; only typed text gets the message and the
            // focus back.
            if (!exact) {
                FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), QStringLiteral("提示："));
                Edit_BM->setFocus();
            }
            return;
        }
        const int chosen = DMForm::ChooseAmongDrugs(drugs);
        // A negative index means no drug was chosen.
        if (chosen < 0)
            return;
        const QString code = drugs[size_t(chosen)].text(S("BM"));
        m_archive.load(FormDM->MainConnection, code);
        Edit_BM->setText(code);
        // The box now holds the full code instead of the typed text. Without moving m_loadedText
        // along, the next exit would see a difference, load again and drop the edits.
        m_loadedText = code;
        show(true);
    });
}

void TFormGSP_ZLDA_Add::btTSClick()
{
    QString code;
    if (!DMForm::ChooseOneDrug(code))
        return;
    Edit_BM->setText(code);
    // Picking the drug that is already loaded ends at the comparison in Edit_BMExit(), so its
    // unsaved edits survive.
    Edit_BMExit(true);
}

void TFormGSP_ZLDA_Add::btSaveClick()
{
    if (Edit_BM->text().trimmed().isEmpty() || !m_archive.isLoaded())
        return;
    take();
    QString focus;
    // Besides the message, missing() hands back in `focus` the column whose editor should get the
    // cursor.
    const QString missing = m_archive.missing(focus);
    if (!missing.isEmpty()) {
        FormDM->prompter().warn(missing, QStringLiteral("提示："));
        if (QWidget *w = editor(focus))
            w->setFocus();
        return;
    }
    try {
        m_archive.save(FormDM->MainConnection);
        FormDM->prompter().inform(QStringLiteral("保存成功！"), QStringLiteral("提示："));
    } catch (const Db::Error &e) {
        FormDM->prompter().warn(QStringLiteral("保存失败！\n原因：") + e.message(), QStringLiteral("提示："));
    }
}

void TFormGSP_ZLDA_Add::btDeleteClick()
{
    // A new archive has nothing stored yet that could be deleted.
    if (!m_archive.isLoaded() || m_archive.isNew())
        return;
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要删除该表吗?"), QStringLiteral("提示："), PromptButton::No))
        return;
    try {
        m_archive.remove(FormDM->MainConnection);
        FormDM->prompter().inform(QStringLiteral("删除成功！"), QStringLiteral("提示："));
    } catch (const Db::Error &e) {
        FormDM->prompter().warn(QStringLiteral("删除失败！\n原因：") + e.message(), QStringLiteral("提示："));
    }
}

void TFormGSP_ZLDA_Add::btExitClick() { close(); }

void TFormGSP_ZLDA_Add::keyPressEvent(QKeyEvent *event)
{
    if (DMForm::DialogKeyTaken(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFormGSP_ZLDA_Add::closeEvent(QCloseEvent *event)
{
    // After a code that matched nothing the editors are empty and disabled: nothing to keep.
    if (m_archive.isLoaded() && btSave->isEnabled()) {
        // hasChanges() looks at the archive, so the latest typing must be copied there first.
        take();
        if (m_archive.hasChanges()
            && !FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，您确信要退出吗"), QStringLiteral("提示"),
                                            PromptButton::No)) {
            // Ignoring the event keeps the dialog open with its edits.
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
    reject();
}
