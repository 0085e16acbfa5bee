#pragma once
// "记账凭证模板管理": the voucher templates (BM_PZMB) and the lines of the one shown (JZPZ_MB),
// kept in memory until a save writes both tables in one transaction. Templates carry no
// auxiliary items and are not checked for balance.

#include "RowSetModel.h"

#include <QSet>
#include <QString>

#include <vector>

namespace Db {
class Connection;
}

class VoucherTemplates {
public:
    explicit VoucherTemplates(Db::Connection &db);

    RowSetModel &list() { return m_list; }
    RowSetModel &lines() { return m_lines; }

    /// The templates in code order, and the lines of the first.
    void load();
    /// Shows the lines of template `row`; unsaved line edits of the one shown before are dropped.
    void select(int row);
    int shownRow() const;

    /// "增加[&A]": a template with the next code after the last one ("01" first), enabled.
    int add();
    /// "删除[&D]": asks, then deletes the template's lines at once; the template row goes with the
    /// next save. False when not confirmed.
    bool deleteTemplate();
    /// "保存[&S]": every template needs a code; lines without account are dropped, the others
    /// numbered; one transaction. The messages are shown.
    bool save();
    /// A template or a line changed since the last load or save.
    bool isEditing() const { return m_dirty; }

    /// One account of the account drop-down: its code, the name indented two spaces a level, the
    /// full name and its path.
    struct Account {
        QString code, shownName, fullName, path;
    };
    static std::vector<Account> Accounts(Db::Connection &db);
    /// An account chosen from the drop-down: KMQC and the level codes of its path (deeper levels
    /// stay as they were); KMBM too when `setCode` (the account dialog).
    void setAccount(int line, const QString &path, const QString &fullName, bool setCode);

private:
    void typedCode(EntryField &field, const QString &text);
    void typedSummary(EntryField &field, const QString &text);
    void typedAccount(EntryField &field, const QString &text);

    Db::Connection &m_db;
    RowSetModel m_list, m_lines;
    QString m_shownCode;
    QSet<QString> m_storedCodes;
    QString m_linesCode; // the code the shown lines were read under
    bool m_dirty = false;
};
