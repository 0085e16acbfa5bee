#pragma once
// 库存调整: every counter of the stock rows of one department, warehouse, drug and batch corrected
// by hand. The rows are edited in memory, the available quantity and the value following the
// counters as they are typed; 保存 writes the changed and removed rows in one transaction: each
// counter moved by what was typed (a bill posted meanwhile still counts), the other columns only
// where they were changed.
// No widgets: the dialog (forms/StockRowEditorForm.h) shows the rows and their message.

#include "RowSetModel.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <QSet>
#include <QString>
#include <QStringList>

class StockRowEditor {
public:
    struct Key {
        QString department, warehouse, drug;
        QString batch; ///< empty: every batch of the drug there
    };

    StockRowEditor();

    /// Reads the rows of the key (decimal formats and the number checks on every numeric field).
    /// Throws Db::Error.
    void open(const Key &key);
    RowSetModel &rows() { return m_rows; }

    /// The line under the rows: the formula while the key has at most one row, the anomaly and
    /// its remedy with two or more.
    QString message() const;
    /// The current row has a shelf life: its expiry date is shown and saved.
    bool hasShelfLife() const;

    /// Removes the current row (written by save).
    void deleteCurrent();
    /// Saves: the expiry date of the current row (when it has a shelf life), then the changed and
    /// removed rows, in one transaction. Throws Db::Error (rolled back).
    void save(const QDate &expiry);
    /// Rows changed or removed and not saved yet.
    bool isModified() const { return !m_dirty.isEmpty() || !m_removed.isEmpty(); }

private:
    void changed(int row, const QString &field);
    Key m_key;
    RowSetModel m_rows;
    QSet<QString> m_removed, m_dirty; ///< by batch, unique among the rows of one key
    QHash<QString, QVariantMap> m_loaded; ///< by batch: the values read (or last saved)
    bool m_loading = false;
};
