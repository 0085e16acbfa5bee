#pragma once
// The rules of the mini analyser TFormFxq "迷你分析器": the administrator runs statements against
// the account set and reads a select's rows as a text block (and in the grid); any operator may
// use it as a calculator, whose arithmetic is evaluated in the program (ArithmeticExpression),
// never by the database.

#include "DataModule.h"
#include "RowSetModel.h"

#include <QString>

#include <functional>
#include <memory>

class SqlAnalyser {
public:
    explicit SqlAnalyser(TFormDM &dm);
    ~SqlAnalyser();

    /// The statement test: after trimming and lower-casing the text begins with "update",
    /// "delete", "insert", "alter" or "drop", or, `withSelect`, with "select".
    static bool IsStatement(const QString &text, bool withSelect = true);

    /// "执行[&R]": runs the statement memo's text and returns the result memo's new text (the
    /// old one when nothing is added). An empty statement does nothing. A select's rows also
    /// become the rows of result(). All messages use the caption "提示：".
    QString run(const QString &statement, const QString &resultText);

    /// The rows of the last select that returned rows; its fields are the select's columns.
    RowSetModel &result() const { return *m_result; }
    /// Drops the rows of the last select (the result memo was cleared).
    void clearResult();

    /// The statement file last opened or saved; empty until one was.
    QString fileName() const { return m_fileName; }
    /// "打开[&O]": the text of the file (UTF-8, or GBK when not valid UTF-8), whose name is
    /// kept. False, with the reason shown, when it cannot be read.
    bool openFile(const QString &fileName, QString &text);
    /// "保存[&S]": writes the text as UTF-8 to `fileName`, or to the kept file when it is empty,
    /// and keeps the name. False, with the reason shown, when it cannot be written.
    bool saveFile(const QString &text, const QString &fileName = {});

    /// Called with the new rows of result() whenever they are replaced, before the previous
    /// rows go, so that a grid over them can be set on the new ones.
    void setResultListener(std::function<void(RowSetModel &)> listener) { m_listener = std::move(listener); }

    /// The measure of seconds (whole seconds since some moment); tests replace it.
    void setClock(std::function<qint64()> seconds) { m_seconds = std::move(seconds); }

private:
    bool isAdministrator() const;
    QString runStatement(const QString &text, const QString &resultText);
    QString runCalculation(const QString &text, const QString &resultText);
    QString block(const QStringList &lines, const QString &resultText) const;
    void refuse();
    void say(const QString &text);
    void replaceResult(std::unique_ptr<RowSetModel> rows);

    TFormDM &m_dm;
    std::unique_ptr<RowSetModel> m_result;
    QString m_fileName;
    std::function<qint64()> m_seconds;
    std::function<void(RowSetModel &)> m_listener;
};
