// The 浙大网新 plug-in without an insurer: "$$"-framed messages, "~" fields and "%%" groups
// (GBK), answered in place in the caller's 3004-character buffer. Person 王五 with balance
// 300.00; VMSIM_SPECIAL marks a special disease T01 on the card, VMSIM_BAD_AMOUNT=k answers
// element k of the pre-settlement's result as "N/A". A trade named "<n>s" in VMSIM_FAIL is
// answered with a refused status (the call itself succeeds). A settlement refunded once is
// answered as a repeated refund, and so is every refund under VMSIM_REPEATED.
#include "VendorSimulator.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

using namespace vmsim;

constexpr std::size_t kBuffer = 3004;

void answer(char *buffer, const std::string &text) { put(buffer, int(kBuffer) + 1, "$$" + toGbk(text) + "$$"); }

std::set<std::string> &refunded()
{
    static std::set<std::string> r;
    return r;
}

} // namespace

VMSIM_EXPORT int f_UserBargaingInit(const char *frame, char *buffer, const char *userId)
{
    record("init", std::string(frame ? frame : "") + "|" + (userId ? userId : ""));
    std::string reason;
    if (failing("init", reason)) {
        put(buffer, int(kBuffer) + 1, toGbk(reason));
        return 1;
    }
    return 0;
}

VMSIM_EXPORT int f_UserBargaingApply(int trade, int, int, const char *input, char *output, const char *)
{
    const std::string code = std::to_string(trade);
    const std::string in = fromGbk(input ? input : "");
    record(code, in);
    std::string reason;
    if (failing(code, reason)) {
        put(output, int(kBuffer) + 1, toGbk(reason));
        return 1;
    }
    if (failing(code + "s", reason)) {
        answer(output, "1~" + reason + "~~~~");
        return 0;
    }
    const std::string body = in.size() >= 4 ? in.substr(2, in.size() - 4) : in;
    const std::vector<std::string> fields = split(body, "~");
    const int n = serial();
    if (code == "22") {
        const bool special = std::getenv("VMSIM_SPECIAL") != nullptr;
        std::vector<std::string> v(32, "");
        v[0] = "ZD0001";
        v[1] = "330200001";
        v[2] = "王五";
        v[3] = "男";
        v[8] = "宁波某公司";
        v[9] = "3302";
        v[11] = "在职";
        v[15] = special ? "1" : "0";
        v[16] = special ? "T01" : "";
        v[17] = "300.00";
        std::string info;
        for (std::size_t i = 0; i < v.size(); ++i)
            info += (i ? "%%" : "") + v[i];
        answer(output, "0~~~~~" + info + "~1~0~0~");
    } else if (code == "29" || code == "30") {
        double total = 0;
        const std::vector<std::string> items = split(fields.back(), "%%");
        for (std::size_t i = 11; i < items.size(); i += 17)
            total += std::atof(items[i].c_str());
        std::vector<std::string> e(33, "0");
        const double fund = std::round(total * 40) / 100, large = std::round(total * 10) / 100;
        const double account = std::round(total * 30) / 100;
        e[0] = money(total);
        e[3] = money(account);
        e[8] = money(total - fund - large - account);
        e[12] = money(fund);
        e[13] = money(large);
        e[23] = money(300 - account);
        if (const char *bad = std::getenv("VMSIM_BAD_AMOUNT"))
            e[std::size_t(std::atoi(bad))] = "N/A";
        std::string result;
        for (std::size_t i = 0; i < e.size(); ++i)
            result += (i ? "%%" : "") + e[i];
        if (code == "29")
            answer(output, "0~~~~~0~0~20261228~" + result + "~~");
        else
            answer(output, "0~~~~~0~0~20261228~ZD-JS" + std::to_string(n) + "~" + result + "~~");
    } else if (code == "49") {
        answer(output, "0~~~~~LS" + std::to_string(n));
    } else if (code == "31") {
        const std::string settlement = fields.size() > 4 ? fields[4] : "";
        const bool again = !refunded().insert(settlement).second || std::getenv("VMSIM_REPEATED") != nullptr;
        answer(output, std::string("0~~~~~") + (again ? "1" : "0") + "~TF" + std::to_string(n) + "~20261228~~");
    } else {
        put(output, int(kBuffer) + 1, toGbk("不支持的交易" + code));
        return 1;
    }
    return 0;
}

VMSIM_EXPORT int f_UserBargaingClose(const char *frame, char *buffer, const char *)
{
    record("close", frame ? frame : "");
    put(buffer, int(kBuffer) + 1, "");
    return 0;
}

VMSIM_EXPORT void vmsim_reset()
{
    refunded().clear();
    vmsim_clear();
}
