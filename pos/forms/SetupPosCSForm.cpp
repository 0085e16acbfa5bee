#include "forms/SetupPosCSForm.h"

#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

TFormSetupPosCS::TFormSetupPosCS(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormSetupPosCS"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("参数配置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const TCounterIniValues &v = m_rules.values();

    // FormCreate
    QStringList methods = CounterParameters::InputMethods();
    if (!v.SRF.isEmpty() && !methods.contains(v.SRF))
        methods.prepend(v.SRF);
    ComboBox_SRF = box("ComboBox_SRF", methods, v.SRF);

    // The settlement methods listed by code and name; the box holds the code.
    DBLookupComboboxEh_JSFS = box("DBLookupComboboxEh_JSFS", {}, QString());
    auto *methodModel = new QStandardItemModel(0, 2, DBLookupComboboxEh_JSFS);
    for (const Db::Row &r : m_rules.settlementMethods())
        methodModel->appendRow({new QStandardItem(r.text(QStringLiteral("BM"))), new QStandardItem(r.text(QStringLiteral("MC")))});
    auto *methodView = new QTreeView(DBLookupComboboxEh_JSFS);
    methodView->setHeaderHidden(true);
    methodView->setRootIsDecorated(false);
    methodView->setItemsExpandable(false);
    DBLookupComboboxEh_JSFS->setModel(methodModel);
    DBLookupComboboxEh_JSFS->setView(methodView);
    methodView->header()->setStretchLastSection(true);
    methodView->setColumnWidth(0, 60);
    methodView->setMinimumWidth(220);
    DBLookupComboboxEh_JSFS->setModelColumn(0);
    DBLookupComboboxEh_JSFS->setCurrentIndex(DBLookupComboboxEh_JSFS->findText(v.JSFS));
    DBLookupComboboxEh_JSFS->setEditText(v.JSFS);
    Label_JSFSMC = new QLabel(this);
    Label_JSFSMC->setObjectName(QStringLiteral("Label_JSFSMC"));
    Label_JSFSMC->setMinimumWidth(100);
    connect(DBLookupComboboxEh_JSFS, &QComboBox::currentTextChanged, this,
            &TFormSetupPosCS::DBLookupComboboxEh_JSFSKeyValueChanged);
    DBLookupComboboxEh_JSFSKeyValueChanged();

    ComboBox_InterfaceType = box("ComboBox_InterfaceType", PosParameters::InterfaceTypes(), m_rules.interfaceType());
    ComboBox_QXFS = box("ComboBox_QXFS", CounterParameters::DrawerPorts(), v.QXFS);
    ComboBox_QXBTL = box("ComboBox_QXBTL", CounterParameters::DrawerBaudRates(), v.QXBTL);
    ComboBox_QXSTR = box("ComboBox_QXSTR", CounterParameters::DrawerCommands(), v.QXSTR);
    ComboBox_QXSTR->setMinimumWidth(280);
    ComboBox_GXType = box("ComboBox_GXType", CounterParameters::DisplayTypes(), v.GXType);
    ComboBox_GXPort = box("ComboBox_GXPort", CounterParameters::DisplayPorts(), v.GXPort);
    ComboBox_CardType = box("ComboBox_CardType", CounterParameters::CardTypes(), v.CardType);
    ComboBox_CardPort = box("ComboBox_CardPort", CounterParameters::CardPorts(), v.CardPort);
    CheckBox_DH = check("CheckBox_DH", QStringLiteral("自动新增单号"), v.POS_DH);
    CheckBox_QX = check("CheckBox_QX", QStringLiteral("自动弹出钱箱"), v.POS_QX);
    CheckBox_DY = check("CheckBox_DY", QStringLiteral("自动打印小票"), v.POS_DY);
    CheckBox_LJ = check("CheckBox_LJ", QStringLiteral("相同药品自动累加"), v.POS_LJ);
    CheckBox_BX = check("CheckBox_BX", QStringLiteral("营业员必选"), v.POS_BX);

    BitBtn_Test = new QPushButton(QStringLiteral("测试钱箱"), this);
    BitBtn_Test->setObjectName(QStringLiteral("BitBtn_Test"));
    BitBtn1 = new QPushButton(QStringLiteral("保存[&O]"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出[&E]"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {BitBtn_Test, BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    auto *general = new QFormLayout;
    general->addRow(QStringLiteral("汉字输入法："), ComboBox_SRF);
    auto *method = new QHBoxLayout;
    method->addWidget(DBLookupComboboxEh_JSFS, 1);
    method->addWidget(Label_JSFSMC);
    general->addRow(QStringLiteral("结算方式："), method);
    general->addRow(QStringLiteral("医保接口类型："), ComboBox_InterfaceType);

    auto *drawer = new QGroupBox(QStringLiteral("钱箱配置"), this);
    auto *dr = new QFormLayout(drawer);
    dr->addRow(QStringLiteral("弹出方式(端口)："), ComboBox_QXFS);
    dr->addRow(QStringLiteral("波特率："), ComboBox_QXBTL);
    dr->addRow(QStringLiteral("控 制 符(指令)："), ComboBox_QXSTR);
    dr->addRow(QString(), BitBtn_Test);

    auto *display = new QGroupBox(QStringLiteral("顾显配置"), this);
    auto *di = new QFormLayout(display);
    di->addRow(QStringLiteral("型号："), ComboBox_GXType);
    di->addRow(QStringLiteral("端口："), ComboBox_GXPort);

    auto *card = new QGroupBox(QStringLiteral("磁卡.IC卡读写器配置"), this);
    auto *ca = new QFormLayout(card);
    ca->addRow(QStringLiteral("型号："), ComboBox_CardType);
    ca->addRow(QStringLiteral("端口："), ComboBox_CardPort);

    auto *switches = new QGroupBox(this);
    auto *sw = new QGridLayout(switches);
    sw->addWidget(CheckBox_DH, 0, 0);
    sw->addWidget(CheckBox_QX, 0, 1);
    sw->addWidget(CheckBox_DY, 0, 2);
    sw->addWidget(CheckBox_LJ, 1, 0);
    sw->addWidget(CheckBox_BX, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(drawer);
    layout->addWidget(display);
    layout->addWidget(card);
    layout->addWidget(switches);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn_Test, &QPushButton::clicked, this, &TFormSetupPosCS::BitBtn_TestClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormSetupPosCS::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // FormKeyPress: Enter moves on, Escape leaves.
    new DialogKeys(this, BitBtn2);
}

QComboBox *TFormSetupPosCS::box(const char *name, const QStringList &items, const QString &current)
{
    auto *c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(c->findText(current));
    c->setEditText(current);
    c->setMinimumWidth(160);
    return c;
}

QCheckBox *TFormSetupPosCS::check(const char *name, const QString &caption, bool checked)
{
    auto *c = new QCheckBox(caption, this);
    c->setObjectName(QLatin1String(name));
    c->setChecked(checked);
    return c;
}

void TFormSetupPosCS::DBLookupComboboxEh_JSFSKeyValueChanged()
{
    Label_JSFSMC->setText(m_rules.settlementName(DBLookupComboboxEh_JSFS->currentText().trimmed()));
}

void TFormSetupPosCS::BitBtn_TestClick()
{
    m_rules.testDrawer(ComboBox_QXFS->currentText(), ComboBox_QXBTL->currentText(), ComboBox_QXSTR->currentText());
}

void TFormSetupPosCS::BitBtn1Click()
{
    TCounterIniValues &v = m_rules.values();
    v.SRF = ComboBox_SRF->currentText();
    v.JSFS = DBLookupComboboxEh_JSFS->currentText().trimmed();
    v.QXFS = ComboBox_QXFS->currentText();
    v.QXBTL = ComboBox_QXBTL->currentText();
    v.QXSTR = ComboBox_QXSTR->currentText();
    v.GXType = ComboBox_GXType->currentText();
    v.GXPort = ComboBox_GXPort->currentText();
    v.CardType = ComboBox_CardType->currentText();
    v.CardPort = ComboBox_CardPort->currentText();
    v.POS_DH = CheckBox_DH->isChecked();
    v.POS_QX = CheckBox_QX->isChecked();
    v.POS_DY = CheckBox_DY->isChecked();
    v.POS_LJ = CheckBox_LJ->isChecked();
    v.POS_BX = CheckBox_BX->isChecked();
    m_rules.interfaceType() = ComboBox_InterfaceType->currentText();
    m_rules.save();
}

void TFormSetupPosCS::done(int result)
{
    // FormClose, by either button or the close box: what was not saved is dropped.
    if (!m_closed) {
        m_closed = true;
        m_rules.close();
    }
    QDialog::done(result);
}
