/*
 * Supplies the data and texts behind the point-of-sale start window: its numbered functions,
 * caption, status labels, birthday notice and cashier panel. The function list joins the rights
 * editor's entries with two that need no right, and a key is looked up in that same list.
 * Refreshing the status reads the session and settings from the data module, makes sure of a
 * working date before counting birthdays, and logs the entry. A separate check refuses the store
 * exchange for one kind of account set.
 */
#include "PosLauncher.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "OperationLog.h"
#include "RightsEditor.h"
#include "StartupReminders.h"
#include "Startup.h"

#include <algorithm>
#include <iterator>

namespace PosLauncher {

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

const std::vector<Function> &Functions()
{
    // Built once at the first call and kept for the rest of the run, which is why FunctionOf may
    // hand out pointers into it.
    static const std::vector<Function> functions = [] {
        // The rights are the rights editor's page "前台", in button order; 8 and 0 need none.
        std::vector<Function> out;
        const RightsEditor::TRightsNode pos = RightsEditor::PosNode();
        // Keys are paired with the rights by position, so a change in the order of the rights page
        // must be matched here. 8 is left out because it has no right.
        const int rightKeys[] = {1, 2, 3, 4, 5, 6, 7, 9};
        Q_ASSERT(pos.children.size() == std::size(rightKeys));
        // Bounded by both lists, as Q_ASSERT checks nothing in a release build.
        for (size_t i = 0; i < pos.children.size() && i < std::size(rightKeys); ++i) {
            const RightsEditor::TRightsNode &right = pos.children[i];
            out.push_back({rightKeys[i], QString::number(rightKeys[i]) + QLatin1Char('.') + right.text, right.key, right.text});
        }
        // Index 7 lies between the entries 7 and 9; with fewer rights the entry goes to the end.
        out.insert(out.begin() + std::min<ptrdiff_t>(7, ptrdiff_t(out.size())), {8, S("8.断网重连"), {}, {}});
        out.push_back({0, S("0.退出系统"), {}, {}});
        return out;
    }();
    return functions;
}

// Returns null for a key that isn't in the list, so callers must check.
const Function *FunctionOf(int key)
{
    for (const Function &f : Functions())
        if (f.key == key)
            return &f;
    return nullptr;
}

QString Caption() { return DMForm::ProductTitle() + S("-前台销售 ") + kSoftVersion; }

int BirthdayAlertDays(const TFormDM &dm)
{
    return StartupReminders::DaysOf(dm.DefaultIni->ReadString(S("Public"), S("Birthdy_Alert_Days"), S("0")));
}

QString BirthdayNotice(int days, int count)
{
    if (days == 0)
        return S("今天共有[") + QString::number(count) + S("]位过生日的会员");
    // With 3 days and 2 members: "[3]天后将有[2]位会员过生日".
    return QLatin1Char('[') + QString::number(days) + S("]天后将有[") + QString::number(count) + S("]位会员过生日");
}

StatusInfo RefreshStatusInfo(TFormDM &dm)
{
    StatusInfo info;
    const TInstallSettings &p = dm.InstallSettings;
    const std::pair<const char *, QString> labels[] = {
        {"版权：", p.PublisherName}, {"地址：", p.PublisherAddress},
        {"电话：", p.PublisherTelephones}, {"网址：", p.PublisherWebAddress}};
    // An empty setting gives an empty label instead of none, so the four keep their places.
    for (const auto &[prefix, text] : labels)
        info.labels << (text.isEmpty() ? QString() : S(prefix) + text);
    const TSessionOperator &s = dm.SessionOperator;
    info.accountSet = s.AccountSetName;
    info.operatorName = s.Name;
    info.computer = s.MachineName;
    // Called for its effect, the result being dropped; it must come before the birthday count,
    // which starts from WorkDate.
    if (!dm.WorkDate.isValid())
        DMForm::ServerNow();
    const int days = BirthdayAlertDays(dm);
    info.birthdays = BirthdayNotice(days, StartupReminders::Birthdays(dm.WorkDate, days));
    // Each refresh writes an entry to the operation log, so this isn't a call to repeat for mere
    // redrawing.
    DMForm::WriteOperationLog(S("进入[前台]"));
    return info;
}

QString CashierPanel(const TFormDM &dm) { return S("收银员：") + dm.SessionOperator.Code; }

bool StoreExchangeRefused(TFormDM &dm)
{
    // Type 0 is the head office account set, as the warning says. True means refused, and the user
    // has then already been told.
    if (dm.SessionOperator.ZTType != 0)
        return false;
    dm.prompter().warn(S("您当前使用的是[总店帐套],禁止使用[上传下载]功能！"), S("提示："));
    return true;
}

} // namespace PosLauncher
