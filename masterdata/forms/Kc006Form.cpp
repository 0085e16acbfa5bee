/*
 * Shows how the stock of one drug is spread over departments and warehouses. A code arrives from
 * the constructor, from typing or from the pick-list, and lookUp() turns it into a drug, fills the
 * read-only boxes and calls OpenDistribution() to load the grid. m_drug holds the code of the drug
 * on show and is empty while the typed text has not been resolved; the loading and the leave
 * handler both rely on that. Changing the department reloads the rows for the same drug.
 */
#include "Kc006Form.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "DrugDrillDowns.h"
#include "DrugLookupChoice.h"
#include "forms/DrugPickLists.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "LoadedRowView.h"
#include "Rights.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormKc006::TFormKc006(QWidget *owner, const QString &drugCode, const QString &deptCode) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormKc006"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("药品库存分布"));
    resize(620, 440);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { reject(); });

    Edit_YPBM = new QLineEdit(this);
    Edit_YPBM->setObjectName(QStringLiteral("Edit_YPBM"));
    auto readOnly = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    Edit_MC = readOnly(QStringLiteral("Edit_MC"));
    Edit_GG = readOnly(QStringLiteral("Edit_GG"));
    Edit_JXMC = readOnly(QStringLiteral("Edit_JXMC"));
    Edit_SCCJ = readOnly(QStringLiteral("Edit_SCCJ"));
    Edit_JLDW = readOnly(QStringLiteral("Edit_JLDW"));
    ComboBox_BM = new QComboBox(this);
    ComboBox_BM->setObjectName(QStringLiteral("ComboBox_BM"));
    DMForm::OpenDepartments(m_departments, true, DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_KC")),
                            QStringLiteral("ALL"));
    // The combo shows the name and carries the code as item data, which OpenDistribution() later
    // passes to the stock query.
    for (int r = 0; r < m_departments.rowCount(); ++r)
        ComboBox_BM->addItem(m_departments.value(r, QStringLiteral("MC")).toString(),
                             m_departments.value(r, QStringLiteral("BM")));
    // findData gives -1 for a code that is not in the list; max turns that into 0, so the first
    // department is chosen instead of none.
    ComboBox_BM->setCurrentIndex(std::max(0, ComboBox_BM->findData(deptCode)));

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("药品编码："), this), 0, 0);
    btYPBM = new QPushButton(QStringLiteral("..."), this);
    btYPBM->setObjectName(QStringLiteral("btYPBM"));
    // In a dialog an auto-default button would be clicked by Enter; with this off, Enter in the
    // code box just finishes the entry.
    btYPBM->setAutoDefault(false);
    btYPBM->setFixedWidth(28);
    auto *code = new QHBoxLayout;
    code->setSpacing(2);
    code->addWidget(Edit_YPBM, 1);
    code->addWidget(btYPBM);
    top->addLayout(code, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("品名："), this), 0, 2);
    top->addWidget(Edit_MC, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("规格："), this), 1, 0);
    top->addWidget(Edit_GG, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("剂型："), this), 1, 2);
    top->addWidget(Edit_JXMC, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("厂家："), this), 2, 0);
    top->addWidget(Edit_SCCJ, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("单位："), this), 2, 2);
    top->addWidget(Edit_JLDW, 2, 3);
    top->addWidget(new QLabel(QStringLiteral("部门："), this), 3, 0);
    top->addWidget(ComboBox_BM, 3, 1);

    // The two code columns have width 0 and so stay hidden; only the names and the quantity are
    // seen. The fields must be there before open() and before the grid is built on them.
    LoadedRowView::AddFields(m_rows, {{"BMBM", "", FieldKind::Text, 0}, {"BMMC", "部门", FieldKind::Text, 20},
                                      {"CKBM", "", FieldKind::Text, 0},  {"CKMC", "仓库", FieldKind::Text, 20},
                                      {"KCSL", "数量", FieldKind::Bcd, 12}});
    DMForm::ApplyDecimalFormats(m_rows);
    m_rows.open();
    DBGridEh1 = LoadedRowView::ReadOnlyGrid(this, m_rows);
    {
        GridLayout &g = DBGridEh1->gridLayout();
        GridLayout::Update update(g);
        DMForm::SetGridFooterSums(g, QString(), QStringLiteral("KCSL"));
        // The index is checked because a negative one, for a field the layout lacks, must not
        // reach column().
        if (const int qty = g.indexOfField(QStringLiteral("KCSL")); qty >= 0)
            g.column(qty).footerBold = true;
        const int dept = g.indexOfField(QStringLiteral("BMMC"));
        if (dept >= 0) {
            g.column(dept).footerValue = FooterValue::Text;
            g.column(dept).footerText = QStringLiteral("合 计");
        }
    }

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(DBGridEh1, 1);

    // Connected after the combo has been filled, so choosing the first department starts no query.
    // textEdited reports typing only, so the setText calls in this class do not clear the form.
    connect(Edit_YPBM, &QLineEdit::textEdited, this, &TFormKc006::Edit_YPBMChange);
    connect(Edit_YPBM, &QLineEdit::editingFinished, this, &TFormKc006::Edit_YPBMExit);
    connect(ComboBox_BM, &QComboBox::currentIndexChanged, this, &TFormKc006::OpenDistribution);
    connect(btYPBM, &QPushButton::clicked, this, &TFormKc006::btYPBMClick);

    Edit_YPBM->setText(drugCode);
    // A code handed over by the caller is matched as a code only, and without the leave behaviour
    // of a typed text.
    if (!drugCode.isEmpty())
        lookUp(drugCode, false);
}

// Runs at each keystroke, so the particulars and stock of the former drug never stand beside a
// different code. Clearing m_drug also makes the leave handler look the text up again, even if the
// old code is typed back.
void TFormKc006::Edit_YPBMChange()
{
    m_drug.clear();
    for (QLineEdit *e : {Edit_MC, Edit_GG, Edit_JXMC, Edit_SCCJ, Edit_JLDW})
        e->clear();
    m_rows.clearRows();
}

void TFormKc006::Edit_YPBMExit()
{
    const QString text = Edit_YPBM->text().trimmed();
    // editingFinished comes on Enter and again when the focus leaves. After the first look-up the
    // text equals m_drug, so the second signal ends here without a query.
    if (text.isEmpty() || text == m_drug)
        return;
    lookUp(text, true);
}

// Typed text is matched against everything, a given code against codes only. If no drug is picked,
// the method returns before it touches the form.
void TFormKc006::lookUp(const QString &text, bool leaving)
{
    QString code, name;
    if (!DrugLookupChoice::PickDrug(text,
                                    leaving ? DrugDrillDowns::DrugMatch::Everything : DrugDrillDowns::DrugMatch::Code,
                                    leaving, code, name))
        return;
    // PickDrug yields just code and name; the strength, form, maker and unit come from this second
    // query by the exact code.
    const Db::Rows drug = DrugDrillDowns::FindDrugs(code, DrugDrillDowns::DrugMatch::Code);
    if (drug.empty())
        return;
    // Must be set before OpenDistribution(), which does nothing while m_drug is empty.
    m_drug = code;
    const QSignalBlocker block(Edit_YPBM);
    Edit_YPBM->setText(code);
    Edit_MC->setText(drug[0].text(QStringLiteral("MC")));
    Edit_GG->setText(drug[0].text(QStringLiteral("GG")));
    Edit_JXMC->setText(drug[0].text(QStringLiteral("JXMC")));
    Edit_SCCJ->setText(drug[0].text(QStringLiteral("SCCJ")));
    Edit_JLDW->setText(drug[0].text(QStringLiteral("JLDW")));
    OpenDistribution();
}

void TFormKc006::OpenDistribution()
{
    // The combo can change before a drug is known; there is nothing to query then.
    if (m_drug.isEmpty())
        return;
    m_rows.load(DrugDrillDowns::StockDistribution(m_drug, ComboBox_BM->currentData().toString()));
}

void TFormKc006::btYPBMClick()
{
    // The list goes in as the chooser's arguments and comes back holding the choice, of which the
    // first entry is used as the drug code.
    QStringList list{QString(), QStringLiteral("0")};
    if (!DMForm::ChooseDrugs(list) || list.isEmpty())
        return;
    // Clears first, so that a look-up that fails below does not leave the former drug's
    // particulars under the new code.
    Edit_YPBMChange();
    const QSignalBlocker block(Edit_YPBM);
    Edit_YPBM->setText(list.front());
    lookUp(list.front(), false);
}
