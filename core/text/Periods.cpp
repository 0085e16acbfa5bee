#include "Periods.h"

namespace DMForm {

QStringList PeriodNames()
{
    return {QStringLiteral("时段选择"), QStringLiteral("今天"),   QStringLiteral("昨天"),     QStringLiteral("前天"),
            QStringLiteral("本周"),     QStringLiteral("上周"),   QStringLiteral("本月"),     QStringLiteral("上月"),
            QStringLiteral("上旬"),     QStringLiteral("中旬"),   QStringLiteral("下旬"),     QStringLiteral("近七天"),
            QStringLiteral("近一个月"), QStringLiteral("今年"),   QStringLiteral("去年")};
}

std::optional<DateRange> PeriodRange(const QString &name, const QDate &w)
{
    const QDate firstOfMonth(w.year(), w.month(), 1);
    const QDate monday = w.addDays(1 - w.dayOfWeek());
    if (name == QStringLiteral("今天"))
        return DateRange{w, w};
    if (name == QStringLiteral("昨天"))
        return DateRange{w.addDays(-1), w.addDays(-1)};
    if (name == QStringLiteral("前天"))
        return DateRange{w.addDays(-2), w.addDays(-2)};
    if (name == QStringLiteral("本周"))
        return DateRange{monday, w};
    if (name == QStringLiteral("上周"))
        return DateRange{monday.addDays(-7), monday.addDays(-1)};
    if (name == QStringLiteral("本月"))
        return DateRange{firstOfMonth, w};
    if (name == QStringLiteral("上月")) {
        const QDate to = firstOfMonth.addDays(-1);
        return DateRange{QDate(to.year(), to.month(), 1), to};
    }
    if (name == QStringLiteral("上旬"))
        return DateRange{firstOfMonth, firstOfMonth.addDays(9)};
    if (name == QStringLiteral("中旬"))
        return DateRange{QDate(w.year(), w.month(), 11), QDate(w.year(), w.month(), 20)};
    if (name == QStringLiteral("下旬"))
        return DateRange{QDate(w.year(), w.month(), 21), firstOfMonth.addMonths(1).addDays(-1)};
    if (name == QStringLiteral("近七天"))
        return DateRange{w.addDays(-7), w};
    if (name == QStringLiteral("近一个月"))
        return DateRange{w.addDays(-30), w};
    if (name == QStringLiteral("今年"))
        return DateRange{QDate(w.year(), 1, 1), w};
    if (name == QStringLiteral("去年")) {
        const QDate to = QDate(w.year(), 1, 1).addDays(-1);
        return DateRange{QDate(to.year(), 1, 1), to};
    }
    return std::nullopt;
}

} // namespace DMForm
