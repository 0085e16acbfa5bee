/*
 * Lays out the approval dialog of one drug and leaves loading, typed values and printing to its
 * base class. The constructor sets fields of two kinds into one grid, the drug's own
 * (Part::Subject) and the approval's (Part::Approval), and calls start() once the last widget
 * exists. A pick in btTSClick fills the code box and loads that drug through loadPicked(), while
 * btCaptureClick opens the picture dialog on the approval that is open at that moment.
 */
#include "forms/GSP_FirstMedicineForm.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "ReportErrors.h"
#include "forms/DrugPickLists.h"
#include "forms/GSP_CertificatesPicForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormGSP_FirstMedicine::TFormGSP_FirstMedicine(QWidget *owner, const QString &drugCode)
    : TFormGSP_Qualification(Gsp::DrugApproval(), owner)
{
    setObjectName(QStringLiteral("FormGSP_FirstMedicine"));
    auto *top = new QVBoxLayout(this);
    top->addWidget(codeRow(QStringLiteral("药品编码：")));
    auto *grid = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each ++row below moves the following pairs down one line. A
    // line holds three pairs, columns 0 to 2: a span of 2 from column 1 fills the rest of it, a
    // span of 3 from column 0 the whole.
    const auto pair = [&](int column, const QString &label, QWidget *w, int span = 1) { place(grid, row, column, label, w, span); };
    pair(0, QStringLiteral("药品名称："), edit(Part::Subject, QStringLiteral("MC")));
    pair(1, QStringLiteral("通用名称："), edit(Part::Subject, QStringLiteral("TYMC")));
    pair(2, QStringLiteral("规    格："), edit(Part::Subject, QStringLiteral("GG")));
    ++row;
    pair(0, QStringLiteral("剂    型："), edit(Part::Subject, QStringLiteral("JXMC")));
    pair(1, QStringLiteral("计量单位："), edit(Part::Subject, QStringLiteral("JLDW")));
    pair(2, QStringLiteral("装箱规格："), edit(Part::Approval, QStringLiteral("ZD11")));
    ++row;
    pair(0, QStringLiteral("批准文号："), edit(Part::Subject, QStringLiteral("PZWH")));
    pair(1, QStringLiteral("注册证号："), edit(Part::Subject, QStringLiteral("ZCZH")));
    pair(2, QStringLiteral("批文效期："), edit(Part::Subject, QStringLiteral("PWXQ")));
    ++row;
    pair(0, QStringLiteral("产    地："), edit(Part::Subject, QStringLiteral("CDMC")));
    pair(1, QStringLiteral("生产企业："), edit(Part::Subject, QStringLiteral("SCCJ")), 2);
    ++row;
    pair(0, QStringLiteral("有效期："), edit(Part::Subject, QStringLiteral("YXQX")));
    // The storage condition stays open after the audit.
    DBComboBox_CCTJ = choice(Part::Subject, QStringLiteral("CCTJ"),
                             {QStringLiteral("常温"), QStringLiteral("阴凉"), QStringLiteral("冷藏"), QStringLiteral("冷冻")}, false, false);
    pair(1, QStringLiteral("储存条件："), DBComboBox_CCTJ);
    pair(2, QStringLiteral("上市许可持有人："), edit(Part::Subject, QStringLiteral("SSXK")));
    ++row;
    QStringList scopes, specials;
    // Both lists are declared outside the guarded reads, so the boxes below are built even when a
    // read fails. The reads run in order: a failure in the first leaves both lists empty, one in
    // the second only the special-drug list.
    DMForm::ReportErrors([&] {
        scopes = BLL_2::CategoryNames(QStringLiteral("经营范围分类"), QStringLiteral("待定"));
        specials = BLL_2::CategoryNames(QStringLiteral("特殊药品分类"), QStringLiteral("待定"));
    });
    pair(0, QStringLiteral("经营范围分类："), choice(Part::Subject, QStringLiteral("JYFL"), scopes, false));
    pair(1, QStringLiteral("特殊药品分类："), choice(Part::Subject, QStringLiteral("TSFL"), specials, false));
    pair(2, QStringLiteral("进口药品批文类型："),
         choice(Part::Approval, QStringLiteral("ZD15"),
                {QString(), QStringLiteral("进口药品注册"), QStringLiteral("进口药品批件"), QStringLiteral("进口药品检验报告")}, false));
    ++row;
    pair(0, QStringLiteral("出厂价："), edit(Part::Subject, QStringLiteral("JJ")));
    pair(1, QStringLiteral("批 发 价："), edit(Part::Subject, QStringLiteral("PFJ")));
    pair(2, QStringLiteral("零 售 价："), edit(Part::Subject, QStringLiteral("LSJ")));
    ++row;
    pair(0, QStringLiteral("GMP证书号："), edit(Part::Approval, QStringLiteral("ZD1")));
    pair(1, QStringLiteral("品种类别："), edit(Part::Approval, QStringLiteral("ZD3")));
    pair(2, QStringLiteral("质量状况："), edit(Part::Approval, QStringLiteral("ZD8")));
    ++row;
    pair(0, QStringLiteral("质量标准："), edit(Part::Approval, QStringLiteral("ZD9")));
    pair(1, QStringLiteral("供货联系人："), edit(Part::Approval, QStringLiteral("ZD4")));
    pair(2, QStringLiteral("电    话："), edit(Part::Approval, QStringLiteral("ZD5")));
    ++row;
    pair(0, QStringLiteral("传    真："), edit(Part::Approval, QStringLiteral("ZD6")));
    pair(1, QStringLiteral("邮  箱："), edit(Part::Approval, QStringLiteral("ZD7")));
    pair(2, QStringLiteral("备    注："), edit(Part::Approval, QStringLiteral("ZD10")));
    ++row;
    pair(0, QStringLiteral("适用症："), memo(Part::Approval, QStringLiteral("ZD2")), 3);
    top->addLayout(grid);
    top->addWidget(signatures());

    btCapture = button("btCapture", QStringLiteral("批文图片"));
    QPushButton *print = button("BitBtn1", QStringLiteral("打印报表"));
    QPushButton *design = button("BitBtn2", QStringLiteral("设计格式"));
    connect(btCapture, &QPushButton::clicked, this, &TFormGSP_FirstMedicine::btCaptureClick);
    // Printing and designing have to name the same report key, or the layout being edited would
    // not be the one printed.
    connect(print, &QPushButton::clicked, this, [this] { printClick(QStringLiteral("SYPZSPB")); });
    connect(design, &QPushButton::clicked, this, [this] { designClick(QStringLiteral("SYPZSPB")); });
    top->addWidget(buttons({btCapture, print, design}));
    // As wide as the supplier's dialog: approval numbers and the default opinions show whole.
    resize(1000, sizeHint().height());
    // Comes last because a given code loads its drug at once, and the fields it fills must exist
    // by then.
    start(drugCode);
}

void TFormGSP_FirstMedicine::btTSClick()
{
    QStringList list{QString(), QStringLiteral("0")};
    bool chosen = false;
    DMForm::ReportErrors([&] { chosen = DMForm::ChooseDrugs(list); });
    // The list is not empty to begin with, so its size alone does not show a pick; chosen does.
    // The code picked is read from the first entry.
    if (chosen && !list.isEmpty()) {
        Edit_BM->setText(list.first());
        loadPicked(list.first());
    }
}

void TFormGSP_FirstMedicine::btCaptureClick()
{
    if (!approval().isOpen())
        return;
    // What has been typed is taken over before the picture dialog starts to work on the same
    // approval.
    takeTyped();
    TFormGSP_OfficialPic dialog(this, approval());
    dialog.exec();
}
