#pragma once
// The rules of the clearing dialog TFormZT_Clear "账套数据清理": before an account set goes live
// its owner empties chosen tables of the schema catalogue (GG_TB_ZB), and may delete the drugs
// that are not in use and stand on no bill line and no stock row.
//
// Only tables of the program's own catalogue are ever named in a statement, whatever the
// account set's GG_TB_ZB and GG_TB_MX rows say.

#include "DataModule.h"
#include "RowSetModel.h"

#include <QString>

#include <functional>
#include <vector>

class DataClearing {
public:
    /// One box of "被清理数据类型": its object name, caption and the IsType it ticks (its Tag).
    struct Category {
        const char *objectName;
        const char *caption;
        int tag;
    };
    static const std::vector<Category> &Categories();

    /// `name` quoted for SQL text when it is a table of the program's catalogue; throws
    /// Db::InvalidIdentifier otherwise. The clearing statements name tables only through it.
    static QString CatalogueTable(const Db::Dialect &dialect, const QString &name);

    /// Opens the list ("select * from GG_TB_ZB where IsType<>'5' order by IsType,ID") with every
    /// IsExecute 'F' in the list only. Throws Db::Error.
    explicit DataClearing(TFormDM &dm);

    /// TableName, DisplayName, IsType, IsExecute ('T'/'F'), one row per listed table; the ticks
    /// made here never reach GG_TB_ZB.
    RowSetModel &tables() { return m_tables; }

    /// Told true when the work starts (after the question) and false when it ends: the window's
    /// busy cursor.
    void setBusy(std::function<void(bool on)> busy) { m_busy = std::move(busy); }

    /// A category box clicked (`CheckBox1Click`): ticking 基础数据 (tag 1) warns first; then every
    /// row of that IsType takes the box's state.
    void CategoryClicked(int tag, bool checked);

    /// `tbStartClick`: refused while the account set is live and without the right SJQL; after
    /// the question every ticked table is emptied, one statement each, in list order, `progress`
    /// told the row's number (1 to the row count) before each. "账套数据清理成功！", or
    /// "账套数据清理失败！原因：" and the reason; the tables emptied before the error stay empty.
    /// True when it ran to the end.
    bool Clear(const std::function<void(int position)> &progress = {});

    /// `BitBtn1Click`: after the right SJQL and the question, every drug not in use (QY_FLAG 'F')
    /// that no line table ("_MX") and no stock row names is deleted with its side rows, then
    /// "删除成功！". Throws Db::Error (the drugs deleted before it stay deleted). True when it ran.
    bool DeleteUnusedDrugs();

private:
    TFormDM &m_dm;
    RowSetModel m_tables;
    std::function<void(bool)> m_busy;
};
