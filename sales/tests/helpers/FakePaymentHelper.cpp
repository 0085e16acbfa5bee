// The payment helper of the tests: reads AliPayIn.xml / WxPayIn.xml beside itself, notes what it
// saw (the request's permissions and text) in Seen.txt, and answers as VM_FAKE_PAYMENT says:
// "success" (code 0), "failure" (code 1), "unknown" (code 7), "none" (no reply) or "hang".
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::string self = argv[0];
    const std::string dir = self.substr(0, self.find_last_of('/') + 1);
    const std::string kind = argv[1];
    const std::string in = dir + (kind == "Ali" ? "AliPayIn.xml" : "WxPayIn.xml");
    const std::string out = dir + (kind == "Ali" ? "AliPayOut.xml" : "WxPayOut.xml");
    struct stat st {};
    const bool exists = stat(in.c_str(), &st) == 0;
    std::ifstream request(in);
    const std::string text((std::istreambuf_iterator<char>(request)), std::istreambuf_iterator<char>());
    std::ofstream seen(dir + "Seen.txt");
    seen << (exists ? (st.st_mode & 0777) : 0) << "\n" << text;
    seen.close();
    const char *mode = std::getenv("VM_FAKE_PAYMENT");
    const std::string m = mode ? mode : "";
    if (m == "hang") {
        sleep(60);
        return 0;
    }
    if (m == "none")
        return 0;
    const std::string code = m == "success" ? "0" : m == "failure" ? "1" : "7";
    std::ofstream reply(out);
    reply << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" << kind << "PayOut>\n  <retCode>" << code
          << "</retCode>\n  <retMessage>" << (m == "success" ? "OK" : "余额不足") << "</retMessage>\n</" << kind
          << "PayOut>\n";
    return 0;
}
