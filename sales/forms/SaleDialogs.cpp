/*
 * Connects the rules of a sale to the dialogs that answer them. Services() fills a table of
 * callbacks that open a pick-list or form, and answers come back as return values or through
 * reference arguments. The callbacks read the bill when they run, not when they are made. Beside
 * them stand small actions on the same bill form: splitting a pack, titling the quantity column,
 * colouring lines and showing a picture. The prescription windows are kept apart, in one shared
 * record installed at run time.
 */
#include "forms/SaleDialogs.h"

#include "BillGridDataSet.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "RowSetModel.h"
#include "Rounding.h"
#include "forms/CX_CQWFKJLForm.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/KC_CLD_POSForm.h"
#include "forms/CodePickLists.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/ReportPreview.h"
#include "forms/InputJGBM2Form.h"
#include "forms/SignForm.h"
#include "forms/XS_InputSFZHForm.h"

#include <QColor>
#include <QInputDialog>
#include <QLineEdit>

namespace {
// For plain ASCII names only: fromLatin1 makes one character of each byte, so Chinese text goes
// through QStringLiteral instead.
QString S(const char *latin) { return QString::fromLatin1(latin); }
} // namespace

namespace SaleDialogs {

namespace {
PrescriptionDialogs &installedPrescriptions()
{
    // Built on the first call, so an installation during start-up does not depend on the order in
    // which files are initialised. Until one is made both functions are empty, and calling an
    // empty std::function throws, so they must be tested before use.
    static PrescriptionDialogs dialogs;
    return dialogs;
}
} // namespace

void InstallPrescriptionDialogs(PrescriptionDialogs dialogs) { installedPrescriptions() = std::move(dialogs); }

const PrescriptionDialogs &Prescriptions() { return installedPrescriptions(); }

// The callbacks hold `form` by reference and must not outlive it; `batchKind` and `showStock` are
// copied into them.
SalesOutbound::Services Services(BillFormBase &form, const QString &batchKind, bool showStock)
{
    SalesOutbound::Services s;
    s.chooseDrugs = [](const QString &department, const QString &priceColumn) {
        TChoiceYP_KC rec{department, QString(), priceColumn, S("XSD"), S("0")};
        QStringList codes;
        return DMForm::ChooseDrugsWithStock(rec, codes) ? codes : QStringList();
    };
    s.chooseDrugMatch = [](const Db::Rows &drugs, const QString &priceColumn) {
        return DMForm::ChooseAmongDrugs(drugs, priceColumn);
    };
    s.choosePartnerMatch = DMForm::ChooseAmongPartners;
    s.chooseBatch = [&form, batchKind](const QList<BatchAllocation::Batch> &batches) {
        return DMForm::ChooseAmongBatches(batches, batchKind, Db::toDateTime(form.model().header().value(0, S("RQ"))).date(),
                                          true);
    };
    // A cancelled pick-list returns false and leaves `b` as it was.
    s.chooseLineBatch = [batchKind, showStock](const QString &department, const QString &drug, const QDate &date, BatchAllocation::Batch &b) {
        TChoiceSCPH rec;
        if (!DMForm::ChooseBatch(rec, department, drug, batchKind, date, showStock))
            return false;
        b.batch = rec.SCPH;
        // Only the date part counts: "2024-05-17 08:30:00" is cut to "2024-05-17" and becomes
        // midnight of that day. Text that is no such date gives an invalid QDateTime.
        b.made = QDateTime(QDate::fromString(rec.SCRQ.left(10), S("yyyy-MM-dd")), QTime());
        b.expires = QDateTime(QDate::fromString(rec.YXQZ.left(10), S("yyyy-MM-dd")), QTime());
        b.warehouseCode = rec.CKBM;
        b.warehouseName = rec.CKMC;
        b.location = rec.HWBH;
        b.cost = Decimal::fromDouble(rec.CBJJ);
        return true;
    };
    s.chooseWarehouse = [](const QString &department, QString &code, QString &name) {
        return DMForm::ChooseWarehouse(code, name, department);
    };
    s.editTraceCodes = [&form] {
        BillRowSet &lines = form.model().lines();
        const int row = lines.currentRow();
        const QVariant before = lines.value(row, S("XS"));
        {
            TFormInputJGBM2 dialog(&form, form.model().header(), lines, form.model().traceCodes(), S("XSD"));
            dialog.exec();
        }
        // The number of codes is entered as the line's quantity, with its recalculation.
        const QVariant after = lines.value(row, S("XS"));
        // A quantity that went from 5 to 7 is entered again through edit(), although the line
        // already holds 7; an unchanged one is left alone.
        if (row >= 0 && row < lines.rowCount() && after != before)
            lines.edit(row, S("XS"), after);
    };
    s.confirmOverdue = [&form](const QString &code, const QString &name) {
        return TFormCX_CQWFKJL::ConfirmCustomer(&form, code, name);
    };
    s.registerBuyer = [&form](const QString &customer, const QString &notice, int mode, SalesOutbound::Buyer &buyer) {
        TFormXS_InputSFZH dialog(&form, customer, notice, mode);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        buyer = {dialog.name(),        dialog.identityCard(), dialog.telephone(), dialog.address(), dialog.purpose(),
                 dialog.temperature(), dialog.testName(),     dialog.testResult(), dialog.testDate()};
        return true;
    };
    // An empty password confirmed with OK still returns true; only `ok` tells it from a cancelled
    // prompt, which also empties `password`.
    s.askCardPassword = [&form](QString &password) {
        bool ok = false;
        password = QInputDialog::getText(&form, QStringLiteral("密码验证"), QStringLiteral("请输入会员卡密码："),
                                         QLineEdit::Password, QString(), &ok);
        return ok;
    };
    s.printDocument = [&form](const Report::Document &document, bool preview) {
        return Report::printReport(document, preview, &form);
    };
    s.exportLines = [&form](const QString &title) {
        DMForm::ExportDataSetToExcel(form.lineData(), title, QStringLiteral("黑体"), 18, &form);
    };
    s.signOff = BLL_2::SignedBy;
    return s;
}

bool SplitToRetail(BillFormBase &form, SalesOutbound &sale)
{
    BillModel &model = form.model();
    if (!model.isOpen() || model.isAudited()
        || BLL_2::CheckFilled(model.header().text(S("BMBM")), QStringLiteral("部门")))
        return false;
    BillRowSet &lines = model.lines();
    SplitBill::Result result;
    {
        // The result is copied out before the dialog is destroyed; done() decides, whatever way
        // the dialog was closed.
        TFormKC_CLD_POS dialog(&form, model.header(), lines);
        dialog.exec();
        result = dialog.result();
    }
    if (!result.done())
        return false;
    int row = lines.currentRow();
    const QString drug = row >= 0 ? lines.value(row, S("YPBM")).toString().trimmed() : QString();
    // With a pack of drug A, a current line that is blank or holds A is reused; a line with drug
    // B, or no current line, leads to a new one.
    if (row < 0 || (!drug.isEmpty() && drug != result.sourceDrug))
        row = model.appendLine();
    if (row < 0)
        return false;
    // lookupDrug() is given no row, so the line must be made current first. The batch follows it,
    // and is entered only when the lookup left another one there.
    lines.setCurrentRow(row);
    if (!sale.lookupDrug(result.splitDrug, SalesOutbound::Entry::PickList))
        return false;
    if (lines.value(row, S("SCPH")).toString() != result.splitBatch)
        lines.edit(row, S("SCPH"), result.splitBatch);
    return true;
}

void TitleQuantity(GridLayout &grid, double doses)
{
    const int quantity = grid.indexOfField(S("XS"));
    const QString title = doses > 1 ? QStringLiteral("数量\r(") + DMForm::GeneralFloatText(doses) + QStringLiteral("付)")
                                    : QStringLiteral("数量");
    if (quantity >= 0 && grid.column(quantity).title != title) {
        grid.beginUpdate();
        grid.column(quantity).title = title;
        grid.endUpdate();
    }
}

void ColourLinesOfClassH(BillFormBase &form)
{
    form.lineData().setLineColour([&form](int row) {
        const BillRowSet &lines = form.model().lines();
        // An invalid QVariant stands for no colour, also for a row past the last line.
        return row < lines.rowCount() && lines.value(row, S("YXFL")).toString().trimmed() == QLatin1String("H")
                   ? QVariant(QColor(Qt::red))
                   : QVariant();
    });
}

void ShowLineDrugPicture(BillFormBase &form, const SalesOutbound &sale)
{
    const int row = form.model().lines().currentRow();
    if (!form.model().isOpen() || row < 0)
        return;
    DMForm::ShowDrugPicture(form.model().lines().value(row, S("YPBM")).toString().trimmed(), sale.stockDepartment());
}

} // namespace SaleDialogs
