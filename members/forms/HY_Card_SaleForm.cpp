#include "forms/HY_Card_SaleForm.h"

#include "DataModule.h"
#include "Rights.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/PickListDelegate.h"
#include "forms/ReportPreview.h"
#include "forms/PrintFormat_ALLForm.h"
#include "ReportData.h"
#include "forms/WindowParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using WindowParts::ReportedAsError;

namespace {
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFormHY_Card_Sale::TFormHY_Card_Sale(const QString &memberCode, QWidget *parent) : QDialog(parent), m_issue(memberCode)
{
    setObjectName(QStringLiteral("FormHY_Card_Sale"));
    setWindowTitle(QStringLiteral("发放会员卡"));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);

    auto *memberBox = new QGroupBox(QStringLiteral("会员资料"), this);
    auto *grid = new QGridLayout(memberBox);
    ComboBox_LB = new QComboBox(memberBox);
    ComboBox_LB->setObjectName(QStringLiteral("ComboBox_LB"));
    RowSetModel &cats = m_issue.categories();
    ComboBox_LB->addItem(QString(), QString());
    for (int r = 0; r < cats.rowCount(); ++r)
        ComboBox_LB->addItem(cats.value(r, QStringLiteral("MC")).toString(), cats.value(r, QStringLiteral("BM")));
    grid->addWidget(new QLabel(QStringLiteral("会员类别："), memberBox), 0, 0);
    grid->addWidget(ComboBox_LB, 0, 1);
    DBEdit_BM = new QLineEdit(memberBox);
    DBEdit_BM->setObjectName(QStringLiteral("DBEdit_BM"));
    DBEdit_BM->setMaxLength(15);
    btChoice = WindowParts::ToolButton(memberBox, QStringLiteral("btChoice"), QStringLiteral("..."));
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(DBEdit_BM);
    codeRow->addWidget(btChoice);
    grid->addWidget(new QLabel(QStringLiteral("会员编码："), memberBox), 0, 2);
    grid->addLayout(codeRow, 0, 3);
    ComboBox_HYJB = new QComboBox(memberBox);
    ComboBox_HYJB->setObjectName(QStringLiteral("ComboBox_HYJB"));
    RowSetModel &levels = m_issue.levels();
    for (int r = 0; r < levels.rowCount(); ++r)
        ComboBox_HYJB->addItem(levels.value(r, QStringLiteral("MC")).toString(), levels.value(r, QStringLiteral("BM")));
    grid->addWidget(new QLabel(QStringLiteral("会员级别："), memberBox), 0, 4);
    grid->addWidget(ComboBox_HYJB, 0, 5);
    const struct {
        const char *field, *caption;
    } fields[] = {{"MC", "会员名称："}, {"XB", "性别："},   {"SR", "生日："},     {"SJ", "手机："},
                  {"DH", "电话："},     {"SFZ", "身份证："}, {"DZ", "地址："},     {"DWZY", "单位职业："},
                  {"JWBS", "既往病史："}};
    int i = 0;
    for (const auto &f : fields) {
        auto *e = new QLineEdit(memberBox);
        const QString field = QLatin1String(f.field);
        e->setObjectName(QStringLiteral("DBEdit_") + field);
        if (const DataField *df = m_issue.member().rows().field(field); df && df->size > 0)
            e->setMaxLength(df->size);
        edits.insert(field, e);
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), memberBox), 1 + i / 3, (i % 3) * 2);
        grid->addWidget(e, 1 + i / 3, (i % 3) * 2 + 1);
        connect(e, &QLineEdit::editingFinished, this, [this, e, field] {
            if (!m_showing && e->text() != m_issue.memberValue(field)) {
                ReportedAsError([&] { m_issue.setMemberValue(field, e->text()); });
                showMember();
            }
        });
        ++i;
    }
    auto *conditionRow = new QHBoxLayout;
    for (const QString &name : CardIssue::ConditionNames()) {
        auto *box = new QCheckBox(name, memberBox);
        conditions.insert(name, box);
        conditionRow->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this, name](bool on) {
            m_issue.setCondition(name, on);
            showMember();
        });
    }
    grid->addLayout(conditionRow, 5, 0, 1, 6);
    layout->addWidget(memberBox);

    auto *nav = new QHBoxLayout;
    nvInsert = WindowParts::ToolButton(this, QStringLiteral("nvInsert"), QStringLiteral("+"));
    nvDelete = WindowParts::ToolButton(this, QStringLiteral("nvDelete"), QStringLiteral("-"));
    nav->addWidget(new QLabel(QStringLiteral("会员卡："), this));
    nav->addWidget(nvInsert);
    nav->addWidget(nvDelete);
    nav->addStretch();
    layout->addLayout(nav);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_issue.cards().rows());
    GridLayout &gl = DBGridEh1->gridLayout();
    gl.addColumn(QStringLiteral("CARD"), QStringLiteral("卡号"), 140);
    gl.addColumn(QStringLiteral("FKRQ"), QStringLiteral("发卡日期"), 90);
    gl.addColumn(QStringLiteral("YXQZ"), QStringLiteral("有效期至"), 90);
    gl.addColumn(QStringLiteral("STATE"), QStringLiteral("状态"), 60);
    gl.addColumn(QStringLiteral("BZ"), QStringLiteral("备注"), 160);
    gl.notifyChanged();
    DMForm::SetColumnPickList(DBGridEh1, QStringLiteral("STATE"),
                              {QStringLiteral("在用"), QStringLiteral("挂失"), QStringLiteral("停用")}, false);
    for (const char *f : {"FKRQ", "YXQZ"})
        if (DataField *df = m_issue.cards().rows().field(QLatin1String(f)))
            df->displayFormat = QStringLiteral("yyyy-MM-dd");
    layout->addWidget(DBGridEh1, 1);

    auto *buttons = new QHBoxLayout;
    btSave = button(this, "btSave", QStringLiteral("保存[&S]"));
    btRead = button(this, "btRead", QStringLiteral("读卡[&R]"));
    btWrite = button(this, "btWrite", QStringLiteral("写卡[&W]"));
    btCZ = button(this, "btCZ", QStringLiteral("充值[&C]"));
    btPrint = button(this, "btPrint", QStringLiteral("打印[&P]"));
    btFormat = button(this, "btFormat", QStringLiteral("格式[&G]"));
    btExit = button(this, "btExit", QStringLiteral("退出[&E]"));
    btRead->setVisible(FormDM->GlobalSettings.CardType.startsWith(QLatin1String("DKQ")));
    btCZ->setEnabled(bool(MemberActions::instance().topUp));
    buttons->addStretch();
    for (QPushButton *b : {btSave, btRead, btWrite, btCZ, btPrint, btFormat, btExit})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(btSave, &QPushButton::clicked, this, &TFormHY_Card_Sale::btSaveClick);
    connect(btRead, &QPushButton::clicked, this, &TFormHY_Card_Sale::btReadClick);
    connect(btWrite, &QPushButton::clicked, this, &TFormHY_Card_Sale::btWriteClick);
    connect(btCZ, &QPushButton::clicked, this, &TFormHY_Card_Sale::btCZClick);
    connect(btPrint, &QPushButton::clicked, this, &TFormHY_Card_Sale::btPrintClick);
    connect(btFormat, &QPushButton::clicked, this, &TFormHY_Card_Sale::btFormatClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::close);
    connect(nvInsert, &QToolButton::clicked, this, [this] {
        ReportedAsError([&] {
            const int row = m_issue.addCard();
            if (row >= 0)
                m_issue.cards().rows().setCurrentRow(row);
        });
    });
    connect(nvDelete, &QToolButton::clicked, this, [this] {
        const int row = m_issue.cards().rows().currentRow();
        if (row >= 0)
            ReportedAsError([&] { m_issue.cards().deleteRow(row); });
    });
    connect(DBEdit_BM, &QLineEdit::editingFinished, this, &TFormHY_Card_Sale::codeEntered);
    connect(btChoice, &QToolButton::clicked, this, [this] {
        QString code, name;
        bool chosen = false;
        ReportedAsError([&] { chosen = DMForm::ChoosePartner(code, name, QStringLiteral("KH")); });
        if (chosen) {
            DBEdit_BM->setText(code);
            codeEntered();
        }
    });
    connect(ComboBox_LB, &QComboBox::activated, this, [this] {
        ReportedAsError([&] { m_issue.chooseCategory(ComboBox_LB->currentData().toString()); });
        showMember();
    });
    connect(ComboBox_HYJB, &QComboBox::activated, this, [this] {
        ReportedAsError([&] { m_issue.setMemberValue(QStringLiteral("HYJB"), ComboBox_HYJB->currentData()); });
        showMember();
    });
    showMember();
    resize(760, 520);
    if (!memberCode.isEmpty())
        DBGridEh1->setFocus();
}

void TFormHY_Card_Sale::showMember()
{
    m_showing = true;
    const bool editable = m_issue.memberEditable();
    DBEdit_BM->setText(m_issue.memberValue(QStringLiteral("BM")));
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        it.value()->setText(m_issue.memberValue(it.key()));
        it.value()->setReadOnly(!editable);
    }
    ComboBox_LB->setCurrentIndex(std::max(0, ComboBox_LB->findData(m_issue.memberValue(QStringLiteral("LB")))));
    ComboBox_LB->setEnabled(m_issue.memberIsNew());
    ComboBox_HYJB->setCurrentIndex(ComboBox_HYJB->findData(m_issue.memberValue(QStringLiteral("HYJB"))));
    ComboBox_HYJB->setEnabled(editable);
    for (auto it = conditions.begin(); it != conditions.end(); ++it) {
        it.value()->setChecked(m_issue.conditionTicked(it.key()));
        it.value()->setEnabled(editable);
    }
    m_showing = false;
}

void TFormHY_Card_Sale::codeEntered()
{
    if (DBEdit_BM->text() == m_issue.memberValue(QStringLiteral("BM")))
        return;
    ReportedAsError([&] { m_issue.showMember(DBEdit_BM->text().trimmed()); });
    showMember();
}

void TFormHY_Card_Sale::btSaveClick()
{
    DBGridEh1->setFocus();
    ReportedAsError([&] { m_issue.save(); });
    showMember();
}

void TFormHY_Card_Sale::btReadClick()
{
    ReportedAsError([&] { m_issue.readIdCard(); });
    showMember();
}

void TFormHY_Card_Sale::btWriteClick()
{
    DBGridEh1->setFocus();
    ReportedAsError([&] { m_issue.writeCard(); });
}

void TFormHY_Card_Sale::btCZClick()
{
    bool saved = false;
    ReportedAsError([&] { saved = m_issue.save(true); });
    if (!saved || DMForm::LacksOtherRight(true, QStringLiteral("HY_CZ")) || !MemberActions::instance().topUp)
        return;
    RowSetModel &cards = m_issue.cards().rows();
    const int row = std::max(cards.currentRow(), 0);
    const QString member = row < cards.rowCount() ? cards.value(row, QStringLiteral("KHBM")).toString() : QString();
    ReportedAsError([&] { MemberActions::instance().topUp(this, member); });
}

void TFormHY_Card_Sale::btPrintClick()
{
    DBGridEh1->setFocus();
    ReportedAsError([&] {
        m_issue.print([this](const Report::Document &document, bool preview) {
            return Report::printReport(document, preview, this);
        });
    });
    showMember();
}

void TFormHY_Card_Sale::btFormatClick()
{
    ReportedAsError([&] {
        const std::unique_ptr<Report::ReportData> data = m_issue.cardData();
        DMForm::EditPrintFormats(QStringLiteral("DJ"), CardIssue::printKind(), this, data.get());
        m_issue.resolvePrintFormat();
    });
}

void TFormHY_Card_Sale::closeEvent(QCloseEvent *event)
{
    if (m_issue.hasUnsavedChanges()
        && !FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), kDefaultCaption, PromptButton::No)) {
        event->ignore();
        return;
    }
    ReportedAsError([&] { SetCardValidityDays(m_issue.validityDays()); });
    QDialog::closeEvent(event);
}

void TFormHY_Card_Sale::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !DBGridEh1->isAncestorOf(focusWidget())) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
