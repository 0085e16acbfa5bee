/*
 * Shows the properties of what is selected in the design and writes edits back to it. Data runs in
 * a loop: refresh() loads one of three pages from the design, an edit runs the apply method of
 * that page, which copies the current object, overwrites the copy from the widgets and hands it to
 * the design, and the design's changed signal leads to refresh() again. Setting a widget fires its
 * signal too, so m_refreshing makes the apply methods return at once during a load. An apply
 * method reads its page as a whole, hidden rows included, so the matching refresh method must load
 * every value it reads.
 */
#include "forms/ReportPropertyPanel.h"

#include "ReportPainter.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Report {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. A value outside the enumeration gets an empty caption.
QString kindCaption(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Text:
        return QStringLiteral("文本");
    case ElementKind::Field:
        return QStringLiteral("字段");
    case ElementKind::Line:
        return QStringLiteral("线");
    case ElementKind::Box:
        return QStringLiteral("框");
    case ElementKind::Picture:
        return QStringLiteral("图片");
    case ElementKind::Barcode:
        return QStringLiteral("条码");
    case ElementKind::QrCode:
        return QStringLiteral("二维码");
    }
    return {};
}

// The lower limit is 0, so positions, sizes and margins entered through these boxes cannot be
// negative. Callers that need finer steps, such as the line widths, override the decimals and the
// step afterwards.
QDoubleSpinBox *millimetres(QWidget *parent, const QString &name, double max = 2000)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(1);
    s->setRange(0, max);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    // Without keyboard tracking valueChanged waits until the entry is finished. Typing 120 then
    // makes one edit of the design instead of three, with 1, 12 and 120.
    s->setKeyboardTracking(false);
    return s;
}

QComboBox *choices(QWidget *parent, const QString &name, const QStringList &items, bool editable = false)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

QCheckBox *check(QWidget *parent, const QString &name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

// Writes only a differing text, because QLineEdit::setText() also moves the cursor to the end and
// drops the selection and the undo history. A refresh that follows an edit therefore leaves the
// field as the operator had it.
void setText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// An editable combo takes any text, listed or not. A fixed one can only select an entry: the
// search ignores case, and a text that is not found gives -1, which is raised to 0. With the
// entries L, M, Q and H, "q" selects index 2 and "X" selects index 0.
void setComboText(QComboBox *combo, const QString &text)
{
    if (combo->isEditable()) {
        if (combo->currentText() != text)
            combo->setCurrentText(text);
        return;
    }
    const int i = combo->findText(text, Qt::MatchFixedString);
    combo->setCurrentIndex(std::max(0, i));
}

// An invalid colour stands for "none" and becomes an empty text. The test is needed because name()
// of an invalid QColor is "#000000", which would show a missing fill as black.
QString colorText(const QColor &c)
{
    return c.isValid() ? c.name() : QString();
}

// A colour edit: "#rrggbb" typed, or picked with the button.
QWidget *colorRow(QWidget *parent, QLineEdit *edit)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout moves the edit from its first parent into this row. refreshElement() relies on
    // that when it hides the whole row through the edit's parentWidget().
    layout->addWidget(edit);
    auto *pick = new QToolButton(row);
    pick->setText(QStringLiteral("…"));
    layout->addWidget(pick);
    QObject::connect(pick, &QToolButton::clicked, edit, [edit] {
        const QColor c = QColorDialog::getColor(QColor::fromString(edit->text()), edit->window());
        // A cancelled colour dialog returns an invalid colour, and the text then stays as it was.
        if (c.isValid())
            edit->setText(c.name());
        // setText() does not emit editingFinished, the signal that the colour edits are applied
        // on, so it is emitted by hand. After a cancelled dialog it merely applies the unchanged
        // text.
        emit edit->editingFinished();
    });
    return row;
}

} // namespace

// The pages are added in the order page, band, element, and refresh() selects them by the indexes
// 0, 1 and 2, so both places must change together. All three have to exist before the first
// refresh(), which writes into their widgets. Only a reference to the design is kept, so the
// design must outlive the panel's use of it.
ReportPropertyPanel::ReportPropertyPanel(ReportDesign &design, QWidget *parent) : QWidget(parent), m_design(design)
{
    setObjectName(QStringLiteral("ReportPropertyPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedWidget(this);
    pages->addWidget(buildPagePage());
    pages->addWidget(buildBandPage());
    pages->addWidget(buildElementPage());
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(pages);
    layout->addWidget(scroll);
    // Both signals reload the panel: the first because another page may be due, the second because
    // the values can change while the selection stays the same, for example through an edit made
    // outside the panel.
    connect(&m_design, &ReportDesign::selectionChanged, this, &ReportPropertyPanel::refresh);
    connect(&m_design, &ReportDesign::changed, this, &ReportPropertyPanel::refresh);
    refresh();
}

// Only the pointer is kept, so the data must stay alive until another pointer, or null, is set
// here. The refresh brings the new dataset and field names into the lists.
void ReportPropertyPanel::setReportData(const ReportData *data)
{
    m_data = data;
    refresh();
}

// Adds the master band's dataset in front when the report data does not list it, so that a design
// can be edited without its data. Names are compared without case: with "MX" in the data, a band
// naming "mx" adds nothing, while a band naming "ZB" puts "ZB" first.
QStringList ReportPropertyPanel::datasetNames() const
{
    QStringList names = m_data ? m_data->datasetNames() : QStringList();
    if (const Band *m = m_design.reportTemplate().band(BandType::MasterData))
        if (!m->dataset.isEmpty() && !names.contains(m->dataset, Qt::CaseInsensitive))
            names.prepend(m->dataset);
    return names;
}

// Builds one form holding the rows for all element kinds; refreshElement() later shows the rows
// that fit the selected kind. The signals are connected at the end, after the widgets have been
// filled with their lists and ranges, so building the page causes no edits.
QWidget *ReportPropertyPanel::buildElementPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_elementForm = form;
    lbKind = new QLabel(page);
    form->addRow(QStringLiteral("类型"), lbKind);
    edName = new QLineEdit(page);
    edName->setObjectName(QStringLiteral("edName"));
    form->addRow(QStringLiteral("名称"), edName);
    edText = new QPlainTextEdit(page);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setFixedHeight(70);
    edText->setToolTip(QStringLiteral("文字与[表达式]，例如：合计：[SUM(MX.JE)]"));
    form->addRow(QStringLiteral("内容"), edText);
    // The dataset and field combos are editable, so a name can be typed that the report data does
    // not offer, or when there is no data at all.
    cbDataset = choices(page, QStringLiteral("cbDataset"), {}, true);
    form->addRow(QStringLiteral("数据集"), cbDataset);
    cbField = choices(page, QStringLiteral("cbField"), {}, true);
    form->addRow(QStringLiteral("字段"), cbField);
    cbFormat = choices(page, QStringLiteral("cbFormat"),
                       {QString(), QStringLiteral("0.00"), QStringLiteral("#,##0.00"), QStringLiteral("0.##"),
                        QStringLiteral("#,##0.00;-#,##0.00;"), QStringLiteral("yyyy-mm-dd"),
                        QStringLiteral("yyyy年mm月dd日"), QStringLiteral("yyyy-mm-dd hh:nn:ss")},
                       true);
    form->addRow(QStringLiteral("显示格式"), cbFormat);
    seDecimals = new QSpinBox(page);
    seDecimals->setObjectName(QStringLiteral("seDecimals"));
    seDecimals->setRange(-1, 10);
    // A spin box shows this text in place of its minimum, so the value -1 reads as "no limit"
    // while 0 still means no decimals.
    seDecimals->setSpecialValueText(QStringLiteral("不限"));
    form->addRow(QStringLiteral("小数位数"), seDecimals);
    seX = millimetres(page, QStringLiteral("seX"));
    seY = millimetres(page, QStringLiteral("seY"));
    seWidth = millimetres(page, QStringLiteral("seWidth"));
    seHeight = millimetres(page, QStringLiteral("seHeight"));
    form->addRow(QStringLiteral("左"), seX);
    form->addRow(QStringLiteral("上"), seY);
    form->addRow(QStringLiteral("宽"), seWidth);
    form->addRow(QStringLiteral("高"), seHeight);
    // These families head the list whether or not they are installed. The installed ones follow,
    // leaving out names already present, and since the combo is editable a design may also name a
    // font that this computer lacks.
    QStringList fonts = {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋"),
                         QStringLiteral("微软雅黑"), fallbackFontFamily()};
    for (const QString &f : QFontDatabase::families())
        if (!fonts.contains(f))
            fonts << f;
    cbFont = choices(page, QStringLiteral("cbFont"), fonts, true);
    form->addRow(QStringLiteral("字体"), cbFont);
    seFontSize = new QDoubleSpinBox(page);
    seFontSize->setObjectName(QStringLiteral("seFontSize"));
    seFontSize->setRange(4, 96);
    seFontSize->setDecimals(1);
    seFontSize->setSuffix(QStringLiteral(" 磅"));
    seFontSize->setKeyboardTracking(false);
    form->addRow(QStringLiteral("字号"), seFontSize);
    auto *styles = new QWidget(page);
    auto *styleRow = new QHBoxLayout(styles);
    styleRow->setContentsMargins(0, 0, 0, 0);
    chBold = check(styles, QStringLiteral("chBold"), QStringLiteral("粗体"));
    chItalic = check(styles, QStringLiteral("chItalic"), QStringLiteral("斜体"));
    chUnderline = check(styles, QStringLiteral("chUnderline"), QStringLiteral("下划线"));
    styleRow->addWidget(chBold);
    styleRow->addWidget(chItalic);
    styleRow->addWidget(chUnderline);
    form->addRow(QStringLiteral("字形"), styles);
    // The position of an entry is its value: refreshElement() and applyElement() cast between the
    // index and the enumeration. The entries here, in the vertical alignment and in the line style
    // must therefore keep the order of HAlign, VAlign and LineStyle.
    cbAlign = choices(page, QStringLiteral("cbAlign"), {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    form->addRow(QStringLiteral("水平对齐"), cbAlign);
    cbVAlign = choices(page, QStringLiteral("cbVAlign"), {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    form->addRow(QStringLiteral("垂直对齐"), cbVAlign);
    chWrap = check(page, QStringLiteral("chWrap"), QStringLiteral("自动换行"));
    form->addRow(QString(), chWrap);
    auto *frames = new QWidget(page);
    auto *frameRow = new QHBoxLayout(frames);
    frameRow->setContentsMargins(0, 0, 0, 0);
    const char *const sides[] = {"左", "上", "右", "下"};
    const char *const names[] = {"chFrameLeft", "chFrameTop", "chFrameRight", "chFrameBottom"};
    // The order left, top, right, bottom must match the sides arrays in refreshElement() and
    // applyElement(), which pair each check box with its frame flag by index.
    for (int i = 0; i < 4; ++i) {
        chFrame[i] = check(frames, QString::fromLatin1(names[i]), QString::fromUtf8(sides[i]));
        frameRow->addWidget(chFrame[i]);
    }
    form->addRow(QStringLiteral("边框"), frames);
    seFrameWidth = millimetres(page, QStringLiteral("seFrameWidth"), 5);
    // Line widths need finer values than positions, so the step of 0.5 and the single decimal from
    // millimetres() are replaced.
    seFrameWidth->setSingleStep(0.1);
    seFrameWidth->setDecimals(2);
    form->addRow(QStringLiteral("边框线宽"), seFrameWidth);
    edColor = new QLineEdit(page);
    edColor->setObjectName(QStringLiteral("edColor"));
    form->addRow(QStringLiteral("颜色"), colorRow(page, edColor));
    edFill = new QLineEdit(page);
    edFill->setObjectName(QStringLiteral("edFill"));
    edFill->setPlaceholderText(QStringLiteral("无填充"));
    form->addRow(QStringLiteral("背景色"), colorRow(page, edFill));
    seLineWidth = millimetres(page, QStringLiteral("seLineWidth"), 10);
    seLineWidth->setSingleStep(0.1);
    seLineWidth->setDecimals(2);
    form->addRow(QStringLiteral("线宽"), seLineWidth);
    cbLineStyle = choices(page, QStringLiteral("cbLineStyle"), {QStringLiteral("实线"), QStringLiteral("虚线"), QStringLiteral("点线")});
    form->addRow(QStringLiteral("线型"), cbLineStyle);
    edFile = new QLineEdit(page);
    edFile->setObjectName(QStringLiteral("edFile"));
    form->addRow(QStringLiteral("图片文件"), edFile);
    btEmbed = new QPushButton(QStringLiteral("嵌入图片..."), page);
    btEmbed->setObjectName(QStringLiteral("btEmbed"));
    form->addRow(QString(), btEmbed);
    chKeepAspect = check(page, QStringLiteral("chKeepAspect"), QStringLiteral("保持比例"));
    form->addRow(QString(), chKeepAspect);
    // This combo is not editable, so only a symbology from the list can be stored.
    cbSymbology = choices(page, QStringLiteral("cbSymbology"), barcodeSymbologies());
    form->addRow(QStringLiteral("条码类型"), cbSymbology);
    chShowText = check(page, QStringLiteral("chShowText"), QStringLiteral("显示条码文字"));
    form->addRow(QString(), chShowText);
    cbEccLevel = choices(page, QStringLiteral("cbEccLevel"), {QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("Q"), QStringLiteral("H")});
    form->addRow(QStringLiteral("纠错级别"), cbEccLevel);

    auto apply = [this] { applyElement(); };
    connect(edName, &QLineEdit::editingFinished, this, apply);
    // Unlike the line edits, which are applied when editing is finished, this field is applied on
    // each keystroke. That is why refreshElement() compares the text before setting it.
    connect(edText, &QPlainTextEdit::textChanged, this, apply);
    // The field list belongs to the dataset, so it is rebuilt first. fillFieldList() keeps the
    // field name already entered, and applyElement() then stores the dataset and the field
    // together.
    connect(cbDataset, &QComboBox::currentTextChanged, this, [this] {
        fillFieldList();
        applyElement();
    });
    connect(cbField, &QComboBox::currentTextChanged, this, apply);
    connect(cbFormat, &QComboBox::currentTextChanged, this, apply);
    connect(cbFont, &QComboBox::currentTextChanged, this, apply);
    connect(edColor, &QLineEdit::editingFinished, this, apply);
    connect(edFill, &QLineEdit::editingFinished, this, apply);
    connect(edFile, &QLineEdit::editingFinished, this, apply);
    for (QSpinBox *s : {seDecimals})
        connect(s, &QSpinBox::valueChanged, this, apply);
    for (QDoubleSpinBox *s : {seX, seY, seWidth, seHeight, seFontSize, seFrameWidth, seLineWidth})
        connect(s, &QDoubleSpinBox::valueChanged, this, apply);
    for (QCheckBox *c : {chBold, chItalic, chUnderline, chWrap, chKeepAspect, chShowText, chFrame[0], chFrame[1],
                         chFrame[2], chFrame[3]})
        connect(c, &QCheckBox::toggled, this, apply);
    for (QComboBox *c : {cbAlign, cbVAlign, cbLineStyle, cbSymbology, cbEccLevel})
        connect(c, &QComboBox::currentIndexChanged, this, apply);
    connect(btEmbed, &QPushButton::clicked, this, &ReportPropertyPanel::embedPicture);
    return page;
}

// Holds the rows for all band types in the same way as the element page; refreshBand() hides those
// that do not apply.
QWidget *ReportPropertyPanel::buildBandPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_bandForm = form;
    lbBand = new QLabel(page);
    form->addRow(QStringLiteral("带区"), lbBand);
    seBandHeight = millimetres(page, QStringLiteral("seBandHeight"));
    form->addRow(QStringLiteral("高度"), seBandHeight);
    cbBandDataset = choices(page, QStringLiteral("cbBandDataset"), {}, true);
    form->addRow(QStringLiteral("数据集"), cbBandDataset);
    seRowsPerPage = new QSpinBox(page);
    seRowsPerPage->setObjectName(QStringLiteral("seRowsPerPage"));
    seRowsPerPage->setRange(0, 500);
    // Shown in place of the minimum, so 0 rows per page reads as "not fixed".
    seRowsPerPage->setSpecialValueText(QStringLiteral("不固定"));
    form->addRow(QStringLiteral("每页行数"), seRowsPerPage);
    seColumns = new QSpinBox(page);
    seColumns->setObjectName(QStringLiteral("seColumns"));
    // The minimum is 1 because a single column is the ordinary layout; there is no value for "no
    // columns".
    seColumns->setRange(1, 20);
    form->addRow(QStringLiteral("列数"), seColumns);
    seColumnGap = millimetres(page, QStringLiteral("seColumnGap"), 100);
    form->addRow(QStringLiteral("列间距"), seColumnGap);
    edCondition = new QLineEdit(page);
    edCondition->setObjectName(QStringLiteral("edCondition"));
    edCondition->setToolTip(QStringLiteral("分组表达式，例如：MX.LB"));
    form->addRow(QStringLiteral("分组条件"), edCondition);
    chNewPage = check(page, QStringLiteral("chNewPage"), QStringLiteral("每组另起一页"));
    form->addRow(QString(), chNewPage);
    auto apply = [this] { applyBand(); };
    connect(seBandHeight, &QDoubleSpinBox::valueChanged, this, apply);
    connect(cbBandDataset, &QComboBox::currentTextChanged, this, apply);
    connect(seRowsPerPage, &QSpinBox::valueChanged, this, apply);
    connect(seColumns, &QSpinBox::valueChanged, this, apply);
    connect(seColumnGap, &QDoubleSpinBox::valueChanged, this, apply);
    connect(edCondition, &QLineEdit::editingFinished, this, apply);
    connect(chNewPage, &QCheckBox::toggled, this, apply);
    return page;
}

// Unlike the other two forms, this one has no rows that are hidden, so its layout is not kept in a
// member. The width and height are instead enabled or disabled by refreshPage().
QWidget *ReportPropertyPanel::buildPagePage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    edReportName = new QLineEdit(page);
    edReportName->setObjectName(QStringLiteral("edReportName"));
    form->addRow(QStringLiteral("报表名称"), edReportName);
    QStringList papers;
    for (const PaperSize &p : paperSizes())
        papers << p.name;
    // The names come from paperSizes() and the combo is not editable, because applyPage() passes
    // the chosen name on to setPaper().
    cbPaper = choices(page, QStringLiteral("cbPaper"), papers);
    form->addRow(QStringLiteral("纸张"), cbPaper);
    sePageWidth = millimetres(page, QStringLiteral("sePageWidth"));
    sePageHeight = millimetres(page, QStringLiteral("sePageHeight"));
    form->addRow(QStringLiteral("纸宽"), sePageWidth);
    form->addRow(QStringLiteral("纸高"), sePageHeight);
    cbOrientation = choices(page, QStringLiteral("cbOrientation"), {QStringLiteral("纵向"), QStringLiteral("横向")});
    form->addRow(QStringLiteral("方向"), cbOrientation);
    const char *const labels[] = {"左边距", "上边距", "右边距", "下边距"};
    const char *const names[] = {"seMarginLeft", "seMarginTop", "seMarginRight", "seMarginBottom"};
    // The index order left, top, right, bottom is relied on by refreshPage() and applyPage().
    for (int i = 0; i < 4; ++i) {
        seMargin[i] = millimetres(page, QString::fromLatin1(names[i]), 100);
        form->addRow(QString::fromUtf8(labels[i]), seMargin[i]);
    }
    auto apply = [this] { applyPage(); };
    connect(edReportName, &QLineEdit::editingFinished, this, apply);
    connect(cbPaper, &QComboBox::currentIndexChanged, this, apply);
    connect(cbOrientation, &QComboBox::currentIndexChanged, this, apply);
    for (QDoubleSpinBox *s : {sePageWidth, sePageHeight, seMargin[0], seMargin[1], seMargin[2], seMargin[3]})
        connect(s, &QDoubleSpinBox::valueChanged, this, apply);
    return page;
}

// Chooses the page by the selection: exactly one element gives the element page, no element but a
// current band gives the band page, and anything else gives the page setup. Two selected elements
// therefore show the page setup, even if a band is current. The flag must cover all the loading;
// otherwise the first widget set would fire an apply method that reads the remaining widgets with
// their old values.
void ReportPropertyPanel::refresh()
{
    m_refreshing = true;
    const QList<ElementRef> selection = m_design.selection();
    // The design may have no element for the reference, in which case the pointer is null and the
    // panel falls through to the branches below.
    const Element *e = selection.size() == 1 ? m_design.element(selection.first()) : nullptr;
    const int band = m_design.currentBand();
    if (e) {
        refreshElement(*e);
        pages->setCurrentIndex(2);
    } else if (selection.isEmpty() && m_design.bandAt(band)) {
        refreshBand(*m_design.bandAt(band));
        pages->setCurrentIndex(1);
    } else {
        refreshPage(m_design.reportTemplate());
        pages->setCurrentIndex(0);
    }
    m_refreshing = false;
}

// Rebuilds the offered fields for the dataset now in cbDataset and puts the entered field name
// back. It runs during a refresh and also straight from the dataset combo's signal.
void ReportPropertyPanel::fillFieldList()
{
    const QString current = cbField->currentText();
    // When the dataset combo calls this, m_refreshing is not set. Without the blocker, clear()
    // would reach applyElement() and store an empty field name in the design.
    const QSignalBlocker block(cbField);
    cbField->clear();
    QString dataset = cbDataset->currentText();
    // An element without a dataset of its own is offered the fields of the master band's dataset.
    if (dataset.isEmpty())
        if (const Band *m = m_design.reportTemplate().band(BandType::MasterData))
            dataset = m->dataset;
    // Without data, or with a dataset the data does not know, the list stays empty and only the
    // typed name remains.
    if (const Dataset *d = m_data ? m_data->dataset(dataset) : nullptr)
        cbField->addItems(d->fields());
    // The combo is editable, so this restores the name even when the new list does not contain it.
    cbField->setCurrentText(current);
}

// Loads the widgets of all rows, also of those hidden for this kind. applyElement() writes them
// all back, so a row left out here would carry the value of the previously selected element into
// this one.
void ReportPropertyPanel::refreshElement(const Element &e)
{
    const ElementKind k = e.kind;
    const bool textual = k == ElementKind::Text || k == ElementKind::Field;
    const bool lines = k == ElementKind::Line || k == ElementKind::Box;
    lbKind->setText(kindCaption(k));
    setText(edName, e.name);
    // setPlainText() resets the cursor and the undo history. As each keystroke is applied and can
    // lead back here, setting an equal text would throw the cursor to the start while the operator
    // types.
    if (edText->toPlainText() != e.text)
        edText->setPlainText(e.text);
    {
        // The dataset combo's handler would rebuild the field list on each step of the refill;
        // with the signals blocked this happens once, through the call to fillFieldList() below.
        const QSignalBlocker block(cbDataset);
        const QStringList names = datasetNames();
        if (cbDataset->count() != names.size() + 1) {
            cbDataset->clear();
            // The blank entry lets an element go without a dataset of its own. It also accounts
            // for the extra 1 in the count above: two names make three entries.
            cbDataset->addItem(QString());
            cbDataset->addItems(names);
        }
        setComboText(cbDataset, e.dataset);
    }
    // Must come after the dataset is set, since it reads cbDataset, and before the field is set,
    // since it puts back the text that cbField held until now.
    fillFieldList();
    setComboText(cbField, e.field);
    setComboText(cbFormat, e.format);
    seDecimals->setValue(e.decimals);
    seX->setValue(e.rect.x());
    seY->setValue(e.rect.y());
    seWidth->setValue(e.rect.width());
    seHeight->setValue(e.rect.height());
    setComboText(cbFont, e.font.family);
    seFontSize->setValue(e.font.size);
    chBold->setChecked(e.font.bold);
    chItalic->setChecked(e.font.italic);
    chUnderline->setChecked(e.font.underline);
    cbAlign->setCurrentIndex(int(e.align));
    cbVAlign->setCurrentIndex(int(e.valign));
    chWrap->setChecked(e.wordWrap);
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    // Each box shows one bit of the frame value. A frame of FrameLeft | FrameBottom checks the
    // first and the last box and clears the two between.
    for (int i = 0; i < 4; ++i)
        chFrame[i]->setChecked(e.frame & sides[i]);
    seFrameWidth->setValue(e.frameWidth);
    setText(edColor, colorText(e.color));
    setText(edFill, colorText(e.fill));
    seLineWidth->setValue(e.lineWidth);
    cbLineStyle->setCurrentIndex(int(e.lineStyle));
    setText(edFile, e.file);
    // No widget can hold the picture's bytes, so they are kept in this member for applyElement()
    // to write back. Without it, changing any other property would lose the embedded picture.
    m_imageData = e.imageData;
    // The caption follows the same test as embedPicture(): with no picture the button loads one,
    // otherwise it removes the one present.
    btEmbed->setText(e.imageData.isEmpty() ? QStringLiteral("嵌入图片...") : QStringLiteral("清除嵌入的图片"));
    chKeepAspect->setChecked(e.keepAspect);
    setComboText(cbSymbology, e.symbology);
    chShowText->setChecked(e.showText);
    setComboText(cbEccLevel, e.eccLevel);

    QFormLayout *f = m_elementForm;
    // One text property serves four kinds. A field takes its content from the dataset and field
    // rows instead, and lines and boxes have no text.
    f->setRowVisible(edText, k == ElementKind::Text || k == ElementKind::Barcode || k == ElementKind::QrCode ||
                                 k == ElementKind::Picture);
    // For a picture the row is captioned as the picture field. labelForField() returns a plain
    // QWidget, which has no setText(), so the caption is set through the label's property.
    f->labelForField(edText)->setProperty("text", k == ElementKind::Picture ? QStringLiteral("图片字段") : QStringLiteral("内容"));
    f->setRowVisible(cbDataset, k == ElementKind::Field);
    f->setRowVisible(cbField, k == ElementKind::Field);
    f->setRowVisible(seDecimals, k == ElementKind::Field);
    f->setRowVisible(cbFormat, textual);
    // A form row is found by the widget added to it. The three style boxes share one container, so
    // the row is addressed by their parent. The casts give the braced list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(cbFont), static_cast<QWidget *>(seFontSize), chBold->parentWidget()})
        f->setRowVisible(w, textual || k == ElementKind::Barcode);
    for (QWidget *w : {static_cast<QWidget *>(cbAlign), static_cast<QWidget *>(cbVAlign), static_cast<QWidget *>(chWrap),
                       chFrame[0]->parentWidget(), static_cast<QWidget *>(seFrameWidth)})
        f->setRowVisible(w, textual);
    // The colour edits sit inside the row made by colorRow(), so it is their parent that the form
    // knows.
    f->setRowVisible(edColor->parentWidget(), k != ElementKind::Picture && k != ElementKind::QrCode);
    f->setRowVisible(edFill->parentWidget(), k != ElementKind::Line);
    f->setRowVisible(seLineWidth, lines);
    f->setRowVisible(cbLineStyle, lines);
    for (QWidget *w : {static_cast<QWidget *>(edFile), static_cast<QWidget *>(btEmbed), static_cast<QWidget *>(chKeepAspect)})
        f->setRowVisible(w, k == ElementKind::Picture);
    f->setRowVisible(cbSymbology, k == ElementKind::Barcode);
    f->setRowVisible(chShowText, k == ElementKind::Barcode);
    f->setRowVisible(cbEccLevel, k == ElementKind::QrCode);
}

// Loads the values of all rows before hiding those that do not apply, because applyBand() writes
// the whole set back whatever the band type.
void ReportPropertyPanel::refreshBand(const Band &b)
{
    // Only group bands carry their level in the caption, which tells nested groups apart: a header
    // of level 2 gets its caption followed by 2.
    lbBand->setText(bandCaption(b.type) +
                    (b.type == BandType::GroupHeader || b.type == BandType::GroupFooter ? QString::number(b.level) : QString()));
    seBandHeight->setValue(b.height);
    {
        // Clearing and refilling changes the text several times, and none of these steps is an
        // edit. The band's own dataset is set last and shows even if it is not in the list, as the
        // combo is editable.
        const QSignalBlocker block(cbBandDataset);
        cbBandDataset->clear();
        cbBandDataset->addItems(datasetNames());
        cbBandDataset->setCurrentText(b.dataset);
    }
    seRowsPerPage->setValue(b.rowsPerPage);
    seColumns->setValue(b.columns);
    seColumnGap->setValue(b.columnGap);
    setText(edCondition, b.condition);
    chNewPage->setChecked(b.newPage);
    const bool master = b.type == BandType::MasterData;
    // Dataset, rows per page and columns are offered for the master data band alone.
    for (QWidget *w : {static_cast<QWidget *>(cbBandDataset), static_cast<QWidget *>(seRowsPerPage),
                       static_cast<QWidget *>(seColumns), static_cast<QWidget *>(seColumnGap)})
        m_bandForm->setRowVisible(w, master);
    // The group expression and the page break per group are edited on the header; the footer shows
    // neither.
    m_bandForm->setRowVisible(edCondition, b.type == BandType::GroupHeader);
    m_bandForm->setRowVisible(chNewPage, b.type == BandType::GroupHeader);
}

// Shows the page setup and the report name together, as applyPage() stores both.
void ReportPropertyPanel::refreshPage(const Template &t)
{
    setText(edReportName, t.name);
    setComboText(cbPaper, t.page.paper);
    sePageWidth->setValue(t.page.width);
    sePageHeight->setValue(t.page.height);
    // Width and height can be typed only for the custom paper; for a named paper the boxes just
    // show its size. The name is compared without case.
    const bool custom = t.page.paper.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0;
    sePageWidth->setEnabled(custom);
    sePageHeight->setEnabled(custom);
    cbOrientation->setCurrentIndex(t.page.landscape ? 1 : 0);
    seMargin[0]->setValue(t.page.leftMargin);
    seMargin[1]->setValue(t.page.topMargin);
    seMargin[2]->setValue(t.page.rightMargin);
    seMargin[3]->setValue(t.page.bottomMargin);
}

// Stores the whole element rather than the one property that changed, so all the widgets of this
// page can share the same handler.
void ReportPropertyPanel::applyElement()
{
    if (m_refreshing)
        return;
    const QList<ElementRef> selection = m_design.selection();
    // The same condition as in refresh(): a signal that arrives when no element or several are
    // selected changes nothing.
    const Element *current = selection.size() == 1 ? m_design.element(selection.first()) : nullptr;
    if (!current)
        return;
    // Starting from a copy keeps the properties that the panel has no widget for, such as the
    // kind. current still points to the stored element and supplies the old values below.
    Element e = *current;
    // A name that is blank after trimming is refused and the old one kept; the font family below
    // is treated the same way.
    e.name = edName->text().trimmed().isEmpty() ? e.name : edName->text().trimmed();
    e.text = edText->toPlainText();
    e.dataset = cbDataset->currentText().trimmed();
    e.field = cbField->currentText().trimmed();
    e.format = cbFormat->currentText();
    e.decimals = seDecimals->value();
    e.rect = QRectF(seX->value(), seY->value(), seWidth->value(), seHeight->value());
    e.font.family = cbFont->currentText().trimmed().isEmpty() ? e.font.family : cbFont->currentText().trimmed();
    e.font.size = seFontSize->value();
    e.font.bold = chBold->isChecked();
    e.font.italic = chItalic->isChecked();
    e.font.underline = chUnderline->isChecked();
    // The index is taken as the enumeration value, the reverse of the cast in refreshElement().
    e.align = HAlign(cbAlign->currentIndex());
    e.valign = VAlign(cbVAlign->currentIndex());
    e.wordWrap = chWrap->isChecked();
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    // The flags are built up from zero so that an unchecked side is really removed. With left and
    // top checked the result is FrameLeft | FrameTop.
    e.frame = FrameNone;
    for (int i = 0; i < 4; ++i)
        if (chFrame[i]->isChecked())
            e.frame |= sides[i];
    e.frameWidth = seFrameWidth->value();
    // A blank or unreadable colour gives an invalid QColor and leaves the element's colour
    // unchanged, since an element must have one.
    const QColor color = QColor::fromString(edColor->text().trimmed());
    if (color.isValid())
        e.color = color;
    // For the fill a blank text has a meaning of its own: the invalid colour stored then stands
    // for no fill.
    e.fill = edFill->text().trimmed().isEmpty() ? QColor() : QColor::fromString(edFill->text().trimmed());
    // A text that is present but not a colour must not count as "no fill", so the old fill is put
    // back. For example, "#12" with a red fill leaves it red.
    if (!edFill->text().trimmed().isEmpty() && !e.fill.isValid())
        e.fill = current->fill;
    e.lineWidth = seLineWidth->value();
    e.lineStyle = LineStyle(cbLineStyle->currentIndex());
    e.file = edFile->text().trimmed();
    e.imageData = m_imageData;
    e.keepAspect = chKeepAspect->isChecked();
    e.symbology = cbSymbology->currentText();
    e.showText = chShowText->isChecked();
    e.eccLevel = cbEccLevel->currentText();
    // The design holds the element, so the edit takes effect only through this call. The pointer
    // current is not used after it.
    m_design.updateElement(selection.first(), e);
}

// Works as a switch: with a picture embedded it removes it, otherwise it asks for a file and takes
// over its bytes unchanged, without decoding them here.
void ReportPropertyPanel::embedPicture()
{
    if (!m_imageData.isEmpty()) {
        m_imageData.clear();
    } else {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                                          QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
        QFile file(path);
        // Cancelling the dialog and a file that cannot be opened both end here, with the element
        // untouched.
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return;
        m_imageData = file.readAll();
    }
    // The bytes have no widget signal to announce them, so the change is applied by hand;
    // applyElement() picks up m_imageData.
    applyElement();
}

// Stores all band properties in one go, in the same way as applyElement(), including those whose
// rows are hidden for this band type.
void ReportPropertyPanel::applyBand()
{
    if (m_refreshing)
        return;
    const int index = m_design.currentBand();
    const Band *current = m_design.bandAt(index);
    // A selected element takes precedence in refresh(), so the band page is not the one shown then
    // and its widgets may hold the values of another band.
    if (!current || !m_design.selection().isEmpty())
        return;
    // The copy retains the type, the level and whatever else the panel does not edit.
    Band b = *current;
    b.height = seBandHeight->value();
    b.dataset = cbBandDataset->currentText().trimmed();
    b.rowsPerPage = seRowsPerPage->value();
    b.columns = seColumns->value();
    b.columnGap = seColumnGap->value();
    b.condition = edCondition->text().trimmed();
    b.newPage = chNewPage->isChecked();
    m_design.updateBand(index, b);
}

// Works on a copy of the page setup, so a setup that fails the test below leaves the design as it
// is.
void ReportPropertyPanel::applyPage()
{
    if (m_refreshing)
        return;
    PageSetup p = m_design.reportTemplate().page;
    const QString paper = cbPaper->currentText();
    // After a new paper is chosen the size boxes still show the old one, so they are not read and
    // setPaper() deals with the new name. With the paper unchanged, the boxes supply the size.
    if (paper != p.paper)
        p.setPaper(paper);
    else {
        p.width = sePageWidth->value();
        p.height = sePageHeight->value();
    }
    p.landscape = cbOrientation->currentIndex() == 1;
    p.leftMargin = seMargin[0]->value();
    p.topMargin = seMargin[1]->value();
    p.rightMargin = seMargin[2]->value();
    p.bottomMargin = seMargin[3]->value();
    // A page without a positive size and content width would leave no room for the report. Such
    // values can occur while editing, as the size boxes go down to 0 and each margin up to 100 mm.
    if (p.width > 0 && p.height > 0 && p.contentWidth() > 0)
        m_design.setPage(p);
    // The name does not depend on the page test and is stored even when the page setup is refused.
    // It may be empty, unlike an element's name.
    m_design.setName(edReportName->text().trimmed());
}

} // namespace Report
