/*
 * Loads the hot-key rows of GG_KEY_HOT, edits them in memory and writes them back. The constructor
 * fills the key list and the range list, then opens the rows through setRange, which can be called
 * again to switch ranges. setModifier and setKey each store one field in m_rows and then let
 * recompute derive MOD_VALUE and KEY_LIST from the row. Those edits stay pending in m_rows until
 * save writes them.
 */
#include "HotKeyEditor.h"

#include "DataModule.h"
#include "HotKeys.h"
#include "Rights.h"

#include <algorithm>

HotKeyEditor::HotKeyEditor(const QString &formKey) : m_formKey(formKey)
{
    Db::Connection &db = FormDM->MainConnection;
    db.forEach(QStringLiteral("select KEY_VALUE,KEY_NAME from GG_KEY_LIST order by XH"), {},
               [&](const Db::Row &r) {
                   m_keys.push_back({r.integer(QStringLiteral("KEY_VALUE")), r.text(QStringLiteral("KEY_NAME"))});
               });
    db.forEach(QStringLiteral("select * from GG_PZ where ID<80"), {}, [&](const Db::Row &r) {
        THotKeyRange range{r.integer(QStringLiteral("ID")), r.text(QStringLiteral("ShortName")),
                           r.text(QStringLiteral("FullName")) + r.text(QStringLiteral("Attribute"))};
        // The counter's split bill has hot keys of its own, under its own form key.
        if (formKey == QLatin1String("CLD_POS") && range.ShortName == QLatin1String("CLD"))
            range.ShortName = QStringLiteral("CLD_POS");
        m_ranges.push_back(range);
    });
    m_ranges.push_back({0, QStringLiteral("%"), QStringLiteral("全部")});
    m_ranges.push_back({2, QStringLiteral("QCKCD"), QStringLiteral("期初库存单")});
    m_ranges.push_back({3, QStringLiteral("QCWLD"), QStringLiteral("期初往来单")});
    m_ranges.push_back({4, QStringLiteral("QCKMD"), QStringLiteral("期初科目单")});
    // The sort is stable, so a database row whose ID is 0, 2, 3 or 4 stays ahead of the row added
    // above with the same ID.
    std::stable_sort(m_ranges.begin(), m_ranges.end(),
                     [](const THotKeyRange &a, const THotKeyRange &b) { return a.ID < b.ID; });
    // setRange does not consult m_ranges, so a form key absent from that list still opens its
    // rows.
    setRange(formKey);
}

void HotKeyEditor::setRange(const QString &shortName)
{
    m_range = shortName;
    QString sql = QStringLiteral("select * from GG_KEY_HOT");
    Db::Params params;
    // "%" must skip the condition: as a pattern it would become "%%,%" and drop rows whose RANGE
    // holds no comma.
    if (shortName != QLatin1String("%")) {
        sql += QStringLiteral(" where ") + FormDM->dialect().ident(QStringLiteral("RANGE")) + QStringLiteral(" like ?");
        params << HotKeys::RangePattern(shortName);
    }
    sql += QStringLiteral(" order by XH");
    m_rows.open(FormDM->MainConnection, sql, params);
}

QString HotKeyEditor::keyName(const QVariant &keyValue) const
{
    if (keyValue.isNull() || !keyValue.isValid())
        return {};
    bool ok = false;
    const int code = keyValue.toInt(&ok);
    if (!ok)
        return {};
    for (const THotKeyName &k : m_keys)
        if (k.KeyValue == code)
            return k.KeyName;
    return {};
}

QVariant HotKeyEditor::keyValue(const QString &keyName) const
{
    if (!keyName.isEmpty())
        for (const THotKeyName &k : m_keys)
            if (k.KeyName == keyName)
                return k.KeyValue;
    // A null that still has the integer type, the same form setKey stores for "no key".
    return QVariant(QMetaType(QMetaType::Int));
}

void HotKeyEditor::setModifier(int row, const QString &column, bool on)
{
    m_rows.setValue(row, column, on ? QStringLiteral("T") : QStringLiteral("F"));
    recompute(row);
}

void HotKeyEditor::setKey(int row, const QVariant &keyValue)
{
    m_rows.setValue(row, QStringLiteral("KEY_VALUE"),
                    keyValue.isNull() || !keyValue.isValid() ? QVariant(QMetaType(QMetaType::Int)) : keyValue);
    recompute(row);
}

// Reads the fields back from the row, so callers store their change first. With CTRL and SHIFT at
// 'T' and a key named "F5", MOD_VALUE becomes 2 + 4 = 6 and KEY_LIST "Ctrl+Shift+F5".
void HotKeyEditor::recompute(int row)
{
    // Case is ignored, and anything but "T", an empty field included, counts as not set.
    auto flag = [&](const char *c) { return m_rows.text(row, QLatin1String(c)).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0; };
    const bool ctrl = flag("CTRL"), alt = flag("ALT"), shift = flag("SHIFT");
    m_rows.setValue(row, QStringLiteral("MOD_VALUE"), HotKeys::ModifierValue(ctrl, alt, shift));
    const QVariant key = m_rows.value(row, QStringLiteral("KEY_VALUE"));
    // Without a key the text is emptied, so no bare "Ctrl+" is shown, while MOD_VALUE keeps the
    // modifiers for a key chosen later.
    if (key.isNull())
        m_rows.setValue(row, QStringLiteral("KEY_LIST"), QString());
    else
        m_rows.setValue(row, QStringLiteral("KEY_LIST"), HotKeys::KeyListText(ctrl, alt, shift, keyName(key)));
}

bool HotKeyEditor::save()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("SetupHotKey")))
        return false;
    Db::Connection &db = FormDM->MainConnection;
    try {
        // The transaction lives inside the try block, so on an error it has ended before the
        // handler shows its message.
        Db::Transaction t(db);
        m_rows.applyUpdates(db, QStringLiteral("GG_KEY_HOT"), {QStringLiteral("XH")});
        t.commit();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(QStringLiteral("保存失败！") + QStringLiteral("原因：") + e.message());
        return false;
    }
    // Comes only after the database commit; done earlier, a failed save would lose track of which
    // rows are still pending.
    m_rows.commitUpdates();
    FormDM->prompter().inform(QStringLiteral("保存成功！"));
    return true;
}
