/*
 * Builds and runs the approval form for a trading partner, either a supplier or a buyer. The
 * approval kind passed to the constructor decides captions, certificates, reports and which field
 * an entry is stored in. Each editor is tied to a field of the Subject or the Approval part of the
 * record held by the base class. Slots that open a dialog on that record first check that it is
 * open and call takeTyped(), so the dialog works on what the user has just entered.
 */
#include "forms/GSP_FirstEnterPriseForm.h"

#include "DataModule.h"
#include "ReportErrors.h"
#include "forms/CodePickLists.h"
#include "forms/GSP_CertificatesPicForm.h"
#include "forms/ChoiceJyfwForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Without a kind the form is the supplier approval.
TFormGSP_FirstEnterPrise::TFormGSP_FirstEnterPrise(QWidget *owner, const QString &partnerCode)
    : TFormGSP_FirstEnterPrise(Gsp::SupplierApproval(), owner, partnerCode)
{
}

// The base class must receive the kind first, since buyer() and build() read it back through
// approval(). build() comes before start(), so the editors exist when the partner's record is
// brought up.
TFormGSP_FirstEnterPrise::TFormGSP_FirstEnterPrise(const Gsp::ApprovalKind &kind, QWidget *owner, const QString &partnerCode)
    : TFormGSP_Qualification(kind, owner)
{
    setObjectName(buyer() ? QStringLiteral("FormGSP_Customer") : QStringLiteral("FormGSP_FirstEnterPrise"));
    build();
    start(partnerCode);
}

// KH is the partner kind of buyers; any other kind gets the supplier layout.
bool TFormGSP_FirstEnterPrise::buyer() const { return approval().kind().partnerKind == QLatin1String("KH"); }

// Gives null for an index without a button. Indexes are the certificates' own numbers and, on the
// supplier form, also 80 and 90.
QPushButton *TFormGSP_FirstEnterPrise::pictureButton(int index) const { return m_pictureButtons.value(index); }

void TFormGSP_FirstEnterPrise::build()
{
    const bool b = buyer();
    auto *top = new QVBoxLayout(this);
    top->addWidget(codeRow(QStringLiteral("企业编码：")));

    auto *inner = new QWidget(this);
    auto *body = new QVBoxLayout(inner);
    auto *grid = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call places its field on the line that the ++row
    // statements have reached. The column counts label and field pairs, 0 to 2, not single grid
    // columns.
    const auto pair = [&](int column, const QString &label, QWidget *w, int span = 1) { place(grid, row, column, label, w, span); };
    pair(0, QStringLiteral("企业名称："), edit(Part::Subject, QStringLiteral("MC")), 2);
    ComboBox_QYLX = new QComboBox(this);
    ComboBox_QYLX->setObjectName(QStringLiteral("ComboBox_QYLX"));
    ComboBox_QYLX->addItems(Gsp::EnterpriseKinds());
    ComboBox_QYLX->setProperty("Tag", 9);
    pair(2, QStringLiteral("企业类型："), ComboBox_QYLX);
    ++row;
    pair(0, QStringLiteral("地址："), edit(Part::Subject, QStringLiteral("DZ")), 2);
    pair(2, QStringLiteral("邮编："), edit(Part::Approval, QStringLiteral("ZD1")));
    ++row;
    pair(0, QStringLiteral("法人代表："), edit(Part::Approval, QStringLiteral("ZD2")));
    pair(1, QStringLiteral("质量负责人："), edit(Part::Approval, QStringLiteral("ZD3")));
    pair(2, QStringLiteral("质量负责人电话："), edit(Part::Approval, QStringLiteral("ZD4")));
    ++row;
    pair(0, QStringLiteral("传真："), edit(Part::Subject, QStringLiteral("CZ")));
    pair(1, QStringLiteral("邮箱："), edit(Part::Subject, QStringLiteral("EMAIL")));
    pair(2, QStringLiteral("网站："), edit(Part::Subject, QStringLiteral("WEBSITE")));
    ++row;
    pair(0, QStringLiteral("开户银行："), edit(Part::Subject, QStringLiteral("KHYH")));
    pair(1, QStringLiteral("帐户："), edit(Part::Subject, QStringLiteral("YHZH")));
    // The tax number has a different home in each layout. A supplier's is read from the Subject
    // field NSBH, because the supplier form uses ZD11 for the salesman's name; a buyer's is in
    // ZD11. Swapping them would show one value under the other's caption.
    if (b)
        pair(2, QStringLiteral("税    号："), edit(Part::Approval, QStringLiteral("ZD11")));
    else
        pair(2, QStringLiteral("税    号："), edit(Part::Subject, QStringLiteral("NSBH")));
    ++row;
    pair(0, QStringLiteral("经营方式："), edit(Part::Approval, QStringLiteral("ZD6")));
    pair(1, QStringLiteral("依法经营情况："), edit(Part::Approval, QStringLiteral("ZD7")));
    pair(2, QStringLiteral("年销售额："), edit(Part::Approval, QStringLiteral("ZD8")));
    ++row;
    pair(0, QStringLiteral("质量认证情况："), edit(Part::Approval, QStringLiteral("ZD9")));
    pair(1, b ? QStringLiteral("拟购产品：") : QStringLiteral("拟供产品："), edit(Part::Approval, QStringLiteral("ZD10")), 2);
    ++row;
    // For a buyer the salesman's name and phone are the partner's own LXR and DH; for a supplier
    // they belong to the approval, in ZD11 and ZD14. Both branches must end on the same unfinished
    // line, with pair 0 filled, because the registration date and remark below take pairs 1 and 2
    // of it.
    if (b) {
        pair(0, QStringLiteral("业务员姓名："), edit(Part::Subject, QStringLiteral("LXR")));
        pair(1, QStringLiteral("业务员身份证："), edit(Part::Approval, QStringLiteral("ZD12")));
        pair(2, QStringLiteral("业务员上岗证："), edit(Part::Approval, QStringLiteral("ZD13")));
        ++row;
        pair(0, QStringLiteral("业务员电话："), edit(Part::Subject, QStringLiteral("DH")));
    } else {
        pair(0, QStringLiteral("业务员姓名："), edit(Part::Approval, QStringLiteral("ZD11")));
        pair(1, QStringLiteral("业务员身份证："), edit(Part::Approval, QStringLiteral("ZD12")));
        pair(2, QStringLiteral("业务员上岗证："), edit(Part::Approval, QStringLiteral("ZD13")));
        ++row;
        pair(0, QStringLiteral("业务员电话："), edit(Part::Approval, QStringLiteral("ZD14")));
    }
    pair(1, QStringLiteral("建档日期："), edit(Part::Subject, QStringLiteral("DJRQ"), false, true));
    pair(2, QStringLiteral("备    注："), edit(Part::Approval, QStringLiteral("ZD15")));
    ++row;
    pair(0, QStringLiteral("所属市辖区编码："), edit(Part::Approval, QStringLiteral("XQ1BM")));
    pair(1, QStringLiteral("名称："), edit(Part::Approval, QStringLiteral("XQ1MC")));
    ++row;
    pair(0, QStringLiteral("所属县辖区编码："), edit(Part::Approval, QStringLiteral("XQ2BM")));
    pair(1, QStringLiteral("名称："), edit(Part::Approval, QStringLiteral("XQ2MC")));
    ++row;
    // The scope is chosen from the business-scope list, not typed.
    DBMemo_JYFW = memo(Part::Subject, QStringLiteral("JYFW"), false);
    DBMemo_JYFW->setReadOnly(true);
    pair(0, b ? QStringLiteral("经营范围：") : QStringLiteral("生产/经营范围："), DBMemo_JYFW, 2);
    btChoiceJyfw = button("btChoiceJyfw", QStringLiteral("选择经营范围"));
    btChoiceJyfw->setProperty("Tag", 9);
    grid->addWidget(btChoiceJyfw, row, 4);
    connect(btChoiceJyfw, &QPushButton::clicked, this, &TFormGSP_FirstEnterPrise::btChoiceJyfwClick);
    body->addLayout(grid);

    auto *certificates = new QGroupBox(QStringLiteral("证件及效期(\"有效期限\"的填写格式是\"年年年年-月月-日日\")"), inner);
    auto *cg = new QGridLayout(certificates);
    int r = 0;
    for (const Gsp::ApprovalCertificate &c : approval().kind().certificates) {
        const int column = (r % 2) * 5;
        const int line = r / 2;
        cg->addWidget(new QLabel(c.label + QStringLiteral("："), certificates), line, column, Qt::AlignRight);
        cg->addWidget(edit(Part::Approval, QStringLiteral("ZH%1").arg(c.index)), line, column + 1);
        cg->addWidget(new QLabel(QStringLiteral("有效期限："), certificates), line, column + 2);
        QLineEdit *expiry = edit(Part::Approval, QStringLiteral("XQ%1").arg(c.index));
        expiry->setMaximumWidth(100);
        cg->addWidget(expiry, line, column + 3);
        // The name is a temporary that lives only until this call ends, so button() must not keep
        // the pointer.
        QPushButton *pictures = button(QStringLiteral("btCapture%1").arg(c.index).toLatin1().constData(), QStringLiteral("图片"));
        // Copied so that the click handler holds its own value and does not depend on the loop
        // variable.
        const int index = c.index;
        connect(pictures, &QPushButton::clicked, this, [this, index] { btCapture1Click(index); });
        m_pictureButtons.insert(index, pictures);
        cg->addWidget(pictures, line, column + 4);
        ++r;
    }
    body->addWidget(certificates);
    body->addWidget(signatures());
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    top->addWidget(scroll, 1);

    QList<QPushButton *> prints;
    // Copied into the handlers below. value() gives an empty key, not a crash, when the kind has
    // fewer reports than buttons.
    const QStringList keys = approval().kind().reportKeys;
    if (b) {
        QPushButton *print = button("BitBtn1", QStringLiteral("打印报表"));
        QPushButton *design = button("BitBtn2", QStringLiteral("设计格式"));
        connect(print, &QPushButton::clicked, this, [this, keys] { printClick(keys.value(0)); });
        connect(design, &QPushButton::clicked, this, [this, keys] { designClick(keys.value(0)); });
        prints << print << design;
    } else {
        // Each report has a print button and a layout button sharing one key: BitBtn3 prints
        // report 1 and BitBtn4 edits its layout.
        const struct {
            const char *name, *caption;
            int key;
            bool design;
        } list[] = {{"BitBtn1", "首营企业审批表打印", 0, false},
                    {"BitBtn2", "首营企业审批表格式", 0, true},
                    {"BitBtn3", "合格供货方审批表打印", 1, false},
                    {"BitBtn4", "合格供货方审批表格式", 1, true}};
        for (const auto &p : list) {
            QPushButton *bt = button(p.name, QString::fromUtf8(p.caption));
            const QString key = keys.value(p.key);
            if (p.design)
                connect(bt, &QPushButton::clicked, this, [this, key] { designClick(key); });
            else
                connect(bt, &QPushButton::clicked, this, [this, key] { printClick(key); });
            prints << bt;
        }
        // Two picture sets that belong to the supplier and not to a certificate. They use the same
        // dialog and the same button map as the certificates, so 80 and 90 must not be used as
        // certificate indexes.
        for (const auto &[name, caption, index] :
             {std::tuple{"BitBtn5", "随货同行单模板", 80}, std::tuple{"BitBtn6", "印章印模签模板", 90}}) {
            QPushButton *bt = button(name, QString::fromUtf8(caption));
            // A plain copy is needed because C++17 does not let a lambda capture a structured
            // binding.
            const int i = index;
            connect(bt, &QPushButton::clicked, this, [this, i] { btCapture1Click(i); });
            m_pictureButtons.insert(index, bt);
            prints << bt;
        }
    }
    top->addWidget(buttons(prints));
    resize(1000, 720);
}

// Only the displayed text is cut to its first ten characters; a shorter or empty text stays as it
// is. If the editor is missing or is not a QLineEdit, the cast gives null and nothing happens.
void TFormGSP_FirstEnterPrise::refreshState(bool)
{
    // The registration date is a day; the row may hold it with its time.
    if (auto *registered = qobject_cast<QLineEdit *>(editor(Part::Subject, QStringLiteral("DJRQ"))))
        registered->setText(registered->text().left(10));
}

// The pick list is limited to the form's own partner kind, so a buyer form offers buyers. When
// nothing is chosen, the code and the loaded record stay as they were.
void TFormGSP_FirstEnterPrise::btTSClick()
{
    QString code, name;
    bool chosen = false;
    DMForm::ReportErrors([&] { chosen = DMForm::ChoosePartner(code, name, approval().kind().partnerKind); });
    if (chosen) {
        Edit_BM->setText(code);
        loadPicked(code);
    }
}

// The dialog starts from the scope now in the record. Cancelling and accepting an empty choice are
// treated alike: JYFW keeps its old text. A new scope goes into the record first and showRecord()
// then brings it to the read-only memo.
void TFormGSP_FirstEnterPrise::btChoiceJyfwClick()
{
    if (!approval().isOpen())
        return;
    takeTyped();
    TFormChoiceJyfw dialog(this, approval().text(Part::Subject, QStringLiteral("JYFW")));
    if (dialog.exec() != QDialog::Accepted || dialog.result().isEmpty())
        return;
    approval().setValue(Part::Subject, QStringLiteral("JYFW"), dialog.result());
    showRecord();
}

// Serves all the picture buttons; the index tells the dialog which set to show, for example 80 for
// BitBtn5. The pictures are opened inside the same error report as the dialog, so if that throws,
// the dialog does not appear.
void TFormGSP_FirstEnterPrise::btCapture1Click(int index)
{
    if (!approval().isOpen())
        return;
    takeTyped();
    DMForm::ReportErrors([&] {
        approval().openPictures();
        TFormGSP_CertificatesPic dialog(this, QString::number(index), approval());
        dialog.exec();
    });
}

// Supplies two values the form treats specially and leaves other names to the base class. DJRQ is
// cut to the day again here because it comes from the record, not from the editor that
// refreshState() shortened. QYLX is taken from the combo box as it is shown.
QVariant TFormGSP_FirstEnterPrise::reportValue(const QString &name) const
{
    if (name == QLatin1String("DJRQ"))
        return approval().text(Part::Subject, QStringLiteral("DJRQ")).left(10);
    if (name == QLatin1String("QYLX"))
        return ComboBox_QYLX->currentText();
    return TFormGSP_Qualification::reportValue(name);
}
