/*
 * Serves several queries with one dialog whose inputs are built from a table entry picked by code.
 * The constructor creates the boxes the entry asks for and the result columns; the query button
 * checks the required inputs, clears the old rows and calls the API method that belongs to the
 * code. Most answers arrive as a JSON array, the fee details as a file, and both end up in
 * m_result. The table flags and the branches in btnQueryClick must agree, since a branch uses the
 * range without a null check.
 */
#include "YB_NationQueryForm.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "NationDateRange.h"
#include "NationReports.h"
#include "NationService.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/WindowParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One text box: key names the widget and is what text() looks up, while required makes
// btnQueryClick refuse an empty box.
struct Input {
    const char *key, *caption;
    bool required;
};

// One query: code selects the API call and the result columns, item is its key in MenuItems().
// dateRange and medType decide whether m_range and m_medType exist at all.
struct QuerySpec {
    const char *code, *item, *objectName, *caption;
    bool dateRange, medType;
    std::vector<Input> inputs;
};

const std::vector<QuerySpec> &specs()
{
    // Static, so the references handed out by specOf() stay valid for the life of the program.
    static const std::vector<QuerySpec> s = {
        {"5201", "YB_Jzxxcx", "FormYB_Jzxxcx", "就诊信息查询", true, true, {{"psn_no", "人员编号", true}, {"mdtrt_id", "就诊ID", false}}},
        {"5202", "YB_Zdxxcx", "FormYB_Zdxxcx", "诊断信息查询", false, false, {{"psn_no", "人员编号", true}, {"mdtrt_id", "就诊ID", true}}},
        {"5203", "YB_Jsxxcx", "FormYB_Jsxxcx", "结算信息查询", false, false,
         {{"psn_no", "人员编号", true}, {"mdtrt_id", "就诊ID", true}, {"setl_id", "结算ID", true}}},
        {"5204", "YB_Fymxcx", "FormYB_Fymxcx", "费用明细查询", false, false,
         {{"psn_no", "人员编号", true}, {"mdtrt_id", "就诊ID", true}, {"setl_id", "结算ID", false}}},
        {"5205", "YB_Yyxxcx", "FormYB_Yyxxcx", "人员慢特病用药记录查询", true, false, {{"psn_no", "人员编号", true}}},
        {"5206", "YB_Ljxxcx", "FormYB_Ljxxcx", "人员累计信息查询", false, false, {{"psn_no", "人员编号", true}, {"cum_ym", "累计年月", false}}},
    };
    return s;
}

// A code that is not in the table gets the first entry, so there is a valid reference to return in
// every case.
const QuerySpec &specOf(const QString &code)
{
    for (const QuerySpec &s : specs())
        if (code == QLatin1String(s.code))
            return s;
    return specs().front();
}

} // namespace

// Built once from specs(), so a new table entry shows up here by itself. Iteration follows the
// item names, not the codes: YB_Fymxcx (5204) comes before YB_Jsxxcx (5203).
const QMap<QString, QString> &TFormYB_NationQuery::MenuItems()
{
    static const QMap<QString, QString> items = [] {
        QMap<QString, QString> m;
        for (const QuerySpec &s : specs())
            m.insert(QLatin1String(s.item), QLatin1String(s.code));
        return m;
    }();
    return items;
}

TFormYB_NationQuery::TFormYB_NationQuery(const QString &code, TYB_NationService &service, QWidget *parent)
    : QDialog(parent), m_code(code), m_service(service)
{
    const QuerySpec &spec = specOf(code);
    setObjectName(QLatin1String(spec.objectName));
    setWindowTitle(QString::fromUtf8(spec.caption));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    if (spec.dateRange) {
        m_range = new NationDateRange(this);
        layout->addWidget(m_range);
    }
    auto *form = new QFormLayout;
    if (spec.medType) {
        m_medType = new QComboBox(this);
        m_medType->setObjectName(QStringLiteral("DBLookupComboBox_YLLB"));
        WindowParts::Reported([&] {
            m_medTypes = DicService::CodeList(QStringLiteral("BM_YLLB"), 2);
            // The caption is shown, but the code travels as item data; btnQueryClick sends the
            // data.
            for (int r = 0; r < m_medTypes->rowCount(); ++r)
                m_medType->addItem(m_medTypes->value(r, QStringLiteral("MC")).toString(), m_medTypes->value(r, QStringLiteral("BM")));
        });
        form->addRow(QStringLiteral("医疗类别："), m_medType);
    }
    for (const Input &in : spec.inputs) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit_") + QLatin1String(in.key));
        form->addRow(QString::fromUtf8(in.caption) + QStringLiteral("："), edit);
        m_inputs.insert(QLatin1String(in.key), edit);
        m_captions.insert(QLatin1String(in.key), QString::fromUtf8(in.caption));
    }
    layout->addLayout(form);
    QPushButton *query = WindowParts::PushButton(this, QStringLiteral("btnQuery"), QStringLiteral("查询"));
    query->setAutoDefault(false);
    layout->addWidget(query, 0, Qt::AlignLeft);
    connect(query, &QPushButton::clicked, this, &TFormYB_NationQuery::btnQueryClick);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    layout->addWidget(m_grid, 1);
    WindowParts::Reported([&] { m_result = TReportColumnService().Columns(m_code); });
    // m_result is still null if no columns were obtained; the dialog then opens with an empty grid
    // and btnQueryClick does nothing.
    if (m_result) {
        m_grid->setDataSet(m_result.get());
        m_grid->gridLayout().setReadOnly(true);
    }
    resize(960, 560);
}

void TFormYB_NationQuery::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next input rather than pressing a button.
    if (DMForm::EnterMovesOn(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// A key this query has no box for gives an empty string, which lets btnQueryClick fetch the same
// three keys for all queries.
QString TFormYB_NationQuery::text(const QString &key) const
{
    const QLineEdit *e = m_inputs.value(key);
    return e ? e->text().trimmed() : QString();
}

void TFormYB_NationQuery::btnQueryClick()
{
    if (!m_result || !m_result->isOpen())
        return;
    const QuerySpec &spec = specOf(m_code);
    const QString medType = m_medType ? m_medType->currentData().toString() : QString();
    // A true result from either check means the input is missing and stops the click. This happens
    // before the rows are cleared, so the last result stays visible while the user corrects the
    // input. For 5204 an empty setl_id passes, because that box is not required.
    if (m_medType && BLL_2::CheckSelected(medType, QStringLiteral("医疗类别")))
        return;
    for (const Input &in : spec.inputs)
        if (in.required && BLL_2::CheckFilled(text(QLatin1String(in.key)), QString::fromUtf8(in.caption)))
            return;
    m_result->clearRows();
    WindowParts::Reported([&] {
        if (!m_service.api().EnsureReady())
            return;
        TYB_NationApi &api = m_service.api();
        const QString psn = text(QStringLiteral("psn_no")), mdtrt = text(QStringLiteral("mdtrt_id")),
                      setl = text(QStringLiteral("setl_id"));
        std::optional<QJsonArray> rows;
        if (m_code == QStringLiteral("5201"))
            rows = api.VisitQuery(psn, m_range->from(), m_range->to(), medType, mdtrt);
        else if (m_code == QStringLiteral("5202"))
            rows = api.DiagnosisQuery(psn, mdtrt);
        else if (m_code == QStringLiteral("5203"))
            rows = api.SettlementQuery(psn, mdtrt, setl);
        else if (m_code == QStringLiteral("5205"))
            rows = api.ChronicDrugRecords(psn, m_range->from(), m_range->to());
        else if (m_code == QStringLiteral("5206"))
            rows = api.Accumulation(psn, text(QStringLiteral("cum_ym")));
        else if (const auto path = api.FeeDetailQuery(psn, mdtrt, setl); path && !path->isEmpty())
            NationReports::LoadTabFile(*path, *m_result);
        if (rows)
            NationReports::FillFromArray(*m_result, *rows);
    });
}
