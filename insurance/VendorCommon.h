#pragma once
// What the regional vendor modules share: the one loader of their C-interface plug-ins (a `YB`
// setting names the file, a standard name in the program folder otherwise), the field split of
// their reply texts, the member of a card, a drug's catalogue mapping, the number texts of their
// requests, and their registration with the switchboard and the payment split.

#include "InsuranceSwitchboard.h"

#include <QJsonValue>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace Vendor {

/// The file of a plug-in: `configured` (relative to the program folder unless absolute), else
/// `standard` in the program folder. QLibrary adds the platform's prefix and suffix.
QString PluginPath(const QString &configured, const char *standard);
/// A `YB` value of Default.ini (empty without the file).
QString Setting(const char *key, const QString &fallback = {});

/// A vendor plug-in: loaded at the first use and kept for the run (a failed load is tried again).
class Plugin {
public:
    /// `settingKey` is the `YB` key that names the file, `standard` the file without one.
    Plugin(const char *settingKey, const char *standard) : m_key(settingKey), m_standard(standard) {}
    bool load();
    bool isLoaded() const { return m_library.isLoaded(); }
    QString errorString() const { return m_library.errorString(); }
    /// An entry point; null when the plug-in lacks it.
    template <typename Fn>
    Fn entry(const char *name)
    {
        return reinterpret_cast<Fn>(m_library.resolve(name));
    }

private:
    const char *m_key;
    const char *m_standard;
    QLibrary m_library;
};

/// Splits a reply at `separator`: empty fields are kept (a separator at the end gives one more),
/// each field loses its leading blanks and control characters, and a field that begins with a
/// double quotation mark is a quoted text (two marks inside stand for one).
QStringList Split(const QString &text, const QString &separator);
/// Field `index` of `fields`, empty past the end.
QString Field(const QStringList &fields, int index);
/// A number in the shortest general form with a "." decimal point.
QString Number(double value);
/// A reply amount; nullopt when the text is no finite number.
std::optional<double> Amount(const QString &text);
/// The text of `field` in row `row` of `rows`.
QString Text(const RowSet &rows, int row, const char *field);
/// A JSON reply's number, sent as a number or as a text; 0 when it is neither or not finite.
double JsonNumber(const QJsonValue &value);

/// The insurance code and name mapped to our drug `drugCode`; nullopt without a mapping.
struct MappedDrug {
    QString code, name;
};
std::optional<MappedDrug> MappingOf(const QString &drugCode);

/// The member of an insurance card: the card's `KHBM` and the card number, or the default
/// customer of the settings and an empty card number.
void MemberOfCard(const QString &card, QString &customerCode, QString &cardNo);
/// The read-card key's notice (mode 1): "持卡人姓名：" name CR "账户余额：" balance.
void ShowHolder(int mode);

/// The values of a pre-settlement for the sale's insurance record (the payment split writes the
/// vendor's columns of them).
QVariantMap RecordOf(const TPreSettlementResult &result);

/// Registers a vendor module under `interfaceType` and its card payment with the payment split:
/// the module's PreSettle, the insurance-card line gets TCZF + GRZF and the cash line ZFZF.
void Register(const QString &interfaceType, InsuranceModules::Factory factory);
void Unregister(const QString &interfaceType);

/// The configured module of `interfaceType`, or null after "没有安装[…]医保接口！".
InsuranceModule *ModuleOf(const QString &interfaceType);

/// An XML element of a vendor answer: its name, its own text and its child elements in order.
struct XmlNode {
    QString name, text;
    QList<XmlNode> children;
    /// The first child named `childName`; null without one.
    const XmlNode *child(const QString &childName) const;
};
/// The document element of `xml` (its declaration is skipped); nullopt when it is no XML.
std::optional<XmlNode> ParseXml(const QString &xml);
/// Text with the characters XML reserves escaped.
QString XmlText(const QString &text);

/// The text dialog of the vendors (caption, prompt, text), installed by the windows.
void setTextDialog(std::function<void(const QString &, const QString &, const QString &)> show);
void ShowText(const QString &caption, const QString &prompt, const QString &text);

/// The warning box of the vendor messages (caption "提示" unless given).
void Warn(const QString &text, const QString &caption = QStringLiteral("提示"));

} // namespace Vendor
