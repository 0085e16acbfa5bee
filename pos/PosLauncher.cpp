#include "PosLauncher.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "OperationLog.h"
#include "StartupReminders.h"
#include "Startup.h"

namespace PosLauncher {

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

const std::vector<Function> &Functions()
{
    static const std::vector<Function> functions = {
        {1, S("1.前台销售"), S("QT_XS"), S("前台销售")},   {2, S("2.前台退货"), S("QT_TH"), S("前台退货")},
        {3, S("3.前台交班"), S("QT_JB"), S("前台交班")},   {4, S("4.销售明细"), S("QT_XSMX"), S("销售明细")},
        {5, S("5.会员管理"), S("QT_HYGL"), S("会员管理")}, {6, S("6.修改密码"), S("QT_XGMM"), S("修改密码")},
        {7, S("7.上传下载"), S("QT_SCXZ"), S("上传下载")}, {8, S("8.断网重连"), {}, {}},
        {9, S("9.参数配置"), S("QT_CSPZ"), S("参数配置")}, {0, S("0.退出系统"), {}, {}},
    };
    return functions;
}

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
    return QLatin1Char('[') + QString::number(days) + S("]天后将有[") + QString::number(count) + S("]位会员过生日");
}

StatusInfo RefreshStatusInfo(TFormDM &dm)
{
    StatusInfo info;
    const TInstallSettings &p = dm.InstallSettings;
    const std::pair<const char *, QString> labels[] = {
        {"版权：", p.PublisherName}, {"地址：", p.PublisherAddress},
        {"电话：", p.PublisherTelephones}, {"网址：", p.PublisherWebAddress}};
    for (const auto &[prefix, text] : labels)
        info.labels << (text.isEmpty() ? QString() : S(prefix) + text);
    const TSessionOperator &s = dm.SessionOperator;
    info.accountSet = s.AccountSetName;
    info.operatorName = s.Name;
    info.computer = s.MachineName;
    if (!dm.WorkDate.isValid())
        DMForm::ServerNow();
    const int days = BirthdayAlertDays(dm);
    info.birthdays = BirthdayNotice(days, StartupReminders::Birthdays(dm.WorkDate, days));
    DMForm::WriteOperationLog(S("进入[前台]"));
    return info;
}

QString CashierPanel(const TFormDM &dm) { return S("收银员：") + dm.SessionOperator.Code; }

bool StoreExchangeRefused(TFormDM &dm)
{
    if (dm.SessionOperator.ZTType != 0)
        return false;
    dm.prompter().warn(S("您当前使用的是[总店帐套],禁止使用[上传下载]功能！"), S("提示："));
    return true;
}

} // namespace PosLauncher
