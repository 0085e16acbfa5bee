// A stand-in for the insurers' wrapper program: run in the exchange folder with the vendor's
// argument, it appends the bytes of "input.txt" (hexadecimal, one line per run) to
// "inputs.log" and writes "output.txt" from "answers.txt", whose lines are the trade (the
// record's first field, or the envelope's "type"), a TAB and the line to write; "@sleep" waits
// instead of answering, "@none" writes no file, and a trade without a line gets
// {"retCode":"0","retData":""}.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    std::ifstream in("input.txt", std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        std::ofstream log("inputs.log", std::ios::app);
        static const char digits[] = "0123456789abcdef";
        for (const unsigned char c : input)
            log << digits[c >> 4] << digits[c & 15];
        log << '\n';
    }
    std::string trade;
    std::smatch m;
    if (std::string(argv[1]) == "HuaBei" && std::regex_search(input, m, std::regex("\"type\"\\s*:\\s*\"([^\"]*)\"")))
        trade = m[1];
    else
        trade = input.substr(0, input.find('^'));
    std::string answer = "{\"retCode\":\"0\",\"retData\":\"\"}";
    std::ifstream answers("answers.txt");
    for (std::string line; std::getline(answers, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos && line.substr(0, tab) == trade)
            answer = line.substr(tab + 1);
    }
    if (answer == "@sleep") {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    if (answer == "@none")
        return 0;
    std::ofstream("output.txt", std::ios::binary) << answer << "\r\n";
    return 0;
}
