/*
 * Edits the stock rows of one drug in one warehouse in memory and writes back what was changed.
 * open loads the rows and keeps a copy of their values per batch in m_loaded; edits reach changed
 * through the model's signal, which marks the batch as dirty and recomputes the dependent figures.
 * deleteCurrent merely notes the batch, and save carries out deletions and updates in one
 * transaction before renewing the copy. The batch number SCPH is the key in all of these, and
 * m_loading keeps the editor's own writes from being taken for typing.
 */
#include "StockRowEditor.h"

#include "DataModule.h"
#include "GridRules.h"
#include "Rounding.h"

#include <cmath>

namespace {

double number(const RowSetModel &m, int row, const char *field) { return m.value(row, QLatin1String(field)).toDouble(); }

} // namespace

StockRowEditor::StockRowEditor()
{
    m_rows.setObjectName(QStringLiteral("SQL_ZB"));
    // The model is its own context object, so the connection ends when the model is destroyed.
    QObject::connect(&m_rows, &QAbstractItemModel::dataChanged, &m_rows,
                     [this](const QModelIndex &from, const QModelIndex &to) {
                         if (m_loading)
                             return;
                         for (int c = from.column(); c <= to.column(); ++c)
                             changed(from.row(), m_rows.fieldAt(c).name);
                     });
}

void StockRowEditor::open(const Key &key)
{
    // Edits and deletions not yet saved are dropped here. An empty batch in the key loads the
    // drug's rows of all batches.
    m_key = key;
    m_removed.clear();
    m_dirty.clear();
    QString sql = QStringLiteral("select BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,YDSL,JCSL,JRSL,KYSL,CBJJ,KCJE,HWBH,YXQX,YXQZ "
                                 "from KC_KCDTB where BMBM=? and CKBM=? and YPBM=?");
    Db::Params params{key.department, key.warehouse, key.drug};
    if (!key.batch.isEmpty()) {
        sql += QStringLiteral(" and SCPH=?");
        params << key.batch;
    }
    sql += QStringLiteral(" order by SCPH");
    m_loading = true;
    m_rows.load(FormDM->MainConnection.select(sql, params));
    m_loading = false;
    // Holds the columns that save may write; YXQX is read for hasShelfLife alone and is therefore
    // not kept.
    m_loaded.clear();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QVariantMap values;
        for (const char *f : {"KCSL", "YDSL", "JCSL", "JRSL", "KYSL", "CBJJ", "KCJE", "HWBH", "YXQZ"})
            values.insert(QLatin1String(f), m_rows.value(r, QLatin1String(f)));
        m_loaded.insert(m_rows.value(r, "SCPH").toString(), values);
    }
    DMForm::ApplyDecimalFormats(m_rows);
    const char *labels[][2] = {{"KCSL", "库存数量"}, {"YDSL", "预订数量"}, {"JCSL", "借出数量"}, {"JRSL", "借入数量"},
                               {"KYSL", "可用数量"}, {"CBJJ", "成本均价"}, {"KCJE", "库存金额"}, {"SCPH", "生产批号"},
                               {"HWBH", "货位编号"}, {"YXQZ", "有效期至"}};
    for (const auto &l : labels)
        if (DataField *f = m_rows.field(QLatin1String(l[0])))
            f->label = QString::fromUtf8(l[1]);
    // KYSL follows from the four counters, and SCPH finds the row again in the kept values, in
    // both sets and in the where clause, so neither may be typed over.
    for (const char *readOnly : {"KYSL", "SCPH"})
        if (DataField *f = m_rows.field(QLatin1String(readOnly)))
            f->readOnly = true;
    DMForm::HookBcdSetText(m_rows, [](EntryField &field, const QString &text) {
        DMForm::SetFieldFromText(field, text.trimmed(), QString());
    });
    m_rows.fieldsChanged();
}

QString StockRowEditor::message() const
{
    // No row at all also gives the formula; the request to delete surplus rows starts at two.
    if (m_rows.rowCount() < 2)
        return QStringLiteral("可用数量=库存数量-预订数量-借出数量+借入数量");
    return QStringLiteral("共") + QString::number(m_rows.rowCount())
           + QStringLiteral("条记录,有异常,请点击“-”按钮删除多余记录!");
}

bool StockRowEditor::hasShelfLife() const
{
    // False when there is no current row, and save relies on this before it writes to that row.
    const int r = m_rows.currentRow();
    return r >= 0 && r < m_rows.rowCount() && m_rows.value(r, "YXQX").toInt() >= 1;
}

void StockRowEditor::changed(int row, const QString &field)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    // Marked for a change in any column, since save passes over batches that are not in this set.
    m_dirty.insert(m_rows.value(row, "SCPH").toString());
    const QString f = field.toUpper();
    const bool counter = f == QLatin1String("KCSL") || f == QLatin1String("YDSL") || f == QLatin1String("JCSL")
                         || f == QLatin1String("JRSL");
    if (counter) {
        // A stock of 100 with 10 reserved, 5 lent and 3 borrowed leaves 88 available. The result
        // is written under m_loading so that it does not come back here as another edit.
        const double available = number(m_rows, row, "KCSL") - number(m_rows, row, "YDSL")
                                 - number(m_rows, row, "JCSL") + number(m_rows, row, "JRSL");
        m_loading = true;
        m_rows.setValue(row, "KYSL", available);
        m_loading = false;
    }
    // An amount typed by hand stands until the quantity or the cost price is changed; then it is
    // computed again, as 12.5 × 8 = 100.
    if (f == QLatin1String("KCSL") || f == QLatin1String("CBJJ")) {
        m_loading = true;
        m_rows.setValue(row, "KCJE",
                        DMForm::RoundMoney(QStringLiteral("库存金额"),
                                           number(m_rows, row, "CBJJ") * number(m_rows, row, "KCSL")));
        m_loading = false;
    }
}

void StockRowEditor::deleteCurrent()
{
    const int r = m_rows.currentRow();
    if (r < 0 || r >= m_rows.rowCount())
        return;
    // The batch must be read before the row goes. The database keeps the row until save.
    const QString batch = m_rows.value(r, "SCPH").toString();
    m_removed.insert(batch);
    m_dirty.remove(batch);
    m_rows.removeRow(r);
}

void StockRowEditor::save(const QDate &expiry)
{
    const int current = m_rows.currentRow();
    // Written without m_loading on purpose: the change signal marks the row's batch as dirty, and
    // without that mark the loop below would skip the new date.
    if (hasShelfLife() && expiry.isValid())
        m_rows.setValue(current, "YXQZ", Db::dateTimeText(QDateTime(expiry, QTime(0, 0))));
    Db::Connection &db = FormDM->MainConnection;
    // Both sets are cleared after the commit, so when a statement throws, the pending deletions
    // and edits are still noted for another attempt.
    Db::Transaction t(db);
    for (const QString &batch : std::as_const(m_removed))
        db.exec(QStringLiteral("delete from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                {m_key.department, m_key.warehouse, m_key.drug, batch});
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const QString batch = m_rows.value(r, "SCPH").toString();
        if (!m_dirty.contains(batch))
            continue;
        // A counter moves by what was typed, so what a bill posted since the rows were read still
        // counts; the other columns are written only where they were changed.
        const QVariantMap loaded = m_loaded.value(batch);
        QStringList sets;
        Db::Params values;
        for (const char *f : {"KCSL", "YDSL", "JCSL", "JRSL", "KYSL", "KCJE"}) {
            const QString c = QLatin1String(f);
            // Loaded 100 and typed 90 moves by -10; if a bill has brought the stored figure to 95
            // meanwhile, it becomes 85 and not 90. Rounding to six decimals removes binary noise,
            // which would otherwise count as a change and cause a needless update.
            const double moved = std::round((m_rows.value(r, c).toDouble() - loaded.value(c).toDouble()) * 1e6) / 1e6;
            if (moved == 0)
                continue;
            sets << c + QStringLiteral("=coalesce(") + c + QStringLiteral(",0)+?");
            values << moved;
        }
        // A price and a shelf position are no running counts, so the new value replaces the stored
        // one.
        for (const char *f : {"CBJJ", "HWBH"}) {
            const QString c = QLatin1String(f);
            if (m_rows.value(r, c) == loaded.value(c))
                continue;
            sets << c + QStringLiteral("=?");
            values << m_rows.value(r, c);
        }
        // Both sides are brought to the stored text form before they are compared, so that a mere
        // difference in representation is not written as a change.
        const QString expires = Db::storedDateTimeText(m_rows.value(r, "YXQZ"));
        if (expires != Db::storedDateTimeText(loaded.value(QStringLiteral("YXQZ")))) {
            sets << QStringLiteral("YXQZ=?");
            values << expires;
        }
        // A value typed and then put back leaves nothing to set, and an update without assignments
        // would not be valid SQL.
        if (sets.isEmpty())
            continue;
        // The key values follow the new ones because the where clause stands after the
        // assignments.
        values << m_key.department << m_key.warehouse << m_key.drug << batch;
        db.exec(QStringLiteral("update KC_KCDTB set ") + sets.join(QLatin1Char(','))
                    + QStringLiteral(" where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                values);
    }
    t.commit();
    m_removed.clear();
    m_dirty.clear();
    // what is shown is what the next save moves from
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        // Without this renewal a second save of a batch edited again would add the first
        // difference once more: after 100 to 90, another -10. The figures come from the editor's
        // rows and are not read again from the database.
        QVariantMap &values = m_loaded[m_rows.value(r, "SCPH").toString()];
        for (auto it = values.begin(); it != values.end(); ++it)
            it.value() = m_rows.value(r, it.key());
    }
}
