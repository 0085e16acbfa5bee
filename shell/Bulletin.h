#pragma once
// The bulletin of an account set: the free text in `MSG` of the one-row options table GG_XTBL,
// written at the back office and shown by the counter screens. The dialog TFormMsg edits it.

#include "DataModule.h"

#include <QString>

class Bulletin {
public:
    explicit Bulletin(TFormDM &dm) : m_dm(dm) {}

    /// Reads the options row ("select * from GG_XTBL"). Throws Db::Error.
    void open();
    /// False when the account set has no options row: there is nothing to edit.
    bool hasRow() const { return m_hasRow; }
    /// The bulletin as edited; empty when there is none.
    QString text() const { return m_text; }
    /// An edit, kept until the next save; closing the dialog drops it.
    void setText(const QString &text);
    /// Sets the bulletin to the empty text; nothing is written until the next save.
    void clear() { setText(QString()); }
    /// The edited text differs from the stored one.
    bool modified() const { return m_hasRow && m_text != m_stored; }

    /// Writes the pending change in one transaction and shows "保存成功！" (also when there was
    /// nothing to write). On an error rolls back, shows "保存失败！原因：" and the reason and keeps
    /// the edited text. Both captioned "提示：". True when saved.
    bool save();

private:
    TFormDM &m_dm;
    bool m_hasRow = false;
    QString m_key; ///< DWMC, the key of the options row
    QString m_stored;
    QString m_text;
};
