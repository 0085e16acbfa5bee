// The 东软(重庆) plug-in without an insurer: request lines of "|" fields (GBK), replies "1|answer"
// or "0|reason". Person 赵六 with balance 88.00. A pre-settlement or settlement of a total pays
// 40% from the pooled fund, 5% each as large-amount, civil-servant and institution shares, 30%
// from the account and 15% in cash. Settlements are kept for the reconciliation download (15),
// which answers those after the last serial named, all in one go (one at a time under
// VMSIM_CHECK_PAGE). A trade named in VMSIM_FAIL answers "0|reason"; named as
// "<code>!" the call itself fails.
#include "VendorSimulator.h"

#include <cmath>
#include <vector>

namespace {

using namespace vmsim;

struct Settled {
    std::string number, total, visit;
};
std::vector<Settled> &settled()
{
    static std::vector<Settled> s;
    return s;
}

std::string shares(double total)
{
    const double fund = std::round(total * 40) / 100, part = std::round(total * 5) / 100;
    const double account = std::round(total * 30) / 100;
    const double cash = total - fund - 3 * part - account;
    return money(fund) + "|" + money(account) + "|" + money(part) + "|" + money(cash) + "|" + money(part) + "|0.00|"
           + money(88 - account) + "|" + money(part);
}

} // namespace

VMSIM_EXPORT int INIT()
{
    record("INIT", "");
    std::string reason;
    return failing("INIT", reason) ? -1 : 0;
}

VMSIM_EXPORT int BUSINESS_HANDLE(const char *request, char *output)
{
    const std::string in = fromGbk(request ? request : "");
    const std::vector<std::string> f = split(in, "|");
    const std::string code = f[0];
    record(code, in);
    std::string reason;
    if (failing(code + "!", reason))
        return -1;
    auto reply = [&](const std::string &text) { put(output, 1 << 20, toGbk(text)); };
    if (failing(code, reason)) {
        reply("0|" + reason);
        return 0;
    }
    const int n = serial();
    if (code == "31") {
        reply("1|CQ0001");
    } else if (code == "01") {
        reply("1|赵六|男|52|500101197401011234|汉|重庆渝中|11|0|重庆某厂|500103|0||||||||1|13800000000");
    } else if (code == "13") {
        reply("1|88.00|0.00");
    } else if (code == "02" || code == "04" || code == "99") {
        reply("1|");
    } else if (code == "06") {
        reply("1|" + shares(std::atof(f.size() > 4 ? f[4].c_str() : "0")));
    } else if (code == "05") {
        const std::string number = "NS-JS" + std::to_string(n);
        const std::string total = f.size() > 7 ? f[7] : "0";
        settled().push_back({number, total, f.size() > 1 ? f[1] : ""});
        reply("1|" + number + "|" + shares(std::atof(total.c_str())));
    } else if (code == "15") {
        // The settlements after the last serial named; VMSIM_CHECK_PAGE=1 answers one at a time.
        const std::string last = f.size() > 5 ? f[5] : "";
        std::size_t from = 0;
        for (std::size_t i = 0; i < settled().size(); ++i)
            if (settled()[i].number == last)
                from = i + 1;
        std::size_t to = settled().size();
        if (std::getenv("VMSIM_CHECK_PAGE") && from + 1 < to)
            to = from + 1;
        std::string answer = std::to_string(to - from) + "|" + (to == settled().size() ? "1" : "0");
        for (std::size_t i = from; i < to; ++i) {
            const Settled &s = settled()[i];
            answer += (i == from ? "|" : "$") + s.number + "|" + s.total + "|" + s.visit;
        }
        reply("1|" + answer);
    } else {
        reply("0|不支持的交易" + code);
    }
    return 0;
}

VMSIM_EXPORT void vmsim_reset()
{
    settled().clear();
    vmsim_clear();
}
