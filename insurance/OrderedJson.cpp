#include "OrderedJson.h"

#include <QJsonArray>

struct OrderedJson::Member {
    enum class Kind { Value, Object, Array };
    QString key;
    Kind kind = Kind::Value;
    QJsonValue value;
    std::vector<OrderedJson> objects; ///< one for an object, the elements for an array
};

namespace {

// One-element arrays give a key or value Qt's own JSON escaping.
QByteArray plain(const QJsonValue &value)
{
    const QByteArray a = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

void newLine(QByteArray &out, bool indented, int depth)
{
    if (indented)
        out += '\n' + QByteArray(4 * depth, ' ');
}

} // namespace

OrderedJson::OrderedJson() = default;

OrderedJson::OrderedJson(std::initializer_list<std::pair<QString, QJsonValue>> members)
{
    for (const auto &[key, value] : members)
        add(key, value);
}

OrderedJson::OrderedJson(const OrderedJson &other) = default;
OrderedJson &OrderedJson::operator=(const OrderedJson &other) = default;
OrderedJson::~OrderedJson() = default;

OrderedJson &OrderedJson::add(const QString &key, const QJsonValue &value)
{
    m_members.push_back({key, Member::Kind::Value, value, {}});
    return *this;
}

OrderedJson &OrderedJson::add(const QString &key, const OrderedJson &object)
{
    m_members.push_back({key, Member::Kind::Object, {}, {object}});
    return *this;
}

OrderedJson &OrderedJson::add(const QString &key, const std::vector<OrderedJson> &array)
{
    m_members.push_back({key, Member::Kind::Array, {}, array});
    return *this;
}

bool OrderedJson::isEmpty() const { return m_members.empty(); }

QByteArray OrderedJson::toJson(QJsonDocument::JsonFormat format) const
{
    QByteArray out;
    write(out, format == QJsonDocument::Indented, 0);
    if (format == QJsonDocument::Indented)
        out += '\n';
    return out;
}

void OrderedJson::write(QByteArray &out, bool indented, int depth) const
{
    if (m_members.empty()) {
        out += "{}";
        return;
    }
    out += '{';
    for (size_t i = 0; i < m_members.size(); ++i) {
        const Member &m = m_members[i];
        if (i > 0)
            out += ',';
        newLine(out, indented, depth + 1);
        out += plain(m.key) + (indented ? ": " : ":");
        switch (m.kind) {
        case Member::Kind::Value:
            out += plain(m.value);
            break;
        case Member::Kind::Object:
            m.objects.front().write(out, indented, depth + 1);
            break;
        case Member::Kind::Array:
            if (m.objects.empty()) {
                out += "[]";
                break;
            }
            out += '[';
            for (size_t e = 0; e < m.objects.size(); ++e) {
                if (e > 0)
                    out += ',';
                newLine(out, indented, depth + 2);
                m.objects[e].write(out, indented, depth + 2);
            }
            newLine(out, indented, depth + 1);
            out += ']';
            break;
        }
    }
    newLine(out, indented, depth);
    out += '}';
}
