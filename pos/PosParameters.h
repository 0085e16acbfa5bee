#pragma once
// The rules of the counter program's "参数配置": this computer's counter settings (shared with the
// options dialog), the insurance interface, the drawer test and the save; closing reloads the
// settings, so what was not saved, a drawer test included, is dropped.

#include "CounterParameters.h"
#include "Database.h"

#include <QString>
#include <QStringList>

class TFormDM;

class PosParameters {
public:
    /// Opens the enabled settlement methods and takes the values the boxes show. Throws Db::Error.
    explicit PosParameters(TFormDM &dm);

    TCounterIniValues &values() { return m_values; }
    QString &interfaceType() { return m_interfaceType; }

    /// "无" and "银海".
    static QStringList InterfaceTypes();
    /// The enabled settlement methods (BM, MC) in code order.
    const Db::Rows &settlementMethods() const { return m_methods; }
    /// The name of a settlement method of the list; empty for any other code.
    QString settlementName(const QString &code) const;

    /// "测试钱箱": the port, baud rate and command are used at once, unsaved, and the drawer pulsed.
    void testDrawer(const QString &qxfs, const QString &qxbtl, const QString &qxstr);
    /// "保存[&O]": every key, the interface under YB; then "保存成功！".
    void save();
    /// The dialog closes: every setting is loaded again.
    void close();

private:
    TFormDM &m_dm;
    TCounterIniValues m_values;
    QString m_interfaceType;
    Db::Rows m_methods;
};
