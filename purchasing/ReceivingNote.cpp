#include "ReceivingNote.h"
#include "BillDepartment.h"
#include "PurchaseBill.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "GspGates.h"
#include "NumberEntry.h"
#include "NumberFormat.h"
#include "PrintFormats.h"
#include "ReportPrintFormats.h"
#include "Rounding.h"
#include "UpstreamService.h"
#include "ApiService.h"
#include "HttpClient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <cmath>

namespace {

const QString kCaption = BLL_2::kCheckCaption; // "提示："

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString colText(const Db::Row &row, const char *name) { return col(row, name).toString().trimmed(); }
double colNumber(const Db::Row &row, const char *name) { return col(row, name).toDouble(); }
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString().trimmed(); }

QString priceColumn()
{
    const QString c = FormDM->GlobalSettings.JJ_GZFS.trimmed().toUpper();
    static const QStringList allowed{S("YJ"), S("YJ_HS"), S("DJ"), S("DJ_HS")};
    return allowed.contains(c) ? c : S("DJ");
}

// A date column's value, null for an empty or unreadable one.
QVariant dateOrNull(const QVariant &v)
{
    if (v.isNull())
        return {};
    QDateTime d = Db::toDateTime(v);
    if (!d.isValid())
        d = BLL_2::ParseDateTimeText(v.toString());
    return d.isValid() ? QVariant(d) : QVariant();
}

struct NumericField {
    const char *name;
    const char *label;
    int decimals; ///< -1: quantity decimals, -2: price decimals
};
const NumericField kNumericLineFields[] = {
    {"SL", "数量", -1},     {"JS", "整件数", -1},    {"SS", "散装数", -1},  {"YJ", "原价", -2},
    {"YJ_HS", "含税原价", -2}, {"ZK", "折扣(%)", 2}, {"DJ", "单价", -2},    {"DJ_HS", "含税单价", -2},
    {"JE", "金额", 2},      {"RT", "税率(%)", 2},    {"SE", "税额", 2},     {"HJ", "价税合计", 2},
    {"QYWD", "起运温度", 2}, {"DHWD", "到货温度", 2}, {"PFJ", "批发价", -2}, {"LSJ", "零售价", -2},
    {"HYJ", "会员价", -2},  {"HGSL", "验收合格数量", -1}, {"CY_SL", "抽样数量", -1}, {"CY_HG", "抽样合格数量", -1}};

// Whole packs and loose units of SL, stored as they are (no chain runs).
void splitQuantity(RowSet &lines, int row)
{
    const double quantity = lines.value(row, S("SL")).toDouble();
    const double pack = lines.value(row, S("MJSL")).toDouble();
    const double whole = pack > 0 ? std::trunc(quantity / pack) : 0;
    lines.setValue(row, S("JS"), whole);
    lines.setValue(row, S("SS"), pack > 0 ? quantity - pack * whole : quantity);
}

QByteArray templateFile(const QString &kind)
{
    QFile file(S(":/purchasing/templates/") + kind + S(".xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// ---- the kind -----------------------------------------------------------------------------

BillKind ReceivingNote::MakeKind(const QString &code, const QString &caption)
{
    BillKind k;
    k.code = code;
    k.caption = caption;
    k.hasSettlement = false;
    k.hasTraceCodes = false;
    k.priceSide = PriceChain::Side::Purchase;
    // An audited note still takes its remark.
    k.auditedEditable = {S("BZ")};
    k.headerDefaults = [](BillModel &m) {
        if (ReceivingNote *n = of(m))
            n->opened();
    };
    k.afterOpen = k.headerDefaults;
    k.lineDefaults = [](BillModel &m, int row) {
        if (ReceivingNote *n = of(m))
            n->lineDefaults(row);
    };
    ForwardEditHooks<ReceivingNote>(k, {&ReceivingNote::headerText, &ReceivingNote::headerChanged, &ReceivingNote::lineText,
                                        &ReceivingNote::lineChanged, &ReceivingNote::recalcTotals});
    k.checkSave = [](BillModel &m) {
        ReceivingNote *n = of(m);
        return n && n->saveRefused();
    };
    return k;
}

BillKind ReceivingNote::Kind()
{
    BillKind k = MakeKind(S("SHD"), QStringLiteral("采购收货单"));
    k.sourceReferences = {{S("ID_DHD"), S("DHD_ZB")}};
    return k;
}

ReceivingNote *ReceivingNote::of(BillModel &model)
{
    return model.findChild<ReceivingNote *>(QString(), Qt::FindDirectChildrenOnly);
}

ReceivingNote::ReceivingNote(BillModel &model, Services services) : QObject(&model), m_model(model), m_services(std::move(services))
{
    connect(&m_model, &BillModel::numberTextChanged, this, [this] {
        // Another number re-arms the GSP rule; a new note saved under its number keeps it.
        if (!m_model.isOpen()) {
            m_fromSource = false;
            numberChanged();
        }
    });
}

void ReceivingNote::focus(const QString &field)
{
    if (m_services.focusField)
        m_services.focusField(field);
}

QString ReceivingNote::gspRefusal() const
{
    return QStringLiteral("根据GSP要求，必须先采购才能收货！\r正确的操作方法是：点击[参考]，选择相应的[采购订货单]。");
}

// ---- header -------------------------------------------------------------------------------

void ReceivingNote::opened()
{
    BillRowSet &h = m_model.header();
    m_fromSource = false;
    m_supplierScope.clear();
    numberChanged();
    departmentChanged();
    if (m_model.isNew()) {
        if (FormDM->WorkDate.isValid())
            h.setValue(0, S("RQ"), QDateTime(FormDM->WorkDate, QTime()));
        if (h.hasColumn(S("SHTX_JL"))) {
            h.setValue(0, S("SHTX_JL"), QStringLiteral("相符"));
            h.setValue(0, S("YSGJ_JL"), QStringLiteral("合格"));
            h.setValue(0, S("DHYP_JL"), QStringLiteral("合格"));
        }
        headerOpened();
        applySupplier(FormDM->GlobalSettings.DEFAULT_GHS, false);
        return;
    }
    try {
        m_supplierScope = colText(m_model.connection().first(S("select JYFW from BM_WLDW where BM=?"), {h.text(S("DWBM"))}), "JYFW");
    } catch (const Db::Error &) {
        // The scope only narrows line entry; without it every drug passes this check.
    }
    if (m_model.lines().rowCount() > 0)
        recalcTotals();
}

bool ReceivingNote::applySupplier(const QString &rawText, bool typed)
{
    BillRowSet &h = m_model.header();
    const QString value = rawText.trimmed();
    if (h.rowCount() == 0 || value.isEmpty())
        return false;
    Db::Connection &db = m_model.connection();
    const Db::Dialect &d = db.dialect();
    const QDate billDate = Db::toDateTime(h.value(0, S("RQ"))).date();
    Db::Rows found;
    try {
        QString sql = S("select * from BM_WLDW where (BM=?");
        Db::Params params{value};
        if (typed) {
            const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
            sql += S(" or ") + d.likeCaseless(S("JP")) + S(" or ") + d.likeCaseless(S("DH")) + S(" or ") + d.likeCaseless(S("SJ"));
            params << pattern << pattern << pattern;
        }
        sql += S(") and QY_FLAG=? order by BM");
        params << S("T");
        found = db.select(sql, params);
        if (found.empty() && !typed) {
            found = db.select(d.limit(S("select * from BM_WLDW where DWLX=1 order by BM"), 1));
            if (found.empty()) {
                try {
                    db.exec(S("insert into BM_WLDW(BM,MC,JP,DWLX,QY_FLAG) values(?,?,?,?,?)"),
                            {S("10001"), QStringLiteral("我的供货商"), S("WDGHS"), 1, S("T")});
                } catch (const Db::Error &) {
                    return false;
                }
                found = db.select(S("select * from BM_WLDW where BM=?"), {S("10001")});
                if (found.empty())
                    return false;
            }
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (found.empty()) {
        prompter().warn(QStringLiteral("无符合条件的供货商！"), kCaption);
        focus(S("DWBM"));
        // No partner: unless the gate refuses the empty code, the supplier is cleared.
        if (DMForm::SupplierBlocked(QString(), 1, billDate))
            return false;
        h.setValue(0, S("DWBM"), QVariant());
        h.setValue(0, S("DWMC"), QVariant());
        m_supplierScope.clear();
        if (h.text(S("BMBM")) != FormDM->SessionOperator.Department) {
            h.setValue(0, S("BMBM"), FormDM->SessionOperator.Department);
            departmentChanged();
        }
        h.setValue(0, S("JBRBM"), FormDM->SessionOperator.Code);
        h.setValue(0, S("JBRMC"), DMForm::EmployeeName(FormDM->SessionOperator.Code).trimmed());
        return false;
    }
    size_t chosen = 0;
    if (found.size() > 1) {
        bool cancelled = true;
        const int index = m_services.choosePartnerMatch ? m_services.choosePartnerMatch(found, cancelled) : 0;
        if (index >= 0 && size_t(index) < found.size())
            chosen = size_t(index);
        if (cancelled && typed)
            focus(S("DWBM"));
    }
    const Db::Row &partner = found[chosen];
    const QString code = partner.text(S("BM"));
    if (DMForm::SupplierBlocked(code, 1, billDate))
        return false;
    m_supplierScope = colText(partner, "JYFW");
    h.setValue(0, S("DWBM"), code);
    h.setValue(0, S("DWMC"), partner.text(S("MC")));
    QString department = colText(partner, "LLBM");
    if (department.isEmpty())
        department = FormDM->SessionOperator.Department;
    if (department != h.text(S("BMBM"))) {
        h.setValue(0, S("BMBM"), department);
        departmentChanged();
    }
    QString handler = colText(partner, "LLR");
    if (handler.isEmpty())
        handler = FormDM->SessionOperator.Code;
    h.setValue(0, S("JBRBM"), handler);
    h.setValue(0, S("JBRMC"), DMForm::EmployeeName(handler).trimmed());
    return true;
}

void ReceivingNote::departmentChanged()
{
    const BillDepartment d = ReadBillDepartment(m_model, true);
    m_stockDepartment = d.stockCode;
    m_departmentScope = d.scope;
}

bool ReceivingNote::headerText(const QString &field, QVariant &value)
{
    if (field == QLatin1String("DWBM")) {
        applySupplier(value.toString(), true);
        return false; // the look-up filled the header itself
    }
    // Departure and arrival times are typed as text.
    if ((field == QLatin1String("QYSJ") || field == QLatin1String("DHSJ")) && value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            value = QVariant();
            return true;
        }
        if (!BLL_2::IsValidDate(text, field == QLatin1String("QYSJ") ? QStringLiteral("起运时间") : QStringLiteral("到货时间")))
            return false;
        value = BLL_2::ParseDateTimeText(text);
    }
    return true;
}

void ReceivingNote::headerChanged(const QString &field)
{
    BillRowSet &h = m_model.header();
    if (field == QLatin1String("BMBM")) {
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
        departmentChanged();
    } else if (field == QLatin1String("JBRBM")) {
        if (!h.text(S("JBRBM")).isEmpty())
            h.setValue(0, S("JBRMC"), DMForm::EmployeeName(h.text(S("JBRBM"))).trimmed());
    }
}

// ---- line entry ---------------------------------------------------------------------------

bool ReceivingNote::drugAdmitted(const Db::Row &drug)
{
    return PurchaseBill::DrugAdmitted(drug, m_departmentScope, m_supplierScope);
}

int ReceivingNote::lineForEntry(Entry mode)
{
    BillRowSet &lines = m_model.lines();
    int row = lines.currentRow();
    if (row < 0)
        return m_model.appendLine();
    if ((mode == Entry::BarcodeText || mode == Entry::BarcodeDrug || mode == Entry::TraceCode) && !cell(lines, row, "YPBM").isEmpty())
        row = m_model.appendLine();
    return row;
}

int ReceivingNote::lineForCopy()
{
    BillRowSet &lines = m_model.lines();
    int row = lines.currentRow();
    if (row < 0 || !cell(lines, row, "YPBM").isEmpty())
        row = m_model.appendLine();
    if (row >= 0)
        lines.setCurrentRow(row);
    return row;
}

void ReceivingNote::fillDrugColumns(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    lines.setValue(row, S("YPBM"), drug.text(S("BM")));
    lines.setValue(row, S("YPTM"), col(drug, "TM"));
    lines.setValue(row, S("YPMC"), col(drug, "MC"));
    lines.setValue(row, S("YPGG"), col(drug, "GG"));
    for (const char *c : {"JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "MJSL", "PFJ", "LSJ", "HYJ"})
        lines.setValue(row, S(c), col(drug, c));
    lines.setValue(row, S("CB"), col(drug, "CB_FLAG"));
    for (const char *c : {"SCPH", "SCRQ", "YXQZ", "YJ", "YJ_HS"})
        lines.setValue(row, S(c), QVariant());
    lines.setValue(row, S("SL"), 1);
    lines.setValue(row, S("SS"), 1);
    lines.setValue(row, S("JS"), 0);
    lines.setValue(row, S("ZK"), 100);
    const double rate = colNumber(drug, "RT");
    const double fallback = FormDM->GlobalSettings.RT;
    lines.setValue(row, S("RT"), rate == 0 && fallback > 0 ? fallback : rate);
}

void ReceivingNote::writePurchasePrice(int row, const Db::Row &drug)
{
    m_model.lines().setCurrentRow(row);
    const double tracking = colNumber(drug, "GZJ");
    m_model.priceChain()->set(priceColumn(), tracking != 0 ? tracking : colNumber(drug, "JJ"));
}

bool ReceivingNote::enterDrug(const QString &rawCode, Entry mode)
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited() || !lines.isOpen())
        return false;
    const bool typed = mode == Entry::Typed;
    const auto refuse = [this, typed] {
        if (typed && m_services.focusBack)
            m_services.focusBack();
        return false;
    };
    if (FormDM->GlobalSettings.GspCheck && !m_fromSource) {
        prompter().warn(gspRefusal(), kCaption);
        return false;
    }
    if (BLL_2::CheckFilled(m_model.header().text(S("DWBM")), QStringLiteral("供货商"))) {
        focus(S("DWBM"));
        return false;
    }
    const QString code = rawCode.trimmed();
    Db::Connection &db = m_model.connection();
    // The barcode box's texts are looked up as typed text is.
    const Entry lookup = mode == Entry::BarcodeText || mode == Entry::BarcodeDrug ? Entry::Typed : mode;
    const SqlCondition entry = DMForm::DrugEntryCondition(db.dialect(), lookup, code);
    Db::Rows drugs;
    try {
        Db::Params params = entry.params;
        drugs = db.select(S("select * from BM_YP where ") + entry.text + S(" and QY_FLAG=? order by LB,BM"), params << S("T"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (drugs.empty()) {
        if (!prompter().askYesNo(QStringLiteral("无符合条件的药品,您打算现在添加吗?"), kCaption))
            return refuse();
        const QStringList added = m_services.chooseDrugs ? m_services.chooseDrugs(true) : QStringList();
        if (added.isEmpty() || added.first().trimmed().isEmpty())
            return refuse();
        return enterDrug(added.first(), Entry::PickList);
    }
    size_t chosen = 0;
    if (drugs.size() > 1) {
        const int index = m_services.chooseDrugMatch ? m_services.chooseDrugMatch(drugs) : -1;
        if (index < 0 || size_t(index) >= drugs.size())
            return refuse();
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    if (!drugAdmitted(drug))
        return refuse();
    const int row = lineForEntry(mode);
    if (row < 0)
        return false;
    lines.setCurrentRow(row);
    m_suspended = true;
    fillDrugColumns(row, drug);
    lineEntered(row);
    quantityChanged(row);
    m_suspended = false;
    writePurchasePrice(row, drug);
    m_model.recalcTotals();
    return true;
}

void ReceivingNote::pickDrugs()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    if (BLL_2::CheckFilled(m_model.header().text(S("DWBM")), QStringLiteral("供货商"))) {
        focus(S("DWBM"));
        return;
    }
    const QStringList codes = m_services.chooseDrugs ? m_services.chooseDrugs(false) : QStringList();
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0) {
            const int row = m_model.appendLine();
            if (row < 0)
                return;
            m_model.lines().setCurrentRow(row);
        }
        if (!enterDrug(codes[i], Entry::PickList))
            return;
    }
}

bool ReceivingNote::enterTraceCode(const QString &code)
{
    if (!enterDrug(code, Entry::TraceCode))
        return false;
    QString batch, made, expires;
    const bool found = m_services.traceCodeBatch ? m_services.traceCodeBatch(code, batch, made, expires)
                                                 : ApiService::GetTraceCodeBatch(code, S("PurchaseWareHouseIn"), batch, made, expires);
    if (found) {
        BillRowSet &lines = m_model.lines();
        const int row = lines.currentRow();
        lines.setValue(row, S("SCPH"), batch);
        lines.setValue(row, S("SCRQ"), dateOrNull(made));
        lines.setValue(row, S("YXQZ"), dateOrNull(expires));
    }
    return true;
}

void ReceivingNote::deleteCurrentLine()
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited() || lines.currentRow() < 0)
        return;
    m_model.removeLine(lines.currentRow());
    m_model.recalcTotals();
}

bool ReceivingNote::lineText(int row, const QString &field, QVariant &value)
{
    BillRowSet &lines = m_model.lines();
    lines.setCurrentRow(row);
    if (field == QLatin1String("YPBM")) {
        const QString text = value.toString().trimmed();
        if (!text.isEmpty()) {
            if (DMForm::IsTraceCode(text))
                enterTraceCode(text);
            else
                enterDrug(text, Entry::Typed);
        }
        return false; // the entry filled the line itself
    }
    // A batch only for batch-costed drugs, an expiry date only for drugs with a shelf life.
    if (field == QLatin1String("SCPH"))
        return cell(lines, row, "CB") == QLatin1String("A");
    if (field == QLatin1String("YXQZ"))
        return lines.value(row, S("YXQX")).toInt() > 0;
    for (const NumericField &f : kNumericLineFields) {
        if (field != QLatin1String(f.name))
            continue;
        const TGlobalSettings &g = FormDM->GlobalSettings;
        const int decimals = f.decimals == -1 ? g.QuantityDecimals : f.decimals == -2 ? (g.PriceDecimals > 0 ? g.PriceDecimals : 4) : f.decimals;
        if (!PurchaseBill::AcceptNumber(lines, field, QString::fromUtf8(f.label), decimals, value))
            return false;
        // Whole packs mean something only for drugs with a pack size.
        return field != QLatin1String("JS") || lines.value(row, S("MJSL")).toDouble() > 0;
    }
    return true;
}

void ReceivingNote::lineChanged(int row, const QString &field)
{
    if (m_suspended)
        return;
    if (field == QLatin1String("SL") || field == QLatin1String("JS") || field == QLatin1String("SS"))
        quantityChanged(row);
}

void ReceivingNote::recalcTotals()
{
    BillRowSet &h = m_model.header();
    const BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0 || m_model.isAudited() || m_suspended)
        return;
    static const char *const summed[6] = {"SL", "JS", "SS", "JE", "SE", "HJ"};
    static const char *const totals[6] = {"ZSL", "ZJS", "ZSS", "ZJE", "ZSE", "ZHJ"};
    static const char *const captions[6] = {"总数量", "总件数", "总散数", "总金额", "总税额", "总合计"};
    double sums[6] = {};
    for (int row = 0; row < lines.rowCount(); ++row)
        for (int i = 0; i < 6; ++i)
            sums[i] += lines.value(row, S(summed[i])).toDouble();
    for (int i = 0; i < 6; ++i)
        h.setValue(0, S(totals[i]), DMForm::RoundMoney(QString::fromUtf8(captions[i]), sums[i]));
}

QHash<QString, QString> ReceivingNote::FooterTexts(const RowSet &lines)
{
    QHash<QString, QString> texts;
    texts.insert(S("YPBM"), QStringLiteral("合  计"));
    for (const char *f : {"SL", "JE", "SE", "HJ", "JS", "SS"}) {
        double sum = 0;
        for (int row = 0; row < lines.rowCount(); ++row)
            sum += lines.value(row, S(f)).toDouble();
        const bool quantity = QLatin1String(f) == QLatin1String("SL");
        texts.insert(S(f), DMForm::FormatNumber(quantity ? 12 : 0, quantity ? FormDM->GlobalSettings.QuantityDecimals : 2, true, sum));
    }
    return texts;
}

// ---- take-overs ---------------------------------------------------------------------------

void ReceivingNote::orderLineTaken(int row, const Db::Row &orderLine, const Db::Row &)
{
    BillRowSet &lines = m_model.lines();
    lines.setValue(row, S("SL"), col(orderLine, "WDSL"));
    splitQuantity(lines, row);
}

bool ReceivingNote::takeOverOrder()
{
    BillRowSet &h = m_model.header();
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    const QString number = m_services.chooseSourceBill
                               ? m_services.chooseSourceBill(S("DHD_ZB"), QStringLiteral("采购订货单"), 4).trimmed()
                               : QString();
    if (number.isEmpty())
        return false;
    Db::Connection &db = m_model.connection();
    Db::Row order;
    Db::Rows source;
    try {
        order = db.first(S("select * from DHD_ZB where ID=?"), {number});
        source = db.select(S("select * from DHD_MX where ID=? order by NB"), {number});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    m_fromSource = true;
    h.setValue(0, S("DWBM"), col(order, "DWBM"));
    h.setValue(0, S("DWMC"), col(order, "DWMC"));
    h.setValue(0, S("ID_DHD"), number);
    h.setValue(0, S("LY_DHD"), number);
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    for (const Db::Row &s : source) {
        const int row = lineForCopy();
        if (row < 0)
            break;
        m_suspended = true;
        for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "MJSL", "RT", "YJ",
                              "YJ_HS", "ZK", "DJ", "DJ_HS", "CB", "PFJ", "LSJ", "HYJ"})
            lines.setValue(row, S(c), col(s, c));
        orderLineTaken(row, s, order);
        chain->RecalcPurchaseLine(S("SL"));
        quantityChanged(row);
        m_suspended = false;
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_model.recalcTotals();
    return true;
}

bool ReceivingNote::takeOverUpstreamBill()
{
    BillRowSet &h = m_model.header();
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    const QString number = m_services.chooseUpstreamBill ? m_services.chooseUpstreamBill(m_stockDepartment).trimmed() : QString();
    if (number.isEmpty())
        return false;
    QString reply;
    try {
        reply = BLL_3::GetOutboundBillLines(number);
    } catch (const BLL_2::HttpError &e) {
        prompter().error(e.message());
        return false;
    }
    if (reply.trimmed().isEmpty())
        return false;
    const QJsonArray elements = QJsonDocument::fromJson(reply.toUtf8()).array();
    Db::Connection &db = m_model.connection();
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    for (const QJsonValue &v : elements) {
        const QJsonObject e = v.toObject();
        Db::Row drug;
        try {
            drug = db.first(S("select * from BM_YP where SKBM=?"), {e.value(S("spid")).toVariant().toString()});
        } catch (const Db::Error &err) {
            prompter().error(err.message());
            return false;
        }
        if (drug.count() == 0)
            continue; // the supplier's product is not one of ours
        const int row = lineForCopy();
        if (row < 0)
            break;
        m_suspended = true;
        const QVariant rate = lines.value(row, S("RT"));
        fillDrugColumns(row, drug);
        lines.setValue(row, S("RT"), rate); // this path sets no tax rate
        if (colText(drug, "CB_FLAG") == QLatin1String("A"))
            lines.setValue(row, S("SCPH"), e.value(S("pihao")).toVariant().toString());
        if (colNumber(drug, "YXQX") > 0) {
            lines.setValue(row, S("SCRQ"), dateOrNull(e.value(S("baozhiqi")).toVariant()));
            lines.setValue(row, S("YXQZ"), dateOrNull(e.value(S("sxrq")).toVariant()));
        }
        lines.setValue(row, S("SL"), e.value(S("shl")).toVariant().toDouble());
        lines.setValue(row, S("ZK"), 100);
        lines.setValue(row, priceColumn(), e.value(S("dj")).toVariant().toDouble());
        splitQuantity(lines, row);
        chain->CalcLinePrice(S("JJ"), 0, 0, 0);
        lineEntered(row);
        quantityChanged(row);
        m_suspended = false;
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_model.recalcTotals();
    return true;
}

bool ReceivingNote::takeOverSupervisionCodes()
{
    BillRowSet &h = m_model.header();
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    Db::Connection &db = m_model.connection();
    QString enterprise;
    try {
        enterprise = colText(db.first(S("select DWBH from BM_WLDW where BM=?"), {h.text(S("DWBM"))}), "DWBH");
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    QString type, id, sender;
    if (!m_services.chooseSupervisionBill || !m_services.chooseSupervisionBill(enterprise, type, id, sender) || id.trimmed().isEmpty())
        return false;
    QString reply;
    if (!ApiService::GetOutboundCodes(type, id, sender, reply))
        return false;
    const QJsonArray elements = QJsonDocument::fromJson(reply.toUtf8()).array();
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    QString notFound, previous;
    for (const QJsonValue &v : elements) {
        const QJsonObject e = v.toObject();
        const QString code = e.value(S("code")).toVariant().toString().trimmed();
        Db::Row drug;
        try {
            const QString pattern = QLatin1Char('%') + Db::escapeLike(code.left(7)) + QLatin1Char('%');
            drug = db.first(db.dialect().limit(S("select * from BM_YP where ID like ? escape '\\' order by BM"), 1), {pattern});
        } catch (const Db::Error &err) {
            prompter().error(err.message());
            return false;
        }
        if (drug.count() == 0) {
            notFound += QStringLiteral("电子监管码：") + code + QLatin1Char('\r') + QStringLiteral("药品信息：")
                        + e.value(S("prodName")).toString() + QLatin1Char('\r');
            continue;
        }
        // Once a code without a drug was met, the codes after it only add to that list.
        if (!notFound.isEmpty())
            continue;
        const QString drugCode = drug.text(S("BM"));
        m_suspended = true;
        int row = lines.currentRow();
        if (drugCode != previous || row < 0) {
            row = lineForCopy();
            if (row < 0) {
                m_suspended = false;
                break;
            }
            fillDrugColumns(row, drug);
            if (colText(drug, "CB_FLAG") == QLatin1String("A"))
                lines.setValue(row, S("SCPH"), e.value(S("produceBatchNo")).toString());
            if (colNumber(drug, "YXQX") > 0) {
                lines.setValue(row, S("SCRQ"), dateOrNull(e.value(S("produceDate")).toVariant()));
                lines.setValue(row, S("YXQZ"), dateOrNull(e.value(S("validEndDate")).toVariant()));
            }
            const double tracking = colNumber(drug, "GZJ");
            lines.setValue(row, priceColumn(), tracking != 0 ? tracking : colNumber(drug, "JJ"));
            lineEntered(row);
        } else {
            lines.setValue(row, S("SL"), lines.value(row, S("SL")).toDouble() + 1);
        }
        previous = drugCode;
        splitQuantity(lines, row);
        chain->CalcLinePrice(S("JJ"), 0, 0, 0);
        quantityChanged(row);
        m_suspended = false;
    }
    m_model.recalcTotals();
    try {
        const Db::Row partner = db.first(S("select BM,MC from BM_WLDW where DWBH=?"), {sender});
        if (partner.count() > 0) {
            h.setValue(0, S("DWBM"), col(partner, "BM"));
            h.setValue(0, S("DWMC"), col(partner, "MC"));
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    if (!notFound.isEmpty()) {
        const QString prompt = QStringLiteral("未在[药品资料]中找到以下电子监管码对应的药品信息：");
        if (m_services.showText)
            m_services.showText(kCaption, prompt, notFound);
        else
            prompter().warn(prompt + QLatin1Char('\r') + notFound, kCaption);
    }
    return true;
}

bool ReceivingNote::setTemperature(const QString &field, const QString &rawText)
{
    const QString text = rawText.trimmed();
    if (text.isEmpty() || !m_model.isOpen() || m_model.isAudited())
        return false;
    const QString caption = field == QLatin1String("QYWD") ? QStringLiteral("起运温度") : QStringLiteral("到货温度");
    double value = 0;
    if (!BLL_2::TryParseFloat(text, caption, value)) {
        focus(field);
        return false;
    }
    BillRowSet &lines = m_model.lines();
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        lines.setValue(row, field, value);
    return true;
}

void ReceivingNote::completeImportedLines()
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    Db::Connection &db = m_model.connection();
    const double fallbackRate = FormDM->GlobalSettings.RT;
    const QString price = priceColumn();
    const auto empty = [](const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); };
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString code = cell(lines, row, "YPBM");
        if (code.isEmpty())
            continue;
        lines.setCurrentRow(row);
        Db::Row drug;
        try {
            drug = db.first(S("select * from BM_YP where BM=?"), {code});
        } catch (const Db::Error &) {
        }
        if (drug.count() > 0) {
            static const std::pair<const char *, const char *> columns[] = {
                {"YPMC", "MC"},     {"YPGG", "GG"}, {"JXMC", "JXMC"}, {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"},
                {"PZWH", "PZWH"},   {"YXQX", "YXQX"}, {"JLDW", "JLDW"}, {"MJSL", "MJSL"}, {"CB", "CB_FLAG"}};
            for (const auto &[to, from] : columns)
                if (empty(lines.value(row, S(to))))
                    lines.setValue(row, S(to), col(drug, from));
        }
        const double quantity = lines.value(row, S("SL")).toDouble();
        const double packs = lines.value(row, S("JS")).toDouble() + lines.value(row, S("SS")).toDouble();
        if (quantity > 0 && packs == 0)
            splitQuantity(lines, row);
        else if (quantity == 0 && packs > 0)
            lines.setValue(row, S("SL"), lines.value(row, S("SS")).toDouble()
                                             + lines.value(row, S("JS")).toDouble() * lines.value(row, S("MJSL")).toDouble());
        const auto priceIt = [&] {
            chain->CalcLinePrice(S("JJ"), 1, 100, fallbackRate > 0 ? fallbackRate : 0);
        };
        if (lines.value(row, price).toDouble() == 0) {
            const double tracking = colNumber(drug, "GZJ");
            lines.setValue(row, price, tracking != 0 ? tracking : colNumber(drug, "JJ"));
            priceIt();
        }
        if (lines.value(row, S("JE")).toDouble() != 0 && lines.value(row, S("HJ")).toDouble() == 0)
            lines.setValue(row, S("HJ"), DMForm::RoundMoney(QStringLiteral("价税合计"),
                                                            lines.value(row, S("JE")).toDouble() + lines.value(row, S("SE")).toDouble()));
        else if (lines.value(row, S("JE")).toDouble() == 0)
            priceIt();
        quantityChanged(row);
    }
    m_suspended = false;
    m_model.recalcTotals();
}

// ---- save ---------------------------------------------------------------------------------

QString ReceivingNote::lineFinding(int row, bool &fault)
{
    const BillRowSet &lines = m_model.lines();
    fault = false;
    const QString cost = cell(lines, row, "CB");
    QString finding;
    if (cost != QLatin1String("N") && lines.value(row, S("SL")).toDouble() == 0)
        finding = QStringLiteral("数量");
    if (cost == QLatin1String("A") && cell(lines, row, "SCPH").isEmpty())
        finding = QStringLiteral("生产批号");
    if (lines.value(row, S("YXQX")).toInt() > 0 && lines.value(row, S("YXQZ")).isNull())
        finding = QStringLiteral("有效期至");
    return finding;
}

bool ReceivingNote::saveRefused()
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    const std::pair<const char *, QString> required[3] = {
        {"DWBM", QStringLiteral("供货商")}, {"BMBM", QStringLiteral("部门")}, {"JBRBM", handlerCaption()}};
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), caption)) {
            focus(S(field));
            return true;
        }
    for (int row = 0; row < lines.rowCount();) {
        if (cell(lines, row, "YPBM").isEmpty()) {
            if (!m_model.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        bool fault = false;
        const QString finding = lineFinding(row, fault);
        if (!finding.isEmpty()) {
            lines.setCurrentRow(row);
            prompter().warn(fault ? QStringLiteral("当前行的") + finding + QStringLiteral("！")
                                  : QStringLiteral("当前行的[") + finding + QStringLiteral("]还没有填写呢！"),
                            kCaption);
            return true;
        }
        if (lines.value(row, S("NB")).toInt() != row + 1)
            lines.setValue(row, S("NB"), row + 1);
        ++row;
    }
    if (lines.rowCount() == 0) {
        prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kCaption);
        return true;
    }
    return false;
}

// ---- printing -----------------------------------------------------------------------------

void ReceivingNote::RegisterStarterTemplates()
{
    for (const QString &kind : {S("SHD"), S("YSD")})
        PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kind, templateFile(kind));
}

double ReceivingNote::PageSubtotal(const RowSet &lines, int row, int rowsPerPage)
{
    const int perPage = rowsPerPage > 0 ? rowsPerPage : 7;
    const int first = qMax(0, row) - qMax(0, row) % perPage;
    double sum = 0;
    for (int r = first; r < first + perPage && r < lines.rowCount(); ++r)
        sum += lines.value(r, S("HJ")).toDouble();
    return DMForm::RoundMoney(QString(), sum);
}

Report::Document ReceivingNote::layout(bool *preview, QStringList *problems)
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    const QString kind = m_model.kind().code;
    DMForm::BillPrint bill{kind, templateFile(kind), &h, h.columns(), &lines, printTitle(), h.value(0, S("ZJE")).toDouble(), {}};
    bill.own = [&lines](int rowsPerPage) -> DMForm::BillOwnVariables {
        const int perPage = rowsPerPage > 0 ? rowsPerPage : 7;
        return [&lines, perPage](const QString &name) -> std::optional<QVariant> {
            if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0)
                return QVariant(perPage);
            if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0)
                return QVariant(PageSubtotal(lines, lines.currentRow(), perPage));
            return std::nullopt;
        };
    };
    return DMForm::LayoutBillPrint(bill, preview, problems);
}
