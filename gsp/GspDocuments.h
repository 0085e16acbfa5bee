#pragma once
// The GSP document library without widgets: every stored file of GSP_DOC read once, a filter on
// the name or author in memory, storing a file (never an executable or a script), removal by
// the administrator only, and opening a copy from the per-user document folder.

#include "Database.h"
#include "RowSetModel.h"

#include <QString>

class GspDocuments {
public:
    /// `folder`: where the copies are written; empty: DefaultFolder().
    explicit GspDocuments(Db::Connection &db, const QString &folder = {});

    /// "Document" in the user's own data folder (the program folder need not be writable).
    static QString DefaultFolder();
    QString folder() const { return m_folder; }

    /// An executable or a script, by its name's type or by its first bytes (an ELF or PE image, a
    /// "#!" script): such files are neither stored nor opened.
    static bool IsRefused(const QString &fileName, const QByteArray &content);

    RowSetModel &rows() { return m_rows; }
    /// Reads every stored file, in the order stored. Throws Db::Error.
    void open();
    /// Shows the rows whose name or author contains the text (every row for an empty one).
    void setFilterText(const QString &text);

    /// 添加: the file read whole and stored at once as the operator's, at this computer's clock;
    /// it becomes the last and current row. False (and said why) when refused or unreadable.
    bool add(const QString &path);
    /// 删除: only the login admin, after the question. Throws Db::Error.
    bool remove(int row);
    /// 阅览: the row's content written as the name part of its file name into the folder
    /// (owner read and write, never execute), replacing an earlier copy, then opened with the
    /// desktop's program for its type. Returns the copy's path; empty when nothing was opened.
    QString browse(int row);

private:
    void show();

    Db::Connection &m_db;
    QString m_folder;
    RowSetModel m_rows;
    Db::Rows m_loaded;
    QString m_filter;
};
