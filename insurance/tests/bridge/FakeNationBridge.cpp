/*
 * Serves trades posted to one path: the handler records the request, then picks the reply in a
 * fixed order, a raw body first, then a failure, then a success envelope. The success data is the
 * JSON text of successOutput or, for 9102, a file path from writeDownload. Server threads and
 * callers share the recorded requests, both override maps and the serial under one mutex. The
 * constructor returns once the server runs, and the destructor stops it before joining its thread.
 */
#include "FakeNationBridge.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonDocument>

#include <cmath>
#include <mutex>
#include <thread>

namespace {

// Takes a JSON number or a number written as text; a missing value or other text counts as 0.
double amount(const QJsonValue &v) { return v.isDouble() ? v.toDouble() : v.toString().toDouble(); }
double cents(double v) { return std::round(v * 100) / 100; }
// Amounts leave as text with two decimals: 3.6 becomes "3.60".
QString money(double v) { return QString::number(cents(v), 'f', 2); }

// Splits the total into 60 % fund, 30 % personal account and the rest in cash. Cash is what
// remains after the two rounded parts, so no cent is lost: 6.00 gives 3.60, 1.80 and 0.60.
QJsonObject settlementInfo(const QJsonObject &input)
{
    const QJsonObject drug = input.value(QStringLiteral("druginfo")).toObject();
    const double total = amount(drug.value(QStringLiteral("medfee_sumamt")));
    const double fund = cents(total * 0.6);
    // Only the text "0" keeps the account out; without the flag it pays. With "0" a total of 6.00
    // leaves 2.40 in cash.
    const double account = drug.value(QStringLiteral("acct_used_flag")).toString() == QStringLiteral("0") ? 0 : cents(total * 0.3);
    // Rounded once more because subtracting doubles can leave a tail beyond the cents.
    const double cash = cents(total - fund - account);
    // The balance starts from 500, the "balc" 1101 gives for insurance type 310. Nothing is
    // carried from one settlement to the next: an account share of 1.80 answers 498.20 each time.
    return QJsonObject{
        {QStringLiteral("psn_no"), drug.value(QStringLiteral("psn_no"))},
        {QStringLiteral("medfee_sumamt"), money(total)},
        {QStringLiteral("fulamt_ownpay_amt"), money(0)},
        {QStringLiteral("overlmt_selfpay"), money(0)},
        {QStringLiteral("preselfpay_amt"), money(0)},
        {QStringLiteral("inscp_scp_amt"), money(total)},
        {QStringLiteral("act_pay_dedc"), money(0)},
        {QStringLiteral("fund_pay_sumamt"), money(fund)},
        {QStringLiteral("hifp_pay"), money(fund)},
        {QStringLiteral("cvlserv_pay"), money(0)},
        {QStringLiteral("hifes_pay"), money(0)},
        {QStringLiteral("hifmi_pay"), money(0)},
        {QStringLiteral("hifob_pay"), money(0)},
        {QStringLiteral("maf_pay"), money(0)},
        {QStringLiteral("oth_pay"), money(0)},
        {QStringLiteral("psn_part_amt"), money(account + cash)},
        {QStringLiteral("acct_pay"), money(account)},
        {QStringLiteral("psn_cash_pay"), money(cash)},
        {QStringLiteral("acct_mulaid_pay"), money(0)},
        {QStringLiteral("balc"), money(500 - account)},
        {QStringLiteral("clr_type"), QStringLiteral("41")},
    };
}

// Builds an object whose values are all texts. Keys are read as Latin-1 and values as UTF-8, so
// Chinese text belongs in the values only.
QJsonObject row(std::initializer_list<std::pair<const char *, const char *>> values)
{
    QJsonObject o;
    for (const auto &[k, v] : values)
        o.insert(QLatin1String(k), QString::fromUtf8(v));
    return o;
}

} // namespace

struct FakeNationBridge::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::vector<Request> requests;
    // Message by trade code; it applies to every later request of that trade until clearFailures.
    QMap<QString, QString> failures;
    // Whole reply bodies by trade code. The handler looks here first, so a raw reply hides a
    // failure set for the same trade.
    QMap<QString, QByteArray> raw;
    // Counts every request whatever its reply, and clearRequests leaves it alone, so the numbers
    // in the replies keep rising while the bridge lives.
    int serial = 0;
    // Parent of the download folder. QTemporaryDir removes it with the bridge, so a path answered
    // by 9102 is good only until then.
    QTemporaryDir root;
};

// Depends on its arguments alone, so it needs no lock and no running server. Most replies ignore
// the input; 1101 echoes the certificate number, and 2101 and 2102 calculate from the drug info.
QJsonObject FakeNationBridge::successOutput(const QString &infno, const QJsonObject &input, int serial)
{
    // Pads to six digits without cutting longer numbers: serial 7 gives "000007", and 2102 then
    // answers "MD000007".
    const QString n = QString::number(serial).rightJustified(6, QLatin1Char('0'));
    // A code that is not a number becomes 0, which lies outside the ranges tested below.
    const int code = infno.toInt();
    if (infno == QStringLiteral("9001"))
        return QJsonObject{{QStringLiteral("signinoutb"), QJsonObject{{QStringLiteral("sign_no"), QStringLiteral("SN") + n},
                                                                     {QStringLiteral("sign_time"), QStringLiteral("2026-01-01 08:00:00")}}}};
    if (infno == QStringLiteral("1101")) {
        const QJsonObject data = input.value(QStringLiteral("data")).toObject();
        QJsonObject base = row({{"psn_no", "61000000000000001234"}, {"psn_name", "张三"}, {"psn_cert_type", "01"},
                                {"gend", "1"}, {"naty", "01"}, {"brdy", "1990-01-01"}, {"age", "36"}});
        // The person is the same for every query; only this number follows the input, taken from
        // certno for certificate type "03" and from mdtrt_cert_no otherwise.
        const QString cert = data.value(QStringLiteral("mdtrt_cert_type")).toString() == QStringLiteral("03")
                                 ? data.value(QStringLiteral("certno")).toString()
                                 : data.value(QStringLiteral("mdtrt_cert_no")).toString();
        base.insert(QStringLiteral("certno"), cert);
        return QJsonObject{{QStringLiteral("baseinfo"), base},
                           {QStringLiteral("insuinfo"),
                            QJsonArray{row({{"insutype", "310"}, {"psn_type", "11"}, {"cvlserv_flag", "1"}, {"emp_name", "西安某药业有限公司"},
                                            {"psn_insu_date", "2015-03-01"}, {"paus_insu_date", ""}, {"balc", "500.00"}, {"psn_insu_stas", "1"}}),
                                       row({{"insutype", "392"}, {"psn_type", "21"}, {"cvlserv_flag", "0"}, {"emp_name", ""},
                                            {"psn_insu_date", "2018-01-01"}, {"paus_insu_date", ""}, {"balc", "0"}, {"psn_insu_stas", "1"}})}}};
    }
    // One row grants the benefit and the other suspends it, so a caller has to look at the flag of
    // each row.
    if (infno == QStringLiteral("2001"))
        return QJsonObject{{QStringLiteral("trtinfo"),
                            QJsonArray{row({{"trt_chk_type", "01"}, {"fund_pay_type", "310100"}, {"trt_enjymnt_flag", "1"},
                                            {"begndate", "2026-01-01"}, {"enddate", "2026-12-31"}, {"trt_chk_rslt", "享受待遇"}}),
                                       row({{"trt_chk_type", "02"}, {"fund_pay_type", "310200"}, {"trt_enjymnt_flag", "0"},
                                            {"begndate", "2026-01-01"}, {"enddate", "2026-12-31"}, {"trt_chk_rslt", "暂停"}})}}};
    // Both trades share one calculation, so equal drug info gives equal amounts in 2101 and 2102;
    // only 2102 adds the three numbers built from the serial.
    if (infno == QStringLiteral("2101") || infno == QStringLiteral("2102")) {
        QJsonObject info = settlementInfo(input);
        QJsonObject out{{QStringLiteral("setldetail"),
                         QJsonArray{QJsonObject{{QStringLiteral("fund_pay_type"), QStringLiteral("310100")},
                                                {QStringLiteral("fund_pay_type_name"), QStringLiteral("职工基本医疗保险统筹基金")},
                                                {QStringLiteral("fund_payamt"), info.value(QStringLiteral("fund_pay_sumamt"))},
                                                {QStringLiteral("inscp_scp_amt"), info.value(QStringLiteral("inscp_scp_amt"))},
                                                {QStringLiteral("crt_payb_lmt_amt"), QStringLiteral("1000.00")},
                                                {QStringLiteral("setl_proc_info"), QStringLiteral("按比例支付")}}}}};
        if (infno == QStringLiteral("2102")) {
            info.insert(QStringLiteral("mdtrt_id"), QStringLiteral("MD") + n);
            info.insert(QStringLiteral("setl_id"), QStringLiteral("ST") + n);
            info.insert(QStringLiteral("medins_setl_id"), QStringLiteral("MS") + n);
        }
        // Inserted after the numbers are added: the object takes a copy, and later changes to info
        // would not reach the reply.
        out.insert(QStringLiteral("setlinfo"), info);
        return out;
    }
    if (infno == QStringLiteral("1901"))
        return QJsonObject{{QStringLiteral("list"), QJsonArray{row({{"value", "1"}, {"label", "男"}}), row({{"value", "2"}, {"label", "女"}})}}};
    // Has to stand before the next range, which would otherwise take 1305 to 1309 as well. These
    // trades answer only a number to fetch a file with.
    if ((code >= 1301 && code <= 1309 && code != 1304) || infno == QStringLiteral("9101"))
        return QJsonObject{{QStringLiteral("file_qury_no"), QStringLiteral("FQ") + n}};
    // Reached by 1304 and by 1310 to 1319, which answer their rows directly instead of a file
    // number.
    if (code >= 1304 && code <= 1319)
        return QJsonObject{{QStringLiteral("data"), QJsonArray{row({{"med_list_codg", "XJ01CRA040A001010101445"}, {"reg_nam", "阿莫西林胶囊"}})}},
                           {QStringLiteral("recordCounts"), 1}};
    if (infno == QStringLiteral("3201"))
        return QJsonObject{{QStringLiteral("stmtinfo"), row({{"setl_optins", "610100"}, {"stmt_rslt", "0"}, {"stmt_rslt_dscr", "对账一致"}})}};
    // The name must begin with "detail", because writeDownload chooses the settlement lines by
    // that prefix. Serial 12 gives "detail000012.txt".
    if (infno == QStringLiteral("3202") || infno == QStringLiteral("5204"))
        return QJsonObject{{QStringLiteral("fileinfo"), QJsonObject{{QStringLiteral("filename"), QStringLiteral("detail") + n + QStringLiteral(".txt")},
                                                                     {QStringLiteral("file_qury_no"), QStringLiteral("FQ") + n}}}};
    if (infno == QStringLiteral("5201"))
        return QJsonObject{{QStringLiteral("mdtrtinfo"), QJsonArray{row({{"mdtrt_id", "MD000001"}, {"med_type", "41"}, {"begntime", "2026-01-02 09:00:00"}})}}};
    if (infno == QStringLiteral("5202") || infno == QStringLiteral("5203"))
        return QJsonObject{{QStringLiteral("diseinfo"), QJsonArray{row({{"diag_code", "I10"}, {"diag_name", "高血压"}})}}};
    if (infno == QStringLiteral("5205"))
        return QJsonObject{{QStringLiteral("feedetail"), QJsonArray{row({{"med_list_codg", "XJ01"}, {"cnt", "2"}})}}};
    if (infno == QStringLiteral("5206"))
        return QJsonObject{{QStringLiteral("cuminfo"), QJsonArray{row({{"cum_type_code", "C001"}, {"cum", "120.00"}})}}};
    if (infno == QStringLiteral("5301"))
        return QJsonObject{{QStringLiteral("feedetail"), QJsonArray{row({{"opsp_dise_code", "M03900"}, {"opsp_dise_name", "高血压"}}),
                                                                    row({{"opsp_dise_code", "M01600"}, {"opsp_dise_name", "糖尿病"}})}}};
    // Reached by codes without an output of their own, and by 9102, whose data the handler builds
    // itself.
    return {};
}

// A port of 0 or below takes any free one. A fixed port that cannot be bound throws before the
// thread is started, so there is nothing to join.
FakeNationBridge::FakeNationBridge(int port) : d(std::make_unique<Impl>())
{
    d->server.set_read_timeout(10, 0);
    d->server.Post("/webService/MI_NationTrans", [this](const httplib::Request &req, httplib::Response &res) {
        Request r;
        for (const auto &[k, v] : req.params)
            r.params.insert(QString::fromStdString(k), QString::fromStdString(v));
        r.infno = r.params.value(QStringLiteral("infno"));
        r.body = QByteArray::fromStdString(req.body);
        // A body that is not a JSON object gives an empty envelope; the request is still recorded
        // and answered by the code in its query.
        r.envelope = QJsonDocument::fromJson(r.body).object();
        QByteArray body;
        {
            // Held from the record to the finished body, so serials follow the order of
            // requests(). Nothing called in this block may lock the mutex again; successOutput and
            // writeDownload do not.
            std::lock_guard<std::mutex> lock(d->mutex);
            d->requests.push_back(r);
            const int serial = ++d->serial;
            if (d->raw.contains(r.infno)) {
                body = d->raw.value(r.infno);
            } else if (d->failures.contains(r.infno)) {
                body = QJsonDocument(QJsonObject{{QStringLiteral("retcode"), QStringLiteral("0")},
                                                 {QStringLiteral("retmsg"), d->failures.value(r.infno)},
                                                 {QStringLiteral("retdata"), QString()}})
                           .toJson(QJsonDocument::Compact);
            } else {
                const QJsonObject out = successOutput(r.infno, r.envelope.value(QStringLiteral("input")).toObject(), serial);
                // The data travels as a text inside the JSON reply, so the receiver parses twice.
                // An empty output becomes the text "null", not a JSON null.
                QString data;
                if (r.infno == QStringLiteral("9102")) // the bridge answers the local path of the file
                    data = writeDownload(r.envelope.value(QStringLiteral("input")).toObject()
                                             .value(QStringLiteral("fsDownloadIn")).toObject().value(QStringLiteral("filename")).toString());
                else
                    data = out.isEmpty() ? QStringLiteral("null") : QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
                body = QJsonDocument(QJsonObject{{QStringLiteral("retcode"), QStringLiteral("1")},
                                                 {QStringLiteral("retmsg"), QStringLiteral("成功")},
                                                 {QStringLiteral("retdata"), data}})
                           .toJson(QJsonDocument::Compact);
            }
        }
        res.set_content(body.toStdString(), "text/plain; charset=utf-8");
    });
    if (port > 0) {
        if (!d->server.bind_to_port("127.0.0.1", port))
            throw std::runtime_error("the fake bridge cannot listen on its port");
        d->port = port;
    } else {
        d->port = d->server.bind_to_any_port("127.0.0.1");
    }
    // listen_after_bind blocks until the server is stopped, hence the thread. The port is bound by
    // now, so port() and address() are already right.
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Waits because stop() acts on a running server only: a bridge destroyed at once could
    // otherwise hang in the join.
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeNationBridge::~FakeNationBridge()
{
    // Makes listen_after_bind return; joining first would wait forever.
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

// The folder itself is made by the first 9102, not by the constructor.
QString FakeNationBridge::downloadFolder() const { return d->root.filePath(QStringLiteral("download")); }

QString FakeNationBridge::writeDownload(const QString &fileName) const
{
    QDir().mkpath(downloadFolder());
    // Only the last part of the name is used, so "a/b/plc" is written as "plc" in the download
    // folder.
    const QString path = QDir(downloadFolder()).filePath(QFileInfo(fileName).fileName());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return path;
    // Other names leave an empty file. The detail lines are one settlement of 6.00 and one of 2.00
    // marked 退费, split as settlementInfo does: 2.00 gives 1.20 and 0.60.
    if (fileName == QStringLiteral("plc")) // a catalogue: one drug
        file.write(QStringLiteral("XJ01CRA040A001\t阿莫西林胶囊\tG001\t阿莫西林\t胶囊剂\t0.25g\t华北制药\t国药准字H001\r\n").toUtf8());
    else if (fileName.startsWith(QStringLiteral("detail")))
        file.write(QStringLiteral("61000000000000001234\tMD000001\tST000001\tMSG1\t0\t0\t\t6.00\t3.60\t1.80\r\n"
                                  "61000000000000005678\tMD000002\tST000002\tMSG2\t1\t1\t退费\t2.00\t1.20\t0.60\r\n")
                       .toUtf8());
    // The file is closed on return, before the reply goes out, so its content is complete when the
    // client opens the path.
    return path;
}

int FakeNationBridge::port() const { return d->port; }
QString FakeNationBridge::address() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port); }

// A second call for the same trade replaces the message.
void FakeNationBridge::failTrade(const QString &infno, const QString &message)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->failures.insert(infno, message);
}

// Drops the raw replies too, so trades succeed again; recorded requests and the serial stay.
void FakeNationBridge::clearFailures()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->failures.clear();
    d->raw.clear();
}

void FakeNationBridge::setRawReply(const QString &infno, const QByteArray &body)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->raw.insert(infno, body);
}

// Returns a copy made under the lock, so a caller can walk it while the server records more.
std::vector<FakeNationBridge::Request> FakeNationBridge::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

// Works on the copy from requests() and must not lock here itself, since that call takes the same
// mutex.
QStringList FakeNationBridge::trades() const
{
    QStringList out;
    for (const Request &r : requests())
        out << r.infno;
    return out;
}

FakeNationBridge::Request FakeNationBridge::last(const QString &infno) const
{
    const std::vector<Request> all = requests();
    // Walks backwards, so the newest request of the trade is found first.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->infno == infno)
            return *it;
    return {};
}

void FakeNationBridge::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
}

// Joining the server thread is what blocks. Once it returns the thread is no longer joinable,
// which is why the destructor checks before its own join.
void FakeNationBridge::wait()
{
    if (d->thread.joinable())
        d->thread.join();
}
