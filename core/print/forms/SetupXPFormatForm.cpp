/*
 * Edits the template of the receipt printer: port, blank lines, paper cutting and the three text
 * areas, beside a help text that lists the usable items. The constructor opens the template file,
 * loads it and fills the controls from it; from then on the controls hold the state. Saving
 * gathers them into a new TReceiptTemplate and writes it through the same open m_ini, and the
 * dialog stays open whether that succeeds or fails.
 */
#include "forms/SetupXPFormatForm.h"

#include "DataModule.h"
#include "ReceiptTemplate.h"
#include "forms/FormFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The lines of a memo as the old memo counted them: none when it is empty, and a final line
// break does not start another line.
QStringList memoLines(const QPlainTextEdit *memo)
{
    QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    // One final break is dropped: "a\nb\n" gives "a" and "b", and "a\n\n" gives "a" and an empty
    // line. A memo holding just a line break gives one empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QString helpText()
{
    const TGlobalSettings &s = FormDM->GlobalSettings;
    // The help shows the separators that are set, so its examples can be typed as they stand;
    // brackets stand in for an empty setting.
    const QString l = s.SeparatorL.isEmpty() ? QStringLiteral("[") : s.SeparatorL;
    const QString r = s.SeparatorR.isEmpty() ? QStringLiteral("]") : s.SeparatorR;
    // Both separators go in with a single arg() call. Two chained calls would search the inserted
    // text again, and a separator containing a place marker would be replaced too.
    QString text = QStringLiteral(
        "说明：\n"
        "1、表头区的内容在小票开头打印一次，表体区的内容每一行单据明细打印一次，表尾区的内容在小票结尾打印一次。\n"
        "2、小票打印机每行一般为32列。\n"
        "3、项目写作%1项目名称,宽度%2，宽度以列计算：数字、字母每个占一列，汉字每个占两列，不足的部分用空格补齐；"
        "不写宽度时按原样打印。例如%1ypmc,16%2表示药品名称占16列。\n"
        "4、打印机接在USB端口或网络上其它计算机上时，打印机端口必须选择\"驱动\"，并安装好打印机驱动程序；"
        "打印机接在本机LPT端口上时不需要安装驱动程序。\n"
        "可用项目：\n").arg(l, r);
    // Read by the loop below and nowhere else: a change here alters the help, not what a receipt
    // can print. The texts are narrow literals and therefore pass through fromUtf8.
    static const char *const items[][2] = {
        {"id", "单据号码"},        {"rq", "日期"},           {"now", "时间"},           {"jqh", "机器号(计算机名)"},
        {"czybm", "操作员编码"},   {"czymc", "操作员名称"},  {"jbrbm", "经办人编码"},   {"jbrmc", "经办人名称"},
        {"dwbm", "客户编码"},      {"dwmc", "客户名称"},     {"ckmc", "仓库(库房)"},    {"ypbm", "药品编码"},
        {"ypmc", "药品名称"},      {"ypgg", "药品规格"},     {"jxmc", "剂型名称"},      {"sccj", "生产厂家"},
        {"scph", "生产批号"},      {"yxqz", "有效期至"},     {"jldw", "单位(计量单位)"}, {"sl", "数量"},
        {"yj", "原价"},            {"dj", "单价"},           {"se", "税额"},            {"je", "金额"},
        {"hj", "合计(价税合计)"},  {"zhj", "总合计"},        {"tje", "总调减"},         {"yjs", "应结算"},
        {"xjs", "现结算"},         {"wjs", "末结算"},        {"zzk", "总折扣"},         {"yhe", "优惠额"},
        {"sk", "收款"},            {"zl", "找零"},           {"bcjf", "本次积分"},      {"ljjf", "累计积分"},
        {"syjf", "剩余积分"},      {"qz_all", "总欠帐"},     {"qz_prior", "前单欠帐"},  {"dwlb", "往来单位类别"},
        {"txm", "商品(药品条码)"}, {"hwbh", "货位编号"},     {"kcsl", "当前库存数量"},  {"csje", "初始金额"},
        {"kdsl", "开单数量"},      {"tdsl", "退单数量"},     {"czsl", "充值单数量"},    {"bbsk", "本班收款"},
        {"bbtk", "本班退款"},      {"bbcz", "本班充值"},     {"yyje", "营业金额"},      {"qxje", "钱箱金额"},
        {"bbye", "钱箱余额"},      {"yjs_jb", "应结算(出库单)"}, {"ejs_jb", "已结算(出库单)"}, {"wjs_jb", "未结算(出库单)"},
        {"tje_jb", "调减额(出库单)"}, {"zzk_jb", "总折扣(出库单)"}, {"jsfs_jb", "结算方式"}, {"jsje_jb", "结算金额(余额)"},
    };
    // With brackets as separators the first entry becomes the line "[id] 单据号码".
    for (const auto &item : items)
        text += l + QString::fromUtf8(item[0]) + r + QLatin1Char(' ') + QString::fromUtf8(item[1]) + QLatin1Char('\n');
    return text;
}

QPlainTextEdit *memo(const QString &objectName, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(objectName);
    // Without wrapping, a line on screen is a line of the template; a wrapped long line would look
    // like two printed ones.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

} // namespace

TFormSetupXPFormat::TFormSetupXPFormat(const QString &fileName, QWidget *parent)
    : QDialog(parent), m_ini(ReceiptTemplate::Open(fileName))
{
    setObjectName(QStringLiteral("FormSetupXPFormat"));
    setWindowTitle(QStringLiteral("小票打印格式设计") + QStringLiteral(" - ") + fileName);
    setFont(DMForm::FormFont());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    // Loaded before the controls are made, as their first contents come from it.
    const TReceiptTemplate tpl = ReceiptTemplate::Load(*m_ini);

    cbXPPort = new QComboBox(this);
    cbXPPort->setObjectName(QStringLiteral("cbXPPort"));
    // Being editable lets the box show and accept a port that is not in the list; a fixed list
    // would ignore such a name in setCurrentText.
    cbXPPort->setEditable(true);
    cbXPPort->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("驱动")});
    cbXPPort->setCurrentText(tpl.XPPort);
    edKH_BT = new QLineEdit(tpl.KH_BT, this);
    edKH_BT->setObjectName(QStringLiteral("edKH_BT"));
    edKH_BW = new QLineEdit(tpl.KH_BW, this);
    edKH_BW->setObjectName(QStringLiteral("edKH_BW"));
    chkQZ_Auto = new QCheckBox(QStringLiteral("自动切纸"), this);
    chkQZ_Auto->setObjectName(QStringLiteral("chkQZ_Auto"));
    chkQZ_Auto->setChecked(tpl.QZ_Auto);

    mmTitle = memo(QStringLiteral("mmTitle"), this);
    mmData = memo(QStringLiteral("mmData"), this);
    mmFooter = memo(QStringLiteral("mmFooter"), this);
    mmTitle->setPlainText(tpl.Title.join(QLatin1Char('\n')));
    mmData->setPlainText(tpl.Data.join(QLatin1Char('\n')));
    mmFooter->setPlainText(tpl.Footer.join(QLatin1Char('\n')));
    mmHelp = memo(QStringLiteral("mmHelp"), this);
    mmHelp->setReadOnly(true);
    // The help is running prose, so it undoes the setting that memo() makes for the template
    // areas.
    mmHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmHelp->setPlainText(helpText());

    btSave = new QPushButton(QStringLiteral("保存[&S]"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the line
    // edits would then press one of them.
    btSave->setAutoDefault(false);
    btExit->setAutoDefault(false);

    auto *settings = new QHBoxLayout;
    settings->addWidget(new QLabel(QStringLiteral("打印机端口："), this));
    settings->addWidget(cbXPPort);
    settings->addSpacing(12);
    settings->addWidget(new QLabel(QStringLiteral("表头空行："), this));
    settings->addWidget(edKH_BT);
    settings->addSpacing(12);
    settings->addWidget(new QLabel(QStringLiteral("表尾空行："), this));
    settings->addWidget(edKH_BW);
    settings->addSpacing(12);
    settings->addWidget(chkQZ_Auto);
    settings->addStretch();

    auto *areas = new QVBoxLayout;
    // The order of the pairs is the order of the areas from top to bottom. Adding a memo to the
    // box's layout also makes the box its parent in place of the dialog.
    for (const auto &[caption, edit] : {std::pair{QStringLiteral("表头区"), mmTitle}, std::pair{QStringLiteral("表体区"), mmData},
                                        std::pair{QStringLiteral("表尾区"), mmFooter}}) {
        auto *box = new QGroupBox(caption, this);
        auto *l = new QVBoxLayout(box);
        l->addWidget(edit);
        areas->addWidget(box);
    }
    auto *body = new QHBoxLayout;
    // Stretch factors 3 and 2 give the template areas about three fifths of the width and the help
    // the rest.
    body->addLayout(areas, 3);
    body->addWidget(mmHelp, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btExit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addLayout(body);
    layout->addLayout(buttons);
    resize(820, 560);
    // Must follow resize(), because it freezes whatever size the dialog has at this moment.
    setFixedSize(size());

    connect(btSave, &QPushButton::clicked, this, &TFormSetupXPFormat::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, &TFormSetupXPFormat::btExitClick);
}

TFormSetupXPFormat::~TFormSetupXPFormat() = default;

void TFormSetupXPFormat::btSaveClick()
{
    // Starts from a fresh template, not the loaded one, so each setting has to be copied from its
    // control here; one left out would be saved with its default value.
    TReceiptTemplate tpl;
    tpl.XPPort = cbXPPort->currentText();
    tpl.KH_BT = edKH_BT->text();
    tpl.KH_BW = edKH_BW->text();
    tpl.QZ_Auto = chkQZ_Auto->isChecked();
    tpl.Title = memoLines(mmTitle);
    tpl.Data = memoLines(mmData);
    tpl.Footer = memoLines(mmFooter);
    try {
        ReceiptTemplate::Save(*m_ini, tpl);
    } catch (const std::runtime_error &e) {
        // Returning here leaves the dialog and its contents as they are, so the operator can try
        // again. The reason is read as UTF-8.
        FormDM->prompter().error(QStringLiteral("保存失败！原因：") + QString::fromUtf8(e.what()));
        return;
    }
    FormDM->prompter().inform(QStringLiteral("保存成功！"));
}

// The controls are read only when saving, so changes made since the last save do not reach the
// template.
void TFormSetupXPFormat::btExitClick() { close(); }
