// The 山西 person-read plug-in without a reader: answers every read with a sample person in the
// platform's reply shape; a read way "9" answers as a failed call. The last input is kept for
// the tests (vmsim_last_input).
#include <cstdio>
#include <string>

#define VMSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string &lastInput()
{
    static std::string text;
    return text;
}
void put(char *out, int size, const std::string &text)
{
    if (out && size > 0)
        std::snprintf(out, std::size_t(size), "%s", text.c_str());
}
} // namespace

VMSIM_EXPORT int yh_call(const char *input, char *out, int outSize, int *code, char *msg, int msgSize)
{
    lastInput() = input ? input : "";
    if (lastInput().find("\"read_way\":\"9\"") != std::string::npos) {
        *code = -1;
        put(msg, msgSize, "读卡器未连接");
        put(out, outSize, "");
        return -1;
    }
    *code = 0;
    put(msg, msgSize, "");
    put(out, outSize,
        "{\"output\":{\"baseinfo\":{\"psn_no\":\"14000000000000000001\",\"psn_name\":\"李四\",\"psn_cert_type\":\"01\","
        "\"certno\":\"140101198501011234\",\"gend\":\"2\",\"naty\":\"01\",\"brdy\":\"1985-01-01\",\"age\":\"41\"},"
        "\"insuinfo\":[{\"insutype\":\"310\",\"psn_type\":\"11\",\"cvlserv_flag\":\"0\",\"emp_name\":\"太原某公司\","
        "\"psn_insu_date\":\"2010-01-01\",\"paus_insu_date\":\"\",\"balc\":\"88.50\",\"psn_insu_stas\":\"1\"}]}}");
    return 0;
}

VMSIM_EXPORT const char *vmsim_last_input() { return lastInput().c_str(); }
