/*
 * Opens a bill from a loose key and a number, in the window, dialog or viewer registered for its
 * kind. A fixed table maps keys to kinds and names the menu right and the sort of window each kind
 * has. Factories have to be registered before a bill of their kind is opened, otherwise the user
 * is only told that the window is missing. Both public openers run through openEntry, which checks
 * the right first and then picks the registry, and they turn standard exceptions into a message.
 */
#include "OpenDJForm.h"

#include "BillModel.h"
#include "DataModule.h"
#include "Rights.h"

#include <QCoreApplication>
#include <QHash>

#include <stdexcept>

namespace OpenDJForm {

namespace {

const QString kCaption = QStringLiteral("提示：");

struct TableRow {
    const char *kind;
    // Comma-separated names, searched as one text by FindBillKind. The last one also serves as the
    // display name where `caption` is empty.
    const char *match;
    // The menu right needed to open the kind; empty means that no right is checked.
    const char *right;
    const char *caption;
    const char *form;
    // Decides which registry may hold the kind: windows and viewers for Single, dialogs for Modal.
    BillWindowKind window;
};

constexpr BillWindowKind S = BillWindowKind::Single;
constexpr BillWindowKind M = BillWindowKind::Modal;

// The order decides which entry a loose key finds: "入库单" is the purchase receipt, not the
// other-in bill; "DCD" and "DRD" are the transfer.
const TableRow kRows[] = {
    {"QCKCD", "QCKCD_ZB,期初库存单", "ZT_YPKC", "期初库存单", "TFormQC_KCD", S},
    {"DHD", "DHD_ZB,采购订货单", "CG_DHD", "采购订货单", "TFormCG_DHD", S},
    {"SHD", "SHD_ZB,采购收货单", "CG_SHD", "采购收货单", "TFormCG_SHD", S},
    {"YSD", "YSD_ZB,采购验改单", "CG_YSD", "采购验改单", "TFormCG_YSD", S},
    {"RKD", "RKD_ZB,采购入库单", "CG_RKD", "采购入库单", "TFormCG_RKD", S},
    {"THD", "THD_ZB,采购退货单", "CG_THD", "采购退货单", "TFormCG_THD", S},
    {"XDD", "XDD_ZB,销售订货单", "XS_DHD", "销售订货单", "TFormXS_DHD", S},
    {"XSD", "XSD_ZB,销售出库单", "XS_XSD", "销售出库单", "TFormXS_XSD", S},
    {"XTD", "XTD_ZB,销售退货单", "XS_THD", "销售退货单", "TFormXS_THD", S},
    {"BHD", "BHD_ZB,销售补货单", "", "", "TFormXS_BHD", M},
    {"CLD", "CLD_ZB,拆零单", "KC_CLD", "拆零单", "TFormKC_CLD", S},
    {"ASS", "ASS_ZB,组装单", "KC_ZZD", "组装单", "TFormKC_ZZD", S},
    {"BSD", "BSD_ZB,报损单", "KC_BSD", "报损单", "TFormKC_BSD", S},
    {"BYD", "BYD_ZB,报溢单", "KC_BYD", "报溢单", "TFormKC_BYD", S},
    {"DBD", "DBD_ZB,DCD,DRD,调拨单", "KC_DBD", "调拨单", "TFormKC_DBD", S},
    {"PDD", "PDD_ZB,盘点单", "KC_PDD", "盘点单", "TFormKC_PDD", S},
    // Its vouchers carry the kind's full name of GG_PZ.
    {"TZD", "TZD_ZB,库存调整单,库存成本差额调整单", "KC_TZD", "库存调整单", "TFormKC_TZD", S},
    {"TJD", "TJD_ZB,调价单", "KC_TJD", "调价单", "TFormKC_TJD", S},
    {"CXD", "CXD_ZB,促销单", "KC_CXD", "促销单", "TFormKC_CXD", S},
    {"ORD", "ORD_ZB,其它入库单", "KC_ORD", "其它入库单", "TFormKC_ORD", S},
    {"OCD", "OCD_ZB,其它出库单", "KC_OCD", "其它出库单", "TFormKC_OCD", S},
    {"FKD", "FKD_ZB,付款单", "JS_FKD", "付款单", "TFormJS_FKD", S},
    {"SKD", "SKD_ZB,收款单", "JS_SKD", "收款单", "TFormJS_SKD", S},
    {"HXD", "HXD_ZB,核销单", "JS_HXD", "核销单", "TFormJS_HXD", S},
    {"CZD", "CZD_ZB,充值单", "", "", "TFormJS_CZD", M},
    {"SRD", "SRD_ZB,收入单", "JS_SRD", "收入单", "TFormJS_SRD", S},
    {"ZCD", "ZCD_ZB,支出单", "JS_ZCD", "支出单", "TFormJS_ZCD", S},
    {"ZZD", "ZZD_ZB,转账单", "JS_ZZD", "转账单", "TFormJS_ZZD", M},
    {"FSD", "FSD_ZB,待摊费用发生单", "JS_FSD", "待摊费用发生单", "TFormJS_FSD", S},
    {"TXD", "TXD_ZB,待摊费用摊销单", "JS_TXD", "待摊费用摊销单", "TFormJS_TXD", S},
    {"DFD", "DFD_ZB,兑现积分单", "", "", "TFormHY_DFD", M},
    {"JBD", "JBD_ZB,交接班单", "", "", "TFormXS204", M},
    {"JZPZ", "JZPZ_ZB,记账凭证", "ZW_JZPZ", "登记记账凭证", "TFormZW_Jzpz", S},
    {"QCWLD", "QCWLD_ZB,期初往来余额单", "ZT_WLYE", "期初往来余额", "TFormQC_WLD", S},
    {"QCKMD", "QCKMD_ZB,期初会计科目余额单", "ZT_KMYE", "期初科目余额", "TFormQC_KMD", S},
};

// The registries are local statics, built at the first call, so a registration made during static
// initialisation already finds its hash.
QHash<QString, BillWindowFactory> &windows()
{
    static QHash<QString, BillWindowFactory> registry;
    return registry;
}

QHash<QString, BillDialogFactory> &dialogs()
{
    static QHash<QString, BillDialogFactory> registry;
    return registry;
}

QHash<QString, BillViewerFactory> &viewers()
{
    static QHash<QString, BillViewerFactory> registry;
    return registry;
}

// Takes the exact kind, unlike FindBillKind, and throws both for an unknown kind and for one
// opened the other way. The registering functions call it just for this check, which keeps a
// factory out of a registry where openEntry would not look for it.
const BillKindEntry &entryOfKind(const QString &kind, BillWindowKind window)
{
    for (const BillKindEntry &e : BillKindTable())
        if (e.Kind == kind) {
            if (e.Window != window)
                throw std::invalid_argument("bill opener: " + kind.toStdString() + " is opened the other way");
            return e;
        }
    throw std::invalid_argument("bill opener: no bill kind " + kind.toStdString());
}

// `mode` matters only for a Single kind that is not merely viewed: 1 audits the bill once it is
// open, 2 reverses the audit, anything else just opens it. `review` reaches viewers only. An
// unknown key ends without a message.
void openEntry(const QString &key, const QString &billId, int mode, bool view, bool review)
{
    const BillKindEntry *entry = FindBillKind(key);
    if (!entry)
        return;
    // CheckMenuRight answers true when the right is missing and has already warned, so nothing
    // more is said here.
    if (!entry->RightCode.isEmpty() && CheckMenuRight(entry->RightCode, entry->RightCaption))
        return;

    // Modal kinds have no viewers, so a request to view one, such as ZZD, falls through to its
    // dialog.
    if (view && entry->Window == BillWindowKind::Single) {
        const BillViewerFactory viewer = viewers().value(entry->Kind);
        if (!viewer) {
            FormDM->prompter().warn(MissingWindowMessage(*entry), kCaption);
            return;
        }
        viewer(billId, review);
        return;
    }

    if (entry->Window == BillWindowKind::Modal) {
        const BillDialogFactory dialog = dialogs().value(entry->Kind);
        if (!dialog) {
            FormDM->prompter().warn(MissingWindowMessage(*entry), kCaption);
            return;
        }
        dialog(billId);
        return;
    }

    const BillWindowFactory window = windows().value(entry->Kind);
    if (!window) {
        FormDM->prompter().warn(MissingWindowMessage(*entry), kCaption);
        return;
    }
    // A factory may return null, which ends the opening quietly.
    BillModel *bill = window();
    if (!bill)
        return;
    // The window is shown and painted before it is told the number.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    // The same number as shown changes nothing: the window keeps its content and unsaved edits.
    bill->setNumberText(billId);
    // Reads the number set just before, and must come before the audit calls, which act on the
    // bill the window holds.
    bill->openNumber();
    if (mode == 1)
        bill->audit();
    else if (mode == 2)
        bill->unaudit();
}

} // namespace

// Built once and never changed, so the pointers FindBillKind hands out stay valid. The running
// number follows the order of kRows from 1 (QCKCD is 1, DHD is 2); a row inserted between others
// renumbers those after it.
const std::vector<BillKindEntry> &BillKindTable()
{
    static const std::vector<BillKindEntry> table = [] {
        std::vector<BillKindEntry> out;
        int no = 0;
        for (const TableRow &r : kRows)
            out.push_back({++no, QString::fromUtf8(r.kind), QString::fromUtf8(r.match), QString::fromUtf8(r.right),
                           QString::fromUtf8(r.caption), QString::fromUtf8(r.form), r.window});
        return out;
    }();
    return table;
}

const BillKindEntry *FindBillKind(const QString &key)
{
    if (key.isEmpty())
        return nullptr;
    // Any part of the match text will do, and the first row wins: "退货单" finds THD, which stands
    // before XTD. A new row whose names contain an existing key must therefore go below the row
    // that key should still find.
    for (const BillKindEntry &e : BillKindTable())
        if (e.MatchText.contains(key, Qt::CaseSensitive))
            return &e;
    return nullptr;
}

// Throws std::invalid_argument for a kind that is not Single. Registering a kind again replaces
// its earlier factory.
void RegisterBillWindow(const QString &kind, BillWindowFactory factory)
{
    entryOfKind(kind, BillWindowKind::Single);
    windows().insert(kind, std::move(factory));
}

void RegisterBillDialog(const QString &kind, BillDialogFactory factory)
{
    entryOfKind(kind, BillWindowKind::Modal);
    dialogs().insert(kind, std::move(factory));
}

void RegisterBillViewer(const QString &kind, BillViewerFactory factory)
{
    entryOfKind(kind, BillWindowKind::Single);
    viewers().insert(kind, std::move(factory));
}

// Looks up the exact kind, not a loose key: "DCD" gives false even when DBD has a viewer.
bool HasBillViewer(const QString &kind) { return bool(viewers().value(kind)); }

// A kind can sit in only one of the two registries, so both are asked. A viewer alone does not
// count.
bool HasBillWindow(const QString &kind)
{
    return bool(windows().value(kind)) || bool(dialogs().value(kind));
}

QString MissingWindowMessage(const BillKindEntry &entry)
{
    // BHD has no caption, for example, so the last part of "BHD_ZB,销售补货单" is shown.
    const QString name = entry.RightCaption.isEmpty() ? entry.MatchText.section(QLatin1Char(','), -1)
                                                      : entry.RightCaption;
    return MissingWindowMessage(name);
}

QString MissingWindowMessage(const QString &name)
{
    return QStringLiteral("对不起，系统中还没有[") + name + QStringLiteral("]的单据窗口，不能打开该单据！");
}

// True means refused, with the warning already shown; false lets the caller go on. The login name
// admin passes without a query.
bool CheckMenuRight(const QString &rightCode, const QString &caption)
{
    const TSessionOperator &s = FormDM->SessionOperator;
    if (s.LoginName == QLatin1String("admin"))
        return false;
    // Read afresh, so a change in the rights editor applies without a new login.
    const QString list =
        FormDM->MainConnection.scalar(QStringLiteral("select QX_CD from BM_YG where BM=?"), {s.Code}).toString();
    if (RightsList(list).contains(rightCode))
        return false;
    FormDM->prompter().warn(QStringLiteral("对不起，您没有[") + caption + QStringLiteral("]操作权限！\r\r")
                                + QStringLiteral("请在[系统维护->权限设置->菜单]中设置！"),
                            kCaption);
    return true;
}

// An empty key or number does nothing. Exceptions derived from std::exception end here as an error
// message, so callers get no sign of failure.
void OpenBillByKind(const QString &key, const QString &billId, int mode)
{
    if (key.isEmpty() || billId.isEmpty())
        return;
    try {
        openEntry(key, billId, mode, false, false);
    } catch (const std::exception &e) {
        // A database error carries its own message text; for the others what() is read as UTF-8.
        const auto *db = dynamic_cast<const Db::Error *>(&e);
        FormDM->prompter().error(db ? db->message() : QString::fromUtf8(e.what()));
    }
}

// Passes mode 0, so viewing never audits a bill or reverses an audit.
void ViewBillByKind(const QString &key, const QString &billId, bool review)
{
    if (key.isEmpty() || billId.isEmpty())
        return;
    try {
        openEntry(key, billId, 0, true, review);
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const Db::Error *>(&e);
        FormDM->prompter().error(db ? db->message() : QString::fromUtf8(e.what()));
    }
}

} // namespace OpenDJForm
