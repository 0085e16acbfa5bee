// The 哈工大 plug-in without an insurer: "<parm>" inputs (GBK) answered by a 38-character XML
// declaration and the page of rows of "d" values, or an "error" element. Person 孙七 with balance
// 500.00; the password "000000" is refused; the 121 and 122 categories list two diseases. A fee
// split pays 40% from the pooled fund, 10% large-amount, 5% civil-servant, 30% from the account
// and 15% in cash. VMSIM_NOROW=<trade> answers that trade with an empty page.
#include "VendorSimulator.h"

#include <cmath>
#include <vector>

namespace {

using namespace vmsim;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n"; // 38 characters

std::string reply(const std::string &body)
{
    static std::string text;
    text = toGbk(kDeclaration + body);
    return text;
}

std::string row(const std::vector<std::string> &values)
{
    std::string r = "<row>";
    for (const std::string &v : values)
        r += "<d>" + v + "</d>";
    return r + "</row>";
}

std::vector<std::string> parms(const std::string &in)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = in.find("<parm>", at)) != std::string::npos) {
        const std::size_t end = in.find("</parm>", at);
        out.push_back(in.substr(at + 6, end - at - 6));
        at = end;
    }
    return out;
}

} // namespace

VMSIM_EXPORT const char *ExeIFByteEncode(const char *tradeCode, const char *input)
{
    static std::string answer;
    const std::string code = tradeCode ? tradeCode : "";
    const std::string in = fromGbk(input ? input : "");
    record(code, in);
    std::string reason;
    if (failing(code, reason)) {
        answer = reply("<error>" + reason + "</error>");
        return answer.c_str();
    }
    const char *noRow = std::getenv("VMSIM_NOROW");
    if (noRow && code == noRow) {
        answer = reply("<error></error><page></page>");
        return answer.c_str();
    }
    const int n = serial();
    std::string page;
    if (code == "2001") {
        if (in.rfind("000000<", 0) == 0) {
            answer = reply("<error>密码错误</error>");
            return answer.c_str();
        }
        page = row({"U01", "哈尔滨某厂", "230100001", "230102198001011234", "孙七", "1", "1980-01-01", "11", "在职职工",
                    "HRB0001", "0", "0", "0", "0", "0", "0", "500.00", "可购药", "", ""});
    } else if (code == "2203") {
        page = row({"M01", "高血压"}) + row({"M02", "糖尿病"});
    } else if (code == "2051") {
        double total = 0;
        std::size_t at = in.find("<page>");
        while ((at = in.find("<row>", at)) != std::string::npos) {
            std::vector<std::string> d;
            std::size_t p = at;
            const std::size_t end = in.find("</row>", at);
            while ((p = in.find("<d>", p)) != std::string::npos && p < end) {
                const std::size_t e = in.find("</d>", p);
                d.push_back(in.substr(p + 3, e - p - 3));
                p = e;
            }
            if (d.size() > 7)
                total += std::atof(d[7].c_str());
            at = end;
        }
        const double fund = std::round(total * 40) / 100, large = std::round(total * 10) / 100;
        const double servant = std::round(total * 5) / 100, account = std::round(total * 30) / 100;
        page = row({"HGD-LS" + std::to_string(n), money(total), money(total), "0.00", money(large), money(fund), money(servant),
                    money(account), money(total - fund - large - servant - account), "500.00", money(500 - account), "0", "0",
                    "0", "0", "0"});
    } else if (code == "2054") {
        const std::vector<std::string> p = parms(in);
        page = row({"HGD-JS" + std::to_string(n), "", "", "", "", "", "", "SJ" + std::to_string(n), p.size() > 3 ? p[3] : ""});
    } else {
        page = row({"1"});
    }
    answer = reply("<error></error><page>" + page + "</page>");
    return answer.c_str();
}
