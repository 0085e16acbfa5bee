// The 银海 plug-in without an insurer: answers every trade in the vendor's XML (GBK), keeps the
// cancellations (42) open as uncertain trades until they are confirmed or cancelled, and writes
// the report files of Q99A and 46 where the request names them. Person: 张三, balance 120.50;
// a settlement pays half of the total from the pooled fund and three tenths from the account.
#include "VendorSimulator.h"

#include <cmath>
#include <fstream>
#include <vector>

namespace {

using namespace vmsim;

struct Open {
    std::string sequence, settlement;
};
std::vector<Open> &uncertain()
{
    static std::vector<Open> o;
    return o;
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\" ?>";

void answer(char *out, int outSize, const std::string &body) { put(out, outSize, toGbk(kDeclaration + "<output>" + body + "</output>")); }

std::string tag(const std::string &name, const std::string &value) { return "<" + name + ">" + value + "</" + name + ">"; }

bool fails(const std::string &trade, int *appcode, char *appmsg, int msgSize)
{
    std::string reason;
    if (!failing(trade, reason))
        return false;
    *appcode = -1;
    put(appmsg, msgSize, toGbk(reason));
    return true;
}

// A confirmation or cancellation ends the open trade of its sequence.
void close(const std::string &seq, int *appcode, char *appmsg, int msgSize)
{
    for (auto it = uncertain().begin(); it != uncertain().end(); ++it)
        if (it->sequence == seq) {
            uncertain().erase(it);
            *appcode = 1;
            put(appmsg, msgSize, "");
            return;
        }
    *appcode = -1;
    put(appmsg, msgSize, toGbk("交易流水号[" + seq + "]不存在"));
}

void writeFile(const std::string &path, const std::string &utf8)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << toGbk(utf8);
}

} // namespace

VMSIM_EXPORT void yh_interface_init(int *appcode, char *appmsg, int appmsgSize)
{
    record("init", "");
    if (fails("init", appcode, appmsg, appmsgSize))
        return;
    *appcode = 1;
    put(appmsg, appmsgSize, "");
}

VMSIM_EXPORT void yh_interface_call(const char *trade, const char *input, char *sequence, int sequenceSize, char *validate,
                                    int validateSize, char *output, int outputSize, int *appcode, char *appmsg, int appmsgSize)
{
    const std::string code = trade ? trade : "";
    const std::string in = fromGbk(input ? input : "");
    record(code, in);
    put(output, outputSize, "");
    put(sequence, sequenceSize, "");
    put(validate, validateSize, "");
    if (fails(code, appcode, appmsg, appmsgSize))
        return;
    *appcode = 1;
    put(appmsg, appmsgSize, "");
    const int n = serial();
    const std::string seq = "YH" + std::to_string(n), check = "CK" + std::to_string(n);
    if (code == "03") {
        answer(output, outputSize,
               tag("aac001", "420100000001") + tag("aac003", "张三") + tag("yac005", "HB0001") + tag("akc021", "11")
                   + tag("aab004", "武汉某公司") + tag("akc087", "120.50") + tag("ykc194", "120.50") + tag("yab139", "4201"));
    } else if (code == "48") {
        const double total = std::atof(element(in, "hisfyze").c_str());
        const double fund = std::round(total * 50) / 100, account = std::round(total * 30) / 100;
        const double cash = total - fund - account;
        answer(output, outputSize,
               tag("akc190", "MZ" + std::to_string(n)) + tag("yka103", "JS" + std::to_string(n)) + tag("yka248", money(fund))
                   + tag("yka065", money(account)) + tag("yka056", money(cash)) + tag("akc087", money(120.50 - account))
                   + tag("ykb001", money(fund)) + tag("ykb302", money(fund - 1)) + tag("ykb305", "0.50")
                   + tag("ykb308", "0.50") + tag("ykb102", "0.10") + tag("ykb105", "0.20") + tag("ykb108", "0.30")
                   + tag("ykb111", "0.40") + tag("ykb904", money(account)) + tag("ykb902", money(cash)));
        put(sequence, sequenceSize, seq);
        put(validate, validateSize, check);
    } else if (code == "42") {
        uncertain().push_back({seq, element(in, "yka103")});
        answer(output, outputSize, tag("yka103", element(in, "yka103")));
        put(sequence, sequenceSize, seq);
        put(validate, validateSize, check);
    } else if (code == "Q99A") {
        writeFile(element(in, "outputfile"), "1\t职工医保\t3\t30.00\t3.00\t15.00\t9.00\t0.00\r\n"
                                             "2\t居民医保\t1\t10.00\t1.00\t5.00\t3.00\t0.00\r\n");
        answer(output, outputSize, tag("outputfile", element(in, "outputfile")));
    } else if (code == "46") {
        const std::string person = element(in, "aac001");
        std::string lines;
        if (person != "none")
            lines = "HB0001\t420100000001\t张三\t11\tMZ1\t6.00\t0.00\t3.00\t0.00\t1.80\t1.20\t2026-12-01 10:00:00\r\n";
        lines += "\t1\t\t\t\t6.00\t0.00\t3.00\t0.00\t1.80\t1.20\t\r\n";
        writeFile(element(in, "outputfile"), lines);
        answer(output, outputSize, tag("outputfile", element(in, "outputfile")));
    } else {
        *appcode = -1;
        put(appmsg, appmsgSize, toGbk("不支持的交易" + code));
    }
}

VMSIM_EXPORT void yh_interface_confirm(const char *sequence, const char *validate, int *appcode, char *appmsg, int appmsgSize)
{
    const std::string seq = sequence ? sequence : "";
    record("confirm", seq + "|" + (validate ? validate : ""));
    if (fails("confirm", appcode, appmsg, appmsgSize))
        return;
    close(seq, appcode, appmsg, appmsgSize);
}

VMSIM_EXPORT void yh_interface_cancel(const char *sequence, int *appcode, char *appmsg, int appmsgSize)
{
    const std::string seq = sequence ? sequence : "";
    record("cancel", seq);
    if (fails("cancel", appcode, appmsg, appmsgSize))
        return;
    close(seq, appcode, appmsg, appmsgSize);
}

VMSIM_EXPORT void yh_interface_getuncertaintytrade(const char *input, char *output, int outputSize, int *appcode, char *appmsg,
                                                   int appmsgSize)
{
    record("uncertain", fromGbk(input ? input : ""));
    put(output, outputSize, "");
    if (fails("uncertain", appcode, appmsg, appmsgSize))
        return;
    std::string rows;
    for (const Open &o : uncertain())
        rows += "<row>" + tag("yke014", o.sequence) + tag("yke015", o.settlement) + "</row>";
    *appcode = 1;
    put(appmsg, appmsgSize, "");
    answer(output, outputSize, rows);
}

VMSIM_EXPORT void yh_interface_destroy() { record("destroy", ""); }

/// For the tests: forgets the open trades.
VMSIM_EXPORT void vmsim_reset()
{
    uncertain().clear();
    vmsim_clear();
}
