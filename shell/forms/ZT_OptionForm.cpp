/*
 * Shows the account set's options on nine tabs and saves them through the AccountSetOptions object
 * m_rules. Database columns are reached through m_texts, m_flags and m_lists by column name, ini
 * values through m_boxes by object name, and a few boxes have members of their own. Two grids edit
 * models inside m_rules directly. On saving, collect() copies the boxes back into m_rules, save()
 * judges and stores them, and a refusal puts the focus on the box it names. A new box therefore
 * needs both its creation on a page and, for ini values, a line in collect().
 */
#include "forms/ZT_OptionForm.h"

#include "ColorText.h"
#include "InsuranceSwitchboard.h"
#include "forms/DataGrid.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Gives the keys of m_texts and m_flags one spelling: column "Limit_JXQX" is kept under
// "LIMIT_JXQX". focusBox folds its key the same way, so the case of a refused name does not
// matter.
QString upper(const QString &s) { return s.toUpper(); }

QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    // The stretch at the end keeps the widgets together at the left. The layout has no parent
    // until the caller adds it to one.
    auto *h = new QHBoxLayout;
    for (QWidget *w : widgets)
        h->addWidget(w);
    h->addStretch();
    return h;
}

// Selects the entry whose data is value. A value the list does not offer, such as a code since
// removed, is appended and shown by its code, so that saving does not replace it with another. An
// empty value that is not in the list falls back to the first entry.
void selectData(QComboBox *box, const QString &value)
{
    int i = box->findData(value);
    if (i < 0 && !value.isEmpty()) {
        box->addItem(value, value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(std::max(i, 0));
}

// The colour of a stored text; invalid for a text that names none.
QColor colourOf(const QString &text)
{
    // The text is turned into a number by ColorFromText; when that fails, the default QColor is
    // returned, and callers test it with isValid().
    quint32 rgb = 0;
    return DMForm::ColorFromText(text, rgb) ? QColor::fromRgb(rgb) : QColor();
}

// QColor::rgb() carries the alpha in its top byte, and the mask removes it: opaque red is
// 0xFFFF0000 and goes on as 0xFF0000.
QString textOf(const QColor &c) { return DMForm::ColorToText(c.rgb() & 0xFFFFFF); }

QString captionOf(const QColor &c) { return DMForm::ColorCaption(c.rgb() & 0xFFFFFF); }

// The names of the four day boxes on the GSP page. focusBox picks them by index, so the order must
// stay: plan and execution of the repair, then plan and execution of the check.
const QStringList kDays = {QStringLiteral("Edit_RepairPlanDays"), QStringLiteral("Edit_RepairDays"),
                           QStringLiteral("Edit_CheckPlanDays"), QStringLiteral("Edit_CheckDays")};

} // namespace

// m_rules is built before the body runs, because the page functions read its options and ini
// values while they create the boxes. FormCreate comes after all pages, since it touches boxes
// from several of them.
TFormZT_Option::TFormZT_Option(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormZT_Option"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("账套选项"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(pageGeneral(), QStringLiteral("常规"));
    PageControl1->addTab(pageCounter(), QStringLiteral("前台"));
    // This page and the GSP page are kept in members because FormCreate may hide them and finds
    // their index by the widget.
    TabSheetAccounts = pageAccounts();
    PageControl1->addTab(TabSheetAccounts, QStringLiteral("会计科目"));
    PageControl1->addTab(pageDecimals(), QStringLiteral("小数位"));
    PageControl1->addTab(pagePaging(), QStringLiteral("分页"));
    TabSheetGsp = pageGsp();
    PageControl1->addTab(TabSheetGsp, QStringLiteral("GSP"));
    PageControl1->addTab(pageWeChat(), QStringLiteral("微信模版消息"));
    PageControl1->addTab(pageInsurance(), QStringLiteral("医保"));
    PageControl1->addTab(pageOther(), QStringLiteral("其它"));

    btSave = new QPushButton(QStringLiteral("保存[&S]"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    // Without this, Enter in one of the boxes could press the button, as push buttons in a dialog
    // are auto-default.
    btSave->setAutoDefault(false);
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    btExit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btExit);
    auto *main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(buttons);
    resize(640, 520);

    connect(btSave, &QPushButton::clicked, this, &TFormZT_Option::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, &TFormZT_Option::btExitClick);
    FormCreate();
    new DialogKeys(this, btExit);
}

// Sets the starting state once the boxes exist: which tabs are shown, the names beside the partner
// codes and the settlement method, and the look of the advertising text.
void TFormZT_Option::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    // The index is looked up by the page widget, so inserting another tab does not hide the wrong
    // one.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetAccounts), m_rules.accountsPageShown());
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetGsp), m_rules.gspPageShown());
    showPartner(QStringLiteral("GHS"), m_rules.partnerName(m_rules.option(QStringLiteral("DEFAULT_GHS")).toString()));
    showPartner(QStringLiteral("KH"), m_rules.partnerName(m_rules.option(QStringLiteral("DEFAULT_KH")).toString()));
    // The combo box got its value before its signal was connected, so the label has to be filled
    // by hand this first time.
    DBLookupComboboxEh_JSFSKeyValueChanged();
    showAdvertising();
}

// ---- boxes -------------------------------------------------------------------------------------

QLineEdit *TFormZT_Option::textBox(const QString &column, const char *name)
{
    // Creates a box bound to a text column. Putting it into m_texts is what makes collect() write
    // it back and focusBox find it.
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    // The length limit comes from the column's description; an unknown column or one with size 0
    // keeps the default of QLineEdit. It is set before the text, so a longer stored text is cut to
    // it.
    if (const TOptionColumn *c = AccountSetOptions::column(column); c && c->Size > 0)
        e->setMaxLength(c->Size);
    e->setText(m_rules.option(column).toString());
    m_texts.insert(upper(column), e);
    return e;
}

QLineEdit *TFormZT_Option::numberBox(const QString &column, const char *name, int width)
{
    // Like textBox, but with a validator chosen by the kind of the column. It also lands in
    // m_texts, so collect() passes the number on as text.
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    const TOptionColumn *c = AccountSetOptions::column(column);
    // A Number column takes an optional minus, up to 13 digits and up to 2 decimals: "-12.50" can
    // be typed, "1.234" cannot. Other columns, and names column() does not know, take whole
    // numbers from 0 to 99999999.
    if (c && c->Kind == TOptionKind::Number)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,13}(\\.\\d{0,2})?")), e));
    else
        e->setValidator(new QIntValidator(0, 99999999, e));
    e->setFixedWidth(width);
    e->setText(m_rules.option(column).toString());
    m_texts.insert(upper(column), e);
    return e;
}

// The check box of a yes/no column, kept in m_flags so that collect() hands its state back as a
// bool.
QCheckBox *TFormZT_Option::flagBox(const QString &column, const char *name, const QString &caption)
{
    auto *b = new QCheckBox(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setChecked(m_rules.option(column).toBool());
    m_flags.insert(upper(column), b);
    return b;
}

// A box that is not bound to a column: it is kept in m_boxes under its object name, and collect()
// asks for it by that same text. The name must be unique in the dialog, as a second insert would
// replace the first entry. A width of 0 or less leaves the box free to grow.
QLineEdit *TFormZT_Option::plainEdit(const char *name, const QString &text, int width)
{
    auto *e = new QLineEdit(text, this);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setFixedWidth(width);
    m_boxes.insert(QLatin1String(name), e);
    return e;
}

// The check box counterpart of plainEdit, with the same rule for the name. Its callers in
// collect() cast the entry to QCheckBox, so the name must not be used for another kind of widget.
QCheckBox *TFormZT_Option::plainCheck(const char *name, const QString &caption, bool checked)
{
    auto *b = new QCheckBox(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setChecked(checked);
    m_boxes.insert(QLatin1String(name), b);
    return b;
}

// A combo box for an ini value, kept in m_boxes and read by its visible text. It is built so that
// the stored value survives even if the list does not offer it.
QComboBox *TFormZT_Option::listBox(const char *name, const QStringList &items, const QString &current, bool editable)
{
    auto *c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->addItems(items);
    // A stored value outside the list is appended: with items "1" and "2" and "9" stored, the list
    // becomes "1", "2", "9" with "9" selected.
    if (c->findText(current) < 0 && !current.isEmpty())
        c->addItem(current);
    c->setCurrentIndex(std::max(c->findText(current), 0));
    // An empty stored value selects entry 0 above; in an editable box the text is then set back to
    // empty, so that saving does not store the first entry unasked.
    if (editable)
        c->setEditText(current);
    c->setMinimumWidth(120);
    m_boxes.insert(QLatin1String(name), c);
    return c;
}

// ---- pages -------------------------------------------------------------------------------------

QWidget *TFormZT_Option::pageGeneral()
{
    // Builds the first tab. The company boxes and the partner codes belong to columns, while
    // account, input method, settlement method and bar code file are ini values; the creating
    // function decides which way each goes in collect().
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    const TOptionIniValues &v = m_rules.ini();

    auto *company = new QGroupBox(QStringLiteral("单位信息"), page);
    auto *cf = new QFormLayout(company);
    cf->addRow(QStringLiteral("全称："), textBox(QStringLiteral("DWMC"), "DBEdit_DWMC"));
    cf->addRow(QStringLiteral("简称："), textBox(QStringLiteral("DWJC"), "DBEdit_DWJC"));
    cf->addRow(QStringLiteral("地址："), textBox(QStringLiteral("DZ"), "DBEdit_DZ"));
    cf->addRow(QStringLiteral("电话："), textBox(QStringLiteral("DH"), "DBEdit_DH"));
    cf->addRow(QStringLiteral("网店平台企业ID："), textBox(QStringLiteral("marlow_ent_id"), "DBEdit_marlow_ent_id"));
    cf->addRow(QStringLiteral("阿里健康码上放心平台企业ID："),
               textBox(QStringLiteral("alihealth_ent_id"), "DBEdit_alihealth_ent_id"));

    auto *account = new QGroupBox(QStringLiteral("应用账户"), page);
    auto *af = new QFormLayout(account);
    af->addRow(QStringLiteral("账号："), plainEdit("Edit_AppId", v.AppId));
    QLineEdit *appKey = plainEdit("Edit_AppKey", v.AppKey);
    // Hides the characters on screen alone; collect() still reads the full text.
    appKey->setEchoMode(QLineEdit::Password);
    af->addRow(QStringLiteral("密钥："), appKey);

    auto *defaults = new QGroupBox(QStringLiteral("系统默认值"), page);
    auto *df = new QFormLayout(defaults);
    QStringList methods = CounterParameters::InputMethods();
    // The blank entry allows having no input method, and an empty SRF finds it at index 0.
    methods.prepend(QString());
    df->addRow(QStringLiteral("汉字输入法："), listBox("ComboBox_SRF", methods, v.SRF, false));

    DBLookupComboboxEh_JSFS = new QComboBox(page);
    DBLookupComboboxEh_JSFS->setObjectName(QStringLiteral("DBLookupComboboxEh_JSFS"));
    DBLookupComboboxEh_JSFS->setMinimumWidth(160);
    // A blank entry with an empty code stands for no settlement method. The others show code and
    // name, but their data is the code alone, and that is what collect() stores.
    DBLookupComboboxEh_JSFS->addItem(QString(), QString());
    for (const Db::Row &r : m_rules.settlementMethods())
        DBLookupComboboxEh_JSFS->addItem(r.text(QStringLiteral("BM")) + QStringLiteral("  ") + r.text(QStringLiteral("MC")),
                                         r.text(QStringLiteral("BM")));
    // Selected before the connect below, because the slot writes to Label_JSFSMC, which does not
    // exist yet at this point.
    selectData(DBLookupComboboxEh_JSFS, v.JSFS);
    Label_JSFSMC = new QLabel(page);
    Label_JSFSMC->setObjectName(QStringLiteral("Label_JSFSMC"));
    df->addRow(QStringLiteral("结算方式："), row({DBLookupComboboxEh_JSFS, Label_JSFSMC}));
    connect(DBLookupComboboxEh_JSFS, &QComboBox::currentIndexChanged, this,
            &TFormZT_Option::DBLookupComboboxEh_JSFSKeyValueChanged);

    DBEdit_KH = textBox(QStringLiteral("DEFAULT_KH"), "DBEdit_KH");
    btKH = new QPushButton(QStringLiteral("…"), page);
    btKH->setObjectName(QStringLiteral("btKH"));
    Label_KHMC = new QLabel(page);
    Label_KHMC->setObjectName(QStringLiteral("Label_KHMC"));
    df->addRow(QStringLiteral("客  户："), row({DBEdit_KH, btKH, Label_KHMC}));
    DBEdit_GHS = textBox(QStringLiteral("DEFAULT_GHS"), "DBEdit_GHS");
    btGHS = new QPushButton(QStringLiteral("…"), page);
    btGHS->setObjectName(QStringLiteral("btGHS"));
    Label_GHSMC = new QLabel(page);
    Label_GHSMC->setObjectName(QStringLiteral("Label_GHSMC"));
    df->addRow(QStringLiteral("供货商："), row({DBEdit_GHS, btGHS, Label_GHSMC}));
    // Choosing a partner relies on a service that the program supplies. Without it both buttons
    // are disabled, and the code can still be typed.
    for (QPushButton *b : {btKH, btGHS}) {
        b->setFixedWidth(28);
        b->setAutoDefault(false);
        b->setEnabled(bool(AccountSetOptions::services().ChoosePartner));
    }
    connect(btKH, &QPushButton::clicked, this, &TFormZT_Option::btKHClick);
    connect(btGHS, &QPushButton::clicked, this, &TFormZT_Option::btGHSClick);
    // A typed code is looked up when editing ends, not at each key, so half a code is never
    // searched for.
    connect(DBEdit_KH, &QLineEdit::editingFinished, this, [this] { partnerTyped(QStringLiteral("KH")); });
    connect(DBEdit_GHS, &QLineEdit::editingFinished, this, [this] { partnerTyped(QStringLiteral("GHS")); });

    // The path stays editable by hand; Image1Click finds this box in m_boxes by the name given
    // here.
    QLineEdit *codeBar = plainEdit("Edit_CodeBarStorage", v.CodeBarStorage);
    Image1 = new QPushButton(QStringLiteral("…"), page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(28);
    Image1->setAutoDefault(false);
    connect(Image1, &QPushButton::clicked, this, &TFormZT_Option::Image1Click);
    auto *codeBarRow = new QHBoxLayout;
    codeBarRow->addWidget(codeBar, 1);
    codeBarRow->addWidget(Image1);
    df->addRow(QStringLiteral("药品条码库文件："), codeBarRow);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(company);
    layout->addWidget(account);
    layout->addWidget(defaults);
    layout->addStretch();
    return page;
}

// Builds the counter tab: switches and devices come from the ini values, while the advertising
// text with its font, colour and size comes from columns. The advertising boxes are connected to
// showAdvertising, so the text box doubles as a preview.
QWidget *TFormZT_Option::pageCounter()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    const TOptionIniValues &v = m_rules.ini();

    auto *checks = new QGridLayout;
    checks->addWidget(plainCheck("CheckBox_POS_DH", QStringLiteral("自动新增单号"), v.POS_DH), 0, 0);
    checks->addWidget(plainCheck("CheckBox_POS_QX", QStringLiteral("自动弹出钱箱"), v.POS_QX), 0, 1);
    checks->addWidget(plainCheck("CheckBox_POS_DY", QStringLiteral("自动打印小票"), v.POS_DY), 0, 2);
    checks->addWidget(plainCheck("CheckBox_POS_LJ", QStringLiteral("相同药品自动累加"), v.POS_LJ), 1, 0);
    checks->addWidget(plainCheck("CheckBox_POS_BX", QStringLiteral("营业员必选"), v.POS_BX), 1, 1);

    auto *drawer = new QGroupBox(QStringLiteral("钱箱配置"), page);
    auto *dr = new QFormLayout(drawer);
    // The three drawer boxes are also read by BitBtn1Click under these names, so renaming one
    // means changing it there and in collect().
    dr->addRow(QStringLiteral("弹出方式(端口)："), listBox("ComboBox_QXFS", CounterParameters::DrawerPorts(), v.QXFS));
    dr->addRow(QStringLiteral("波特率："), listBox("ComboBox_QXBTL", CounterParameters::DrawerBaudRates(), v.QXBTL));
    QComboBox *pulse = listBox("ComboBox_QXSTR", CounterParameters::DrawerCommands(), v.QXSTR);
    pulse->setMinimumWidth(280);
    dr->addRow(QStringLiteral("控 制 符(指令)："), pulse);
    BitBtn1 = new QPushButton(QStringLiteral("测试钱箱"), drawer);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    // The test needs the OpenCashDrawer service, so the button is disabled without it.
    BitBtn1->setEnabled(bool(AccountSetOptions::services().OpenCashDrawer));
    connect(BitBtn1, &QPushButton::clicked, this, &TFormZT_Option::BitBtn1Click);
    dr->addRow(QString(), BitBtn1);

    auto *display = new QGroupBox(QStringLiteral("顾显配置"), page);
    auto *di = new QFormLayout(display);
    di->addRow(QStringLiteral("型号："), listBox("ComboBox_GXType", CounterParameters::DisplayTypes(), v.GXType));
    di->addRow(QStringLiteral("端口："), listBox("ComboBox_GXPort", CounterParameters::DisplayPorts(), v.GXPort));

    auto *card = new QGroupBox(QStringLiteral("磁卡.IC卡读写器配置"), page);
    auto *ca = new QFormLayout(card);
    ca->addRow(QStringLiteral("型号："), listBox("ComboBox_CardType", CounterParameters::CardTypes(), v.CardType));
    ca->addRow(QStringLiteral("端口："), listBox("ComboBox_CardPort", CounterParameters::CardPorts(), v.CardPort));

    auto *adv = new QGroupBox(QStringLiteral("广告词配置"), page);
    auto *ad = new QFormLayout(adv);
    ComboBox_FontName = new QComboBox(adv);
    ComboBox_FontName->setObjectName(QStringLiteral("ComboBox_FontName"));
    const QString fontName = m_rules.option(QStringLiteral("Adv_FontName")).toString();
    QStringList families;
    // Private families are the ones the system keeps for its own use, so they are not offered.
    for (const QString &family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    ComboBox_FontName->addItems(families);
    // Only fonts of this computer are offered. A stored font it lacks is shown as the font that
    // stands in for it here; the stored name stays unless the operator picks another.
    QString shownFont = fontName;
    // QFontInfo tells which font is really used for a requested name. It may itself not be in the
    // list; findText then gives -1 and nothing is selected.
    if (!fontName.isEmpty() && !families.contains(fontName))
        shownFont = QFontInfo(QFont(fontName)).family();
    ComboBox_FontName->setCurrentIndex(fontName.isEmpty() ? -1 : ComboBox_FontName->findText(shownFont));
    connect(ComboBox_FontName, &QComboBox::activated, this, [this] { m_fontChosen = true; });
    ad->addRow(QStringLiteral("字体："), ComboBox_FontName);

    ColorBox_FontColor = new QComboBox(adv);
    ColorBox_FontColor->setObjectName(QStringLiteral("ColorBox_FontColor"));
    // The colours by their names in Chinese; the stored text ("clGreen") is the item's data.
    for (const QString &name : DMForm::StandardColorNames()) {
        // The swatch is the small coloured icon in front of the name.
        QPixmap swatch(16, 12);
        swatch.fill(colourOf(name));
        ColorBox_FontColor->addItem(QIcon(swatch), captionOf(colourOf(name)), name);
    }
    // The entry for a custom colour has empty data and must stay last: ColorBox_FontColorChange
    // recognises it by its position, and new colours are inserted just before it.
    ColorBox_FontColor->addItem(QStringLiteral("自定义..."), QString());
    const QString colour = m_rules.option(QStringLiteral("Adv_FontColor")).toString();
    const QColor c = colourOf(colour);
    if (c.isValid()) {
        // The stored text is turned into a colour and back, so that it is compared with the list
        // in the spelling ColorToText gives.
        const QString text = textOf(c);
        if (ColorBox_FontColor->findData(text) < 0) {
            QPixmap swatch(16, 12);
            swatch.fill(c);
            // A stored colour outside the standard ones gets an entry of its own, placed at
            // count() - 1 to keep the custom entry at the end.
            ColorBox_FontColor->insertItem(ColorBox_FontColor->count() - 1, QIcon(swatch), captionOf(c), text);
        }
        ColorBox_FontColor->setCurrentIndex(ColorBox_FontColor->findData(text));
    } else {
        // A text that names no colour leaves the box without a selection, and collect() then does
        // not touch the stored text.
        ColorBox_FontColor->setCurrentIndex(-1);
    }
    ad->addRow(QStringLiteral("颜色："), ColorBox_FontColor);
    DBEdit_FontSize = numberBox(QStringLiteral("Adv_FontSize"), "DBEdit_FontSize");
    ad->addRow(QStringLiteral("大小："), DBEdit_FontSize);
    DBEdit_AdvWord = textBox(QStringLiteral("Adv_Word"), "DBEdit_AdvWord");
    DBEdit_AdvWord->setMinimumHeight(36);
    ad->addRow(QStringLiteral("内容："), DBEdit_AdvWord);
    // The font and size slots are connected after their boxes were filled, so the preview does not
    // run while the page is still being built.
    connect(ComboBox_FontName, &QComboBox::currentIndexChanged, this, &TFormZT_Option::ComboBox_FontNameChange);
    connect(DBEdit_FontSize, &QLineEdit::textChanged, this, &TFormZT_Option::DBEdit_FontSizeChange);
    // activated is used here because setCurrentIndex must not open the colour dialog, and because
    // choosing the custom entry a second time has to open it again.
    connect(ColorBox_FontColor, &QComboBox::activated, this, &TFormZT_Option::ColorBox_FontColorChange);

    auto *grid = new QGridLayout(page);
    grid->addLayout(checks, 0, 0, 1, 2);
    grid->addWidget(drawer, 1, 0);
    auto *right = new QVBoxLayout;
    right->addWidget(display);
    right->addWidget(card);
    grid->addLayout(right, 1, 1);
    grid->addWidget(adv, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return page;
}

// Shows the accounts model of m_rules in a grid. The cells edit that model directly, so collect()
// has no step for it; what it needs is that an open cell editor is finished first, which
// btSaveClick sees to.
QWidget *TFormZT_Option::pageAccounts()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet3"));
    DBGridEh2 = new DataGrid(page);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    GridLayout &g = DBGridEh2->gridLayout();
    g.setDataSet(&m_rules.accounts());
    g.addColumn(QStringLiteral("KMMC"), QStringLiteral("科目名称"), 200);
    const int code = g.addColumn(QStringLiteral("KMBM"), QStringLiteral("科目编码"), 160);
    {
        // Column changes are made under an Update object, whose block ends before the data set
        // goes to the grid. The account name cannot be edited; the code can be typed, and has a
        // button when a service for choosing it is there.
        GridLayout::Update u(g);
        g.column(0).readOnly = true;
        g.column(code).editButton = bool(AccountSetOptions::services().ChooseAccountLeaf);
    }
    DBGridEh2->setDataSet(&m_rules.accounts());
    connect(DBGridEh2, &DataGrid::editButtonClicked, this, [this](int, int) { DBGridEh2Columns1EditButtonClick(); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(DBGridEh2);
    return page;
}

// Like the accounts page, this one edits a model of m_rules in place: the item names are fixed,
// and the number of decimals is what can be changed.
QWidget *TFormZT_Option::pageDecimals()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet4"));
    DBGridEh1 = new DataGrid(page);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    GridLayout &g = DBGridEh1->gridLayout();
    g.setDataSet(&m_rules.decimals());
    g.addColumn(QStringLiteral("XM"), QStringLiteral("项目"), 200);
    g.addColumn(QStringLiteral("XSW"), QStringLiteral("保留小数位位数"), 120);
    {
        GridLayout::Update u(g);
        // XM is column 0, the first one added above.
        g.column(0).readOnly = true;
    }
    DBGridEh1->setDataSet(&m_rules.decimals());
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(DBGridEh1);
    return page;
}

// Builds the tab for the rows per page of seven windows and the switch that forces paging.
QWidget *TFormZT_Option::pagePaging()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet5"));
    auto *group = new QGroupBox(QStringLiteral("每页显示行数"), page);
    auto *f = new QFormLayout(group);
    const char *captions[] = {"药品资料输入窗口：", "药品资料选择窗口：", "往来单位输入窗口：", "往来单位选择窗口：",
                              "会员管理窗口：",     "会员卡清单窗口：",   "短信群发窗口："};
    for (int i = 1; i <= 7; ++i) {
        // Box, column and caption share the number: i = 3 gives DBEdit_PageSize3, column PageSize3
        // and captions[2]. The order of the captions must therefore follow the column numbers. The
        // byte array is a named variable so that constData() stays valid during the call.
        const QByteArray name = "DBEdit_PageSize" + QByteArray::number(i);
        f->addRow(QString::fromUtf8(captions[i - 1]), numberBox(QStringLiteral("PageSize%1").arg(i), name.constData(), 80));
    }
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(flagBox(QStringLiteral("ForcePage"), "DBCheckBox_ForcePage", QStringLiteral("强制分页")));
    layout->addStretch();
    return page;
}

// Builds the GSP tab, which mixes two kinds of storage: the switches at the top and the limit in
// months are columns, and the reminders and generated bills below are ini values.
QWidget *TFormZT_Option::pageGsp()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet6"));
    const TOptionIniValues &v = m_rules.ini();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(flagBox(QStringLiteral("GspCheck"), "DBCheckBox_GspCheck", QStringLiteral("严格按照GSP标准流程操作")));
    layout->addWidget(flagBox(QStringLiteral("JG_NEED"), "DBCheckBox_JG_NEED", QStringLiteral("在业务单据中电子监管码必输")));
    layout->addWidget(flagBox(QStringLiteral("QR_DBD"), "DBCheckBox_QR_DBD", QStringLiteral("调拨单需走收货和验收流程")));
    layout->addWidget(flagBox(QStringLiteral("FH_NEED"), "DBCheckBox_FH_NEED", QStringLiteral("调拨单需走扫码复核流程")));
    layout->addWidget(flagBox(QStringLiteral("CF_NEED"), "DBCheckBox_CF_NEED", QStringLiteral("必须凭处方销售处方药")));
    // The box completes a sentence between two labels: with 6 in it, the text speaks of goods with
    // less than 6 months left.
    layout->addLayout(row({new QLabel(QStringLiteral("距离有效期小于"), page),
                           numberBox(QStringLiteral("Limit_JXQX"), "DBEdit_LIMIT_JXQX", 40),
                           new QLabel(QStringLiteral("个月的药品不能调拨出库"), page)}));

    // One reminder line: a check box, a narrow box for the day of the month and the closing words.
    // The names passed in become keys in m_boxes, and the four day boxes must bear the names in
    // kDays for focusBox to find them.
    auto dayRow = [&](const char *check, const QString &checkCaption, bool checked, const char *edit,
                      const QString &days, const QString &after) {
        return row({plainCheck(check, checkCaption, checked), plainEdit(edit, days, 40), new QLabel(after, page)});
    };
    auto *repair = new QGroupBox(QStringLiteral("养护提醒"), page);
    auto *rl = new QVBoxLayout(repair);
    rl->addLayout(dayRow("CheckBox_ExecuteRepairPlan", QStringLiteral("每月"), v.ExecuteRepairPlan, "Edit_RepairPlanDays",
                         v.RepairPlan_Alert_Days, QStringLiteral("号提醒制作养护计划")));
    rl->addLayout(dayRow("CheckBox_ExecuteRepair", QStringLiteral("每月"), v.ExecuteRepair, "Edit_RepairDays",
                         v.Repair_Alert_Days, QStringLiteral("号提醒进行药品养护(执行养护计划)")));
    rl->addWidget(plainCheck("CheckBox_RepairCommon", QStringLiteral("每天提醒距上次养护日期>=30天的常规药品"), v.RepairCommon));
    rl->addWidget(plainCheck("CheckBox_RepairImportant", QStringLiteral("每天提醒距上次养护日期>=15天的重点养护药品"),
                             v.RepairImportant));
    layout->addWidget(repair);

    auto *check = new QGroupBox(QStringLiteral("陈列药品检查提醒"), page);
    auto *cl = new QVBoxLayout(check);
    cl->addLayout(dayRow("CheckBox_ExecuteCheckPlan", QStringLiteral("每月"), v.ExecuteCheckPlan, "Edit_CheckPlanDays",
                         v.CheckPlan_Alert_Days, QStringLiteral("号提醒制作陈列药品检查计划")));
    cl->addLayout(dayRow("CheckBox_ExecuteCheck", QStringLiteral("每月"), v.ExecuteCheck, "Edit_CheckDays",
                         v.Check_Alert_Days, QStringLiteral("号提醒进行陈列药品检查(执行陈列药品检查计划)")));
    layout->addWidget(check);

    auto *purchase = new QGroupBox(QStringLiteral("根据采购入库单自动生成相关GSP单据"), page);
    auto *pl = new QVBoxLayout(purchase);
    pl->addLayout(row({plainCheck("CheckBox_GenerateDHD", QStringLiteral("采购订货单"), v.GenerateDHD),
                       plainCheck("CheckBox_GenerateSHD", QStringLiteral("采购收货单"), v.GenerateSHD),
                       plainCheck("CheckBox_GenerateYSD", QStringLiteral("采购验收单"), v.GenerateYSD)}));
    // The number of days lies in an ini value and is kept as text, like the reminder days; no
    // validator is set on it here.
    pl->addLayout(row({new QLabel(QStringLiteral("生成采购订货单的日期提前"), page),
                       plainEdit("Edit_GenerateDHD_Days", v.GenerateDHD_Days, 40), new QLabel(QStringLiteral("天"), page)}));
    layout->addWidget(purchase);

    auto *prescription = new QGroupBox(QStringLiteral("根据销售出库单自动生成处方单"), page);
    auto *xl = new QVBoxLayout(prescription);
    xl->addLayout(row({plainCheck("CheckBox_GenerateCFD_QT", QStringLiteral("前台零售自动生成处方单"), v.GenerateCFD_QT),
                       plainCheck("CheckBox_GenerateCFD_HT", QStringLiteral("后台零售自动生成处方单"), v.GenerateCFD_HT)}));
    layout->addWidget(prescription);
    layout->addWidget(note(QStringLiteral("请在<<处方单>>窗口中通过点击【设为默认】按钮来设置与自动生成的<<处方单>>相关的默认值"), page));
    layout->addStretch();
    return page;
}

// Builds the message tab. Its three texts and two switches are ini values, so they come back
// through m_boxes.
QWidget *TFormZT_Option::pageWeChat()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet7"));
    const TOptionIniValues &v = m_rules.ini();
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("微信账号(WID)："), plainEdit("Edit_msgCodeId", v.msgCodeId));
    f->addRow(QStringLiteral("模版消息抬头："), plainEdit("Edit_msgFirst", v.msgFirst));
    f->addRow(QStringLiteral("模版消息备注："), plainEdit("Edit_msgRemark", v.msgRemark));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(f);
    layout->addWidget(plainCheck("CheckBox_msgCz", QStringLiteral("充值完成后发送通知消息"), v.msgCz));
    layout->addWidget(plainCheck("CheckBox_msgXf", QStringLiteral("消费完成后发送通知消息"), v.msgXf));
    layout->addStretch();
    return page;
}

// Builds the insurance tab, made up of ini values throughout. Each line pairs a caption with a
// name that collect() repeats, so a field added here is not saved until it has a line there.
QWidget *TFormZT_Option::pageInsurance()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet8"));
    const TOptionIniValues &v = m_rules.ini();
    auto *f = new QFormLayout(page);
    // The list is not editable, but listBox still appends a stored interface that interfaceNames()
    // does not offer, so opening and saving leaves it as it was.
    f->addRow(QStringLiteral("接口类型："),
              listBox("ComboBox_InterfaceType", InsuranceModules::interfaceNames(), v.YBInterfaceType, false));
    f->addRow(QStringLiteral("定点医疗机构编码："), plainEdit("Edit_UserId", v.YBUserId));
    f->addRow(QStringLiteral("定点医疗机构名称："), plainEdit("Edit_UserName", v.YBUserName));
    QLineEdit *password = plainEdit("Edit_Password", v.YBPassword);
    password->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("登录密码："), password);
    f->addRow(QStringLiteral("业务类型："), plainEdit("Edit_TradeType", v.YBTradeType));
    f->addRow(QStringLiteral("所在地区："), plainEdit("Edit_District", v.YBDistrict));
    // This name carries YB because Edit_AppId is already the account box on the first tab. Two
    // boxes of one name would share a single entry in m_boxes.
    f->addRow(QStringLiteral("应用账号："), plainEdit("Edit_YBAppId", v.YBAppId));
    QLineEdit *secret = plainEdit("Edit_Secret", v.YBSecret);
    secret->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("秘    钥："), secret);
    f->addRow(QStringLiteral("医保服务地址："), plainEdit("Edit_ServiceAddress", v.YBServiceAddress));
    f->addRow(QStringLiteral("事前事中服务地址："), plainEdit("Edit_WisedomAddress", v.YBWisedomAddress));
    f->addRow(QStringLiteral("读卡初始化地址："), plainEdit("Edit_CardAddress", v.YBCardAddress));
    f->addRow(QStringLiteral("定点医疗机构行政区划："), plainEdit("Edit_CenterCode", v.YBCenterCode));
    f->addRow(QStringLiteral("银海接口库："), plainEdit("Edit_YinhaiLibrary", v.YBYinhaiLibrary));
    f->addRow(QStringLiteral("银海配置文件："), plainEdit("Edit_YinhaiIni", v.YBYinhaiIni));
    f->addRow(QStringLiteral("中软接口库："), plainEdit("Edit_ChinaSoftLibrary", v.YBChinaSoftLibrary));
    f->addRow(QStringLiteral("浙大网新接口库："), plainEdit("Edit_InSoftLibrary", v.YBInSoftLibrary));
    f->addRow(QStringLiteral("东软(重庆)接口库："), plainEdit("Edit_NeuSoftLibrary", v.YBNeuSoftLibrary));
    f->addRow(QStringLiteral("哈工大接口库："), plainEdit("Edit_HgdLibrary", v.YBHgdLibrary));
    f->addRow(QStringLiteral("万达读卡驱动："), plainEdit("Edit_WondersCardLibrary", v.YBWondersCardLibrary));
    f->addRow(QStringLiteral("医保接口程序："), plainEdit("Edit_WrapperProgram", v.YBWrapperProgram));
    f->addRow(QStringLiteral("接口程序超时(秒)："), plainEdit("Edit_WrapperTimeout", v.YBWrapperTimeout));
    return page;
}

// Builds the last tab: a tax rate and lists bound to columns, number boxes, a column of switches
// and three radio groups for ini values.
QWidget *TFormZT_Option::pageOther()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet9"));
    const TOptionIniValues &v = m_rules.ini();

    auto *f = new QFormLayout;
    auto *rt = new QComboBox(page);
    rt->setObjectName(QStringLiteral("DBComboBox_RT"));
    // Suggests blank, 4 and 17 but takes other rates too, up to 13 digits with 2 decimals and no
    // sign. Since the value can be typed, collect() reads its text and not an item.
    rt->setEditable(true);
    rt->addItems({QString(), QStringLiteral("4"), QStringLiteral("17")});
    rt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,13}(\\.\\d{0,2})?")), rt));
    rt->setEditText(m_rules.option(QStringLiteral("RT")).toString());
    // m_lists is asked with the upper-cased name in focusBox, so the keys put in have to be in
    // capitals.
    m_lists.insert(QStringLiteral("RT"), rt);
    f->addRow(QStringLiteral("税率(%)："), rt);
    // The two price tracking boxes are built alike from the same rows. They show SM and keep ZD as
    // data, and collect() stores the data.
    for (const char *column : {"JJ_GZFS", "SJ_GZFS"}) {
        auto *box = new QComboBox(page);
        box->setObjectName(QStringLiteral("DBLookupComboboxEh_") + QLatin1String(column));
        for (const Db::Row &r : m_rules.priceTrackingMethods())
            box->addItem(r.text(QStringLiteral("SM")), r.text(QStringLiteral("ZD")));
        selectData(box, m_rules.option(QLatin1String(column)).toString());
        // selectData falls back to the first entry for an empty value. Taking the selection away
        // again keeps an unset option unset: currentData() is then empty, and so is what collect()
        // stores.
        if (m_rules.option(QLatin1String(column)).toString().isEmpty())
            box->setCurrentIndex(-1);
        m_lists.insert(QLatin1String(column), box);
        f->addRow(QLatin1String(column) == QLatin1String("JJ_GZFS") ? QStringLiteral("进价跟踪方式：")
                                                                    : QStringLiteral("售价跟踪方式："),
                  box);
    }
    f->addRow(QStringLiteral("会员每累计消费："),
              row({numberBox(QStringLiteral("JF"), "DBEdit_JF", 80), new QLabel(QStringLiteral("元,积1分"), page)}));
    f->addRow(QStringLiteral("会员每消耗积分："),
              row({numberBox(QStringLiteral("DX"), "DBEdit_DX", 80), new QLabel(QStringLiteral("分,兑现金1元"), page)}));
    auto *pdd = new QComboBox(page);
    pdd->setObjectName(QStringLiteral("DBComboBox_DJ_PDD"));
    pdd->addItems({QStringLiteral("成本价"), QStringLiteral("批发价"), QStringLiteral("零售价"), QStringLiteral("会员价"),
                   QStringLiteral("售价一"), QStringLiteral("售价二"), QStringLiteral("售价三"), QStringLiteral("售价四"),
                   QStringLiteral("售价五")});
    const QString pddText = m_rules.option(QStringLiteral("DJ_PDD")).toString();
    // A stored price name outside the nine is appended so that it is kept. An empty one finds
    // nothing, and the box stays without a selection.
    if (!pddText.isEmpty() && pdd->findText(pddText) < 0)
        pdd->addItem(pddText);
    pdd->setCurrentIndex(pdd->findText(pddText));
    m_lists.insert(QStringLiteral("DJ_PDD"), pdd);
    f->addRow(QStringLiteral("盘点单价取值于："), pdd);
    f->addRow(QStringLiteral("每单最低利润率(%)："), numberBox(QStringLiteral("profit_rate"), "DBEdit_profit_rate", 80));

    auto *flags = new QVBoxLayout;
    flags->addWidget(flagBox(QStringLiteral("ALLOW_FKC"), "DBCheckBox_ALLOW_FKC", QStringLiteral("允许负库存")));
    flags->addWidget(flagBox(QStringLiteral("TS_AUTO"), "DBCheckBox_TS_AUTO", QStringLiteral("低于成本均价销售时提示")));
    flags->addWidget(
        flagBox(QStringLiteral("LIMIT_GHS"), "DBCheckBox_LIMIT_GHS", QStringLiteral("通过供货商限制采购订货时商品的选择")));
    flags->addWidget(
        flagBox(QStringLiteral("JG_AUTO"), "DBCheckBox_JG_AUTO", QStringLiteral("入库时根据进价跟踪方式自动生成售价")));
    flags->addWidget(flagBox(QStringLiteral("Limit_GW"), "DBCheckBox_LIMIT_GW",
                             QStringLiteral("根据员工岗位限制其在业务单据中是否显示")));
    flags->addWidget(flagBox(QStringLiteral("Limit_YG"), "DBCheckBox_LIMIT_YG",
                             QStringLiteral("根据员工部门限制其在业务单据中是否显示")));
    flags->addWidget(
        flagBox(QStringLiteral("Limit_XSD"), "DBCheckBox_LIMIT_XSD", QStringLiteral("前台退货时必须参考销售出库单")));
    flags->addWidget(plainCheck("CheckBox_PH_Auto", QStringLiteral("自动弹出生产批号选择窗口"), v.PH_Auto));

    // Builds a group box with one radio button per caption. The id of a button is its position,
    // which is the number stored in the ini value, so the captions must not be reordered. A
    // checked value outside the range checks none, and checkedId() then gives -1, for which
    // collect() has a fallback.
    auto radios = [&](const char *name, const QString &title, const QStringList &captions, int checked, QButtonGroup *&group) {
        auto *box = new QGroupBox(title, page);
        box->setObjectName(QLatin1String(name));
        auto *l = new QHBoxLayout(box);
        // group refers to the member passed in, so the dialog can ask for checkedId() later. The
        // box owns the group.
        group = new QButtonGroup(box);
        for (int i = 0; i < captions.size(); ++i) {
            auto *b = new QRadioButton(captions[i], box);
            b->setObjectName(QLatin1String(name) + QString::number(i));
            group->addButton(b, i);
            l->addWidget(b);
            b->setChecked(i == checked);
        }
        return box;
    };
    auto *right = new QVBoxLayout;
    right->addWidget(radios("RadioGroup_TC", QStringLiteral("员工提成计算方法"),
                            {QStringLiteral("根据员工资料中设置的提成比率计算"), QStringLiteral("根据药品资料中设置的提成比率计算")},
                            v.TC, m_tc));
    right->addWidget(radios("RadioGroup_FS", QStringLiteral("药品图例(片)存放方式"),
                            {QStringLiteral("数据库(二进制形式)"), QStringLiteral("硬  盘(文件形式)")}, v.FS, m_fs));
    right->addWidget(radios("RadioGroup_JD", QStringLiteral("销售额精度"),
                            {QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")}, v.JD, m_jd));

    auto *grid = new QGridLayout(page);
    grid->addLayout(f, 0, 0);
    grid->addLayout(flags, 0, 1);
    grid->addLayout(right, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    return page;
}

// ---- handlers ----------------------------------------------------------------------------------

void TFormZT_Option::showPartner(const QString &kind, const QString &name)
{
    // Shows the code as m_rules holds it, not as it was typed, with the name beside it. A kind
    // other than "GHS" is taken as the customer.
    const bool supplier = kind == QLatin1String("GHS");
    QLineEdit *box = supplier ? DBEdit_GHS : DBEdit_KH;
    box->setText(m_rules.option(supplier ? QStringLiteral("DEFAULT_GHS") : QStringLiteral("DEFAULT_KH")).toString());
    // Marks the shown code as not typed, so that leaving the box does not start another lookup.
    box->setModified(false);
    (supplier ? Label_GHSMC : Label_KHMC)->setText(name);
}

void TFormZT_Option::partnerTyped(const QString &kind)
{
    // Hands a typed code to m_rules and shows the code and name that result. It is called when
    // editing ends and again from collect().
    QLineEdit *box = kind == QLatin1String("GHS") ? DBEdit_GHS : DBEdit_KH;
    // editingFinished also comes when the box is merely left or Enter is pressed. Without this
    // test a partner picked by button would be looked up again as if typed.
    if (!box->isModified())
        return;
    // Cleared before the lookup, so that a second editingFinished arriving while typePartner runs
    // finds nothing to do.
    box->setModified(false);
    showPartner(kind, m_rules.typePartner(kind, box->text()));
}

// The choice goes into m_rules first, and the box is then refreshed from there. A false result
// leaves box and label as they are.
void TFormZT_Option::btGHSClick()
{
    if (m_rules.choosePartner(QStringLiteral("GHS")))
        showPartner(QStringLiteral("GHS"), m_rules.partnerName(m_rules.option(QStringLiteral("DEFAULT_GHS")).toString()));
}

void TFormZT_Option::btKHClick()
{
    if (m_rules.choosePartner(QStringLiteral("KH")))
        showPartner(QStringLiteral("KH"), m_rules.partnerName(m_rules.option(QStringLiteral("DEFAULT_KH")).toString()));
}

// Shows the name for the selected code. The blank entry, or a code that selectData had to append
// because the table does not have it, gives an empty label.
void TFormZT_Option::DBLookupComboboxEh_JSFSKeyValueChanged()
{
    const QString code = DBLookupComboboxEh_JSFS->currentData().toString();
    QString name;
    for (const Db::Row &r : m_rules.settlementMethods())
        if (r.text(QStringLiteral("BM")) == code)
            name = r.text(QStringLiteral("MC"));
    Label_JSFSMC->setText(name);
}

// Works on the current row of the model. The chosen account goes into m_rules, whose model the
// grid shows.
void TFormZT_Option::DBGridEh2Columns1EditButtonClick()
{
    RowSetModel &rows = m_rules.accounts();
    m_rules.chooseAccount(rows.currentRow());
}

// Gives the advertising box the font, size and colour now selected, so the operator sees the text
// as chosen. It changes the look of the box alone; the options are written in collect().
void TFormZT_Option::showAdvertising()
{
    QFont f = DBEdit_AdvWord->font();
    if (ComboBox_FontName->currentIndex() >= 0)
        f.setFamily(ComboBox_FontName->currentText());
    bool ok = false;
    const int size = DBEdit_FontSize->text().toInt(&ok);
    // Sizes from 1 to 200 are applied; otherwise the box keeps the size it had. Typing 500 passes
    // through 5 and 50 and leaves the preview at 50, while the number in the box is still 500.
    if (ok && size > 0 && size <= 200)
        f.setPointSize(size);
    DBEdit_AdvWord->setFont(f);
    QPalette p = DBEdit_AdvWord->palette();
    const QColor c = colourOf(ColorBox_FontColor->currentData().toString());
    // With no selection, or with the custom entry and its empty data, the dialog's own text colour
    // is used. Without that fallback the colour shown before would remain.
    p.setColor(QPalette::Text, c.isValid() ? c : palette().color(QPalette::Text));
    DBEdit_AdvWord->setPalette(p);
}

void TFormZT_Option::ComboBox_FontNameChange() { showAdvertising(); }

void TFormZT_Option::DBEdit_FontSizeChange() { showAdvertising(); }

void TFormZT_Option::ColorBox_FontColorChange()
{
    // The last entry lets the operator mix a colour of his own.
    if (ColorBox_FontColor->currentIndex() == ColorBox_FontColor->count() - 1) {
        // The colour dialog starts from the stored option and not from the entry last picked,
        // because the option changes only in collect(). Black serves when no colour is stored.
        const QColor start = colourOf(m_rules.option(QStringLiteral("Adv_FontColor")).toString());
        const QColor chosen = QColorDialog::getColor(start.isValid() ? start : Qt::black, this);
        // getColor returns an invalid colour when the operator cancels.
        if (chosen.isValid()) {
            const QString text = textOf(chosen);
            int i = ColorBox_FontColor->findData(text);
            // A mixed colour that is already listed is selected there; a new one is inserted
            // before the custom entry, which has to stay last.
            if (i < 0) {
                QPixmap swatch(16, 12);
                swatch.fill(chosen);
                ColorBox_FontColor->insertItem(ColorBox_FontColor->count() - 1, QIcon(swatch), captionOf(chosen), text);
                i = ColorBox_FontColor->findData(text);
            }
            // Leaves the custom entry, so its empty data is not what collect() finds. Selecting by
            // code does not fire activated, so this handler is not entered again.
            ColorBox_FontColor->setCurrentIndex(i);
        } else {
            // After a cancel the box goes back to the entry of the stored text, or to no selection
            // if the list does not have that text.
            ColorBox_FontColor->setCurrentIndex(
                ColorBox_FontColor->findData(m_rules.option(QStringLiteral("Adv_FontColor")).toString()));
        }
    }
    showAdvertising();
}

// Tests the drawer with what the boxes show now, so settings can be tried before they are saved.
// The names must belong to combo boxes, as the cast does not check it.
void TFormZT_Option::BitBtn1Click()
{
    auto text = [this](const char *name) { return static_cast<QComboBox *>(m_boxes.value(QLatin1String(name)))->currentText(); };
    m_rules.testCashDrawer(text("ComboBox_QXFS"), text("ComboBox_QXBTL"), text("ComboBox_QXSTR"));
}

// Puts a chosen file into the path box. If m_chooseFile is set it supplies the name instead of the
// file dialog; an empty name, as after a cancel, leaves the old path.
void TFormZT_Option::Image1Click()
{
    QString name;
    if (m_chooseFile)
        name = m_chooseFile();
    else
        name = QFileDialog::getOpenFileName(this, QStringLiteral("药品条码库文件"),
                                            QDir(FormDM->programFolder()).filePath(QStringLiteral("data")),
                                            QStringLiteral("药品条码库 (*.db);;所有文件 (*)"));
    if (!name.isEmpty())
        static_cast<QLineEdit *>(m_boxes.value(QStringLiteral("Edit_CodeBarStorage")))->setText(name);
}

// Copies what the boxes hold into m_rules: first the columns through setOption, then the ini
// values through a reference to the object in m_rules. Nothing is stored until save() is called.
// The names used here must match those given when the pages were built.
void TFormZT_Option::collect()
{
    // A code still being typed may not have been looked up yet, as when the save shortcut is used
    // without leaving the box. This has to come before the loop, which leaves both partner columns
    // out.
    partnerTyped(QStringLiteral("KH"));
    partnerTyped(QStringLiteral("GHS"));
    // The partner codes are skipped because m_rules got them through typePartner or choosePartner.
    // Writing the raw text here would go round that lookup.
    for (auto i = m_texts.cbegin(); i != m_texts.cend(); ++i)
        if (i.key() != QLatin1String("DEFAULT_KH") && i.key() != QLatin1String("DEFAULT_GHS"))
            m_rules.setOption(i.key(), i.value()->text());
    for (auto i = m_flags.cbegin(); i != m_flags.cend(); ++i)
        m_rules.setOption(i.key(), i.value()->isChecked());
    // These two store the text the operator sees, while the tracking boxes below store the code
    // behind it.
    m_rules.setOption(QStringLiteral("RT"), m_lists.value(QStringLiteral("RT"))->currentText());
    m_rules.setOption(QStringLiteral("DJ_PDD"), m_lists.value(QStringLiteral("DJ_PDD"))->currentText());
    for (const char *column : {"JJ_GZFS", "SJ_GZFS"})
        m_rules.setOption(QLatin1String(column), m_lists.value(QLatin1String(column))->currentData().toString());
    if (m_fontChosen)
        m_rules.setOption(QStringLiteral("Adv_FontName"),
                          ComboBox_FontName->currentIndex() >= 0 ? ComboBox_FontName->currentText() : QString());
    // No selection and the custom entry, whose data is empty, both leave the stored colour
    // unchanged.
    if (ColorBox_FontColor->currentIndex() >= 0 && !ColorBox_FontColor->currentData().toString().isEmpty())
        m_rules.setOption(QStringLiteral("Adv_FontColor"), ColorBox_FontColor->currentData().toString());

    // Reads a line edit or a combo box by its object name. A widget that is no line edit is taken
    // for a combo box without a check, and so is a name that is not in m_boxes; hence the name has
    // to be registered.
    auto text = [this](const char *name) {
        QWidget *w = m_boxes.value(QLatin1String(name));
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        return static_cast<QComboBox *>(w)->currentText();
    };
    // Needs the name of a registered check box, for the same reason.
    auto checked = [this](const char *name) { return static_cast<QCheckBox *>(m_boxes.value(QLatin1String(name)))->isChecked(); };
    TOptionIniValues &v = m_rules.ini();
    v.AppId = text("Edit_AppId");
    v.AppKey = text("Edit_AppKey");
    // checkedId() is -1 when no button is checked, as after an out-of-range stored value. The
    // first choice, 0, is then stored here and for FS.
    v.TC = std::max(m_tc->checkedId(), 0);
    v.FS = std::max(m_fs->checkedId(), 0);
    // The accuracy falls back to 2 instead, the third button of its group.
    v.JD = m_jd->checkedId() < 0 ? 2 : m_jd->checkedId();
    v.CodeBarStorage = text("Edit_CodeBarStorage");
    v.SRF = text("ComboBox_SRF");
    // The box shows code and name together, so the data is read to get the code alone.
    v.JSFS = DBLookupComboboxEh_JSFS->currentData().toString();
    v.QXFS = text("ComboBox_QXFS");
    v.QXBTL = text("ComboBox_QXBTL");
    v.QXSTR = text("ComboBox_QXSTR");
    v.GXType = text("ComboBox_GXType");
    v.GXPort = text("ComboBox_GXPort");
    v.CardType = text("ComboBox_CardType");
    v.CardPort = text("ComboBox_CardPort");
    v.PH_Auto = checked("CheckBox_PH_Auto");
    v.POS_DH = checked("CheckBox_POS_DH");
    v.POS_QX = checked("CheckBox_POS_QX");
    v.POS_DY = checked("CheckBox_POS_DY");
    v.POS_LJ = checked("CheckBox_POS_LJ");
    v.POS_BX = checked("CheckBox_POS_BX");
    v.ExecuteRepairPlan = checked("CheckBox_ExecuteRepairPlan");
    v.ExecuteRepair = checked("CheckBox_ExecuteRepair");
    v.RepairCommon = checked("CheckBox_RepairCommon");
    v.RepairImportant = checked("CheckBox_RepairImportant");
    // The reminder days go over as text, as typed. Should save() refuse one of them, it can name
    // the key and focusBox leads back to the box.
    v.RepairPlan_Alert_Days = text("Edit_RepairPlanDays");
    v.Repair_Alert_Days = text("Edit_RepairDays");
    v.ExecuteCheckPlan = checked("CheckBox_ExecuteCheckPlan");
    v.ExecuteCheck = checked("CheckBox_ExecuteCheck");
    v.CheckPlan_Alert_Days = text("Edit_CheckPlanDays");
    v.Check_Alert_Days = text("Edit_CheckDays");
    v.GenerateDHD = checked("CheckBox_GenerateDHD");
    v.GenerateSHD = checked("CheckBox_GenerateSHD");
    v.GenerateYSD = checked("CheckBox_GenerateYSD");
    v.GenerateDHD_Days = text("Edit_GenerateDHD_Days");
    v.GenerateCFD_QT = checked("CheckBox_GenerateCFD_QT");
    v.GenerateCFD_HT = checked("CheckBox_GenerateCFD_HT");
    v.msgCodeId = text("Edit_msgCodeId");
    v.msgFirst = text("Edit_msgFirst");
    v.msgRemark = text("Edit_msgRemark");
    v.msgCz = checked("CheckBox_msgCz");
    v.msgXf = checked("CheckBox_msgXf");
    v.YBInterfaceType = text("ComboBox_InterfaceType");
    v.YBUserId = text("Edit_UserId");
    v.YBUserName = text("Edit_UserName");
    v.YBPassword = text("Edit_Password");
    v.YBTradeType = text("Edit_TradeType");
    v.YBDistrict = text("Edit_District");
    v.YBAppId = text("Edit_YBAppId");
    v.YBSecret = text("Edit_Secret");
    v.YBServiceAddress = text("Edit_ServiceAddress");
    v.YBWisedomAddress = text("Edit_WisedomAddress");
    v.YBCardAddress = text("Edit_CardAddress");
    v.YBCenterCode = text("Edit_CenterCode");
    v.YBYinhaiLibrary = text("Edit_YinhaiLibrary");
    v.YBYinhaiIni = text("Edit_YinhaiIni");
    v.YBChinaSoftLibrary = text("Edit_ChinaSoftLibrary");
    v.YBInSoftLibrary = text("Edit_InSoftLibrary");
    v.YBNeuSoftLibrary = text("Edit_NeuSoftLibrary");
    v.YBHgdLibrary = text("Edit_HgdLibrary");
    v.YBWondersCardLibrary = text("Edit_WondersCardLibrary");
    v.YBWrapperProgram = text("Edit_WrapperProgram");
    v.YBWrapperTimeout = text("Edit_WrapperTimeout");
}

// Brings the box for a refused key to the front. Day keys are ini names and are translated to
// object names first: "Repair_Alert_Days" leads to kDays[1], Edit_RepairDays. Other keys are taken
// as column names.
void TFormZT_Option::focusBox(const QString &key)
{
    static const QHash<QString, QString> days = {
        {QStringLiteral("RepairPlan_Alert_Days"), kDays[0]},
        {QStringLiteral("Repair_Alert_Days"), kDays[1]},
        {QStringLiteral("CheckPlan_Alert_Days"), kDays[2]},
        {QStringLiteral("Check_Alert_Days"), kDays[3]},
    };
    // The day keys are matched as written, while column names are folded to capitals to fit the
    // keys of m_texts.
    QWidget *box = days.contains(key) ? m_boxes.value(days.value(key)) : m_texts.value(upper(key));
    // Columns shown as combo boxes are not in m_texts, so they are tried second. A key found in
    // neither, such as one of a check box, moves nothing.
    if (!box)
        box = m_lists.value(upper(key));
    if (!box)
        return;
    // A box on a tab behind another would take the focus unseen, so its page is brought forward
    // first. A hidden tab is not selected.
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->isAncestorOf(box) && PageControl1->isTabVisible(i))
            PageControl1->setCurrentIndex(i);
    box->setFocus();
}

// The order is fixed: finish an open cell editor, collect the boxes, then save. The dialog stays
// open whatever the outcome, and on a refusal the focus goes to the box that save() names.
void TFormZT_Option::btSaveClick()
{
    // A cell still being edited in a grid counts as typed.
    for (DataGrid *g : {DBGridEh1, DBGridEh2})
        if (QWidget *editor = g->view()->focusWidget(); editor && g->isAncestorOf(editor))
            g->view()->setFocus();
    // Must follow the change of focus above, since the grids write straight into the models of
    // m_rules that save() reads.
    collect();
    const AccountSetOptions::SaveResult r = m_rules.save();
    if (r.outcome == AccountSetOptions::SaveResult::Refused)
        focusBox(r.refusedBox);
}

// Closes without collect() or save(), so what was entered since the last save is dropped together
// with the dialog's own m_rules.
void TFormZT_Option::btExitClick() { reject(); }
