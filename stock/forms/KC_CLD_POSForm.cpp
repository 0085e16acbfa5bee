/*
 * Runs a modal split bill for one sale line: the constructor builds the widgets, starts the bill
 * in m_model and enters the sale line's drug, after which the user can correct drug, batch or
 * quantity, save, and audit. The edit boxes are not bound to the data. typed() writes a finished
 * edit into the header, and refresh() copies the header back into the boxes when the model reports
 * a change. The grid shows the bill's lines through m_lineData. Only a successful audit fills
 * m_result and accepts the dialog.
 */
#include "forms/KC_CLD_POSForm.h"

#include "BillGridDataSet.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "StockBills.h"
#include "forms/DataGrid.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DrugPickLists.h"
#include "forms/YPSplitForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

struct Column {
    const char *field, *title;
    int width;
    // Decides both the read-only flag and the title colour: DJ, JE and HWBH are writable under
    // blue titles, the rest are locked.
    bool editable;
};
const Column kColumns[] = {{"NB", "序号", 36, false},       {"YPBM", "药品编码", 90, false}, {"YPMC", "药品名称", 150, false},
                           {"YPGG", "规格", 90, false},     {"SCPH", "生产批号", 80, false}, {"YXQZ", "有效期至", 80, false},
                           {"JLDW", "单位", 40, false},     {"SL", "数量", 70, false},       {"DJ", "单价", 60, true},
                           {"JE", "金额", 70, true},        {"HWBH", "货位编号", 70, true}};
} // namespace

TFormKC_CLD_POS::TFormKC_CLD_POS(QWidget *owner, const RowSet &saleHeader, const RowSet &saleLines)
    : QDialog(owner), m_model(SplitBill::PointOfSaleKind())
{
    setObjectName(S("TFormKC_CLD_POS"));
    setWindowTitle(S("拆零单"));
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    top->addLayout(grid);
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(S(name));
        return b;
    };
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(S(name));
        return e;
    };
    DBEdit_BM = edit("DBEdit_BM");
    btTS = button("btTS", S("..."));
    lbDrug = new QLabel(this);
    DBEdit_PH = edit("DBEdit_PH");
    btPH = button("btPH", S("..."));
    lbBatch = new QLabel(this);
    DBEdit_SL = edit("DBEdit_SL");
    lbAmount = new QLabel(this);
    // Without a focus policy a click leaves the focus in the edit box, and Tab goes from box to
    // box past these buttons.
    for (QPushButton *b : {btTS, btPH}) {
        b->setMaximumWidth(32);
        b->setFocusPolicy(Qt::NoFocus);
    }
    grid->addWidget(new QLabel(S("拆零药品："), this), 0, 0);
    grid->addWidget(DBEdit_BM, 0, 1);
    grid->addWidget(btTS, 0, 2);
    grid->addWidget(lbDrug, 0, 3);
    grid->addWidget(new QLabel(S("生产批号："), this), 1, 0);
    grid->addWidget(DBEdit_PH, 1, 1);
    grid->addWidget(btPH, 1, 2);
    grid->addWidget(lbBatch, 1, 3);
    grid->addWidget(new QLabel(S("拆零数量："), this), 2, 0);
    grid->addWidget(DBEdit_SL, 2, 1);
    grid->addWidget(lbAmount, 2, 3);
    grid->setColumnStretch(3, 1);

    // Wraps the model's own lines. The member is declared after m_model, so it is destroyed first
    // and never outlives the rows it refers to.
    m_lineData = std::make_unique<BillGridDataSet>(m_model.lines());
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(m_lineData.get());
    GridLayout &layout = DBGridEh1->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const Column &c : kColumns) {
        GridColumn &column = layout.column(layout.addColumn(S(c.field), S(c.title), c.width));
        column.readOnly = !c.editable;
        column.titleColour = c.editable ? TitleColour::Blue : TitleColour::WindowText;
    }
    layout.endUpdate();
    top->addWidget(DBGridEh1, 1);

    auto *buttons = new QHBoxLayout;
    tbCL = button("tbCL", S("定义[&C]"));
    tbSave = button("tbSave", S("保存[&S]"));
    btOK = button("btOK", S("审核[&O]"));
    btExit = button("btExit", S("退出[&E]"));
    buttons->addWidget(tbCL);
    buttons->addStretch();
    for (QPushButton *b : {tbSave, btOK, btExit})
        buttons->addWidget(b);
    top->addLayout(buttons);
    resize(820, 460);

    connect(btTS, &QPushButton::clicked, this, &TFormKC_CLD_POS::btTSClick);
    connect(btPH, &QPushButton::clicked, this, &TFormKC_CLD_POS::btPHClick);
    connect(tbSave, &QPushButton::clicked, this, &TFormKC_CLD_POS::tbSaveClick);
    connect(btOK, &QPushButton::clicked, this, &TFormKC_CLD_POS::btOKClick);
    connect(tbCL, &QPushButton::clicked, this, &TFormKC_CLD_POS::tbCLClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBEdit_BM, &QLineEdit::editingFinished, this, [this] { typed(DBEdit_BM, S("YPBM")); });
    connect(DBEdit_PH, &QLineEdit::editingFinished, this, [this] { typed(DBEdit_PH, S("SCPH")); });
    connect(DBEdit_SL, &QLineEdit::editingFinished, this, [this] { typed(DBEdit_SL, S("SL")); });
    // Connected before the bill is started below, so values that the bill's rules put into the
    // header reach the boxes as well as typed ones.
    connect(&m_model.header(), &QAbstractItemModel::dataChanged, this, &TFormKC_CLD_POS::refresh);
    connect(&m_model, &BillModel::stateChanged, this, &TFormKC_CLD_POS::refresh);

    try {
        DMForm::OpenHotKeys(S("CLD_POS"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the dialog still works through its buttons.
    }
    // Without a current sale line the source stays empty, and the dialog opens for the user to
    // enter a drug.
    const int row = saleLines.currentRow();
    const QString source = row >= 0 ? saleLines.value(row, S("YPBM")).toString().trimmed() : QString();
    // The bill has to be started before a source drug can be entered into it. An error from either
    // step is shown and the dialog still opens; if no header row came about, refresh() disables
    // the entry controls.
    try {
        SplitBill::StartAtSale(m_model, saleHeader.value(0, S("BMBM")).toString());
        if (!source.isEmpty())
            SplitBill::EnterSource(m_model, source, true);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // Called directly as well, because a failed start may have sent no signal. The focus then goes
    // to the audit button if the sale gave a drug, otherwise to the drug box.
    refresh();
    (source.isEmpty() ? static_cast<QWidget *>(DBEdit_BM) : btOK)->setFocus();
}

TFormKC_CLD_POS::~TFormKC_CLD_POS() = default;

// Writes a box into the header only if the user changed it. setText() clears the modified flag, so
// leaving a box that refresh() filled edits nothing.
void TFormKC_CLD_POS::typed(QLineEdit *box, const QString &field)
{
    if (m_refreshing || !box->isModified() || !m_model.isOpen() || m_model.isAudited())
        return;
    // Cleared before the edit, since editingFinished comes on Enter and again when the focus
    // leaves, for instance to an error message; the second call then returns at once.
    box->setModified(false);
    try {
        m_model.header().edit(0, field, box->text());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // Needed after an error too: the box goes back to what the header holds instead of keeping
    // refused text.
    refresh();
}

void TFormKC_CLD_POS::refresh()
{
    // Holds typed() off while the boxes change. Disabling a box that has the focus takes the focus
    // away, which can fire editingFinished in the middle of this method.
    m_refreshing = true;
    const BillRowSet &h = m_model.header();
    const bool open = h.rowCount() > 0;
    const auto value = [&](const char *field) { return open ? h.value(0, S(field)).toString() : QString(); };
    DBEdit_BM->setText(value("YPBM"));
    DBEdit_PH->setText(value("SCPH"));
    // Shown with the configured number of decimals: with 2 of them, a quantity of 3 reads 3.00.
    DBEdit_SL->setText(open ? QString::number(h.value(0, S("SL")).toDouble(), 'f', FormDM->GlobalSettings.QuantityDecimals) : QString());
    lbDrug->setText(value("YPMC") + S("  ") + value("YPGG") + S("  ") + value("JLDW"));
    const QDateTime expires = open ? Db::toDateTime(h.value(0, S("YXQZ"))) : QDateTime();
    lbBatch->setText(value("CKMC") + (expires.isValid() ? S("  有效期至：") + expires.toString(S("yyyy-MM-dd")) : QString()));
    lbAmount->setText(S("拆零金额：") + QString::number(open ? h.value(0, S("JE")).toDouble() : 0, 'f', 2));
    const bool editable = open && !m_model.isAudited();
    // The batch can be entered only on an editable bill whose CB is "A". Otherwise its box stays
    // legible but read-only and outside the Tab order.
    const bool batch = editable && value("CB") == QLatin1String("A");
    // tbCL and btExit are left out on purpose of this list: they stay usable on an audited bill.
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit_BM, DBEdit_SL, btTS, tbSave, btOK})
        w->setEnabled(editable);
    DBEdit_PH->setReadOnly(!batch);
    DBEdit_PH->setFocusPolicy(batch ? Qt::StrongFocus : Qt::NoFocus);
    btPH->setEnabled(batch);
    m_refreshing = false;
}

void TFormKC_CLD_POS::btTSClick()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    TChoiceYP_KC rec;
    rec.DeptCode = m_model.header().text(S("BMBM"));
    rec.PriceColumn = S("CBJJ");
    rec.BillKind = S("CLD");
    rec.SingleSelect = S("1");
    QStringList codes;
    if (!DMForm::ChooseDrugsWithStock(rec, codes))
        return;
    // Takes the first code that is not blank and ignores the rest: from "", "1001", "1002" it
    // enters 1001. A refused drug sends the focus back to its box.
    for (const QString &code : codes)
        if (!code.trimmed().isEmpty()) {
            if (!SplitBill::EnterSource(m_model, code, true))
                DBEdit_BM->setFocus();
            break;
        }
    refresh();
}

void TFormKC_CLD_POS::btPHClick()
{
    BillRowSet &h = m_model.header();
    if (!m_model.isOpen() || m_model.isAudited() || h.text(S("CB")) != QLatin1String("A"))
        return;
    // A true result means the drug code is missing; batches are listed per drug, so the user is
    // sent to that box first.
    if (BLL_2::CheckFilled(h.text(S("YPBM")).trimmed(), S("药品编码"))) {
        DBEdit_BM->setFocus();
        return;
    }
    TChoiceSCPH rec;
    // The list is limited to the bill's department and drug and gets the bill's date, not today's.
    // Number and cost price of the chosen batch are entered together.
    if (DMForm::ChooseBatch(rec, h.text(S("BMBM")), h.text(S("YPBM")), S("CLD"), Db::toDateTime(h.value(0, S("RQ"))).date(), true))
        SplitBill::EnterBatch(m_model, rec.SCPH, rec.CBJJ);
    refresh();
}

// Saving keeps the dialog open and leaves m_result unfilled; that takes the audit.
void TFormKC_CLD_POS::tbSaveClick()
{
    if (m_model.isOpen() && !m_model.isAudited())
        m_model.save();
}

void TFormKC_CLD_POS::btOKClick()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    // The setting is shared by the whole program, so its value is kept and put back before the
    // result of the audit is looked at.
    const bool prompt = FormDM->AuditSuccessPrompt;
    // The seller always learns that the split went through.
    FormDM->AuditSuccessPrompt = true;
    const bool done = m_model.audit();
    FormDM->AuditSuccessPrompt = prompt;
    if (!done)
        return;
    // Read before accept(), because the caller looks at result() once the dialog has ended.
    m_result = SplitBill::ResultOf(m_model);
    accept();
}

// Needs only a drug code, so it also works on an audited bill.
void TFormKC_CLD_POS::tbCLClick()
{
    const QString drug = m_model.isOpen() ? m_model.header().text(S("YPBM")).trimmed() : QString();
    if (BLL_2::CheckFilled(drug, S("拆零药品")))
        return;
    TFormYPSplit dialog(drug, this);
    dialog.exec();
}

void TFormKC_CLD_POS::keyPressEvent(QKeyEvent *event)
{
    const bool editable = m_model.isOpen() && !m_model.isAudited();
    switch (DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys)) {
    case 201: if (editable) DBEdit_BM->setFocus(); break;
    case 202: if (editable) DBEdit_PH->setFocus(); break;
    case 203: if (editable) DBEdit_SL->setFocus(); break;
    // Moving the focus first makes the box being left fire editingFinished, so its typed text is
    // in the header before the pick-list opens.
    case 402: if (editable) { DBEdit_BM->setFocus(); btTSClick(); } break;
    case 403: if (editable) { DBEdit_PH->setFocus(); btPHClick(); } break;
    case 404:
        if (m_model.isOpen())
            DMForm::ShowDrugPicture(m_model.header().text(S("YPBM")).trimmed(), m_model.header().text(S("BMBM")));
        break;
    // Needs no test here, as btOKClick() checks the state of the bill itself.
    case 501: btOKClick(); break;
    // Keys without a command, such as Esc, keep their usual dialog meaning. A known command that
    // is not allowed at the moment is swallowed instead.
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}
