#pragma once
// A JSON object written member by member in the order the members were added. QJsonObject sorts
// its keys; the insurers' programs that read the members by position need them as their
// interfaces list them.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class OrderedJson {
public:
    OrderedJson();
    /// The plain members in the given order.
    OrderedJson(std::initializer_list<std::pair<QString, QJsonValue>> members);
    OrderedJson(const OrderedJson &other);
    OrderedJson &operator=(const OrderedJson &other);
    ~OrderedJson();

    /// A text, number or other value (a QJsonObject or QJsonArray is written as Qt writes it).
    OrderedJson &add(const QString &key, const QJsonValue &value);
    OrderedJson &add(const QString &key, const OrderedJson &object);
    /// An array of ordered objects.
    OrderedJson &add(const QString &key, const std::vector<OrderedJson> &array);

    bool isEmpty() const;
    /// The text: compact, or indented by four blanks a level; non-ASCII characters unescaped.
    QByteArray toJson(QJsonDocument::JsonFormat format = QJsonDocument::Compact) const;

private:
    struct Member;
    void write(QByteArray &out, bool indented, int depth) const;
    std::vector<Member> m_members;
};
