/*
 * Builds the report designer window and turns its toolbar, field tree and close requests into
 * calls on one shared ReportDesign. The canvas and the property panel hold references to that same
 * design, so the handlers here change the design and leave the widgets to follow it. Opening fixes
 * where a later save goes: openFile sets a path, openTemplate a save routine, and btSaveClick
 * chooses between them. Handlers that add something first ask targetBand for a band. Template
 * errors are caught here, shown through the prompter when there is one, and returned as false.
 */
#include "forms/ReportDesignerForm.h"

#include "DataModule.h"
#include "ReportLayout.h"
#include "forms/ReportCanvas.h"
#include "forms/ReportPreview.h"
#include "forms/ReportPropertyPanel.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Report {

namespace {

// Set on the field items of a dataset and on no others. fieldActivated reads an empty dataset name
// as a variable, so an item given the role is treated as a field.
constexpr int kDatasetRole = Qt::UserRole;
constexpr int kFieldRole = Qt::UserRole + 1;

// Null while FormDM is not set, so callers test the result and carry on without a message or
// question.
Prompter *prompter()
{
    return FormDM ? &FormDM->prompter() : nullptr;
}

} // namespace

TFormReportDesigner::TFormReportDesigner(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormReportDesigner"));
    setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1280, 820);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolBar);

    acSave = toolBar->addAction(QStringLiteral("保存"), this, &TFormReportDesigner::btSaveClick);
    acSave->setShortcut(QKeySequence::Save);
    acSaveAs = toolBar->addAction(QStringLiteral("另存为"), this, &TFormReportDesigner::btSaveAsClick);
    acPreview = toolBar->addAction(QStringLiteral("预览"), this, &TFormReportDesigner::btPreviewClick);
    acPreview->setShortcut(QKeySequence(Qt::Key_F5));
    toolBar->addSeparator();
    // The captions are plain char literals, hence the QString::fromUtf8 calls below.
    const struct {
        const char *caption;
        ElementKind kind;
    } kinds[] = {{"文本", ElementKind::Text},    {"字段", ElementKind::Field},   {"线", ElementKind::Line},
                 {"框", ElementKind::Box},       {"图片", ElementKind::Picture}, {"条码", ElementKind::Barcode},
                 {"二维码", ElementKind::QrCode}};
    for (const auto &k : kinds) {
        QAction *a = toolBar->addAction(QString::fromUtf8(k.caption));
        a->setObjectName(QStringLiteral("acAdd_") + elementKindName(k.kind));
        a->setToolTip(QStringLiteral("在当前带区添加") + QString::fromUtf8(k.caption));
        // A copy for the lambda to hold by value: k refers into a local array that is gone once
        // the constructor returns, long before a click.
        const ElementKind kind = k.kind;
        connect(a, &QAction::triggered, this, [this, kind] { addElementClick(kind); });
    }
    toolBar->addSeparator();
    auto *bands = new QToolButton(toolBar);
    bands->setText(QStringLiteral("添加带区"));
    bands->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bands);
    for (BandType type : {BandType::Title, BandType::PageHeader, BandType::ColumnHeader, BandType::GroupHeader,
                          BandType::MasterData, BandType::Summary, BandType::PageFooter}) {
        // A group is offered as one entry whose caption names both header and footer; the other
        // types use their ordinary caption.
        const QString caption = type == BandType::GroupHeader ? QStringLiteral("分组（分组头和分组尾）") : bandCaption(type);
        bandMenu->addAction(caption, this, [this, type] { addBandClick(type); });
    }
    bands->setMenu(bandMenu);
    toolBar->addWidget(bands);
    acDelete = toolBar->addAction(QStringLiteral("删除"), this, &TFormReportDesigner::btDeleteClick);
    toolBar->addSeparator();
    // The canvas is created further down. This works because the lambda captures this and reads
    // the member at the click. The two factors are reciprocal: from 1, one step in asks for 1.25
    // and one step out from there asks for 1 again.
    toolBar->addAction(QStringLiteral("放大"), this, [this] { canvas->setZoom(canvas->zoom() * 1.25); });
    toolBar->addAction(QStringLiteral("缩小"), this, [this] { canvas->setZoom(canvas->zoom() / 1.25); });

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    tvFields = new QTreeWidget(splitter);
    tvFields->setObjectName(QStringLiteral("tvFields"));
    tvFields->setHeaderLabel(QStringLiteral("数据（双击添加）"));
    canvas = new ReportCanvas(m_design, splitter);
    properties = new ReportPropertyPanel(m_design, splitter);
    splitter->addWidget(tvFields);
    splitter->addWidget(canvas);
    splitter->addWidget(properties);
    // Index 1 is the canvas, so it takes the extra width when the window grows, while the side
    // panels keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 800, 290});
    layout->addWidget(splitter, 1);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    layout->addWidget(lbStatus);

    connect(tvFields, &QTreeWidget::itemActivated, this, &TFormReportDesigner::fieldActivated);
    connect(&m_design, &ReportDesign::changed, this, &TFormReportDesigner::updateCaption);
    // The pointer moves over bands and outside them; where the design has no band for the index,
    // the label is cleared.
    connect(canvas, &ReportCanvas::pointerMoved, this, [this](QPointF at, int band) {
        const Band *b = m_design.bandAt(band);
        lbStatus->setText(b ? QStringLiteral("%1    X：%2 mm    Y：%3 mm")
                                  .arg(bandCaption(b->type))
                                  .arg(at.x(), 0, 'f', 1)
                                  .arg(at.y(), 0, 'f', 1)
                            : QString());
    });
    // Needs tvFields to exist. No data is set yet, so this first fill lists just the system
    // variables.
    fillFieldList();
    updateCaption();
}

bool TFormReportDesigner::openFile(const QString &path)
{
    try {
        m_design.loadFile(path);
    } catch (const TemplateError &e) {
        if (Prompter *p = prompter())
            p->error(e.message());
        return false;
    }
    // Reached only after a successful load, so a failed one keeps the previous path, title and
    // save routine. Clearing m_save matters because btSaveClick tests it before the path.
    m_path = path;
    m_save = nullptr;
    m_title = QFileInfo(path).fileName();
    fillFieldList();
    updateCaption();
    return true;
}

bool TFormReportDesigner::openTemplate(const QByteArray &xml, const SaveHandler &save, const QString &title)
{
    try {
        // Bytes holding nothing but whitespace also count as empty and start a blank template
        // named after the title.
        if (xml.trimmed().isEmpty()) {
            Template blank;
            blank.name = title;
            m_design.setTemplate(blank);
        } else {
            m_design.load(xml);
        }
    } catch (const TemplateError &e) {
        if (Prompter *p = prompter())
            p->error(e.message());
        return false;
    }
    // With no path left, an empty save routine makes the next save ask for a file name.
    m_path.clear();
    m_save = save;
    m_title = title.isEmpty() ? m_design.reportTemplate().name : title;
    fillFieldList();
    updateCaption();
    return true;
}

void TFormReportDesigner::setReportData(const ReportData *data)
{
    m_data = data;
    properties->setReportData(data);
    fillFieldList();
}

void TFormReportDesigner::updateCaption()
{
    setWindowTitle(QStringLiteral("报表设计 - ") + (m_title.isEmpty() ? QStringLiteral("新报表") : m_title) +
                   (m_design.isModified() ? QStringLiteral(" *") : QString()));
}

// Rebuilds the whole tree, so it has to run again whenever m_data changes. Each name from
// datasetNames() must resolve through dataset(), as the result is used directly.
void TFormReportDesigner::fillFieldList()
{
    tvFields->clear();
    if (m_data) {
        for (const QString &name : m_data->datasetNames()) {
            auto *set = new QTreeWidgetItem(tvFields, {name});
            set->setExpanded(true);
            for (const QString &f : m_data->dataset(name)->fields()) {
                auto *field = new QTreeWidgetItem(set, {f});
                field->setData(0, kDatasetRole, name);
                field->setData(0, kFieldRole, f);
            }
        }
        const QVariantMap variables = m_data->variables();
        if (!variables.isEmpty()) {
            auto *group = new QTreeWidgetItem(tvFields, {QStringLiteral("变量")});
            // Variable items carry text but no roles; their text becomes the bracketed expression
            // when they are activated.
            for (auto it = variables.begin(); it != variables.end(); ++it)
                new QTreeWidgetItem(group, {it.key()});
        }
    }
    auto *system = new QTreeWidgetItem(tvFields, {QStringLiteral("系统变量")});
    for (const char *name : {"PAGE#", "TOTALPAGES", "LINE#", "DATE", "TIME"})
        new QTreeWidgetItem(system, {QString::fromLatin1(name)});
    tvFields->expandAll();
}

// Prefers the current band, then the master data band, then the first band; -1 means the template
// has no bands. With nothing current and only a title and a page header, the result is 0.
int TFormReportDesigner::targetBand() const
{
    const int current = m_design.currentBand();
    if (current >= 0)
        return current;
    const int master = m_design.reportTemplate().bandIndex(BandType::MasterData);
    return master >= 0 ? master : (m_design.reportTemplate().bands.empty() ? -1 : 0);
}

void TFormReportDesigner::fieldActivated(QTreeWidgetItem *item)
{
    // Items with children are headings of the tree and add nothing.
    if (!item || item->childCount() > 0)
        return;
    const int band = targetBand();
    if (band < 0) {
        if (Prompter *p = prompter())
            p->inform(QStringLiteral("请先添加带区。"));
        return;
    }
    // Beside the band's last element, where the next column of a list usually goes.
    double x = 0;
    // Takes the rightmost edge, not the last element in the list: elements spanning 0 to 30 and 30
    // to 75 give x = 75, and an empty band gives 0.
    for (const Element &e : m_design.bandAt(band)->elements)
        x = std::max(x, e.rect.right());
    Element e;
    // At most 6 mm high and never higher than the band: a 4 mm band gives a 4 mm element, a 10 mm
    // band one of 6 mm.
    e.rect = QRectF(x, 0, 30, std::min(6.0, m_design.bandAt(band)->height));
    const QString dataset = item->data(0, kDatasetRole).toString();
    if (!dataset.isEmpty()) {
        const Band *master = m_design.reportTemplate().band(BandType::MasterData);
        e.kind = ElementKind::Field;
        // The dataset name is left empty when it matches the master band's, ignoring case; a field
        // from any other dataset keeps its name. The comparison is with the master band even when
        // the element goes into another band.
        e.dataset = master && master->dataset.compare(dataset, Qt::CaseInsensitive) == 0 ? QString() : dataset;
        e.field = item->data(0, kFieldRole).toString();
        if (m_design.bandAt(band)->type == BandType::MasterData)
            e.frame = FrameAll;
    } else {
        e.kind = ElementKind::Text;
        // PAGE# becomes the text [PAGE#].
        e.text = QLatin1Char('[') + item->text(0) + QLatin1Char(']');
    }
    m_design.addElement(band, e);
}

void TFormReportDesigner::addElementClick(ElementKind kind)
{
    const int band = targetBand();
    if (band < 0) {
        if (Prompter *p = prompter())
            p->inform(QStringLiteral("请先添加带区。"));
        return;
    }
    double x = 0;
    for (const Element &e : m_design.bandAt(band)->elements)
        x = std::max(x, e.rect.right());
    m_design.addElement(band, kind, QPointF(x, 0));
    // The click came from the toolbar; focus on the canvas lets the arrow keys move elements
    // straight away.
    canvas->setFocus();
}

void TFormReportDesigner::addBandClick(BandType type)
{
    // Must be read before addBand, after which the type would be found in any case. It keeps an
    // existing master band's dataset from being replaced by the first one below.
    const bool had = type != BandType::GroupHeader && m_design.reportTemplate().bandIndex(type) >= 0;
    const int index = m_design.addBand(type);
    if (type == BandType::MasterData && !had && m_data && !m_data->datasetNames().isEmpty()) {
        // Edits a copy and hands it back through updateBand, so that the design learns of the
        // change.
        Band b = *m_design.bandAt(index);
        b.dataset = m_data->datasetNames().first();
        m_design.updateBand(index, b);
    }
    m_design.selectBand(index);
}

void TFormReportDesigner::btDeleteClick()
{
    // Selected elements go without a question. With none selected the current band is the target,
    // and the user is asked only if it holds elements.
    if (m_design.selection().isEmpty()) {
        const Band *b = m_design.bandAt(m_design.currentBand());
        if (!b)
            return;
        Prompter *p = prompter();
        if (!b->elements.empty() && p &&
            !p->askYesNo(QStringLiteral("确实要删除带区“%1”及其中的全部内容吗？").arg(bandCaption(b->type))))
            return;
    }
    m_design.removeSelection();
}

// The result decides whether confirmClose lets the window go, so a refusal, a cancelled dialog or
// a failed write must give false.
bool TFormReportDesigner::btSaveClick()
{
    if (m_save) {
        // The routine runs first; if it refuses, the design's own save() is not reached.
        if (!m_save(templateXml()))
            return false;
        m_design.save();
        updateCaption();
        return true;
    }
    if (m_path.isEmpty())
        return btSaveAsClick();
    try {
        m_design.saveFile(m_path);
    } catch (const TemplateError &e) {
        if (Prompter *p = prompter())
            p->error(e.message());
        return false;
    }
    updateCaption();
    return true;
}

bool TFormReportDesigner::btSaveAsClick()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), m_path,
                                                QStringLiteral("报表格式文件 (*.xml);;所有文件 (*)"));
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets one: "report" becomes "report.xml", while "report.bak"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xml");
    try {
        // Writes through the template and not the design, and returns before m_path and m_title
        // change, so later saves still go to the routine.
        if (m_save) {
            // A template of the database: the file is a copy, the database still wants saving.
            m_design.reportTemplate().saveFile(path);
            return true;
        }
        m_design.saveFile(path);
    } catch (const TemplateError &e) {
        if (Prompter *p = prompter())
            p->error(e.message());
        return false;
    }
    m_path = path;
    m_title = QFileInfo(path).fileName();
    updateCaption();
    return true;
}

// Lays out the design as it stands in memory, unsaved edits included. Problems are a warning only,
// and the preview opens regardless.
void TFormReportDesigner::btPreviewClick()
{
    const ReportData none;
    const Document doc = layoutReport(m_design.reportTemplate(), m_data ? *m_data : none);
    // With the caller's data the faults are the template's own; without it every name is one.
    if (m_data && !doc.problems.isEmpty())
        if (Prompter *p = prompter())
            p->warn(QStringLiteral("报表格式中有以下问题：\n") + doc.problems.mid(0, 10).join(QLatin1Char('\n')));
    previewDocument(doc, this);
}

bool TFormReportDesigner::confirmClose()
{
    if (!m_design.isModified())
        return true;
    Prompter *p = prompter();
    // With nobody to ask, closing goes ahead without saving.
    if (!p)
        return true;
    switch (p->ask(QStringLiteral("报表格式已修改，是否保存？"), kDefaultCaption,
                   int(PromptButton::Yes) | int(PromptButton::No) | int(PromptButton::Cancel), PromptButton::Yes)) {
    case PromptButton::Yes:
        // Closing follows the outcome of the save: cancelling the file dialog keeps the designer
        // open.
        return btSaveClick();
    case PromptButton::No:
        return true;
    default:
        return false;
    }
}

void TFormReportDesigner::reject()
{
    // QDialog's close event calls reject() and ignores the close if the dialog is still visible,
    // so skipping the base call is enough to keep the window.
    if (confirmClose())
        QDialog::reject();
}

} // namespace Report
