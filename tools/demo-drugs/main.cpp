// Writes the demo drug rows: a few hundred drugs over the leaf categories of the demo category
// tree, each with its pinyin initials from the program's own routine, a 13-digit barcode with a
// valid check digit, approval number, unit, strength (GG), form, maker, the four prices, the cost
// method (batches for medicines), the shelf life of batch-kept drugs and the business scope that
// the demo suppliers' scopes name.
#include "Pinyin.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Base {
    const char *name;   // MC and TYMC
    const char *spec;   // GG
    const char *form;   // JXMC
    const char *unit;   // JLDW
    double cost;        // JJ of the first maker
    int variants;       // how many makers carry it
};

struct Category {
    const char *code;
    char approvalKind;  // H chemical, Z patent, 0 none, Q device, J health food
    const char *kind;   // YPLX
    const char *acceptance; // YSSX
    const char *storage;    // CCTJ
    std::vector<Base> drugs;
};

const char *const kMakers[][2] = {
    {"华康药业股份有限公司", "广东广州"},   {"瑞丰制药有限公司", "江苏南京"},
    {"长青药业集团有限公司", "吉林通化"},   {"神农本草制药有限公司", "湖北武汉"},
    {"东海医药科技有限公司", "浙江杭州"},   {"天元生物制药有限公司", "山东济南"},
    {"北辰药业有限公司", "北京"},           {"南岭中药饮片有限公司", "广西南宁"},
    {"康泰医疗器械有限公司", "河南郑州"},   {"百益健康科技有限公司", "上海"},
    {"岐黄堂制药有限公司", "四川成都"},     {"安和药业有限公司", "安徽亳州"},
    {"恒安医用材料有限公司", "江西南昌"},   {"禾力营养食品有限公司", "福建厦门"},
};

/// The makers that carry a category of the kind, by index into kMakers.
std::vector<int> makersOf(char approvalKind)
{
    switch (approvalKind) {
    case '0': return {7, 11, 3};
    case 'Q': return {8, 12};
    case 'J': return {9, 13};
    default: return {0, 1, 2, 3, 4, 5, 6, 10};
    }
}

const std::vector<Category> kCategories = {
    {"0101", 'H', "处方药", "一般药品", "常温", {
        {"阿莫西林胶囊", "0.25g*24粒", "胶囊剂", "盒", 6.8, 3},
        {"头孢氨苄胶囊", "0.125g*50粒", "胶囊剂", "盒", 5.2, 3},
        {"头孢克肟分散片", "0.1g*6片", "片剂", "盒", 14.5, 3},
        {"阿奇霉素片", "0.25g*6片", "片剂", "盒", 11.0, 3},
        {"罗红霉素胶囊", "0.15g*12粒", "胶囊剂", "盒", 7.5, 2},
        {"左氧氟沙星片", "0.5g*4片", "片剂", "盒", 9.8, 3},
        {"甲硝唑片", "0.2g*100片", "片剂", "瓶", 3.2, 2},
        {"克拉霉素片", "0.25g*6片", "片剂", "盒", 12.6, 2},
        {"诺氟沙星胶囊", "0.1g*24粒", "胶囊剂", "盒", 3.9, 2},
        {"头孢呋辛酯片", "0.25g*12片", "片剂", "盒", 18.0, 2},
        {"阿莫西林克拉维酸钾片", "0.375g*12片", "片剂", "盒", 16.8, 2},
        {"氟康唑胶囊", "50mg*6粒", "胶囊剂", "盒", 10.5, 2}}},
    {"0102", 'H', "非处方药", "一般药品", "常温", {
        {"布洛芬缓释胶囊", "0.3g*20粒", "胶囊剂", "盒", 8.6, 3},
        {"对乙酰氨基酚片", "0.5g*12片", "片剂", "盒", 2.8, 3},
        {"阿司匹林肠溶片", "100mg*30片", "片剂", "盒", 6.2, 3},
        {"双氯芬酸钠缓释片", "75mg*10片", "片剂", "盒", 7.9, 2},
        {"复方氨酚烷胺片", "12片", "片剂", "盒", 5.5, 3},
        {"氨酚伪麻美芬片", "10片", "片剂", "盒", 9.4, 2},
        {"洛索洛芬钠片", "60mg*20片", "片剂", "盒", 12.3, 2},
        {"布洛芬混悬液", "100ml:2g", "口服混悬剂", "瓶", 13.5, 2},
        {"萘普生片", "0.1g*24片", "片剂", "盒", 4.6, 2}}},
    {"0103", 'H', "非处方药", "一般药品", "常温", {
        {"氨溴索口服溶液", "100ml:0.6g", "口服溶液剂", "瓶", 11.2, 3},
        {"盐酸氨溴索片", "30mg*20片", "片剂", "盒", 5.8, 2},
        {"右美沙芬糖浆", "100ml", "糖浆剂", "瓶", 9.6, 2},
        {"孟鲁司特钠片", "10mg*5片", "片剂", "盒", 24.0, 2},
        {"氯雷他定片", "10mg*6片", "片剂", "盒", 8.8, 3},
        {"西替利嗪片", "10mg*12片", "片剂", "盒", 9.9, 2},
        {"羧甲司坦片", "0.25g*24片", "片剂", "盒", 6.7, 2},
        {"沙丁胺醇气雾剂", "100μg*200揿", "气雾剂", "瓶", 19.5, 2},
        {"乙酰半胱氨酸颗粒", "0.1g*10袋", "颗粒剂", "盒", 15.2, 2}}},
    {"0104", 'H', "非处方药", "一般药品", "常温", {
        {"奥美拉唑肠溶胶囊", "20mg*14粒", "胶囊剂", "盒", 7.6, 3},
        {"雷贝拉唑钠肠溶片", "10mg*7片", "片剂", "盒", 16.4, 2},
        {"多潘立酮片", "10mg*30片", "片剂", "盒", 9.5, 3},
        {"蒙脱石散", "3g*10袋", "散剂", "盒", 8.2, 3},
        {"铝碳酸镁咀嚼片", "0.5g*20片", "片剂", "盒", 11.8, 2},
        {"枯草杆菌二联活菌颗粒", "1g*10袋", "颗粒剂", "盒", 18.6, 2},
        {"乳果糖口服溶液", "100ml:66.7g", "口服溶液剂", "瓶", 22.0, 2},
        {"复方消化酶胶囊", "20粒", "胶囊剂", "盒", 13.9, 2},
        {"法莫替丁片", "20mg*24片", "片剂", "盒", 4.9, 2}}},
    {"0105", 'H', "处方药", "一般药品", "常温", {
        {"苯磺酸氨氯地平片", "5mg*7片", "片剂", "盒", 9.2, 3},
        {"硝苯地平缓释片", "20mg*30片", "片剂", "盒", 8.4, 3},
        {"厄贝沙坦片", "0.15g*7片", "片剂", "盒", 12.5, 2},
        {"缬沙坦胶囊", "80mg*7粒", "胶囊剂", "盒", 14.8, 2},
        {"阿托伐他汀钙片", "20mg*7片", "片剂", "盒", 15.6, 3},
        {"瑞舒伐他汀钙片", "10mg*7片", "片剂", "盒", 16.9, 2},
        {"酒石酸美托洛尔片", "25mg*20片", "片剂", "盒", 5.3, 2},
        {"单硝酸异山梨酯片", "20mg*48片", "片剂", "盒", 7.1, 2},
        {"氯吡格雷片", "75mg*7片", "片剂", "盒", 21.0, 2}}},
    {"0106", 'H', "处方药", "一般药品", "常温", {
        {"盐酸二甲双胍片", "0.25g*48片", "片剂", "盒", 4.2, 3},
        {"格列美脲片", "2mg*15片", "片剂", "盒", 10.6, 2},
        {"阿卡波糖片", "50mg*30片", "片剂", "盒", 19.8, 2},
        {"左甲状腺素钠片", "50μg*100片", "片剂", "瓶", 17.5, 2},
        {"格列齐特缓释片", "30mg*30片", "片剂", "盒", 13.2, 2},
        {"别嘌醇片", "0.1g*100片", "片剂", "瓶", 6.4, 2}}},
    {"0107", 'H', "非处方药", "一般药品", "常温", {
        {"维生素C片", "0.1g*100片", "片剂", "瓶", 1.9, 3},
        {"维生素B1片", "10mg*100片", "片剂", "瓶", 1.6, 2},
        {"复合维生素B片", "100片", "片剂", "瓶", 2.1, 2},
        {"维生素E软胶囊", "0.1g*30粒", "软胶囊剂", "盒", 8.9, 2},
        {"葡萄糖酸钙口服溶液", "10ml*12支", "口服溶液剂", "盒", 12.8, 2},
        {"碳酸钙D3片", "0.6g*60片", "片剂", "瓶", 22.5, 2},
        {"叶酸片", "0.4mg*31片", "片剂", "盒", 5.6, 2}}},
    {"0108", 'H', "非处方药", "一般药品", "常温", {
        {"红霉素软膏", "1%*10g", "软膏剂", "支", 1.8, 3},
        {"莫匹罗星软膏", "2%*5g", "软膏剂", "支", 9.5, 2},
        {"曲安奈德益康唑乳膏", "15g", "乳膏剂", "支", 10.2, 2},
        {"硝酸咪康唑乳膏", "2%*20g", "乳膏剂", "支", 7.8, 2},
        {"炉甘石洗剂", "100ml", "洗剂", "瓶", 3.5, 2},
        {"阿昔洛韦乳膏", "3%*10g", "乳膏剂", "支", 4.2, 2}}},
    {"0201", 'Z', "非处方药", "一般药品", "阴凉", {
        {"感冒灵颗粒", "10g*9袋", "颗粒剂", "盒", 9.8, 3},
        {"感冒清热颗粒", "12g*10袋", "颗粒剂", "盒", 11.5, 3},
        {"连花清瘟胶囊", "0.35g*24粒", "胶囊剂", "盒", 10.8, 2},
        {"板蓝根颗粒", "10g*20袋", "颗粒剂", "包", 7.6, 3},
        {"小柴胡颗粒", "10g*10袋", "颗粒剂", "盒", 12.4, 2},
        {"双黄连口服液", "10ml*10支", "合剂", "盒", 13.2, 2},
        {"风寒感冒颗粒", "8g*10袋", "颗粒剂", "盒", 10.5, 2},
        {"银翘解毒片", "0.5g*36片", "片剂", "盒", 5.9, 2},
        {"藿香正气水", "10ml*10支", "酊剂", "盒", 6.5, 3}}},
    {"0202", 'Z', "非处方药", "一般药品", "阴凉", {
        {"急支糖浆", "200ml", "糖浆剂", "瓶", 12.6, 2},
        {"川贝枇杷膏", "150ml", "煎膏剂", "瓶", 15.8, 3},
        {"复方鲜竹沥液", "20ml*6支", "合剂", "盒", 11.4, 2},
        {"蛇胆川贝液", "10ml*6支", "合剂", "盒", 8.5, 2},
        {"强力枇杷露", "150ml", "糖浆剂", "瓶", 14.2, 2},
        {"橘红丸", "6g*10丸", "丸剂", "盒", 9.6, 2},
        {"止咳宝片", "0.35g*24片", "片剂", "盒", 12.0, 2}}},
    {"0203", 'Z', "非处方药", "一般药品", "阴凉", {
        {"六味地黄丸", "200丸", "丸剂", "瓶", 13.5, 3},
        {"补中益气丸", "6g*10袋", "丸剂", "盒", 14.0, 2},
        {"归脾丸", "200丸", "丸剂", "瓶", 12.8, 2},
        {"乌鸡白凤丸", "9g*10丸", "丸剂", "盒", 18.5, 2},
        {"金匮肾气丸", "360丸", "丸剂", "瓶", 16.2, 2},
        {"生脉饮口服液", "10ml*10支", "合剂", "盒", 11.6, 2},
        {"阿胶补血口服液", "20ml*12支", "合剂", "盒", 28.0, 2},
        {"人参健脾丸", "6g*10丸", "丸剂", "盒", 10.9, 2}}},
    {"0204", 'Z', "非处方药", "一般药品", "阴凉", {
        {"健胃消食片", "0.8g*32片", "片剂", "盒", 8.6, 3},
        {"保和丸", "6g*10袋", "丸剂", "盒", 7.9, 2},
        {"香砂养胃丸", "200丸", "丸剂", "瓶", 11.2, 2},
        {"午时茶颗粒", "6g*10袋", "颗粒剂", "盒", 9.3, 2},
        {"气滞胃痛颗粒", "5g*9袋", "颗粒剂", "盒", 16.5, 2},
        {"复方黄连素片", "30mg*100片", "片剂", "瓶", 6.8, 2},
        {"参苓白术散", "6g*10袋", "散剂", "盒", 12.4, 2}}},
    {"0205", 'Z', "处方药", "一般药品", "阴凉", {
        {"复方丹参滴丸", "27mg*180丸", "滴丸剂", "瓶", 20.5, 2},
        {"速效救心丸", "40mg*60粒", "滴丸剂", "盒", 18.6, 2},
        {"血塞通软胶囊", "0.33g*24粒", "软胶囊剂", "盒", 22.8, 2},
        {"银杏叶片", "19.2mg*24片", "片剂", "盒", 16.0, 2},
        {"麝香保心丸", "22.5mg*42丸", "丸剂", "瓶", 29.5, 2},
        {"三七片", "0.25g*36片", "片剂", "盒", 12.9, 2},
        {"云南白药胶囊", "0.25g*32粒", "胶囊剂", "盒", 24.6, 2}}},
    {"0206", 'Z', "非处方药", "一般药品", "阴凉", {
        {"牛黄解毒片", "24片", "片剂", "盒", 3.6, 3},
        {"清开灵颗粒", "3g*20袋", "颗粒剂", "盒", 13.8, 2},
        {"蒲地蓝消炎片", "0.3g*48片", "片剂", "盒", 15.6, 2},
        {"黄连上清片", "0.3g*48片", "片剂", "盒", 7.2, 2},
        {"穿心莲片", "0.105g*100片", "片剂", "瓶", 6.9, 2},
        {"三黄片", "0.26g*48片", "片剂", "盒", 5.4, 2},
        {"金银花露", "340ml", "合剂", "瓶", 4.8, 2}}},
    {"0301", '0', "非药品", "中药饮片", "阴凉", {
        {"黄芪", "500g", "饮片", "袋", 36.0, 2},
        {"党参", "250g", "饮片", "袋", 42.0, 2},
        {"当归", "250g", "饮片", "袋", 38.5, 2},
        {"枸杞子", "500g", "饮片", "袋", 45.0, 2},
        {"熟地黄", "500g", "饮片", "袋", 28.0, 2},
        {"白术", "250g", "饮片", "袋", 26.5, 2},
        {"山药", "500g", "饮片", "袋", 30.0, 2}}},
    {"0302", '0', "非药品", "中药饮片", "阴凉", {
        {"金银花", "100g", "饮片", "袋", 32.0, 2},
        {"菊花", "100g", "饮片", "袋", 18.0, 2},
        {"连翘", "250g", "饮片", "袋", 24.0, 2},
        {"黄芩", "250g", "饮片", "袋", 21.5, 2},
        {"蒲公英", "250g", "饮片", "袋", 12.0, 2},
        {"板蓝根", "500g", "饮片", "袋", 16.8, 2}}},
    {"0303", '0', "非药品", "中药饮片", "阴凉", {
        {"桂枝", "250g", "饮片", "袋", 9.5, 2},
        {"麻黄", "250g", "饮片", "袋", 14.0, 2},
        {"紫苏叶", "100g", "饮片", "袋", 6.8, 2},
        {"薄荷", "100g", "饮片", "袋", 7.2, 2},
        {"葛根", "500g", "饮片", "袋", 15.5, 2},
        {"柴胡", "250g", "饮片", "袋", 33.0, 2}}},
    {"0304", '0', "非药品", "中药饮片", "阴凉", {
        {"丹参", "500g", "饮片", "袋", 22.0, 2},
        {"川芎", "250g", "饮片", "袋", 19.5, 2},
        {"红花", "100g", "饮片", "袋", 28.0, 2},
        {"桃仁", "250g", "饮片", "袋", 24.5, 2},
        {"三七粉", "100g", "饮片", "瓶", 58.0, 2},
        {"益母草", "500g", "饮片", "袋", 10.5, 2}}},
    {"0401", 'Q', "非药品", "医疗器械", "常温", {
        {"医用纱布块", "7.5cm*7.5cm*10片", "敷料", "包", 2.6, 2},
        {"医用脱脂棉签", "10cm*50支", "敷料", "包", 1.2, 2},
        {"创可贴", "100片", "敷料", "盒", 6.5, 3},
        {"医用弹性绷带", "7.5cm*4.5m", "敷料", "卷", 3.8, 2},
        {"医用胶带", "1.25cm*9.1m", "敷料", "卷", 2.2, 2},
        {"碘伏消毒液", "100ml", "溶液", "瓶", 3.5, 2}}},
    {"0402", 'Q', "非药品", "医疗器械", "常温", {
        {"电子体温计", "MT-101", "器械", "支", 18.0, 2},
        {"上臂式电子血压计", "BP-320", "器械", "台", 128.0, 2},
        {"血糖试纸", "50片", "器械", "盒", 55.0, 2},
        {"早早孕检测试纸", "1条", "器械", "盒", 3.2, 2},
        {"指夹式脉搏血氧仪", "OX-200", "器械", "台", 86.0, 2}}},
    {"0403", 'Q', "非药品", "医疗器械", "常温", {
        {"一次性使用医用口罩", "10只", "器械", "包", 2.8, 3},
        {"医用外科口罩", "10只", "器械", "包", 4.5, 2},
        {"医用冷敷贴", "4贴", "器械", "盒", 15.0, 2},
        {"一次性使用无菌注射器", "5ml*10支", "器械", "包", 3.6, 2},
        {"医用护理垫", "60cm*90cm*10片", "器械", "包", 12.5, 2}}},
    {"0501", 'J', "非药品", "保健品 ", "常温", {
        {"维生素C咀嚼片", "1.2g*60片", "片剂", "瓶", 26.0, 2},
        {"多种维生素矿物质片", "1.5g*100片", "片剂", "瓶", 68.0, 2},
        {"维生素D3软胶囊", "0.4g*60粒", "软胶囊剂", "瓶", 45.0, 2},
        {"B族维生素片", "0.5g*60片", "片剂", "瓶", 32.0, 2}}},
    {"0502", 'J', "非药品", "保健品 ", "常温", {
        {"蛋白粉", "400g", "粉剂", "罐", 98.0, 2},
        {"鱼油软胶囊", "1g*100粒", "软胶囊剂", "瓶", 75.0, 2},
        {"钙镁锌咀嚼片", "1.2g*60片", "片剂", "瓶", 42.0, 2},
        {"蜂胶软胶囊", "0.5g*60粒", "软胶囊剂", "瓶", 88.0, 2},
        {"氨糖软骨素钙片", "1.0g*90片", "片剂", "瓶", 110.0, 2}}},
};

// How a pharmacy keeps each kind: medicines and health food by batch (cost per batch) with their
// shelf life, herbal pieces bought in bulk at a moving average, devices and consumables without
// cost accounting.
QString costMethodOf(char approvalKind)
{
    switch (approvalKind) {
    case 'H':
    case 'Z':
    case 'J': return QStringLiteral("A");
    case '0': return QStringLiteral("M");
    default: return QStringLiteral("N");
    }
}

/// Shelf life in days of a batch-kept drug (0 for the others): liquids and injections two years,
/// health food two years, solid forms three.
int shelfLifeOf(char approvalKind, const QString &form)
{
    if (costMethodOf(approvalKind) != QLatin1String("A"))
        return 0;
    if (approvalKind == 'J' || form.contains(QStringLiteral("液")) || form.contains(QStringLiteral("注射"))
        || form.contains(QStringLiteral("膏")))
        return 730;
    return 1095;
}

QString money(double v) { return QString::number(std::round(v * 100.0) / 100.0, 'f', 2); }

/// A 13-digit EAN: 12 digits and their check digit.
QString ean13(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).digitValue()) * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

QString approvalNumber(char kind, int serial)
{
    const QString digits = QStringLiteral("%1").arg(20000000 + serial * 7919 % 9000000, 8, 10, QLatin1Char('0'));
    switch (kind) {
    case 'H': return QStringLiteral("国药准字H") + digits;
    case 'Z': return QStringLiteral("国药准字Z") + digits;
    case 'Q': return QStringLiteral("豫械注准20") + digits.right(6);
    case 'J': return QStringLiteral("国食健注G20") + digits.right(6);
    default: return {};
    }
}

/// The business scope (经营范围分类, a name of BM_JYFW) of a category's drugs, as the demo
/// suppliers' scopes name them: the antibiotics of the first category, the other chemical drugs,
/// patent medicines, herbal pieces, devices and health foods.
QString scopeOf(const Category &c)
{
    if (QString::fromLatin1(c.code) == QLatin1String("0101"))
        return QStringLiteral("抗生素制剂");
    switch (c.approvalKind) {
    case 'H': return QStringLiteral("化学药制剂");
    case 'Z': return QStringLiteral("中成药");
    case '0': return QStringLiteral("中药饮片");
    case 'Q': return QStringLiteral("医疗器械");
    case 'J': return QStringLiteral("保健食品");
    default: return {};
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-drugs OUT.tsv\n");
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream ts(&out);
    const QStringList columns = {"BM", "TM", "MC", "TYMC", "GG", "JXMC", "CDMC", "SCCJ", "PZWH", "JLDW", "MJSL",
                                 "RT", "JJ", "GZJ", "PFJ", "LSJ", "HYJ", "CB_FLAG", "YXQX", "QY_FLAG", "YPLX", "YSSX",
                                 "CCTJ", "BYFS", "GNFL", "JYFL", "TSFL", "YXFL", "JP", "LB"};
    ts << "# Demo drugs, written by tools/demo-drugs (make-demo-drugs); do not edit by hand.\n";
    ts << columns.join(QLatin1Char('\t')) << '\n';
    int serial = 0;
    int baseNo = 0;
    for (const Category &c : kCategories) {
        int inCategory = 0;
        const std::vector<int> makers = makersOf(c.approvalKind);
        for (const Base &d : c.drugs) {
            ++baseNo;
            for (int v = 0; v < d.variants; ++v) {
                ++serial;
                ++inCategory;
                const auto &maker = kMakers[makers[size_t(baseNo * 3 + v) % makers.size()]];
                const QString name = QString::fromUtf8(d.name);
                const double cost = d.cost * (1.0 + 0.06 * v);
                const QString twelve = QStringLiteral("6920%1%2")
                                           .arg((serial * 37 + v) % 10000, 4, 10, QLatin1Char('0'))
                                           .arg(serial, 4, 10, QLatin1Char('0'));
                const QString lsj = money(cost * 1.45);
                const QStringList row = {
                    QString::fromLatin1(c.code) + QStringLiteral("%1").arg(inCategory, 4, 10, QLatin1Char('0')),
                    ean13(twelve),
                    name,
                    name,
                    QString::fromUtf8(d.spec),
                    QString::fromUtf8(d.form),
                    QString::fromUtf8(maker[1]),
                    QString::fromUtf8(maker[0]),
                    approvalNumber(c.approvalKind, serial),
                    QString::fromUtf8(d.unit),
                    QStringLiteral("100"),
                    QStringLiteral("13"),
                    money(cost),
                    money(cost),
                    money(cost * 1.15),
                    lsj,
                    money(lsj.toDouble() * 0.95),
                    costMethodOf(c.approvalKind),
                    QString::number(shelfLifeOf(c.approvalKind, QString::fromUtf8(d.form))),
                    QStringLiteral("T"),
                    QString::fromUtf8(c.kind),
                    QString::fromUtf8(c.acceptance),
                    QString::fromUtf8(c.storage),
                    QStringLiteral("常规养护"),
                    QStringLiteral("待定"),
                    scopeOf(c),
                    QStringLiteral("待定"),
                    QStringLiteral("待定"),
                    BLL_1::PinyinInitials(name + name).left(20),
                    QString::fromLatin1(c.code),
                };
                ts << row.join(QLatin1Char('\t')) << '\n';
            }
        }
    }
    std::fprintf(stdout, "%d drugs\n", serial);
    return 0;
}
