// The 中软 plug-in without an insurer: records split by ";" and fields by "|" (GBK). Person 李四
// with balance 200.00 and disease M01 高血压; VMSIM_SHORT_CARD answers the card with 18 fields
// only. A settlement pays 40% from the basic fund, 10% from the large-amount fund, 30% from the
// account and the rest in cash.
#include "VendorSimulator.h"

#include <cmath>
#include <vector>

namespace {

using namespace vmsim;

bool fails(const std::string &trade, char *error)
{
    std::string reason;
    if (!failing(trade, reason))
        return false;
    put(error, 1024, toGbk(reason));
    return true;
}

double cents(double v) { return std::round(v * 100) / 100; }

} // namespace

VMSIM_EXPORT int f_UserBargaingInit(const char *userId, const char *password, char *error)
{
    record("init", std::string(userId ? userId : "") + "|" + (password ? password : ""));
    return fails("init", error) ? -1 : 0;
}

VMSIM_EXPORT int f_UserBargaingApply(const char *trade, const char *input, char *output, char *error)
{
    const std::string code = trade ? trade : "";
    const std::string in = input ? fromGbk(input) : "(none)";
    record(code, output ? in : in + "|(no output)");
    put(error, 1024, "");
    if (fails(code, error))
        return -1;
    const int n = serial();
    if (code == "YDSFSK") {
        std::string card = "330100001|李四|ZJ0001|3301|杭州|19800101|46|20000101|职工|杭州某厂|男|11|正常|200.00|0|0|0|"
                           "330101198001011234";
        if (!std::getenv("VMSIM_SHORT_CARD"))
            card += "|M01|高血压";
        put(output, 1 << 20, toGbk(card));
    } else if (code == "YDYSF" || code == "YDSF") {
        double total = 0;
        const std::vector<std::string> records = split(in, ";");
        for (std::size_t i = 1; i < records.size(); ++i) {
            const std::vector<std::string> f = split(records[i], "|");
            if (f.size() >= 3)
                total += std::atof(f[f.size() - 3].c_str());
        }
        const double basic = cents(total * 0.4), large = cents(total * 0.1), account = cents(total * 0.3);
        std::vector<std::string> slot(46, "0");
        slot[13] = money(200 - account);
        slot[14] = "ZR-MZ" + std::to_string(n);
        slot[15] = "ZR-JS" + std::to_string(n);
        slot[26] = money(account);
        slot[27] = money(total - basic - large - account);
        slot[28] = money(basic);
        slot[29] = money(large);
        std::string reply;
        for (std::size_t i = 0; i < slot.size(); ++i)
            reply += (i ? (i == 20 ? ";" : "|") : "") + slot[i];
        put(output, 1 << 20, toGbk(reply));
    } else if (code == "YDSFCX") {
        // no answer beyond success
    } else {
        put(error, 1024, toGbk("不支持的交易" + code));
        return -1;
    }
    return 0;
}

VMSIM_EXPORT int f_UserBargaingClose(char *error)
{
    record("close", "");
    put(error, 1024, "");
    return 0;
}
