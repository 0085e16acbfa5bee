/*
 * Holds two dialogs: one edits a drug rejection report with its three signatures, the other
 * manages ten inspection pictures of a row. In the first, m_report holds the data and the controls
 * are only copies: showReport fills them, and takeTyped must bring typed text back before signing,
 * saving or closing. step() moves through the caller's rows and loads the current one's report.
 * The second works on the fields PIC0 to PIC9 of the current row and leaves saving to the caller;
 * it prints through the template that resolveTemplate finds.
 */
#include "forms/GSP_YPJSBGDForms.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "PictureCapture.h"
#include "ReportPrintFormats.h"
#include "forms/DrugPickLists.h"
#include "forms/FormFont.h"
#include "forms/ReportPreview.h"
#include "forms/ShowPicForm.h"
#include "forms/CaptureForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SignForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kCaption = BLL_2::kCheckCaption; // "提示："
} // namespace

// ---- the rejection report -----------------------------------------------------------------

TFormGSP_YPJSBGD_Add::TFormGSP_YPJSBGD_Add(QWidget *owner, RowSet *rows)
    : QDialog(owner), m_rows(rows),
      m_report(FormDM->MainConnection,
               BLL_2::SignedBy,
               [](const Db::Rows &drugs) {
                   RowSetModel list;
                   list.load(drugs);
                   if (DMForm::ShowDrugMatches(list, QString()))
                       return -1;
                   return list.currentRow();
               })
{
    setObjectName(S("FormGSP_YPJSBGD_Add"));
    // A null rows pointer means there is no list to walk through: step() then hides the up and
    // down buttons and loadCurrent() loads ID 0.
    setWindowTitle(RejectionReport::Caption(rows != nullptr));
    setFont(DMForm::FormFont());
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // A field made here is linked twice: its entry in m_edits lets showReport and takeTyped copy
    // it by field name, and its object name lets btSaveClick find it, so "SL" becomes DBEdit_SL.
    const auto edit = [this, grid](const char *field, const QString &label, int row, int column, bool readOnly = false) {
        grid->addWidget(new QLabel(label, this), row, column);
        auto *e = new QLineEdit(this);
        e->setObjectName(S("DBEdit_") + QLatin1String(field));
        e->setReadOnly(readOnly);
        grid->addWidget(e, row, column + 1);
        m_edits.append({e, S(field)});
        return e;
    };
    grid->addWidget(new QLabel(QStringLiteral("药品编码"), this), 0, 0);
    auto *drugRow = new QHBoxLayout;
    // Not in m_edits: a typed code has to go through enterDrug, so takeTyped must not write it to
    // the report as plain text.
    Edit_YPBM = new QLineEdit(this);
    Edit_YPBM->setObjectName(S("DBEdit_YPBM"));
    auto *btYP = new QPushButton(QStringLiteral("..."), this);
    btYP->setObjectName(S("btYP"));
    btYP->setFixedWidth(28);
    drugRow->addWidget(Edit_YPBM);
    drugRow->addWidget(btYP);
    grid->addLayout(drugRow, 0, 1);
    edit("YPMC", QStringLiteral("药品名称"), 0, 2);
    edit("TYMC", QStringLiteral("通用名称"), 1, 0);
    edit("YPGG", QStringLiteral("规格"), 1, 2);
    edit("JXMC", QStringLiteral("剂型"), 2, 0);
    edit("SCCJ", QStringLiteral("生产厂家"), 2, 2);
    edit("PZWH", QStringLiteral("批准文号"), 3, 0);
    edit("JLDW", QStringLiteral("单位"), 3, 2);
    edit("GJQY", QStringLiteral("购进企业"), 4, 0);
    edit("SCPH", QStringLiteral("批号"), 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("有效期至"), this), 5, 0);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(S("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(S("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    grid->addWidget(DateTimePicker1, 5, 1);
    edit("SL", QStringLiteral("拒收数量"), 5, 2);
    grid->addWidget(new QLabel(QStringLiteral("部门"), this), 6, 0);
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    grid->addWidget(DBLookupComboboxEh_BM, 6, 1);
    edit("JSYY", QStringLiteral("拒收原因"), 6, 2);
    top->addLayout(grid);
    const QString groups[3] = {QStringLiteral("验收部门"), QStringLiteral("业务部门"), QStringLiteral("质管部门")};
    const QString dates[3] = {QStringLiteral("验收日期"), QStringLiteral("签字日期"), QStringLiteral("签字日期")};
    // Index i stands for step i + 1: i = 0 uses the fields YJ1, QZ1 and RQ1 and calls
    // btSignClick(1). The signer and date boxes are read-only because showReport fills them and
    // takeTyped does not read them back.
    for (int i = 0; i < 3; ++i) {
        auto *box = new QGroupBox(groups[i], this);
        auto *row = new QHBoxLayout(box);
        const QString n = QString::number(i + 1);
        row->addWidget(new QLabel(QStringLiteral("意见"), box));
        Edit_YJ[i] = new QLineEdit(box);
        Edit_YJ[i]->setObjectName(S("DBEdit_YJ") + n);
        Edit_YJ[i]->setMinimumWidth(220);
        row->addWidget(Edit_YJ[i], 1);
        row->addWidget(new QLabel(RejectionReport::Signer(i + 1), box));
        Edit_QZ[i] = new QLineEdit(box);
        Edit_QZ[i]->setObjectName(S("DBEdit_QZ") + n);
        Edit_QZ[i]->setReadOnly(true);
        row->addWidget(Edit_QZ[i]);
        row->addWidget(new QLabel(dates[i], box));
        Edit_RQ[i] = new QLineEdit(box);
        Edit_RQ[i]->setObjectName(S("DBEdit_RQ") + n);
        Edit_RQ[i]->setReadOnly(true);
        row->addWidget(Edit_RQ[i]);
        btSign[i] = new QPushButton(QStringLiteral("签字"), box);
        btSign[i]->setObjectName(S("btSign") + n);
        row->addWidget(btSign[i]);
        connect(btSign[i], &QPushButton::clicked, this, [this, i] { btSignClick(i + 1); });
        top->addWidget(box);
    }
    auto *buttons = new QHBoxLayout;
    btUp = new QPushButton(QStringLiteral("上移(&U)"), this);
    btUp->setObjectName(S("btUp"));
    btDown = new QPushButton(QStringLiteral("下移(&D)"), this);
    btDown->setObjectName(S("btDown"));
    btSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btSave->setObjectName(S("btSave"));
    btExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    btExit->setObjectName(S("btExit"));
    buttons->addWidget(btUp);
    buttons->addWidget(btDown);
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btExit);
    top->addLayout(buttons);
    // Without auto-default, Enter on one of these buttons does not press it but reaches
    // keyPressEvent, which moves the focus on.
    for (QPushButton *b : {btUp, btDown, btSave, btExit, btYP})
        b->setAutoDefault(false);

    try {
        DMForm::OpenDepartments(m_departments, true, true);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    connect(btUp, &QPushButton::clicked, this, &TFormGSP_YPJSBGD_Add::btUpClick);
    connect(btDown, &QPushButton::clicked, this, &TFormGSP_YPJSBGD_Add::btDownClick);
    connect(btSave, &QPushButton::clicked, this, &TFormGSP_YPJSBGD_Add::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, &TFormGSP_YPJSBGD_Add::btExitClick);
    connect(btYP, &QPushButton::clicked, this, &TFormGSP_YPJSBGD_Add::btYPClick);
    connect(Edit_YPBM, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the box merely loses focus. isModified() is true only
        // after typing, since setText() resets it. Clearing the flag afterwards prevents a second
        // lookup when Enter first finishes the edit and then moves the focus.
        if (!m_filling && Edit_YPBM->isModified() && m_report.enterDrug(Edit_YPBM->text(), false))
            showReport();
        Edit_YPBM->setModified(false);
    });
    // activated comes only from a choice by the user, so setCurrentIndex in showReport does not
    // write back to the report.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, [this] {
        m_report.setDepartment(DBLookupComboboxEh_BM->currentData().toString());
    });
    // Comes last, because it ends in showReport, which fills the controls built above.
    step(QString());
}

void TFormGSP_YPJSBGD_Add::loadCurrent()
{
    int id = 0;
    if (m_rows && m_rows->currentRow() >= 0)
        id = m_rows->value(m_rows->currentRow(), S("ID")).toInt();
    try {
        // If loading fails, the message appears and the controls still show what m_report holds.
        m_report.load(id);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    showReport();
}

// m_filling is set while the controls are filled, so the drug code box does not start a lookup for
// text that is only being shown.
void TFormGSP_YPJSBGD_Add::showReport()
{
    m_filling = true;
    Edit_YPBM->setText(m_report.value(S("YPBM")).toString());
    for (const auto &[e, field] : m_edits)
        e->setText(m_report.value(field).toString());
    const QDateTime expiry = Db::toDateTime(m_report.value(S("YXQZ")));
    if (expiry.isValid())
        DateTimePicker1->setDate(expiry.date()); // a new report keeps the date last shown
    // findData gives -1 for a code that is not in the list, which leaves the box without a choice;
    // the report keeps its code.
    DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(m_report.value(S("BMBM")).toString()));
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        Edit_YJ[i]->setText(m_report.value(S("YJ") + n).toString());
        Edit_QZ[i]->setText(m_report.value(S("QZ") + n).toString());
        const QDateTime date = Db::toDateTime(m_report.value(S("RQ") + n));
        Edit_RQ[i]->setText(date.isValid() ? date.toString(S("yyyy-MM-dd")) : QString());
        // An opinion can be typed only while its step is open, like its sign button, so showReport
        // has to run again after a successful sign().
        const bool open = m_report.stepOpen(i + 1);
        btSign[i]->setEnabled(open);
        Edit_YJ[i]->setReadOnly(!open);
    }
    m_filling = false;
}

// What is being typed counts before an action.
void TFormGSP_YPJSBGD_Add::takeTyped()
{
    // Only texts that differ are written, so an untouched report gets no setValue call. With SL at
    // 10 an untouched box writes nothing; after typing 12, setValue gets "12".
    for (const auto &[e, field] : m_edits)
        if (e->text() != m_report.value(field).toString())
            m_report.setValue(field, e->text());
    for (int i = 0; i < 3; ++i) {
        const QString field = S("YJ") + QString::number(i + 1);
        if (Edit_YJ[i]->text() != m_report.value(field).toString())
            m_report.setValue(field, Edit_YJ[i]->text());
    }
}

// direction is "P" for up, "N" for down and empty for the first display. StepRecord comes before
// loadCurrent, which reads the ID from whichever row is then current.
void TFormGSP_YPJSBGD_Add::step(const QString &direction)
{
    const BLL_2::StepButtons b = BLL_2::StepRecord(m_rows, direction);
    btUp->setVisible(m_rows != nullptr);
    btDown->setVisible(m_rows != nullptr);
    btUp->setEnabled(b.priorEnabled);
    btDown->setEnabled(b.nextEnabled);
    loadCurrent();
}

void TFormGSP_YPJSBGD_Add::btUpClick() { step(S("P")); }
void TFormGSP_YPJSBGD_Add::btDownClick() { step(S("N")); }

// list carries the data both ways: after a choice its first entry is used as the drug code.
// enterDrug gets true here, where the typed code passes false.
void TFormGSP_YPJSBGD_Add::btYPClick()
{
    QStringList list{QString(), S("0")};
    if (DMForm::ChooseDrugs(list) && !list.isEmpty() && m_report.enterDrug(list.first(), true))
        showReport();
}

// takeTyped comes first so that the opinion just typed is in the report when it is signed. On a
// refusal the focus moves to the department box only if no department is set.
void TFormGSP_YPJSBGD_Add::btSignClick(int step)
{
    takeTyped();
    if (m_report.sign(step))
        showReport();
    else if (m_report.value(S("BMBM")).toString().trimmed().isEmpty())
        DBLookupComboboxEh_BM->setFocus();
}

void TFormGSP_YPJSBGD_Add::btSaveClick()
{
    takeTyped();
    QString focus;
    // The picker gives no time, and a QDateTime made from a valid date and a null QTime starts at
    // midnight.
    if (m_report.save(QDateTime(DateTimePicker1->date(), QTime()), &focus)) {
        showReport();
        return;
    }
    // The department box has no DBEdit_ name and needs its own branch. The last branch goes by
    // object name, so "SCPH" leads to DBEdit_SCPH; if nothing matches, the focus stays where it
    // is.
    if (focus == QLatin1String("BMBM"))
        DBLookupComboboxEh_BM->setFocus();
    else if (focus == QLatin1String("YPBM"))
        Edit_YPBM->setFocus();
    else if (QWidget *w = findChild<QWidget *>(S("DBEdit_") + focus))
        w->setFocus();
}

void TFormGSP_YPJSBGD_Add::btExitClick() { close(); }

void TFormGSP_YPJSBGD_Add::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // Goes through close() because QDialog's own handling of Escape would call reject() directly
    // and skip the question in closeEvent.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// takeTyped runs first, so text not yet handed over is in the report before isChanged() is asked.
// A new report brings the question even if nothing was typed. The dialog ends as rejected after a
// save too, so the result of exec() does not tell whether anything was stored.
void TFormGSP_YPJSBGD_Add::closeEvent(QCloseEvent *event)
{
    takeTyped();
    if ((m_report.isNew() || m_report.isChanged())
        && !FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"))) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    reject();
}

// ---- the inspection-report pictures -------------------------------------------------------

TFormGSP_CheckPic::TFormGSP_CheckPic(QWidget *owner, const QString &readOnly, RowSet &pictures)
    : QDialog(owner), m_readOnly(readOnly == QLatin1String("T")), m_pictures(pictures)
{
    // Only the exact text "T" makes the dialog read-only; anything else, "t" included, allows
    // changes.
    setObjectName(S("FormGSP_CheckPic"));
    setWindowTitle(QStringLiteral("检验报告图片"));
    setFont(DMForm::FormFont());
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const QString captions[5] = {QStringLiteral("拍照"), QStringLiteral("选择"), QStringLiteral("删除"), QStringLiteral("浏览"),
                                 QStringLiteral("打印")};
    // Slots 0 to 9 match the fields PIC0 to PIC9, but the titles count from 1. Slot 7 is titled
    // 图片8 and sits in row 7 / 2 = 3, column 7 % 2 = 1; its view button is bt7_3.
    for (int slot = 0; slot < 10; ++slot) {
        auto *box = new QGroupBox(QStringLiteral("图片%1").arg(slot + 1), this);
        auto *row = new QHBoxLayout(box);
        // The order of captions fixes the second index: 0 capture, 1 load, 2 delete, 3 view, 4
        // print. The connections below and setButtons rely on it.
        for (int b = 0; b < 5; ++b) {
            auto *button = new QPushButton(captions[b], box);
            button->setObjectName(QStringLiteral("bt%1_%2").arg(slot).arg(b));
            button->setAutoDefault(false);
            row->addWidget(button);
            m_buttons[slot][b] = button;
        }
        connect(m_buttons[slot][0], &QPushButton::clicked, this, [this, slot] { captureClick(slot); });
        connect(m_buttons[slot][1], &QPushButton::clicked, this, [this, slot] { loadClick(slot); });
        connect(m_buttons[slot][2], &QPushButton::clicked, this, [this, slot] { deleteClick(slot); });
        connect(m_buttons[slot][3], &QPushButton::clicked, this, [this, slot] { viewClick(slot); });
        connect(m_buttons[slot][4], &QPushButton::clicked, this, [this, slot] { printClick(slot); });
        grid->addWidget(box, slot / 2, slot % 2);
    }
    top->addLayout(grid);
    auto *bottom = new QHBoxLayout;
    auto *design = new QPushButton(QStringLiteral("打印格式设计"), this);
    design->setObjectName(S("btDesign"));
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    exit->setObjectName(S("btExit"));
    for (QPushButton *b : {design, exit})
        b->setAutoDefault(false);
    bottom->addWidget(design);
    bottom->addStretch();
    bottom->addWidget(exit);
    top->addLayout(bottom);
    connect(design, &QPushButton::clicked, this, &TFormGSP_CheckPic::btDesignClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resolveTemplate();
    setButtons();
}

// Without a current row a slot counts as empty; the row test comes first so that value() is not
// asked for row -1.
bool TFormGSP_CheckPic::filled(int slot) const
{
    const int row = m_pictures.currentRow();
    return row >= 0 && !m_pictures.value(row, QStringLiteral("PIC%1").arg(slot)).toByteArray().isEmpty();
}

// Has to be called again after a picture changes. Read-only blocks capture, load and delete, while
// view and print depend only on the slot having a picture.
void TFormGSP_CheckPic::setButtons()
{
    for (int slot = 0; slot < 10; ++slot) {
        const bool has = filled(slot);
        m_buttons[slot][0]->setEnabled(!m_readOnly);
        m_buttons[slot][1]->setEnabled(!m_readOnly);
        m_buttons[slot][2]->setEnabled(has && !m_readOnly);
        m_buttons[slot][3]->setEnabled(has);
        m_buttons[slot][4]->setEnabled(has);
    }
}

// m_hasTemplate ends true only if a file name came back, the file exists and nothing was thrown;
// printClick refuses to print without it.
void TFormGSP_CheckPic::resolveTemplate()
{
    m_hasTemplate = false;
    try {
        const PrintFormats::Resolution r = DMForm::ResolveGspPrintFormat(S("CheckPic"), m_template);
        m_hasTemplate = !r.fileName.isEmpty() && QFile::exists(r.fileName);
        m_preview = r.preview;
    } catch (const std::exception &) {
        m_hasTemplate = false; // a file that is no template prints nothing
    }
}

void TFormGSP_CheckPic::captureClick(int slot)
{
    // setButtons enables capture and load without looking for a current row, so the row has to be
    // tested here.
    if (m_readOnly || m_pictures.currentRow() < 0)
        return;
    // The photo goes into PIC<slot> of the current row; the acceptance writes it with its save.
    TCapture::TakePicture(this, QString::number(slot), 0, {&m_pictures, QString(), {}});
    setButtons();
}

void TFormGSP_CheckPic::loadClick(int slot)
{
    if (m_readOnly || m_pictures.currentRow() < 0)
        return;
    // Has to precede the use of Dialogs().open. If there is still no dialog function, path stays
    // empty and the click does nothing, just as when the user cancels.
    TCapture::InstallFileDialogs();
    const QString path = TCapture::Dialogs().open ? TCapture::Dialogs().open(S("JPG"), S("JPG files (*.JPG *.jpg)")) : QString();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The file's own JPEG data is kept; a file that is no JPEG picture changes nothing.
    const QByteArray data = file.readAll();
    if (QImage::fromData(data, "JPG").isNull())
        return;
    m_pictures.setValue(m_pictures.currentRow(), QStringLiteral("PIC%1").arg(slot), data);
    setButtons();
}

void TFormGSP_CheckPic::deleteClick(int slot)
{
    if (m_readOnly || m_pictures.currentRow() < 0)
        return;
    m_pictures.setValue(m_pictures.currentRow(), QStringLiteral("PIC%1").arg(slot), QByteArray(""));
    setButtons();
}

void TFormGSP_CheckPic::viewClick(int slot)
{
    if (!filled(slot))
        return;
    TFormShowPic viewer(this, m_pictures.value(m_pictures.currentRow(), QStringLiteral("PIC%1").arg(slot)).toByteArray());
    viewer.exec();
}

// A missing template is reported before the slot is looked at. The picture goes into a copy of the
// template, so m_template stays as loaded and the photo does not carry over to the next print.
void TFormGSP_CheckPic::printClick(int slot)
{
    if (!m_hasTemplate) {
        FormDM->prompter().warn(QStringLiteral("打印格式文件不存在！"), kCaption);
        return;
    }
    if (!filled(slot))
        return;
    // The template's picture view "Picture1" shows the slot's photo.
    Report::Template tpl = m_template;
    const QByteArray jpeg = m_pictures.value(m_pictures.currentRow(), QStringLiteral("PIC%1").arg(slot)).toByteArray();
    // Picture elements of that name are filled in all bands, and upper or lower case does not
    // matter. Text and file are cleared so that the photo is the only content left of the three.
    for (Report::Band &band : tpl.bands)
        for (Report::Element &e : band.elements)
            if (e.kind == Report::ElementKind::Picture && e.name.compare(QLatin1String("Picture1"), Qt::CaseInsensitive) == 0) {
                e.imageData = jpeg;
                e.text.clear();
                e.file.clear();
            }
    const Report::Document document = Report::layoutReport(tpl, Report::ReportData());
    // The message follows only a successful print without preview; with m_preview set nothing is
    // said.
    if (Report::printReport(document, m_preview, this) && !m_preview)
        FormDM->prompter().inform(QStringLiteral("打印完成！"), kCaption);
}

// Editing may change the format's file or its preview setting, so the template is looked up again.
void TFormGSP_CheckPic::btDesignClick()
{
    DMForm::EditPrintFormats(S("GSP"), S("CheckPic"), this);
    resolveTemplate();
}
